#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Where the main window goes on the screens there are now. Placements are
// saved and restored in device-independent pixels, the units windows are
// placed in at every scale, so that a placement saved at one scale means the
// same place at another. The window goes wholly onto the available area of
// one screen with its frame: a placement saved on a screen that is gone, or
// larger than the screen it lands on, is moved and cut, and a window that
// cannot be made small enough keeps its title bar on the screen.
class WindowFit {
public:
    struct Screen {
        QRect geometry;   // device-independent pixels
        QRect available;  // without panels and docks
    };

    // The client area for a saved one; `frame` is the window frame around
    // it (title bar, borders), `minimum` the smallest client area the window
    // takes, `wanted` what it needs for nothing to scroll, which it gets
    // where the screen has room. The first screen is the primary one, where
    // a placement that meets no screen goes.
    static QRect Fit(const QRect& saved, const std::vector<Screen>& screens, const QMargins& frame,
                     const QSize& minimum = {}, const QSize& wanted = {});
    // The screens of the desktop, the primary first.
    static std::vector<Screen> Screens();
    // The frame around a window's client area, where the window system has
    // said it; none before the window is shown.
    static QMargins FrameOf(const QWidget& window);
    // Places `window`'s client area, the frame around it.
    static void Place(QWidget& window, const QRect& client);
};
