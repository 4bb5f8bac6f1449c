#include "chart/CDravikView.h"

#include <algorithm>
#include <cmath>

#include "chart/AmpHourTicks.h"
#include "chart/VoltageTicks.h"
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

int Trunc(double v) { return static_cast<int>(v); }

// Rounds toward minus infinity; offsets of values far outside the range stay
// within what a surface takes. (Done by hand: the library's floor is a call
// here, and a chart paint takes one per sample and axis.)
int ClampedFloor(double v) {
    if (!(v > -1.0e6)) return -1000000;  // also NaN
    if (v > 1.0e6) return 1000000;
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

}  // namespace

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

void CDravikView::OnUpdate(DocumentView*, long hint) {
    Rescale(hint);
    if (hint != 0) return;
    if (!m_pDoc || m_pDoc->TestCount() == 0) {
        m_bAutomatic = true;
        if (m_pHost) m_pHost->Invalidate();
    }
    if (m_pHost) m_pHost->RebuildRemoveTestMenu();
}

void CDravikView::OnActivateView(bool activate) {
    if (activate && m_pHost) m_pHost->RebuildRemoveTestMenu();
}

void CDravikView::SetClientSize(int width, int height) {
    m_nClientWidth = width;
    m_nClientHeight = height;
}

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

void CDravikView::Rescale(long hint) {
    if (hint == 0) {
        ScaleToFit(false);
        if (m_pHost) m_pHost->Invalidate();
        return;
    }
    const double top = m_dVoltTop, bottom = m_dVoltBottom;
    const float left = m_fAmpHrLeft, right = m_fAmpHrRight;
    ScaleToFit(true);
    if (!m_pHost) return;
    const TestRun* test = m_pDoc ? m_pDoc->Current() : nullptr;
    if (top != m_dVoltTop || bottom != m_dVoltBottom || left != m_fAmpHrLeft || right != m_fAmpHrRight ||
        !test || test->samples.size() < 2) {
        m_pHost->Invalidate();
        return;
    }
    // Only the newest segment needs painting.
    const std::size_t n = test->samples.size();
    const Point a = PointOf(*test, n - 2), b = PointOf(*test, n - 1);
    m_pHost->InvalidateRect(
        {std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1});
}

int CDravikView::VoltOffset(double v) const {
    return ClampedFloor((v - m_dVoltBottom) / (m_dVoltTop - m_dVoltBottom) * (PlotBottom() - PlotTop()));
}

int CDravikView::AmpHrOffset(float a) const {
    return ClampedFloor((static_cast<double>(a) - m_fAmpHrLeft) / (static_cast<double>(m_fAmpHrRight) - m_fAmpHrLeft) *
                        (PlotRight() - PlotLeft()));
}

Point CDravikView::PointOf(const TestRun& test, std::size_t sample) const {
    const Sample& s = test.samples[sample];
    return {PlotLeft() + AmpHrOffset(CDravikDoc::AmpHours(s.seconds, test.testAmps)), PlotBottom() - VoltOffset(s.volts)};
}

int CDravikView::PointsToHeight(const DrawSurface& dc, int tenthsOfPoint) {
    // The mapping is device units: the converted points differ by y itself.
    const int y = Trunc(static_cast<double>(tenthsOfPoint) * dc.GetDeviceCaps(DrawSurface::kLogPixelsY) / 720);
    return -std::abs(y);
}

void CDravikView::AutomaticTitleAndLegend() {
    if (!m_bAutomatic) return;
    const std::size_t count = m_pDoc->TestCount();
    m_bShowLegend = count > 1;
    m_bShowTitle = count == 1;
    // Shown, never stored: the name and the description are each read by the
    // rule for text from files.
    if (m_bShowTitle)
        m_strTitle = TextDecoding::ToUtf8(m_pDoc->Current()->name) + ": " +
                     TextDecoding::ToUtf8(m_pDoc->Current()->description);
}

void CDravikView::MakeObjects(DrawSurface& dc) {
    const bool printing = dc.IsPrinting();
    if (!printing && m_bScreenObjects) return;
    const bool mono = printing && m_bMonochrome;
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
        s = static_cast<float>(static_cast<double>(w) / (m_nScreenWidth > 0 ? m_nScreenWidth : kDefaultScreenWidth));
    } else {
        m_nWidth = m_nClientWidth;
        m_nHeight = m_nClientHeight;
        m_nLeftMargin = m_nRightMargin = m_nTopMargin = m_nBottomMargin = 5;
        m_nScreenWidth = dc.GetDeviceCaps(DrawSurface::kHorzRes);
    }
    // Later pages hold test details only: nothing of the chart is measured for
    // them, so a job's cost grows with its pages, not with their square.
    if (dc.IsPrinting() && m_nCurrentPage > 1) return s;
    dc.SelectFont(m_objects.voltNumberFont);
    m_nVoltLabelBand = dc.TextExtent(" 99.99").cx;
    dc.SelectFont(m_objects.voltTitleFont);
    m_nVoltLabelBand += dc.TextExtent("VOLTS").cy;
    dc.SelectFont(m_objects.ampHrNumberFont);
    m_nAmpHrLabelBand = dc.TextExtent(" 99.999").cx;
    dc.SelectFont(m_objects.headingFont);
    m_nAmpHrLabelBand += dc.TextExtent("AmpHrs").cy;
    m_nTitleBand = 0;
    if (m_bShowTitle) {
        dc.SelectFont(m_objects.titleFont);
        const DrawSurface::TextMetrics tm = dc.GetTextMetrics();
        m_nTitleBand = tm.height + tm.descent + tm.externalLeading;
    }
    m_nLegendWidth = 0;
    m_nLegendEntries = 0;
    if (m_bShowLegend) MeasureLegend(dc, s);
    return s;
}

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

void CDravikView::MeasureLegend(DrawSurface& dc, float s) {
    // The legend column ends where the plot ends: the entries that do not fit
    // above it are left out, and a last line says how many.
    const LegendRows rows = LegendRowsOf(dc, s);
    const int count = static_cast<int>(m_pDoc->TestCount());
    const int bottom = PlotBottom();
    const auto baseline = [&rows](int k) { return rows.first + k * rows.step; };
    int shown = 0;
    while (shown < count && baseline(shown) + rows.entryDepth <= bottom) ++shown;
    if (shown < count) {
        while (shown > 0 && baseline(shown) + rows.moreDepth > bottom) --shown;
        if (baseline(shown) + rows.moreDepth > bottom) shown = -1;  // not even that line fits
    }
    m_nLegendEntries = shown;

    m_nLegendWidth = Trunc(10 * s);
    const auto& tests = m_pDoc->Tests();
    for (int i = 0; i < shown; ++i) {
        dc.SelectFont(m_objects.legendNameFont);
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
    m_nLegendWidth = std::min(m_nLegendWidth, most);
}

std::string CDravikView::MoreText(int hidden) { return Format("+ %d more", hidden); }

void CDravikView::OnDraw(DrawSurface& dc) {
    if (!m_pDoc || !m_pDoc->Current()) return;
    const bool printing = dc.IsPrinting();
    if (printing) m_bMorePages = false;
    AutomaticTitleAndLegend();
    MakeObjects(dc);
    const Pen entryPen = dc.CurrentPen();
    const Font entryFont = dc.CurrentFont();

    const float s = Layout(dc);
    const int d2 = Trunc(2 * s), d3 = Trunc(3 * s);
    if (printing && m_nCurrentPage > 1) {
        PrintTestDetails(dc, m_nTopMargin, s);
    } else {
        if (printing) DrawPageFrameAndHeader(dc);
        else dc.FillSolidRect({0, 0, m_nWidth, m_nHeight}, kIvory);

        const int pl = PlotLeft(), pr = PlotRight(), pt = PlotTop(), pb = PlotBottom();
        dc.SelectPen(m_objects.framePen);
        dc.SelectBrush({false, kWhite});
        dc.Rectangle({pl, pt, pr + 1, pb + 1});
        dc.SelectPen(m_objects.shadowPen);
        for (int i = 0; i < d2; ++i) {
            dc.MoveTo(pl + 1 + i, pb + 1 + i);
            dc.LineTo(pr + 1 + i, pb + 1 + i);
            dc.LineTo(pr + 1 + i, pt + i);
        }
        if (m_bShowGridlines) DrawVoltageScale(dc, d2, d3);
        DrawCutoffLine(dc, d2, d3);
        DrawAmpHourScale(dc, d2);

        dc.SelectFont(m_objects.voltTitleFont);
        dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kTop);
        dc.TextOut(m_nLeftMargin, pt + Trunc((pb - pt) / 2.0), "VOLTS");
        dc.SelectFont(m_objects.headingFont);
        dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kBottom);
        dc.TextOut(pl + Trunc((pr - pl) / 2.0), m_nHeight - m_nBottomMargin, "AmpHrs");
        if (m_bShowTitle) {
            AutomaticTitleAndLegend();
            dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kTop);
            dc.SelectFont(m_objects.titleFont);
            dc.TextOut(Trunc((m_nLeftMargin - m_nRightMargin + m_nWidth) / 2.0), m_nTopMargin, m_strTitle);
        }
        if (m_bShowLegend) DrawLegend(dc, s);
        DrawCurves(dc, s);
        if (printing) {
            const int py = dc.GetDeviceCaps(DrawSurface::kLogPixelsY);
            PrintTestDetails(dc, Trunc(2.0 * m_nWidth / 3) + Trunc(py / 4.0), s);
        }
    }
    if (printing) {
        // What the page led to, for the pages after it and for drawing it again.
        const std::size_t page = static_cast<std::size_t>(m_nCurrentPage);
        if (m_pageStarts.size() < page + 1) m_pageStarts.resize(page + 1, -1);
        m_pageStarts[page] = m_bMorePages ? m_nNextTest : -1;
    }
    dc.SelectPen(entryPen);
    dc.SelectFont(entryFont);
}

void CDravikView::DrawVoltageScale(DrawSurface& dc, int d2, int d3) {
    const int pl = PlotLeft(), pr = PlotRight(), pb = PlotBottom();
    dc.SetTextAlign(DrawSurface::kRight | DrawSurface::kTop);
    dc.SelectFont(m_objects.voltNumberFont);
    const int h = dc.TextExtent("0").cy;
    const VoltageTicks ticks = VoltageTicks::For(m_dVoltBottom, m_dVoltTop);
    dc.SelectPen(m_objects.minorVoltPen);
    for (const double v : ticks.minors) {
        // Gridlines lie strictly inside the range: one on the bottom would
        // paint over the frame.
        if (v <= m_dVoltBottom) continue;
        const int y = pb - VoltOffset(v);
        dc.MoveTo(pl + 1, y);
        dc.LineTo(pr - 1, y);
    }
    dc.SelectPen(m_objects.majorVoltPen);
    for (const double v : ticks.majors) {
        const int y = pb - VoltOffset(v);
        dc.TextOut(pl - d3 - d2, y - Trunc(h / 2.0), Format(VoltageTicks::kFormat, v));
        if (m_dVoltBottom < v && v < m_dVoltTop) {
            dc.MoveTo(pl - d3, y);
            dc.LineTo(pr, y);
        }
    }
}

void CDravikView::DrawCutoffLine(DrawSurface& dc, int d2, int d3) {
    const TestRun& test = *m_pDoc->Current();
    if (!(m_bShowCutoffLine || m_pDoc->IsTestRunning()) || !test.cutoffOn) return;
    const int y = PlotBottom() - VoltOffset(test.profile.cells * test.cutoffPerCell);
    dc.SelectPen(m_objects.cutoffPen);
    dc.MoveTo(PlotLeft() - d3, y);
    dc.LineTo(PlotRight(), y);
    dc.SetTextAlign(DrawSurface::kRight | DrawSurface::kTop);
    dc.SelectFont(m_objects.lineLabelFont);
    dc.SetTextColor(kCutoffText);
    dc.TextOut(PlotRight() - d2, y, "Test Cutoff V");
    dc.SetTextColor(kBlack);
    dc.SelectPen(m_objects.framePen);
}

void CDravikView::DrawAmpHourScale(DrawSurface& dc, int d2) {
    const int pl = PlotLeft(), pt = PlotTop(), pb = PlotBottom();
    dc.SetTextAlign(DrawSurface::kRight | DrawSurface::kTop);
    dc.SelectFont(m_objects.ampHrNumberFont);
    dc.SelectPen(m_objects.ampHrGridPen);
    const int h = dc.TextExtent("0").cy;
    const AmpHourTicks ticks = AmpHourTicks::For(m_fAmpHrLeft, m_fAmpHrRight);
    for (const float a : ticks.values) {
        const int x = pl + AmpHrOffset(a);
        dc.TextOut(x - Trunc(h / 2.0), pb + 2 * d2, Format(ticks.format, a));
        if (m_bShowGridlines && m_fAmpHrLeft < a && a < m_fAmpHrRight) {
            dc.MoveTo(x, pb + d2);
            dc.LineTo(x, pt);
        }
    }
}

Pen CDravikView::TestPen(const TestRun& test, float s, bool monochrome) const {
    return {test.penStyle, Trunc(test.penWidth * s), monochrome ? kBlack : test.colour};
}

void CDravikView::DrawLegend(DrawSurface& dc, float s) {
    const int d6 = Trunc(6 * s);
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
        const int lineY = y - Trunc(rows.nameAscent / 2.0);
        dc.MoveTo(lx, lineY);
        dc.LineTo(lx + Trunc(20 * s), lineY);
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
    const bool markers = dc.IsPrinting() && m_bMonochrome;
    dc.SaveState();
    dc.IntersectClip({pl, pt, pr, pb});
    const Rect clip = dc.ClipBox();
    const int spacing = Trunc((pr - pl) / 10.0);
    std::vector<Point> points;
    int shape = 0;
    for (const auto& test : m_pDoc->Tests()) {
        const Pen previous = dc.CurrentPen();
        dc.SelectPen(TestPen(*test, s, markers));
        const std::size_t n = test->samples.size();
        // Amp-hours grow with the seconds: only the samples that reach into
        // the area being painted are drawn, so painting the newest segment
        // costs the same however long the test has run.
        std::size_t first = 0, last = n;
        if (!markers && n > 0 && test->testAmps > 0) {
            const auto x = [&](std::size_t i) { return PointOf(*test, i).x; };
            std::size_t lo = 0, hi = n;
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (x(mid) < clip.left - 1) lo = mid + 1;
                else hi = mid;
            }
            first = lo > 0 ? lo - 1 : 0;
            hi = n;
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (x(mid) <= clip.right + 1) lo = mid + 1;
                else hi = mid;
            }
            last = std::min(n, lo + 1);
        }
        if (first < last) {
            points.clear();
            const Point start = PointOf(*test, first);
            points.push_back(start);
            int lastMarkerX = 0;
            for (std::size_t i = first; i < last; ++i) {
                const Point p = i == first ? start : PointOf(*test, i);
                // Samples that land on the pixel of the one before add nothing
                // to the line; long tests have dozens per pixel.
                if (p != points.back() || i == first) points.push_back(p);
                if (markers && p.x - pl >= lastMarkerX + spacing) {
                    dc.Polyline(points.data(), points.size());
                    DrawMarker(dc, s, p.x, p.y, shape);
                    lastMarkerX = p.x - pl;
                    points.assign(1, p);
                }
            }
            points.push_back(points.back());
            dc.Polyline(points.data(), points.size());
        }
        shape = (shape + 1) % 8;
        dc.SelectPen(previous);
    }
    dc.RestoreState();
}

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

// ---- Printing

void CDravikView::OnPreparePrinting(bool monochrome) {
    m_bMorePages = true;
    m_nCurrentPage = 1;
    m_nNextTest = 0;
    m_pageStarts.assign(2, -1);
    m_bMonochrome = monochrome;
}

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
    dc.Rectangle({m_nLeftMargin - Trunc(px / 8.0), m_nTopMargin - Trunc(py / 8.0),
                  w - m_nRightMargin + Trunc(px / 8.0), Trunc(2.0 * w / 3) + Trunc(py / 8.0)});
    dc.SelectBrush({false, kWhite});
    dc.SelectFont(m_objects.headingFont);
    dc.SetTextAlign(DrawSurface::kCenter | DrawSurface::kBottom);
    dc.TextOut(Trunc((m_nLeftMargin - m_nRightMargin + w) / 2.0), m_nTopMargin - Trunc(py / 4.0) - Trunc(py / 8.0),
               AppStrings::kAppTitle);
}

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
            box.bottom = bottom = v - py;
        }
        dc.SelectFont(m_objects.headingFont);
        dc.TextOut(m_nLeftMargin, y, test.name + ":");
        dc.SelectFont(m_objects.voltNumberFont);
        TextWrapper::Draw(dc, box, summary);
        dc.SetTextAlign(DrawSurface::kLeft | DrawSurface::kTop);
        y = bottom + Trunc(5 * s);
        if (i + 1 < static_cast<int>(tests.size())) {
            dc.SelectPen({DrawSurface::kSolid, 1, kBlack});
            dc.MoveTo(m_nLeftMargin, y);
            dc.LineTo(w - m_nRightMargin, y);
            y += Trunc(5 * s);
        }
    }
}
