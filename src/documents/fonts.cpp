#include "documents/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <stdexcept>

namespace qm::documents {
namespace {

constexpr const char* FONT_FILES[] = {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf"};
constexpr char FAMILY[] = "DejaVu Sans Condensed";

// Registers both faces from the program's resources; gives the family name.
QString load_family()
{
    for (const char* file : FONT_FILES) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(file));
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(FAMILY))) {
            throw std::runtime_error(std::string("missing font ") + file);
        }
    }
    return QString::fromLatin1(FAMILY);
}

}  // namespace

QFont document_font(Face face, double points)
{
    static const QString family = load_family();
    QFont font(family);
    font.setPointSizeF(points);
    font.setWeight(face == Face::Bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a reader copying or searching "fi" finds the two letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace qm::documents
