// The records of a plot window's model: panes with their traces, vertical axes,
// remembered scalings per unit, annotations and cursors, the persisted copy of a
// pane and the snapshot of all panes that undo and plot-settings files keep.
// Geometry is plain view coordinates (y grows upward, pane 0 lowest); unit texts
// are display texts ("V", "A", "dB") of at most kPlotUnitChars - 1 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class PlotViewModel;

inline constexpr int kPlotMaxYAxes = 16;
inline constexpr std::size_t kPlotUnitChars = 32;
inline constexpr int kPlotPaletteEntries = 14;
inline constexpr std::uint32_t kPlotHistorySlots = 502;
// Bits 0 to 16 of a trace's flags are its own settings (colour and the user's
// choice of it); the bits above are the quantity bits of the data.
inline constexpr std::uint32_t kTraceOwnBits = 0x1FFFF;
inline constexpr std::uint32_t kTraceColorBits = 0xFFFF;
inline constexpr std::uint32_t kTraceUserColor = 0x10000;
// The unit of a free remembered scaling.
inline constexpr const wchar_t* kFreeScalingUnit = L"uninitialized";

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PlotPoint&) const = default;
};
struct PlotSize {
    double width = 0.0;
    double height = 0.0;
};
struct PlotRect {
    PlotPoint origin; // lower left corner
    PlotSize size;
    double Left() const { return origin.x; }
    double Bottom() const { return origin.y; }
    double Right() const { return origin.x + size.width; }
    double Top() const { return origin.y + size.height; }
};

// A unit text cut to what the pane's unit fields hold.
std::wstring FitUnitText(std::wstring_view units);

struct sTrace {
    std::uint32_t var = 0;   // variable shown when there is no expression
    std::uint32_t flags = 0; // colour and own bits (0..16), quantity bits above
    std::wstring name;       // the label of a plain variable
    std::wstring expression; // empty for a plain variable
    std::wstring units;      // display unit, set by the axis assignment
    std::int32_t axis = 0;
    // The text the trace was added by: its expression, else its name.
    const std::wstring& Text() const { return expression.empty() ? name : expression; }
};

struct AxisInfo {
    int m_mult = L' ';
    int m_log = 0;
    bool m_logLinearTicks = false;
    int m_ndigits = 1;
    double m_low = 0.0;
    double m_high = 1.0;
    double m_grid = 0.1;
    std::wstring m_units = kFreeScalingUnit;
    bool IsFree() const { return m_units == kFreeScalingUnit; }
};

// Line, arrow, rectangle and circle annotations share one record.
struct sAnnoGraphic {
    std::int32_t m_lineType = 0;
    std::int32_t m_color = 1;
    std::uint32_t m_flags = 0;
    PlotPoint m_pt[2];
    std::wstring m_units;
    bool operator==(const sAnnoGraphic&) const = default;
};
struct sAnnoText {
    std::int32_t m_color = 1;
    std::int32_t m_justify = 16;
    std::uint32_t m_flags = 0;
    std::wstring m_text;
    PlotPoint m_pt;
    std::wstring m_units;
    bool operator==(const sAnnoText&) const = default;
};

// One of a pane's two cursors: its state bits, the trace it follows, the
// sample at or before it (where every search starts), its point in view
// coordinates and the values the readouts show.
struct sCursor {
    std::uint32_t m_state = 32;
    std::int32_t m_trace = 0;
    std::uint64_t m_cache = 0;
    PlotPoint m_point;
    double m_ordinate = 0.0;
    double m_paramOrdinate = 0.0;
    double m_coordinate = 0.0;
    double m_mag = 0.0;
    double m_phi = 0.0;
    double m_delay = 0.0;
    double m_phicache = 0.0;
    double m_accumphase = 0.0;
    double m_re = 0.0;
    double m_im = 0.0;
};

template <class T> using PerAxis = std::array<T, kPlotMaxYAxes>;

// The five annotation lists of a pane, in the order files and snapshots keep them.
struct PaneAnnotations {
    std::vector<sAnnoGraphic> m_annoLines;
    std::vector<sAnnoGraphic> m_annoArrows;
    std::vector<sAnnoGraphic> m_annoRects;
    std::vector<sAnnoGraphic> m_annoCircles;
    std::vector<sAnnoText> m_annoTexts;
    bool operator==(const PaneAnnotations&) const = default;
};

struct sPane : PaneAnnotations {
    PlotViewModel* m_view = nullptr;
    std::vector<sTrace> m_traces;
    bool m_xLog = false;
    bool m_xLogLinearTicks = false;
    PerAxis<int> m_yLog{};
    bool m_pltMag = false;
    bool m_pltPhase = false;
    bool m_pltGroupDelay = false;
    bool m_pltReal = false;
    bool m_pltImag = false;
    bool m_pltPhaseAlt = false;
    bool m_eyeDiagram = false;
    int m_xMult = 0;
    int m_nEyePeriods = 2;
    int m_representation = 0; // complex data: 0 Bode, 1 Nyquist, 2 Cartesian
    std::wstring m_parametric;
    double m_xLow = 0.0, m_xHigh = 0.0, m_xGrid = 0.0;
    double m_xTolerance = 0.0;
    double m_eyeStart = 0.0, m_eyeEnd = 0.0;
    int m_nYaxes = 0;
    int m_curYaxis = 0;
    PerAxis<double> m_yLow{}, m_yHigh{}, m_yGrid{};
    PerAxis<double> m_yResolution{};
    PerAxis<int> m_yMult{};
    PerAxis<AxisInfo> m_savedScaling{};
    std::wstring m_xUnits;
    PerAxis<std::wstring> m_yUnits{};
    PerAxis<bool> m_yLogLinearTicks{};
    PerAxis<int> m_yNdigits{};
    double m_eyeDelay = 0.0, m_eyeBaudRate = 0.0, m_eyePeriod = 0.0;
    std::vector<std::uint8_t> m_stepMask; // one byte per run, 0 hidden; empty: all shown
    std::uint32_t m_flagsUsed = 0;
    int m_nTracesAssigned = 0;
    double m_phaseLast = 0.0, m_phaseOffset = 0.0;
    int m_xNdigits = 0;
    PerAxis<PlotSize> m_yLabelSize{};
    PlotSize m_xLabelSize, m_traceLabelSize;
    bool m_drawXaxis = true;
    PlotRect m_plotRect, m_paneRect;
    double m_xScale = 1.0, m_xOffset = 0.0;
    PerAxis<double> m_yScale{}, m_yOffset{};
    bool m_gridStyle = false;
    bool m_largePixels = false;
    std::wstring m_lastProbe;
    sCursor m_cursors[2];

    int TraceCount() const { return static_cast<int>(m_traces.size()); }
};

// The persisted copy of a pane: what snapshots and plot-settings files keep.
struct PaneState : PaneAnnotations {
    PerAxis<AxisInfo> m_savedScaling{};
    int m_representation = 0;
    std::vector<sTrace> m_traces; // name or expression, flags and axis are used
    PerAxis<double> m_yLow{}, m_yHigh{}, m_yGrid{};
    PerAxis<int> m_yNdigits{};
    int m_xMult = 0;
    PerAxis<int> m_yMult{};
    int m_xNdigits = 0;
    int m_gridStyle = 0;
    int m_pltMag = 0, m_pltPhase = 0, m_pltPhaseAlt = 0, m_pltGroupDelay = 0, m_pltReal = 0, m_pltImag = 0;
    PerAxis<int> m_yLog{};
    int m_largePixels = 0;
    double m_xLow = 0.0, m_xHigh = 0.0, m_xGrid = 0.0;
    int m_xLog = 0;
    int m_nEyePeriods = 2;
    int m_eyeDiagram = 0;
    double m_eyeBaudRate = 0.0, m_eyeDelay = 0.0, m_eyeStart = 0.0, m_eyeEnd = 0.0;
    std::wstring m_parametric;
};

struct RawViewState {
    std::vector<PaneState> m_panes;
    int m_activePane = 0;
};

// The persisted part of a pane, and a pane's fields set back from it (traces
// are not touched: the view adds them again by text).
PaneState PaneToState(const sPane& pane);
void RestorePaneFromState(sPane& pane, const PaneState& state);

} // namespace tarvex
