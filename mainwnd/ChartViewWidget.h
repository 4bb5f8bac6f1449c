#pragma once

#include <QWidget>

class QPainter;
#include <functional>

#include "chart/CDravikView.h"
#include "chart/ViewHost.h"

// The window of the chart view: paints the document's chart and repaints
// what the view asks for.
class ChartViewWidget : public QWidget, public ViewHost {
    Q_OBJECT
public:
    ChartViewWidget(CDravikDoc* doc, QWidget* parent = nullptr);

    CDravikView& View() { return m_view; }
    void SetMenuRebuilder(std::function<void()> rebuild) { m_rebuildMenu = std::move(rebuild); }

    void Invalidate() override { update(); }
    void InvalidateRect(const DrawSurface::Rect& r) override;
    void RebuildRemoveTestMenu() override {
        if (m_rebuildMenu) m_rebuildMenu();
    }

    // What an empty chart shows.
    static constexpr const char* kHint =
        "No test on the chart yet.\n\nTo run one, type a Test Name, choose the Battery Type, check the "
        "values beside them and press Start.\nTo look at a saved test, choose File > Open.";

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintHint(QPainter& painter);

    CDravikView m_view;
    std::function<void()> m_rebuildMenu;
};
