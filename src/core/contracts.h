#pragma once
// Staff contracts, stored whole inside the database so that every backup holds them:
// storing a contract from a file, listing and counting them, writing one back out, and
// removing one for good.

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace qm {

// The accepted file extensions, compared with a file's extension in lower case.
extern const std::vector<QString> ALLOWED;

// The last part of a path or stored file name, whether folders are separated by "/" or
// by "\".
QString file_name_of(const QString& path);

// Whether the file name's extension, in lower case, is one of ALLOWED.
bool is_allowed_file(const QString& name);

// The largest accepted file in bytes, inclusive: 15 MB.
inline constexpr qint64 MAX_BYTES = 15 * 1024 * 1024;

// One stored contract, without its contents.
struct ContractRecord {
    qint64 id = 0;
    QString file_name;
    qint64 size_bytes = 0;
    std::optional<QString> uploaded_by;
    QString uploaded_at;
};

// Stores the file at `path` for the employee, with one audit line, and gives the new
// contract's id. Refuses (ValueError) a file of another type, an empty or too large
// file, and one that cannot be read, before anything is stored. The stored name is the
// file's own name without any folder part.
qint64 add_contract(qint64 employee_id, const QString& path, const std::optional<QString>& actor);

// The employee's contracts, newest first.
std::vector<ContractRecord> list_contracts(qint64 employee_id);

// The number of stored contracts of each employee that has any.
std::map<qint64, qint64> contract_counts();

// Writes the stored contract to `path` whole, as the exports are written (a temporary file
// beside it, flushed to disk, then renamed over it), replacing any file or link there. A
// contract that is gone is refused; a path that is not a file, or a failed write, raises
// OsError with the system's message and leaves whatever was there as it was.
void save_contract_copy(qint64 document_id, const QString& path);

// Removes the contract for good, with one audit line. A contract that is gone is refused.
void delete_contract(qint64 document_id, const std::optional<QString>& actor);

}  // namespace qm
