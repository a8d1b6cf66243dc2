/*
 * Divides a plot window's frame among its stacked panes and finds which label a point falls on.
 * LayoutPanes takes the label sizes already stored in each sPane, derives margins common to all
 * panes, works out one plot height, then stacks the panes upward and writes their rectangles back.
 * The trace-label grid and the label flags go into a PaneLabelLayout per pane. The anchor and
 * hit-test functions need both results, so they are only meaningful after a layout of the same
 * panes.
 */
#include "waveform/viewer/plot_pane_layout.h"

#include "engine/core/string_utils.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_text_measurer.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// An expression on one side only counts as a difference; two expressions are compared without
// regard to case, and two empty ones are equal.
bool ParametricDiffers(const sPane& a, const sPane& b) {
    if (a.m_parametric.empty() != b.m_parametric.empty()) return true;
    return !a.m_parametric.empty() && !EqualsNoCaseSV(a.m_parametric, b.m_parametric);
}

} // namespace

PlotSize SideAxisLabelExtent(const sPane& pane, int side) {
    // Axes alternate sides by index, even on the left and odd on the right, so the loop steps by
    // two: with five axes, side 0 combines axes 0, 2 and 4.
    PlotSize size = pane.m_yLabelSize[static_cast<std::size_t>(side)];
    // An axis outside another takes its labels' width and, for the 1.5 ticks
    // it stands out and the tick its labels stand off, a label height.
    for (int a = side + 2; a < pane.m_nYaxes && a < kPlotMaxYAxes; a += 2) {
        size.width += pane.m_yLabelSize[static_cast<std::size_t>(a)].width +
                      pane.m_yLabelSize[static_cast<std::size_t>(a)].height;
        size.height = std::max(size.height, pane.m_yLabelSize[static_cast<std::size_t>(a)].height);
    }
    return size;
}

// A column needs the label width plus two ticks. With a plot width of 500, a tick of 6 and labels
// 88 wide, 500 / 100 gives 5 columns, so 7 traces take (7 + 4) / 5 = 2 rows. Hidden labels still
// leave half a tick, and a pane without traces keeps one row's height; both leave the grid at 0 by
// 0, which TraceLabelHit treats as nothing to hit.
double LayoutTraceLabels(const sPane& pane, PaneLabelLayout& labels, double plotWidth, double tick) {
    labels.gridColumns = labels.gridRows = 0;
    if (labels.traceLabelsHidden) return tick / 2.0;
    const int n = pane.m_nTracesAssigned;
    const double lw = pane.m_traceLabelSize.width, lh = pane.m_traceLabelSize.height;
    if (n == 0) return lh;
    int columns = static_cast<int>(plotWidth / (2.0 * tick + lw));
    int rows = 1;
    if (n <= columns) {
        columns = n;
    } else {
        // A plot narrower than one label yields no columns; at least one is forced so that the
        // division below is defined.
        columns = std::max(columns, 1);
        rows = (n + columns - 1) / columns;
    }
    labels.gridColumns = columns;
    labels.gridRows = rows;
    return rows * lh;
}

// The limits are compared exactly, so the smallest difference between two panes gives the upper
// one an axis of its own.
bool XAxisDiffers(const sPane& pane, const sPane& other) {
    return pane.m_xLow != other.m_xLow || pane.m_xHigh != other.m_xHigh || pane.m_xLog != other.m_xLog ||
           ParametricDiffers(pane, other);
}

bool AxisVariableNeedsName(const CRawSimDataSet* set) {
    if (!set || set->m_nVariables == 0 || !set->m_vars[0].m_name) return false;
    return (set->m_vars[0].m_flags & (kVarTime | kVarFrequency)) == 0;
}

std::wstring HorizontalAxisName(const sPane& pane, const CRawSimDataSet* set) {
    if (!pane.m_parametric.empty()) return pane.m_parametric;
    if (!set || set->m_nVariables == 0 || !set->m_vars[0].m_name) return L"";
    return set->m_vars[0].m_name;
}

PlotLayout LayoutPanes(std::vector<sPane>& panes, const PlotRect& frame, const PlotTextMeasurer& measurer,
                       bool nameAxisVariable) {
    PlotLayout layout;
    layout.panes.resize(panes.size());
    if (panes.empty()) return layout;
    const double W = frame.size.width, H = frame.size.height;

    // Side extents, character size and the most vertical axes over all panes.
    PlotSize left = SideAxisLabelExtent(panes[0], 0), right = SideAxisLabelExtent(panes[0], 1);
    PlotSize ch = panes[0].m_xLabelSize;
    // With no horizontal label size stored in pane 0, one measured letter stands in, and it also
    // replaces a side extent of zero height; otherwise the tick could come out as 0.
    if (ch.height == 0.0) ch = measurer.TextExtent(L"W");
    if (left.height == 0.0) left = ch;
    if (right.height == 0.0) right = ch;
    int nY = panes[0].m_nYaxes;
    for (std::size_t k = 1; k < panes.size(); ++k) {
        const PlotSize l = SideAxisLabelExtent(panes[k], 0), r = SideAxisLabelExtent(panes[k], 1);
        left.width = std::max(left.width, l.width);
        left.height = std::max(left.height, l.height);
        right.width = std::max(right.width, r.width);
        right.height = std::max(right.height, r.height);
        ch.width = std::max(ch.width, panes[k].m_xLabelSize.width);
        ch.height = std::max(ch.height, panes[k].m_xLabelSize.height);
        nY = std::max(nY, panes[k].m_nYaxes);
    }
    const double labelH = std::max(left.height, right.height);
    const double tick = labelH / 2.0;
    layout.tickSize = tick;
    layout.largePixelRadius = std::max(tick / 2.0, 2.0);

    const double halfChar = (ch.width + 1.0) / 2.0;
    const double leftMargin = nY != 0 ? std::max(left.width + tick, halfChar) : halfChar;
    // The outer side keeps at least half a character. For right labels 40 wide and a tick of 6 the
    // margin is 40 + (18 + 1) / 2 = 49.5.
    const double rightMargin =
        nY >= 2 && right.width + tick >= halfChar ? right.width + (3.0 * tick + 1.0) / 2.0 : halfChar;
    const double plotWidth = W - leftMargin - rightMargin;

    // Gives the height left for each plot area after the trace bands, tick labels and axis names
    // are subtracted, split evenly; it can be negative. It also sets the pane and label fields
    // that the placement loop reads, so the last pass run decides them.
    auto heights = [&](bool secondPass) {
        double bands = 0.0, reserved = 0.0;
        int nX = 0;
        for (std::size_t k = 0; k < panes.size(); ++k) {
            sPane& pane = panes[k];
            PaneLabelLayout& labels = layout.panes[k];
            labels.traceLabelsHidden = secondPass;
            labels.bandHeight = LayoutTraceLabels(pane, labels, plotWidth, tick);
            bands += labels.bandHeight;
            // A pane whose horizontal axis matches that of the pane below shares it and draws
            // none; the lowest pane has nothing below it and always draws.
            pane.m_drawXaxis = k == 0 || XAxisDiffers(pane, panes[k - 1]);
            if (k == 0)
                labels.showParametricLabel =
                    !pane.m_parametric.empty() || (panes.size() >= 2 && !panes[1].m_parametric.empty());
            else
                labels.showParametricLabel = ParametricDiffers(pane, panes[k - 1]);
            // A Nyquist pane's horizontal axis is the real part, not the axis variable.
            if (nameAxisVariable && pane.m_drawXaxis && pane.m_representation != 1) labels.showParametricLabel = true;
            if (pane.m_drawXaxis) ++nX;
            if (secondPass ? !pane.m_parametric.empty() : labels.showParametricLabel) reserved += labelH;
        }
        return (H - bands - (nX * (ch.height + tick) + reserved)) / static_cast<double>(panes.size());
    };
    double plotHeight = heights(false);
    // Trace labels are given up for all panes together, when the plots would be lower than half a
    // tick.
    if (plotHeight < tick / 2.0) plotHeight = heights(true);
    layout.tooSmall = plotHeight <= 5.0;

    // y is the bottom of the current pane and moves up to its top, so each pane starts exactly
    // where the previous one ends. A pane without its own axis has its plot area start right at y.
    double y = frame.origin.y;
    const double x = frame.origin.x + leftMargin;
    for (std::size_t k = 0; k < panes.size(); ++k) {
        sPane& pane = panes[k];
        double py = y;
        if (pane.m_drawXaxis) {
            py = y + ch.height + tick;
            const bool previousHas = k > 0 && !panes[k - 1].m_parametric.empty();
            if (layout.panes[k].showParametricLabel || !pane.m_parametric.empty() || previousHas)
                py += pane.m_xLabelSize.height;
        }
        pane.m_plotRect = PlotRect{{x, py}, {plotWidth, plotHeight}};
        const double band = layout.panes[k].bandHeight;
        pane.m_paneRect = PlotRect{{frame.origin.x, y}, {W, py + plotHeight + band - y}};
        y = py + plotHeight + band;
    }
    return layout;
}

bool ColorIsStep(const std::vector<sPane>& panes, CRawSimDataSet* set) {
    if (!set || !set->IsStepped() || panes.size() < 2 || CountStepRuns(set) < 2) return false;
    // Panes without traces are passed over, but a single pane with two or more traces rules the
    // scheme out.
    int single = 0;
    for (const sPane& pane : panes) {
        if (pane.TraceCount() >= 2) return false;
        if (pane.TraceCount() == 1) ++single;
    }
    return single > 1;
}

// Traces fill the grid from left to right, starting with the top row. With 5 columns, trace 6
// lands in column 1 of row 1, one label height below the top of the band.
PlotPoint TraceLabelAnchor(const sPane& pane, const PaneLabelLayout& labels, int k) {
    const int columns = std::max(labels.gridColumns, 1);
    const int col = k % columns, row = k / columns;
    const double w = std::trunc(pane.m_plotRect.size.width / columns);
    const double x = pane.m_plotRect.Left() + col * w + w / 2.0;
    const double y = std::trunc(pane.m_plotRect.Top() + labels.bandHeight - row * pane.m_traceLabelSize.height);
    return {x, y};
}

std::wstring ParametricLabelHit(const sPane& pane, const PaneLabelLayout& labels, const CRawSimDataSet* set,
                                PlotPoint p, const PlotTextMeasurer& measurer) {
    if (!labels.showParametricLabel) return {};
    const double bottom = pane.m_paneRect.Bottom();
    const PlotRect& plot = pane.m_plotRect;
    // Points outside the strip between pane bottom and plot area are rejected before any text is
    // measured.
    if (!(p.y > bottom && p.y < plot.Bottom())) return {};
    std::wstring label = HorizontalAxisName(pane, set);
    const PlotSize size = measurer.TextExtent(label);
    const double centre = plot.Left() + plot.size.width / 2.0;
    if (!(p.y < bottom + size.height && std::fabs(p.x - centre) < size.width / 2.0)) return {};
    return label;
}

// Walks the traces in the same cell order as TraceLabelAnchor and measures each label's own text,
// so a point in the gap beside a short label is a miss.
int TraceLabelHit(const sPane& pane, const PaneLabelLayout& labels, PlotPoint p, const PlotTextMeasurer& measurer) {
    const PlotRect& plot = pane.m_plotRect;
    if (pane.m_traces.empty() || labels.gridColumns <= 0) return -1;
    if (!(p.x > plot.Left() && p.x < plot.Right() && p.y > plot.Top() && p.y < plot.Top() + labels.bandHeight))
        return -1;
    const double columnWidth = plot.size.width / labels.gridColumns;
    int col = 0, row = 0;
    for (int i = 0; i < pane.TraceCount(); ++i) {
        const PlotSize size = measurer.TextExtent(pane.m_traces[static_cast<std::size_t>(i)].Text());
        const double cx = std::trunc(plot.Left() + col * columnWidth + columnWidth / 2.0);
        const double top = std::trunc(plot.Top() + labels.bandHeight - row * pane.m_traceLabelSize.height);
        if (cx - size.width / 2 < p.x && p.x < cx + size.width / 2 && top - size.height < p.y && p.y < top) return i;
        if (++col == labels.gridColumns) {
            col = 0;
            ++row;
        }
    }
    return -1;
}

} // namespace tarvex
