// What the plot window's mouse and keys do to the model: the hit tests, the
// zoom box, the wheel's zoom and the middle button's pan, a trace label
// dropped on another pane or outside the window, the node or device a trace
// label names (for probing the circuit), the arrow keys' steps and moves, and
// the texts the status bar shows for the pointer.
// Plain view coordinates, y up.
#pragma once

#include "waveform/plot/plot_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class PlotViewModel;

// Modifier bits of an input event, as the commands name them.
inline constexpr std::uint32_t kModShift = 0x20000;
inline constexpr std::uint32_t kModControl = 0x40000;
inline constexpr std::uint32_t kModOption = 0x80000;
inline constexpr std::uint32_t kModCommand = 0x100000;

// Mode bits of the view's m_state that the gestures use.
inline constexpr std::uint32_t kPlotStateZoomBox = 0x4;
inline constexpr std::uint32_t kPlotStateDraggingCursor = 0x20000;

// The first pane whose vertical extent holds p.y; -1 when none.
int HitPane(const std::vector<sPane>& panes, PlotPoint p);
// The pane all nine inner points of the box from a to b lie in; -1 when they differ.
int ZoomRectHitPane(const std::vector<sPane>& panes, PlotPoint a, PlotPoint b);
// The first pane whose left axis, right axis or horizontal axis band holds p; -1 when none.
int InALeftAxis(const std::vector<sPane>& panes, PlotPoint p);
int InARightAxis(const std::vector<sPane>& panes, const CRawSimDataSet* set, PlotPoint p);
int InAHorizAxis(const std::vector<sPane>& panes, PlotPoint p);
// A cursor whose crosshair passes within 3 units of p; false when none.
bool HitCursor(std::vector<sPane>& panes, PlotPoint p, int* pane, int* cursor);

// A press at m and a release at q (both clamped to the frame) with the zoom
// box armed: zooms when the box is wider and taller than 10 units (undoable);
// true when the limits changed.
bool ZoomToBox(PlotViewModel& model, PlotPoint m, PlotPoint q);
// The wheel and the middle button. What lies under a point: a pane, and
// whether its horizontal axis, its vertical axes or both follow the gesture
// (the plot area moves both, an axis band only its own), with the limits the
// pane had when the gesture began.
struct PaneViewGrab {
    int pane = -1;
    bool horizontal = false;
    bool vertical = false;
    double xLow = 0.0, xHigh = 0.0;
    PerAxis<double> yLow{}, yHigh{};
};
PaneViewGrab GrabPaneView(const std::vector<sPane>& panes, const CRawSimDataSet* set, PlotPoint p);
// The grabbed limits zoomed by `factor` (above 1 zooms in) about p, or shifted
// so that what lay under `from` lies under `to`; the ticks then round them as
// any other zoom does, and a zoom that the rounding would undo zooms further
// (up to three times). Undoable, and the locked panes follow; false (and no
// history) when the limits stay as they are.
bool ZoomPaneAbout(PlotViewModel& model, const PaneViewGrab& grab, PlotPoint p, double factor);
bool PanPane(PlotViewModel& model, const PaneViewGrab& grab, PlotPoint from, PlotPoint to, bool snapshot);

// Trace `trace` of pane `from` dragged to q: into another pane it moves there,
// outside the frame it is removed (both undoable). True when anything changed.
bool DropTraceLabel(PlotViewModel& model, int from, int trace, PlotPoint q, PlotSize frame);

// The node or device a trace label refers to; empty when none.
std::wstring CrossProbeName(std::wstring_view label);

// The factor of the arrow keys' step: 4 for each of Shift, Control, Option and Command held.
std::int64_t ArrowKeyStep(std::uint32_t modifiers);
// Up (+1) or down (-1): the next .step run on stepped data (or without data),
// else the next or previous trace of its pane for every enabled cursor.
void StepCursorsVertically(std::vector<sPane>& panes, int activePane, CRawSimDataSet* set, int direction);

// View commands. The pane a context menu was opened on has its grid or its
// large data points toggled (nothing outside every pane); the lock of the
// horizontal axes toggled, aligning every pane to the active one (or the first
// pane with traces) when it turns on; a quantity probed into the active pane
// (undoable; probing the same one again leaves it alone in its pane).
void TogglePaneGrid(PlotViewModel& model, PlotPoint rightMouseDown);
void TogglePaneDataPoints(PlotViewModel& model, PlotPoint rightMouseDown);
// The same for the pane of that index (the menu bar's commands act on the active pane).
void TogglePaneGrid(PlotViewModel& model, int pane);
void TogglePaneDataPoints(PlotViewModel& model, int pane);
void LockHorzPaneAxes(PlotViewModel& model);
void Xprobe(PlotViewModel& model, const std::wstring& quantity);
// The pane holds exactly one trace and its text is that one (no case).
bool PaneShowsOnly(const sPane* pane, const wchar_t* text);

// Status texts.
std::wstring FormatDeltaText(const CRawSimDataSet* set, const std::wstring& units, double value);
bool ComplexAxisShown(const sPane& pane, int axis);
// "x = ...    y = ..., ..." for a point in a pane.
std::wstring CoordinateReadout(const sPane& pane, const CRawSimDataSet* set, PlotPoint p);
// "dx = ...(... Hz)    dy = ..." for the box from m to q; empty outside every pane.
std::wstring BoxReadout(const std::vector<sPane>& panes, const CRawSimDataSet* set, PlotPoint m, PlotPoint q);
// The hint over a trace label; the probing hint is added when there is a circuit.
std::wstring TraceLabelHint(std::wstring_view label, bool hasCircuit);

} // namespace tarvex
