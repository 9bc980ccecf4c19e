#pragma once
// A fresh data folder (DataFolderTest) with what the tests of the backups and of the
// restore's checks share to look at it.

#include "db/sqlite.h"
#include "support/data_folder.h"

#include <QString>
#include <QStringList>

namespace qm::test {

class BackupFolderTest : public DataFolderTest {
protected:
    // Adds a line to the live database's audit log, so that copies of it can be told apart.
    static void add_audit_line(const char* action);

    // The names of every file of the folder, hidden ones too, in order.
    static QStringList all_names(const QString& folder);

    // The journal mode of the connection's database: "wal", "delete".
    static QString read_journal_mode(db::Connection& conn);

    // A folder beside the data that holds the files a user might choose.
    QString candidates() const;
};

}  // namespace qm::test
