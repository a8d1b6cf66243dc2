// The colour histogram and its balancing.
#include "waveform/plot/plot_trace_colors.h"

#include "engine/core/string_utils.h"

#include <algorithm>

namespace tarvex {

namespace {

// Index 0 stands for a trace that waits for a colour.
std::uint32_t ColorOf(const sTrace& trace) { return trace.flags & kTraceColorBits; }

bool IsValidColor(std::uint32_t c) { return c >= 2 && c < static_cast<std::uint32_t>(kPlotPaletteEntries); }

// c is not masked here: a value above the low 16 bits would spill into the user mark and the other
// flags.
void SetColor(sTrace& trace, std::uint32_t c) { trace.flags = (trace.flags & ~kTraceColorBits) | c; }

// Matches index 0 only, so an index of 1 or past the palette is found only after
// BuildColorHistogram has turned it into 0.
sTrace* FirstTraceWithoutColor(std::vector<sPane>& panes) {
    for (sPane& pane : panes)
        for (sTrace& trace : pane.m_traces)
            if (ColorOf(trace) == 0) return &trace;
    return nullptr;
}

// Null also when all traces of the colour carry the user mark.
sTrace* FirstTraceWithThisColor(std::vector<sPane>& panes, std::uint32_t c) {
    for (sPane& pane : panes)
        for (sTrace& trace : pane.m_traces)
            if (ColorOf(trace) == c && (trace.flags & kTraceUserColor) == 0) return &trace;
    return nullptr;
}

} // namespace

// Recounts from the panes and may write to the traces too: one without a valid index takes the
// colour whose label in the previous histogram equals its own, else index 0. The old labels are
// therefore moved out before the entries are cleared.
void BuildColorHistogram(std::vector<sPane>& panes, ColorHistogram& histogram) {
    std::array<std::optional<std::wstring>, kPlotPaletteEntries> remembered;
    for (int k = 0; k < kPlotPaletteEntries; ++k) {
        remembered[k] = std::move(histogram[k].expression);
        histogram[k] = {};
    }
    for (sPane& pane : panes)
        for (sTrace& trace : pane.m_traces) {
            const std::wstring& label = trace.Text();
            std::uint32_t c = ColorOf(trace);
            if (!IsValidColor(c)) {
                for (int k = 0; k < kPlotPaletteEntries; ++k)
                    if (remembered[k] && EqualsNoCaseSV(*remembered[k], label)) {
                        SetColor(trace, static_cast<std::uint32_t>(k));
                        c = static_cast<std::uint32_t>(k);
                        break;
                    }
            }
            if (!IsValidColor(c)) {
                SetColor(trace, 0);
                ++histogram[0].count;
                continue;
            }
            sColortable& record = histogram[c];
            // Later labels are compared with the first one only. A, a, B under one colour count 2:
            // A sets 1, a equals it, B adds one.
            if (record.count == 0) {
                record.expression = label;
                record.count = 1;
            } else if (record.expression && !EqualsNoCaseSV(label, *record.expression)) {
                ++record.count;
            }
        }
}

int LeastUsedColor(const ColorHistogram& histogram) {
    if (kPlotPaletteEntries < 3) return 2;
    int best = 2;
    // The strict comparison gives a tie to the lowest index.
    for (int c = 3; c < kPlotPaletteEntries; ++c)
        if (histogram[c].count < histogram[best].count) best = c;
    return best;
}

int MostUsedColor(const ColorHistogram& histogram) {
    int best = 2;
    // A tie goes to the highest index, the opposite end from LeastUsedColor.
    for (int c = 3; c < kPlotPaletteEntries; ++c)
        if (histogram[c].count >= histogram[best].count) best = c;
    return best;
}

bool ColorMapIsOk(const ColorHistogram& histogram) {
    if (histogram[0].count != 0) return false;
    if (kPlotPaletteEntries < 3) return true;
    std::uint32_t lo = histogram[2].count, hi = histogram[2].count;
    for (int c = 3; c < kPlotPaletteEntries; ++c) {
        lo = std::min(lo, histogram[c].count);
        hi = std::max(hi, histogram[c].count);
    }
    // No colour is shared (hi 1), or the counts differ by at most one with no colour idle: 1 and 2
    // pass, 0 and 2 do not, as a label could still move to the idle colour.
    if (hi == 1 || hi == lo) return true;
    return lo != 0 && hi - lo == 1;
}

void MapNewTraces(std::vector<sPane>& panes, ColorHistogram& histogram) {
    // Each pass colours one trace, so the loop ends after as many passes as there are traces.
    while (histogram[0].count != 0) {
        const int c = LeastUsedColor(histogram);
        sTrace* trace = FirstTraceWithoutColor(panes);
        if (!trace) break;
        SetColor(*trace, static_cast<std::uint32_t>(c));
        // Recounted after each trace, so that the next pass sees the colour just given as used.
        BuildColorHistogram(panes, histogram);
    }
}

void ReducePeakColorUsage(std::vector<sPane>& panes, const ColorHistogram& histogram) {
    const int c = MostUsedColor(histogram);
    sTrace* trace = FirstTraceWithThisColor(panes, static_cast<std::uint32_t>(c));
    if (!trace) return;
    SetColor(*trace, 0);
    // The histogram is not updated here, so the choice rests on the counts before the move; the
    // caller has to recount.
    SetColor(*trace, static_cast<std::uint32_t>(LeastUsedColor(histogram)));
}

void DivyUpColors(std::vector<sPane>& panes, ColorHistogram& histogram) {
    BuildColorHistogram(panes, histogram);
    if (histogram[0].count != 0) {
        MapNewTraces(panes, histogram);
        BuildColorHistogram(panes, histogram);
    }
    // The limit is needed because user colours may block any progress: two labels the user put on
    // one colour never pass the check, and ReducePeakColorUsage then changes nothing.
    for (int k = 0; k < 16 && !ColorMapIsOk(histogram); ++k) {
        ReducePeakColorUsage(panes, histogram);
        BuildColorHistogram(panes, histogram);
    }
}

std::uint32_t FindPreviouslyUsedColor(const std::vector<sPane>& panes, const wchar_t* label) {
    if (!label) return 0;
    for (const sPane& pane : panes)
        for (const sTrace& trace : pane.m_traces)
            if (EqualsNoCase(trace.Text().c_str(), label)) return trace.flags & kTraceOwnBits;
    return 0;
}

} // namespace tarvex
