/*
 * Checks the main window's finishing touches. WindowFit is tested alone, placing saved window
 * rectangles on a fixed pair of screens. The other checks go through the FrameTest fixture's
 * frame, document, store and simulated analyzer, and drive real widgets with QTest key and mouse
 * events. Tests that need the keyboard or pointer first show and activate the frame, then hide it
 * at the end. The message box test checks the box from a zero-delay timer that fires while the box
 * is open, and the first-paint test spins the event loop with QTest::qWaitFor until its callback
 * has run.
 */
#include "tests/mainwnd/FrameFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

#include "control/WindowPlacement.h"
#include "dialogs/UpDownControl.h"
#include "mainwnd/ChartViewWidget.h"
#include "mainwnd/FirstPaint.h"
#include "mainwnd/WindowFit.h"
#include "platform/qt/QtPrompter.h"
#include "tests/support/Checked.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

namespace C = CommandIds;

// One placement case: saved and want are the rectangles inside the frame (the title bar and
// borders lie outside them), and an empty minimum means the window has no minimum size.
struct FitCase {
    const char* name;
    QRect saved;
    QSize minimum;
    QRect want;
};

// A 1920 x 1080 primary screen with a panel at the bottom and, right of it, a
// screen of 1280 x 1024 (device-independent pixels, at any scale); a frame
// with a 28-pixel title bar and 4-pixel borders.
const std::vector<WindowFit::Screen> kScreens = {
    {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
    {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)},
};
const QMargins kFrame(4, 28, 4, 4);

// Each expected rectangle keeps kFrame's margins inside the available area. MonitorUndocked lands
// on the primary's lower right: x = 1920 - 4 - 749 = 1167, y = 1040 - 4 - 500 = 536.
// LargerThanTheScreen shrinks to 1920 - 8 = 1912 by 1040 - 32 = 1008. MinimumLargerThanTheScreen
// keeps width 1400 at x = 1916 - 1400 = 516, and its 1200 height cannot fit, so only y = 28 is
// held.
TEST(WindowFit, SavedPlacementsLandWithTheirFrameOnAScreen) {
    for (const FitCase& c : {
             FitCase{"OnThePrimary", QRect(100, 80, 749, 500), {}, QRect(100, 80, 749, 500)},
             FitCase{"MonitorUndocked", QRect(5000, 1500, 749, 500), {}, QRect(1167, 536, 749, 500)},
             FitCase{"HalfOffTheLeft", QRect(-400, 100, 749, 500), {}, QRect(4, 100, 749, 500)},
             FitCase{"TitleBarAboveTheTop", QRect(100, 10, 749, 500), {}, QRect(100, 28, 749, 500)},
             FitCase{"UnderThePanel", QRect(100, 700, 749, 500), {}, QRect(100, 536, 749, 500)},
             FitCase{"LargerThanTheScreen", QRect(0, 0, 2500, 1500), {}, QRect(4, 28, 1912, 1008)},
             FitCase{"OnTheSecondScreen", QRect(2000, 100, 749, 500), {}, QRect(2000, 100, 749, 500)},
             // A window that cannot be made that small keeps its title bar on the screen.
             FitCase{"MinimumLargerThanTheScreen", QRect(1000, 900, 749, 500), QSize(1400, 1200),
                     QRect(516, 28, 1400, 1200)},
         }) {
        // The case name is streamed so that a failure says which placement went wrong.
        EXPECT_EQ(WindowFit::Fit(c.saved, kScreens, kFrame, c.minimum), c.want) << c.name;
    }
    // What the controls want for nothing to scroll, where the screen has room.
    EXPECT_EQ(WindowFit::Fit(QRect(100, 80, 749, 500), kScreens, kFrame, {}, QSize(760, 560)),
              QRect(100, 80, 760, 560));
    // A wanted width of 3000 is clamped to the 1912 that fits between the borders, and x moves to
    // 4 so that the right border stays on the screen; the height of 560 fits and is kept.
    EXPECT_EQ(WindowFit::Fit(QRect(100, 80, 749, 500), kScreens, kFrame, {}, QSize(3000, 560)),
              QRect(4, 80, 1912, 560));
}

// The stored placement lies far beyond both screens' coordinates. The frame is rebuilt with
// m_bSaveWindowPos set, and the test expects it to open inside the primary screen's available
// area.
TEST_F(FrameTest, PlacementOffTheScreensOpensOnTheScreen) {
    WindowPlacement placement;
    placement.left = 9000;
    placement.top = 7000;
    placement.right = 9000 + 640;
    placement.bottom = 7000 + 420;
    store.values["Window/Main"] = placement.ToText();
    app->m_bSaveWindowPos = true;
    // The old frame is destroyed before the new one is made, so only the frame built from the
    // stored placement is left.
    frame.reset();
    frame = std::make_unique<CMainFrame>(
        CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent, nullptr, folder.File("no-help")}, false);
    frame->Create();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(frame->geometry())) << frame->geometry().x() << "," << frame->geometry().y();
    // expandedTo takes the larger value in each dimension, so the saved 640 x 420 grows to
    // whatever the controls need to show without scrolling.
    EXPECT_EQ(frame->geometry().size(), QSize(640, 420).expandedTo(frame->UnscrolledSize()));
}

// The window is painted before the connection attempts, which wait up to
// 1.5 s when no analyzer answers.
TEST_F(FrameTest, PaintsBeforeTheFirstConnectionAttempt) {
    // Counts paint events reaching the chart; returning false lets each paint go through as usual.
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
    // Then must not run its callback at once; the callback may only come from the event loop after
    // the window has shown.
    EXPECT_EQ(paintsBefore, -1);  // nothing before the window's first events
    // paintsBefore stays -1 until the callback runs, so a value of at least 0 means the callback
    // has run, and a value above 0 means a paint came first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paintsBefore >= 0; }, 3000));
    EXPECT_GT(paintsBefore, 0);
    EXPECT_TRUE(connected);
    frame->ChartView().removeEventFilter(&count);
    frame->hide();

    // A window that is never painted (opened minimised) connects all the same.
    QWidget hidden;
    bool ran = false;
    // The widget is never shown, so no paint arrives. The callback can only come from the path
    // that the third argument enables, and the wait below gives it two seconds.
    FirstPaint::Then(&hidden, [&] { ran = true; }, 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
}

// The keys of the box with the focus step its up-down (Page Up and Page
// Down ten steps); Tab goes from box to box, never to an up-down.
TEST_F(FrameTest, ArrowKeysStepTheFocusedBox) {
    frame->show();
    // Key clicks reach the focused line edit only when its window is active.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    Bar().CellsEdit()->setText("6");
    // The voltage is taken before the cell count changes, so the check at the end can see the
    // cells driving it.
    const QString voltage = Bar().VoltageEdit()->text();
    struct Case {
        QLineEdit* edit;
        const char* start;
        Qt::Key key;
        const char* want;
    };
    // Each step is one unit of the box's last shown digit, and Page Up or Page Down makes ten of
    // them. Cells go 6 -> 16, amps go 1.00 -> 2.00 in steps of 0.10, and the cutoff goes 4.0 ->
    // 3.0.
    for (const Case& c : {Case{Bar().CellsEdit(), "6", Qt::Key_Up, "7"}, Case{Bar().CellsEdit(), "7", Qt::Key_Down, "6"},
                          Case{Bar().CellsEdit(), "6", Qt::Key_PageUp, "16"},
                          Case{Bar().AmpsEdit(), "1.00", Qt::Key_Up, "1.10"},
                          Case{Bar().AmpsEdit(), "1.00", Qt::Key_PageUp, "2.00"},
                          Case{Bar().CutoffEdit(), "4.0", Qt::Key_PageDown, "3.0"},
                          Case{Bar().VoltageEdit(), "12.0", Qt::Key_Down, "11.9"},
                          Case{Bar().CapacityEdit(), "2.5", Qt::Key_Up, "2.6"}}) {
        c.edit->setText(c.start);
        c.edit->setFocus();
        QTest::keyClick(c.edit, c.key);
        EXPECT_EQ(c.edit->text(), c.want) << c.start << " " << c.key;
    }
    EXPECT_NE(Bar().VoltageEdit()->text(), voltage);  // the cells drove the voltage, as after a click

    // Up-downs that take no focus are skipped by Tab, so Tab from Cells lands on the next edit
    // box.
    for (UpDownControl* upDown : {Bar().CapacityUpDown(), Bar().VoltageUpDown(), Bar().CellsUpDown(),
                                  Bar().AmpsUpDown(), Bar().CutoffUpDown()})
        EXPECT_EQ(upDown->focusPolicy(), Qt::NoFocus);
    Bar().CellsEdit()->setFocus();
    QTest::keyClick(Bar().CellsEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Bar().AmpsEdit());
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

// The prompt of the button under the pointer follows what a press does now,
// and news of the program is never left behind a prompt.
TEST_F(FrameTest, StatusPromptsFollowTheButtonAndNeverHideTheNews) {
    frame->show();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    app->ConnectDevice();
    Tick(20);
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    Bar().NameEdit()->setText("Pack");
    QPushButton* button = Bar().StartButton();
    QTest::mouseMove(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->underMouse(); }, 2000));
    QStatusTipEvent enter(button->statusTip());
    // The status bar shows a widget's status tip only when it receives this event, so the test
    // sends it directly.
    QCoreApplication::sendEvent(button, &enter);  // as the pointer's arrival does
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Start a new test");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    // The pointer stays over the button, so the prompt must change with the test state and not
    // keep the text it had on arrival.
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Stop the test currently running");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(app->GetTestState(), TestState::Stopped);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Start a new test");

    frame->ShowStatus("The Ardan device answers again; its current is set to 0 A.");
    // News goes to a permanent label in the status bar, not to the temporary message, so a button
    // prompt cannot cover it.
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    const auto labels = frame->statusBar()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->isVisible() && l->text().startsWith("The Ardan device answers again");
    }));
    frame->hide();
}

// Every menu gives each of its items a key of its own (the Alt+letter of
// the underlined character), and the menu bar its menus.
TEST_F(FrameTest, EveryMenuHasUniqueMnemonics) {
    // The file's name and its first run hold an ampersand, so that a test name can be checked in
    // the Remove Test menu.
    WriteFile(folder.File("a&b.bt1"), FileOf({MakeRun("A&B", {{1, 5.0}}), MakeRun("C", {{1, 5.0}})}));
    ASSERT_EQ(doc->OpenDocumentFile(folder.File("a&b.bt1")), DocumentBase::OpenOutcome::Opened);
    // Returns the lowercased character after the first single '&'. A doubled "&&" is a literal
    // ampersand and is skipped: "A&&B" yields a null QChar, and "&Open" yields 'o'.
    const auto key = [](const QString& text) -> QChar {
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] != '&') return text[i + 1].toLower();
            ++i;
        }
        return {};
    };
    const std::function<void(const QString&, const QList<QAction*>&)> check = [&](const QString& where,
                                                                                   const QList<QAction*>& items) {
        std::map<QChar, QString> taken;
        for (QAction* a : items) {
            if (a->isSeparator() || !a->isVisible() || a->text().isEmpty()) continue;
            const QChar k = key(a->text());
            // The recent-file placeholder stays disabled and keyless.
            if (k.isNull() && a->text() == "Recent File") continue;
            EXPECT_FALSE(k.isNull()) << where.toStdString() << ": " << a->text().toStdString();
            if (k.isNull()) continue;
            // When emplace finds the key already taken, fresh is false and it points to the item
            // that took the key first.
            const auto [it, fresh] = taken.emplace(k, a->text());
            EXPECT_TRUE(fresh) << where.toStdString() << ": " << a->text().toStdString() << " and "
                               << it->second.toStdString();
            // Submenus are checked with their own key sets, except the Remove Test menu, whose
            // items are test names and carry no keys.
            if (a->menu() && a->menu() != frame->RemoveTestMenuShown()) check(a->text(), a->menu()->actions());
        }
    };
    check("menu bar", frame->menuBar()->actions());
    // Test names are shown as they are, an ampersand included.
    QMenu* remove = frame->RemoveTestMenuShown();
    ASSERT_NE(remove, nullptr);
    // The test name "A&B" is escaped to "A&&B", so it shows a literal ampersand and has no key.
    EXPECT_EQ(FIRST_OF(remove->actions())->text(), "A&&B");
    EXPECT_TRUE(key(FIRST_OF(remove->actions())->text()).isNull());
}

TEST(QtPrompterBox, ShowsItsWholeTitle) {
    QtPrompter prompter;
    int width = 0;
    QString title;
    // Message keeps the box open until it is answered, so this zero-delay timer fires while the
    // box is the active modal widget. Accepting the box lets Message return.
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
    // The box must be at least as wide as its title in bold plus the room that the title bar's
    // buttons take.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + QtPrompter::kTitleBarButtons);
}

TEST_F(FrameTest, EmptyChartSaysHowToStart) {
    ChartViewWidget& chart = frame->ChartView();
    chart.resize(600, 400);
    const QImage empty = chart.grab().toImage();
    // The corner pixel gives the background, and every pixel that differs from it counts as part
    // of the hint's drawing.
    const QColor background = empty.pixelColor(2, 2);
    int marks = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) marks += empty.pixelColor(x, y) != background ? 1 : 0;
    EXPECT_GT(marks, 300);  // the hint's words
    EXPECT_NE(std::string(ChartViewWidget::kHint).find("File > Open"), std::string::npos);

    WriteFile(folder.File("one.bt1"), FileOf({MakeRun("A", {{1, 5.0}, {60, 4.9}})}));
    ASSERT_EQ(doc->OpenDocumentFile(folder.File("one.bt1")), DocumentBase::OpenOutcome::Opened);
    // Once a file is open, the hint gives way to the chart, whose background colour fills the
    // corner.
    EXPECT_EQ(chart.grab().toImage().pixelColor(2, 2), QColor(255, 255, 240));  // the chart itself
}

}  // namespace
