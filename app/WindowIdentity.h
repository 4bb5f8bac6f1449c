#pragma once

// How the desktop knows the window of dravik: the application's name is its
// X11 window class, which the desktop entry's StartupWMClass names, and the
// desktop entry's file name is its Wayland app id. So a launcher, a task
// bar and a dock match the running window to dravik.desktop and its icon.
class WindowIdentity {
public:
    static constexpr const char* kDesktopFileName = "dravik";  // res/dravik.desktop
    // Once the application object is made.
    static void Apply();
};
