/*
 * Sets up a pane for a frequency response: plots the first name given, fits the axes, and for a
 * suitable gain trace writes its phase and gain margins into the plot. The fitting must come
 * before the annotations, because their height is worked out from the pane's y limits.
 */
#include "waveform/viewer/fra_pane.h"

#include "engine/core/string_utils.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_view_model.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace tarvex {

std::vector<std::wstring> BodeMarginTexts(const BodeMargins& m, const InterfaceVars* settings) {
    auto text = [settings](double v) { return FormatValueWithSuffix(v, settings); };
    // Written as a negated test so that NaN is caught as well. Without a crossover there is this
    // one text and no gain margin line.
    if (!(m.crossoverFrequency > 0.0)) return {L"Phase margin not found, gain does not fall through 0dB"};
    std::vector<std::wstring> texts;
    texts.push_back(L"F(0dB)=" + text(m.crossoverFrequency) + L"Hz, Phase Margin=" + text(m.phaseMargin) + L" deg");
    if (m.gainMarginFound)
        texts.push_back(L"Gain Margin=" + text(m.gainMargin) + L" dB at " + text(m.phaseCrossoverFrequency) + L" Hz");
    else
        texts.push_back(L"Gain margin not found, phase does not cross -180 deg");
    return texts;
}

void AnnotateBodeMargins(PlotViewModel& view, const std::vector<double>& F,
                         const std::vector<std::complex<double>>& G) {
    // Guards the dereference of the smallest and largest frequency below, which an empty list
    // would not have.
    if (F.empty() || F.size() != G.size() || view.Panes().empty()) return;
    sPane& pane = view.ActivePane();
    const auto [fmin, fmax] = std::minmax_element(F.begin(), F.end());
    const BodeMargins margins = FindBodeMargins(F, G);
    const std::vector<std::wstring> texts = BodeMarginTexts(margins, PlotSettingsOf(view.DataSet()));
    const double yLow = pane.m_yLow[0], yHigh = pane.m_yHigh[0];
    // One height per text, as a fraction of the axis; the loop's bound of 2 matches this array.
    const double heights[2] = {0.95, 0.88};
    for (std::size_t k = 0; k < texts.size() && k < 2; ++k) {
        sAnnoText anno;
        anno.m_color = 1;
        anno.m_justify = 16;
        anno.m_flags = 0;
        anno.m_text = texts[k];
        // Places the text at the middle of a logarithmic x axis: 10 Hz and 100 kHz give 1 kHz. The
        // height is logarithmic too and needs positive limits: from 0.01 to 100, 0.95 gives about
        // 63 and 0.88 about 33.
        anno.m_pt = {std::sqrt(*fmin * *fmax), yLow * std::pow(yHigh / yLow, heights[k])};
        anno.m_units = pane.m_yUnits[0];
        pane.m_annoTexts.push_back(std::move(anno));
    }
    view.Redraw();
}

void SetupFraPane(PlotViewModel& view, const std::vector<std::wstring>& names) {
    CRawSimDataSet* set = view.DataSet();
    if (!set || names.empty() || view.Panes().empty()) return;
    const std::wstring& name = names.front();
    // A name that cannot be plotted leaves the pane untouched.
    if (!IsExpressionPlotable(set, name.c_str())) return;
    AddTraceToPane(view.ActivePane(), set, name.c_str());
    view.AutorangePane(view.ActivePane());
    // Margins need unstepped complex data and the plotted name must be variable 1 of type "gain",
    // because the loop below reads that variable's place in the row.
    if (set->IsComplex() && !set->IsStepped() && set->m_nVariables >= 2 && set->m_vars[1].m_name &&
        EqualsNoCase(set->m_vars[1].m_name, name.c_str()) && set->m_vars[1].m_type &&
        EqualsNoCase(set->m_vars[1].m_type, L"gain")) {
        const double* rows = set->ComplexRows();
        // Counted in doubles, two per complex value. Three complex variables take 48 bytes, a
        // stride of 6, so point 2 has its frequency at 12 and its gain at 14 and 15.
        const std::uint64_t stride = set->m_recordBytes / sizeof(double);
        std::vector<double> F;
        std::vector<std::complex<double>> G;
        // Without rows both lists stay empty, and AnnotateBodeMargins then returns at once.
        for (std::uint64_t p = 0; rows && p < set->m_nPoints; ++p) {
            F.push_back(rows[p * stride]);
            G.emplace_back(rows[p * stride + 2], rows[p * stride + 3]);
        }
        AnnotateBodeMargins(view, F, G);
    }
    // Applies to any plotted name, with or without margins.
    view.ActivePane().m_xLog = true;
}

} // namespace tarvex
