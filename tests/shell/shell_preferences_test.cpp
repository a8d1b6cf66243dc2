// The preferences in a temporary XDG folder: the first launch stores every key,
// launch reads them, a change is stored at once and survives a killed process,
// and the end of the application writes them all back.
#include "app/gui/app_delegate.h"
#include "engine/core/interface_vars.h"
#include "frontend/base/start_up_state.h"
#include "platform/platform_painting.h"
#include "platform/settings.h"
#include "shell/colour_palette.h"
#include "shell/preferences.h"
#include "support/user_home_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace {

using namespace tarvex;
using tarvex::test_support::UserHomeFolder;

// Puts every front-end preference global back when the test ends, and keeps the
// engine settings in an InterfaceVars of the test's own.
class ShellPreferencesFixture : public ::testing::Test {
protected:
    ShellPreferencesFixture() {
        for (const PreferenceEntry& entry : PreferenceTable(vars))
            std::visit([&](auto* setting) { m_saved.emplace_back(entry.key, static_cast<double>(*setting)); },
                       entry.setting);
    }
    ~ShellPreferencesFixture() override {
        std::size_t i = 0;
        for (const PreferenceEntry& entry : PreferenceTable(vars)) {
            std::visit([&](auto* setting) {
                *setting = static_cast<std::remove_pointer_t<decltype(setting)>>(m_saved[i].second);
            }, entry.setting);
            ++i;
        }
        g_authorRelease = false;
    }

    std::string SettingsText() const {
        std::ifstream in(platform::DefaultSettingsFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    UserHomeFolder home;
    InterfaceVars vars;

private:
    std::vector<std::pair<std::string, double>> m_saved;
};

TEST_F(ShellPreferencesFixture, FirstLaunchOnAnEmptyHomeStoresEveryKeyButSolverWithItsBuiltInValue) {
    platform::Settings settings;
    ApplicationDidFinishLaunching(settings, vars);
    ASSERT_TRUE(std::filesystem::exists(home.path() / ".config/Tarvex/Tarvex.conf"));

    std::vector<std::string> keys;
    for (const PreferenceEntry& entry : PreferenceTable(vars)) keys.push_back(entry.key);
    ASSERT_EQ(keys.size(), 17u + 14 + 2 + 13 + 5);
    const platform::Settings stored;
    for (const std::string& key : keys) EXPECT_EQ(stored.Contains(key), key != "Solver") << key;

    struct Value {
        const char* key;
        const char* text;
    };
    const Value values[] = {
        {"RadianMeasure", "false"},         {"PlotLineThickness", "1"},        {"SaveDeviceCurrents", "true"},
        {"SaveSubcircuitNodeVoltages", "false"}, {"TSKtrtol", "2"},            {"AutoDotRawDeletion", "true"},
        {"RoboMouse", "true"},              {"DampInductors", "true"},         {"SchPenWidth", "1"},
        {"WaveColor2", "65280"},            {"GridColor", "9868950"},          {"SchematicColor2", "16711680"},
        {"SchematicColor12", "12632256"},   {"NetlistEditorColor4", "16777215"},
    };
    const std::string text = SettingsText();
    for (const Value& v : values)
        EXPECT_NE(text.find(std::string("\n") + v.key + "=" + v.text + "\n"), std::string::npos) << v.key;

    EXPECT_EQ(vars.plotWinSize, 1024u);
    EXPECT_EQ(static_cast<std::uint32_t>(g_cpuCount), vars.threads);
}

TEST_F(ShellPreferencesFixture, LaunchReadsStoredValuesAndIgnoresSolverWhichQuitWritesBackAsFalse) {
    {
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
    EXPECT_EQ(platform::Settings().Bool("Solver"), false);
    EXPECT_EQ(platform::Settings().Double("TSKtrtol"), 7.0);
}

TEST_F(ShellPreferencesFixture, AChangedPreferenceSurvivesAKilledProcess) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::Settings settings;
        ApplicationDidFinishLaunching(settings, vars);
        g_plotLineThickness = 3;
        g_schColor[12] = 0xFFFFFF;
        StoreChangedPreferences(settings, vars);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::Settings settings;
    EXPECT_EQ(settings.Double("PlotLineThickness"), 3.0);
    EXPECT_EQ(settings.UInt32("SchematicColor12"), 0xFFFFFFu);
    ReadUserPreferences(settings, vars);
    EXPECT_EQ(g_plotLineThickness, 3.0);
}

TEST_F(ShellPreferencesFixture, AnAuthorReleaseLeavesThePreferencesAsTheyWereAtItsEnd) {
    platform::Settings settings;
    ApplicationDidFinishLaunching(settings, vars);
    g_authorRelease = true;
    vars.TSKtrtol = 9;
    ApplicationWillTerminate(settings, vars);
    EXPECT_EQ(platform::Settings().Double("TSKtrtol"), 2.0);
}

TEST(ShellSolverThreads, AreTheUsableProcessorsAtMostSixteen) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 1}, {4, 4}, {16, 16}, {17, 16}, {32, 16}, {0, 1}};
    for (const auto& [processors, threads] : cases) EXPECT_EQ(SolverThreadCount(processors), threads) << processors;
}

} // namespace
