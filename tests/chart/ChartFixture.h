#pragma once

#include <gtest/gtest.h>

#include "chart/CDravikView.h"
#include "chart/ViewHost.h"
#include "data/CDravikDoc.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ScriptedFileDialogs.h"

// Records what the view asks of its window.
class FakeViewHost : public ViewHost {
public:
    int invalidations = 0;
    std::vector<DrawSurface::Rect> rects;
    int menuRebuilds = 0;
    void Invalidate() override { ++invalidations; }
    void InvalidateRect(const DrawSurface::Rect& r) override { rects.push_back(r); }
    void RebuildRemoveTestMenu() override { ++menuRebuilds; }
};

// A chart of 800 x 500 pixels at 96 dpi on the recorder. With its fixed
// metrics the plot spans x 63 to 795 and, with a title, y 24 to 437.
class ChartTest : public ::testing::Test {
protected:
    ChartTest() { view.SetClientSize(800, 500); }

    // A test of NiCd cells with samples (seconds, volts) at 1 A.
    void AddTest(const std::string& name, std::vector<std::pair<int, double>> samples, int cells = 4,
                 float cutoff = 3.6f, float amps = 1.0f) {
        doc.AddTest(name, 1, 1.0f, cells, amps, cutoff, 0);
        for (auto [s, v] : samples) doc.AddSample(s, v);
    }
    RecordingSurface& Paint() {
        surface = RecordingSurface();
        view.OnDraw(surface);
        return surface;
    }
    // A printer's page at 600 dpi, 8 inches wide and vertRes / 600 high.
    static RecordingSurface PrinterPage(int vertRes = 6300) {
        RecordingSurface s;
        s.printing = true;
        s.horzRes = 4800;
        s.vertRes = vertRes;
        s.logPixelsX = s.logPixelsY = 600;
        return s;
    }
    // Page 1 of a print job, as printed after a screen 1024 pixels wide.
    RecordingSurface PrintFirstPage(bool mono, int vertRes = 6300) {
        RecordingSurface page = PrinterPage(vertRes);
        view.m_nScreenWidth = 1024;
        view.OnPreparePrinting(mono);
        view.OnPrepareDC(1);
        view.OnDraw(page);
        return page;
    }

    FakeDocumentHost host;
    RecordingPrompter prompter;
    ScriptedFileDialogs dialogs;
    CDravikDoc doc{host, prompter, dialogs, nullptr};
    FakeViewHost viewHost;
    CDravikView view{&doc, &viewHost};
    RecordingSurface surface;
};
