// A transfer function given as a table of (frequency Hz, magnitude dB, phase rad)
// rows, sorted by frequency: its complex response at any angular frequency and
// the band that sampling it for an impulse response must cover.
#pragma once

#include <complex>
#include <vector>

namespace tarvex {

// H at omega (rad/s): the first row's value at or below the first frequency (and
// for a one-row table), the last row's above the last; between two rows the
// phase is interpolated in f and the level in dB in ln f (in f when a row sits at
// 0 Hz). A table whose rows bracket no frequency gives 1.
std::complex<double> PWLtableRespond(const std::vector<double>& table, double omega);

struct TableBand {
    bool found = false; // the -6 dB search upward stopped below the last frequency
    double fhi = 0;     // last frequency of the table (Hz)
    double bw = 0;      // width of the band around the peak above peak - 6 dB (Hz)
    double fpk = 0;     // frequency of the (first) largest level (Hz)
};
TableBand FreqTableBand(const std::vector<double>& table);

} // namespace tarvex
