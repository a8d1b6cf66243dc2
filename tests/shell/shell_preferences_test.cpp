// The preferences in a temporary XDG folder: the first launch stores every key,
// launch reads them, a change is stored at once and survives a killed process,
// and the end of the application writes them all back.
#include "app/gui/app_delegate.h"
#include "engine/core/interface_vars.h"
#include "frontend/base/run_preferences.h"
#include "frontend/base/settings_file.h"
#include "frontend/base/start_up_state.h"
#include "platform/platform_painting.h"
#include "platform/settings.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "shell/colour_palette.h"
#include "shell/preferences.h"
#include "support/preference_snapshot.h"
#include "support/user_home_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using namespace tarvex;
using tarvex::test_support::PreferenceSnapshot;
using tarvex::test_support::UserHomeFolder;

// Puts every front-end preference global back when the test ends, and keeps the
// engine settings in an InterfaceVars of the test's own.
class ShellPreferencesFixture : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the flag one test raises is already down
    // when the snapshot and the home folder go, and it cannot leak into the next test.
    ~ShellPreferencesFixture() override { g_authorRelease = false; }

    // Reads the file afresh from disk on each call, so a test sees the stored spelling of a value
    // and not what a Settings object makes of it. A file that cannot be opened gives an empty
    // string.
    std::string SettingsText() const {
        std::ifstream in(platform::DefaultSettingsFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The order of these members matters: the snapshot is built on vars, so it must be declared
    // after it and is destroyed before it, and the home folder outlives both.
    UserHomeFolder home;
    InterfaceVars vars;
    PreferenceSnapshot saved{vars};
};

TEST_F(ShellPreferencesFixture, FirstLaunchOnAnEmptyHomeStoresEveryKeyButSolverWithItsBuiltInValue) {
    platform::Settings settings;
    ApplicationDidFinishLaunching(settings, vars);
    ASSERT_TRUE(std::filesystem::exists(home.path() / ".config/Tarvex/Tarvex.conf"));

    std::vector<std::string> keys;
    for (const PreferenceEntry& entry : PreferenceTable(vars)) keys.push_back(entry.key);
    // The sum is 75 keys; a preference added to or removed from the table needs this count changed
    // as well.
    ASSERT_EQ(keys.size(), 17u + 24 + 14 + 2 + 13 + 5);
    // A second Settings object is opened while the first is still alive, so the launch must
    // already have made its values visible to others.
    const platform::Settings stored;
    for (const std::string& key : keys) EXPECT_EQ(stored.Contains(key), key != "Solver") << key;

    struct Value {
        const char* key;
        const char* text;
    };
    // Colours are stored as decimal text: 9868950 for GridColor is 0x969696.
    const Value values[] = {
        {"RadianMeasure", "false"},         {"PlotLineThickness", "1"},        {"SaveDeviceCurrents", "true"},
        {"SaveSubcircuitNodeVoltages", "false"}, {"TSKtrtol", "2"},            {"AutoDotRawDeletion", "true"},
        {"RoboMouse", "true"},              {"DampInductors", "true"},         {"SchPenWidth", "1"},
        {"WaveColor2", "65280"},            {"GridColor", "9868950"},          {"SchematicColor2", "16711680"},
        {"SchematicColor12", "12632256"},   {"NetlistEditorColor4", "16777215"},
    };
    const std::string text = SettingsText();
    // The newline on both sides makes the match cover a whole line, so "SchPenWidth=1" is not
    // satisfied by "SchPenWidth=10" or by a longer key that ends the same way.
    for (const Value& v : values)
        EXPECT_NE(text.find(std::string("\n") + v.key + "=" + v.text + "\n"), std::string::npos) << v.key;

    EXPECT_EQ(vars.plotWinSize, 1024u);
    EXPECT_EQ(static_cast<std::uint32_t>(g_cpuCount), vars.threads);
}

TEST_F(ShellPreferencesFixture, LaunchReadsStoredValuesAndIgnoresSolverWhichQuitWritesBackAsFalse) {
    {
        // Each value differs from the built-in one the first-launch test finds (TSKtrtol 7 against
        // 2, RoboMouse false against true), so a launch that skipped the file would fail. The
        // inner scope closes this object before the launch opens its own.
        platform::Settings settings;
        settings.SetDouble("TSKtrtol", 7);
        settings.SetBool("Solver", true);
        settings.SetUInt32("GridColor", 0x646464);
        settings.SetBool("RoboMouse", false);
    }
    platform::Settings settings;
    ApplicationDidFinishLaunching(settings, vars);
    EXPECT_EQ(vars.TSKtrtol, 7.0);
    EXPECT_EQ(g_gridColor, 0x646464u);
    EXPECT_FALSE(g_roboMouse);
    EXPECT_FALSE(g_alternateSolver);

    ApplicationWillTerminate(settings, vars);
    // Read through a new object, so the check sees what quitting stored: the true written above
    // has been replaced, while TSKtrtol keeps its 7.
    EXPECT_EQ(platform::Settings().Bool("Solver"), false);
    EXPECT_EQ(platform::Settings().Double("TSKtrtol"), 7.0);
}

// The drafting preference that lets a wire short a component's pins is the one
// the schematic model's connectivity reads: with it stored, a wire from one
// pin of a resistor to its other pin stays when the nets are rebuilt; without
// it the wire goes.
TEST_F(ShellPreferencesFixture, TheStoredShortedPinsPreferenceReachesTheSchematicConnectivity) {
    const std::filesystem::path folder = home.path() / "sheets";
    std::filesystem::create_directories(folder);
    // The pins lie at (0,0) and (0,96), and the sheet below places the symbol unrotated at the
    // origin, so the wire from 0 0 to 0 96 joins exactly these two pins.
    std::ofstream(folder / "r.asy") << "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nPIN 0 0 NONE 0\n"
                                       "PINATTR SpiceOrder 1\nPIN 0 96 NONE 0\nPINATTR SpiceOrder 2\n";
    std::ofstream(folder / "short.asc") << "Version 4\nSHEET 1 880 680\nWIRE 0 0 0 96\nSYMBOL r 0 0 R0\n"
                                           "SYMATTR InstName R1\n";
    // The sheet is opened anew on each call because rebuilding the nets may remove its wire. The
    // count must be taken before the sheet is freed.
    const auto wiresKept = [&] {
        int error = 0;
        sSchematic* sheet = OpenSchematicFile(folder.wstring().c_str(), (folder / "short.asc").wstring().c_str(), &error);
        EXPECT_NE(sheet, nullptr);
        UpdateConnectivity(sheet);
        const std::uint32_t wires = sheet ? sheet->nWires : 0;
        FreeSchematic(sheet, true);
        return wires;
    };
    const bool before = SchematicModel().preloadStandardSymbols;
    SchematicModel().preloadStandardSymbols = false;
    // True comes first, so the second round starts with true both stored and in the global;
    // reaching false then shows that the launch really read the new value.
    for (const bool allowed : {true, false}) {
        platform::Settings().SetBool("AllowShortedCompPins", allowed);
        platform::Settings settings;
        ApplicationDidFinishLaunching(settings, vars);
        EXPECT_EQ(g_allowShortedCompPins, allowed);
        EXPECT_EQ(wiresKept(), allowed ? 1u : 0u) << allowed;
    }
    SchematicModel().preloadStandardSymbols = before;
    g_allowShortedCompPins = false;
}

TEST_F(ShellPreferencesFixture, AChangedPreferenceSurvivesAKilledProcess) {
    // The child works on a copy of the parent's memory, so its changes to the globals never reach
    // the parent; only the settings file can carry them across.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::Settings settings;
        ApplicationDidFinishLaunching(settings, vars);
        g_plotLineThickness = 3;
        g_schColor[12] = 0xFFFFFF;
        // SIGKILL cannot be caught, so no destructor or exit handler runs after this call.
        // Whatever the parent finds must have been written by the time it returns.
        StoreChangedPreferences(settings, vars);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the signal ended the child, not the _exit fallback behind it.
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::Settings settings;
    EXPECT_EQ(settings.Double("PlotLineThickness"), 3.0);
    EXPECT_EQ(settings.UInt32("SchematicColor12"), 0xFFFFFFu);
    // The parent never set the thickness itself, so the 3 in its global can only come from the
    // file.
    ReadUserPreferences(settings, vars);
    EXPECT_EQ(g_plotLineThickness, 3.0);
}

TEST_F(ShellPreferencesFixture, AnAuthorReleaseLeavesThePreferencesAsTheyWereAtItsEnd) {
    platform::Settings settings;
    ApplicationDidFinishLaunching(settings, vars);
    // Raised after the launch, which has by then stored the built-in 2 in the usual way. The 9 set
    // next exists only in memory, and quitting must not write it.
    g_authorRelease = true;
    vars.TSKtrtol = 9;
    ApplicationWillTerminate(settings, vars);
    EXPECT_EQ(platform::Settings().Double("TSKtrtol"), 2.0);
}

TEST(ShellSolverThreads, AreTheUsableProcessorsAtMostSixteen) {
    // The count is held between 1 and 16: 17 gives 16, and 0 still gives one thread.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 1}, {4, 4}, {16, 16}, {17, 16}, {32, 16}, {0, 1}};
    for (const auto& [processors, threads] : cases) EXPECT_EQ(SolverThreadCount(processors), threads) << processors;
}

} // namespace

// The batch program reads the run's preferences from the settings file without
// Qt: every value the windows store reads back the same, whatever else the file
// holds (the recent files, the windows' own preferences).
TEST_F(ShellPreferencesFixture, TheFileReaderOfBatchRunsReadsEveryRunPreferenceTheWindowsStored) {
    std::size_t n = 0;
    for (const PreferenceEntry& entry : RunPreferenceTable(vars)) {
        ++n;
        // Each entry holds a pointer to its setting, so this changes the live value. With n
        // counting up, a double of 2 in first place becomes 2/3 + 1, a fraction with no short
        // decimal form, which tests that the stored text keeps full precision. Booleans are
        // flipped.
        std::visit([&](auto* setting) {
            using Setting = std::remove_pointer_t<decltype(setting)>;
            if constexpr (std::is_same_v<Setting, double>) *setting = *setting / 3 + static_cast<double>(n);
            else if constexpr (std::is_same_v<Setting, std::uint32_t>) *setting += 3 + static_cast<Setting>(n);
            else *setting = !*setting;
        }, entry.setting);
    }
    {
        platform::Settings settings;
        // Spaces, a comma, quotes and an equals sign give the file reader an entry it must get
        // past without disturbing the run's values.
        settings.SetStringList("RecentFiles", {L"/a b/c, d.asc", L"\"quoted\"=x"});
        WriteGlobalUserPreferences(settings, vars);
    }
    InterfaceVars read;
    const bool seedBefore = g_randomizeSeed;
    // This setting is a global and not part of InterfaceVars, so both tables would point at the
    // same variable and the loop below could not notice a missed read. Flipping it first makes the
    // read have to restore it.
    g_randomizeSeed = !seedBefore;
    ReadRunPreferences(SavedSettings::Read(UserSettingsFile()), read);
    EXPECT_EQ(g_randomizeSeed, seedBefore);
    const std::vector<PreferenceEntry> written = RunPreferenceTable(vars), back = RunPreferenceTable(read);
    ASSERT_EQ(written.size(), back.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        std::visit([&](auto* setting) {
            // Entries are paired by index, so both tables must list the settings in the same order
            // and with the same types; std::get throws if the types differ. Doubles are compared
            // exactly.
            EXPECT_EQ(*std::get<decltype(setting)>(back[i].setting), *setting) << written[i].key;
        }, written[i].setting);
    }
}

// Every preference a run reads is among the windows' ones, once.
TEST_F(ShellPreferencesFixture, TheWindowsKeepEveryRunPreferenceOnce) {
    const std::vector<PreferenceEntry> all = PreferenceTable(vars);
    for (const PreferenceEntry& run : RunPreferenceTable(vars)) {
        // Comparing the pointer as well as the key proves that both tables reach the same
        // variable, which works because both are built on the same vars. A count of 1 rules out a
        // missing entry and a duplicate alike.
        const auto same = [&](const PreferenceEntry& e) { return e.key == run.key && e.setting == run.setting; };
        EXPECT_EQ(std::count_if(all.begin(), all.end(), same), 1) << run.key;
    }
}
