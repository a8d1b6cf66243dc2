#include "app/gui/app_delegate.h"

#include "engine/circuit/solver_workers.h"
#include "engine/core/interface_vars.h"
#include "frontend/base/start_up_state.h"
#include "shell/preferences.h"

#include <algorithm>

namespace tarvex {

std::uint32_t SolverThreadCount(std::uint32_t processors) { return std::clamp<std::uint32_t>(processors, 1, 16); }

void ApplicationDidFinishLaunching(platform::Settings& settings, InterfaceVars& vars) {
    const std::uint32_t threads = SolverThreadCount(UsableProcessorCount());
    g_cpuCount = static_cast<std::int32_t>(threads);
    vars.threads = threads;
    vars.plotWinSize = 1024;
    AssignMissingUserPreferences(settings, vars);
    ReadUserPreferences(settings, vars);
    g_alternateSolver = false;
}

void ApplicationWillTerminate(platform::Settings& settings, InterfaceVars& vars) {
    if (!g_authorRelease) WriteGlobalUserPreferences(settings, vars);
}

} // namespace tarvex
