// The AC analysis: the circuit linearised at its DC operating point (when any
// device needs one) and solved as a complex system at every frequency of the
// job's list, one complex point per frequency in the "AC Analysis" plot.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace tarvex {

// Where the AC loop stands, as its status text reads it from the front end's
// thread; the text may outlive the analysis, so it holds its own copy.
struct AcProgress {
    std::atomic<double> frequency{0};
    std::atomic<std::int64_t> index{0};
    std::atomic<std::int64_t> count{0};
};

// The descriptor's analysis function. 0, or the matrix code of the failing
// frequency; an operating point that cannot be found raises TarvexError.
template <class T> std::uint32_t ACan(CKTcircuit<T>* ckt);

// The outputs of the operating point a small-signal analysis (AC, noise) linearises
// at: the bias-point files, and the ".op.raw" file when the point was solved for
// this analysis (`solved`) or else the removal of a stale one; on a .step pass
// after the first only the bias-point files.
template <class T> void WriteSmallSignalOperatingPoint(CKTcircuit<T>* ckt, bool solved);

// "Frequency = 12.5 KHz  40.0% done".
std::wstring ACstatusText(const AcProgress& progress, bool asciiMicro);
// A frequency with an SI prefix ("<DC>" for 0, "1.5 MHz", "2 µHz" or with
// `asciiMicro` "2 uHz").
std::wstring FormatFrequency(bool asciiMicro, double frequency);

} // namespace tarvex
