/*
 * Brackets a windowed session: at launch it sets thread counts and plot size, then lets stored
 * preferences override what they cover; at the end it writes the preferences back from the same
 * InterfaceVars.
 */
#include "app/gui/app_delegate.h"

#include "engine/circuit/solver_workers.h"
#include "engine/core/interface_vars.h"
#include "frontend/base/start_up_state.h"
#include "shell/preferences.h"

#include <algorithm>
#include <cstdint>

namespace tarvex {

void ApplicationDidFinishLaunching(platform::Settings& settings, InterfaceVars& vars) {
    const std::uint32_t threads = SolverThreadCount(UsableProcessorCount());
    g_cpuCount = static_cast<std::int32_t>(threads);
    vars.threads = threads;
    vars.plotWinSize = 1024;
    AssignMissingUserPreferences(settings, vars);
    ReadUserPreferences(settings, vars);
    // A thread count saved on a machine with more processors fits this one.
    vars.threads = std::clamp<std::uint32_t>(vars.threads, 1, threads);
    // Comes after the read, so a stored "Solver" choice does not outlast this line.
    g_alternateSolver = false;
}

void ApplicationWillTerminate(platform::Settings& settings, InterfaceVars& vars) {
    if (!g_authorRelease) WriteGlobalUserPreferences(settings, vars);
}

} // namespace tarvex
