// What a Control-click on a trace label computes: the trace integrated over
// the horizontal range its pane shows. Time-domain and swept data give the
// average with the RMS value (voltages and currents) or the energy (a power
// over time); frequency-domain data the peak, the bandwidth and the power
// bandwidth; noise densities the total RMS noise. The result is the texts of
// the sheet that shows it, or the message that refuses the click.
#pragma once

#include <string>

namespace tarvex {

class CRawSimDataSet;
struct sPane;

struct WaveformIntegrationTexts {
    std::wstring m_title, m_start, m_end, m_ave, m_rms;
    bool m_NoRMS = false;  // the unit is neither V nor A: no RMS row
    bool m_Energy = false; // a power over time: m_rms holds the integral in J
};
struct BandwidthIntegrationTexts {
    std::wstring m_title, m_start, m_end, m_reference, m_BW, m_powerBW;
};
struct IntegratedNoiseTexts {
    std::wstring m_title, m_start, m_end, m_total;
};

struct TraceIntegration {
    enum class Kind { Nothing, Refused, Waveform, Bandwidth, Noise };
    Kind kind = Kind::Nothing;
    std::wstring message; // Refused
    WaveformIntegrationTexts waveform;
    BandwidthIntegrationTexts bandwidth;
    IntegratedNoiseTexts noise;
};

inline constexpr const wchar_t* kTooLittleDataToIntegrate =
    L"There isn't enough data displayed to compute averages.\nPlease zoom back and try again.";

// Trace `trace` of the pane over the pane's shown range (m_xLow to m_xHigh).
// A trace whose expression no longer compiles is refused with the compiler's
// message rather than integrated as zeros.
TraceIntegration IntegratePaneTrace(const sPane& pane, CRawSimDataSet* set, int trace);

} // namespace tarvex
