#include "gui/terminal.h"
#include "gui/windows.h"

#include "base/local_time.h"
#include "base/paths.h"
#include "core/backup.h"
#include "core/clocking.h"
#include "core/fingerprint.h"
#include "core/fingerprint_matching.h"
#include "core/pin_lockout.h"
#include "core/settings.h"
#include "core/users.h"
#include "db/database.h"
#include "gui/damage_offer.h"
#include "gui/damage_watch.h"
#include "gui/login.h"
#include "gui/manager_login.h"
#include "gui/theme.h"

#include "support/damaged_index.h"
#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/fake_scanner.h"
#include "support/log_capture.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qm::gui {
namespace {

using namespace std::chrono_literals;

const QString TYPE_PROMPT = "Enter your employee number and PIN";
const QString FINGER_PROMPT = "Place your finger on the scanner, or use your number and PIN";
const QString NOT_RECOGNISED = "Fingerprint not recognised. Try again, or use your number and PIN.";
const QString NOT_RECORDED = "Could not record that. Please try again.";

// Whether the log holds an ERROR record of a punch that could not be recorded, with the
// database's own words in its report, and no unhandled error.
bool logged_failure(const test::LogCapture& log, const QString& cause)
{
    bool failure = false;
    for (const LogRecord& record : log.records()) {
        if (record.level == LogLevel::Critical) {
            return false;
        }
        failure = failure
                  || (record.level == LogLevel::Error && record.message.contains("could not be recorded")
                      && record.report.contains(cause));
    }
    return failure;
}

// A reader that waits for a finger the way a device does: a capture gives the finger
// placed meanwhile, or nothing once its time-out has passed. Unplugged, it gives nothing
// at once; after `fail_next` its next capture fails.
class WaitingScanner : public test::FakeScanner {
public:
    std::optional<QByteArray> capture(int timeout_ms) override
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                          [this] { return finger_ || failing_ || unplugged_; });
        if (std::exchange(failing_, false)) {
            throw std::runtime_error("the reader stopped answering");
        }
        return std::exchange(finger_, std::nullopt);
    }

    void place(const QByteArray& finger) { change([&] { finger_ = finger; }); }
    void fail_next() { change([this] { failing_ = true; }); }
    void unplug() { change([this] { unplugged_ = true; }); }

private:
    void change(const std::function<void()>& what)
    {
        {
            const std::lock_guard lock(mutex_);
            what();
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<QByteArray> finger_;
    bool failing_ = false;
    bool unplugged_ = false;
};

// Opens its scanner while it is plugged in.
class PluggedDriver : public ScannerDriver {
public:
    explicit PluggedDriver(std::shared_ptr<Scanner> scanner) : scanner_(std::move(scanner)) {}
    std::shared_ptr<Scanner> open() override { return plugged ? scanner_ : nullptr; }
    std::atomic<bool> plugged{true};

private:
    std::shared_ptr<Scanner> scanner_;
};

class TerminalTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        pin_lockout().reset();
        ann = test::seed_employee("E1", "Ann", "Bee", "1234");
    }

    void TearDown() override
    {
        if (scanner) {
            scanner->unplug();
        }
        delete window.data();
        pin_lockout().reset();
        DataFolderTest::TearDown();
    }

    // Builds the terminal and makes it the active window.
    void open()
    {
        window = new_window<TerminalWindow>();  // as every opener makes it
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Plugs in a scanner that knows Ann's finger "ann", opens the terminal and waits for
    // it to offer the finger.
    void open_with_scanner()
    {
        set_consent(ann, true, "boss");
        enrol(fake_reader, ann, "Right index", {"ann", "ann", "ann"}, "boss");
        scanner = std::make_shared<WaitingScanner>();
        driver = std::make_shared<PluggedDriver>(scanner);
        drivers = std::make_unique<test::ScopedDrivers>(std::vector<std::shared_ptr<ScannerDriver>>{driver});
        open();
        ASSERT_TRUE(wait_for_status(FINGER_PROMPT));
    }

    bool wait_for_status(const QString& text)
    {
        return QTest::qWaitFor([&] { return label("scanner_status")->text() == text; }, 5000);
    }

    bool wait_for_result(const std::function<bool(const QString&)>& shown)
    {
        return QTest::qWaitFor([&] { return shown(result()->text()); }, 5000);
    }

    QLabel* label(const char* name) const { return window->findChild<QLabel*>(name); }
    QLabel* result() const { return label("result"); }

    // The result panel as drawn: the colour just inside its top edge, the window's own while
    // no panel is shown.
    QColor panel_colour() const
    {
        const QLabel* panel = result();
        const QImage image = window->grab(QRect(panel->mapTo(window, QPoint(0, 0)), panel->size())).toImage();
        return image.pixelColor(image.width() / 2, 3);
    }
    QLineEdit* number() const { return window->findChild<QLineEdit*>("number_input"); }
    QLineEdit* pin() const { return window->findChild<QLineEdit*>("pin_input"); }
    QTimer* reset_timer() const { return window->findChild<QTimer*>("reset_timer"); }

    QPushButton* button(const QString& text) const { return test::find_button(window, text); }

    void press_keys(const QString& keys) const
    {
        for (const QChar key : keys) {
            button(key)->click();
        }
    }

    void type(const QString& number_text, const QString& pin_text) const
    {
        number()->setText(number_text);
        pin()->setText(pin_text);
    }

    // Waits until the punch that the last press started has shown its outcome; false when
    // it has not by the end of the wait, so that the test stops there instead of reading
    // what the punch has not written.
    [[nodiscard]] bool settled() const
    {
        return QTest::qWaitFor([this] { return !window->punching(); }, 15000);
    }

    // Presses a button that punches, and waits for the outcome as settled() does.
    [[nodiscard]] bool punched_with(const QString& text) const
    {
        button(text)->click();
        return settled();
    }

    // Runs the reset that the countdown would run.
    void run_reset() const
    {
        reset_timer()->start(0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !reset_timer()->isActive(); }));
    }

    static QString last_time(const char* table, const char* column)
    {
        db::Connection conn = db::get_connection();
        const auto row = conn.query_one(std::string("SELECT ") + column + " AS t FROM " + table
                                        + " ORDER BY id DESC LIMIT 1");
        return row ? hm_text(read_stamp(row->text("t"))) : QStringLiteral("<no row>");
    }

    static QDateTime hours_ago(int hours) { return local_now().addSecs(-3600 * hours); }

    qint64 ann = 0;
    QPointer<TerminalWindow> window;
    test::FakeScanner fake_reader;
    std::shared_ptr<WaitingScanner> scanner;
    std::shared_ptr<PluggedDriver> driver;
    std::unique_ptr<test::ScopedDrivers> drivers;
    test::ProgramLook look;  // the terminal's look is the program's style sheet
};

TEST_F(TerminalTest, StartsIdleWithTheCompanyNameClockAndEnglishDate)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    QLocale::setDefault(previous);

    EXPECT_EQ(window->windowTitle(), "Quillmere clocking terminal");
    EXPECT_EQ(label("company")->text(), "Quillmere");
    EXPECT_EQ(label("scanner_status")->text(), TYPE_PROMPT);
    EXPECT_EQ(result()->text(), TYPE_PROMPT);
    EXPECT_EQ(panel_colour(), QColor(VERDEL_DARK));
    EXPECT_EQ(result()->font().pixelSize(), 22);
    EXPECT_EQ(QApplication::focusWidget(), number());
    EXPECT_EQ(pin()->echoMode(), QLineEdit::Password);

    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    static const char* const months[] = {"January", "February", "March", "April", "May", "June", "July",
                                         "August", "September", "October", "November", "December"};
    const QDate today = local_today();
    EXPECT_EQ(label("date")->text(), QString("%1, %2 %3 %4")
                                         .arg(days[today.dayOfWeek() - 1])
                                         .arg(today.day(), 2, 10, QChar('0'))
                                         .arg(months[today.month() - 1])
                                         .arg(today.year()));
    EXPECT_TRUE(QTime::fromString(label("clock")->text(), "HH:mm:ss").isValid());

    // The name is read once, when a terminal is built.
    SettingTexts company = get_all().texts();
    company[Setting::CompanyName] = "Karoo Fresh Produce";
    save_settings(company);
    EXPECT_EQ(label("company")->text(), "Quillmere");
    delete window.data();
    open();
    EXPECT_EQ(label("company")->text(), "Karoo Fresh Produce");
}

TEST_F(TerminalTest, KeypadTypesIntoTheFieldThatLastHadTheFocus)
{
    open();
    press_keys("12");
    EXPECT_EQ(number()->text(), "12");

    QTest::keyClick(number(), Qt::Key_Return);  // Enter moves on to the PIN
    EXPECT_EQ(QApplication::focusWidget(), pin());
    press_keys("9876543");
    EXPECT_EQ(pin()->text(), "987654");
    button("Back")->click();
    EXPECT_EQ(pin()->text(), "98765");
    ASSERT_TRUE(punched_with("Clock in / out"));  // refused: the PIN is cleared, the focus stays
    EXPECT_EQ(QApplication::focusWidget(), pin());
    button("Back")->click();
    EXPECT_EQ(pin()->text(), "");

    number()->setFocus();
    button("Clear")->click();
    EXPECT_EQ(number()->text(), "");
    for (QPushButton* key : window->findChildren<QPushButton*>()) {
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus) << key->text().toStdString();
    }
}

TEST_F(TerminalTest, NumberAndPinClockInAndOutInTheirColours)
{
    struct Case {
        int last_in_hours_ago;  // 0: no earlier record
        QString word;
        QLatin1String colour;
        QString note;
    };
    const QString missed = "\nYour last clock-out was missed. Please tell your supervisor.";
    for (const Case& c : {Case{0, "IN", VERDEL, ""}, Case{2, "OUT", AMBER, ""}, Case{20, "IN", VERDEL, missed}}) {
        SCOPED_TRACE(c.last_in_hours_ago);
        {
            db::Connection conn = db::get_connection();
            conn.execute("DELETE FROM clock_events");
        }
        if (c.last_in_hours_ago > 0) {
            punch_employee(ann, hours_ago(c.last_in_hours_ago));
        }
        open();
        number()->setText(" e1 ");
        pin()->setFocus();
        press_keys("1234");
        ASSERT_TRUE(punched_with("Clock in / out"));

        EXPECT_EQ(result()->text(), "Ann Bee\nClocked " + c.word + " at " + last_time("clock_events", "event_time") + c.note);
        EXPECT_EQ(panel_colour(), QColor(c.colour));
        EXPECT_EQ(number()->text(), "");
        EXPECT_EQ(pin()->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), number());
        EXPECT_EQ(test::count_rows("clock_events"), c.last_in_hours_ago > 0 ? 2 : 1);
        delete window.data();
    }
}

TEST_F(TerminalTest, RefusalsShowInRedAndClearOnlyThePin)
{
    open();
    const auto attempt = [this](const QString& pin_text) {
        type("E1", pin_text);
        QTest::keyClick(pin(), Qt::Key_Return);
        EXPECT_TRUE(settled());
        EXPECT_EQ(panel_colour(), QColor(RED));
        EXPECT_EQ(number()->text(), "E1");
        EXPECT_EQ(pin()->text(), "");
        return result()->text();
    };
    EXPECT_EQ(attempt(""), "Please enter your employee number and PIN.");
    for (int i = 0; i < MAX_PIN_TRIES; ++i) {
        EXPECT_EQ(attempt("9999"), "Employee number or PIN is incorrect.");
    }
    EXPECT_EQ(attempt("1234"), "Too many wrong PINs. Try again in 5 minute(s).");
    EXPECT_EQ(test::count_rows("clock_events"), 0);

    // Four seconds after the last message the terminal starts afresh.
    EXPECT_TRUE(reset_timer()->isActive());
    EXPECT_TRUE(reset_timer()->isSingleShot());
    EXPECT_EQ(reset_timer()->interval(), RESULT_SECONDS * 1000);
    pin()->setFocus();
    press_keys("55");
    run_reset();
    EXPECT_EQ(number()->text(), "");
    EXPECT_EQ(pin()->text(), "");
    EXPECT_EQ(result()->text(), TYPE_PROMPT);
    EXPECT_EQ(panel_colour(), QColor(VERDEL_DARK));
    EXPECT_EQ(result()->font().pixelSize(), 22);
    EXPECT_EQ(QApplication::focusWidget(), number());
}

TEST_F(TerminalTest, BreakButtonsStartAndEndBreaksByNumberAndPin)
{
    punch_employee(ann, hours_ago(3));
    open();
    type("E1", "1234");
    ASSERT_TRUE(punched_with("Lunch"));
    EXPECT_EQ(result()->text(), "Ann Bee\nStarted lunch at " + last_time("break_events", "start_time"));
    EXPECT_EQ(panel_colour(), QColor(AMBER));
    EXPECT_EQ(number()->text(), "");

    type("E1", "1234");
    ASSERT_TRUE(punched_with("Tea"));
    EXPECT_EQ(result()->text(), "Ann Bee, you're on lunch. Please end that first.");
    EXPECT_EQ(panel_colour(), QColor(RED));
    EXPECT_EQ(number()->text(), "E1");

    // A blank number with no scanner goes to the clocking rules, which refuse it.
    type("   ", "1234");
    ASSERT_TRUE(punched_with("Tea"));
    EXPECT_EQ(result()->text(), "Please enter your employee number and PIN.");
    EXPECT_EQ(test::count_rows("break_events"), 1);
}

TEST_F(TerminalTest, AWaitingBreakGoesToTheFirstMatchedFinger)
{
    punch_employee(ann, hours_ago(3));
    open_with_scanner();
    EXPECT_EQ(result()->text(), "Ready");

    button("Lunch")->click();
    EXPECT_EQ(result()->text(), "Place your finger for lunch.");
    EXPECT_EQ(panel_colour(), QColor(SAGE));

    scanner->place("stranger");
    ASSERT_TRUE(wait_for_result([](const QString& text) { return text == NOT_RECOGNISED; }));
    EXPECT_EQ(panel_colour(), QColor(RED));

    // The break still waits, and Ann's finger takes it.
    scanner->place("ann");
    ASSERT_TRUE(wait_for_result([](const QString& text) { return text.startsWith("Ann Bee\nStarted lunch at "); }));
    EXPECT_EQ(result()->text(), "Ann Bee\nStarted lunch at " + last_time("break_events", "start_time"));
    EXPECT_EQ(panel_colour(), QColor(AMBER));
    db::Connection conn = db::get_connection();
    EXPECT_EQ(conn.query_one("SELECT note FROM break_events")->text("note"), "Fingerprint");
}

TEST_F(TerminalTest, AFingerClocksItsOwnerAndLeavesTheFieldsAlone)
{
    open_with_scanner();
    press_keys("12");
    scanner->place("ann");
    ASSERT_TRUE(wait_for_result([](const QString& text) { return text.startsWith("Ann Bee\nClocked IN at "); }));
    EXPECT_EQ(panel_colour(), QColor(VERDEL));
    EXPECT_EQ(number()->text(), "12");
    EXPECT_EQ(test::count_rows("clock_events"), 1);

    // Deleting the terminal stops its watcher, which closes the scanner.
    scanner->unplug();
    delete window.data();
    EXPECT_EQ(scanner->close_calls, 1);
}

TEST_F(TerminalTest, ALostScannerBringsBackTheTypedTextsAtOnce)
{
    open_with_scanner();
    button("Tea")->click();
    EXPECT_EQ(result()->text(), "Place your finger for tea.");

    driver->plugged = false;
    scanner->fail_next();
    ASSERT_TRUE(wait_for_status(TYPE_PROMPT));
    EXPECT_EQ(result()->text(), TYPE_PROMPT);
    EXPECT_TRUE(reset_timer()->isActive());

    // Without a scanner a break button no longer waits for a finger.
    type("E1", "1234");
    ASSERT_TRUE(punched_with("Tea"));
    EXPECT_EQ(result()->text(), "Ann Bee, please clock in first.");
}

// Another program holds the database's write lock (as a long backup can) while an
// employee punches: the window goes on, and after the busy wait the punch is shown as not
// recorded and both fields are empty, so the next press cannot punch for that employee.
TEST_F(TerminalTest, APunchThatCannotBeStoredIsShownInRedAndLeavesNothingTyped)
{
    open();
    const test::LogCapture log;
    db::Connection other_program = db::get_connection();
    other_program.exec("BEGIN IMMEDIATE");
    type("E1", "1234");
    button("Clock in / out")->click();
    EXPECT_TRUE(window->punching());
    press_keys("5");  // the keypad still types while the punch waits
    EXPECT_EQ(number()->text(), "E15");
    button("Clock in / out")->click();  // a second press while the first waits does nothing
    ASSERT_TRUE(settled());

    EXPECT_EQ(result()->text(), NOT_RECORDED);
    EXPECT_EQ(panel_colour(), QColor(RED));
    EXPECT_EQ(number()->text(), "");
    EXPECT_EQ(pin()->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), number());
    EXPECT_TRUE(reset_timer()->isActive());
    EXPECT_TRUE(logged_failure(log, "database is locked"));

    other_program.exec("ROLLBACK");
    ASSERT_TRUE(punched_with("Clock in / out"));
    EXPECT_EQ(result()->text(), "Please enter your employee number and PIN.");
    EXPECT_EQ(test::count_rows("clock_events"), 0);
}

// A clock record whose time another program wrote in no stored form: that employee's punch
// is shown as not recorded, and everybody else goes on punching.
TEST_F(TerminalTest, AnEmployeeWhoseLastRecordDoesNotReadCantPunchAndIsToldInRed)
{
    test::seed_clock(ann, "garbage", "IN");
    test::seed_employee("E2", "Bob", "Cox", "5678");
    open();
    const test::LogCapture log;
    type("E1", "1234");
    ASSERT_TRUE(punched_with("Clock in / out"));
    EXPECT_EQ(result()->text(), NOT_RECORDED);
    EXPECT_EQ(panel_colour(), QColor(RED));
    EXPECT_TRUE(logged_failure(log, "time data 'garbage' does not match format"));

    type("E2", "5678");
    ASSERT_TRUE(punched_with("Clock in / out"));
    EXPECT_TRUE(result()->text().startsWith("Bob Cox")) << result()->text().toStdString();
    EXPECT_EQ(test::count_rows("clock_events"), 2);
}

// The terminal on a damaged database, told by a damage watch of the test's own, whose
// questions the test answers.
class TerminalDamageTest : public TerminalTest {
protected:
    // Opens the terminal with an account of `role`, and a good copy taken before an
    // employee was added, which the notice is to offer and Yes is answered to; gives the
    // copy.
    QString open_with_good_copy(const QString& username, const QString& password,
                                const QString& role)
    {
        add_user(username, password, role);
        const QString good = backup_database("good");
        test::seed_employee("E2", "Bob", "Cox", "5678");
        open();
        dialogs.answers.push_back(true);
        return good;
    }

    test::FakeDialogs dialogs;
    DamageWatch watch{give_damage_notice};
};

// A damaged database: the terminal still opens, under the program's name, and a punch that
// meets the damage says so; the notice offers the newest good backup over the terminal.
TEST_F(TerminalDamageTest, ADamagedDatabaseIsToldAtTheTerminalWithItsWayBack)
{
    const QString good = backup_database("good");
    test::damage_table_page(db_path(), "settings");
    test::damage_table_page(db_path(), "clock_events");
    const test::LogCapture log;
    QSignalSpy told(&watch, &DamageWatch::told);
    open();
    EXPECT_EQ(label("company")->text(), "Quillmere");
    type("E1", "1234");
    ASSERT_TRUE(punched_with("Clock in / out"));
    EXPECT_EQ(result()->text(), "Could not record that: the database file is damaged. Please "
                                "tell a manager.");
    EXPECT_EQ(panel_colour(), QColor(RED));
    ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 30000));
    ASSERT_EQ(dialogs.questions.size(), 1u);  // once, for both
    EXPECT_TRUE(dialogs.questions[0].text.contains("The newest backup that passes the check "
                                                   "is:\n" + good))
        << dialogs.questions[0].text.toStdString();
    EXPECT_TRUE(logged_failure(log, "database disk image is malformed"));
}

// Types a user name and password into the sign-in that `modal` is and presses its button.
void sign_in(QWidget* modal, const QString& username, const QString& password)
{
    auto* dialog = qobject_cast<ManagerLoginDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << "no sign-in";
    dialog->findChild<QLineEdit*>("username")->setText(username);
    dialog->findChild<QLineEdit*>("password")->setText(password);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->click();
    }
}

// At the terminal the notice tells the damage and to tell a manager; a Yes there asks for
// an administrator's sign-in, and without it nothing is put back.
TEST_F(TerminalDamageTest, TheNoticeOffersNoPutBackWithoutAnAdministratorsSignIn)
{
    const QString good = open_with_good_copy("mara", "password2", "manager");
    QString refused;
    const test::ModalAnswer answer([&refused](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Put the backup back");
        sign_in(dialog, "mara", "password2");
        refused = dialog->findChild<QLabel*>("message")->text();
        dialog->close();
    });
    QSignalSpy told(&watch, &DamageWatch::told);
    watch.found({"database disk image is malformed", good, true});
    ASSERT_TRUE(told.wait(30000));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    const QString& notice = dialogs.questions[0].text;
    EXPECT_TRUE(notice.contains("\n\nPlease tell a manager.\n\n")) << notice.toStdString();
    EXPECT_TRUE(notice.endsWith("Put it back now? An administrator signs in first. The damaged "
                                "file is kept in the backups folder as a safety copy; whatever "
                                "was recorded after that backup was made stays only in the "
                                "safety copy."))
        << notice.toStdString();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(refused, "That login can't put a backup back.");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(test::count_rows("employees"), 2);
    EXPECT_TRUE(window->isVisible());
}

// The good copy put back through an administrator's sign-in ends the program, also from
// the terminal, which nobody may close without a manager's sign-in.
TEST_F(TerminalDamageTest, AGoodCopyPutBackThroughAnAdministratorsSignInEndsTheProgram)
{
    const QString good = open_with_good_copy("alice", "password1", "admin");
    const test::ModalAnswer answer([](QWidget* dialog) { sign_in(dialog, "Alice", "password1"); });
    watch.found({"database disk image is malformed", good, true});
    QTimer never_ended;
    never_ended.setSingleShot(true);
    QObject::connect(&never_ended, &QTimer::timeout, [] { QApplication::exit(7); });
    never_ended.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(answer.answered());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Restored. Please open Quillmere again.");
    EXPECT_EQ(test::count_rows("employees"), 1);
}

// A restore under way, here on a thread with connections of its own as in another copy of
// the program: a punch waits for its end, says so, and is stored in the restored records.
TEST_F(TerminalTest, APunchWaitsForARestoreUnderWayAndSaysSo)
{
    const QString chosen = backup_database("chosen");
    open();
    std::atomic<bool> replacing = false;
    std::promise<void> go_on;
    std::thread restoring([&] {
        restore_database(chosen, [&] {
            replacing = true;
            go_on.get_future().wait();
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&replacing] { return replacing.load(); }, 30000));
    type("E1", "1234");
    button("Clock in / out")->click();
    const bool waited = wait_for_result([](const QString& text) {
        return text == "A backup is being put back. Your punch is recorded as soon as that is "
                       "done.";
    });
    const bool reset_stopped = !reset_timer()->isActive();
    go_on.set_value();
    restoring.join();
    EXPECT_TRUE(waited) << result()->text().toStdString();
    EXPECT_TRUE(reset_stopped);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(result()->text().startsWith("Ann Bee\nClocked IN"))
        << result()->text().toStdString();
    EXPECT_EQ(test::count_rows("clock_events"), 1);
}

// A finger's punch that fails is shown the same way; what was typed stays until the reset.
TEST_F(TerminalTest, AFingerPunchThatCannotBeStoredIsShownInRed)
{
    punch_employee(ann, hours_ago(3));
    open_with_scanner();
    const test::LogCapture log;
    {
        db::Connection conn = db::get_connection();
        conn.exec("ALTER TABLE break_events RENAME TO break_events_gone");
    }
    button("Lunch")->click();
    EXPECT_EQ(result()->text(), "Place your finger for lunch.");
    press_keys("34");
    scanner->place("ann");
    ASSERT_TRUE(wait_for_result([](const QString& text) { return text == NOT_RECORDED; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel_colour(), QColor(RED));
    EXPECT_EQ(number()->text(), "34");
    EXPECT_TRUE(logged_failure(log, "no such table: break_events"));

    // The waiting break went with the failed punch: the next finger clocks Ann out.
    {
        db::Connection conn = db::get_connection();
        conn.exec("ALTER TABLE break_events_gone RENAME TO break_events");
    }
    scanner->place("ann");
    ASSERT_TRUE(wait_for_result([](const QString& text) { return text.contains("Clocked OUT"); }));
}

// Answers the close dialog that the next click opens. A dialog still open after five
// seconds is rejected and fails the test, so nothing waits forever.
void answer_close_dialog(const std::function<void(ManagerLoginDialog&)>& answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        auto* dialog = qobject_cast<ManagerLoginDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no close dialog";
        QTimer::singleShot(5000, dialog, [dialog] {
            ADD_FAILURE() << "the close dialog stayed open";
            dialog->reject();
        });
        answer(*dialog);
    });
}

TEST_F(TerminalTest, ClosesOnlyAfterAnAdministratorOrManagerSignsIn)
{
    add_user("mara", "password2", "manager");
    open_with_scanner();

    EXPECT_FALSE(window->close());
    window->windowHandle()->close();
    EXPECT_TRUE(window->isVisible());

    answer_close_dialog([](ManagerLoginDialog& dialog) { dialog.reject(); });
    button("Close terminal")->click();
    EXPECT_TRUE(window->isVisible());

    answer_close_dialog([](ManagerLoginDialog& dialog) {
        dialog.findChild<QLineEdit*>("username")->setText("Mara");
        dialog.findChild<QLineEdit*>("password")->setText("password2");
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            button->click();
        }
    });
    scanner->unplug();
    button("Close terminal")->click();

    EXPECT_FALSE(window->isVisible());
    QPointer<LoginWindow> login;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<LoginWindow*>(top); candidate && candidate->isVisible()) {
            login = candidate;
        }
    }
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isFullScreen());
    EXPECT_EQ(scanner->close_calls, 1);

    // The closed terminal goes as soon as its watcher has finished.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window, nullptr);
    delete login.data();
}

}  // namespace
}  // namespace qm::gui
