// The breakpoint table: insertion merging times closer than CKTminBreak, the
// consumption of the first entry, and the list of breakpoints reached.
#include "engine/circuit/breakpoint_table.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/run_log.h"

#include <cmath>

namespace tarvex {

// Keeps the pending breakpoints in ascending order and at least two long once CKTclrBreak has run,
// as the time loop reads the first two entries to size its step. Reached breakpoints are copied to
// a second list, which IsNearBreakpoint searches and trims as it goes, so its callers must ask
// with times that do not go backwards.
template <class T> void AddBreakpoint(CKTcircuit<T>* circuit, double t) {
    if (circuit->CKTtime > t) {
        LogWrite(*circuit->owner, L"Breakpoint in the past!\n");
        return;
    }
    std::vector<double>& breaks = circuit->CKTbreaks;
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        if (!(breaks[i] > t)) continue;
        // Of two close times the earlier wins: with CKTminBreak 1 ns, adding 9.5 ns turns an entry
        // of 10 ns into 9.5 ns, while adding 10.5 ns after it changes nothing.
        if (breaks[i] - t <= circuit->CKTminBreak) {
            breaks[i] = t;
        } else if (i == 0 || t - breaks[i - 1] > circuit->CKTminBreak) {
            breaks.insert(breaks.begin() + static_cast<std::ptrdiff_t>(i), t);
        }
        return;
    }
    if (!breaks.empty() && t - breaks.back() <= circuit->CKTminBreak) return;
    breaks.push_back(t);
}

template <class T> void CKTclrBreak(CKTcircuit<T>* circuit) {
    std::vector<double>& breaks = circuit->CKTbreaks;
    if (breaks.size() > 2) {
        breaks.erase(breaks.begin());
        return;
    }
    // The transient always has two entries here; a shorter table (nothing set
    // up yet) is given its two rather than read past its end.
    if (breaks.size() < 2) {
        breaks.assign(2, circuit->CKTfinalTime);
        return;
    }
    // With two entries left, the stop time fills the gap: {1 us, 5 us} with a stop at 5 us becomes
    // {5 us, 5 us}.
    breaks[0] = breaks[1];
    breaks[1] = circuit->CKTfinalTime;
}

template <class T> void RecordPassedBreak(CKTcircuit<T>* circuit) {
    if (circuit->CKTbreaks.empty()) return;
    const double b = circuit->CKTbreaks.front();
    std::vector<double>& passed = circuit->CKTpassedBreaks;
    // ChooseStep can report the same breakpoint twice, when a step is cut to reach it and when the
    // next one leaves it.
    if (!passed.empty() && passed.back() == b) return;
    passed.push_back(b);
}

template <class T> bool IsNearBreakpoint(CKTcircuit<T>* circuit, double t) {
    std::vector<double>& passed = circuit->CKTpassedBreaks;
    const double tolerance = 2.0 * circuit->CKTdelmin;
    for (std::size_t i = 0; i < passed.size(); ++i) {
        const double p = passed[i];
        const bool near = std::fabs(p - t) < tolerance;
        if (near || p - t > 0) {
            // Drops the entries before the one found but keeps that one, so asking again for the
            // same time gives the same answer.
            passed.erase(passed.begin(), passed.begin() + static_cast<std::ptrdiff_t>(i));
            return near;
        }
    }
    return false;
}

#define TARVEX_BREAKPOINT_TABLE(T)                                                                           \
    template void AddBreakpoint(CKTcircuit<T>*, double);                                                     \
    template void CKTclrBreak(CKTcircuit<T>*);                                                               \
    template void RecordPassedBreak(CKTcircuit<T>*);                                                         \
    template bool IsNearBreakpoint(CKTcircuit<T>*, double);
TARVEX_BREAKPOINT_TABLE(solver_traits::Binary64T)
TARVEX_BREAKPOINT_TABLE(solver_traits::Binary80T)
#undef TARVEX_BREAKPOINT_TABLE

} // namespace tarvex
