/*
 * Helpers that let backup tests change the live database, list a folder's files and read a journal
 * mode.
 */
#include "support/backup_folder.h"

#include "base/paths.h"
#include "db/database.h"

#include <QDir>

#include <optional>

namespace qm::test {

void BackupFolderTest::add_audit_line(const char* action)
{
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    db::log_action(conn, std::nullopt, QString::fromLatin1(action));
    transaction.commit();
}

QStringList BackupFolderTest::all_names(const QString& folder)
{
    // Without QDir::Hidden dot files would go unnoticed; the name order lets tests compare whole
    // lists.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString BackupFolderTest::read_journal_mode(db::Connection& conn)
{
    return conn.query_one("PRAGMA journal_mode")->text("journal_mode");
}

QString BackupFolderTest::candidates() const
{
    const QString path = join_path(folder(), QStringLiteral("candidates"));
    // Succeeds when the folder already exists, so repeated calls are fine.
    QDir().mkpath(path);
    return path;
}

}  // namespace qm::test
