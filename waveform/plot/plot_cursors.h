// The two cursors of each pane: evaluating the attached trace at an abscissa,
// mapping the cursor to view coordinates and back, attaching it to a trace,
// stepping it sample by sample or from one .step run to the next, and the
// texts of the readout window. Plain view coordinates, y up.
#pragma once

#include "waveform/plot/plot_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class PlotTextMeasurer;

inline constexpr std::uint32_t kCursorEnabled = 0x01;
inline constexpr std::uint32_t kCursorActive = 0x10;
inline constexpr std::uint32_t kCursorFirstAxis = 0x20;
inline constexpr std::uint32_t kCursorPhaseCached = 0x40;
inline constexpr std::uint32_t kCursorMirror = 0x80;

// The abscissa fitted into the data (the run of the cursor for stepped data);
// 0 without data or with fewer than 2 samples.
double ClampCursorAbscissa(const sPane& pane, int i, CRawSimDataSet* set, double x);
// The attached trace's plotted value at x; moves m_cache, stores the clamped
// abscissa in m_ordinate and the value in m_coordinate.
double CursorValueAt(sPane& pane, int i, CRawSimDataSet* set, double x);
double CursorScreenY(const sPane& pane, int i, CRawSimDataSet* set, double value);
double CursorScreenX(sPane& pane, int i, CRawSimDataSet* set);
double AbscissaToScreenX(const sPane& pane, double x);
void SetCursorFromScreenX(sPane& pane, int i, CRawSimDataSet* set, double X);
void SetCursorByInverseSearch(sPane& pane, int i, CRawSimDataSet* set, bool resnap, double X, double Y);
void RefreshCursorFromOrdinate(sPane& pane, int i, CRawSimDataSet* set);
void RefreshCursorPoint(sPane& pane, int i, CRawSimDataSet* set);
void AttachCursor(sPane& pane, int i, int trace, CRawSimDataSet* set);
// The first pane whose cursor n is enabled, and its index; null when none.
sCursor* FindEnabledCursor(std::vector<sPane>& panes, int n, int* paneIndex);
void DeleteAllCursors(std::vector<sPane>& panes);
// The two cursors with the texts of the traces they stand on, kept while the
// panes' traces change so that no cursor ends up naming another trace.
struct AttachedCursorConfig {
    struct Entry {
        int pane = -1; // -1: the cursor was not shown
        sCursor cursor;
        std::wstring text;
    };
    Entry entries[2];
};
AttachedCursorConfig SaveAttachedCursorConfig(std::vector<sPane>& panes);
// Removes every cursor, then puts each remembered one back in its pane on the
// first trace of the same text (any letter case), at its abscissa; one whose
// trace is gone stays removed.
void RestoreAttachedCursorConfig(std::vector<sPane>& panes, const AttachedCursorConfig& config, CRawSimDataSet* set);
// A click on trace label `trace` of pane `pane`: attaches or moves a cursor.
void ClickTraceLabel(std::vector<sPane>& panes, int pane, int trace, CRawSimDataSet* set);

// Stepping.
void StepCursorSamples(sPane& pane, int i, CRawSimDataSet* set, std::int64_t k);
void StepCursorRuns(sPane& pane, int i, CRawSimDataSet* set, int k);
void GrowStepMask(sPane& pane, std::uint64_t runs);
bool VisibleRunBeyond(sPane& pane, std::uint64_t run, std::uint64_t runs, int direction);
void MoveCursorToVisibleRun(sPane& pane, int i, CRawSimDataSet* set, int direction);
void EnsureCursorOnVisibleRun(sPane& pane, int i, CRawSimDataSet* set);
// Writes the cursor's position into the pane as a text with an arrow to the point.
void AddCursorPositionAnnotation(sPane& pane, int i, CRawSimDataSet* set, const PlotTextMeasurer& measurer);
// Moves the active cursor by k samples; false when no cursor is enabled.
bool BumpActiveCursorOrdinate(std::vector<sPane>& panes, CRawSimDataSet* set, std::int64_t k);

// The label a trace shows: its expression, else its name.
const std::wstring& TraceLabelText(const sTrace& trace);

inline constexpr const wchar_t* kReadoutNotAvailable = L"-- N/A --";

// One text field of a readout window.
struct ReadoutField {
    std::wstring text;
    bool enabled = true;
    bool shown = true;
};

// Whether a pane of complex data runs along frequency: the pane's horizontal
// unit is Hz, or the data are not stepped and their axis variable is a
// frequency. A plot of .meas results against a stepped parameter (ohms, say)
// is complex data along no frequency: it has no group delay.
bool HorizontalIsFrequency(const sPane& pane, const CRawSimDataSet* set);

// The real-data readout: per cursor name, horizontal and vertical value, then
// the differences, the slope and the frequency of the horizontal difference
// (only where the horizontal axis is time, whose difference is a period).
// Of stepped data, `run` names the .step run each cursor stands on (hidden
// otherwise).
struct RealReadoutTexts {
    ReadoutField name[2], horz[2], vert[2], run[2];
    ReadoutField dHorz, dVert, slope, freq, freqLabel;
};
RealReadoutTexts MakeRealReadout(std::vector<sPane>& panes, CRawSimDataSet* set);
// The run of a stepped set that the cursor's sample lies in, by its .step
// parameters and number ("R=2k Temp=85  (Run: 2/3)"; "Run: 2/3" without the
// run's step information); hidden for data that are not stepped, empty without
// a cursor.
ReadoutField CursorRunField(CRawSimDataSet* set, const sCursor* cursor);

// One attachment button of the complex readout.
struct ReadoutButton {
    bool shown = true;
    bool enabled = true;
    bool on = false;
};

// The complex-data readout: per cursor frequency, magnitude, phase and group
// delay (or real and imaginary part) with their labels and the three buttons
// that attach the cursor to magnitude, phase or group delay, then the ratio of
// the two cursors. Making it also fits each cursor's attachment to what its
// pane shows.
struct CplxReadoutTexts {
    ReadoutField name[2], freq[2], mag[2], phase[2], delay[2], run[2];
    ReadoutField freqLabel[2], magLabel[2], phaseLabel[2], delayLabel[2];
    ReadoutButton magButton[2], phaseButton[2], delayButton[2];
    ReadoutField dFreq, dMag, dPhase, dDelay, dFreqLabel, dMagLabel, dPhaseLabel, dDelayLabel;
};
CplxReadoutTexts MakeCplxReadout(std::vector<sPane>& panes, CRawSimDataSet* set);
// Complex data: attaches the first enabled cursor n to magnitude (code 1) or to
// phase or group delay (codes 3 and 2); nothing for real data.
void SetCursorAttachment(std::vector<sPane>& panes, CRawSimDataSet* set, int code, int n);

} // namespace tarvex
