// Version records and the numeric order of version texts.
#include "frontend/install/version_record.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

struct VersionOrderCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(InstallVersionRecords, RunsOfDigitsCompareAsNumbers) {
    // In "17.10" against "17.9" the number 10 beats 9, though plain text order would say
    // otherwise. Leading zeros do not count, and a text that merely continues another one is the
    // later.
    const VersionOrderCase cases[] = {
        {"17.10", "17.9", 1}, {"17.9", "17.10", -1}, {"1.0", "1.0", 0},  {"1.02", "1.2", 0},
        {"2", "10", -1},      {"1.0", "1.0.1", -1},  {"1.0b", "1.0a", 1}, {"", "0", -1},
    };
    for (const VersionOrderCase& c : cases)
        EXPECT_EQ(CompareVersionTexts(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(InstallVersionRecords, ReadsStringAndNumberValues) {
    EXPECT_EQ(JsonObjectValue(R"({"Lib": "1.2", "Examples": "3"})", "Examples"), "3");
    // The "Lib" nested inside the array must be passed over in favour of the outer one.
    EXPECT_EQ(JsonObjectValue(R"( { "x": [1, {"Lib": "no"}], "Lib" : 17.5 } )", "Lib"), "17.5");
    EXPECT_EQ(JsonObjectValue(R"({"Lib": "a\"b"})", "Lib"), "a\"b");
    EXPECT_EQ(JsonObjectValue(R"({"Lib": true})", "Lib"), std::nullopt);
    EXPECT_EQ(JsonObjectValue(R"({"lib": "1"})", "Lib"), std::nullopt);
    // The member itself is complete, but the object is never closed, so no value comes back.
    EXPECT_EQ(JsonObjectValue(R"({"Lib": "1")", "Lib"), std::nullopt);
    EXPECT_EQ(JsonObjectValue("not json", "Lib"), std::nullopt);
    // Extreme nesting must end in an empty result, not in an exhausted stack.
    EXPECT_EQ(JsonObjectValue(std::string(10000, '['), "Lib"), std::nullopt);
}

} // namespace
} // namespace tarvex
