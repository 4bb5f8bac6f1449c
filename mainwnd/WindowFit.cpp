/*
 * Computes a client rectangle that fits a saved window placement onto the current screens, and
 * reads and applies what that needs from Qt. Fit picks the screen whose geometry overlaps the
 * saved rectangle plus its frame the most, then sizes and clamps the window within that screen's
 * available area less the frame. Screens lists the primary screen first, where a placement
 * touching no screen goes, and FrameOf measures the margins Fit subtracts.
 */
#include "mainwnd/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The area is computed in long long, since the product of two int extents can overflow int.
long long Overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

}  // namespace

QRect WindowFit::Fit(const QRect& saved, const std::vector<Screen>& screens, const QMargins& frame,
                     const QSize& minimum, const QSize& wanted) {
    // With no screens there is nothing to fit against, so the placement is returned unchanged.
    if (screens.empty()) return saved;
    const QRect outer = saved.marginsAdded(frame);
    const Screen* target = &screens.front();
    // Starting at 0 keeps the first screen for a placement touching none; on a tie, the earlier
    // screen wins.
    long long best = 0;
    for (const Screen& s : screens) {
        const long long overlap = Overlap(outer, s.geometry);
        if (overlap > best) {
            best = overlap;
            target = &s;
        }
    }
    // The room for the client area: the available area less the frame.
    const QRect room = target->available.marginsRemoved(frame);
    // E.g. saved 800, wanted 1000, room 900 and minimum 500: max gives 1000, the room caps it at
    // 900, and the minimum leaves it at 900.
    const int w = std::max({1, std::min(std::max(saved.width(), wanted.width()), room.width()), minimum.width()});
    const int h = std::max({1, std::min(std::max(saved.height(), wanted.height()), room.height()), minimum.height()});
    // Too large all the same: the top left corner, and with it the title
    // bar, stays on the screen.
    const int x = std::max(room.left(), std::min(saved.left(), room.left() + room.width() - w));
    // E.g. room top 0, height 900, h 1000 and saved top 50: the min gives -100, and the max raises
    // it to 0.
    const int y = std::max(room.top(), std::min(saved.top(), room.top() + room.height() - h));
    return QRect(x, y, w, h);
}

std::vector<WindowFit::Screen> WindowFit::Screens() {
    std::vector<Screen> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen goes first, so that Fit falls back to it.
    if (primary) out.push_back({primary->geometry(), primary->availableGeometry()});
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) out.push_back({s->geometry(), s->availableGeometry()});
    return out;
}

QMargins WindowFit::FrameOf(const QWidget& window) {
    // Each margin is the gap between the frame and the client area on that side; while the two
    // rectangles coincide, all of them are 0.
    const QRect frame = window.frameGeometry(), client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// setGeometry sets the client area and the frame goes around it, so a rectangle from Fit is
// applied as it is.
void WindowFit::Place(QWidget& window, const QRect& client) { window.setGeometry(client); }
