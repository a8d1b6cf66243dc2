// How the panes of a plot window share its height: pane 0 lowest, each pane
// holding from the bottom up its horizontal-axis label line, the tick labels,
// the plot area and the band of trace labels laid out in a grid. The plot width
// is the same for every pane, and so is the plot height. Plain geometry, y up.
#pragma once

#include "waveform/plot/plot_records.h"

#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class PlotTextMeasurer;

// What the layout decides for one pane beside the pane's own rectangles.
struct PaneLabelLayout {
    bool traceLabelsHidden = false;
    double bandHeight = 0.0;
    int gridColumns = 0;
    int gridRows = 0;
    bool showParametricLabel = false;
};

struct PlotLayout {
    std::vector<PaneLabelLayout> panes;
    double tickSize = 0.0;
    double largePixelRadius = 2.0;
    bool tooSmall = false;
};

// The size the vertical axes of one side (0 left, 1 right) need.
PlotSize SideAxisLabelExtent(const sPane& pane, int side);
// The trace-label grid for a plot width; returns the band height.
double LayoutTraceLabels(const sPane& pane, PaneLabelLayout& labels, double plotWidth, double tick);
// Two panes that need horizontal axes of their own.
bool XAxisDiffers(const sPane& pane, const sPane& other);
// Places every pane in the frame (origin at its lower left corner, width,
// height): m_plotRect, m_paneRect and m_drawXaxis of each pane. With
// `nameAxisVariable` every pane that draws its horizontal axis also keeps a
// line below it for the axis's name.
PlotLayout LayoutPanes(std::vector<sPane>& panes, const PlotRect& frame, const PlotTextMeasurer& measurer,
                       bool nameAxisVariable = false);
// The axis variable says nothing by its tick labels alone (neither time nor
// frequency: a swept source, a stepped parameter): the horizontal axis is
// named. The name drawn below a pane's axis: its parametric expression, else
// the axis variable's.
bool AxisVariableNeedsName(const CRawSimDataSet* set);
std::wstring HorizontalAxisName(const sPane& pane, const CRawSimDataSet* set);
// Runs are told apart by colour only when every pane shows one quantity and at
// least two panes do.
bool ColorIsStep(const std::vector<sPane>& panes, CRawSimDataSet* set);
// The trace whose label lies under the point (strictly inside its box); -1 when none.
int TraceLabelHit(const sPane& pane, const PaneLabelLayout& labels, PlotPoint point,
                  const PlotTextMeasurer& measurer);
// Where trace k's label is drawn: the centre x and the top of its row.
PlotPoint TraceLabelAnchor(const sPane& pane, const PaneLabelLayout& labels, int k);
// The horizontal axis's label under point p (the pane's parametric expression,
// else the name of the axis variable) when the pane shows one: between the
// bottom of the pane and of its plot area, no higher than the label's height
// above the pane's bottom and within half its width of the plot's centre.
// Empty when p is not on it.
std::wstring ParametricLabelHit(const sPane& pane, const PaneLabelLayout& labels, const CRawSimDataSet* set,
                                PlotPoint p, const PlotTextMeasurer& measurer);

} // namespace tarvex
