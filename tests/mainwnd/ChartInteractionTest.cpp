/*
 * Drives the main window's chart pane through real Qt events and checks what the view, the status
 * bar, printouts and copied images make of them. The ChartInteraction fixture opens a two-test
 * document, shows the window and parks the pointer off the chart. Its helpers turn a sample into a
 * screen point through the view's current mapping, send wheel and leave events straight to the
 * chart widget, and serialize every drawing operation of a printed first page into a string. The
 * tests compare the shown range, readout, status text and grabbed images before and after
 * hovering, zooming, panning, printing, copying and changing the axis or temperature settings.
 * Several tests rebuild the frame to check which settings come back from the store.
 */
#include "tests/mainwnd/FrameFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <sstream>

#include "chart/ChartSettings.h"
#include "mainwnd/ChartViewWidget.h"
#include "tests/support/Checked.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

namespace C = CommandIds;
using Point = DrawSurface::Point;

// The window with two tests that cross at 0.5 Ah and 4.5 V: A at 1 A from
// 5.0 V to 4.0 V in an hour, B at 2 A from 5.5 V to 3.5 V in half an hour.
class ChartInteraction : public FrameTest {
protected:
    // Both runs use minute samples. A has 60 of them, from 60 s to 3600 s, at volts 5 - s/3600. B
    // has 30, from 60 s to 1800 s, at volts 5.5 - s/900. At 1 A and 2 A both runs end at 1.0 Ah.
    // They meet where A's s = 1800 (index 29) and B's s = 900 (index 14) both give 0.5 Ah and 4.5
    // V.
    ChartInteraction() {
        std::vector<std::pair<int, double>> a, b;
        for (int s = 60; s <= 3600; s += 60) a.emplace_back(s, 5.0 - s / 3600.0);
        for (int s = 60; s <= 1800; s += 60) b.emplace_back(s, 5.5 - s / 900.0);
        // The runs are written to a file and opened through the document, so the chart is built
        // the way a normal open builds it; 1.0 and 2.0 are the runs' test currents in amperes.
        WriteFile(folder.File("two.bt1"), FileOf({MakeRun("A", a, 1.0), MakeRun("B", b, 2.0)}));
        EXPECT_EQ(doc->OpenDocumentFile(folder.File("two.bt1")), DocumentBase::OpenOutcome::Opened);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // Off the chart: a pointer left where an earlier test moved it would
        // make a move there no move at all.
        QTest::mouseMove(frame.get(), QPoint(1, 1));  // (0, 0) would be its middle
        // Paints at once, before any test reads the view's screen mapping; tests repaint again
        // after changes that alter the plot, such as a new axis.
        Chart().repaint();
    }
    ChartViewWidget& Chart() { return frame->ChartView(); }
    CDravikView& View() { return Chart().View(); }
    // Maps a sample to the widget pixel its curve passes through, always on the amp-hour scale: x
    // comes from AmpHours(seconds, testAmps) and y from volts. For example, A's sample 29 is 1800
    // s at 1 A, so 0.5 Ah at 4.5 V, which is the crossing. Because it reads the mapping of the
    // moment, the same sample lands on a different pixel after a zoom or pan.
    QPoint At(std::size_t test, std::size_t sample) {
        const TestRun& run = *doc->Tests()[test];
        const Sample& s = run.samples[sample];
        const Point p = View().ScreenMapping().PointOf(CDravikDoc::AmpHours(s.seconds, run.testAmps), s.volts);
        return {p.x, p.y};
    }
    QString Status() { return frame->statusBar()->currentMessage(); }
    // True only when a status-bar label with the zoom note's text exists and is visible; if no
    // such label exists it returns false, so a hidden note and an absent one look the same.
    bool ZoomNoteShown() {
        for (QLabel* label : frame->statusBar()->findChildren<QLabel*>())
            if (label->text() == "Zoomed: Home shows the whole chart") return label->isVisible();
        return false;
    }
    // Sends the event directly to the chart, not through focus or window routing. The angle is the
    // vertical delta in eighths of a degree, so 120 is one notch. In these tests a positive angle
    // zooms in and a negative one zooms out; Ctrl limits the zoom to the horizontal axis and Shift
    // to the volts.
    void Wheel(QPoint at, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(at, Chart().mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Chart(), &event);
    }
    // A synthetic leave event, as if the pointer had left the chart; it clears the readout and is
    // used before grabs that must not show the crosshair.
    void Leave() {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&Chart(), &leave);
    }
    // Everything the first printed page draws.
    std::string PrintedPage() {
        // A 4800 by 6300 pixel surface at 600 dots per inch, an 8 by 10.5 inch page, marked as
        // printing so the view draws its print output.
        RecordingSurface page;
        page.printing = true;
        page.horzRes = 4800;
        page.vertRes = 6300;
        page.logPixelsX = page.logPixelsY = 600;
        // Preparing the print job, then the device context for page 1, comes before OnDraw, in the
        // order a print run calls them.
        View().OnPreparePrinting(false);
        View().OnPrepareDC(1);
        View().OnDraw(page);
        std::ostringstream out;
        // Writes one line per recorded operation: its kind, text, pen colour and points. Two pages
        // therefore compare equal only when every drawing call matches, in the same order.
        for (const auto& op : page.ops) {
            out << op.kind << " " << op.text << " " << op.pen.colour;
            for (const Point& p : op.points) out << " " << p.x << "," << p.y;
            out << "\n";
        }
        return out.str();
    }
};

// Each case puts the pointer on a sample or a few pixels off one, and the status must name the
// nearest sample. At the crossing, A's 0.5 Ah point is hit, but B's sample 14 lies on the same
// pixel and B, drawn on top, wins. Worked watt-hours for B's last sample, k = 30: (165 - 31) / 30
// = 4.47.
TEST_F(ChartInteraction, HoverShowsTheNearestSampleAndLeavingHidesIt) {
    struct Case {
        const char* what;
        QPoint pointer;
        const char* status;
    };
    // Watt-hours to the k-th minute: A (5 k - k (k + 1) / 120) / 60, B (5.5 k - k (k + 1) / 30) / 30.
    const Case cases[] = {
        {"A's first sample", At(0, 0), "A: 0:01:00, 4.98 V, 0.017 Ah, 0.08 Wh"},
        {"B's last sample", At(1, 29) + QPoint(2, 1), "B: 0:30:00, 3.50 V, 1.000 Ah, 4.47 Wh"},
        {"A's last sample", At(0, 59) + QPoint(0, -4), "A: 1:00:00, 4.00 V, 1.000 Ah, 4.49 Wh"},
        {"the crossing: the test drawn on top", At(0, 29), "B: 0:15:00, 4.50 V, 0.500 Ah, 2.48 Wh"},
        {"past the crossing along A", At(0, 31) + QPoint(-2, 0), "A: 0:32:00, 4.47 V, 0.533 Ah, 2.52 Wh"},
    };
    for (const Case& c : cases) {
        QTest::mouseMove(&Chart(), c.pointer);
        EXPECT_EQ(Status().toStdString(), c.status) << c.what;
        ASSERT_TRUE(Chart().Readout().has_value()) << c.what;
    }
    // The crosshair and the box are on the window.
    const QImage shown = Chart().grab().toImage();
    // The readout's point is where the vertical crosshair line is drawn, so its pixel column is
    // scanned down the inside of the plot.
    const Point p = Chart().Readout()->point;
    const DrawSurface::Rect plot = View().ScreenMapping().Plot();
    int crosshair = 0;
    // Counts the crosshair's grey pixels in that column, staying off the plot's top and bottom
    // edges. Requiring only a quarter of the height shows the line is drawn even where curves or
    // the box cover parts of it.
    for (int y = plot.top + 1; y < plot.bottom; ++y) crosshair += shown.pixelColor(p.x, y) == QColor(96, 96, 96);
    EXPECT_GT(crosshair, (plot.bottom - plot.top) / 4);

    // After leaving, the status message is empty, the "Ready" label shows again, and the image
    // must differ from the one that showed the crosshair and box.
    Leave();
    EXPECT_FALSE(Chart().Readout().has_value());
    EXPECT_TRUE(Status().isEmpty());
    bool newsShown = false;
    for (QLabel* label : frame->statusBar()->findChildren<QLabel*>())
        newsShown |= label->text() == "Ready" && label->isVisible();
    EXPECT_TRUE(newsShown);
    EXPECT_NE(Chart().grab().toImage(), shown);

    // Off the plot there is nothing to read.
    QTest::mouseMove(&Chart(), QPoint(plot.left - 10, plot.top + 20));
    // Ten pixels left of the plot edge, near its top, no sample is read.
    EXPECT_FALSE(Chart().Readout().has_value());
}

// Each wheel notch must shrink the span while keeping the data value under the pointer fixed. With
// no modifier both spans become 0.8 of the whole chart's; Ctrl zooms only the horizontal axis and
// Shift only the volts. Home restores the full chart after each case, so every case starts from
// the same range.
TEST_F(ChartInteraction, WheelAndRectangleZoomAndHomeGivesTheChartBackExactly) {
    Leave();
    const QImage whole = Chart().grab().toImage();
    const ChartRange full = View().FullRange();
    const QPoint pointer = At(0, 40);
    const PlotMapping before = View().ScreenMapping();
    // Data coordinates under the pointer on the unzoomed mapping; after every zoom, the new
    // mapping must give these same values at the same pixel.
    const double x = before.XAt(pointer.x()), v = before.VoltsAt(pointer.y());

    struct Case {
        Qt::KeyboardModifiers modifiers;
        double xSpan, vSpan;  // of the whole chart's, after one notch in
    };
    for (const Case& c : {Case{Qt::NoModifier, 0.8, 0.8}, Case{Qt::ControlModifier, 0.8, 1.0},
                          Case{Qt::ShiftModifier, 1.0, 0.8}}) {
        Wheel(pointer, 120, c.modifiers);
        const ChartRange r = View().ShownRange();
        EXPECT_NEAR(r.right - r.left, (full.right - full.left) * c.xSpan, 1e-9) << c.modifiers;
        EXPECT_NEAR(r.top - r.bottom, (full.top - full.bottom) * c.vSpan, 1e-9) << c.modifiers;
        EXPECT_NEAR(View().ScreenMapping().XAt(pointer.x()), x, 1e-9) << c.modifiers;
        EXPECT_NEAR(View().ScreenMapping().VoltsAt(pointer.y()), v, 1e-9) << c.modifiers;
        EXPECT_TRUE(ZoomNoteShown());
        EXPECT_TRUE(frame->Action(C::kViewZoomOutFull)->isEnabled());
        QTest::keyClick(&Chart(), Qt::Key_Home);
        EXPECT_FALSE(View().Viewport().IsZoomed());
    }
    EXPECT_FALSE(ZoomNoteShown());

    // A rectangle dragged around the crossing.
    const QPoint from = At(0, 25) + QPoint(-20, -30), to = At(0, 35) + QPoint(20, 30);
    // The drag runs from above-left of sample 25 to below-right of sample 35. Screen y grows
    // downward, so from's y gives the top volts and to's y the bottom, all read off the mapping
    // from before the drag.
    QTest::mousePress(&Chart(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&Chart(), to);
    QTest::mouseRelease(&Chart(), Qt::LeftButton, Qt::NoModifier, to);
    const ChartRange r = View().ShownRange();
    EXPECT_NEAR(r.left, before.XAt(from.x()), 1e-9);
    EXPECT_NEAR(r.right, before.XAt(to.x()), 1e-9);
    EXPECT_NEAR(r.bottom, before.VoltsAt(to.y()), 1e-9);
    EXPECT_NEAR(r.top, before.VoltsAt(from.y()), 1e-9);
    // A click is no rectangle.
    QTest::mouseClick(&Chart(), Qt::LeftButton, Qt::NoModifier, At(0, 30));
    // A press and release at one point must leave the range as the rectangle set it, not zoom into
    // an empty box.
    EXPECT_EQ(View().ShownRange(), r);

    // The keys zoom and pan; a double-click and Esc go back.
    QTest::keyClick(&Chart(), Qt::Key_Right);
    // One press of Right moves the window by a tenth of its width; for example, 0.40 to 0.60 Ah
    // becomes 0.42 to 0.62 Ah.
    EXPECT_NEAR(View().ShownRange().left, r.left + 0.1 * (r.right - r.left), 1e-9);
    QTest::keyClick(&Chart(), Qt::Key_Plus);
    EXPECT_LT(View().ShownRange().right - View().ShownRange().left, r.right - r.left);
    // A double-click restores the full chart. Minus cannot then widen past the full chart, so the
    // viewport stays unzoomed.
    QTest::mouseDClick(&Chart(), Qt::LeftButton, Qt::NoModifier, At(0, 30));
    EXPECT_FALSE(View().Viewport().IsZoomed());
    QTest::keyClick(&Chart(), Qt::Key_Minus);
    EXPECT_FALSE(View().Viewport().IsZoomed());  // no wider than the whole chart
    // The menu action zooms in the way the key does, which gives Escape a zoom to undo.
    frame->Action(C::kViewZoomIn)->trigger();
    EXPECT_TRUE(View().Viewport().IsZoomed());
    QTest::keyClick(&Chart(), Qt::Key_Escape);
    EXPECT_FALSE(View().Viewport().IsZoomed());

    // Back to the Part's scaling, pixel for pixel.
    Leave();
    // Range and pixels must equal those taken at the start, so zooming in and returning leaves no
    // trace in the scaling or the drawing.
    EXPECT_EQ(View().FullRange(), full);
    EXPECT_EQ(Chart().grab().toImage(), whole);
}

// Two notches zoom in around the crossing, leaving room to pan both ways. A middle-button drag and
// a Space plus left-button drag both pan by the pixels moved, converted through the zoomed span
// per plot pixel.
TEST_F(ChartInteraction, MiddleButtonAndSpaceDragPan) {
    Wheel(At(0, 30), 240);
    const ChartRange zoomed = View().ShownRange();
    // Horizontal data units per plot pixel at the zoomed range; a 50-pixel drag moves the range by
    // 50 times this.
    const double perPixel = (zoomed.right - zoomed.left) / (View().ScreenMapping().Plot().right -
                                                             View().ScreenMapping().Plot().left);
    const QPoint start = At(0, 30);
    QTest::mousePress(&Chart(), Qt::MiddleButton, Qt::NoModifier, start);
    QTest::mouseMove(&Chart(), start + QPoint(50, 0));
    QTest::mouseRelease(&Chart(), Qt::MiddleButton, Qt::NoModifier, start + QPoint(50, 0));
    // Dragging right brings into view what lay to the left, so the range's left edge drops by 50
    // pixels' worth.
    EXPECT_NEAR(View().ShownRange().left, zoomed.left - 50 * perPixel, 1e-9);

    // While Space is held, a left-button drag pans instead of drawing a rectangle. Dragging back
    // 50 pixels returns to the zoomed range with its width unchanged.
    QTest::keyPress(&Chart(), Qt::Key_Space);
    QTest::mousePress(&Chart(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(&Chart(), start + QPoint(-50, 0));
    QTest::mouseRelease(&Chart(), Qt::LeftButton, Qt::NoModifier, start + QPoint(-50, 0));
    QTest::keyRelease(&Chart(), Qt::Key_Space);
    EXPECT_NEAR(View().ShownRange().left, zoomed.left, 1e-9);
    EXPECT_NEAR(View().ShownRange().right - View().ShownRange().left, zoomed.right - zoomed.left, 1e-9);
}

// A page printed while the chart is zoomed three notches and shows a readout must match, operation
// for operation, the page printed before any zoom.
TEST_F(ChartInteraction, NothingOfTheZoomOrTheReadoutReachesAPrint) {
    const std::string printed = PrintedPage();
    Chart().repaint();
    Wheel(At(0, 30), 360);
    QTest::mouseMove(&Chart(), At(0, 30));
    ASSERT_TRUE(Chart().Readout().has_value());
    EXPECT_EQ(PrintedPage(), printed);
    // Chart Properties shows the whole chart's ranges, and after its OK the
    // chart shows the ranges chosen.
    const ChartRange full = View().FullRange();
    // The scripted dialog returns these values on OK: 0 to 1.5 Ah and 3 to 6 V.
    CChartPropertiesDialog::Values chosen;
    chosen.voltTop = 6;
    chosen.voltBottom = 3;
    chosen.ampHrEnd = 1.5f;
    chosen.ampHrStart = 0;
    dialogs.chartProperties = chosen;
    frame->Action(C::kChartProperties)->trigger();
    // The dialog is filled from FullRange, not from the zoomed shown range, and its OK clears the
    // zoom.
    EXPECT_EQ(dialogs.chartPropertiesShown.ampHrEnd, full.right);
    EXPECT_EQ(dialogs.chartPropertiesShown.voltBottom, full.bottom);
    EXPECT_EQ(dialogs.chartPropertiesShown.voltTop, full.top);
    EXPECT_FALSE(View().Viewport().IsZoomed());
    // Read as left 0, right 1.5, bottom 3, top 6: the values chosen above.
    EXPECT_EQ(View().ShownRange(), (ChartRange{0, 1.5, 3, 6}));
    // A closed document forgets the zoom.
    Wheel(At(0, 30), 360);
    // Closing the document after a fresh zoom must drop both the viewport's zoom and the
    // status-bar note.
    frame->Action(C::kFileClose)->trigger();
    EXPECT_FALSE(View().Viewport().IsZoomed());
    EXPECT_FALSE(ZoomNoteShown());
}

// An image of the chart, copied or exported, is the whole chart as prints
// are; the zoom and the readout stay on the screen as they were.
TEST_F(ChartInteraction, ImagesShowTheWholeChartAndLeaveTheZoomAsItWas) {
    // Images are converted to RGB32 so that grabs and clipboard images compare by pixels rather
    // than by storage format.
    const QImage whole = Chart().grab().toImage().convertToFormat(QImage::Format_RGB32);
    Wheel(At(0, 30), 360);
    QTest::mouseMove(&Chart(), At(0, 30));
    ASSERT_TRUE(Chart().Readout().has_value());
    const PlotMapping zoomed = View().ScreenMapping();
    ASSERT_NE(Chart().grab().toImage().convertToFormat(QImage::Format_RGB32), whole);

    // The copied image must equal the unzoomed grab taken before the wheel, even though the screen
    // is now zoomed and shows a readout.
    frame->Action(C::kEditCopyChart)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), whole);
    dialogs.imageSize = QSize(900, 700);  // another size lays the plot out anew, for the image only
    // The scripted file dialog answers the export's save prompt with this path.
    files.Choose(folder.File("whole.png"));
    frame->Action(C::kFileExportChartImage)->trigger();
    EXPECT_EQ(QImage(QString::fromStdString(folder.File("whole.png"))).size(), QSize(900, 700));

    // After both images are made, the plot rectangle, zoom state and shown range are what they
    // were before the copy.
    EXPECT_TRUE(View().Viewport().IsZoomed());
    EXPECT_EQ(View().ScreenMapping().Plot(), zoomed.Plot());
    EXPECT_EQ(View().ShownRange(), zoomed.Range());
    Leave();
    // With the pointer gone and the zoom reset, the screen must paint exactly as in the first
    // grab.
    frame->Action(C::kViewZoomOutFull)->trigger();
    EXPECT_EQ(Chart().grab().toImage().convertToFormat(QImage::Format_RGB32), whole);
}

// Switching the horizontal axis checks its menu item, writes the choice to the settings store at
// once and changes the printed axis label. On the watt-hours axis the full range ends a fifth past
// A's total, and a rebuilt frame reads the chosen axis back.
TEST_F(ChartInteraction, TheHorizontalAxisIsShownPrintedAndRemembered) {
    frame->Action(C::kViewAxisTime)->trigger();
    EXPECT_EQ(View().Axis(), HorizontalAxis::Time);
    EXPECT_TRUE(frame->Action(C::kViewAxisTime)->isChecked());
    EXPECT_EQ(ChartSettings::Load(store).axis, HorizontalAxis::Time);
    EXPECT_NE(PrintedPage().find("Time (h:mm)"), std::string::npos);
    Chart().repaint();
    QTest::mouseMove(&Chart(), At(0, 0));  // (At maps amp-hours: A's first sample lies left on either axis)
    EXPECT_EQ(Status().toStdString(), "A: 0:01:00, 4.98 V, 0.017 Ah, 0.08 Wh");

    frame->Action(C::kViewAxisWattHours)->trigger();
    Chart().repaint();
    // A's total is (300 - 30.5) / 60 = 4.49 Wh, so the axis ends near 5.39 Wh.
    EXPECT_NEAR(View().FullRange().right, (300 - 30.5) / 60 * 1.2, 1e-9);  // A's watt-hours and a fifth
    // One notch near the plot's bottom-right corner zooms the watt-hours axis too.
    Wheel(QPoint(View().ScreenMapping().Plot().right - 5, View().ScreenMapping().Plot().bottom - 5), 120);
    EXPECT_TRUE(View().Viewport().IsZoomed());

    // A new window starts with the axis last chosen.
    frame.reset();
    // A new frame over the same document and settings store must restore the last chosen axis and
    // check its menu item.
    frame = std::make_unique<CMainFrame>(
        CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent, nullptr, folder.File("no-help")}, false);
    frame->Create();
    EXPECT_EQ(frame->ChartView().View().Axis(), HorizontalAxis::WattHours);
    EXPECT_TRUE(frame->Action(C::kViewAxisWattHours)->isChecked());
}

TEST_F(ChartInteraction, TheBatteryTemperatureIsShownPrintedAndRemembered) {
    TestRun& a = *doc->Tests()[0];
    // Gives A a battery temperature that rises 0.1 degree per sample, from 25.0 to 30.9 over its
    // 60 samples, with the other extra value marked absent.
    for (std::size_t i = 0; i < a.samples.size(); ++i) a.samples.SetExtra(i, {SampleExtra::kAbsent, 25.0 + i * 0.1});
    EXPECT_FALSE(frame->Action(C::kViewBatteryTemperature)->isChecked());  // off by default
    // With the option off, the print carries no battery-temperature label.
    EXPECT_EQ(PrintedPage().find("BATTERY"), std::string::npos);
    frame->Action(C::kViewBatteryTemperature)->trigger();
    EXPECT_TRUE(View().ShowsBatteryTemperature());
    EXPECT_TRUE(ChartSettings::Load(store).showBatteryTemperature);
    EXPECT_NE(PrintedPage().find("BATTERY \u00b0C"), std::string::npos);

    // The unit follows the preference.
    dialogs.preferences = CPreferencesDialog::Values{};
    // In these tests temperatureUnits 0 selects Fahrenheit, as the check after the preferences' OK
    // confirms.
    dialogs.preferences->temperatureUnits = 0;
    frame->Action(C::kEditPreferences)->trigger();
    EXPECT_TRUE(View().Fahrenheit());

    // The rebuilt frame must restore both the temperature switch and the Fahrenheit unit; turning
    // the switch off again writes false back to the store.
    frame.reset();
    frame = std::make_unique<CMainFrame>(
        CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent, nullptr, folder.File("no-help")}, false);
    frame->Create();
    EXPECT_TRUE(frame->ChartView().View().ShowsBatteryTemperature());
    EXPECT_TRUE(frame->ChartView().View().Fahrenheit());
    EXPECT_TRUE(frame->Action(C::kViewBatteryTemperature)->isChecked());
    frame->Action(C::kViewBatteryTemperature)->trigger();
    EXPECT_FALSE(ChartSettings::Load(store).showBatteryTemperature);
}

// While a test runs, its samples neither move a zoom nor leave the readout
// behind.
TEST_F(FrameTest, ARunningTestKeepsTheZoomAndTheReadoutFollowsIt) {
    // Uses the plain fixture: it runs a live simulated discharge and shows it on the time axis.
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Twenty ticks, two virtual seconds, let the analyzer connect before the settings bar is
    // filled and Start is pressed.
    app->ConnectDevice();
    Tick(20);
    Bar().NameEdit()->setText("Run");
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    frame->Action(C::kViewAxisTime)->trigger();  // a second apart on any battery
    Bar().StartButton()->click();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    // Three hundred ticks of 100 ms give 30 seconds of samples.
    Tick(300);
    ChartViewWidget& chart = frame->ChartView();
    chart.repaint();
    const DrawSurface::Rect plot = chart.View().ScreenMapping().Plot();
    const QPoint middle((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    // Ctrl with a negative delta asks to widen only the horizontal axis by a notch, which is
    // refused at the full chart.
    QWheelEvent wheel(middle, chart.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);  // no further out than the whole chart: nothing changes
    EXPECT_FALSE(chart.View().Viewport().IsZoomed());
    QTest::keyClick(&chart, Qt::Key_Left);  // panned: the chart's end now in the middle
    ASSERT_TRUE(chart.View().Viewport().IsZoomed());
    const ChartRange zoomed = chart.View().ShownRange();

    // The pointer rests right of the curve's end: the readout is its last sample.
    const TestRun& run = *doc->Current();
    // Recomputed on every call from the current mapping. On the time axis x is the run's seconds,
    // so the last sample's seconds and volts place the curve's end.
    const auto pointAtEnd = [&] {
        const Point p = chart.View().ScreenMapping().PointOf(run.LastSampleSeconds(), run.LastVolts());
        return QPoint(p.x, p.y);
    };
    // Twenty pixels right of the end, past every sample, the nearest sample is the last one.
    QTest::mouseMove(&chart, pointAtEnd() + QPoint(20, 0));
    ASSERT_TRUE(chart.Readout().has_value());
    const std::int32_t before = chart.Readout()->seconds;
    EXPECT_EQ(before, run.LastSampleSeconds());
    // Thirty more seconds extend the curve. The panned range must stay fixed, and the readout must
    // move to a newer sample under the unmoved pointer.
    Tick(300);
    chart.repaint();
    EXPECT_EQ(chart.View().ShownRange(), zoomed);
    ASSERT_TRUE(chart.Readout().has_value());
    EXPECT_GT(chart.Readout()->seconds, before);  // a later sample lies under the resting pointer now
    EXPECT_NE(frame->statusBar()->currentMessage().indexOf("Run: "), -1);
    // The same button stops the run, so the fixture is torn down with no test running.
    Bar().StartButton()->click();
}

}  // namespace
