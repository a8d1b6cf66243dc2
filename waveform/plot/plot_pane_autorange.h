// When and how a pane's axes are re-ranged: the first set-up for a data set, the
// full autorange of a pane, one vertical axis, a pane restored from a snapshot,
// and the remembered scaling per unit that gives an axis back the limits the
// user chose for its unit after the traces were re-assigned.
#pragma once

#include "waveform/plot/plot_records.h"

#include <string>

namespace tarvex {

class CRawSimDataSet;
class PlotViewModel;

// RangePane flags.
inline constexpr int kRangeHorizontal = 1;        // horizontal axis to the whole data
inline constexpr int kRangeHorizontalMinimum = 4; // the same with a minimum width
inline constexpr int kRangeFirstSetup = 8;        // first set-up for a (new kind of) data set

void RangePane(sPane& pane, CRawSimDataSet* set, int flags);
void RangeVerticalAxis(sPane& pane, int axis, CRawSimDataSet* set);
void RangeAdoptedPane(sPane& pane, CRawSimDataSet* set, int flags);
void InitPane(sPane& pane, CRawSimDataSet* set, PlotViewModel* view);
void RememberPaneScaling(sPane& pane, CRawSimDataSet* set);
void RecallPaneScaling(sPane& pane, CRawSimDataSet* set);

// The vertical axes of a pane saved before one of its traces changes, so that
// the axes of other units keep the user's limits after the pane's autorange.
struct FormerPaneScaling {
    std::wstring m_affectedUnits1, m_affectedUnits2;
    int m_formerNYaxes = 0; // 0: nothing held
    PerAxis<double> m_formerYlow{}, m_formerYhigh{}, m_formerYgrid{};
    PerAxis<int> m_formerYmult{}, m_formerNdigitsY{}, m_LogformerY{};
    PerAxis<std::wstring> m_formerYUnitAbbrev{};

    void Save(const sPane& pane, const wchar_t* units1, const wchar_t* units2);
    void RestoreValid(sPane& pane) const;
};

} // namespace tarvex
