/*
 * Turns clicks and boxes over trace labels into edits of the panes. LabelsTaken runs a hit test
 * over the label rectangles and yields (pane, trace) pairs, which Pick turns into floating sprites
 * and Delete removes with cursor and axis upkeep. The pairs and the rectangles are plain indexes
 * into the panes, so both must describe the panes as they are at the call, and they go stale once
 * a trace is removed. DropTraceSprites is the way back: a floating label carries only its text,
 * from which a new trace is made in the pane it lands on.
 */
#include "waveform/plot/plot_trace_labels.h"

#include "engine/core/string_utils.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_text_measurer.h"
#include "waveform/plot/plot_view_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace tarvex {

namespace {

// Only so many traces of one pane are looked at by a box delete.
constexpr int kMaxBoxDeleteTraces = 1024;

// Null means that the trace cannot be hit; Pick may dereference the result because its pairs have
// already passed this test.
const PlotRect* LabelBox(const TraceLabelBoxes& boxes, std::size_t pane, std::size_t trace) {
    if (pane >= boxes.size() || trace >= boxes[pane].size()) return nullptr;
    const PlotRect& r = boxes[pane][trace];
    return r.size.width > 0.0 ? &r : nullptr;
}

// The edges do not count: a point exactly on the border misses the label.
bool UnderPoint(const PlotRect& r, PlotPoint p) {
    return r.Left() < p.x && p.x < r.Right() && r.Bottom() < p.y && p.y < r.Top();
}

// The corners may come in any order, and the label must lie wholly inside, with less than one unit
// of overhang. For x from 10 to 50 a label from 9.5 to 50.5 is taken, one starting at 9 is not.
bool InBox(const PlotRect& r, PlotPoint a, PlotPoint b) {
    return std::min(a.x, b.x) - 1.0 < r.Left() && r.Right() < std::max(a.x, b.x) + 1.0 &&
           std::min(a.y, b.y) - 1.0 < r.Bottom() && r.Top() < std::max(a.y, b.y) + 1.0;
}

TraceSprite SpriteOfLabel(const sTrace& trace, const PlotRect& r) {
    TraceSprite s;
    // Anchored at the middle of the top edge; DropTraceSprites relies on this when it looks for
    // the pane under the text.
    s.pt = {r.Left() + r.size.width / 2.0, r.Top()};
    s.color = static_cast<int>(trace.flags & kTraceColorBits);
    s.text = trace.Text();
    return s;
}

// The traces (pane, index) whose labels the test takes, in visiting order.
template <class Test>
std::vector<std::pair<std::size_t, std::size_t>> LabelsTaken(const std::vector<sPane>& panes,
                                                              const TraceLabelBoxes& boxes, Test&& takes,
                                                              bool first, int perPaneLimit) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t k = 0; k < panes.size(); ++k) {
        // The limit applies to each pane by itself, and it counts traces looked at, not labels
        // hit.
        const std::size_t n = std::min<std::size_t>(panes[k].m_traces.size(), static_cast<std::size_t>(perPaneLimit));
        for (std::size_t i = 0; i < n; ++i) {
            const PlotRect* r = LabelBox(boxes, k, i);
            if (r && takes(*r)) {
                out.emplace_back(k, i);
                if (first) return out;
            }
        }
    }
    return out;
}

// Removes the traces, later slots of a pane first so the earlier slots hold.
void RemoveTraces(std::vector<sPane>& panes, std::vector<std::pair<std::size_t, std::size_t>> taken) {
    // Removing a slot moves the later ones down. (0,1), (0,3), (1,0) is worked off as (0,3),
    // (0,1), (1,0), so each index is still right when its turn comes.
    std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    for (const auto& [k, i] : taken) RemoveTraceFromPane(panes[k], static_cast<int>(i));
}

int Pick(std::vector<sPane>& panes, const TraceLabelBoxes& boxes, AnnotationSprites& sprites,
         const std::vector<std::pair<std::size_t, std::size_t>>& taken, bool copy) {
    // The sprites are made before the removal, while the pairs still point at the right traces and
    // boxes.
    for (const auto& [k, i] : taken)
        sprites.traces.push_back(SpriteOfLabel(panes[k].m_traces[i], *LabelBox(boxes, k, i)));
    if (!copy) RemoveTraces(panes, taken);
    return static_cast<int>(taken.size());
}

int Delete(std::vector<sPane>& panes, CRawSimDataSet* set,
           const std::vector<std::pair<std::size_t, std::size_t>>& taken) {
    // With nothing hit, cursors and axes are left alone.
    if (taken.empty()) return 0;
    // Must be saved while the traces are still in place; it is restored only after the slots have
    // moved.
    const AttachedCursorConfig cursors = SaveAttachedCursorConfig(panes);
    RemoveTraces(panes, taken);
    RestoreAttachedCursorConfig(panes, cursors, set);
    CullUnusedAxes(panes, set);
    return static_cast<int>(taken.size());
}

} // namespace

int PickClickedTrace(std::vector<sPane>& panes, const TraceLabelBoxes& boxes, AnnotationSprites& sprites,
                     PlotPoint p, bool copy) {
    const auto taken = LabelsTaken(panes, boxes, [p](const PlotRect& r) { return UnderPoint(r, p); }, true,
                                   std::numeric_limits<int>::max());
    if (taken.empty()) return 0;
    // Cleared only after a hit, so a click beside the labels keeps what is floating.
    // PickTraceLabelsInBox adds to the floating labels instead.
    sprites.traces.clear();
    return Pick(panes, boxes, sprites, taken, copy);
}

int PickTraceLabelsInBox(std::vector<sPane>& panes, const TraceLabelBoxes& boxes, AnnotationSprites& sprites,
                         PlotPoint a, PlotPoint b, bool copy) {
    const auto taken = LabelsTaken(panes, boxes, [a, b](const PlotRect& r) { return InBox(r, a, b); }, false,
                                   std::numeric_limits<int>::max());
    return Pick(panes, boxes, sprites, taken, copy);
}

int DeleteClickedTraceLabel(std::vector<sPane>& panes, CRawSimDataSet* set, const TraceLabelBoxes& boxes,
                            PlotPoint p) {
    return Delete(panes, set,
                  LabelsTaken(panes, boxes, [p](const PlotRect& r) { return UnderPoint(r, p); }, true,
                              std::numeric_limits<int>::max()));
}

int DeleteTraceLabelsInBox(std::vector<sPane>& panes, CRawSimDataSet* set, const TraceLabelBoxes& boxes,
                           PlotPoint a, PlotPoint b) {
    return Delete(panes, set,
                  LabelsTaken(panes, boxes, [a, b](const PlotRect& r) { return InBox(r, a, b); }, false,
                              kMaxBoxDeleteTraces));
}

int DeleteClickedEmptyPane(std::vector<sPane>& panes, PlotPoint p) {
    if (panes.size() < 2) return 0;
    for (std::size_t k = 0; k < panes.size(); ++k) {
        const PlotRect& r = panes[k].m_plotRect;
        if (panes[k].m_traces.empty() && p.x >= r.Left() && p.x <= r.Right() && p.y >= r.Bottom() &&
            p.y <= r.Top()) {
            // The panes behind move down one place, so the loop must end here.
            panes.erase(panes.begin() + static_cast<std::ptrdiff_t>(k));
            return 1;
        }
    }
    return 0;
}

void CullUnusedAxes(std::vector<sPane>& panes, const CRawSimDataSet* set) {
    if (!set || set->IsComplex()) return;
    for (sPane& pane : panes) {
        int a = 0;
        while (a < pane.m_nYaxes && a < kPlotMaxYAxes) {
            const std::wstring& units = pane.m_yUnits[static_cast<std::size_t>(a)];
            // A trace without a unit keeps no axis alive.
            const bool used = std::any_of(pane.m_traces.begin(), pane.m_traces.end(), [&](const sTrace& t) {
                return !t.units.empty() && EqualsNoCase(t.units.c_str(), units.c_str());
            });
            if (used) {
                ++a;
                continue;
            }
            // Closes the gap at axis a. The last slot keeps its old value, which the lowered axis
            // count leaves out of use.
            const auto shift = [&](auto& table) {
                for (int k = a; k + 1 < kPlotMaxYAxes; ++k)
                    table[static_cast<std::size_t>(k)] = table[static_cast<std::size_t>(k + 1)];
            };
            // A per-axis table missing from this list would keep the removed axis's value for the
            // axis that moves in.
            shift(pane.m_yUnits);
            shift(pane.m_yLog);
            shift(pane.m_yLow);
            shift(pane.m_yHigh);
            shift(pane.m_yGrid);
            shift(pane.m_yResolution);
            shift(pane.m_yMult);
            shift(pane.m_savedScaling);
            shift(pane.m_yLogLinearTicks);
            shift(pane.m_yNdigits);
            shift(pane.m_yScale);
            shift(pane.m_yOffset);
            // a stays put, since the next axis now sits in this slot. With axes V and A and traces
            // in A only, V goes, A moves to slot 0 and is tested there next.
            --pane.m_nYaxes;
        }
    }
}

void DropTraceSprites(PlotViewModel& model, AnnotationSprites& sprites) {
    std::vector<sPane>& panes = model.Panes();
    std::set<int> received;
    for (const TraceSprite& s : sprites.traces) {
        PlotPoint at = sprites.Sprited(s.pt);
        // Moves from the top edge to the middle of the text, 7 units down at size 14, so the pane
        // under the text is hit rather than one its upper edge touches.
        at.y -= kPlotFontSize / 2.0;
        const int target = HitPane(panes, at);
        // A label that hits no pane or is refused adds no trace, yet it is cleared below with the
        // others.
        if (target >= 0 && AppendTraceToPane(panes[static_cast<std::size_t>(target)], model.DataSet(), s.text.c_str()))
            received.insert(target);
    }
    sprites.traces.clear();
    // Ranging waits until all labels are down, and the set makes it once per pane however many
    // labels the pane received.
    for (int k : received) model.AutorangePane(panes[static_cast<std::size_t>(k)]);
}

} // namespace tarvex
