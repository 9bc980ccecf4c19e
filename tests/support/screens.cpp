/*
 * Lets tests drive windows without a person and read back what they show. ModalAnswer acts from
 * timers while the code that opened a modal window is still waiting for it; other helpers press
 * buttons or read labels, tables, layouts and drawn colours. The two growth helpers share one
 * routine that lays a window out at two sizes and subtracts. The last two functions delete
 * windows, those already closed and those still open.
 */
#include "support/screens.h"

#include "support/fake_dialogs.h"

#include "gui/in_place.h"
#include "gui/theme.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace qm::test {

// Has to be made before the call that opens the window, since that call may not return until the
// window closes. The window's own event loop then runs both timers: `poll_` looks for a modal
// window every 10 ms, and `watchdog_` gives up after 5 seconds.
ModalAnswer::ModalAnswer(std::function<void(QWidget*)> act) : act_(std::move(act))
{
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        // Both timers stop before `act_` runs, because it may run an event loop itself, in which
        // `poll_` would act a second time and `watchdog_` would report a failure.
        poll_.stop();
        watchdog_.stop();
        answered_ = true;
        act_(modal);
        // Compares the address without following it, as the window may be deleted by now. Closing
        // a window left open lets the waiting caller return, so the test fails instead of hanging.
        if (QApplication::activeModalWidget() == modal) {
            ADD_FAILURE() << "the modal window stayed open";
            modal->close();
        }
    });
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
        poll_.stop();
        watchdog_.stop();
        ADD_FAILURE() << "no modal window opened";
        // A window that opened since the last poll would have nobody left to answer it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    watchdog_.setSingleShot(true);
    poll_.start(10);
    watchdog_.start(5000);
}

ProgramLook::ProgramLook()
{
    // Set on the application, so it reaches windows made before as well as after. The destructor
    // leaves an empty style sheet, whatever stood there earlier.
    qApp->setStyleSheet(gui::STYLE);
}

ProgramLook::~ProgramLook()
{
    qApp->setStyleSheet(QString());
}

// Asks the style for the contents rectangle, so that frame and padding count as they do in
// painting, and compares what is left with the width of the placeholder. With 100 pixels inside
// the text margins, a placeholder of 96 fits and one of 97 doesn't.
bool shows_whole_placeholder(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // initFrom() fills in what all widgets share, which leaves out the width of the frame.
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect text = edit.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                           .marginsRemoved(edit.textMargins());
    // The line edit keeps a margin of 2 pixels on either side of its text.
    return text.width() - 2 * 2 >= edit.fontMetrics().horizontalAdvance(edit.placeholderText());
}

// Searches children at every depth and takes the first whose whole text matches. A mnemonic's
// ampersand counts, so "&Save" is not found as "Save".
QPushButton* find_button(const QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Judges the press by the dialog's result: nothing when it was accepted, otherwise the text of the
// single message expected. An empty text with a noted failure means that the dialog was neither
// accepted nor gave a message. `dialogs` has to be the one in force, or the message isn't recorded
// in it.
std::optional<QString> refusal_on_pressing(QDialog& dialog, FakeDialogs& dialogs, const QString& button)
{
    // Messages of an earlier press would upset the count below.
    dialogs.messages.clear();
    find_button(&dialog, button)->click();
    if (dialog.result() == QDialog::Accepted) {
        EXPECT_TRUE(dialogs.messages.empty());
        return std::nullopt;
    }
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // EXPECT_EQ lets the function go on, so an empty list has to be caught before its first
    // element is read.
    if (dialogs.messages.empty()) {
        return QString();
    }
    EXPECT_EQ(dialogs.messages[0].title, "Please check");
    EXPECT_EQ(dialogs.messages[0].parent, &dialog);
    return dialogs.messages[0].text;
}

std::optional<QString> refusal_on_saving(QDialog& dialog, FakeDialogs& dialogs)
{
    return refusal_on_pressing(dialog, dialogs, QStringLiteral("Save"));
}

QStringList form_labels(const QFormLayout& form)
{
    QStringList labels;
    for (int row = 0; row < form.rowCount(); ++row) {
        const QLayoutItem* item = form.itemAt(row, QFormLayout::LabelRole);
        const auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        // A row without a QLabel adds an empty text, so that positions in the list stay the form's
        // row numbers.
        labels << (label != nullptr ? label->text() : QString());
    }
    return labels;
}

// Reads the model, as shown_rows and shown_column do, so columns come in the model's order and
// hidden ones are included. The table must have a model.
QStringList column_headers(const QTableView& table)
{
    const QAbstractItemModel* model = table.model();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c) {
        headers << model->headerData(c, Qt::Horizontal).toString();
    }
    return headers;
}

std::vector<QStringList> shown_rows(const QTableView& table)
{
    const QAbstractItemModel* model = table.model();
    std::vector<QStringList> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            cells << model->index(r, c).data().toString();
        }
        rows.push_back(cells);
    }
    return rows;
}

QStringList shown_column(const QTableView& table, int column)
{
    const QAbstractItemModel* model = table.model();
    QStringList cells;
    for (int r = 0; r < model->rowCount(); ++r) {
        cells << model->index(r, column).data().toString();
    }
    return cells;
}

// Climbs from the parent of `content` to the nearest gui::InPlace around it; `content` itself is
// not considered.
QString problem_instead_of(const QWidget& content)
{
    for (QWidget* holder = content.parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
        if (const auto* in_place = qobject_cast<gui::InPlace*>(holder)) {
            return in_place->problem();
        }
    }
    ADD_FAILURE() << "nothing stands ready in place of " << content.objectName().toStdString();
    return {};
}

// Describes a layout in order, one text for each item. A label "Name", a stretch and a secondary
// button "Close" give "Name", "|" and "Close*". A nested layout that has no widget of its own also
// gives "|".
QStringList layout_items(const QLayout& layout)
{
    QStringList items;
    for (int i = 0; i < layout.count(); ++i) {
        QWidget* widget = layout.itemAt(i)->widget();
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            items << button->text() + (button->property("secondary").toBool() ? "*" : "");
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            items << label->text();
        } else if (widget != nullptr && widget->layout() != nullptr) {
            items << layout_items(*widget->layout());  // a bar of widgets: what it holds
        } else if (widget != nullptr) {
            items << widget->objectName();
        } else {
            items << "|";
        }
    }
    return items;
}

// Takes the commonest colour for the background and the colour farthest from it for the text.
// Smoothed edges of letters lie between the two, so the farthest is the letters' full colour. The
// background must cover more pixels than any other colour, and the widget needs an area. A widget
// of one colour gives that colour back.
QColor drawn_text_colour(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const QColor background(std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                                return a.second < b.second;
                            })->first);
    // Adds up the differences of the three channels: black on white is 3 * 255 = 765 away, a grey
    // of 200 only 3 * 55 = 165.
    const auto distance = [&](QRgb pixel) {
        const QColor colour(pixel);
        return std::abs(colour.red() - background.red())
               + std::abs(colour.green() - background.green())
               + std::abs(colour.blue() - background.blue());
    };
    QRgb farthest = background.rgb();
    for (const auto& [pixel, count] : counts) {
        if (distance(pixel) > distance(farthest)) {
            farthest = pixel;
        }
    }
    return QColor(farthest);
}

namespace {

// How many pixels each of the sizes that `measure` reads grows by when `window`, shown, is
// made `extra` larger.
std::vector<int> growth_of(QWidget& window, QSize extra,
                           const std::function<std::vector<int>()>& measure)
{
    // Qt puts off layout work to posted events, so a size read straight after resize() could be
    // the old one. This runs the waiting events and activates the window's layout before it
    // measures.
    const auto settled = [&] {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (window.layout() != nullptr) {
            window.layout()->activate();
        }
        return measure();
    };
    // A fixed starting size keeps the result independent of the size the window would choose for
    // itself.
    const QSize start(1100, 700);
    window.resize(start);
    window.show();
    const std::vector<int> before = settled();
    window.resize(start + extra);
    std::vector<int> growth = settled();
    for (std::size_t i = 0; i < growth.size(); ++i) {
        // Both readings must have the same number of entries. An item 300 pixels high before and
        // 350 after has grown by 50.
        growth[i] -= before[i];
    }
    return growth;
}

}  // namespace

// Gives one height for each item of the page's layout, spacers included, and the page must have a
// layout. With `extra` at 50 and only the second of three items stretching, the result is 0, 50,
// 0.
std::vector<int> growth_of_items(QWidget& page, int extra)
{
    return growth_of(page, QSize(0, extra), [&page] {
        std::vector<int> heights;
        for (int i = 0; i < page.layout()->count(); ++i) {
            heights.push_back(page.layout()->itemAt(i)->geometry().height());
        }
        return heights;
    });
}

std::vector<int> growth_of_columns(QWidget& window, const QTableView& table, int extra)
{
    return growth_of(window, QSize(extra, 0), [&table] {
        std::vector<int> widths;
        for (int i = 0; i < table.horizontalHeader()->count(); ++i) {
            // A hidden column measures 0 and still takes its place, so positions match the model's
            // columns.
            widths.push_back(table.horizontalHeader()->sectionSize(i));
        }
        return widths;
    });
}

void release_closed_windows()
{
    // A window that deletes itself on closing does so through a deferred event, which
    // processEvents() leaves waiting; it has to be sent by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void delete_windows()
{
    // Deleting one window can delete others that belong to it.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Windows without this attribute are left to whoever owns them, who would otherwise delete
        // them a second time.
        if (window->testAttribute(Qt::WA_DeleteOnClose)) {
            windows.emplace_back(window);
        }
    }
    for (const QPointer<QWidget>& window : windows) {
        // The QPointer is null if the window went with an earlier one, and deleting null does
        // nothing.
        delete window.data();
    }
}

}  // namespace qm::test
