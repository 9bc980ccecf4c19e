#pragma once
// What a page or tab shows of its records, or, while they can't be read, why: the problem
// stands where the content was, framed like a list and in red, so that the rest of the
// screen, and every other page, goes on working. The next load that succeeds puts the
// content back.
//
//     std::vector<EmployeeRecord> employees;  // empty when they can't be read
//     list_->load(tr("The employees could not be listed."), [&] { employees = list_employees(false); });
//     table_->set_records(std::move(employees));

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace qm::gui {

class InPlace : public QWidget {
    Q_OBJECT

public:
    // Holds `content`, which it shows until a load fails, and takes its size policy and
    // its largest size.
    explicit InPlace(QWidget* content);

    // Runs `read`. When it fails, shows what could not be done and why (see failure_text)
    // in place of the content, and gives false; otherwise shows the content and gives true.
    // An error that is no refusal is logged when it is first shown.
    bool load(const QString& what, const std::function<void()>& read);

    // The problem shown, or an empty text while the content is shown.
    QString problem() const;

private:
    void show_problem(const QString& text);
    void show_content();

    QStackedLayout* stack_;
    QWidget* content_;
    QLabel* problem_;
};

}  // namespace qm::gui
