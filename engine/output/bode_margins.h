// The stability margins of a loop gain given at a list of frequencies: where
// its magnitude falls through 1 (0 dB) and the phase margin there, and, at
// higher frequencies, where its phase crosses -180 degrees and the gain margin
// there. A pure function of its inputs: the FRA post-processing logs the
// margins of the loop gains it measures, and the waveform viewer annotates the
// Bode plots of FRA files with them.
#pragma once

#include <complex>
#include <span>

namespace tarvex {

struct BodeMargins {
    double crossoverFrequency = -1;   // Hz; -1 when the gain never falls through 0 dB
    double phaseMargin = 0;           // degrees: 180 + the phase at the crossover
    double gainMargin = 0;            // dB: -20 log10 |G| at the -180 degree frequency
    double phaseCrossoverFrequency = 0; // Hz, where the phase crosses -180 degrees (set when found)
    bool gainMarginFound = false;
};

// Scans consecutive points in order; points at frequencies of 0 or below take
// no part. The magnitude crossing is interpolated in log f against log |G|;
// the phase is interpolated linearly in log f, with the wrap of atan2 from near
// -180 to near +180 degrees taken as a crossing of -180. The -180 degree
// search starts at the crossover's interval and ends at its first crossing.
BodeMargins FindBodeMargins(std::span<const double> frequencies, std::span<const std::complex<double>> gains);

} // namespace tarvex
