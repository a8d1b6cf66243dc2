// Insertion into the breakpoint table, merging times closer than CKTminBreak.
#include "engine/circuit/breakpoint_table.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/run_log.h"

namespace tarvex {

template <class T> void AddBreakpoint(CKTcircuit<T>* circuit, double t) {
    if (circuit->CKTtime > t) {
        LogWrite(*circuit->owner, L"Breakpoint in the past!\n");
        return;
    }
    std::vector<double>& breaks = circuit->CKTbreaks;
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        if (!(breaks[i] > t)) continue;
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

template void AddBreakpoint(CKTcircuit<solver_traits::Binary64T>*, double);
template void AddBreakpoint(CKTcircuit<solver_traits::Binary80T>*, double);

} // namespace tarvex
