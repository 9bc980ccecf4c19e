#include "core/restore_check.h"

#include "base/errors.h"
#include "base/paths.h"
#include "base/private_files.h"
#include "core/backup_check.h"
#include "core/readable_rows.h"
#include "core/users.h"
#include "db/database.h"
#include "db/schema_shape.h"
#include "platform/write_fully.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <string>
#include <system_error>

namespace qm {
namespace {

const QString NOT_A_BACKUP = QStringLiteral("That file is not a Quillmere backup.");
const QString DAMAGED = QStringLiteral("That file is damaged and cannot be restored.");
const QString IN_USE =
    QStringLiteral("That file is the database in use. Please choose a backup copy.");

// The tables whose rows a backup must let us count.
const char* const COUNTED_TABLES[] = {"users", "employees", "clock_events"};
// What SQLite may keep beside a database that holds records not yet in the file itself.
const char* const UNFINISHED_WRITES[] = {"-wal", "-journal"};

QString lacking(const db::TableColumn& missing)
{
    return QStringLiteral("That file is not a Quillmere backup: its %1 table has no %2 column.")
        .arg(missing.table, missing.column);
}

// "a" or "an" before the word, by its first letter.
QString article_for(const QString& word)
{
    const bool vowel = !word.isEmpty() && QStringLiteral("aeiouAEIOU").contains(word.front());
    return vowel ? QStringLiteral("an") : QStringLiteral("a");
}

QString unlike(const db::TableDifference& difference)
{
    if (difference.foreign) {
        return QStringLiteral("That file is not a Quillmere backup: it has %1 %2 table, which "
                              "Quillmere does not make.")
            .arg(article_for(difference.table), difference.table);
    }
    return QStringLiteral("That file is not a Quillmere backup: its %1 table is not made the way "
                          "Quillmere makes it.")
        .arg(difference.table);
}

QString unreadable(const UnreadableRow& row)
{
    return QStringLiteral("That file is not a Quillmere backup: its %1 row %2 does not read: %3")
        .arg(row.table, row.row, row.reason);
}

// The next start's upgrade, tried. It indexes most columns of the clock records and the
// breaks: when it fails because one of those tables lacks a column, that is what is told.
void try_upgrade(db::Connection& conn)
{
    try {
        db::upgrade_schema(conn);
    } catch (const db::DbError&) {
        const std::optional<db::TableColumn> missing = db::missing_column(conn);
        if (missing && (missing->table == u"clock_events" || missing->table == u"break_events")) {
            throw ValueError(lacking(*missing));
        }
        throw;
    }
}

// Refuses, after the next start's upgrade, a database whose tables are not the program's
// own, or that holds a row that the program could not read where it reads it.
void check_upgraded(db::Connection& conn)
{
    if (const std::optional<db::TableColumn> missing = db::missing_column(conn)) {
        throw ValueError(lacking(*missing));
    }
    if (const std::optional<db::TableDifference> difference = db::table_difference(conn)) {
        throw ValueError(unlike(*difference));
    }
    if (const std::optional<UnreadableRow> row = first_unreadable_row(conn)) {
        throw ValueError(unreadable(*row));
    }
    // Without any account the next start has the first administrator made; with accounts
    // but no active administrator nobody could reach the settings again.
    if (conn.query_one("SELECT 1 FROM users") && !has_active_administrator(conn)) {
        throw ValueError(QStringLiteral("That file is not a Quillmere backup: its users table "
                                        "has no active administrator."));
    }
}

}  // namespace

void refuse_live_database(const QString& chosen)
{
    std::error_code error;
    if (std::filesystem::equivalent(std::filesystem::path(chosen.toStdU16String()),
                                    std::filesystem::path(db_path().toStdU16String()), error)) {
        throw ValueError(IN_USE);
    }
}

QString could_not_copy(const QString& chosen, const QString& folder)
{
    return QStringLiteral("Could not copy %1 into %2").arg(chosen, folder);
}

void stage_chosen_file(const QString& chosen, const QString& staged)
{
    QFile from(chosen);
    if (!QFileInfo(chosen).isFile() || !from.open(QIODevice::ReadOnly)) {
        throw ValueError(NOT_A_BACKUP);
    }
    // Told by the file the user chose and the folder being written, never the private copy.
    const QString told = could_not_copy(chosen, QFileInfo(staged).absolutePath());
    QFile to(staged);
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        throw OsError(told + QStringLiteral(": ") + to.errorString());
    }
    platform::copy_fully(from, to, told);
    for (const char* suffix : UNFINISHED_WRITES) {
        QFile companion(chosen + QLatin1StringView(suffix));
        if (!companion.exists() || !companion.open(QIODevice::ReadOnly)) {
            continue;
        }
        QFile copy(staged + QLatin1StringView(suffix));
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                       PRIVATE_FILE)) {
            throw OsError(told + QStringLiteral(": ") + copy.errorString());
        }
        platform::copy_fully(companion, copy, told);
    }
}

db::Connection open_checked(const QString& staged)
{
    try {
        db::Connection conn(staged, db::Connection::Mode::ReadWrite);
        without_flushing(conn);
        use_rollback_journal(conn);
        if (damage_in(conn)) {
            throw ValueError(DAMAGED);
        }
        for (const char* table : COUNTED_TABLES) {
            conn.query_one(std::string("SELECT COUNT(*) FROM ") + table);
        }
        // The program makes no triggers or views; a file that has some could change what
        // later statements do, so it is not taken for one of ours.
        const qint64 extras = conn.query_one("SELECT COUNT(*) AS n FROM sqlite_master "
                                             "WHERE type IN ('trigger', 'view')")
                                  ->integer("n");
        if (extras > 0) {
            throw ValueError(NOT_A_BACKUP);
        }
        {
            // Tried on the copy and rolled back: the upgrade itself is the next start's.
            db::Transaction trial(conn);
            try_upgrade(conn);
            check_upgraded(conn);
        }
        return conn;
    } catch (const db::DbError& error) {
        if (!error.file_problem().isEmpty()) {
            throw;  // the disk, not the file
        }
        throw ValueError(error.is_corrupt() ? DAMAGED : NOT_A_BACKUP);
    }
}

}  // namespace qm
