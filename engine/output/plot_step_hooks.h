// What the waveform writer asks of the run's .step table, which the simulation
// control keeps on a floor above this one: the engine installer fills the table.
// An empty entry means "no .step table in this build": plots then get no step
// notice and no stepped-quantity variable.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string>

namespace tarvex {

template <class T> struct PlotStepHooks {
    // Dimensions of the run's .step table in use (0 without one).
    int (*dimensionCount)(SolverGlobals<T>& g) = nullptr;
    // Rebuilds the step description from the outer dimensions at their first values.
    void (*describeOuter)(SolverGlobals<T>& g) = nullptr;
    // Name and type of the stepped quantity (the first dimension).
    std::wstring (*axisName)(SolverGlobals<T>& g) = nullptr;
    std::wstring (*axisType)(SolverGlobals<T>& g) = nullptr;
};

template <class T> const PlotStepHooks<T>& PlotStepHookTable();
template <class T> void InstallPlotStepHooks(const PlotStepHooks<T>& hooks);

} // namespace tarvex
