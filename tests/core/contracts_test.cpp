/*
 * Puts contract files through upload, listing, copying out and removal, and checks both the stored
 * rows and the audit log. The fixture saves one employee before each test, so audit_log already
 * holds one line when a test begins, and the counts further down include it. Source files are
 * built under the "files" folder, handed to add_contract, and read back through list_contracts,
 * save_contract_copy or plain SQL. Named pipes, links and a file size limit stand in for the
 * awkward cases, so the tests need a Unix-like system.
 */
#include "base/errors.h"
#include "core/contracts.h"
#include "core/employees.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/refusal.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr char TYPE_MESSAGE[] = "Please choose a PDF, Word document or picture.";
constexpr char OPEN_MESSAGE[] = "That file couldn't be opened. Is it open in another program?";

class ContractsTest : public test::DataFolderTest {
protected:
    // The base SetUp has to run first, because saving the employee needs the database and mkpath
    // needs folder().
    void SetUp() override
    {
        test::DataFolderTest::SetUp();
        employee_ = save_employee(
            {{"employee_no", "E1"}, {"first_name", "Ann"}, {"last_name", "Bee"}, {"pin", "1234"}});
        QDir(folder()).mkpath(QStringLiteral("files"));
    }

    // A file in the test's files folder holding `size` bytes of a repeating pattern.
    QString file(const QString& name, qint64 size) const
    {
        const QString path = folder() + QStringLiteral("/files/") + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        QByteArray content(size, '\0');
        // The pattern repeats every 251 bytes, which doesn't line up with power-of-two blocks:
        // byte 256 holds 5, not 0. A copy that repeats or swaps such blocks therefore differs from
        // its source.
        for (qint64 i = 0; i < size; ++i) {
            content[i] = static_cast<char>(i % 251);
        }
        out.write(content);
        return path;
    }

    qint64 employee_ = 0;
};

struct UploadCase {
    QString name;
    qint64 size;  // -1: the file is not there; -2: a folder of that name; -3: a named pipe
    const char* message;
};

TEST_F(ContractsTest, UploadsAreCheckedForTypeSizeAndReadabilityBeforeStoring)
{
    // The rows also fix the order of the checks. A missing notes.txt is refused for its type, so
    // the name is judged before the file is looked for. ".pdf" and "scan.pdf." show that the
    // letters pdf aren't enough without a name before them and nothing after. over.pdf is a single
    // byte past the limit.
    const UploadCase cases[] = {
        {"notes.txt", 10, TYPE_MESSAGE},
        {"notes.txt", -1, TYPE_MESSAGE},
        {"contract", 10, TYPE_MESSAGE},
        {".pdf", 10, TYPE_MESSAGE},
        {"scan.pdf.", 10, TYPE_MESSAGE},
        {"over.pdf", MAX_BYTES + 1, "That file is over 15 MB. Please scan it at a lower quality."},
        {"empty.pdf", 0, "That file is empty."},
        {"gone.pdf", -1, OPEN_MESSAGE},
        {"folder.docx", -2, OPEN_MESSAGE},
        {"pipe.pdf", -3, OPEN_MESSAGE},  // nothing ever writes to it: opening it would hang
    };
    for (const UploadCase& c : cases) {
        QString path = folder() + QStringLiteral("/files/") + c.name;
        // A size of -1 matches none of these branches, so the path is left naming nothing.
        if (c.size >= 0) {
            path = file(c.name, c.size);
        } else if (c.size == -2) {
            QDir().mkpath(path);
        } else if (c.size == -3) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        EXPECT_EQ(test::refusal_of([&] { add_contract(employee_, path, QStringLiteral("amy")); }),
                  c.message)
            << c.name.toStdString();
    }
    EXPECT_EQ(test::count_rows("employee_documents"), 0);
    EXPECT_EQ(test::count_rows("audit_log"), 1);  // the employee's own line
}

TEST_F(ContractsTest, AFileOfExactlyTheLimitIsStoredWholeUnderItsOwnName)
{
    // MAX_BYTES itself is allowed, the other side of the over.pdf case. The capital suffix passes
    // the type check and is stored as typed.
    const QString path = file(QStringLiteral("Contract.PDF"), MAX_BYTES);
    const qint64 id = add_contract(employee_, path, QStringLiteral("amy"));

    db::Connection conn = db::get_connection();
    const auto row = conn.query_one(
        "SELECT employee_id, file_name, length(content) AS stored, size_bytes, uploaded_by "
        "FROM employee_documents WHERE id = ?",
        {id});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("employee_id"), employee_);
    EXPECT_EQ(row->text("file_name"), u"Contract.PDF");
    EXPECT_EQ(row->integer("stored"), MAX_BYTES);
    EXPECT_EQ(row->integer("size_bytes"), MAX_BYTES);
    EXPECT_EQ(row->text("uploaded_by"), u"amy");
    const auto audit = conn.query_one("SELECT username, action, detail FROM audit_log "
                                      "ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(audit->text("action"), u"Contract uploaded");
    EXPECT_EQ(audit->text("detail"), QStringLiteral("Employee %1: Contract.PDF").arg(employee_));
}

TEST_F(ContractsTest, StoredNamesCarryNoFolderPart)
{
    // On this system a backslash is part of the name, so this is one file.
    const QString path = file(QStringLiteral("C:\\Users\\ann\\offer.docx"), 3);
    add_contract(employee_, path, std::nullopt);
    const std::vector<ContractRecord> listed = list_contracts(employee_);
    ASSERT_EQ(listed.size(), 1u);
    // The name is cut at the last backslash although this system treats it as an ordinary
    // character, so a Windows path gives the same short name.
    EXPECT_EQ(listed.front().file_name, u"offer.docx");
    EXPECT_FALSE(listed.front().uploaded_by.has_value());
}

TEST_F(ContractsTest, ContractsAreListedNewestFirstCountedCopiedAndRemoved)
{
    const QString path = file(QStringLiteral("offer.pdf"), 3000);
    const qint64 first = add_contract(employee_, path, QStringLiteral("amy"));
    // The same file uploaded twice makes two records; nothing merges them.
    const qint64 second = add_contract(employee_, path, QStringLiteral("amy"));

    const std::vector<ContractRecord> listed = list_contracts(employee_);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, second);
    EXPECT_EQ(listed[1].id, first);
    EXPECT_EQ(listed[0].size_bytes, 3000);
    EXPECT_EQ(listed[0].uploaded_by, u"amy");
    EXPECT_EQ(contract_counts(), (std::map<qint64, qint64>{{employee_, 2}}));

    // The target starts with 10000 bytes and the contract has 3000. A copy that wrote over the
    // start without shortening the file would leave 7000 old bytes behind and fail the comparison.
    const QString copy = file(QStringLiteral("copy.pdf"), 10000);
    save_contract_copy(first, copy);
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), original.readAll());

    delete_contract(first, QStringLiteral("amy"));
    delete_contract(second, QStringLiteral("bo"));
    EXPECT_TRUE(contract_counts().empty());
    db::Connection conn = db::get_connection();
    const auto audit = conn.query_one("SELECT username, action, detail FROM audit_log "
                                      "ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(audit->text("username"), u"bo");
    EXPECT_EQ(audit->text("action"), u"Contract removed");
    EXPECT_EQ(audit->text("detail"), QStringLiteral("Employee %1: offer.pdf").arg(employee_));

    const std::string gone = "That contract is no longer there.";
    EXPECT_EQ(test::refusal_of([&] { delete_contract(second, QStringLiteral("amy")); }), gone);
    EXPECT_EQ(test::refusal_of([&] { save_contract_copy(second, copy); }), gone);
    // One line for the employee, two for the uploads and two for the removals. The copy and the
    // two refusals add none.
    EXPECT_EQ(test::count_rows("audit_log"), 5);
}

TEST_F(ContractsTest, ACopyIsWrittenWholeOrNotAtAll)
{
    // The content must be longer than the 65536-byte limit set further down, or the write there
    // wouldn't fail part-way.
    const QString upload = file(QStringLiteral("offer.pdf"), 100000);
    const qint64 id = add_contract(employee_, upload, std::nullopt);
    const QByteArray stored = test::file_bytes(upload);
    const QString out = folder() + QStringLiteral("/out");
    QDir().mkpath(out);
    const QString old = out + QStringLiteral("/old.pdf");
    const QString elsewhere = out + QStringLiteral("/elsewhere.pdf");
    const QString link = out + QStringLiteral("/link.pdf");
    // 246 letters and ".pdf" leave five of the 255 bytes that common file systems allow, so a
    // temporary name made by adding a longer ending to this one couldn't be created.
    const QString longest = out + u'/' + QString(246, u'n') + QStringLiteral(".pdf");  // 250 bytes
    const QString pipe = out + QStringLiteral("/pipe.pdf");
    test::write_file(old, "the old copy");
    test::write_file(elsewhere, "not to be touched");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // A file is replaced, a link is replaced rather than written through, and a name as
    // long as the file system allows is written.
    for (const QString& path : {old, link, longest}) {
        ASSERT_NO_THROW(save_contract_copy(id, path)) << path.toStdString();
        EXPECT_EQ(test::file_bytes(path), stored) << path.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << path.toStdString();
    }
    EXPECT_EQ(test::file_bytes(elsewhere), "not to be touched");

    // A pipe is refused at once. (Held open here too, so that a writer would not wait.)
    const int held = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
    EXPECT_EQ(test::refusal_of<OsError>([&] { save_contract_copy(id, pipe); }),
              "Could not store " + pipe.toStdString() + ": it is not a regular file");
    ::close(held);
    // The refusal must also leave the pipe in place, not swap it for a regular file.
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());

    // A disk that fills up part-way leaves the old file as it was, with nothing beside it.
    test::write_file(old, "the old copy");
    {
        // The limit lets 65536 of the 100000 bytes through and then the write fails with "File too
        // large". The block keeps the limit to this one copy.
        const test::FileSizeLimit full_disk(65536);
        EXPECT_EQ(test::refusal_of<OsError>([&] { save_contract_copy(id, old); }),
                  "Could not write " + old.toStdString() + ": File too large");
    }
    EXPECT_EQ(test::file_bytes(old), "the old copy");
    // Hidden makes a leftover temporary file with a leading dot show up, and System is needed for
    // the pipe to be listed at all.
    const QDir::Filters everything =
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_EQ(QDir(out).entryList(everything, QDir::Name),
              QStringList({"elsewhere.pdf", "link.pdf", QString(246, u'n') + ".pdf", "old.pdf",
                           "pipe.pdf"}));

    // Missing folders on the way to the target aren't created; the copy is refused.
    EXPECT_THROW(save_contract_copy(id, folder() + QStringLiteral("/no/such/folder/offer.pdf")),
                 OsError);
}

}  // namespace
}  // namespace qm
