#include "tests/mainwnd/FrameFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "control/WindowPlacement.h"
#include "dialogs/UpDownControl.h"
#include "mainwnd/ChartViewWidget.h"
#include "mainwnd/FirstPaint.h"
#include "mainwnd/WindowFit.h"
#include "platform/qt/QtPrompter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

namespace C = CommandIds;

struct FitCase {
    const char* name;
    QRect saved;
    QRect want;
};

// A 1920 x 1080 primary screen with a panel at the bottom and, right of it, a
// screen of 2560 x 2048 device pixels at twice the density.
const std::vector<WindowFit::Screen> kScreens = {
    {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), 1.0},
    {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), 2.0},
};

TEST(WindowFit, SavedPlacementsLandWhollyOnAScreen) {
    for (const FitCase& c : {
             FitCase{"OnThePrimary", QRect(100, 80, 749, 500), QRect(100, 80, 749, 500)},
             FitCase{"MonitorUndocked", QRect(5000, 1500, 749, 500), QRect(1171, 540, 749, 500)},
             FitCase{"HalfOffTheLeft", QRect(-400, 100, 749, 500), QRect(0, 100, 749, 500)},
             FitCase{"UnderThePanel", QRect(100, 700, 749, 500), QRect(100, 540, 749, 500)},
             FitCase{"LargerThanTheScreen", QRect(0, 0, 2500, 1500), QRect(0, 0, 1920, 1040)},
             // Device pixels on the dense screen: half as many device-independent ones.
             FitCase{"OnTheDenseScreen", QRect(2000, 100, 1498, 1000), QRect(1960, 50, 749, 500)},
             FitCase{"DenseAndTooLarge", QRect(1920, 0, 4000, 4000), QRect(1920, 0, 1280, 1024)},
         }) {
        EXPECT_EQ(WindowFit::FromSaved(c.saved, kScreens), c.want) << c.name;
    }
    // Saving turns the window's geometry back into device pixels.
    EXPECT_EQ(WindowFit::ToSaved(QRect(1960, 50, 749, 500), kScreens[1]), QRect(2000, 100, 1498, 1000));
    EXPECT_EQ(WindowFit::ToSaved(QRect(100, 80, 749, 500), kScreens[0]), QRect(100, 80, 749, 500));
}

TEST_F(FrameTest, PlacementOffTheScreensOpensOnTheScreen) {
    WindowPlacement placement;
    placement.left = 9000;
    placement.top = 7000;
    placement.right = 9000 + 640;
    placement.bottom = 7000 + 420;
    store.values["Window/Main"] = placement.ToText();
    app->m_bSaveWindowPos = true;
    frame.reset();
    frame = std::make_unique<CMainFrame>(
        CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent, nullptr, folder.File("no-help")}, false);
    frame->Create();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(frame->geometry())) << frame->geometry().x() << "," << frame->geometry().y();
    EXPECT_EQ(frame->geometry().size(), QSize(640, 420));
}

// The window is painted before the connection attempts, which wait up to
// 1.5 s when no analyzer answers.
TEST_F(FrameTest, PaintsBeforeTheFirstConnectionAttempt) {
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    frame->ChartView().installEventFilter(&count);
    bool connected = false;
    int paintsBefore = -1;
    frame->show();
    FirstPaint::Then(&frame->ChartView(), [&] {
        paintsBefore = count.paints;
        app->ConnectDevice();
        connected = app->m_pDevice != nullptr;
    });
    EXPECT_EQ(paintsBefore, -1);  // nothing before the window's first events
    EXPECT_TRUE(QTest::qWaitFor([&] { return paintsBefore >= 0; }, 3000));
    EXPECT_GT(paintsBefore, 0);
    EXPECT_TRUE(connected);
    frame->ChartView().removeEventFilter(&count);
    frame->hide();

    // A window that is never painted (opened minimised) connects all the same.
    QWidget hidden;
    bool ran = false;
    FirstPaint::Then(&hidden, [&] { ran = true; }, 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
}

TEST_F(FrameTest, UpDownsTakeTheFocusAndTheArrowKeys) {
    frame->show();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    Bar().CellsEdit()->setText("6");
    Bar().CellsEdit()->setFocus();
    QTest::keyClick(Bar().CellsEdit(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Bar().CellsUpDown());
    const QString voltage = Bar().VoltageEdit()->text();
    QTest::keyClick(Bar().CellsUpDown(), Qt::Key_Up);
    EXPECT_EQ(Bar().CellsEdit()->text(), "7");
    EXPECT_NE(Bar().VoltageEdit()->text(), voltage);  // the cells drive the voltage, as after a click
    QTest::keyClick(Bar().CellsUpDown(), Qt::Key_Down);
    QTest::keyClick(Bar().CellsUpDown(), Qt::Key_Down);
    EXPECT_EQ(Bar().CellsEdit()->text(), "5");

    Bar().AmpsEdit()->setText("1.00");
    Bar().AmpsEdit()->setFocus();
    QTest::keyClick(Bar().AmpsEdit(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Bar().AmpsUpDown());
    QTest::keyClick(Bar().AmpsUpDown(), Qt::Key_Up);
    EXPECT_EQ(Bar().AmpsEdit()->text(), "1.10");
    frame->hide();
}

TEST_F(FrameTest, StartButtonSaysWhatAPressDoes) {
    QPushButton* button = Bar().StartButton();
    EXPECT_EQ(button->toolTip(), "Start");
    EXPECT_EQ(button->statusTip(), "Start a new test");
    app->ConnectDevice();
    Tick(20);
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    Bar().NameEdit()->setText("Pack");
    button->click();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    EXPECT_EQ(button->toolTip(), "Stop");
    EXPECT_EQ(button->statusTip(), "Stop the test currently running");
    button->click();
    ASSERT_EQ(app->GetTestState(), TestState::Stopped);
    EXPECT_EQ(button->toolTip(), "Start");
    EXPECT_EQ(button->statusTip(), "Start a new test");
}

TEST(QtPrompterBox, ShowsItsWholeTitle) {
    QtPrompter prompter;
    int width = 0;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        width = box->width();
        title = box->windowTitle();
        box->accept();
    });
    prompter.Message("Done.", Prompter::Icon::None);
    EXPECT_EQ(title, "Fennmoor - Ardan");
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + QtPrompter::kTitleBarButtons);
}

TEST_F(FrameTest, EmptyChartSaysHowToStart) {
    ChartViewWidget& chart = frame->ChartView();
    chart.resize(600, 400);
    const QImage empty = chart.grab().toImage();
    const QColor background = empty.pixelColor(2, 2);
    int marks = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) marks += empty.pixelColor(x, y) != background ? 1 : 0;
    EXPECT_GT(marks, 300);  // the hint's words
    EXPECT_NE(std::string(ChartViewWidget::kHint).find("File > Open"), std::string::npos);

    WriteFile(folder.File("one.bt1"), FileOf({MakeRun("A", {{1, 5.0}, {60, 4.9}})}));
    ASSERT_EQ(doc->OpenDocumentFile(folder.File("one.bt1")), DocumentBase::OpenOutcome::Opened);
    EXPECT_EQ(chart.grab().toImage().pixelColor(2, 2), QColor(255, 255, 240));  // the chart itself
}

}  // namespace
