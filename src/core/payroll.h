#pragma once
// Pay runs: one pay line for each employee due to be paid for one pay frequency, one period
// (both days included) and one pay date. A run stores only each line's adjustments. While it
// is a draft, every listing prices its lines afresh from the employees' current records,
// hours, leave and the current settings, so corrections reach its figures; finalising
// freezes every line, exactly as priced at that moment, into a JSON snapshot, and from then
// on the run's lines are read from the snapshots and never change.
//
// The operations check no permissions; the caller passes the acting user. Refusals are
// PayrollErrors with the sentence to show, and store nothing.

#include "core/decimal.h"
#include "core/pay_codes.h"
#include "core/pay_line.h"
#include "db/sqlite.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace qm {

// One pay_runs row, every column in table order. The times of creating and finalising are
// the stored texts, which nothing works with.
struct PayRun {
    qint64 id = 0;
    PayFrequency frequency = PayFrequency::Monthly;
    QDate start_date;  // the period's first day
    QDate end_date;    // its last day, included
    QDate pay_date;
    RunStatus status = RunStatus::Draft;
    std::optional<QString> created_by;
    QString created_at;  // "YYYY-MM-DD HH:MM:SS", local time
    std::optional<QString> finalised_by;
    std::optional<QString> finalised_at;  // nothing while the run is a draft

    bool is_draft() const { return status == RunStatus::Draft; }
    bool operator==(const PayRun&) const = default;
};

// A line of a run as listed: the priced pay line, then the line's id and its adjustments as
// stored, which the adjustment dialog shows for editing. The amounts are the exact 0 ("0")
// until the line is first adjusted and in cents ("0.00") after that; the note is empty when
// none was given. The pay line's own rows already include the adjustments, priced.
struct ListedLine : PayLine {
    qint64 line_id = 0;
    Decimal allowance;
    Decimal bonus;
    Decimal other_deductions;
    QString deduction_note;
    bool operator==(const ListedLine&) const = default;
};

// The run of a row read with every column of pay_runs; a DataError naming the run when a
// date or a code of it does not read.
PayRun run_from_row(const db::Row& row);

// Refuses, as the adjustment dialog would, the adjustments stored in a row that holds a
// draft line's allowance, bonus, other_deductions and deduction_note (PayrollError).
void check_draft_adjustments(const db::Row& line);

// Raises what listing the draft's lines would, inside the caller's transaction; a period
// that ends before it starts, which create_run never stores, is a DataError. A period of
// any length that create_run takes (a year or more, when a last day was mistyped) lists.
void check_draft_run(db::Connection& conn, const PayRun& run);

// Every run, latest period first; runs of the same first day latest created first.
std::vector<PayRun> list_runs();
std::vector<PayRun> list_runs(db::Connection& conn);

// The run with that id, or nothing.
std::optional<PayRun> get_run(qint64 run_id);
std::optional<PayRun> get_run(db::Connection& conn, qint64 run_id);

// The frequency of a new run as a screen passes it: one of the three stored texts exactly.
// Anything else is refused with "Please choose a pay frequency.", the first refusal of a
// new run, so a screen turns its choice into a frequency before it calls create_run.
PayFrequency chosen_frequency(QStringView text);

// Creates a draft run with a line for every employee paid on that frequency who has started
// by the period's last day and is active, or is inactive with worked hours or leave in the
// period, and gives its id. Refused for a first day after the
// last, a pay date without a tax table, a period that a run of the same frequency already
// covers in part (touching counts), and a run without employees.
qint64 create_run(PayFrequency frequency, QDate start, QDate end, QDate pay_date,
                  const std::optional<QString>& actor = std::nullopt);

// The run's lines by the employees' surnames and then first names, compared code point by
// code point (capitals first): a draft's priced afresh, a final run's read from their
// snapshots. A run id that names no run gives no lines.
std::vector<ListedLine> run_lines(qint64 run_id);
// The same on the caller's connection, inside the caller's transaction.
std::vector<ListedLine> run_lines(db::Connection& conn, qint64 run_id);

// Stores a draft line's adjustments, each as typed (empty text counts as 0) and brought to
// cents; other deductions need a note saying what they are for. The audit line is in the
// actor's name, or the signed-in user's when no actor is given.
void adjust_line(qint64 line_id, const QString& allowance, const QString& bonus,
                 const QString& other_deductions, const QString& note,
                 const std::optional<QString>& actor = std::nullopt);

// Deletes a draft run and its lines.
void delete_draft(qint64 run_id, const std::optional<QString>& actor = std::nullopt);

// Prices a draft's lines and freezes them into their snapshots, making the run final.
// Refused while any line's net pay is below zero, and for a run that is final already (or
// that doesn't exist); two finalisings of one run at once finalise it once.
void finalise_run(qint64 run_id, const std::optional<QString>& actor = std::nullopt);

}  // namespace qm
