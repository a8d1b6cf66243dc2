// The vertical layout of the panes: the margins the vertical axes take, so that
// the labels of an axis outside another stay inside the view.
#include "waveform/plot/plot_records.h"
#include "waveform/plot/plot_text_measurer.h"
#include "waveform/viewer/plot_pane_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarvex {
namespace {

class FixedMeasurer final : public PlotTextMeasurer {
public:
    PlotSize TextExtent(std::wstring_view text) const override {
        return {8.0 * static_cast<double>(text.size()), 14.0};
    }
};

// Three vertical axes ("V", "A" at the right frame, "W" outside the "V"
// labels) and four (a second one on the right): the outer axes stand the
// widths of the inner labels and 1.5 ticks out, their labels a tick beyond,
// and all of it lies inside the view.
TEST(PlotPaneLayout, OuterAxisLabelsStayInsideTheView) {
    for (int axes : {3, 4}) {
        SCOPED_TRACE(axes);
        std::vector<sPane> panes(1);
        sPane& pane = panes[0];
        pane.m_nYaxes = axes;
        pane.m_yLabelSize[0] = {40.0, 14.0};
        pane.m_yLabelSize[1] = {30.0, 14.0};
        pane.m_yLabelSize[2] = {50.0, 14.0};
        pane.m_yLabelSize[3] = {36.0, 14.0};
        pane.m_xLabelSize = {30.0, 14.0};
        const PlotRect frame{{0.0, 0.0}, {600.0, 400.0}};
        const PlotLayout layout = LayoutPanes(panes, frame, FixedMeasurer(), false);
        const double t = layout.tickSize;
        const PlotRect& P = pane.m_plotRect;
        // Axis 2 and its labels, right-aligned a tick left of it.
        const double x2 = P.Left() - std::trunc(pane.m_yLabelSize[0].width + 1.5 * t);
        EXPECT_GE(x2 - t - pane.m_yLabelSize[2].width, frame.Left());
        if (axes == 4) {
            // Axis 3 and its labels, which start 2 pixels past its tick.
            const double x3 = P.Right() + std::trunc(pane.m_yLabelSize[1].width + 1.5 * t);
            EXPECT_LE(x3 + t + 2.0 + pane.m_yLabelSize[3].width, frame.Right());
        }
    }
}

} // namespace
} // namespace tarvex
