#pragma once

#include <QWidget>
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDravikView m_view;
    std::function<void()> m_rebuildMenu;
};
