#pragma once

#include <QRect>
#include <vector>

class QWidget;

// Where a saved window placement goes on the screens there are now. Saved
// placements are in device pixels, as the platform's own placements are;
// windows are placed in device-independent pixels, which differ by each
// screen's device-pixel ratio. A placement saved on a screen that is gone,
// or larger than the screen it lands on, is moved and cut to lie wholly on
// one screen.
class WindowFit {
public:
    struct Screen {
        QRect geometry;   // device-independent pixels
        QRect available;  // without panels and docks
        double ratio = 1;  // device pixels per device-independent pixel
    };

    // The window geometry for a saved rectangle; the first screen is the
    // primary one, where a placement that meets no screen goes.
    static QRect FromSaved(const QRect& saved, const std::vector<Screen>& screens);
    // The rectangle to save for a window geometry on `screen`.
    static QRect ToSaved(const QRect& geometry, const Screen& screen);
    // The screens of the desktop, the primary first.
    static std::vector<Screen> Screens();
    // The screen a window is on.
    static Screen ScreenOf(const QWidget& window);
};
