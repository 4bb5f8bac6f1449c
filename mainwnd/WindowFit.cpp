#include "mainwnd/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

WindowFit::Screen Describe(const QScreen& screen) {
    return {screen.geometry(), screen.availableGeometry(), screen.devicePixelRatio()};
}

// A screen's own area in device pixels: its corner stays where it is, its
// size grows by its ratio.
QRect DeviceArea(const WindowFit::Screen& s) {
    return QRect(s.geometry.topLeft(), QSize(static_cast<int>(std::lround(s.geometry.width() * s.ratio)),
                                             static_cast<int>(std::lround(s.geometry.height() * s.ratio))));
}

long long Overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

int Scaled(int v, double factor) { return static_cast<int>(std::lround(v * factor)); }

}  // namespace

QRect WindowFit::FromSaved(const QRect& saved, const std::vector<Screen>& screens) {
    if (screens.empty()) return saved;
    const Screen* target = &screens.front();
    long long best = 0;
    for (const Screen& s : screens) {
        const long long overlap = Overlap(saved, DeviceArea(s));
        if (overlap > best) {
            best = overlap;
            target = &s;
        }
    }
    const double r = target->ratio > 0 ? target->ratio : 1;
    const QPoint origin = target->geometry.topLeft();
    const QPoint corner = origin + QPoint(Scaled(saved.left() - origin.x(), 1 / r), Scaled(saved.top() - origin.y(), 1 / r));
    const QRect& room = target->available;
    const int w = std::clamp(Scaled(saved.width(), 1 / r), 1, std::max(1, room.width()));
    const int h = std::clamp(Scaled(saved.height(), 1 / r), 1, std::max(1, room.height()));
    const int x = std::clamp(corner.x(), room.left(), std::max(room.left(), room.left() + room.width() - w));
    const int y = std::clamp(corner.y(), room.top(), std::max(room.top(), room.top() + room.height() - h));
    return QRect(x, y, w, h);
}

QRect WindowFit::ToSaved(const QRect& geometry, const Screen& screen) {
    const double r = screen.ratio > 0 ? screen.ratio : 1;
    const QPoint origin = screen.geometry.topLeft();
    return QRect(origin + QPoint(Scaled(geometry.left() - origin.x(), r), Scaled(geometry.top() - origin.y(), r)),
                 QSize(Scaled(geometry.width(), r), Scaled(geometry.height(), r)));
}

std::vector<WindowFit::Screen> WindowFit::Screens() {
    std::vector<Screen> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) out.push_back(Describe(*primary));
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) out.push_back(Describe(*s));
    return out;
}

WindowFit::Screen WindowFit::ScreenOf(const QWidget& window) {
    if (const QScreen* s = window.screen()) return Describe(*s);
    if (const QScreen* s = QGuiApplication::primaryScreen()) return Describe(*s);
    return {};
}
