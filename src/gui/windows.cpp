#include "gui/windows.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <vector>

namespace qm::gui {
namespace {

// The frame that the window system draws around a shown window: none before it is first
// shown, and none around a full-screen one.
QMargins frame_of(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Puts `window` on `screen` where centred_geometry says for a frame of `frame`.
void place_on(QWidget& window, QScreen* screen, const QMargins& frame)
{
    window.setScreen(screen);
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();  // as showing it would, before its size is taken as given
    }
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    window.setGeometry(centred_geometry(window.size(), minimum, screen->availableGeometry(), frame));
}

}  // namespace

QRect centred_geometry(QSize size, QSize minimum, const QRect& free, const QMargins& frame)
{
    const QRect room = free.marginsRemoved(frame);
    QRect placed(QPoint(), size.boundedTo(room.size()).expandedTo(minimum));
    placed.moveCenter(room.center());
    placed.moveTopLeft({std::max(placed.left(), room.left()), std::max(placed.top(), room.top())});
    return placed;
}

// The new window is taken to get the frame that the window it replaces has.
void place_in_place_of(QWidget& window, const QWidget& replaced)
{
    place_on(window, replaced.screen(), frame_of(replaced));
}

void place_first_window(QWidget& window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        place_on(window, screen, QMargins());
    }
}

void end_program()
{
    // Once the event loop has ended, the program's end is under way already.
    if (QThread::currentThread()->loopLevel() == 0) {
        return;
    }
    // Not quit(), which closes the windows first and gives up when one of them stays open.
    QApplication::exit(0);
}

void delete_remaining_windows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->parentWidget() == nullptr) {
            windows.emplace_back(widget);
        }
    }
    for (const QPointer<QWidget>& window : windows) {
        delete window.data();
    }
}

}  // namespace qm::gui
