/*
 * Holds one table of .step callbacks per solver type T, replaced whole on install and read by
 * reference.
 */
#include "engine/output/plot_step_hooks.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

namespace {
template <class T> PlotStepHooks<T> g_plotStepHooks;
}

template <class T> const PlotStepHooks<T>& PlotStepHookTable() { return g_plotStepHooks<T>; }
// Entries left null in hooks clear those installed before.
template <class T> void InstallPlotStepHooks(const PlotStepHooks<T>& hooks) { g_plotStepHooks<T> = hooks; }

// The template bodies are visible only here, so another T needs its own pair of instantiations to
// link.
template const PlotStepHooks<solver_traits::Binary64T>& PlotStepHookTable();
template const PlotStepHooks<solver_traits::Binary80T>& PlotStepHookTable();
template void InstallPlotStepHooks(const PlotStepHooks<solver_traits::Binary64T>&);
template void InstallPlotStepHooks(const PlotStepHooks<solver_traits::Binary80T>&);

} // namespace tarvex
