// The saved preferences that a run reads: the engine settings of the Control
// Panel (InterfaceVars fields) and the reseeding of the random generator. The
// windows keep them with the rest of the preferences (shell/preferences.h); the
// batch program, which has no Qt, reads the same keys from the same settings
// file here, so that `tarvex -b` runs a deck as a window's run does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace tarvex {

class InterfaceVars;
class SavedSettings;

extern bool g_randomizeSeed; // reseed the C library's generator at the start of every run

// One preference: its key and the setting it holds, stored as a boolean, a
// double or an unsigned 32-bit number by the setting's type.
struct PreferenceEntry {
    std::string key;
    std::variant<std::uint8_t*, bool*, double*, std::uint32_t*> setting;
    bool registered = true; // "Solver" is read and written but never registered
};

// Replaces the entry's setting by the stored value of its kind when the store
// (the windows' settings or the saved settings file) holds one.
template <class Store> void LoadPreference(const Store& settings, const PreferenceEntry& entry) {
    std::visit(
        [&](auto* setting) {
            using Setting = std::remove_pointer_t<decltype(setting)>;
            if constexpr (std::is_same_v<Setting, double>) {
                if (const std::optional<double> v = settings.Double(entry.key)) *setting = *v;
            } else if constexpr (std::is_same_v<Setting, std::uint32_t>) {
                if (const std::optional<std::uint32_t> v = settings.UInt32(entry.key)) *setting = *v;
            } else {
                if (const std::optional<bool> v = settings.Bool(entry.key)) *setting = static_cast<Setting>(*v);
            }
        },
        entry.setting);
}

// The preferences a run reads, bound to `vars` and g_randomizeSeed.
std::vector<PreferenceEntry> RunPreferenceTable(InterfaceVars& vars);

// Replaces every run preference whose key the saved settings hold (with a value
// of its kind) by the saved value; the others keep theirs.
void ReadRunPreferences(const SavedSettings& settings, InterfaceVars& vars);

// The solver thread count for a number of usable processors: at most 16.
std::uint32_t SolverThreadCount(std::uint32_t processors);

// Seeds the generator from the clock (whole seconds and 16 ms steps) and
// draws one number, as the start of a run does when g_randomizeSeed is set.
void ReseedRandomGeneratorForRun();

} // namespace tarvex
