// Writes each image of an icon file as FOLDER/<width>x<height>/apps/NAME.png, the layout
// of a freedesktop icon theme, so that a desktop finds the program's icon at every size
// the file holds:
//   quillmere_icon_images ICON_FILE FOLDER NAME
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: quillmere_icon_images ICON_FILE FOLDER NAME\n", stderr);
        return 2;
    }
    QImageReader reader(arguments[1]);
    const int count = reader.imageCount();
    if (count < 1) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments[1]),
                     qPrintable(reader.errorString()));
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        const QImage image = reader.jumpToImage(i) ? reader.read() : QImage();
        if (image.isNull()) {
            std::fprintf(stderr, "%s, image %d: %s\n", qPrintable(arguments[1]), i + 1,
                         qPrintable(reader.errorString()));
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%3/apps")
                                   .arg(arguments[2])
                                   .arg(image.width())
                                   .arg(image.height());
        const QString file = QStringLiteral("%1/%2.png").arg(folder, arguments[3]);
        if (!QDir().mkpath(folder) || !image.save(file)) {
            std::fprintf(stderr, "Could not write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
