// The settings file read without Qt: the general section of an INI file as the
// windows' settings store writes it, and a stored value's text read as a kind
// by the same rules the windows use.
#include "frontend/base/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace tarvex {
namespace {

TEST(SavedSettingsFile, ReadsTheGeneralSectionAndUndoesTheStoresQuoting) {
    // The text mixes CRLF with LF endings and opens the general section twice; the keys of both
    // parts count. Inside quotes the leading blanks and the comma survive, \" becomes a plain
    // quote, and \x263a becomes the character U+263A, returned as the UTF-8 bytes E2 98 BA.
    const SavedSettings settings = SavedSettings::FromText(
        "[General]\r\n"
        "SaveDeviceCurrents=false\r\n"
        "TSKreltol = 0.002\n"
        "; a comment\n"
        "Title=\"  a, b; \\\"c\\\" \\x263a\"\n"
        "RecentFiles=/a.asc, /b.asc\n"
        "\n"
        "[Other]\n"
        "TSKabstol=1\n"
        "[General]\n"
        "Threads=0x10\n");
    EXPECT_EQ(settings.Bool("SaveDeviceCurrents"), false);
    EXPECT_EQ(settings.Double("TSKreltol"), 0.002);
    EXPECT_EQ(settings.Text("Title"), std::optional<std::string>("  a, b; \"c\" \xE2\x98\xBA"));
    EXPECT_EQ(settings.Double("RecentFiles"), std::nullopt);
    EXPECT_FALSE(settings.Contains("TSKabstol")); // a key of another group
    EXPECT_EQ(settings.UInt32("Threads"), 16u);
    // A file that cannot be read gives settings without keys, not a failure.
    EXPECT_FALSE(SavedSettings::Read("/nonexistent/Tarvex.conf").Contains("Threads"));
}

TEST(SavedSettingsFile, ValueTextsReadAsTheirKind) {
    // An empty optional means that the text has no reading as that kind. The kinds differ on
    // purpose-built cases: "010" is decimal 10 as a double but octal 8 as an unsigned number,
    // "0xFF" is readable only as unsigned, and 4294967296 (2 to the power 32) no longer fits 32
    // bits.
    const struct {
        const char* text;
        std::optional<bool> flag;
        std::optional<double> number;
        std::optional<std::uint32_t> unsignedNumber;
    } cases[] = {
        {"true", true, 1.0, std::nullopt},
        {"FALSE", false, 0.0, std::nullopt},
        {" 0 ", false, 0.0, 0u},
        {"2.5", true, 2.5, std::nullopt},
        {"+7", true, 7.0, 7u},
        {"1e-12", true, 1e-12, std::nullopt},
        {"010", true, 10.0, 8u},
        {"0xFF", std::nullopt, std::nullopt, 255u},
        {"4294967295", true, 4294967295.0, 4294967295u},
        {"4294967296", true, 4294967296.0, std::nullopt},
        {"-1", true, -1.0, std::nullopt},
        {"yes", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"1.5x", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingBoolFromText(c.text), c.flag) << c.text;
        EXPECT_EQ(SettingDoubleFromText(c.text), c.number) << c.text;
        EXPECT_EQ(SettingUInt32FromText(c.text), c.unsignedNumber) << c.text;
    }
    // NaN compares unequal to itself, so it cannot be a row of the table. The fallback of 0 makes
    // a missing value fail the check.
    EXPECT_TRUE(std::isnan(SettingDoubleFromText("nan").value_or(0)));
    EXPECT_EQ(SettingDoubleFromText("-inf"), -INFINITY);
}

} // namespace
} // namespace tarvex
