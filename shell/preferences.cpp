/*
 * Binds settings keys to live variables and moves values between the two. PreferenceTable builds a
 * fresh list of keys with pointers to engine fields, front-end globals and colours, and the load
 * and store functions walk that list. Values are therefore read or changed in place, and the
 * variables must outlive the table. StoredDiffers and Store choose the settings call by the
 * pointer's type.
 */
#include "shell/preferences.h"

#include "engine/core/interface_vars.h"
#include "platform/platform_painting.h"
#include "platform/settings.h"
#include "schematic/model/schematic_settings.h"
#include "shell/colour_palette.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tarvex {

double g_plotLineThickness = 1.0;
bool g_alternateSolver = false;
// A reference, not a copy: loading or changing this preference writes straight into the schematic
// model's field.
bool& g_allowShortedCompPins = SchematicModel().allowShortedCompPins;
bool g_reverseMouseWheelScroll = false;
double g_schPenWidth = 1.0;
bool g_autoDotRawDeletion = true;
std::int32_t g_cpuCount = 1;

namespace {

// The stored value differs from the setting (an absent key differs).
bool StoredDiffers(const platform::Settings& settings, const PreferenceEntry& entry) {
    // The type behind the variant's pointer picks the accessor. Types other than double and
    // std::uint32_t are compared as booleans, so a nonzero setting equals a stored true.
    return std::visit(
        [&](auto* setting) -> bool {
            using Setting = std::remove_pointer_t<decltype(setting)>;
            if constexpr (std::is_same_v<Setting, double>) {
                const std::optional<double> stored = settings.Double(entry.key);
                return !stored || *stored != *setting;
            } else if constexpr (std::is_same_v<Setting, std::uint32_t>) {
                const std::optional<std::uint32_t> stored = settings.UInt32(entry.key);
                return !stored || *stored != *setting;
            } else {
                const std::optional<bool> stored = settings.Bool(entry.key);
                return !stored || *stored != (*setting != 0);
            }
        },
        entry.setting);
}

// Must pick the same accessor for each type as StoredDiffers, or a value just stored could still
// count as changed.
void Store(platform::Settings& settings, const PreferenceEntry& entry) {
    std::visit(
        [&](auto* setting) {
            using Setting = std::remove_pointer_t<decltype(setting)>;
            if constexpr (std::is_same_v<Setting, double>) settings.SetDouble(entry.key, *setting);
            else if constexpr (std::is_same_v<Setting, std::uint32_t>) settings.SetUInt32(entry.key, *setting);
            else settings.SetBool(entry.key, *setting != 0);
        },
        entry.setting);
}

} // namespace

std::vector<PreferenceEntry> PreferenceTable(InterfaceVars& vars) {
    const std::vector<PreferenceEntry> run = RunPreferenceTable(vars);
    // Marks the run preferences already placed by name, so that the later loop appends only the
    // others and no entry appears twice.
    std::vector<bool> taken(run.size(), false);
    // The run's preference of that key.
    const auto runs = [&](std::string_view key) {
        // The key must exist in the run's table, because the position found is used directly as an
        // index.
        const auto found = std::find_if(run.begin(), run.end(), [&](const PreferenceEntry& e) { return e.key == key; });
        taken[static_cast<std::size_t>(found - run.begin())] = true;
        return *found;
    };
    // A braced list is evaluated from left to right, so entries land in the order written. The
    // false on "Solver" clears its registered flag, which keeps AssignMissingUserPreferences from
    // storing it.
    std::vector<PreferenceEntry> table = {
        {"RadianMeasure", &vars.RadianMeasure},
        {"PlotLineThickness", &g_plotLineThickness},
        runs("SaveDeviceCurrents"),
        runs("SaveSubcircuitNodeVoltages"),
        runs("SaveSubcircuitDeviceCurrents"),
        runs("SaveOneCurrentPerDevice"),
        runs("TSKtrtol"),
        {"Solver", &g_alternateSolver, false},
        {"AllowShortedCompPins", &g_allowShortedCompPins},
        {"ReverseMouseWheelScroll", &g_reverseMouseWheelScroll},
        {"SchPenWidth", &g_schPenWidth},
        runs("PrintListing"),
        {"AutoDotRawDeletion", &g_autoDotRawDeletion},
        {"RoboMouse", &g_roboMouse},
        runs("NoJFETtempAdjIsr"),
        runs("DampInductors"),
        runs("RandomizeSeed"),
    };
    // The other engine settings of the Control Panel, in their own order.
    for (std::size_t i = 0; i < run.size(); ++i)
        if (!taken[i]) table.push_back(run[i]);
    // Each colour gets a numbered key starting at 0, such as "WaveColor0", tied to the element of
    // that index; reordering the array would give stored colours to other uses.
    for (int i = 0; i < g_waveColorCount; ++i)
        table.push_back({"WaveColor" + std::to_string(i), &g_waveColor[static_cast<std::size_t>(i)]});
    table.push_back({"GridColor", &g_gridColor});
    table.push_back({"InActiveAxisColor", &g_inActiveAxisColor});
    for (std::size_t i = 0; i < g_schColor.size(); ++i)
        table.push_back({"SchematicColor" + std::to_string(i), &g_schColor[i]});
    for (std::int32_t i = 0; i < g_netColorCount; ++i)
        table.push_back({"NetlistEditorColor" + std::to_string(i), &g_netColor[static_cast<std::size_t>(i)]});
    return table;
}

// Keys already present are left alone, so a user's stored choice is not replaced by the current
// value.
void AssignMissingUserPreferences(platform::Settings& settings, InterfaceVars& vars) {
    platform::Settings::Batch batch(settings);
    for (const PreferenceEntry& entry : PreferenceTable(vars))
        if (entry.registered && !settings.Contains(entry.key)) Store(settings, entry);
}

void ReadUserPreferences(platform::Settings& settings, InterfaceVars& vars) {
    for (const PreferenceEntry& entry : PreferenceTable(vars)) LoadPreference(settings, entry);
}

void WriteGlobalUserPreferences(platform::Settings& settings, InterfaceVars& vars) {
    platform::Settings::Batch batch(settings);
    for (const PreferenceEntry& entry : PreferenceTable(vars)) Store(settings, entry);
}

void StoreChangedPreferences(platform::Settings& settings, InterfaceVars& vars) {
    platform::Settings::Batch batch(settings);
    // An absent key counts as different, so this also stores preferences that the settings lack,
    // "Solver" among them.
    for (const PreferenceEntry& entry : PreferenceTable(vars))
        if (StoredDiffers(settings, entry)) Store(settings, entry);
}

} // namespace tarvex
