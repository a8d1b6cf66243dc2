// The preferences: a fixed set of keys in the settings file, each bound to an
// engine setting (a field of InterfaceVars) or a front-end global. They are
// registered and read at launch and written back whenever a setting changes, so
// that a change survives a process that is killed. The ones a run reads are
// frontend/base's (run_preferences.h), where the batch program reads them too;
// the others are the windows' own.
#pragma once

#include "frontend/base/run_preferences.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class InterfaceVars;
namespace platform {
class Settings;
}

extern double g_plotLineThickness;     // waveform trace width
extern bool g_alternateSolver;         // runs in extended precision (never set at launch)
// Drafting may short a component's pins together: the schematic model's own
// setting, which its connectivity pass reads, under the preference's name.
extern bool& g_allowShortedCompPins;
extern bool g_reverseMouseWheelScroll;
extern double g_schPenWidth;           // schematic line width
extern bool g_autoDotRawDeletion;      // a closing schematic deletes its waveform and related files
// g_roboMouse (dialogs move the pointer onto their default control) is the
// painting helpers' own, in platform/platform_painting.h.
extern std::int32_t g_cpuCount;        // usable processors, at most 16

// Every preference in the order it is registered, read and written: the run's
// among the windows' ones.
std::vector<PreferenceEntry> PreferenceTable(InterfaceVars& vars);

// Stores the current value of every registered preference the settings lack.
void AssignMissingUserPreferences(platform::Settings& settings, InterfaceVars& vars);
// Replaces every setting whose key the settings hold by the stored value.
void ReadUserPreferences(platform::Settings& settings, InterfaceVars& vars);
// Stores the current value of every preference, "Solver" included.
void WriteGlobalUserPreferences(platform::Settings& settings, InterfaceVars& vars);
// Stores the preferences whose setting differs from the stored value, in one
// write: what a change of settings calls (the Control Panel's and the colour
// editor's OK).
void StoreChangedPreferences(platform::Settings& settings, InterfaceVars& vars);

} // namespace tarvex
