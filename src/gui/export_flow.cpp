/*
 * Runs one export from proposed name to final message. The page supplies the writing as a
 * callback, while this code chooses the path and turns whatever is thrown into a warning, so no
 * failure reaches the page as an exception.
 */
#include "gui/export_flow.h"

#include "base/errors.h"
#include "base/paths.h"
#include "gui/actions.h"
#include "gui/dialogs.h"

#include <QDir>

namespace qm::gui {

QString export_file_name(const ExportFile& file)
{
    // The single arg() call fills all four places at once, so a "%" in the stem is never taken for
    // a later placeholder.
    return QStringLiteral("%1_%2_%3.%4")
        .arg(file.stem, file.period.start.toString(Qt::ISODate),
             file.period.end.toString(Qt::ISODate), file.kind);
}

void save_export(QWidget* page, const ExportFile& file,
                 const std::function<void(const QString& path)>& write)
{
    QString path;
    try {
        const QString proposed = QDir(documents_dir()).filePath(export_file_name(file));
        const QString filter = QStringLiteral("%1 files (*.%2)").arg(file.kind.toUpper(), file.kind);
        path = dialogs().save_file({page, file.title, proposed, filter});
        if (path.isEmpty()) {
            return;
        }
        write(path);
    } catch (const OsError& error) {
        warn(page, QStringLiteral("Could not save the file. Is it open in another program?\n\n") +
                       error.message());
        return;
    } catch (...) {
        // The writers make a file whole or not at all, so nothing of it is left behind.
        warn(page, failure_text(QStringLiteral("Could not save the file.")));
        return;
    }
    // Reached only when write() has returned normally; cancelling and both failures have left by
    // now.
    dialogs().show_message(
        {page, MessageKind::Information, QStringLiteral("Saved"), QStringLiteral("Saved to:\n") + path});
}

}  // namespace qm::gui
