#include "gui/date_boxes.h"

#include "base/errors.h"
#include "gui/date_tip.h"
#include "gui/date_typing.h"
#include "gui/dialogs.h"
#include "gui/theme.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace qm::gui {
namespace {

const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");
const QString DATE_TIME_FORMAT = QStringLiteral("yyyy-MM-dd HH:mm");

// What a box made here tells of its text; a box of Qt's own tells nothing.
class TypedText {
public:
    virtual ~TypedText() = default;
    // The date and time that the text stands for, as the box takes it once the user moves
    // on ("2026-1-5" is 5 January 2026); nothing when the text stands for none.
    virtual std::optional<QDateTime> shown() const = 0;
    // How to type one, for a text that stands for none.
    virtual QString problem() const = 0;
};

// The character that the key types, or nothing for a key that types none (with Ctrl, say).
std::optional<QChar> typed_character(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.size() != 1 || !text[0].isPrint()
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return std::nullopt;
    }
    return text[0];
}

// A key that types nothing by itself but changes what the next key types, or the keyboard's
// state: a keyboard sends a press of Shift before the ":" of "16:30".
bool only_modifies(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool is_return(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool is_tab(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
           && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool steps(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// The text of the box's field, with where its cursor and selection stand.
struct FieldState {
    QString text;
    int cursor = 0;
    int selection_start = -1;
    qsizetype selection_length = 0;

    bool operator==(const FieldState&) const = default;
};

// A date or date-and-time box (`Box` is QDateEdit or QDateTimeEdit) that keeps the date
// the user gave, and the text the user typed; see the header.
template <typename Box>
class SteadyBox final : public Box, public TypedText {
public:
    template <typename Value>
    SteadyBox(const Value& value, QString problem)
        : Box(value), problem_(std::move(problem))
    {
        // A text typed out in full, or a date from the calendar, is the box's date again.
        QObject::connect(this->lineEdit(), &QLineEdit::textChanged, this, [this] { settle(); });
        QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { settle(); });
    }

    std::optional<QDateTime> shown() const override
    {
        const QString text = field()->text();
        if (text == date_text()) {
            return this->dateTime();
        }
        if (own_text_) {
            return std::nullopt;
        }
        const std::optional<QString> taken = taken_text(text);
        return taken ? std::optional(this->dateTimeFromText(*taken)) : std::nullopt;
    }

    QString problem() const override { return problem_; }

    // A day chosen in the calendar is the box's date, also the one it held already.
    void follow_calendar()
    {
        QCalendarWidget* calendar = this->calendarWidget();
        QObject::connect(calendar, &QCalendarWidget::clicked, this, [this] { give_back_date(); });
        QObject::connect(calendar, &QCalendarWidget::activated, this, [this] { give_back_date(); });
    }

protected:
    bool event(QEvent* event) override
    {
        // The pointer resting on a red box shows its tip, which, unlike Qt's own tooltip,
        // takes no click meant for the field under it.
        if (event->type() == QEvent::ToolTip && own_text_) {
            tell();
            return true;
        }
        if (event->type() == QEvent::Hide) {
            hide_date_tip(this);
        }
        // Tab would go on to the next part of the text, once Qt has settled the part it
        // leaves: a part left unfinished gets the last date's back. Such a text stays the
        // user's own instead, and Tab leaves the box.
        if (event->type() == QEvent::KeyPress && !own_text_
            && is_tab(*static_cast<const QKeyEvent*>(event))) {
            keep_unfinished_text();
        }
        if (event->type() == QEvent::FocusOut) {
            if (!own_text_) {
                keep_unfinished_text();
            }
            // Once the key or click that moved the focus has passed, which would hide the
            // tip at once; not as the box's own calendar opens.
            if (static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                QTimer::singleShot(0, this, [this] { tell(); });
            }
        }
        return Box::event(event);
    }

    // Qt puts the date's own text back whenever it settles the box (on losing or gaining the
    // focus, on being shown, as the cursor moves); the user's own text stays as typed until
    // the box is given another date.
    QString textFromDateTime(const QDateTime& value) const override
    {
        if (own_text_ && value == own_value_ && this->dateTime() == own_value_) {
            return field()->text();
        }
        return Box::textFromDateTime(value);
    }

    // With the calendar pop-up, Qt takes a click on the box's frame or padding, outside its
    // text and its arrow, for a click on a step button that is not there, and steps the
    // date. Here only the arrow answers a click; a click on the text reaches the text.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!this->calendarPopup() || on_arrow(event->position().toPoint())) {
            Box::mousePressEvent(event);
            return;
        }
        event->accept();
    }

    void wheelEvent(QWheelEvent* event) override
    {
        give_back_date();
        Box::wheelEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (own_text_) {
            edit_own_text(event);
            return;
        }
        // Typing goes on across Shift and the like, which move nothing in the text.
        if (only_modifies(*event)) {
            Box::keyPressEvent(event);
            return;
        }
        const std::optional<QChar> typed = typed_character(*event);
        if (!typed) {
            filled_section_ = NONE;
            run_.reset();
            if (is_return(*event)) {
                keep_unfinished_text();
                if (own_text_) {
                    tell();
                    event->ignore();  // for the dialog, whose button reads the box
                    return;
                }
            }
            Box::keyPressEvent(event);
            return;
        }
        if (!run_ || run_->after != state()) {
            start_run();
        }
        run_->keys += *typed;
        const bool figure = is_figure(*typed);
        if (!figure && filled_section_ == this->currentSectionIndex()
            && field()->hasSelectedText()) {
            // The box moved on to this part when the last one filled itself.
            filled_section_ = NONE;
            run_->parts.add_separator();
            run_->after = state();
            event->accept();
            return;
        }
        start_at_first_selected_section();
        const int before = this->currentSectionIndex();
        Box::keyPressEvent(event);
        const int after = this->currentSectionIndex();
        const bool moved_on = figure && after != before;
        filled_section_ = moved_on ? after : NONE;
        bool fits = true;
        if (figure) {
            run_->parts.add_figure(*typed, moved_on);
        } else {
            fits = run_->parts.add_separator();
        }
        // A key that the box refused, or a part that it rewrote ("26-" becoming "2026-"),
        // makes the text the user's own.
        if (fits && run_->parts.held_by(field()->text(), after)) {
            run_->after = state();
        } else {
            keep_as_own(run_->before + run_->keys);
            tell();
        }
    }

    bool focusNextPrevChild(bool next) override
    {
        // The parts of the user's own text are not the box's: Tab leaves the box.
        return own_text_ ? QWidget::focusNextPrevChild(next) : Box::focusNextPrevChild(next);
    }

    QValidator::State validate(QString& input, int& pos) const override
    {
        if (!own_text_) {
            return Box::validate(input, pos);
        }
        // The user's own text stays as typed; only a whole date in the box's form is taken.
        QString copy = input;
        int at = pos;
        return Box::validate(copy, at) == QValidator::Acceptable && copy == input
                   ? QValidator::Acceptable
                   : QValidator::Intermediate;
    }

    void fixup(QString& input) const override
    {
        if (!own_text_) {
            Box::fixup(input);
        }
    }

private:
    static constexpr int NONE = -1;

    // Keys typed one after another from one place, with nothing else in between.
    struct Run {
        TypedParts parts;
        QString before;    // the text before the place where typing began
        QString keys;      // the characters typed since
        FieldState after;  // the field as the last key left it
    };

    QLineEdit* field() const { return this->lineEdit(); }

    // The box's date as the box writes it.
    QString date_text() const { return Box::textFromDateTime(this->dateTime()); }

    FieldState state() const
    {
        const QLineEdit* text = field();
        return {text->text(), text->cursorPosition(), text->selectionStart(),
                text->selectedText().size()};
    }

    bool on_arrow(QPoint position) const
    {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return this->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, position, this)
               == QStyle::SC_ComboBoxArrow;
    }

    // Qt refuses a character typed over a selection of more than one part (the text would
    // no longer be a date), so typing over such a selection starts with the first part.
    void start_at_first_selected_section()
    {
        QLineEdit* text = field();
        const QString selected = text->selectedText();
        if (std::all_of(selected.begin(), selected.end(), is_figure)) {
            return;
        }
        text->setCursorPosition(text->selectionStart());
        this->setSelectedSection(this->currentSection());
    }

    void start_run()
    {
        const QLineEdit* text = field();
        const int at = text->hasSelectedText() ? text->selectionStart() : text->cursorPosition();
        const QString before = text->text().left(at);
        const QStringList parts = date_parts(before);
        run_.emplace(Run{.parts = TypedParts(parts.size() - 1, parts.last()),
                         .before = before,
                         .keys = {},
                         .after = {}});
    }

    // The text as the box takes it once the user moves on, when it keeps every figure typed
    // (a part typed short is filled out with a zero); nothing when the box would put its
    // last date back instead.
    std::optional<QString> taken_text(const QString& text) const
    {
        int pos = 0;
        QString taken = text;
        if (Box::validate(taken, pos) == QValidator::Acceptable && same_figures(taken, text)) {
            return taken;
        }
        taken = text;
        Box::fixup(taken);
        if (Box::validate(taken, pos) == QValidator::Acceptable && same_figures(taken, text)) {
            return taken;
        }
        return std::nullopt;
    }

    // A text left unfinished ("2026-11-0") stays the user's own instead of giving way to
    // the box's last date.
    void keep_unfinished_text()
    {
        const QString text = field()->text();
        if (!taken_text(text)) {
            keep_as_own(text);
        }
    }

    void keep_as_own(const QString& text)
    {
        own_text_ = true;
        own_value_ = this->dateTime();
        run_.reset();
        filled_section_ = NONE;
        put_text(text, int(text.size()));
        mark();
    }

    // The calendar, an arrow key and the wheel work on the box's date.
    void give_back_date()
    {
        if (!own_text_) {
            return;
        }
        own_text_ = false;
        const QString text = date_text();
        put_text(text, int(text.size()));
        mark();
    }

    void settle()
    {
        if (own_text_ && field()->text() == date_text()) {
            own_text_ = false;
            mark();
        }
    }

    // The user's own text is edited as plain text, but for the keys that step the date.
    void edit_own_text(QKeyEvent* event)
    {
        if (steps(*event)) {
            give_back_date();
            Box::keyPressEvent(event);
            return;
        }
        // Straight to the field, as the box hands it keys: a key that the field leaves (Return,
        // Escape) goes on from the box to the window.
        static_cast<QObject*>(field())->event(event);
    }

    // Puts the text in the field without Qt reading it as a date.
    void put_text(const QString& text, int cursor)
    {
        QLineEdit* edit = field();
        const QSignalBlocker blocker(edit);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    }

    // The red frame and the tip while the text is the user's own.
    void mark()
    {
        if (own_text_ == marked_) {
            return;
        }
        marked_ = own_text_;
        if (!marked_) {
            hide_date_tip(this);
        }
        this->setToolTip(marked_ ? problem_ : QString());
        this->setStyleSheet(marked_ ? QStringLiteral("%1 { border: 1px solid %2; }")
                                          .arg(QString::fromLatin1(this->metaObject()->className()), RED)
                                    : QString());
    }

    // Says at once, beside the box, how to type a date.
    void tell()
    {
        if (own_text_ && this->isVisible()) {
            show_date_tip(this, problem_);
        }
    }

    const QString problem_;
    // The part that the box moved on to after the last key filled the one before, or NONE.
    int filled_section_ = NONE;
    std::optional<Run> run_;
    bool own_text_ = false;  // the text is the user's, not the box's date
    QDateTime own_value_;    // the box's date when the text became the user's
    bool marked_ = false;
};

// Qt works out the width of a date box with a calendar pop-up as if the style sheet's
// padding and drop-down arrow took less room than they do, so that a box at that width
// cuts the date's last digit off. The box is kept wide enough for its field to hold the date.
void fit_whole_date(QDateTimeEdit* edit)
{
    edit->ensurePolished();
    QStyleOptionComboBox option;
    option.initFrom(edit);
    option.editable = true;
    option.rect = QRect(QPoint(0, 0), edit->sizeHint());
    const QRect field = edit->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, edit);
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + TEXT_ROOM;
    edit->setMinimumWidth(option.rect.width() + std::max(0, needed - field.width()));
}

template <typename Box, typename Value>
Box* steady_box(const Value& value, const QString& format, const QString& problem)
{
    auto* edit = new SteadyBox<Box>(value, problem);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(format);
    edit->follow_calendar();
    fit_whole_date(edit);
    return edit;
}

// The box's date and time, refused while its text stands for none.
QDateTime shown_value(const QDateTimeEdit* edit)
{
    const auto* typed = dynamic_cast<const TypedText*>(edit);
    if (typed == nullptr) {
        return edit->dateTime();
    }
    if (const std::optional<QDateTime> shown = typed->shown()) {
        return *shown;
    }
    throw ValueError(typed->problem());
}

}  // namespace

QDateEdit* date_edit(QDate value)
{
    return steady_box<QDateEdit>(value, DATE_FORMAT, QStringLiteral("Type the date as 2026-11-05."));
}

QDateTimeEdit* date_time_edit(const QDateTime& value)
{
    return steady_box<QDateTimeEdit>(value, DATE_TIME_FORMAT,
                                     QStringLiteral("Type the date and time as 2026-11-05 08:00."));
}

std::optional<QString> date_box_problem(const QDateTimeEdit* edit)
{
    const auto* typed = dynamic_cast<const TypedText*>(edit);
    if (typed == nullptr || typed->shown()) {
        return std::nullopt;
    }
    return typed->problem();
}

QDate to_date(const QDateEdit* edit)
{
    return shown_value(edit).date();
}

QDateTime to_date_time(const QDateTimeEdit* edit)
{
    return shown_value(edit);
}

std::optional<Period> dates_or_warn(QWidget* parent, const QDateEdit* first, const QDateEdit* last)
{
    for (const QDateEdit* box : {first, last}) {
        if (const std::optional<QString> problem = date_box_problem(box)) {
            warn(parent, *problem);
            return std::nullopt;
        }
    }
    return Period{to_date(first), to_date(last)};
}

}  // namespace qm::gui
