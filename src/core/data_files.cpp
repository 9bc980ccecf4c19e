#include "core/data_files.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/private_files.h"
#include "core/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {
namespace {

// The suffixes of the files SQLite keeps beside a database.
const char* const JOURNAL_SUFFIXES[] = {"-journal", "-wal", "-shm"};

void restrict_or_log(const QString& path)
{
    if (!restrict_to_owner(path)) {
        logger().warning(QStringLiteral("Could not make %1 readable by its owner only").arg(path));
    }
}

// Read and write for the owner and nothing for anyone else, whatever mode another program
// left: a database or journal file that its owner can't write keeps every punch out.
void make_private(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && (info.permissions() & (OWNER_RIGHTS | OTHERS_RIGHTS)) != PRIVATE_FILE
        && !QFile::setPermissions(path, PRIVATE_FILE)) {
        logger().warning(QStringLiteral("Could not make %1 private to its owner").arg(path));
    }
}

}  // namespace

void restrict_database_files()
{
    try {
        const QString database = db_path();
        make_private(database);
        for (const char* suffix : JOURNAL_SUFFIXES) {
            make_private(database + QLatin1StringView(suffix));
        }
    } catch (...) {
        logger().warning(QStringLiteral("Could not check who may read the data files"),
                         std::current_exception());
    }
}

void restrict_kept_files()
{
    try {
        const QString backups = join_path(data_dir(), QStringLiteral("backups"));
        const QString logs = join_path(data_dir(), QStringLiteral("logs"));
        if (!QFileInfo(logs).isSymLink()) {
            restrict_or_log(logs);  // as the program makes it now
        }
        const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
        // The backups folder may be shared with other programs: only our copies are ours.
        for (const QFileInfo& file : QDir(backups).entryInfoList(files)) {
            if (is_backup_name(file.fileName())) {
                restrict_or_log(file.filePath());
            }
        }
        for (const QFileInfo& file : QDir(logs).entryInfoList(files)) {
            restrict_or_log(file.filePath());
        }
    } catch (...) {
        logger().warning(QStringLiteral("Could not check who may read the data files"),
                         std::current_exception());
    }
}

}  // namespace qm
