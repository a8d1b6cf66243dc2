// The option scan of the tarvex program and the names of the files beside a deck.
#include "app/batch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;

namespace {

struct Args {
    std::vector<const char*> v;
    Args(std::initializer_list<const char*> list) : v(list) {}
    int argc() const { return static_cast<int>(v.size()); }
    const char* const* argv() const { return v.data(); }
};

TEST(FindCommandLineOption, MatchesDashAndWholeName) {
    struct Case {
        Args args;
        const char* name;
        bool caseSensitive;
        int expected;
    };
    const Case cases[] = {
        {{"tarvex", "-B", "deck.cir"}, "b", false, 1},             // any case
        {{"tarvex", "deck.cir", "-AsCiI"}, "ascii", false, 2},     // anywhere after the program name
        {{"tarvex", "-AuthorRelease"}, "AuthorRelease", true, 1},  // exact
        {{"tarvex", "-authorrelease"}, "AuthorRelease", true, 0},  // exact: other letters do not match
        {{"tarvex", "b", "-bx"}, "b", false, 0},                   // no dash; longer word
        {{"tarvex", "--b"}, "b", false, 0},                        // one dash only
        {{"tarvex", "-soi", "-SOI"}, "SOI", false, 1},             // the first of two
        {{"-b"}, "b", false, 0},                                   // the program name is not an option
        {{"tarvex"}, "b", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCommandLineOption(c.args.argc(), c.args.argv(), c.name, c.caseSensitive), c.expected)
            << c.name << " in " << c.args.argc() << " arguments";
}

TEST(CommandLineOptionValue, IsTheNextArgumentAndMissingWhenTheOptionIsLast) {
    const Args run{"tarvex", "-ascii", "-b", "x.cir", "-parseonly", "flat.sp"};
    EXPECT_STREQ(CommandLineOptionValue(run.argc(), run.argv(), "b"), "x.cir");
    EXPECT_STREQ(CommandLineOptionValue(run.argc(), run.argv(), "ParseOnly"), "flat.sp");
    EXPECT_EQ(CommandLineOptionValue(run.argc(), run.argv(), "SOI"), nullptr);

    const Args last{"tarvex", "x.cir", "-b"};
    EXPECT_EQ(CommandLineOptionValue(last.argc(), last.argv(), "b"), nullptr);
    const Args parseLast{"tarvex", "-b", "x.cir", "-ParseOnly"};
    EXPECT_EQ(CommandLineOptionValue(parseLast.argc(), parseLast.argv(), "ParseOnly"), nullptr);
}

TEST(CommandLineOptionValue, DoubleDashEndsTheOptionsAndIsNoValue) {
    struct Case {
        Args args;
        const char* name;
        const char* expected; // null: no value
    };
    const Case cases[] = {
        {{"tarvex", "-b", "--", "x.cir"}, "b", "x.cir"},
        {{"tarvex", "-b", "--", "-ascii"}, "b", "-ascii"},  // a deck whose name begins with a dash
        {{"tarvex", "-b", "--"}, "b", nullptr},              // "--" is not a deck
        {{"tarvex", "--", "-b", "x.cir"}, "b", nullptr},     // after "--" nothing is an option
        {{"tarvex", "-b", "x.cir", "--", "-ParseOnly", "f"}, "ParseOnly", nullptr},
    };
    for (const Case& c : cases) {
        const char* value = CommandLineOptionValue(c.args.argc(), c.args.argv(), c.name);
        if (c.expected)
            EXPECT_STREQ(value, c.expected) << c.args.argc() << " arguments";
        else
            EXPECT_EQ(value, nullptr) << c.args.argc() << " arguments";
    }
    const Args asciiAfter{"tarvex", "-b", "--", "-ascii"};
    EXPECT_EQ(FindCommandLineOption(asciiAfter.argc(), asciiAfter.argv(), "ascii", false), 0);
}

TEST(DeckBaseName, DropsTheExtensionOfTheFileNameOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"circuit.cir", "circuit"},
        {"net", "net"},
        {"/home/u/a.b.net", "/home/u/a.b"},
        {"/home/u/proj.v2/net", "/home/u/proj.v2/net"},
        {"../net", "../net"},
        {"./x.cir", "./x"},
        {"$HOME.cir", "$HOME"},           // no expansion
        {"caf\xe9.cir", "caf\xe9"},       // bytes that are not UTF-8 stay as they are
    };
    for (const auto& [deck, base] : cases) EXPECT_EQ(DeckBaseName(deck), base);
}

} // namespace
