#include "gui/date_tip.h"

#include "gui/theme.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace qm::gui {
namespace {

// Between the box and its tip.
constexpr int GAP = 2;

// The widget, or one inside it, has the keyboard.
bool has_keyboard(const QWidget* widget)
{
    const QWidget* focused = QApplication::focusWidget();
    return widget != nullptr && focused != nullptr
           && (focused == widget || widget->isAncestorOf(focused));
}

class DateTip final : public QLabel {
public:
    // A window of its own over the box's window, as a tooltip is, so that it can lie beside
    // the box also where the box's window has no free room; it goes with that window.
    explicit DateTip(QWidget* window)
        : QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                             | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("date_tip"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setTextFormat(Qt::PlainText);
        setStyleSheet(QStringLiteral("QLabel { background: white; color: %1; border: 1px solid %2;"
                                     " padding: 3px 6px; }")
                          .arg(INK, RED));
        // Every key and click of the program passes here first, and the window's own events.
        qApp->installEventFilter(this);
    }

    void show_beside(QWidget* box, const QString& text)
    {
        box_ = box;
        setText(text);
        // On one line, or wrapped to the window's width in a window narrower than that.
        setWordWrap(false);
        QSize size = sizeHint();
        const int room = parentWidget()->width();
        if (size.width() > room) {
            setWordWrap(true);
            size = QSize(room, heightForWidth(room));
        }
        resize(size);
        move(place(box));
        raise();
        show();
    }

    const QWidget* box() const { return box_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Not while the keys go to the box, whose text the tip is about.
            if (!has_keyboard(box_)) {
                hide();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            if (watched == parent()) {
                hide();
            }
            break;
        default:
            break;
        }
        return false;  // the key or click goes on to where it was meant
    }

private:
    // Where the widget lies on the screen.
    static QRect on_screen(const QWidget* widget)
    {
        return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
    }

    // Where the window's other fields, and the texts and pictures that it shows, lie: not the
    // box, what it holds or what holds it.
    std::vector<QRect> shown_things(const QWidget* box) const
    {
        QWidget* window = parentWidget();
        std::vector<QRect> found;
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(widget);
            const bool shows = widget->focusPolicy() != Qt::NoFocus
                               || (label != nullptr && (!label->text().isEmpty() || !label->pixmap().isNull()));
            if (shows && widget->window() == window && widget->isVisible() && widget != box
                && !box->isAncestorOf(widget) && !widget->isAncestorOf(box)) {
                found.push_back(on_screen(widget));
            }
        }
        return found;
    }

    // Below the box, above it, after it or before it: the first of these places inside the
    // window that covers nothing else the window shows, else the first such place on the
    // screen, partly outside the window, else the first inside the window that leaves the
    // field with the keyboard clear.
    QPoint place(const QWidget* box) const
    {
        const QRect window = on_screen(parentWidget());
        const QRect screen = box->screen()->availableGeometry();
        const QRect own = on_screen(box);
        const QSize size = this->size();
        // Under or over the box, moved left as far as the window's edge needs.
        const auto level = [&](int top) {
            QRect at(QPoint(own.left(), top), size);
            at.moveRight(std::min(at.right(), window.right()));
            at.moveLeft(std::max(at.left(), window.left()));
            return at;
        };
        const std::array<QRect, 4> places = {
            level(own.bottom() + 1 + GAP),
            level(own.top() - GAP - size.height()),
            QRect(QPoint(own.right() + 1 + GAP, own.top()), size),
            QRect(QPoint(own.left() - GAP - size.width(), own.top()), size),
        };
        const auto first_where = [&](const QRect& room, const auto& clear) -> std::optional<QPoint> {
            for (const QRect& at : places) {
                if (room.contains(at) && clear(at)) {
                    return at.topLeft();
                }
            }
            return std::nullopt;
        };
        const std::vector<QRect> others = shown_things(box);
        const auto covers_nothing = [&](const QRect& at) {
            return std::none_of(others.begin(), others.end(),
                                [&](const QRect& thing) { return thing.intersects(at); });
        };
        const QWidget* focused = QApplication::focusWidget();
        const bool focus_elsewhere =
            focused != nullptr && focused->window() == parentWidget() && !has_keyboard(box);
        const auto leaves_focus_clear = [&](const QRect& at) {
            return !focus_elsewhere || !on_screen(focused).intersects(at);
        };
        if (const std::optional<QPoint> clear = first_where(window, covers_nothing)) {
            return *clear;
        }
        if (const std::optional<QPoint> clear = first_where(screen, covers_nothing)) {
            return *clear;
        }
        return first_where(window, leaves_focus_clear).value_or(places[0].topLeft());
    }

    QPointer<QWidget> box_;
};

QPointer<DateTip> shown_tip;

}  // namespace

void show_date_tip(QWidget* box, const QString& text)
{
    QWidget* window = box->window();
    // Over a window in the background, the tip would lie over whatever the user is at.
    if (!window->isActiveWindow()) {
        return;
    }
    if (shown_tip && shown_tip->parentWidget() != window) {
        delete shown_tip;
    }
    if (!shown_tip) {
        shown_tip = new DateTip(window);
    }
    shown_tip->show_beside(box, text);
}

void hide_date_tip(const QWidget* box)
{
    if (shown_tip && shown_tip->box() == box) {
        shown_tip->hide();
    }
}

}  // namespace qm::gui
