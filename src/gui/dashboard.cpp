#include "gui/dashboard.h"

#include "base/local_time.h"
#include "base/paths.h"
#include "core/access.h"
#include "core/crash_guard.h"
#include "gui/damage_notice.h"
#include "gui/employees.h"
#include "gui/leave.h"
#include "gui/login.h"
#include "gui/overview.h"
#include "gui/payroll.h"
#include "gui/records.h"
#include "gui/settings_hub.h"
#include "gui/terminal.h"
#include "gui/theme.h"
#include "gui/timesheets.h"
#include "gui/windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

namespace qm::gui {
namespace {

constexpr int WIDTH = 1150;
constexpr int HEIGHT = 720;

// What the overview and the timesheets list first, where the role has both pages: read
// together, since the overview's days are mostly the timesheets' days too.
struct OpeningHours {
    std::optional<std::vector<Summary>> problems;  // the overview's
    std::optional<ReadSummaries> timesheets;
};

// Nothing when they can't be read: each page then reads its own, and tells in its place why
// it can't.
OpeningHours read_opening_hours()
{
    const QDateTime now = local_now();
    const SummariesAsked problems = problems_asked(now);
    const SummariesAsked timesheets = opening_timesheets(now.date());
    try {
        std::vector<std::vector<Summary>> read = employee_summaries({problems, timesheets}, now);
        return {std::move(read[0]), ReadSummaries{timesheets.period, std::move(read[1])}};
    } catch (...) {
        return {};
    }
}

// Offers what the page has of the page operations.
template <typename Page>
DashboardPage offered(Page* page)
{
    DashboardPage made;
    made.widget = page;
    if constexpr (requires { page->refresh(); }) {
        made.refresh = [page] { page->refresh(); };
    }
    if constexpr (requires { page->stop_refreshing(); }) {
        made.stop_refreshing = [page] { page->stop_refreshing(); };
        made.resume_refreshing = [page] { page->resume_refreshing(); };
    }
    return made;
}

// Builds a page with no arguments.
template <typename Page>
DashboardPage make_page(OpeningHours&)
{
    return offered(new Page);
}

struct NavEntry {
    const char* label;
    std::optional<Permission> permission;  // nothing: every role sees the page
    std::function<DashboardPage(OpeningHours&)> make;
};

// The sidebar's entries in their order.
const std::vector<NavEntry>& navigation()
{
    static const std::vector<NavEntry> entries = {
        {"Overview", std::nullopt,
         [](OpeningHours& opening) { return offered(new OverviewPage(std::move(opening.problems))); }},
        {"Employees", Permission::EmployeesEdit, make_page<EmployeesPage>},
        {"Clock records", Permission::ClockCorrect, make_page<RecordsPage>},
        {"Timesheets", Permission::ReportsView,
         [](OpeningHours& opening) { return offered(new TimesheetsPage(std::move(opening.timesheets))); }},
        {"Leave", Permission::LeaveManage, make_page<LeavePage>},
        {"Payroll", Permission::PayrollRun, make_page<PayrollPage>},
        {"Settings", Permission::SettingsManage, make_page<SettingsHub>},
    };
    return entries;
}

QString signed_in_text()
{
    const std::optional<QString> role = current_role();
    const QString label = role ? shown_role(*role) : QString();
    return Dashboard::tr("Signed in as %1 (%2)").arg(current_username().value_or(QString()), label);
}

}  // namespace

Dashboard::Dashboard(const std::optional<QString>& username, const std::optional<QString>& role)
    : pages_(new QStackedWidget)
{
    if (username) {
        set_current_user(username, role);
    }
    answers_notices_as(*this, can(Permission::SettingsManage) ? Answerer::MayRestore
                                                              : Answerer::MustSignIn);
    setWindowTitle(full_title());
    resize(WIDTH, HEIGHT);

    // The window's frame first, the pages after: a page that enters a stack already in
    // the window takes the window's style once, and its tables are measured once.
    auto* central = new QWidget;
    auto* central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(8, 8, 8, 8);
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    central_layout->addLayout(body, 1);
    auto* sidebar = new QVBoxLayout;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setSpacing(6);
    body->addLayout(sidebar, 1);
    body->addWidget(pages_, 6);
    setCentralWidget(central);

    auto* title = new QLabel(QString::fromLatin1(APP_NAME));
    title->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: 800; color: %1; padding: 6px 8px;").arg(VERDEL));
    sidebar->addWidget(title);

    // The sidebar's buttons before the pages, so that Tab goes down the sidebar and then
    // into the page shown, and Shift+Tab back.
    std::vector<std::pair<const NavEntry*, QPushButton*>> entries;
    for (const NavEntry& entry : navigation()) {
        if (!entry.permission || can(*entry.permission)) {
            auto* button = navigation(new QPushButton(QString::fromLatin1(entry.label)));
            sidebar->addWidget(button);
            entries.emplace_back(&entry, button);
        }
    }
    auto* terminal_button = secondary(new QPushButton(tr("Clocking terminal")));
    auto* logout_button = secondary(new QPushButton(tr("Log out")));
    connect(terminal_button, &QPushButton::clicked, this, guard([this] { open_terminal(); }));
    connect(logout_button, &QPushButton::clicked, this, guard([this] { logout(); }));
    sidebar->addStretch(1);
    sidebar->addWidget(terminal_button);
    sidebar->addWidget(logout_button);

    OpeningHours opening = can(Permission::ReportsView) ? read_opening_hours() : OpeningHours{};
    for (const auto& [entry, button] : entries) {
        const DashboardPage page = entry->make(opening);
        pages_->addWidget(page.widget);
        built_.push_back(page);
        // A restore replaces the database under every page, and the program ends after it.
        if (auto* hub = qobject_cast<SettingsHub*>(page.widget)) {
            connect(hub, &SettingsHub::restore_starting, this, &Dashboard::stop_refreshing);
            connect(hub, &SettingsHub::restore_failed, this, &Dashboard::resume_refreshing);
        }
        connect(button, &QPushButton::clicked, this, guard([this, page] { show_page(page); }));
    }

    statusBar()->showMessage(signed_in_text());
    // The overview needs no permission, so it is always the first page; it has just read
    // its figures. The keyboard starts on its entry in the sidebar, outside every list.
    pages_->setCurrentWidget(built_.front().widget);
    entries.front().second->setFocus();
}

void Dashboard::show_page(const DashboardPage& page)
{
    if (page.refresh) {
        page.refresh();
    }
    pages_->setCurrentWidget(page.widget);
}

void Dashboard::open_terminal()
{
    terminal_ = replacement_window<TerminalWindow>(*this);
    terminal_->showFullScreen();
    close();
}

void Dashboard::logout()
{
    set_current_user(std::nullopt, std::nullopt);
    login_ = replacement_window<LoginWindow>(*this);
    login_->show();
    close();
}

void Dashboard::stop_refreshing()
{
    for (const DashboardPage& page : built_) {
        if (page.stop_refreshing) {
            page.stop_refreshing();
        }
    }
}

void Dashboard::resume_refreshing()
{
    for (const DashboardPage& page : built_) {
        if (page.resume_refreshing) {
            page.resume_refreshing();
        }
    }
}

TerminalWindow* Dashboard::terminal() const
{
    return terminal_;
}

LoginWindow* Dashboard::login() const
{
    return login_;
}

}  // namespace qm::gui
