#include "shell/preferences.h"

#include "engine/core/interface_vars.h"
#include "platform/platform_painting.h"
#include "platform/settings.h"
#include "shell/colour_palette.h"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace tarvex {

double g_plotLineThickness = 1.0;
bool g_alternateSolver = false;
bool g_allowShortedCompPins = false;
bool g_reverseMouseWheelScroll = false;
double g_schPenWidth = 1.0;
bool g_autoDotRawDeletion = true;
bool g_randomizeSeed = false;
std::int32_t g_cpuCount = 1;

namespace {

// The stored value differs from the setting (an absent key differs).
bool StoredDiffers(const platform::Settings& settings, const PreferenceEntry& entry) {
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

void Load(const platform::Settings& settings, const PreferenceEntry& entry) {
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

} // namespace

std::vector<PreferenceEntry> PreferenceTable(InterfaceVars& vars) {
    std::vector<PreferenceEntry> table = {
        {"RadianMeasure", &vars.RadianMeasure},
        {"PlotLineThickness", &g_plotLineThickness},
        {"SaveDeviceCurrents", &vars.SaveDeviceCurrents},
        {"SaveSubcircuitNodeVoltages", &vars.SaveSubcircuitNodeVoltages},
        {"SaveSubcircuitDeviceCurrents", &vars.SaveSubcircuitDeviceCurrents},
        {"SaveOneCurrentPerDevice", &vars.SaveOneCurrentPerDevice},
        {"TSKtrtol", &vars.TSKtrtol},
        {"Solver", &g_alternateSolver, false},
        {"AllowShortedCompPins", &g_allowShortedCompPins},
        {"ReverseMouseWheelScroll", &g_reverseMouseWheelScroll},
        {"SchPenWidth", &g_schPenWidth},
        {"PrintListing", &vars.PrintListing},
        {"AutoDotRawDeletion", &g_autoDotRawDeletion},
        {"RoboMouse", &g_roboMouse},
        {"NoJFETtempAdjIsr", &vars.NoJFETtempAdjIsr},
        {"DampInductors", &vars.DampInductors},
        {"RandomizeSeed", &g_randomizeSeed},
    };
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

void AssignMissingUserPreferences(platform::Settings& settings, InterfaceVars& vars) {
    platform::Settings::Batch batch(settings);
    for (const PreferenceEntry& entry : PreferenceTable(vars))
        if (entry.registered && !settings.Contains(entry.key)) Store(settings, entry);
}

void ReadUserPreferences(platform::Settings& settings, InterfaceVars& vars) {
    for (const PreferenceEntry& entry : PreferenceTable(vars)) Load(settings, entry);
}

void WriteGlobalUserPreferences(platform::Settings& settings, InterfaceVars& vars) {
    platform::Settings::Batch batch(settings);
    for (const PreferenceEntry& entry : PreferenceTable(vars)) Store(settings, entry);
}

void StoreChangedPreferences(platform::Settings& settings, InterfaceVars& vars) {
    platform::Settings::Batch batch(settings);
    for (const PreferenceEntry& entry : PreferenceTable(vars))
        if (StoredDiffers(settings, entry)) Store(settings, entry);
}

} // namespace tarvex
