// Traces edited through their labels in the view's edit modes: labels picked
// up (the traces taken out of their panes, or copies) to float with the
// annotations, deleted by click or box with the cursors kept on their traces,
// an empty pane deleted by a click in its plot area, and the vertical axes no
// trace uses any more removed. The view gives the rectangle each label is
// drawn in. Plain view coordinates, y up.
#pragma once

#include "waveform/plot/plot_annotations.h"
#include "waveform/plot/plot_records.h"

#include <vector>

namespace tarvex {

class CRawSimDataSet;
class PlotViewModel;

// Per pane, per trace: the rectangle its label is drawn in (a width of 0 or
// less: no label; panes or traces beyond the table have none).
using TraceLabelBoxes = std::vector<std::vector<PlotRect>>;

// Picks up the label under p (the trace taken out of its pane unless copied) /
// every label lying in the box with corners a and b; the number picked up.
int PickClickedTrace(std::vector<sPane>& panes, const TraceLabelBoxes& boxes, AnnotationSprites& sprites,
                     PlotPoint p, bool copy);
int PickTraceLabelsInBox(std::vector<sPane>& panes, const TraceLabelBoxes& boxes, AnnotationSprites& sprites,
                         PlotPoint a, PlotPoint b, bool copy);
// Deletes the trace whose label is under p / whose labels lie in the box; the
// cursors stay on their traces (a cursor whose trace went is removed) and the
// axes no trace uses any more go.
int DeleteClickedTraceLabel(std::vector<sPane>& panes, CRawSimDataSet* set, const TraceLabelBoxes& boxes,
                            PlotPoint p);
int DeleteTraceLabelsInBox(std::vector<sPane>& panes, CRawSimDataSet* set, const TraceLabelBoxes& boxes,
                           PlotPoint a, PlotPoint b);
// Deletes the first pane without traces whose plot area holds p, unless it is
// the only pane; 1 when one went.
int DeleteClickedEmptyPane(std::vector<sPane>& panes, PlotPoint p);
// Removes from every pane the vertical axes whose unit no trace of the pane
// has (not for complex data).
void CullUnusedAxes(std::vector<sPane>& panes, const CRawSimDataSet* set);
// Puts the floating labels down: each adds a trace of its text to the pane
// under it, autoranged for it. Call before DropSprites (which resets the turn).
void DropTraceSprites(PlotViewModel& model, AnnotationSprites& sprites);

} // namespace tarvex
