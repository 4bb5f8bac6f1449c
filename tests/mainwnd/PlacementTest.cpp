// The main window's placement on the screens there are, at the scale the
// suite runs at: QT_SCALE_FACTOR 1, 1.5 and 2 over a large and a small
// screen (tests/mainwnd/screens.json), and the offscreen platform's own.
#include "tests/mainwnd/FrameFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "control/WindowPlacement.h"
#include "mainwnd/WindowFit.h"

namespace {

class Placement : public FrameTest {
protected:
    // The window as the next start makes it, from the settings saved so far.
    void Reopen() {
        frame.reset();
        frame = std::make_unique<CMainFrame>(
            CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent, nullptr, folder.File("no-help")}, false);
        frame->Create();
    }
    void Save(const QRect& client) {
        WindowPlacement placement;
        placement.left = client.left();
        placement.top = client.top();
        placement.right = client.left() + client.width();
        placement.bottom = client.top() + client.height();
        store.values["Window/Main"] = placement.ToText();
    }
    static const QScreen* ScreenHolding(const QPoint& point) {
        for (const QScreen* s : QGuiApplication::screens())
            if (s->availableGeometry().contains(point)) return s;
        return nullptr;
    }
    // Wholly on one screen with its frame.
    static bool OnAScreen(const QWidget& window) {
        const QRect outer = window.frameGeometry();
        const QScreen* screen = ScreenHolding(outer.topLeft());
        return screen && screen->availableGeometry().contains(outer);
    }
};

// Placements saved at scale 1 (where device-independent and device pixels
// are one) on the large screen, on the small one, and off both.
// And one saved on the small screen where it is at this scale.
TEST_F(Placement, ASavedPlacementOpensWithItsFrameOnAScreen) {
    std::vector<QRect> placements = {QRect(700, 400, 749, 500), QRect(100, 80, 749, 500), QRect(1700, 60, 749, 500),
                                     QRect(2400, 500, 749, 500), QRect(-300, -200, 749, 500), QRect(0, 0, 3000, 2000)};
    for (const QScreen* s : QGuiApplication::screens())
        if (s->name() == "small") placements.push_back(QRect(s->geometry().topLeft() + QPoint(10, 10), QSize(749, 500)));
    for (const QRect saved : placements) {
        Save(saved);
        Reopen();
        frame->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return OnAScreen(*frame) && WindowFit::FrameOf(*frame) != QMargins(); }, 3000))
            << saved.x() << "," << saved.y() << " opened at " << frame->frameGeometry().x() << ","
            << frame->frameGeometry().y() << " " << frame->frameGeometry().width() << "x"
            << frame->frameGeometry().height();
        EXPECT_GT(frame->frameGeometry().top(), frame->geometry().top() - 100);  // the frame is above the client area
        frame->hide();
    }
}

// What is saved is where the window is in device-independent pixels: the
// next start at the same scale puts it back exactly there.
TEST_F(Placement, SavedInDeviceIndependentPixels) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize least = frame->UnscrolledSize();
    if (least.width() + 20 > room.width() || least.height() + 20 > room.height())
        GTEST_SKIP() << "the window cannot be smaller than this screen";
    const QRect want(room.left() + 10, room.top() + 10, least.width(), least.height());
    frame->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowFit::FrameOf(*frame) != QMargins(); }, 3000));
    WindowFit::Place(*frame, want);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->geometry() == want; }, 3000));
    frame->close();
    const auto saved = WindowPlacement::FromText(store.values["Window/Main"]);
    ASSERT_TRUE(saved);
    EXPECT_EQ(QRect(saved->left, saved->top, saved->right - saved->left, saved->bottom - saved->top), want);
    Reopen();
    frame->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->geometry() == want; }, 3000))
        << frame->geometry().x() << "," << frame->geometry().y();
}

// Where the screen has room the window opens large enough that nothing
// scrolls.
TEST_F(Placement, WithRoomNothingScrolls) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    auto* scroll = static_cast<QScrollArea*>(frame->centralWidget());
    const QSize controls = scroll->widget()->minimumSizeHint();
    if (controls.width() + 40 > room.width() || controls.height() + 160 > room.height())
        GTEST_SKIP() << "this screen has no room for the controls";
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << scroll->widget()->width() << " of " << controls.width();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << scroll->widget()->height() << " of " << controls.height();
    // Controls that come to need more (a test's readouts, say) grow the window.
    const int before = frame->height();
    if (frame->frameGeometry().height() + 30 > room.height()) GTEST_SKIP() << "no room to grow";
    frame->Readouts().setMinimumHeight(frame->Readouts().height() + 30);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->height() >= before + 30; }, 3000)) << frame->height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scroll->verticalScrollBar()->isVisible(); }, 3000));
}

// However many controls the window has, it can be made as small as the
// smallest screen it is for: 1024x600 at scale 2, 512x300 to it.
TEST_F(Placement, TheWindowCanBeAsSmallAsASmallScreenAtScaleTwo) {
    const QSize least = frame->minimumSizeHint();
    EXPECT_LE(least.width(), 512);
    EXPECT_LE(least.height(), 300);
}

}  // namespace
