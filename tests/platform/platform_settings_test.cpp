// The settings file under the XDG config folder: where it lives, typed values, and
// that a change is on disk before the setter returns (a killed process keeps it).
#include "platform/settings.h"
#include "support/user_home_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tarvex::platform::DefaultSettingsFile;
using tarvex::platform::Settings;
using tarvex::test_support::UserHomeFolder;

TEST(PlatformSettingsFile, FollowsXdgConfigHomeElseTheHomeFolder) {
    {
        UserHomeFolder home;
        EXPECT_EQ(DefaultSettingsFile(), home.path() / ".config/Tarvex/Tarvex.conf");
        ::setenv("XDG_CONFIG_HOME", (home.path() / "elsewhere").c_str(), 1);
        EXPECT_EQ(DefaultSettingsFile(), home.path() / "elsewhere/Tarvex/Tarvex.conf");
    }
    UserHomeFolder home(false);
    EXPECT_EQ(DefaultSettingsFile(), home.path() / ".config/Tarvex/Tarvex.conf");
    ::setenv("XDG_CONFIG_HOME", "relative/folder", 1); // not absolute: ignored, as XDG says
    EXPECT_EQ(DefaultSettingsFile(), home.path() / ".config/Tarvex/Tarvex.conf");
}

TEST(PlatformSettingsValues, ReadBackByKindAndRejectOtherText) {
    UserHomeFolder home;
    Settings settings;
    settings.SetBool("Flag", true);
    settings.SetDouble("Width", 0.1);
    settings.SetUInt32("Colour", 0xC0FFFFu);
    settings.SetStringList("Files", {L"/a/b.asc", L"/c/\u00e9.cir"});
    ASSERT_TRUE(settings.WritesSucceed());

    Settings again;
    EXPECT_EQ(again.Bool("Flag"), true);
    EXPECT_EQ(again.Double("Width"), 0.1); // 17 digits read back exactly
    EXPECT_EQ(again.UInt32("Colour"), 0xC0FFFFu);
    EXPECT_EQ(again.StringList("Files"), (std::vector<std::wstring>{L"/a/b.asc", L"/c/\u00e9.cir"}));
    EXPECT_FALSE(again.Contains("Missing"));
    EXPECT_EQ(again.Bool("Missing"), std::nullopt);
    EXPECT_EQ(again.Double("Flag"), 1.0); // a boolean read as a number
    EXPECT_EQ(again.UInt32("Width"), std::nullopt);
}

TEST(PlatformSettingsValues, AChangeSurvivesAKilledProcess) {
    UserHomeFolder home;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Settings settings;
        settings.SetDouble("TSKtrtol", 7);
        ::raise(SIGKILL); // no destructor, no exit handler runs
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Settings().Double("TSKtrtol"), 7.0);
}

TEST(PlatformSettingsValues, ABatchWritesOnceAtItsEnd) {
    UserHomeFolder home;
    Settings settings;
    {
        Settings::Batch batch(settings);
        settings.SetBool("A", true);
        settings.SetBool("B", false);
        std::ifstream file(settings.File());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("A="), std::string::npos); // not on disk yet
    }
    Settings again;
    EXPECT_EQ(again.Bool("A"), true);
    EXPECT_EQ(again.Bool("B"), false);
}

} // namespace
