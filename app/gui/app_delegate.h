// What the application does once it has started and when it ends: the solver
// thread count, the waveform window size and the preferences at launch; the
// preferences written back at the end (unless -AuthorRelease started it).
#pragma once

#include "frontend/base/run_preferences.h"

namespace tarvex {

class InterfaceVars;
namespace platform {
class Settings;
}

// Sets g_cpuCount and the solver thread count from the usable processors, the
// waveform window size to 1024, stores every missing preference, reads them all
// (a saved thread count at most the usable processors) and leaves runs in
// double precision whatever "Solver" says.
void ApplicationDidFinishLaunching(platform::Settings& settings, InterfaceVars& vars);

// Writes every preference back, unless the application was started with -AuthorRelease.
void ApplicationWillTerminate(platform::Settings& settings, InterfaceVars& vars);

} // namespace tarvex
