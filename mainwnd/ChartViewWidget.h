#pragma once

#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>

#include "chart/CDravikView.h"
#include "chart/ViewHost.h"

class QPainter;

// The window of the chart view: paints the document's chart and repaints
// what the view asks for, and turns the mouse and the keys into the view's
// readout, zoom and pan. The chart is kept painted beside the window, so
// that the crosshair follows the pointer without painting the chart again.
class ChartViewWidget : public QWidget, public ViewHost {
    Q_OBJECT
public:
    ChartViewWidget(CDravikDoc* doc, QWidget* parent = nullptr);

    CDravikView& View() { return m_view; }
    void SetMenuRebuilder(std::function<void()> rebuild) { m_rebuildMenu = std::move(rebuild); }

    void Invalidate() override;
    void InvalidateRect(const DrawSurface::Rect& r) override;
    void RebuildRemoveTestMenu() override {
        if (m_rebuildMenu) m_rebuildMenu();
    }
    void ZoomChanged() override;

    // Zooms by `factor` around the plot's middle, as + and - do.
    void ZoomAroundMiddle(double factor);
    // The readout shown now, if any.
    const std::optional<ChartReadout>& Readout() const { return m_readout; }

    // What an empty chart shows.
    static constexpr const char* kHint =
        "No test on the chart yet.\n\nTo run one, type a Test Name, choose the Battery Type, check the "
        "values beside them and press Start.\nTo look at a saved test, choose File > Open.";
    // A wheel notch, a + or a - zooms by this much.
    static constexpr double kZoomStep = 0.8;

signals:
    // The status bar's text of the readout; empty when it goes.
    void ReadoutChanged(const QString& text);
    void ZoomedChanged(bool zoomed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class Drag { None, Rectangle, Pan };

    void PaintHint(QPainter& painter);
    void PaintChart();
    // The readout at the pointer's place (none: off the plot, or dragging).
    void UpdateReadout();
    void HideReadout();
    void RepaintPlot();
    static DrawSurface::Point PointOf(const QPointF& p);

    CDravikView m_view;
    std::function<void()> m_rebuildMenu;
    QPixmap m_chart;
    QRegion m_dirty;
    std::optional<ChartReadout> m_readout;
    std::optional<QPoint> m_pointer;  // over the widget
    bool m_bReadoutStale = false;
    Drag m_drag = Drag::None;
    QPoint m_dragStart, m_dragLast;
    bool m_bSpaceHeld = false;
    bool m_bZoomed = false;
};
