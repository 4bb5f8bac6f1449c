/*
 * Draws a document's discharge tests on any DrawSurface, as volts against amp-hours, time or
 * watt-hours, with an optional battery-temperature curve and scale, for the screen and for paged
 * printing. Document changes arrive through `OnUpdate`, whose `Rescale` refits the scales: hint 0
 * refits fully, and any other hint only grows them and repaints just the newest segment while the
 * scales hold. `OnDraw` makes pens and fonts, `Layout` measures the margins and bands, and then
 * the frame, scales, legend and curves are drawn through one `PlotMapping` kept in `m_map`.
 * Printing calls `OnPreparePrinting`, then `OnPrepareDC` and `OnDraw` for each page. Zooms and
 * pans change `m_viewport` and repaint.
 */
#include "chart/CDravikView.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartScales.h"
#include "chart/TextWrapper.h"
#include "chart/ViewHost.h"
#include "data/AppStrings.h"
#include "data/CDravikDoc.h"
#include "data/TextDecoding.h"
#include "data/TextFormat.h"

using Pen = DrawSurface::Pen;
using Font = DrawSurface::Font;
using Point = DrawSurface::Point;
using Rect = DrawSurface::Rect;

namespace {

constexpr DrawSurface::Colour kBlack = DrawSurface::Rgb(0, 0, 0);
constexpr DrawSurface::Colour kWhite = DrawSurface::Rgb(255, 255, 255);
constexpr DrawSurface::Colour kCutoffText = DrawSurface::Rgb(128, 192, 192);
constexpr std::int32_t kMaxPenWidth = 100;  // in the chart's width units; tests are made with 2

// Truncates toward zero, as the cast does: 2.7 gives 2 and -2.7 gives -2.
int Trunc(double v) { return static_cast<int>(v); }

}  // namespace

// Registers with the document so that it receives `OnUpdate`; the destructor removes it. A null
// document is allowed, and every later method checks for it or needs it set.
CDravikView::CDravikView(CDravikDoc* doc, ViewHost* host) : m_pDoc(doc), m_pHost(host) {
    if (m_pDoc) m_pDoc->AddView(this);
}

CDravikView::~CDravikView() {
    if (m_pDoc) m_pDoc->RemoveView(this);
}

void CDravikView::OnInitialUpdate() {
    ScaleToFit(false);
    OnUpdate(nullptr, 0);
}

// Hint 0 is a full change: after the rescale, an empty document returns to automatic scaling and
// the full zoom. Other hints only rescale.
void CDravikView::OnUpdate(DocumentView*, long hint) {
    Rescale(hint);
    if (hint != 0) return;
    if (!m_pDoc || m_pDoc->TestCount() == 0) {
        m_bAutomatic = true;
        m_viewport.ZoomOutFull();
        if (m_pHost) {
            m_pHost->Invalidate();
            m_pHost->ZoomChanged();
        }
    }
    if (m_pHost) m_pHost->RebuildRemoveTestMenu();
}

void CDravikView::OnActivateView(bool activate) {
    if (activate && m_pHost) m_pHost->RebuildRemoveTestMenu();
}

// Only stores the size; nothing is measured until the next `OnDraw`.
void CDravikView::SetClientSize(int width, int height) {
    m_nClientWidth = width;
    m_nClientHeight = height;
}

// Draws at the given size over the full range, not the zoom, and then restores the shown client
// size, so the screen's zoom and layout come back at the next paint.
void CDravikView::DrawWholeChart(DrawSurface& dc, int width, int height) {
    const int shownWidth = m_nClientWidth, shownHeight = m_nClientHeight;
    SetClientSize(width, height);
    m_bWholeChartPaint = true;
    OnDraw(dc);
    m_bWholeChartPaint = false;
    SetClientSize(shownWidth, shownHeight);
}

// Only in automatic mode. The bottom is rounded down to a quarter volt and kept at 0 or above: a
// minimum of 3.3 V gives floor(13.2) × 0.25 = 3.25. The top lies 5 % above the highest volts, and
// the right end 20 % beyond the most amp-hours. With growOnly set, a scale moves only once the
// data nears its edge: a right end of 1.2 Ah moves when the data reaches 1.15 Ah (1.2 < 1.2075)
// and becomes 1.38 Ah.
void CDravikView::ScaleToFit(bool growOnly) {
    if (!m_bAutomatic || !m_pDoc) return;
    const double minV = m_pDoc->MinVolts();
    const double maxV = m_pDoc->MaxVolts();
    const float maxAh = m_pDoc->MaxAh();
    if (!growOnly || m_dVoltBottom * 0.95 > minV) {
        m_dVoltBottom = std::floor(minV * 4) * 0.25;
        if (m_dVoltBottom > minV) m_dVoltBottom -= 0.25;
        if (m_dVoltBottom <= 0) m_dVoltBottom = 0;
    }
    if (!growOnly || m_dVoltTop * 1.01 < maxV) m_dVoltTop = maxV * 1.05;
    if (!growOnly || m_fAmpHrRight < maxAh * 1.05) m_fAmpHrRight = static_cast<float>(maxAh * 1.2);
    m_fAmpHrLeft = 0;
}

// Time and watt-hours follow the same rule as the amp-hours; an empty document still gets a 72 s
// time axis (60 × 1.2) and 0.012 Wh.
void CDravikView::FitHorizontal(bool growOnly) {
    if (!m_pDoc) return;
    // As the amp-hours: the end leaves 20 % of head room, and while a test
    // runs it moves only when the data reaches beyond the end / 1.05.
    double seconds = 0, wattHours = 0;
    const auto& tests = m_pDoc->Tests();
    for (std::size_t k = 0; k < tests.size(); ++k) {
        const TestRun& test = *tests[k];
        seconds = std::max(seconds, static_cast<double>(test.LastSampleSeconds()));
        // Watt-hours are summed only while that axis is shown; `FollowEnergy` first brings the
        // series' running energy up to the test's newest sample.
        if (Axis() != HorizontalAxis::WattHours || test.samples.empty()) continue;
        ChartSeries& series = SeriesOf(k);
        series.FollowEnergy(test);
        wattHours = std::max(wattHours, series.WattHoursThrough(test.samples.size() - 1));
    }
    seconds = std::max(seconds, 60.0);
    wattHours = std::max(wattHours, 0.01);
    if (!growOnly || m_dTimeRight < seconds * 1.05) m_dTimeRight = seconds * 1.2;
    if (Axis() == HorizontalAxis::WattHours && (!growOnly || m_dWattHrRight < wattHours * 1.05))
        m_dWattHrRight = wattHours * 1.2;
}

// The cache is resized whenever the test count differs; its entries are matched to tests by index,
// and entries below the new size are kept.
ChartSeries& CDravikView::SeriesOf(std::size_t test) {
    if (m_series.size() != m_pDoc->TestCount()) m_series.resize(m_pDoc->TestCount());
    return m_series[test];
}

// Time and watt-hours always start at 0; the amp-hour left comes from `m_fAmpHrLeft`, which
// `ScaleToFit` sets to 0.
ChartRange CDravikView::FullRange() const {
    switch (Axis()) {
        case HorizontalAxis::Time: return {0, m_dTimeRight, m_dVoltBottom, m_dVoltTop};
        case HorizontalAxis::WattHours: return {0, m_dWattHrRight, m_dVoltBottom, m_dVoltTop};
        default: return {m_fAmpHrLeft, m_fAmpHrRight, m_dVoltBottom, m_dVoltTop};
    }
}

void CDravikView::Rescale(long hint) {
    if (hint == 0) {
        ScaleToFit(false);
        FitHorizontal(false);
        if (m_pHost) m_pHost->Invalidate();
        return;
    }
    // The shown range before the grow-only refit, to tell whether the scales moved.
    const ChartRange before = ShownRange();
    ScaleToFit(true);
    FitHorizontal(true);
    if (!m_pHost) return;
    const TestRun* test = m_pDoc ? m_pDoc->Current() : nullptr;
    // A temperature beyond its scale, or the first one, lays the chart out anew.
    const std::optional<ChartScales::Degrees> degrees = TemperatureScale();
    // Two absent scales count as the same; two present ones must share both the bottom and the
    // top.
    const bool sameDegrees = degrees.has_value() == m_tempScale.has_value() &&
                             (!degrees || (degrees->bottom == m_tempScale->bottom && degrees->top == m_tempScale->top));
    // Any change of range or temperature scale, no current test, or fewer than two samples (so no
    // newest segment) repaints everything.
    if (ShownRange() != before || !sameDegrees || !test || test->samples.size() < 2) {
        m_pHost->Invalidate();
        return;
    }
    // Only the newest segment needs painting.
    const auto& tests = m_pDoc->Tests();
    // The current test's index among the tests, which its series is found by; a current test not
    // among them repaints everything.
    const std::size_t k = static_cast<std::size_t>(
        std::find_if(tests.begin(), tests.end(), [test](const auto& t) { return t.get() == test; }) - tests.begin());
    if (k == tests.size()) {
        m_pHost->Invalidate();
        return;
    }
    ChartSeries& series = SeriesOf(k);
    if (Axis() == HorizontalAxis::WattHours) series.FollowEnergy(*test);
    const PlotMapping map = ScreenMapping();
    const std::size_t n = test->samples.size();
    // The last two samples make the newest segment; the repainted rectangle adds 1 pixel around
    // their points.
    const Point a = series.PointOf(*test, Axis(), map, n - 2), b = series.PointOf(*test, Axis(), map, n - 1);
    // The temperature curve's newest segment lies at the same x, anywhere
    // up or down.
    const int top = degrees ? map.Plot().top : std::min(a.y, b.y) - 1;
    const int bottom = degrees ? map.Plot().bottom : std::max(a.y, b.y) + 1;
    m_pHost->InvalidateRect({std::min(a.x, b.x) - 1, top, std::max(a.x, b.x) + 1, bottom});
}

// Maps over the full volt range with a placeholder 0..1 horizontal range, not the zoomed mapping
// of the last paint.
int CDravikView::VoltOffset(double v) const {
    return PlotMapping({PlotLeft(), PlotTop(), PlotRight(), PlotBottom()}, {0, 1, m_dVoltBottom, m_dVoltTop})
        .VoltOffset(v);
}

// Maps over the full amp-hour range with a placeholder 0..1 vertical range.
int CDravikView::AmpHrOffset(float a) const {
    return PlotMapping({PlotLeft(), PlotTop(), PlotRight(), PlotBottom()}, {m_fAmpHrLeft, m_fAmpHrRight, 0, 1})
        .XOffset(a);
}

int CDravikView::PointsToHeight(const DrawSurface& dc, int tenthsOfPoint) {
    // The mapping is device units: the converted points differ by y itself.
    const int y = Trunc(static_cast<double>(tenthsOfPoint) * dc.GetDeviceCaps(DrawSurface::kLogPixelsY) / 720);
    return -std::abs(y);
}

void CDravikView::AutomaticTitleAndLegend() {
    if (!m_bAutomatic) return;
    // In automatic mode, one test shows a title and no legend, several show a legend and no title,
    // and none shows neither.
    const std::size_t count = m_pDoc->TestCount();
    m_bShowLegend = count > 1;
    m_bShowTitle = count == 1;
    // Shown, never stored: the name and the description are each read by the
    // rule for text from files.
    if (m_bShowTitle)
        m_strTitle = TextDecoding::ToUtf8(m_pDoc->Current()->name) + ": " +
                     TextDecoding::ToUtf8(m_pDoc->Current()->description);
}

// Screen objects are made once and reused; a print makes objects for the printer and clears
// `m_bScreenObjects`, so the next screen paint makes them anew. Monochrome applies only to
// printing.
void CDravikView::MakeObjects(DrawSurface& dc) {
    const bool printing = dc.IsPrinting();
    if (!printing && m_bScreenObjects) return;
    const bool mono = printing && m_bMonochrome;
    // Heights come from point sizes at the surface's resolution; the amp-hour numbers and the volt
    // title share escapement 900, and the rest use 0.
    const auto font = [&dc](int tenths, int weight, int escapement) {
        Font f;
        f.face = "Arial";
        f.height = PointsToHeight(dc, tenths);
        f.weight = weight;
        f.escapement = escapement;
        return f;
    };
    const DrawSurface::Colour grid = mono ? DrawSurface::Rgb(128, 128, 128) : DrawSurface::Rgb(192, 192, 255);
    m_objects.framePen = {DrawSurface::kSolid, 1, kBlack};
    m_objects.ampHrGridPen = {DrawSurface::kSolid, 1, grid};
    m_objects.majorVoltPen = {DrawSurface::kSolid, 1, grid};
    m_objects.minorVoltPen = {DrawSurface::kSolid, 1, DrawSurface::Rgb(220, 220, 220)};
    m_objects.shadowPen = {DrawSurface::kSolid, 1, DrawSurface::Rgb(64, 64, 64)};
    m_objects.cutoffPen = {DrawSurface::kDot, 1, mono ? DrawSurface::Rgb(128, 128, 128) : DrawSurface::Rgb(128, 192, 192)};
    m_objects.backgroundBrush = {false, mono ? kWhite : kIvory};
    m_objects.ampHrNumberFont = font(80, 400, 900);
    m_objects.voltNumberFont = font(90, 400, 0);
    m_objects.lineLabelFont = font(80, 400, 0);
    m_objects.voltTitleFont = font(110, 700, 900);
    m_objects.headingFont = font(110, 700, 0);
    m_objects.legendNameFont = font(100, 400, 0);
    m_objects.legendDescriptionFont = font(80, 400, 0);
    m_objects.titleFont = font(110, 400, 0);
    m_bScreenObjects = !printing;
}

// Returns the scale factor s for the chart's fixed sizes: 1 on the screen. A printed page is as
// tall as two thirds of its width, with side margins of 3/4 inch and a top margin of 5/4 inch: a
// 4,800-pixel-wide page at 600 pixels an inch gets a height of 3,200, sides of 450 and a top of
// 750.
float CDravikView::Layout(DrawSurface& dc) {
    float s = 1.0f;
    if (dc.IsPrinting()) {
        const int w = dc.GetDeviceCaps(DrawSurface::kHorzRes);
        const int px = dc.GetDeviceCaps(DrawSurface::kLogPixelsX);
        const int py = dc.GetDeviceCaps(DrawSurface::kLogPixelsY);
        m_nWidth = w;
        m_nHeight = Trunc(2.0 * w / 3);
        m_nLeftMargin = m_nRightMargin = Trunc(3.0 * px / 4);
        m_nTopMargin = Trunc(5.0 * py / 4);
        m_nBottomMargin = 0;
        // Against a fixed screen width, not the monitor's: a page looks the
        // same whichever screen, scale or command it was printed from.
        s = static_cast<float>(static_cast<double>(w) / (m_nScreenWidth > 0 ? m_nScreenWidth : kReferenceScreenWidth));
    } else {
        m_nWidth = m_nClientWidth;
        m_nHeight = m_nClientHeight;
        m_nLeftMargin = m_nRightMargin = m_nTopMargin = m_nBottomMargin = 5;
    }
    // Later pages hold test details only: nothing of the chart is measured for
    // them, so a job's cost grows with its pages, not with their square.
    if (dc.IsPrinting() && m_nCurrentPage > 1) return s;
    dc.SelectFont(m_objects.voltNumberFont);
    // Bands are measured from their widest sample text: " 99.99" for the volt numbers plus the
    // height of the volt title beside them.
    m_nVoltLabelBand = dc.TextExtent(" 99.99").cx;
    dc.SelectFont(m_objects.voltTitleFont);
    m_nVoltLabelBand += dc.TextExtent("VOLTS").cy;
    dc.SelectFont(m_objects.ampHrNumberFont);
    m_nAmpHrLabelBand = dc.TextExtent(" 99.999").cx;
    dc.SelectFont(m_objects.headingFont);
    m_nAmpHrLabelBand += dc.TextExtent("AmpHrs").cy;
    // The temperature band exists only when some test has temperature readings to show.
    m_tempScale = TemperatureScale();
    m_nTempLabelBand = 0;
    if (m_tempScale) {
        dc.SelectFont(m_objects.voltNumberFont);
        m_nTempLabelBand = dc.TextExtent(" -999").cx + Trunc(5 * s);
        dc.SelectFont(m_objects.voltTitleFont);
        m_nTempLabelBand += dc.TextExtent("BATTERY").cy;
    }
    m_nTitleBand = 0;
    if (m_bShowTitle) {
        dc.SelectFont(m_objects.titleFont);
        const DrawSurface::TextMetrics tm = dc.GetTextMetrics();
        // The title band is one line of the title font, including descent and leading.
        m_nTitleBand = tm.height + tm.descent + tm.externalLeading;
    }
    m_nLegendWidth = 0;
    m_nLegendEntries = 0;
    if (m_bShowLegend) MeasureLegend(dc, s);
    return s;
}

// The baseline of the first entry lies below the "Legend" heading plus 20 s; each entry adds a
// name line, a description line and 4 s. `MeasureLegend` and `DrawLegend` both use it, so
// measuring and drawing agree.
CDravikView::LegendRows CDravikView::LegendRowsOf(DrawSurface& dc, float s) const {
    dc.SelectFont(m_objects.headingFont);
    const DrawSurface::TextMetrics heading = dc.GetTextMetrics();
    dc.SelectFont(m_objects.legendNameFont);
    const DrawSurface::TextMetrics name = dc.GetTextMetrics();
    dc.SelectFont(m_objects.legendDescriptionFont);
    const DrawSurface::TextMetrics description = dc.GetTextMetrics();
    LegendRows rows;
    rows.first = PlotTop() + heading.height + heading.externalLeading + Trunc(20 * s);
    rows.nameAscent = name.ascent;
    rows.nameLine = name.height + name.externalLeading;
    rows.step = rows.nameLine + description.height + description.externalLeading + Trunc(4 * s);
    rows.entryDepth = rows.nameLine + description.descent;
    rows.moreDepth = name.descent;
    return rows;
}

// Counts the entries that fit above the plot's bottom, then gives back entries until the "+ N
// more" line fits. With 10 tests and room for 6 entries, if that line after the sixth would cross
// the bottom, 5 are shown with "+ 5 more". A result of -1 shows neither entries nor that line.
void CDravikView::MeasureLegend(DrawSurface& dc, float s) {
    // The legend column ends where the plot ends: the entries that do not fit
    // above it are left out, and a last line says how many.
    const LegendRows rows = LegendRowsOf(dc, s);
    const int count = static_cast<int>(m_pDoc->TestCount());
    const int bottom = PlotBottom();
    const auto baseline = [&rows](int k) { return rows.first + k * rows.step; };
    int shown = 0;
    while (shown < count && baseline(shown) + rows.entryDepth <= bottom) ++shown;
    // Only when some tests are left out is room needed for the closing line.
    if (shown < count) {
        while (shown > 0 && baseline(shown) + rows.moreDepth > bottom) --shown;
        if (baseline(shown) + rows.moreDepth > bottom) shown = -1;  // not even that line fits
    }
    m_nLegendEntries = shown;

    m_nLegendWidth = Trunc(10 * s);
    const auto& tests = m_pDoc->Tests();
    for (int i = 0; i < shown; ++i) {
        dc.SelectFont(m_objects.legendNameFont);
        // The column is as wide as the widest name (after its 30 s for the sample line) or
        // description shown, never less than 10 s.
        m_nLegendWidth = std::max(m_nLegendWidth, dc.TextExtent(tests[static_cast<std::size_t>(i)]->name).cx + Trunc(30 * s));
        dc.SelectFont(m_objects.legendDescriptionFont);
        m_nLegendWidth =
            std::max(m_nLegendWidth, dc.TextExtent(tests[static_cast<std::size_t>(i)]->description).cx + Trunc(6 * s));
    }
    if (shown >= 0 && shown < count) {
        dc.SelectFont(m_objects.legendNameFont);
        m_nLegendWidth = std::max(m_nLegendWidth, dc.TextExtent(MoreText(count - shown)).cx + Trunc(6 * s));
    }
    // Long names never squeeze the plot to nothing: the legend takes at most
    // half of the width beside the voltage band, and is cut at its edge.
    const int most = std::max(0, (m_nWidth - m_nLeftMargin - m_nRightMargin - m_nVoltLabelBand) / 2);
    // For example, 1,000 pixels of width with margins of 5 and 5 and a volt band of 90 limit the
    // legend to 450.
    m_nLegendWidth = std::min(m_nLegendWidth, most);
}

std::string CDravikView::MoreText(int hidden) { return Format("+ %d more", hidden); }

void CDravikView::OnDraw(DrawSurface& dc) {
    if (!m_pDoc || !m_pDoc->Current()) return;
    const bool printing = dc.IsPrinting();
    // Cleared for each printed page; `PrintTestDetails` sets it when tests are left for the next
    // page.
    if (printing) m_bMorePages = false;
    AutomaticTitleAndLegend();
    MakeObjects(dc);
    // The surface's pen and font on entry, selected again when drawing ends.
    const Pen entryPen = dc.CurrentPen();
    const Font entryFont = dc.CurrentFont();

    const float s = Layout(dc);
    const int d2 = Trunc(2 * s), d3 = Trunc(3 * s);
    // Pages after the first hold only test details, starting at `m_nNextTest`.
    if (printing && m_nCurrentPage > 1) {
        PrintTestDetails(dc, m_nTopMargin, s);
    } else {
        if (printing) DrawPageFrameAndHeader(dc);
        else dc.FillSolidRect({0, 0, m_nWidth, m_nHeight}, kIvory);

        const int pl = PlotLeft(), pr = PlotRight(), pt = PlotTop(), pb = PlotBottom();
        // Prints and images show the whole chart, the screen what it is zoomed into.
        const bool whole = printing || m_bWholeChartPaint;
        m_bZoomedPaint = !whole && m_viewport.IsZoomed();
        // `m_map` is the mapping that the scales, curves and cutoff line of this paint share; only
        // screen paints record `m_screenPlot`, which the readout and pixel panning read.
        m_map = PlotMapping({pl, pt, pr, pb}, whole ? FullRange() : ShownRange());
        if (!whole) m_screenPlot = m_map.Plot();
        dc.SelectPen(m_objects.framePen);
        dc.SelectBrush({false, kWhite});
        // One pixel is added to the right and bottom so that the frame encloses the plot's last
        // row and column.
        dc.Rectangle({pl, pt, pr + 1, pb + 1});
        dc.SelectPen(m_objects.shadowPen);
        // A shadow d2 lines deep below and right of the frame, each line one pixel further out: at
        // s = 1, two lines.
        for (int i = 0; i < d2; ++i) {
            dc.MoveTo(pl + 1 + i, pb + 1 + i);
            dc.LineTo(pr + 1 + i, pb + 1 + i);
            dc.LineTo(pr + 1 + i, pt + i);
        }
        // The voltage scale, numbers included, is drawn only with gridlines on; the horizontal
        // scale's numbers are always drawn.
        if (m_bShowGridlines) DrawVoltageScale(dc, d2, d3);
        DrawCutoffLine(dc, d2, d3);
        DrawHorizontalScale(dc, d2);
        if (m_tempScale) DrawTemperatureScale(dc, d2, d3);

        dc.SelectFont(m_objects.voltTitleFont);
        dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kTop);
        dc.TextOut(m_nLeftMargin, pt + Trunc((pb - pt) / 2.0), "VOLTS");
        dc.SelectFont(m_objects.headingFont);
        dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kBottom);
        dc.TextOut(pl + Trunc((pr - pl) / 2.0), m_nHeight - m_nBottomMargin, AxisTitle(Axis()));
        if (m_bShowTitle) {
            AutomaticTitleAndLegend();
            dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kTop);
            dc.SelectFont(m_objects.titleFont);
            dc.TextOut(Trunc((m_nLeftMargin - m_nRightMargin + m_nWidth) / 2.0), m_nTopMargin, m_strTitle);
        }
        if (m_bShowLegend) DrawLegend(dc, s);
        DrawCurves(dc, s);
        if (m_tempScale) DrawTemperatureCurves(dc, s);
        if (printing) {
            const int py = dc.GetDeviceCaps(DrawSurface::kLogPixelsY);
            // On page 1, details begin below the chart: two thirds of the page width down, plus a
            // quarter inch.
            PrintTestDetails(dc, Trunc(2.0 * m_nWidth / 3) + Trunc(py / 4.0), s);
        }
    }
    if (printing) {
        // What the page led to, for the pages after it and for drawing it again.
        const std::size_t page = static_cast<std::size_t>(m_nCurrentPage);
        // `m_pageStarts[n]` is where page n + 1 begins, or -1 when none follows: page 1 stopping
        // at test 6 stores 6 at index 1, and `OnPrepareDC(2)` starts there.
        if (m_pageStarts.size() < page + 1) m_pageStarts.resize(page + 1, -1);
        m_pageStarts[page] = m_bMorePages ? m_nNextTest : -1;
    }
    dc.SelectPen(entryPen);
    dc.SelectFont(entryFont);
}

// Minor lines lie strictly above the bottom; major ticks are always labelled but get a line only
// strictly inside the range, so no line is drawn over the frame.
void CDravikView::DrawVoltageScale(DrawSurface& dc, int d2, int d3) {
    const int pl = PlotLeft(), pr = PlotRight(), pb = PlotBottom();
    dc.SetTextAlign(DrawSurface::kRight | DrawSurface::kTop);
    dc.SelectFont(m_objects.voltNumberFont);
    const int h = dc.TextExtent("0").cy;
    const ChartRange& range = m_map.Range();
    const ChartScales::Volts ticks = ChartScales::Voltage(range.bottom, range.top, m_bZoomedPaint);
    dc.SelectPen(m_objects.minorVoltPen);
    for (const double v : ticks.minors) {
        // Gridlines lie strictly inside the range: one on the bottom would
        // paint over the frame.
        if (v <= range.bottom) continue;
        const int y = pb - m_map.VoltOffset(v);
        dc.MoveTo(pl + 1, y);
        dc.LineTo(pr - 1, y);
    }
    dc.SelectPen(m_objects.majorVoltPen);
    for (const ChartScales::Tick& tick : ticks.majors) {
        const double v = tick.value;
        const int y = pb - m_map.VoltOffset(v);
        dc.TextOut(pl - d3 - d2, y - Trunc(h / 2.0), tick.label);
        if (range.bottom < v && v < range.top) {
            dc.MoveTo(pl - d3, y);
            dc.LineTo(pr, y);
        }
    }
}

// Drawn when the option is on or a test is running, and only if the current test has its cutoff
// on; the level is cells × volts per cell, so 4 cells at 1.0 V give a line at 4.0 V.
void CDravikView::DrawCutoffLine(DrawSurface& dc, int d2, int d3) {
    const TestRun& test = *m_pDoc->Current();
    if (!(m_bShowCutoffLine || m_pDoc->IsTestRunning()) || !test.cutoffOn) return;
    const int y = PlotBottom() - m_map.VoltOffset(test.profile.cells * test.cutoffPerCell);
    dc.SelectPen(m_objects.cutoffPen);
    dc.MoveTo(PlotLeft() - d3, y);
    dc.LineTo(PlotRight(), y);
    dc.SetTextAlign(DrawSurface::kRight | DrawSurface::kTop);
    dc.SelectFont(m_objects.lineLabelFont);
    dc.SetTextColor(kCutoffText);
    dc.TextOut(PlotRight() - d2, y, "Test Cutoff V");
    // The text colour and the frame pen are restored for the drawing that follows.
    dc.SetTextColor(kBlack);
    dc.SelectPen(m_objects.framePen);
}

void CDravikView::DrawHorizontalScale(DrawSurface& dc, int d2) {
    const int pl = PlotLeft(), pt = PlotTop(), pb = PlotBottom();
    dc.SetTextAlign(DrawSurface::kRight | DrawSurface::kTop);
    dc.SelectFont(m_objects.ampHrNumberFont);
    dc.SelectPen(m_objects.ampHrGridPen);
    const int h = dc.TextExtent("0").cy;
    const ChartRange& range = m_map.Range();
    for (const ChartScales::Tick& tick : ChartScales::Horizontal(Axis(), range.left, range.right, m_bZoomedPaint)) {
        const double a = tick.value;
        const int x = pl + m_map.XOffset(a);
        // Numbers sit below the plot, 2 × d2 under its bottom and shifted left by half a character
        // height from their tick.
        dc.TextOut(x - Trunc(h / 2.0), pb + 2 * d2, tick.label);
        if (m_bShowGridlines && range.left < a && a < range.right) {
            dc.MoveTo(x, pb + d2);
            dc.LineTo(x, pt);
        }
    }
}

// A width of 2 at s = 2.5 gives 5; widths from the file below 0 draw as 0 and above 100 as 100
// before the scaling.
Pen CDravikView::TestPen(const TestRun& test, float s, bool monochrome) const {
    // The width comes from the file: bounded before it is scaled, so that a
    // damaged one draws a wide line rather than overflowing.
    const int width = std::clamp<std::int32_t>(test.penWidth, 0, kMaxPenWidth);
    return {test.penStyle, Trunc(width * static_cast<double>(s)), monochrome ? kBlack : test.colour};
}

void CDravikView::DrawLegend(DrawSurface& dc, float s) {
    const int d6 = Trunc(6 * s);
    // The column starts 6 s inside the legend's width from the right margin, and its clip keeps
    // long text within it.
    const int lx = m_nWidth - m_nRightMargin - m_nLegendWidth + d6;
    const int pt = PlotTop();
    const LegendRows rows = LegendRowsOf(dc, s);
    dc.SaveState();
    dc.IntersectClip({lx, pt, m_nWidth - m_nRightMargin, PlotBottom() + 1});
    dc.SelectFont(m_objects.headingFont);
    dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kTop);
    dc.TextOut(lx + Trunc((m_nLegendWidth - d6) / 2.0), pt, "Legend");
    dc.SetTextAlign(DrawSurface::kLeft | DrawSurface::kBaseline);
    int y = rows.first;
    const bool mono = dc.IsPrinting() && m_bMonochrome;
    const auto& tests = m_pDoc->Tests();
    for (int i = 0; i < m_nLegendEntries; ++i) {
        const TestRun& test = *tests[static_cast<std::size_t>(i)];
        const Pen previous = dc.CurrentPen();
        dc.SelectPen(TestPen(test, s, mono));
        // The sample line sits half a name ascent above the name's baseline, so it runs level with
        // the middle of the name.
        const int lineY = y - Trunc(rows.nameAscent / 2.0);
        dc.MoveTo(lx, lineY);
        dc.LineTo(lx + Trunc(20 * s), lineY);
        // On monochrome prints, colour is replaced by markers: entry i gets shape i % 8, the same
        // shape its curve gets.
        if (mono) DrawMarker(dc, s, lx + Trunc(10 * s), lineY, i % 8);
        dc.SelectFont(m_objects.legendNameFont);
        dc.TextOut(lx + Trunc(25 * s), y, test.name);
        dc.SelectFont(m_objects.legendDescriptionFont);
        dc.TextOut(lx, y + rows.nameLine, test.description);
        y += rows.step;
        dc.SelectPen(previous);
    }
    const int hidden = static_cast<int>(tests.size()) - m_nLegendEntries;
    if (m_nLegendEntries >= 0 && hidden > 0) {
        dc.SelectFont(m_objects.legendNameFont);
        dc.TextOut(lx, y, MoreText(hidden));
    }
    dc.RestoreState();
}

void CDravikView::DrawCurves(DrawSurface& dc, float s) {
    const int pl = PlotLeft(), pr = PlotRight(), pt = PlotTop(), pb = PlotBottom();
    // Monochrome prints draw every sample, so that markers fall every tenth of the plot's width,
    // wherever the clip lies.
    const bool markers = dc.IsPrinting() && m_bMonochrome;
    dc.SaveState();
    dc.IntersectClip({pl, pt, pr, pb});
    const Rect clip = dc.ClipBox();
    const int spacing = Trunc((pr - pl) / 10.0);
    std::vector<Point> points;
    const HorizontalAxis axis = Axis();
    const auto& tests = m_pDoc->Tests();
    // The screen draws the highlighted tests last, over the others.
    const bool highlight = !dc.IsPrinting() && !m_highlighted.empty();
    std::vector<std::size_t> order(tests.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    if (highlight)
        std::stable_partition(order.begin(), order.end(),
                              [&](std::size_t k) { return !IsHighlighted(tests[k].get()); });
    for (const std::size_t k : order) {
        const TestRun* test = tests[k].get();
        ChartSeries& series = SeriesOf(k);
        if (axis == HorizontalAxis::WattHours) series.FollowEnergy(*test);
        const auto pointOf = [&](std::size_t i) { return series.PointOf(*test, axis, m_map, i); };
        const Pen previous = dc.CurrentPen();
        Pen pen = TestPen(*test, s, markers);
        // A highlighted pen of width 2 at s = 1 becomes max(4, 1) + 2 = 6; a width of 0 still
        // becomes 1 + 2 s.
        if (highlight && IsHighlighted(test)) pen.width = std::max(pen.width * 2, 1) + Trunc(2 * s);
        dc.SelectPen(pen);
        const auto [first, last] = SamplesToPaint(series, *test, clip, markers);
        if (first < last) {
            points.clear();
            const Point start = pointOf(first);
            points.push_back(start);
            int lastMarkerX = 0;
            for (std::size_t i = first; i < last; ++i) {
                const Point p = i == first ? start : pointOf(i);
                // Samples that land on the pixel of the one before add nothing
                // to the line; long tests have dozens per pixel.
                if (p != points.back() || i == first) points.push_back(p);
                // Before each marker, the line so far is drawn and a new one starts at the
                // marker's point, so the marker lies over its own curve.
                if (markers && p.x - pl >= lastMarkerX + spacing) {
                    dc.Polyline(points.data(), points.size());
                    DrawMarker(dc, s, p.x, p.y, static_cast<int>(k % 8));
                    lastMarkerX = p.x - pl;
                    points.assign(1, p);
                }
            }
            // The last point is repeated, so the polyline always holds at least two points.
            points.push_back(points.back());
            dc.Polyline(points.data(), points.size());
        }
        dc.SelectPen(previous);
    }
    dc.RestoreState();
}

void CDravikView::SetHighlighted(std::vector<const TestRun*> tests) {
    // Pointers are compared in order, so the same tests in another order still repaint.
    if (tests == m_highlighted) return;
    m_highlighted = std::move(tests);
    if (m_pHost) m_pHost->Invalidate();
}

bool CDravikView::IsHighlighted(const TestRun* test) const {
    return std::find(m_highlighted.begin(), m_highlighted.end(), test) != m_highlighted.end();
}

// Assumes x never falls from one sample to the next, which holds on the time axis and, at positive
// amps, on the others; otherwise every sample is returned.
std::pair<std::size_t, std::size_t> CDravikView::SamplesToPaint(ChartSeries& series, const TestRun& test,
                                                                const Rect& clip, bool all) const {
    // Along each axis the samples lie in order (at positive amps): only the
    // samples that reach into the area being painted are drawn, so painting
    // the newest segment, or a zoom, costs the same however long the test
    // has run.
    const std::size_t n = test.samples.size();
    const HorizontalAxis axis = Axis();
    if (all || n == 0 || !(test.testAmps > 0 || axis == HorizontalAxis::Time)) return {0, n};
    const auto x = [&](std::size_t i) { return series.PointOf(test, axis, m_map, i).x; };
    // The first search finds the first sample at or right of the clip's left edge less 1, and
    // `first` steps one back, so the segment entering the clip is drawn.
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (x(mid) < clip.left - 1) lo = mid + 1;
        else hi = mid;
    }
    const std::size_t first = lo > 0 ? lo - 1 : 0;
    // The second search, starting from that sample, finds the first sample past the right edge
    // plus 1; `last` includes it, so the segment leaving the clip is drawn too.
    hi = n;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (x(mid) <= clip.right + 1) lo = mid + 1;
        else hi = mid;
    }
    return {first, std::min(n, lo + 1)};
}

// Shapes 1 to 7 draw a bar, a triangle outline, a hollow square, a hollow circle, a filled
// triangle, a filled square and a filled circle; 0 and any other value draw nothing. The brush and
// current position are restored for the caller.
void CDravikView::DrawMarker(DrawSurface& dc, float s, int x, int y, int shape) {
    const int r = Trunc(5 * s);
    const Point position = dc.CurrentPosition();
    const DrawSurface::Brush brush = dc.CurrentBrush();
    const DrawSurface::Brush hollow{true, 0};
    const DrawSurface::Brush black{false, kBlack};
    const Point triangle[] = {{x - r, y + r}, {x, y - r}, {x + r, y + r}};
    const Point square[] = {{x - r, y + r}, {x - r, y - r}, {x + r, y - r}, {x + r, y + r}};
    switch (shape) {
        case 1:
            dc.MoveTo(x, y + r);
            dc.LineTo(x, y - r);
            break;
        case 2:
            dc.MoveTo(x - r, y + r);
            dc.LineTo(x, y - r);
            dc.LineTo(x + r, y + r);
            dc.LineTo(x - r, y + r);
            break;
        case 3:
            dc.SelectBrush(hollow);
            dc.Polygon(square, 4);
            break;
        case 4:
            dc.SelectBrush(hollow);
            dc.Ellipse({x - r, y - r, x + r, y + r});
            break;
        case 5:
            dc.SelectBrush(black);
            dc.Polygon(triangle, 3);
            break;
        case 6:
            dc.SelectBrush(black);
            dc.Polygon(square, 4);
            break;
        case 7:
            dc.SelectBrush(black);
            dc.Ellipse({x - r, y - r, x + r, y + r});
            break;
        default:
            break;
    }
    dc.SelectBrush(brush);
    dc.MoveTo(position.x, position.y);
}

// ---- The battery temperature

void CDravikView::SetShowBatteryTemperature(bool show) {
    // Only stores the choice and repaints; the temperature band is measured at the next `Layout`.
    m_bShowBatteryTemp = show;
    if (m_pHost) m_pHost->Invalidate();
}

void CDravikView::SetFahrenheit(bool fahrenheit) {
    m_bFahrenheit = fahrenheit;
    // A repaint is needed only while the temperature is shown.
    if (m_pHost && m_bShowBatteryTemp) m_pHost->Invalidate();
}

// Combines the lowest and highest readings over all tests into one span; none when no test has
// readings. Fahrenheit converts both ends first: 20 °C becomes 68 °F.
std::optional<ChartScales::Degrees> CDravikView::TemperatureScale() {
    if (!m_bShowBatteryTemp || !m_pDoc) return std::nullopt;
    std::optional<ChartSeries::Span> all;
    for (std::size_t k = 0; k < m_pDoc->TestCount(); ++k) {
        const std::optional<ChartSeries::Span> span = SeriesOf(k).BatteryTemperatures(*m_pDoc->Tests()[k]);
        if (!span) continue;
        if (!all) all = span;
        all->lowest = std::min(all->lowest, span->lowest);
        all->highest = std::max(all->highest, span->highest);
    }
    if (!all) return std::nullopt;
    const auto shown = [this](double c) { return m_bFahrenheit ? c * 1.8 + 32 : c; };
    return ChartScales::Temperature(shown(all->lowest), shown(all->highest));
}

void CDravikView::DrawTemperatureScale(DrawSurface& dc, int d2, int d3) {
    const int pr = PlotRight(), pt = PlotTop(), pb = PlotBottom();
    // Maps degrees with the vertical scale only; the horizontal range is a placeholder of 0..1.
    const PlotMapping map({PlotLeft(), pt, pr, pb}, {0, 1, m_tempScale->bottom, m_tempScale->top});
    dc.SelectFont(m_objects.voltNumberFont);
    const int h = dc.TextExtent("0").cy;
    dc.SetTextAlign(DrawSurface::kLeft | DrawSurface::kTop);
    dc.SelectPen(m_objects.framePen);
    // The marks start right of the plot's shadow.
    const int x = pr + 1 + d2;
    for (const ChartScales::Tick& tick : m_tempScale->ticks) {
        const int y = pb - map.VoltOffset(tick.value);
        dc.MoveTo(x, y);
        dc.LineTo(x + d3, y);
        dc.TextOut(x + d3 + d2, y - Trunc(h / 2.0), tick.label);
    }
    dc.SelectFont(m_objects.voltTitleFont);
    const int titleHeight = dc.TextExtent("BATTERY").cy;
    dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kTop);
    // The title is centred inside the temperature band, one title height in from the band's right
    // end.
    dc.TextOut(pr + m_nTempLabelBand - titleHeight, pt + Trunc((pb - pt) / 2.0),
               m_bFahrenheit ? "BATTERY \u00b0F" : "BATTERY \u00b0C");
}

// Only tests that carry extra readings get a curve; its x comes from the same series mapping as
// the volts.
void CDravikView::DrawTemperatureCurves(DrawSurface& dc, float s) {
    const int pl = PlotLeft(), pr = PlotRight(), pt = PlotTop(), pb = PlotBottom();
    const PlotMapping degrees({pl, pt, pr, pb}, {0, 1, m_tempScale->bottom, m_tempScale->top});
    const bool mono = dc.IsPrinting() && m_bMonochrome;
    dc.SaveState();
    dc.IntersectClip({pl, pt, pr, pb});
    const Rect clip = dc.ClipBox();
    const HorizontalAxis axis = Axis();
    const Pen entryPen = dc.CurrentPen();
    std::vector<Point> points;
    const auto& tests = m_pDoc->Tests();
    for (std::size_t k = 0; k < tests.size(); ++k) {
        const TestRun& test = *tests[k];
        if (!test.samples.HasExtras()) continue;
        ChartSeries& series = SeriesOf(k);
        if (axis == HorizontalAxis::WattHours) series.FollowEnergy(test);
        // Thin whatever the test's pen: the volts stay the curve that counts.
        dc.SelectPen({DrawSurface::kDot, std::max(1, Trunc(s)), mono ? kBlack : test.colour});
        const auto [first, last] = SamplesToPaint(series, test, clip, false);
        const auto flush = [&] {
            // A lone reading between gaps is doubled, so it still makes a two-point polyline.
            if (points.size() == 1) points.push_back(points.back());
            if (!points.empty()) dc.Polyline(points.data(), points.size());
            points.clear();
        };
        for (std::size_t i = first; i < last; ++i) {
            const double c = test.samples.Extra(i).batteryC;
            // A second without a reading breaks the curve.
            if (!SampleExtra::Has(c)) {
                flush();
                continue;
            }
            const Point p{series.PointOf(test, axis, m_map, i).x,
                          pb - degrees.VoltOffset(m_bFahrenheit ? c * 1.8 + 32 : c)};
            // A point is added only when it lands on a pixel other than the one before it.
            if (points.empty() || p != points.back()) points.push_back(p);
        }
        flush();
    }
    dc.SelectPen(entryPen);
    dc.RestoreState();
}

// ---- Printing

void CDravikView::OnPreparePrinting(bool monochrome) {
    // `m_pageStarts` starts with two entries, both -1, so no page after the first exists until
    // page 1 has been drawn.
    m_bMorePages = true;
    m_nCurrentPage = 1;
    m_nNextTest = 0;
    m_pageStarts.assign(2, -1);
    m_bMonochrome = monochrome;
}

// Page 1 always exists. Page n exists only once page n - 1 has been drawn and stored a start of 0
// or more; page 0 or below is refused before the index is read.
bool CDravikView::OnPrepareDC(int page) {
    m_nCurrentPage = page;
    if (page == 1) {
        m_nNextTest = 0;
        return true;
    }
    // A later page exists only when the page before it ran out of room; it
    // starts where that page stopped, however often it is drawn.
    const std::size_t index = static_cast<std::size_t>(page - 1);
    if (page < 1 || index >= m_pageStarts.size() || m_pageStarts[index] < 0) return false;
    m_nNextTest = m_pageStarts[index];
    return true;
}

void CDravikView::DrawPageFrameAndHeader(DrawSurface& dc) {
    const int w = m_nWidth;
    const int px = dc.GetDeviceCaps(DrawSurface::kLogPixelsX);
    const int py = dc.GetDeviceCaps(DrawSurface::kLogPixelsY);
    dc.SelectPen({DrawSurface::kSolid, 1, kBlack});
    dc.SelectBrush(m_objects.backgroundBrush);
    // The frame extends 1/8 inch beyond the margins and ends 1/8 inch below the chart's depth of
    // two thirds of the page width.
    dc.Rectangle({m_nLeftMargin - Trunc(px / 8.0), m_nTopMargin - Trunc(py / 8.0),
                  w - m_nRightMargin + Trunc(px / 8.0), Trunc(2.0 * w / 3) + Trunc(py / 8.0)});
    dc.SelectBrush({false, kWhite});
    dc.SelectFont(m_objects.headingFont);
    dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kBottom);
    // The application title is centred above the frame, 1/4 inch above its top plus 1/8 inch.
    dc.TextOut(Trunc((m_nLeftMargin - m_nRightMargin + w) / 2.0), m_nTopMargin - Trunc(py / 4.0) - Trunc(py / 8.0),
               AppStrings::kAppTitle);
}

// Sets `m_bMorePages` and `m_nNextTest` for the page that follows. Each test's wrapped summary is
// measured first: one whose bottom passes an inch above the page's bottom (6,000 on a 6,600-pixel
// page at 600 dpi) is moved to the next page behind a "continued" line.
void CDravikView::PrintTestDetails(DrawSurface& dc, int y, float s) {
    if (!m_pDoc || !m_pDoc->Current()) return;
    m_bMorePages = false;
    dc.SetTextColor(kBlack);
    dc.SetTextAlign(DrawSurface::kLeft | DrawSurface::kTop);
    const int w = dc.GetDeviceCaps(DrawSurface::kHorzRes);
    const int v = dc.GetDeviceCaps(DrawSurface::kVertRes);
    const int py = dc.GetDeviceCaps(DrawSurface::kLogPixelsY);
    const auto& tests = m_pDoc->Tests();
    const int firstOnPage = m_nNextTest;
    for (int i = firstOnPage; i < static_cast<int>(tests.size()); ++i) {
        const TestRun& test = *tests[static_cast<std::size_t>(i)];
        std::string summary;
        test.ReportHeader(summary);
        dc.SelectFont(m_objects.headingFont);
        const DrawSurface::TextMetrics heading = dc.GetTextMetrics();
        dc.SelectFont(m_objects.voltNumberFont);
        Rect box{m_nLeftMargin + 5 * heading.aveCharWidth, y + heading.height + heading.externalLeading,
                 w - m_nRightMargin, v};
        int bottom = TextWrapper::MeasureBottom(dc, box, summary);
        if (bottom > v - py) {
            // A test taller than an empty page would never fit on one: it is
            // printed cut at the usable bottom, so the job ends.
            const bool emptyPage = m_nCurrentPage > 1 && i == firstOnPage;
            if (!emptyPage) {
                dc.TextOut(m_nLeftMargin, y, "(continued on next page)");
                m_bMorePages = true;
                m_nNextTest = i;
                return;
            }
            // Cut at the usable bottom, so the summary is drawn only down to one inch above the
            // page's edge.
            box.bottom = bottom = v - py;
        }
        dc.SelectFont(m_objects.headingFont);
        dc.TextOut(m_nLeftMargin, y, test.name + ":");
        dc.SelectFont(m_objects.voltNumberFont);
        TextWrapper::Draw(dc, box, summary);
        dc.SetTextAlign(DrawSurface::kLeft | DrawSurface::kTop);
        y = bottom + Trunc(5 * s);
        // Separators are drawn only between tests, not after the last one.
        if (i + 1 < static_cast<int>(tests.size())) {
            dc.SelectPen({DrawSurface::kSolid, 1, kBlack});
            dc.MoveTo(m_nLeftMargin, y);
            dc.LineTo(w - m_nRightMargin, y);
            y += Trunc(5 * s);
        }
    }
}

// ---- The horizontal axis, the zoom and the readout

void CDravikView::ViewChanged() {
    // Every zoom, pan and change of axis repaints and tells the host about the new zoom.
    if (!m_pHost) return;
    m_pHost->Invalidate();
    m_pHost->ZoomChanged();
}

void CDravikView::SetHorizontalAxis(HorizontalAxis axis) {
    m_viewport.SetAxis(axis);
    // Changing the axis refits its right end fully, not grow-only.
    FitHorizontal(false);
    ViewChanged();
}

void CDravikView::ZoomAround(Point p, double factor, ChartViewport::Axes axes) {
    const PlotMapping map = ScreenMapping();
    // The pixel becomes a data point through the last screen paint's mapping, so a zoom needs a
    // screen paint to have happened first.
    m_viewport.ZoomAround(FullRange(), map.XAt(p.x), map.VoltsAt(p.y), factor, axes);
    ViewChanged();
}

void CDravikView::ZoomToRect(Point a, Point b) {
    const PlotMapping map = ScreenMapping();
    const Rect& plot = map.Plot();
    // Both corners are clamped into the plot, so a drag past its edge zooms up to that edge; the
    // max keeps the bounds of a collapsed plot in order for `std::clamp`.
    const auto inside = [&plot](Point p) {
        return Point{std::clamp(p.x, plot.left, std::max(plot.left, plot.right)),
                     std::clamp(p.y, plot.top, std::max(plot.top, plot.bottom))};
    };
    a = inside(a);
    b = inside(b);
    m_viewport.ZoomTo(FullRange(), {map.XAt(a.x), map.XAt(b.x), map.VoltsAt(a.y), map.VoltsAt(b.y)});
    ViewChanged();
}

void CDravikView::PanBy(double fractionX, double fractionY) {
    const ChartRange shown = ShownRange();
    // Fractions are of the shown range, so a pan of 0.1 moves a tenth of whatever is in view.
    m_viewport.Pan(FullRange(), fractionX * (shown.right - shown.left), fractionY * (shown.top - shown.bottom));
    ViewChanged();
}

void CDravikView::PanByPixels(int dx, int dy) {
    const int width = m_screenPlot.right - m_screenPlot.left, height = m_screenPlot.bottom - m_screenPlot.top;
    if (width <= 0 || height <= 0) return;
    // A 10-pixel drag to the right on a 500-pixel-wide plot pans by -0.02 of the shown width, so
    // the curves follow the pointer; y is not negated because pixels grow downward while volts
    // grow upward.
    PanBy(-static_cast<double>(dx) / width, static_cast<double>(dy) / height);
}

void CDravikView::ZoomOutFull() {
    m_viewport.ZoomOutFull();
    ViewChanged();
}

std::optional<ChartReadout> CDravikView::ReadoutAt(Point p) {
    if (!m_pDoc || !m_pDoc->Current()) return std::nullopt;
    const PlotMapping map = ScreenMapping();
    const Rect& plot = map.Plot();
    // No readout outside the plot or over a plot with no area.
    if (plot.right <= plot.left || plot.bottom <= plot.top || !map.Contains(p)) return std::nullopt;
    const auto& tests = m_pDoc->Tests();
    ChartSeries::Nearest best;
    std::optional<std::size_t> nearestTest;
    // The test drawn last lies on top: it wins a tie.
    for (std::size_t k = tests.size(); k-- > 0;)
        if (SeriesOf(k).FindNearest(*tests[k], Axis(), map, p, best)) nearestTest = k;
    if (!nearestTest) return std::nullopt;
    const TestRun& test = *tests[*nearestTest];
    ChartSeries& series = SeriesOf(*nearestTest);
    // Brought up to date before reading watt-hours, whichever axis is shown.
    series.FollowEnergy(test);
    const Sample& sample = test.samples[best.sample];
    ChartReadout r;
    r.test = *nearestTest;
    r.sample = best.sample;
    r.point = best.point;
    r.name = test.name;
    r.seconds = sample.seconds;
    r.volts = sample.volts;
    r.ampHours = CDravikDoc::AmpHours(sample.seconds, test.testAmps);
    r.wattHours = series.WattHoursThrough(best.sample);
    return r;
}

void CDravikView::DrawReadout(DrawSurface& dc, const ChartReadout& readout) {
    if (!m_pDoc || readout.test >= m_pDoc->TestCount()) return;
    MakeObjects(dc);  // a print in between left the printer's
    const Rect plot = m_screenPlot;
    const Point p = readout.point;
    const Pen entryPen = dc.CurrentPen();
    const Font entryFont = dc.CurrentFont();
    dc.SaveState();
    // The crosshair is clipped one pixel inside the frame, so it never draws over the frame.
    dc.IntersectClip({plot.left + 1, plot.top + 1, plot.right, plot.bottom});
    dc.SelectPen({DrawSurface::kDot, 1, DrawSurface::Rgb(96, 96, 96)});
    dc.MoveTo(p.x, plot.top + 1);
    dc.LineTo(p.x, plot.bottom);
    dc.MoveTo(plot.left + 1, p.y);
    dc.LineTo(plot.right, p.y);
    const TestRun& test = *m_pDoc->Tests()[readout.test];
    const DrawSurface::Pen pen{DrawSurface::kSolid, 1, test.colour};
    dc.SelectPen(pen);
    dc.SelectBrush({true, 0});
    // A hollow circle of 9 pixels around the sample, in its test's colour.
    dc.Ellipse({p.x - 4, p.y - 4, p.x + 5, p.y + 5});

    dc.SelectFont(m_objects.legendDescriptionFont);
    const DrawSurface::TextMetrics tm = dc.GetTextMetrics();
    const std::vector<std::string> lines = readout.BoxLines();
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, dc.TextExtent(line).cx);
    const int lineHeight = tm.height + tm.externalLeading;
    constexpr int kPad = 4, kGap = 8;
    // The box holds its widest line and all lines with 4 pixels of padding; `BoxAt` places it near
    // the point, 8 pixels away, within the plot.
    const Rect box = ChartReadout::BoxAt(
        p, {width + 2 * kPad, static_cast<int>(lines.size()) * lineHeight + 2 * kPad}, plot, kGap);
    dc.SelectBrush({false, kWhite});
    dc.Rectangle(box);
    dc.SetTextColor(kBlack);
    dc.SetTextAlign(DrawSurface::kLeft | DrawSurface::kTop);
    for (std::size_t i = 0; i < lines.size(); ++i)
        dc.TextOut(box.left + kPad, box.top + kPad + static_cast<int>(i) * lineHeight, lines[i]);
    dc.RestoreState();
    dc.SelectPen(entryPen);
    dc.SelectFont(entryFont);
}
