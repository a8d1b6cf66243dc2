// The FRA post-processing after the last run of a deck: the recordings of the
// FRA sources become, per source and frequency, the complex ratio of the
// Fourier coefficients of the measured and the reference signal over each
// measurement window, written to a complex waveform file per source (all runs
// of a .step one after the other), with the phase and gain margins of gain
// measurements in the log; the front end is asked to show each file.
#pragma once

#include "engine/netlist/fra_recordings.h"

#include <complex>
#include <string_view>
#include <vector>

namespace tarvex {

class SolverGlobalsCommon;

// The Fourier coefficient over the segment's window of the series y (sampled at
// t and joined by straight lines, its mean over the window removed), at each
// of the segment's frequencies: minus (2/W) times the integral of y e^(-j w t).
std::vector<std::complex<double>> FRAsegmentSpectrum(const std::vector<double>& t, const std::vector<double>& y,
                                                     const FraSegment& segment);

// Analyses g.fra.runs and empties them. `title` is the deck's first line,
// `command` the program's identification for the files' "Command:" line.
void FRAanalyze(SolverGlobalsCommon& g, std::wstring_view title, std::wstring_view command);

} // namespace tarvex
