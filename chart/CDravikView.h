#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartObjects.h"
#include "chart/ChartReadout.h"
#include "chart/ChartScales.h"
#include "chart/ChartSeries.h"
#include "chart/ChartViewport.h"
#include "chart/DrawSurface.h"
#include "chart/PlotMapping.h"
#include "data/DocumentView.h"

class CDravikDoc;
class TestRun;
class ViewHost;

// The chart of the document: voltage against amp-hours (or elapsed time, or
// watt-hours) for every test, on the screen, an image or a printed page,
// with the same drawing code. The screen may show a part of it zoomed into,
// with a readout of the sample under the pointer; prints and images always
// show the whole chart.
class CDravikView : public DocumentView {
public:
    CDravikView(CDravikDoc* doc, ViewHost* host);
    ~CDravikView() override;

    CDravikDoc* GetDocument() const { return m_pDoc; }

    // Framework overrides.
    void OnInitialUpdate();
    void OnUpdate(DocumentView* sender, long hint) override;
    void OnActivateView(bool activate);
    void OnDraw(DrawSurface& dc);
    // The client area the screen chart is laid out in.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return m_nClientWidth; }
    int ClientHeight() const { return m_nClientHeight; }
    // The whole chart at a size in the screen's layout, as an image shows it:
    // no zoom, and what the screen shows and reads from stays as it was.
    void DrawWholeChart(DrawSurface& dc, int width, int height);

    // Printing.
    void OnPreparePrinting(bool monochrome);
    // Whether page `page` (1-based) is to be printed.
    bool OnPrepareDC(int page);
    void PrintTestDetails(DrawSurface& dc, int y, float s);

    void ScaleToFit(bool growOnly);
    void Rescale(long hint);
    int VoltOffset(double v) const;
    int AmpHrOffset(float a) const;
    static int PointsToHeight(const DrawSurface& dc, int tenthsOfPoint);
    static void DrawMarker(DrawSurface& dc, float s, int x, int y, int shape);

    // ---- The horizontal axis, the zoom and the readout
    const ChartViewport& Viewport() const { return m_viewport; }
    HorizontalAxis Axis() const { return m_viewport.Axis(); }
    // Another axis shows the whole chart along it, on the screen and in prints.
    void SetHorizontalAxis(HorizontalAxis axis);
    // The whole chart along the axis chosen: the amp-hour range, or the time
    // or watt-hour range fitted to the data as the amp-hours are, and the
    // voltage range.
    ChartRange FullRange() const;
    // What the screen shows: the zoom, else the whole chart.
    ChartRange ShownRange() const { return m_viewport.Shown(FullRange()); }
    // The plot of the last screen paint with the range shown.
    PlotMapping ScreenMapping() const { return {m_screenPlot, ShownRange()}; }
    // Zoom and pan from device points of the screen; each repaints.
    void ZoomAround(DrawSurface::Point p, double factor, ChartViewport::Axes axes);
    void ZoomToRect(DrawSurface::Point a, DrawSurface::Point b);
    // Moves what is shown by fractions of its spans, toward larger values.
    void PanBy(double fractionX, double fractionY);
    // The chart follows the pointer dragged by (dx, dy) device units.
    void PanByPixels(int dx, int dy);
    void ZoomOutFull();
    // The sample nearest to a point of the screen's plot, among all tests;
    // none off the plot or without samples.
    std::optional<ChartReadout> ReadoutAt(DrawSurface::Point p);
    // The crosshair and the box of a readout, over a screen paint.
    void DrawReadout(DrawSurface& dc, const ChartReadout& readout);

    // ---- Highlighted tests
    // Tests whose curves the screen draws wider and over the others (those
    // chosen in the test table); prints draw every test alike.
    void SetHighlighted(std::vector<const TestRun*> tests);
    bool IsHighlighted(const TestRun* test) const;

    // ---- The battery temperature
    // Each test's battery temperature as a thin dotted curve in its colour
    // along the same horizontal axis, against a scale of its own on the
    // right edge of the plot, in degrees Celsius or Fahrenheit. Shown only
    // while some test has a temperature; prints follow the screen.
    void SetShowBatteryTemperature(bool show);
    bool ShowsBatteryTemperature() const { return m_bShowBatteryTemp; }
    void SetFahrenheit(bool fahrenheit);
    bool Fahrenheit() const { return m_bFahrenheit; }
    // The scale the tests need now, in the unit shown; none while hidden or
    // while no test has a temperature.
    std::optional<ChartScales::Degrees> TemperatureScale();

    // The derived plot rectangle of the last layout.
    int PlotLeft() const { return m_nLeftMargin + m_nVoltLabelBand; }
    int PlotRight() const { return m_nWidth - m_nLegendWidth - m_nRightMargin - m_nTempLabelBand; }
    int PlotTop() const { return m_nTopMargin + m_nTitleBand; }
    int PlotBottom() const { return m_nHeight - m_nAmpHrLabelBand - m_nBottomMargin; }

    // The print scale's reference: the screen width a page is scaled from.
    static constexpr int kReferenceScreenWidth = 1024;

    // Chart state, in this order.
    int m_nScreenWidth = kReferenceScreenWidth;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nLeftMargin = 0, m_nRightMargin = 0, m_nTopMargin = 0, m_nBottomMargin = 0;
    int m_nVoltLabelBand = 0;
    int m_nLegendWidth = 0;
    int m_nTempLabelBand = 0;  // the temperature scale's, right of the plot
    int m_nTitleBand = 0;
    int m_nAmpHrLabelBand = 0;
    bool m_bScreenObjects = false;
    bool m_bMonochrome = false;
    bool m_bAutomatic = true;
    double m_dVoltTop = 0, m_dVoltBottom = 0;
    float m_fAmpHrLeft = 0, m_fAmpHrRight = 0;
    bool m_bShowTitle = true, m_bShowLegend = false, m_bShowGridlines = true, m_bShowCutoffLine = false;
    std::string m_strTitle;
    bool m_bMorePages = false;
    int m_nNextTest = 0;
    int m_nCurrentPage = 1;
    // Legend entries of the last layout that fit above the plot's bottom;
    // the tests after them are summed up in a last line ("+ 7 more"). -1:
    // not even that line fits.
    int m_nLegendEntries = 0;

    static constexpr DrawSurface::Colour kIvory = DrawSurface::Rgb(255, 255, 240);

    static std::string MoreText(int hidden);

private:
    // The legend's vertical layout: the first entry's baseline, the distance
    // from one entry to the next, and how far below its baseline an entry's
    // name line, description and "more" line reach.
    struct LegendRows {
        int first = 0, step = 0, nameAscent = 0, nameLine = 0, entryDepth = 0, moreDepth = 0;
    };
    LegendRows LegendRowsOf(DrawSurface& dc, float s) const;
    void MeasureLegend(DrawSurface& dc, float s);
    void AutomaticTitleAndLegend();
    void MakeObjects(DrawSurface& dc);
    float Layout(DrawSurface& dc);
    void DrawVoltageScale(DrawSurface& dc, int d2, int d3);
    void DrawCutoffLine(DrawSurface& dc, int d2, int d3);
    void DrawHorizontalScale(DrawSurface& dc, int d2);
    void DrawLegend(DrawSurface& dc, float s);
    void DrawCurves(DrawSurface& dc, float s);
    void DrawTemperatureScale(DrawSurface& dc, int d2, int d3);
    void DrawTemperatureCurves(DrawSurface& dc, float s);
    // The samples [first, last) of a test that reach into `clip`: all of
    // them when `all`.
    std::pair<std::size_t, std::size_t> SamplesToPaint(ChartSeries& series, const TestRun& test, const DrawSurface::Rect& clip,
                                                       bool all) const;
    void DrawPageFrameAndHeader(DrawSurface& dc);
    DrawSurface::Pen TestPen(const TestRun& test, float s, bool monochrome) const;
    void FitHorizontal(bool growOnly);
    ChartSeries& SeriesOf(std::size_t test);
    // The screen's range changed: repaint, and say whether it is zoomed.
    void ViewChanged();

    CDravikDoc* m_pDoc;
    ViewHost* m_pHost;
    ChartObjects m_objects;
    int m_nClientWidth = 0, m_nClientHeight = 0;
    // Where the details of each printed page start, so a page drawn again
    // (print preview) shows the same tests.
    std::vector<int> m_pageStarts;

    ChartViewport m_viewport;
    // The ends of the time and watt-hour axes, chosen as the amp-hour end is.
    double m_dTimeRight = 0, m_dWattHrRight = 0;
    // What one paint maps with: the screen's range shown, or a print's whole chart.
    PlotMapping m_map;
    bool m_bZoomedPaint = false;
    bool m_bWholeChartPaint = false;
    DrawSurface::Rect m_screenPlot{0, 0, 0, 0};
    // One for each test, in set order.
    std::vector<ChartSeries> m_series;

    std::vector<const TestRun*> m_highlighted;
    bool m_bShowBatteryTemp = false;
    bool m_bFahrenheit = false;
    // The temperature scale of the last layout; none: not drawn.
    std::optional<ChartScales::Degrees> m_tempScale;
};
