#pragma once
// The dashboard's "Payroll" page: every pay run, newest period first, and the pay lines of
// the selected run with their totals; it starts new runs, adjusts a draft's lines, deletes
// drafts, finalises runs and saves the run summary and the payslips. Every figure comes
// from the pay runs as listed, and every change goes through them in the signed-in user's
// name: the page keeps no payroll rules of its own.

#include "base/local_time.h"
#include "core/payroll.h"
#include "gui/record_table.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace qm::gui {

class InPlace;

class PayrollPage : public QWidget {
    Q_OBJECT

public:
    // Builds the page and lists the runs, with none selected. `today` tells the day against
    // which a draft's period is judged.
    explicit PayrollPage(std::function<QDate()> today = local_today);

    // Lists the runs again and selects the run `select_id`, or when none is given the run
    // selected before, wherever its row is now, and no run when that run is not listed; then
    // shows the selected run's lines. Runs that can't be listed are told in place of the
    // list, which then lists none.
    void refresh(std::optional<qint64> select_id = std::nullopt);
    // Lists the selected run's lines afresh (a draft's priced again), with their totals and
    // no line selected, and enables the draft's buttons only for a draft, above whose lines
    // it says what in its period makes its pay wrong. A listing that fails leaves no lines
    // and no totals, and says which run could not be listed and why.
    void show_lines();
    // The new pay run dialog; selects the new run when one is created.
    void new_run();
    // The adjustment dialog for the selected line; lists the lines again when it saves.
    void adjust();
    // Deletes the selected draft, once the user has confirmed it, and selects the run that
    // takes its row.
    void delete_run();
    // Finalises the selected run, once the user has confirmed it; the question first says
    // what in the run's period makes its pay wrong.
    void finalise();
    // Save the selected run's lines as listed, never another run's: its summary as CSV or
    // PDF, of a draft or a final run, and its payslips, of a final run only.
    void export_csv();
    void export_pdf();
    void export_payslips();

private:
    using Writer = std::function<void(const PayRun& run, const std::vector<ListedLine>& lines,
                                      const QString& path)>;

    // The run of the selected row, or nothing.
    std::optional<PayRun> selected_run() const;
    // The save flow for the lines listed and their run, proposing
    // "<stem>_<first day>_<last day>.<kind>"; with no run selected, asks for one first, and
    // when the selected run's lines could not be listed, says so again.
    void save(const QString& stem, const QString& kind, const Writer& write);
    void show_totals();
    // What the selected draft's period makes wrong; nothing for a final run.
    std::vector<QString> cautions() const;
    // Gives the keyboard back to `used` after its question and action, or, when it can no
    // longer be used, to the runs, where the run acted on is selected: a button that is
    // disabled hands the keyboard on to whatever comes next, the dashboard's sidebar say.
    void return_focus(QPushButton* used);

    RecordTable<PayRun>* runs_;
    InPlace* runs_list_ = nullptr;  // the runs, or why they can't be listed
    RecordTable<ListedLine>* lines_;
    std::function<QDate()> today_;
    // The message that told why the selected run's lines could not be listed, empty when the
    // lines table holds them or no run is selected.
    QString listing_failure_;
    QLabel* cautions_;
    QLabel* totals_;
    QPushButton* adjust_button_;
    QPushButton* delete_button_;
    QPushButton* finalise_button_;
    // While the runs are put in again, their selection changes show no lines.
    bool reloading_ = false;
};

}  // namespace qm::gui
