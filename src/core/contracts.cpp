/*
 * Moves contract files between disk and the employee_documents table. On the way in, a file passes
 * a check of its name, then of its size and content, before a database connection is opened; the
 * row and its audit line are then committed together. On the way out, the content is fetched first
 * and the target replaced afterwards. Removal pairs the delete with an audit line in one
 * transaction in the same way.
 */
#include "core/contracts.h"

#include "base/errors.h"
#include "db/database.h"
#include "platform/new_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qm {
namespace {

const QString GONE_MESSAGE = QStringLiteral("That contract is no longer there.");

// The name from its last dot on, in lower case; dots at the very start begin none.
QString extension_of(const QString& name)
{
    // `first` ends up after the leading dots. "Scan.PDF" gives ".pdf"; ".pdf" has its last dot at
    // 0, before `first` = 1, and gives nothing, as does "README", where the dot is -1.
    qsizetype first = 0;
    while (first < name.size() && name[first] == u'.') {
        ++first;
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < first ? QString() : name.mid(dot).toLower();
}

// Runs twice for each file, on the reported size and on the bytes really read. Exactly 15728640
// bytes still pass.
void check_size(qint64 size)
{
    if (size > MAX_BYTES) {
        throw ValueError(QStringLiteral("That file is over 15 MB. Please scan it at a lower quality."));
    }
    if (size == 0) {
        throw ValueError(QStringLiteral("That file is empty."));
    }
}

// The whole file, after its size has been checked. Only a regular file is read (a pipe or
// a device could keep the read waiting for ever), and at most one byte over the limit is
// read, so a file that grows meanwhile is refused like one that was too large from the start.
QByteArray read_contract(const QString& path)
{
    const QString open_message =
        QStringLiteral("That file couldn't be opened. Is it open in another program?");
    const QFileInfo info(path);
    if (!info.isFile()) {
        throw ValueError(open_message);
    }
    check_size(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ValueError(open_message);
    }
    const QByteArray content = file.read(MAX_BYTES + 1);
    // Must come before the second size check: a failed read can return no bytes, which would
    // otherwise be reported as an empty file.
    if (file.error() != QFileDevice::NoError) {
        throw ValueError(open_message);
    }
    check_size(content.size());
    return content;
}

QString audit_detail(qint64 employee_id, const QString& file_name)
{
    // The file name is filled in last, so a "%1" or "%2" inside it is kept as it stands.
    return QStringLiteral("Employee %1: %2").arg(employee_id).arg(file_name);
}

}  // namespace

// Entries need the dot and lower case, because extension_of returns that form and the comparison
// is exact.
const std::vector<QString> ALLOWED = {
    QStringLiteral(".pdf"), QStringLiteral(".doc"), QStringLiteral(".docx"),
    QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
};

QString file_name_of(const QString& path)
{
    // With no separator both searches give -1, so the copy starts at 0 and keeps the whole text. A
    // path ending in a separator gives an empty name, which add_contract refuses.
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

bool is_allowed_file(const QString& name)
{
    return std::find(ALLOWED.begin(), ALLOWED.end(), extension_of(name)) != ALLOWED.end();
}

qint64 add_contract(qint64 employee_id, const QString& path, const std::optional<QString>& actor)
{
    const QString name = file_name_of(path);
    if (!is_allowed_file(name)) {
        throw ValueError(QStringLiteral("Please choose a PDF, Word document or picture."));
    }
    // Read before the transaction begins, so a slow disk doesn't hold up other writers.
    const QByteArray content = read_contract(path);

    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    conn.execute(
        "INSERT INTO employee_documents (employee_id, file_name, content, size_bytes, "
        "uploaded_by) VALUES (?, ?, ?, ?, ?)",
        {employee_id, name, content, content.size(), actor});
    // Taken straight after the insert, since a later insert on this connection would change it.
    const qint64 id = conn.last_insert_id();
    db::log_action(conn, actor, QStringLiteral("Contract uploaded"), audit_detail(employee_id, name));
    transaction.commit();
    return id;
}

std::vector<ContractRecord> list_contracts(qint64 employee_id)
{
    db::Connection conn = db::get_connection();
    std::vector<ContractRecord> contracts;
    // The content is left out of the query, so listing doesn't load whole files. The id settles
    // the order of contracts with the same upload time.
    for (const db::Row& row : conn.query(
             "SELECT id, file_name, size_bytes, uploaded_by, uploaded_at FROM employee_documents "
             "WHERE employee_id = ? ORDER BY uploaded_at DESC, id DESC",
             {employee_id})) {
        contracts.push_back({row.integer("id"), row.text("file_name"), row.integer("size_bytes"),
                             row.optional_text("uploaded_by"), row.text("uploaded_at")});
    }
    return contracts;
}

std::map<qint64, qint64> contract_counts()
{
    return db::rows_per_employee("employee_documents");
}

void save_contract_copy(qint64 document_id, const QString& path)
{
    // Declared outside the block so that it outlives the connection, whose scope ends before the
    // file is written.
    QByteArray content;
    {
        db::Connection conn = db::get_connection();
        const std::optional<db::Row> row =
            conn.query_one("SELECT content FROM employee_documents WHERE id = ?", {document_id});
        if (!row) {
            throw ValueError(GONE_MESSAGE);
        }
        content = row->blob("content");
    }
    platform::replace_file(path, content);
}

void delete_contract(qint64 document_id, const std::optional<QString>& actor)
{
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    // Read before the delete, because the audit line needs the employee and file name that go with
    // the row.
    const std::optional<db::Row> row = conn.query_one(
        "SELECT employee_id, file_name FROM employee_documents WHERE id = ?", {document_id});
    if (!row) {
        throw ValueError(GONE_MESSAGE);
    }
    conn.execute("DELETE FROM employee_documents WHERE id = ?", {document_id});
    db::log_action(conn, actor, QStringLiteral("Contract removed"),
                   audit_detail(row->integer("employee_id"), row->text("file_name")));
    transaction.commit();
}

}  // namespace qm
