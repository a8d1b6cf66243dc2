/*
 * Turns mouse and key gestures on a waveform plot into pane hit tests, zooms, pans, trace moves,
 * cursor steps and readout texts. Points are view coordinates with y up, and hit tests give a pane
 * index or -1. For wheel and drag gestures, GrabPaneView records the limits under the pointer, and
 * ZoomPaneAbout or PanPane then derives a trial pane from that record and adopts it only if its
 * rounded limits differ. History snapshots are taken before a pane's limits or traces change, so
 * they hold the state to go back to. Cursor indices are 0 and 1.
 */
#include "waveform/plot/plot_gestures.h"

#include "engine/core/string_utils.h"
#include "frontend/base/numbers.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/plot/plot_view_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>

namespace tarvex {

// Tests only the height, so a point left or right of a pane still hits it; a caller that cares
// about x must check it itself, as DropTraceLabel does with the frame. Edges are inclusive, and on
// an edge shared by two panes the lower index wins.
int HitPane(const std::vector<sPane>& panes, PlotPoint p) {
    for (std::size_t k = 0; k < panes.size(); ++k) {
        const PlotRect& r = panes[k].m_paneRect;
        if (r.Bottom() <= p.y && p.y <= r.Top()) return static_cast<int>(k);
    }
    return -1;
}

// Samples nine inner points of the diagonal and gives their common pane, or -1 when they disagree
// or miss the panes. From x = 0 to 100 the samples lie at 10, 20 and so on to 90, so the two
// corners themselves are not tested and may lie just outside.
int ZoomRectHitPane(const std::vector<sPane>& panes, PlotPoint a, PlotPoint b) {
    const PlotPoint step{0.1 * (b.x - a.x), 0.1 * (b.y - a.y)};
    // -2 marks "no sample yet"; -1 would not do, since HitPane returns it for a miss.
    int first = -2;
    for (int k = 1; k <= 9; ++k) {
        // Halves round away from zero, as std::round does.
        const PlotPoint p{std::round(a.x + k * step.x), std::round(a.y + k * step.y)};
        const int hit = HitPane(panes, p);
        if (first == -2)
            first = hit;
        else if (hit != first)
            return -1;
    }
    return first;
}

// The strip between the pane's left edge and the plot area, at the plot's height. The bounds are
// strict, so a point on the plot's edge belongs to the plot and not to the axis. A pane without y
// axes has no such strip.
int InALeftAxis(const std::vector<sPane>& panes, PlotPoint p) {
    for (std::size_t k = 0; k < panes.size(); ++k) {
        const sPane& q = panes[k];
        if (q.m_nYaxes != 0 && q.m_paneRect.Left() < p.x && p.x < q.m_plotRect.Left() && q.m_plotRect.Bottom() < p.y &&
            p.y < q.m_plotRect.Top())
            return static_cast<int>(k);
    }
    return -1;
}

// Complex data have a right axis except in representation 1; real data have one only from the
// second y axis on. Without a data set the kind is unknown and nothing is hit.
int InARightAxis(const std::vector<sPane>& panes, const CRawSimDataSet* set, PlotPoint p) {
    if (!set) return -1;
    const bool complex = set->IsComplex();
    for (std::size_t k = 0; k < panes.size(); ++k) {
        const sPane& q = panes[k];
        if (complex && q.m_representation == 1) continue;
        if (!(q.m_plotRect.Right() < p.x && p.x < q.m_paneRect.Right())) continue;
        if (!(q.m_plotRect.Bottom() < p.y && p.y < q.m_plotRect.Top())) continue;
        if (complex || q.m_nYaxes > 1) return static_cast<int>(k);
    }
    return -1;
}

int InAHorizAxis(const std::vector<sPane>& panes, PlotPoint p) {
    for (std::size_t k = 0; k < panes.size(); ++k) {
        const sPane& q = panes[k];
        // With y up, below the plot means a smaller y. The strip reaches down to the pane's edge
        // but is at least 4 units deep: with the plot's bottom at 20 and the pane's at 18, y = 17
        // still counts and y = 15 does not.
        if (q.m_plotRect.Left() < p.x && p.x < q.m_plotRect.Right() && p.y < q.m_plotRect.Bottom() &&
            (p.y > q.m_paneRect.Bottom() || p.y > q.m_plotRect.Bottom() - 4))
            return static_cast<int>(k);
    }
    return -1;
}

// A cursor is hit near either of its two lines, not only near their crossing: being within 3 units
// in x or in y is enough. When both cursors match, cursor 0 wins. The output pointers may be null
// and are left untouched on a miss.
bool HitCursor(std::vector<sPane>& panes, PlotPoint p, int* pane, int* cursor) {
    const int q = HitPane(panes, p);
    if (q < 0) return false;
    for (int n = 0; n < 2; ++n) {
        const sCursor& c = panes[static_cast<std::size_t>(q)].m_cursors[n];
        if (!(c.m_state & (kCursorEnabled | kCursorMirror))) continue;
        if (std::fabs(c.m_point.x - p.x) < 3.0 || std::fabs(c.m_point.y - p.y) < 3.0) {
            if (pane) *pane = q;
            if (cursor) *cursor = n;
            return true;
        }
    }
    return false;
}

// Zooms the pane under the box's centre, or the active pane when the centre misses them all. A box
// of 10 units or less in either direction is ignored before anything changes, so a slightly shaky
// click does not zoom.
bool ZoomToBox(PlotViewModel& model, PlotPoint m, PlotPoint q) {
    std::vector<sPane>& panes = model.Panes();
    if (panes.empty()) return false;
    const int A = HitPane(panes, {(m.x + q.x) / 2.0, (m.y + q.y) / 2.0});
    sPane& P = A >= 0 ? panes[static_cast<std::size_t>(A)] : model.ActivePane();
    if (!(std::fabs(m.x - q.x) > 10.0 && std::fabs(m.y - q.y) > 10.0)) return false;
    CRawSimDataSet* set = model.DataSet();
    const int r = ZoomRectHitPane(panes, m, q);
    model.m_state &= ~kPlotStateFitted;
    model.HistorySnapShot();
    // Both corners are converted while the old limits still stand. RangeHorizontalData takes the
    // values by reference and may change them, so the low and high ends are picked only
    // afterwards.
    double x0 = XPixelToValue(P, m.x), x1 = XPixelToValue(P, q.x);
    RangeHorizontalData(P, set, x0, x1, false);
    const double lo = std::min(x0, x1), hi = std::max(x0, x1);
    // An axis drawn from high to low keeps its direction: with limits 10 to 0, a box over 2 to 4
    // stores 4 as m_xLow and 2 as m_xHigh.
    const bool reversed = P.m_xLow > P.m_xHigh;
    auto storeHorizontal = [&] {
        P.m_xLow = reversed ? hi : lo;
        P.m_xHigh = reversed ? lo : hi;
    };
    if (P.m_nYaxes == 0) {
        if (lo != hi) storeHorizontal();
    } else {
        // Read before the loop, because its first pass may replace the limits of axis 0 that this
        // conversion rests on. A box with no height on axis 0 leaves the limits of every axis
        // alone.
        const double axis0y0 = YPixelToValueOnAxis(P, 0, m.y), axis0y1 = YPixelToValueOnAxis(P, 0, q.y);
        for (int k = 0; k < P.m_nYaxes && k < kPlotMaxYAxes; ++k) {
            P.m_curYaxis = k;
            const double y0 = YPixelToValueOnAxis(P, k, m.y), y1 = YPixelToValueOnAxis(P, k, q.y);
            if (lo != hi && axis0y0 != axis0y1) {
                storeHorizontal();
                // The vertical limits follow the box only when its whole sampled diagonal lies in
                // the pane under its centre. A box that crosses into another pane zooms that pane
                // horizontally only.
                if (r == A) {
                    P.m_yLow[static_cast<std::size_t>(k)] = std::min(y0, y1);
                    P.m_yHigh[static_cast<std::size_t>(k)] = std::max(y0, y1);
                }
            }
        }
    }
    // The horizontal axis is copied to the other panes before the ticks are made, so that each
    // pane's ticks are built from its new limits.
    if (model.m_lockHorzAxis) model.CopyHorzAxis(P);
    for (sPane& pane : panes) {
        SetHorizontalTicks(pane, set, true);
        SetVerticalTicks(pane, set);
    }
    RememberPaneScaling(P, set);
    return true;
}

namespace {

// The value at fraction f of the way from lo to hi on a linear or logarithmic scale.
double AlongAxis(double lo, double hi, bool log, double f) {
    // The fraction may lie outside 0 to 1, which is how a view is moved or widened. From 1 to 100,
    // f = 0.5 gives 10 on a logarithmic scale and 50.5 on a linear one. A logarithmic scale with a
    // limit at or below zero has no ratio to work with and is treated as linear.
    if (log && lo > 0.0 && hi > 0.0) return lo * std::pow(hi / lo, f);
    return lo + f * (hi - lo);
}

// Where a point lies across the plot area, 0 at its left or bottom edge and 1 at the other.
double Across(double v, double start, double size) { return size > 0.0 ? (v - start) / size : 0.5; }

bool SameLimits(const sPane& a, const sPane& b) {
    return a.m_xLow == b.m_xLow && a.m_xHigh == b.m_xHigh && a.m_yLow == b.m_yLow && a.m_yHigh == b.m_yHigh;
}

// The grabbed limits seen through the fractions [f0, f1] of the horizontal
// extent and [g0, g1] of the vertical one.
void SetGrabbedLimits(sPane& pane, const PaneViewGrab& grab, double f0, double f1, double g0, double g1) {
    // New limits come from the grab, not from the pane, so repeated calls during one gesture do
    // not add up. Grabbed limits 0 to 10 with fractions 0.25 and 0.75 give 2.5 to 7.5.
    if (grab.horizontal) {
        pane.m_xLow = AlongAxis(grab.xLow, grab.xHigh, pane.m_xLog, f0);
        pane.m_xHigh = AlongAxis(grab.xLow, grab.xHigh, pane.m_xLog, f1);
    }
    if (grab.vertical)
        for (std::size_t a = 0; a < static_cast<std::size_t>(std::clamp(pane.m_nYaxes, 0, kPlotMaxYAxes)); ++a) {
            pane.m_yLow[a] = AlongAxis(grab.yLow[a], grab.yHigh[a], pane.m_yLog[a] != 0, g0);
            pane.m_yHigh[a] = AlongAxis(grab.yLow[a], grab.yHigh[a], pane.m_yLog[a] != 0, g1);
        }
}

// A horizontal range moved past an end of the data slides back inside it
// rather than being cut short there.
void SlideIntoData(sPane& pane, CRawSimDataSet* set) {
    // The true flag makes this call deliver the extent of the data in first and last. A reversed
    // or empty view, or data without extent, is left as it is.
    double first = 0.0, last = 0.0;
    RangeHorizontalData(pane, set, first, last, true);
    if (!(pane.m_xLow < pane.m_xHigh) || !(first < last)) return;
    const bool log = pane.m_xLog && first > 0.0 && pane.m_xLow > 0.0;
    // Both ends move together so the width on screen is kept: by a sum on a linear axis, by a
    // factor on a logarithmic one. With data from 0 to 10, a view of 8 to 12 becomes 6 to 10; with
    // data from 1 to 1000, a logarithmic view of 0.1 to 10 becomes 1 to 100.
    auto shift = [&](double by) {
        if (log) {
            pane.m_xLow *= by;
            pane.m_xHigh *= by;
        } else {
            pane.m_xLow += by;
            pane.m_xHigh += by;
        }
    };
    if (pane.m_xLow < first) shift(log ? first / pane.m_xLow : first - pane.m_xLow);
    // Tested on the limits as the first shift left them, so for a view wider than the data the
    // upper end decides and lands on the last value.
    if (pane.m_xHigh > last) shift(log ? last / pane.m_xHigh : last - pane.m_xHigh);
}

// The trial limits rounded by the ticks; when they differ from the pane's,
// they become its own (after a snapshot when asked) and the locked panes follow.
bool AdoptTrialView(PlotViewModel& model, const PaneViewGrab& grab, sPane& trial, bool snapshot) {
    // The caller must have checked the grab with UsableGrab, since its pane index is used here
    // unchecked. The trial is moved from when it is adopted and must not be used afterwards; on a
    // false return it is still whole but holds rounded limits.
    CRawSimDataSet* set = model.DataSet();
    const int index = grab.pane;
    // Only the axes that moved get their ticks again: rounding twice would move the others.
    if (grab.horizontal) SetHorizontalTicks(trial, set, true);
    if (grab.vertical) SetVerticalTicks(trial, set);
    sPane& pane = model.Panes()[static_cast<std::size_t>(index)];
    // Compared after the rounding, because the ticks can bring a small change back to the limits
    // already shown. In that case no history entry is made and the caller learns that nothing
    // moved.
    if (SameLimits(trial, pane)) return false;
    if (snapshot) model.HistorySnapShot();
    model.m_state &= ~kPlotStateFitted;
    pane = std::move(trial);
    if (model.m_lockHorzAxis && grab.horizontal) {
        model.CopyHorzAxis(pane);
        for (sPane& other : model.Panes()) {
            // The adopted pane already has its ticks from the trial; making them again would round
            // its limits a second time.
            if (&other == &pane) continue;
            SetHorizontalTicks(other, set, true);
            SetVerticalTicks(other, set);
        }
    }
    RememberPaneScaling(pane, set);
    return true;
}

// Rejects a grab that hit no axis, and one whose pane index no longer fits because panes were
// removed since it was taken.
bool UsableGrab(const PlotViewModel& model, const PaneViewGrab& grab) {
    return model.DataSet() && grab.pane >= 0 && grab.pane < static_cast<int>(model.Panes().size()) &&
           (grab.horizontal || grab.vertical);
}

// The pane of index `at`, or null for an index outside the panes.
sPane* PaneAt(PlotViewModel& model, int at) {
    if (at < 0 || at >= static_cast<int>(model.Panes().size())) return nullptr;
    return &model.Panes()[static_cast<std::size_t>(at)];
}

} // namespace

PaneViewGrab GrabPaneView(const std::vector<sPane>& panes, const CRawSimDataSet* set, PlotPoint p) {
    PaneViewGrab grab;
    const int at = HitPane(panes, p);
    if (at < 0) return grab;
    const sPane& pane = panes[static_cast<std::size_t>(at)];
    const PlotRect& r = pane.m_plotRect;
    const bool inPlot = r.Left() <= p.x && p.x <= r.Right() && r.Bottom() <= p.y && p.y <= r.Top();
    grab.pane = at;
    // Inside the plot area both directions are grabbed; over an axis only that axis's direction.
    // In a corner between the axes neither is, and UsableGrab then refuses the grab.
    grab.horizontal = inPlot || InAHorizAxis(panes, p) == at;
    grab.vertical = pane.m_nYaxes > 0 && (inPlot || InALeftAxis(panes, p) == at || InARightAxis(panes, set, p) == at);
    grab.xLow = pane.m_xLow;
    grab.xHigh = pane.m_xHigh;
    grab.yLow = pane.m_yLow;
    grab.yHigh = pane.m_yHigh;
    return grab;
}

// A factor above 1 narrows the view and one below 1 widens it, while the value under the pointer
// keeps its place. With the pointer at 0.25 of the width and factor 2, the new view spans
// fractions 0.125 to 0.625, and 0.25 again lies a quarter of the way across it.
bool ZoomPaneAbout(PlotViewModel& model, const PaneViewGrab& grab, PlotPoint p, double factor) {
    if (!UsableGrab(model, grab) || !(factor > 0.0) || factor == 1.0) return false;
    const sPane& pane = model.Panes()[static_cast<std::size_t>(grab.pane)];
    const PlotRect& r = pane.m_plotRect;
    const double cx = std::clamp(Across(p.x, r.Left(), r.size.width), 0.0, 1.0);
    const double cy = std::clamp(Across(p.y, r.Bottom(), r.size.height), 0.0, 1.0);
    double f = factor;
    // Tick rounding can swallow a small zoom, so the factor is squared and tried again: 1.1, 1.21,
    // 1.46, 2.14. Every attempt starts from a fresh copy of the pane and from the grabbed limits,
    // so failed attempts leave no trace.
    for (int attempt = 0; attempt < 4; ++attempt, f *= f) {
        sPane trial = pane;
        SetGrabbedLimits(trial, grab, cx - cx / f, cx + (1.0 - cx) / f, cy - cy / f, cy + (1.0 - cy) / f);
        if (AdoptTrialView(model, grab, trial, true)) return true;
    }
    return false;
}

// The whole offset between the two points is applied to the grabbed limits, so a later call with
// the same grab replaces the earlier position instead of adding to it.
bool PanPane(PlotViewModel& model, const PaneViewGrab& grab, PlotPoint from, PlotPoint to, bool snapshot) {
    if (!UsableGrab(model, grab)) return false;
    const sPane& pane = model.Panes()[static_cast<std::size_t>(grab.pane)];
    const PlotRect& r = pane.m_plotRect;
    const double dx = r.size.width > 0.0 ? (to.x - from.x) / r.size.width : 0.0;
    const double dy = r.size.height > 0.0 ? (to.y - from.y) / r.size.height : 0.0;
    sPane trial = pane;
    // The limits move against the drag so that the curve follows the pointer: dragging right by a
    // tenth of the width turns 0 to 10 into -1 to 9. Only the horizontal range is then held to the
    // data; the vertical one may leave it.
    SetGrabbedLimits(trial, grab, -dx, 1.0 - dx, -dy, 1.0 - dy);
    if (grab.horizontal) SlideIntoData(trial, model.DataSet());
    return AdoptTrialView(model, grab, trial, snapshot);
}

// Dropping the label on another pane moves the trace there, and dropping it outside the frame
// deletes it. A drop inside the frame on its own pane or on no pane returns false before history
// or traces are touched.
bool DropTraceLabel(PlotViewModel& model, int from, int trace, PlotPoint q, PlotSize frame) {
    std::vector<sPane>& panes = model.Panes();
    if (from < 0 || from >= static_cast<int>(panes.size())) return false;
    if (trace < 0 || trace >= panes[static_cast<std::size_t>(from)].TraceCount()) return false;
    CRawSimDataSet* set = model.DataSet();
    const bool inside = q.x >= 0.0 && q.x <= frame.width && q.y >= 0.0 && q.y <= frame.height;
    const int to = inside ? HitPane(panes, q) : -1;
    if (inside && (to < 0 || to == from)) return false;
    model.HistorySnapShot();
    // Each cursor stays on the trace it names, wherever the traces move.
    const AttachedCursorConfig cursors = SaveAttachedCursorConfig(panes);
    // A copy, taken before the removal, since the trace it comes from is gone when the text is
    // added to the target pane.
    const std::wstring text = panes[static_cast<std::size_t>(from)].m_traces[static_cast<std::size_t>(trace)].Text();
    RemoveTraceFromPane(panes[static_cast<std::size_t>(from)], trace);
    model.AutorangePane(panes[static_cast<std::size_t>(from)]);
    if (inside) {
        AddTraceToPane(panes[static_cast<std::size_t>(to)], set, text.c_str());
        model.AutorangePane(panes[static_cast<std::size_t>(to)]);
    }
    RestoreAttachedCursorConfig(panes, cursors, set);
    return true;
}

namespace {

constexpr std::size_t kProbeNoPos = std::wstring_view::npos;

// The next "V(" at or after `from`, ignoring case.
std::size_t FindVoltageOpen(std::wstring_view s, std::size_t from) {
    for (std::size_t k = from; k + 1 < s.size(); ++k)
        if ((s[k] == L'V' || s[k] == L'v') && s[k + 1] == L'(') return k;
    return kProbeNoPos;
}

struct ProbeNameRef {
    std::size_t start = kProbeNoPos; // first character of the name
    bool differential = false;
};

// Three outcomes: start is set for a single node, differential is set without a start for a pair
// such as V(a,b), and neither is set when no closed V( ) follows. In "V(n1)" the start is 2, the
// first character after the parenthesis.
ProbeNameRef NextVoltageRef(std::wstring_view s, std::size_t from) {
    ProbeNameRef ref;
    const std::size_t open = FindVoltageOpen(s, from);
    if (open == kProbeNoPos) return ref;
    const std::size_t close = s.find(L')', open);
    if (close == kProbeNoPos) return ref;
    if (s.substr(open, close - open).find(L',') != kProbeNoPos) {
        ref.differential = true;
        return ref;
    }
    ref.start = open + 2;
    return ref;
}

std::size_t NextCurrentRef(std::wstring_view s, std::size_t from) {
    while (from < s.size()) {
        std::size_t letter = s.find(L'I', from);
        if (letter == kProbeNoPos) letter = s.find(L'i', from);
        if (letter == kProbeNoPos) return kProbeNoPos;
        const std::size_t open = s.find(L'(', letter);
        if (open == kProbeNoPos) return kProbeNoPos;
        // The parenthesis may follow the letter directly, as in I(R1), or after one more
        // character, as in Ic(Q1) or Ix(U1:A). With a greater distance the letter belongs to
        // something else and the search goes on behind it.
        if (open - letter > 2) {
            from = letter + 1;
            continue;
        }
        if (s.find(L')', open) == kProbeNoPos) return kProbeNoPos;
        // Reached only when a closing parenthesis follows, so CrossProbeName can look for the end
        // of the name without a check for failure.
        return open + 1;
    }
    return kProbeNoPos;
}

bool HasPinForm(std::wstring_view s) {
    for (std::size_t k = 0; k + 2 < s.size(); ++k)
        if ((s[k] == L'I' || s[k] == L'i') && (s[k + 1] == L'X' || s[k + 1] == L'x') && s[k + 2] == L'(')
            return s.find(L')', k + 3) != kProbeNoPos;
    return false;
}

} // namespace

// Reduces a trace expression to the one node or device it refers to, or to an empty string when
// that is not unique. A device wins over a node: "V(a)*I(R1)" gives R1, while "V(a)*(I(R1)+I(R2))"
// gives a, because the two devices disagree.
std::wstring CrossProbeName(std::wstring_view s) {
    // The node: every V() reference names the same node, none is differential.
    std::wstring node;
    bool haveNode = false;
    ProbeNameRef first = NextVoltageRef(s, 0);
    if (first.start != kProbeNoPos) {
        const std::size_t len = s.find(L')', first.start) - first.start;
        haveNode = true;
        for (ProbeNameRef next = NextVoltageRef(s, first.start); haveNode; next = NextVoltageRef(s, next.start)) {
            if (next.differential) haveNode = false;
            if (next.start == kProbeNoPos) break;
            // The character after the match must be the closing parenthesis, or a longer name with
            // the same beginning would pass: in "V(a)-V(ab)" the a matches but a b follows it. The
            // comparison respects letter case.
            if (s.compare(next.start, len, s.substr(first.start, len)) != 0 || next.start + len >= s.size() ||
                s[next.start + len] != L')')
                haveNode = false;
        }
        if (haveNode) node = std::wstring(s.substr(first.start, len));
    }
    // The device: every I() reference names the same device (or instance, in the pin form).
    const bool pins = HasPinForm(s);
    std::wstring device;
    const std::size_t d = NextCurrentRef(s, 0);
    if (d != kProbeNoPos) {
        // In the pin form the name ends at the colon, so different pins of one instance agree:
        // "Ix(U1:A)+Ix(U1:B)" gives U1. Each further reference must then have a colon right after
        // the same name.
        const std::size_t end = pins ? s.find_first_of(L"):", d) : s.find(L')', d);
        const std::size_t len = end - d;
        const wchar_t stop = pins ? L':' : L')';
        bool agree = true;
        for (std::size_t next = NextCurrentRef(s, d); next != kProbeNoPos; next = NextCurrentRef(s, next))
            if (s.compare(next, len, s.substr(d, len)) != 0 || next + len >= s.size() || s[next + len] != stop) {
                agree = false;
                break;
            }
        if (agree) device = std::wstring(s.substr(d, len));
    }
    if (haveNode && device.empty()) return node;
    return device;
}

// Each held modifier multiplies the step by 4: 1 with none, 4 with one, 16 with two, up to 256
// with all four.
std::int64_t ArrowKeyStep(std::uint32_t modifiers) {
    std::int64_t step = 1;
    for (std::uint32_t bit : {kModShift, kModControl, kModOption, kModCommand})
        if (modifiers & bit) step *= 4;
    return step;
}

void StepCursorsVertically(std::vector<sPane>& panes, int activePane, CRawSimDataSet* set, int direction) {
    if (panes.empty()) return;
    // For stepped data, up and down lead from run to run, and just one cursor moves: cursor 1 if
    // it is enabled and active, otherwise cursor 0. For other data both enabled cursors change to
    // a neighbouring trace of their own pane.
    if (!set || set->IsStepped()) {
        sCursor* c1 = FindEnabledCursor(panes, 1, nullptr);
        const int a = c1 && (c1->m_state & kCursorActive) ? 1 : 0;
        const int p = activePane >= 0 && activePane < static_cast<int>(panes.size()) ? activePane : 0;
        MoveCursorToVisibleRun(panes[static_cast<std::size_t>(p)], a, set, direction);
        return;
    }
    for (int n = 0; n < 2; ++n) {
        int p = -1;
        sCursor* c = FindEnabledCursor(panes, n, &p);
        if (!c) continue;
        sPane& pane = panes[static_cast<std::size_t>(p)];
        const int count = pane.TraceCount();
        // Also keeps the remainder below from dividing by zero.
        if (count == 0) continue;
        // Wraps at both ends: with three traces, stepping up from 2 leads to 0 and stepping down
        // from 0 leads to 2.
        c->m_trace = direction > 0 ? (c->m_trace + 1) % count : (c->m_trace <= 0 ? count - 1 : c->m_trace - 1);
        // The cached phase and the cache position belong to the trace just left, so both are
        // dropped before the point is computed again for the new one.
        c->m_state = (c->m_state & ~kCursorPhaseCached) | kCursorEnabled | kCursorActive;
        c->m_cache = 0;
        RefreshCursorPoint(pane, n, set);
    }
}

void TogglePaneGrid(PlotViewModel& model, PlotPoint rightMouseDown) {
    // A point outside the panes gives index -1, which the overload below ignores without a redraw.
    TogglePaneGrid(model, HitPane(model.Panes(), rightMouseDown));
}

void TogglePaneGrid(PlotViewModel& model, int at) {
    sPane* pane = PaneAt(model, at);
    if (!pane) return;
    pane->m_gridStyle = !pane->m_gridStyle;
    // Ticks are made again only when the grid is switched on; switching it off needs none.
    if (pane->m_gridStyle && model.DataSet()) {
        SetHorizontalTicks(*pane, model.DataSet(), true);
        SetVerticalTicks(*pane, model.DataSet());
    }
    model.Redraw();
}

void TogglePaneDataPoints(PlotViewModel& model, PlotPoint rightMouseDown) {
    TogglePaneDataPoints(model, HitPane(model.Panes(), rightMouseDown));
}

void TogglePaneDataPoints(PlotViewModel& model, int at) {
    sPane* pane = PaneAt(model, at);
    if (!pane) return;
    pane->m_largePixels = !pane->m_largePixels;
    model.Redraw();
}

// Switching the lock on aligns the panes at once, using the active pane, or the first pane with
// traces when the active one is empty. Without any traces, and when switching the lock off, only
// the flag changes and the panes keep their axes.
void LockHorzPaneAxes(PlotViewModel& model) {
    model.m_lockHorzAxis = !model.m_lockHorzAxis;
    if (!model.m_lockHorzAxis || model.Panes().empty()) return;
    const sPane* source = &model.ActivePane();
    if (source->m_traces.empty()) {
        source = nullptr;
        for (const sPane& pane : model.Panes())
            if (!pane.m_traces.empty()) {
                source = &pane;
                break;
            }
    }
    if (!source) return;
    model.CopyHorzAxis(*source);
    model.Redraw();
}

bool PaneShowsOnly(const sPane* pane, const wchar_t* text) {
    if (!pane || !text || pane->TraceCount() != 1) return false;
    const std::wstring& shown = pane->m_traces[0].Text();
    // Letter case is ignored, and a trace with an empty text matches nothing, not even an empty
    // argument.
    return !shown.empty() && EqualsNoCaseSV(shown, text);
}

// The first probe of a quantity adds it to the active pane; probing the same quantity again clears
// the pane down to that one trace, and a further repeat leaves the traces alone. A quantity that
// cannot be plotted is refused before a pane is added or history is written.
void Xprobe(PlotViewModel& model, const std::wstring& quantity) {
    CRawSimDataSet* set = model.DataSet();
    if (!set || !IsExpressionPlotable(set, quantity.c_str())) return;
    if (model.Panes().empty()) model.AddPane(set);
    // Taken only after AddPane, which makes sure that there is a pane and may move the existing
    // ones in memory.
    sPane& pane = model.ActivePane();
    model.HistorySnapShot();
    if (EqualsNoCaseSV(quantity, pane.m_lastProbe)) {
        if (!PaneShowsOnly(&pane, quantity.c_str())) {
            FreePaneTraces(pane);
            AddTraceToPane(pane, set, quantity.c_str());
            model.AutorangePane(pane);
        }
    } else if (set->IsComplex() || IsNoisePlot(set)) {
        pane.m_lastProbe = quantity;
        AddTraceToPane(pane, set, quantity.c_str());
        model.AutorangePane(pane);
    } else {
        const std::wstring units = FindTraceUnits(set, quantity.c_str());
        // The scaling is saved before the trace is added because AutorangePane replaces the
        // limits; RestoreValidScaling gets its chance only after that. Complex and noise plots
        // skip both steps and keep the automatic range.
        model.SavePaneScaling(pane, units.c_str(), nullptr);
        pane.m_lastProbe = quantity;
        AddTraceToPane(pane, set, quantity.c_str());
        model.AutorangePane(pane);
        model.RestoreValidScaling(pane);
    }
    model.Redraw();
}

namespace {

std::wstring GestureEng(const CRawSimDataSet* set, const std::wstring& unit, wchar_t prefix, int digits, double v) {
    wchar_t buf[64];
    return FormatEngNumber(PlotSettingsOf(set), unit.c_str(), buf, prefix, digits, v);
}

} // namespace

std::wstring FormatDeltaText(const CRawSimDataSet* set, const std::wstring& units, double value) {
    std::wstring text;
    for (int decimals = 1; decimals <= 3; ++decimals) {
        text = GestureEng(set, units, 0, decimals, value);
        const double r = ParseSINumberPlot(text.c_str());
        // The test for equality comes first, so a zero that reads back as zero never reaches the
        // division 0 / 0. A NaN fails the comparison and ends the loop at the first text.
        if (!(r != value && std::fabs((r - value) / (r + value)) > 0.0005)) break;
    }
    return text;
}

// Complex data use at most two y axes: axis 0 for the real part or the magnitude, axis 1 for the
// imaginary part or for phase and group delay. Representation 1 has axis 0 alone, which agrees
// with InARightAxis finding no right axis there.
bool ComplexAxisShown(const sPane& pane, int axis) {
    if (axis > 1 || axis < 0) return false;
    switch (pane.m_representation) {
    case 2: return axis == 0 ? pane.m_pltReal : pane.m_pltImag;
    case 1: return axis == 0;
    case 0: return axis == 0 ? pane.m_pltMag : (pane.m_pltPhase || pane.m_pltGroupDelay);
    default: return false;
    }
}

std::wstring CoordinateReadout(const sPane& pane, const CRawSimDataSet* set, PlotPoint p) {
    const bool complex = set && set->IsComplex();
    const double x = XPixelToValue(pane, p.x);
    // Real data are shown in the axis's own multiplier with two digits more than m_xNdigits, so
    // the readout is finer than the axis setting; complex data get a fixed precision and no given
    // multiplier.
    std::wstring text = L"x = " + (complex ? GestureEng(set, pane.m_xUnits, 0, 3, x)
                                           : GestureEng(set, pane.m_xUnits, static_cast<wchar_t>(pane.m_xMult),
                                                 pane.m_xNdigits + 2, x));
    bool written = false;
    for (int k = 0; k < pane.m_nYaxes && k < kPlotMaxYAxes; ++k) {
        const std::size_t a = static_cast<std::size_t>(k);
        double y = YPixelToValueOnAxis(pane, k, p.y);
        if (!complex) {
            // Written as a negated range so that NaN is skipped along with infinite and extreme
            // values.
            if (!(y > -1e308 && y < 1e308)) continue;
            text += k == 0 ? L"    y = " : L", ";
            text += GestureEng(set, pane.m_yUnits[a], static_cast<wchar_t>(pane.m_yMult[a]), pane.m_yNdigits[a] + 2, y);
        } else {
            if (!ComplexAxisShown(pane, k)) continue;
            // Here the axis value is a plain ratio while the readout is in decibels: 10 is shown
            // as 20.
            if (k == 0 && pane.m_yLog[0] == 2) y = 20.0 * std::log10(y);
            // The label goes before the first axis that is actually shown, which is axis 1 when
            // axis 0 is hidden.
            text += written ? L", " : L"    y = ";
            text += GestureEng(set, pane.m_yUnits[a], 0, 3, y);
            written = true;
        }
    }
    return text;
}

std::wstring BoxReadout(const std::vector<sPane>& panes, const CRawSimDataSet* set, PlotPoint m, PlotPoint q) {
    // The pane is chosen by the box's centre, as in ZoomToBox, so the readout describes the pane
    // that the box would zoom.
    const int at = HitPane(panes, {(m.x + q.x) / 2.0, (m.y + q.y) / 2.0});
    if (at < 0) return L"";
    const sPane& P = panes[static_cast<std::size_t>(at)];
    const double x0 = XPixelToValue(P, m.x), x1 = XPixelToValue(P, q.x);
    const double dx = std::fabs(x1 - x0);
    std::wstring text = L"dx = " + GestureEng(set, P.m_xUnits, 0, -1, dx);
    const double diff = x1 - x0;
    // Only a difference in time is a period with a frequency: 2 ms gives 500 Hz. Comparing diff
    // with itself rules out NaN, and the test against zero keeps a box without width from dividing
    // by zero.
    if (EqualsNoCaseSV(P.m_xUnits, L"s") && diff == diff && diff != 0.0)
        text += L"(" + GestureEng(set, L"Hz", 0, -1, 1.0 / dx) + L")";
    const bool complex = set && set->IsComplex();
    bool written = false;
    for (int k = 0; k < P.m_nYaxes && k < kPlotMaxYAxes; ++k) {
        const std::size_t a = static_cast<std::size_t>(k);
        const double ym = YPixelToValueOnAxis(P, k, m.y), yq = YPixelToValueOnAxis(P, k, q.y);
        if (!complex) {
            text += k == 0 ? L"    dy = " : L", ";
            text += FormatDeltaText(set, P.m_yUnits[a], std::fabs(yq - ym));
            continue;
        }
        if (!ComplexAxisShown(P, k)) continue;
        text += written ? L", " : L"    dy = ";
        written = true;
        if (k == 0 && P.m_yLog[0] != 0) {
            // A difference of decibel values, that is, a ratio of the two magnitudes: 100 against
            // 10 gives 40 - 20 = 20.
            text += FormatDeltaText(set, P.m_yUnits[0], std::fabs(20.0 * std::log10(ym) - 20.0 * std::log10(yq)));
        } else if (k == 0) {
            wchar_t buf[64];
            std::swprintf(buf, 64, L"%g", std::fabs(yq - ym));
            text += buf;
        } else {
            text += FormatDeltaText(set, P.m_yUnits[1], std::fabs(yq - ym));
        }
    }
    return text;
}

std::wstring TraceLabelHint(std::wstring_view label, bool hasCircuit) {
    std::wstring text = L"Click to attach cursor. Right click to edit ";
    text += label;
    // With a circuit behind the window Ctrl-click cross-probes (an empty name
    // clears its highlight), so only Meta-click integrates; without one,
    // Ctrl-click integrates as Meta-click does.
    if (!hasCircuit) return text + L".  Ctrl-left click to integrate.";
    text += L".  Meta-left click to integrate.";
    const std::wstring name = CrossProbeName(label);
    // A label that names no single node or device, such as V(a,b), gets no cross-probe sentence.
    if (!name.empty()) text += L"  Ctrl-left click to reverse cross probe " + name + L".";
    return text;
}

} // namespace tarvex
