#include "db/schema_shape.h"

#include "db/database.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace qm::db {
namespace {

// What a table is made of, each part as its normalised words (see sql_words).
struct TableShape {
    std::map<QString, QString> columns;  // by column name, the whole definition
    QStringList constraints;             // the table's own, sorted
    QString options;                     // what follows the list of columns
    QStringList indexes;                 // each CREATE INDEX whole, sorted
    bool operator==(const TableShape&) const = default;
};

bool is_word_character(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 0x7f;
}

// The end of a text that opens at `start` with `quote` and closes with the same character,
// which it holds doubled.
qsizetype end_of_quoted(const QString& sql, qsizetype start, QChar quote)
{
    qsizetype at = start + 1;
    for (;;) {
        at = sql.indexOf(quote, at);
        if (at < 0) {
            return sql.size();
        }
        if (at + 1 < sql.size() && sql[at + 1] == quote) {
            at += 2;
            continue;
        }
        return at + 1;
    }
}

// The words of an SQL text as SQLite reads them: comments and the space between words are
// dropped; keywords and names, quoted or not, are in lower case (SQLite reads them without
// regard to case), and literals are kept as written.
QStringList sql_words(const QString& sql)
{
    QStringList words;
    qsizetype at = 0;
    while (at < sql.size()) {
        const QChar c = sql[at];
        const QStringView rest = QStringView(sql).mid(at);
        if (c.isSpace()) {
            ++at;
        } else if (rest.startsWith(u"--")) {
            const qsizetype end = sql.indexOf(u'\n', at);
            at = end < 0 ? sql.size() : end + 1;
        } else if (rest.startsWith(u"/*")) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), at + 2);
            at = end < 0 ? sql.size() : end + 2;
        } else if (c == u'\'') {
            const qsizetype end = end_of_quoted(sql, at, c);
            words << sql.mid(at, end - at);
            at = end;
        } else if (c == u'"' || c == u'`') {
            const qsizetype end = end_of_quoted(sql, at, c);
            const QString doubled(2, c);
            words << sql.mid(at + 1, end - at - 2).replace(doubled, QString(c)).toLower();
            at = end;
        } else if (c == u'[') {
            const qsizetype close = sql.indexOf(u']', at);
            const qsizetype end = close < 0 ? sql.size() : close;
            words << sql.mid(at + 1, end - at - 1).toLower();
            at = end + 1;
        } else if (is_word_character(c)) {
            qsizetype end = at;
            while (end < sql.size() && is_word_character(sql[end])) {
                ++end;
            }
            words << sql.mid(at, end - at).toLower();
            at = end;
        } else {
            words << QString(c);
            ++at;
        }
    }
    return words;
}

// One part of a table's list of columns: a column's definition, or a constraint of the
// table's own.
void add_part(TableShape& shape, const QStringList& part)
{
    static const QStringList TABLE_CONSTRAINTS = {
        QStringLiteral("constraint"), QStringLiteral("primary"), QStringLiteral("unique"),
        QStringLiteral("check"), QStringLiteral("foreign")};
    if (part.isEmpty()) {
        return;
    }
    if (TABLE_CONSTRAINTS.contains(part.first())) {
        shape.constraints << part.join(u' ');
    } else {
        shape.columns[part.first()] = part.join(u' ');
    }
}

// The shape of a table from its CREATE TABLE text, without its indexes.
TableShape shape_of_table(const QString& sql)
{
    const QStringList words = sql_words(sql);
    TableShape shape;
    const qsizetype open = words.indexOf(QStringLiteral("("));
    if (open < 0) {
        shape.options = words.join(u' ');
        return shape;
    }
    int depth = 0;
    QStringList part;
    for (qsizetype i = open + 1; i < words.size(); ++i) {
        const QString& word = words[i];
        if (depth == 0 && (word == u"," || word == u")")) {
            add_part(shape, part);
            part.clear();
            if (word == u")") {
                shape.options = words.mid(i + 1).join(u' ');
                break;
            }
            continue;
        }
        depth += word == u"(" ? 1 : word == u")" ? -1 : 0;
        part << word;
    }
    return shape;
}

// Every table of the database but SQLite's own, by its name in lower case.
std::map<QString, TableShape> shapes_of(Connection& conn)
{
    std::map<QString, TableShape> shapes;
    // Tables before their indexes.
    for (const Row& row :
         conn.query("SELECT type, lower(tbl_name) AS tbl, sql FROM sqlite_master "
                    "WHERE type IN ('table', 'index') AND tbl_name NOT LIKE 'sqlite_%' "
                    "ORDER BY type DESC")) {
        TableShape& shape = shapes[row.text("tbl")];
        if (row.text("type") == u"table") {
            shape = shape_of_table(row.text("sql"));
        } else if (!row.is_null("sql")) {  // SQLite's own index of a UNIQUE column has none
            shape.indexes << sql_words(row.text("sql")).join(u' ');
        }
    }
    for (auto& [name, shape] : shapes) {
        shape.constraints.sort();
        shape.indexes.sort();
    }
    return shapes;
}

}  // namespace

std::optional<TableDifference> table_difference(Connection& conn)
{
    Connection fresh(QStringLiteral(":memory:"));
    upgrade_schema(fresh);
    const std::map<QString, TableShape> made = shapes_of(fresh);
    for (const auto& [name, shape] : shapes_of(conn)) {
        const auto own = made.find(name);
        if (own == made.end()) {
            return TableDifference{name, true};
        }
        if (own->second != shape) {
            return TableDifference{name, false};
        }
    }
    return std::nullopt;
}

}  // namespace qm::db
