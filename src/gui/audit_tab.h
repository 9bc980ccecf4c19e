#pragma once
// The settings page's "Audit log" tab: the newest lines of the audit log, newest first.

#include <QWidget>

class QTableWidget;

namespace qm::gui {

class InPlace;

inline constexpr int AUDIT_LINES_SHOWN = 500;

class AuditTab : public QWidget {
    Q_OBJECT

public:
    AuditTab();

    // Reads the newest AUDIT_LINES_SHOWN lines again; says why in place of the list when
    // they can't be read.
    void refresh();

private:
    QTableWidget* table_;
    InPlace* list_ = nullptr;
};

}  // namespace qm::gui
