// A full paint of 10 tests x 100,000 samples into a 1920 x 1080 image beside
// a bare QPainter::drawPolyline of the same points with the same pens, and
// beside a paint zoomed into 1 % of the amp-hour range; the repaint of the
// newest segment with 1,000 and 100,000 samples drawn; the readout of a
// mouse move over 10 tests of 1,000 and of 100,000 samples; and the print of
// 1,000 and 10,000 tiny tests into a PDF (its time grows with the pages:
// about six tests a page).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>

#include "chart/CDravikView.h"
#include "data/CDravikDoc.h"
#include "data/PlotPalette.h"
#include "data/StandaloneDocumentHost.h"
#include "platform/qt/ChartPrinter.h"
#include "platform/qt/QPainterSurface.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"

namespace {

// Used as the image size, the view's client size and the surface's device resolution, so one pixel
// of the view is one pixel of the image.
constexpr int kWidth = 1920, kHeight = 1080;

// The members are constructed in declaration order: the host, prompter and dialogs exist before
// the document that takes them, and the document exists before the view that registers with it.
struct Chart {
    StandaloneDocumentHost host;
    RecordingPrompter prompter;
    ScriptedFileDialogs dialogs;
    CDravikDoc doc{host, prompter, dialogs, nullptr};
    CDravikView view{&doc, nullptr};

    Chart(int tests, int samples) {
        for (int t = 0; t < tests; ++t) {
            // Each test's volts start 0.05 V below the one before and fall by 1.5 V over the test:
            // with 100,000 samples, test 2 at sample 50,000 reads round(465.0) / 100 = 4.65 V.
            doc.AddTest("Test " + std::to_string(t), 1, 2.0f, 4, 1.0f + 0.1f * t, 3.6f, PlotPalette::ForIndex(t));
            // A discharge as the analyzer logs it: 10 mV steps of the converter.
            for (int s = 1; s <= samples; ++s)
                doc.Current()->samples.Insert(s, std::round((5.5 - 1.5 * s / samples - 0.05 * t) * 100) / 100);
        }
        // Ranges are computed once after all samples are in; `OnInitialUpdate` then fits the
        // scales to them before the size is set for the first paint.
        doc.RecomputeRanges();
        view.OnInitialUpdate();
        view.SetClientSize(kWidth, kHeight);
    }
    // The default area has right equal to left, so no clip is set and the whole image is painted;
    // any wider area clips the painter and is passed on as the paint rectangle.
    void Paint(QImage& image, DrawSurface::Rect area = {0, 0, 0, 0}) {
        QPainter painter(&image);
        if (area.right > area.left)
            painter.setClipRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
        // Resolution equal to the image size; the paint rectangle tells the view which part is
        // being repainted.
        QPainterSurface::Caps caps;
        caps.horzRes = kWidth;
        caps.vertRes = kHeight;
        caps.paintRect = area;
        QPainterSurface surface(painter, caps);
        view.OnDraw(surface);
    }
};

// Each iteration repaints the whole chart into the same image, so no allocation of the image is
// timed.
void BM_FullPaint(benchmark::State& state) {
    Chart chart(10, 100000);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) chart.Paint(image);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BarePolyline(benchmark::State& state) {
    Chart chart(10, 100000);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    chart.Paint(image);  // lays the chart out
    const CDravikView& v = chart.view;
    std::vector<std::vector<QPoint>> curves;
    std::vector<QPen> pens;
    for (const auto& test : chart.doc.Tests()) {
        // Points are mapped with the view's own offsets but not thinned, so each sample is drawn
        // even where many share a pixel.
        std::vector<QPoint> points;
        for (const Sample& s : test->samples)
            points.emplace_back(v.PlotLeft() + v.AmpHrOffset(CDravikDoc::AmpHours(s.seconds, test->testAmps)),
                                v.PlotBottom() - v.VoltOffset(s.volts));
        curves.push_back(std::move(points));
        // Width 2 with round caps and joins, in the test's colour.
        QPen pen(QPainterSurface::ToQColor(test->colour), 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        pens.push_back(pen);
    }
    // Clipped to the plot rectangle, as the view clips its curves.
    const QRect plot(v.PlotLeft(), v.PlotTop(), v.PlotRight() - v.PlotLeft(), v.PlotBottom() - v.PlotTop());
    for (auto _ : state) {
        // A new painter each iteration, as `Paint` makes one for each paint.
        QPainter painter(&image);
        painter.setClipRect(plot);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            painter.setPen(pens[i]);
            painter.drawPolyline(curves[i].data(), static_cast<int>(curves[i].size()));
        }
    }
}
BENCHMARK(BM_BarePolyline)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ZoomedPaint(benchmark::State& state) {
    Chart chart(10, 100000);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    chart.Paint(image);  // lays the chart out
    // The screen mapping exists only after the first paint has laid the chart out.
    const DrawSurface::Rect plot = chart.view.ScreenMapping().Plot();
    // A factor of 0.01 around the plot's centre along the horizontal axis only, so each paint
    // shows about 1 % of the amp-hour range and draws only the samples that reach into it.
    chart.view.ZoomAround({(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2}, 0.01,
                          ChartViewport::Axes::Horizontal);
    for (auto _ : state) chart.Paint(image);
}
BENCHMARK(BM_ZoomedPaint)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The pointer visits an 8 x 8 grid over the plot, near and far from the curves.
void BM_Readout(benchmark::State& state) {
    // The 8 x 8 pointer grid lies at the centres of sixteenths of the plot: i = 0 gives left +
    // width / 16 and i = 7 gives left + 15 × width / 16.
    Chart chart(10, static_cast<int>(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    chart.Paint(image);
    const DrawSurface::Rect plot = chart.view.ScreenMapping().Plot();
    std::vector<DrawSurface::Point> pointer;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            pointer.push_back({plot.left + (plot.right - plot.left) * (2 * i + 1) / 16,
                               plot.top + (plot.bottom - plot.top) * (2 * j + 1) / 16});
    chart.view.ReadoutAt(pointer[0]);  // the first search makes its envelope, once per change of the samples
    std::size_t k = 0;
    for (auto _ : state) {
        // The index cycles through the 64 points, so no two consecutive searches start from the
        // same place.
        const auto readout = chart.view.ReadoutAt(pointer[k++ % pointer.size()]);
        // Taking the status text keeps its formatting in the timed work and stops the readout from
        // being dropped.
        benchmark::DoNotOptimize(readout ? readout->StatusText() : std::string());
    }
}
BENCHMARK(BM_Readout)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_NewestSegment(benchmark::State& state) {
    // A single test, whose last two samples bound the area repainted in each iteration.
    Chart chart(1, static_cast<int>(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    chart.Paint(image);
    const CDravikView& v = chart.view;
    const TestRun& test = *chart.doc.Current();
    // The same mapping from a sample to a pixel as in the bare polyline benchmark.
    const auto point = [&](const Sample& s) {
        return DrawSurface::Point{v.PlotLeft() + v.AmpHrOffset(CDravikDoc::AmpHours(s.seconds, test.testAmps)),
                                  v.PlotBottom() - v.VoltOffset(s.volts)};
    };
    // Reads the second-to-last sample, so the test needs at least two; both arguments give 1,000
    // or more.
    const auto a = point(test.samples[test.samples.size() - 2]), b = point(test.samples.back());
    // The rectangle around the newest segment is grown by 1 pixel on the left and top and by 2 on
    // the right and bottom.
    const DrawSurface::Rect segment{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2,
                                    std::max(a.y, b.y) + 2};
    for (auto _ : state) chart.Paint(image, segment);
}
BENCHMARK(BM_NewestSegment)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PrintTinyTests(benchmark::State& state) {
    // Tests of two samples each, so the time goes to laying out pages rather than to curves.
    Chart chart(static_cast<int>(state.range(0)), 2);
    QTemporaryDir folder;
    QPrinter printer(ChartPrinter::kMode);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("tiny.pdf"));
    // A fixed page size keeps the count of tests per page, and so the count of pages, the same
    // from run to run.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    int pages = 0;
    for (auto _ : state) pages = ChartPrinter::Print(chart.view, printer, false).printed;
    // The pages of the last (and only) iteration are reported beside its time.
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintTinyTests)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Without a platform set, Qt runs offscreen so that the benchmarks need no display; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text drawn by QPainter and the PDF printer need a QGuiApplication, created before any
    // benchmark runs.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
