// The option scan of the tarvex program and the names of the files beside a deck.
#include "app/batch/command_line.h"
#include "support/user_home_folder.h"

#include <gtest/gtest.h>

#include <fstream>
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

namespace {

// What whole command lines ask for, in the order start-up examines the options.
struct ScanCase {
    std::vector<std::string> args = {}; // after the program name
    bool batch = false;
    std::string deck = {};
    std::vector<std::string> files = {};
    bool qrcSim = false, lvs = false, assura = false, apt = false;
    bool soi = false, ascii = false, authorRelease = false, softwareUpdated = false, diagnostics = false;
};

CommandLineChoices ScanArgs(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"tarvex"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return ScanCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(ScanCommandLine, ChoosesBatchOrApplicationAndTheModesOfTheOptions) {
    const ScanCase cases[] = {
        {.args = {}},
        {.args = {"-b", "circuit.cir"}, .batch = true, .deck = "circuit.cir"},
        {.args = {"-ascii", "-b"}, .ascii = true}, // -b last: the application
        {.args = {"-LVS"}},                         // without -QRCsim: nothing
        {.args = {"-QRCsim", "-lvs"}, .qrcSim = true, .lvs = true},
        {.args = {"-QRCsim", "-ASSURA"}, .qrcSim = true, .lvs = true, .assura = true},
        {.args = {"-qrcsim", "-apt", "-b", "x.cir"}, .batch = true, .deck = "x.cir", .qrcSim = true, .lvs = true,
         .apt = true},
        {.args = {"-authorrelease", "-softwareupdated"}}, // exact names only
        {.args = {"-AuthorRelease", "-SoftwareUpdated"}, .authorRelease = true, .softwareUpdated = true},
        {.args = {"-AuthorRelease", "-b", "x.cir"}, .batch = true, .deck = "x.cir"}, // ignored in a batch run
        {.args = {"-Diagnostics"}, .diagnostics = true},
        {.args = {"-diagnostics"}},
        {.args = {"-soi", "top.asc"}, .files = {"top.asc"}, .soi = true},
        {.args = {"x.asc", "-ParseOnly", "flat.sp", "y.cir", "-unknown"}, .files = {"x.asc", "y.cir"}},
        {.args = {"--", "-odd.asc"}, .files = {"-odd.asc"}},
    };
    for (const ScanCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        const CommandLineChoices got = ScanArgs(c.args);
        EXPECT_EQ(got.failure, "") << line;
        EXPECT_EQ(got.batch, c.batch) << line;
        EXPECT_EQ(got.deck, c.deck) << line;
        EXPECT_EQ(got.filesToOpen, c.files) << line;
        EXPECT_EQ(got.qrcSim, c.qrcSim) << line;
        EXPECT_EQ(got.netlistLVS, c.lvs) << line;
        EXPECT_EQ(got.netlistASSURA, c.assura) << line;
        EXPECT_EQ(got.netlistAPT, c.apt) << line;
        EXPECT_EQ(got.soi, c.soi) << line;
        EXPECT_EQ(got.ascii, c.ascii) << line;
        EXPECT_EQ(got.authorRelease, c.authorRelease) << line;
        EXPECT_EQ(got.softwareUpdated, c.softwareUpdated) << line;
        EXPECT_EQ(got.diagnostics, c.diagnostics) << line;
        EXPECT_FALSE(got.runAtStart) << line;
    }
}

TEST(ScanCommandLine, RunTakesItsFileOutOfTheArgumentsAndMustNameARegularFile) {
    const tarvex::test_support::UserHomeFolder home;
    const std::string deck = (home.path() / "net.SP").string();
    std::ofstream(deck) << "* x\n";

    const CommandLineChoices run = ScanArgs({"-x", "-RUN", deck, "a.asc"});
    EXPECT_TRUE(run.runAtStart);
    EXPECT_EQ(run.runAtStartPath, deck);
    EXPECT_EQ(run.arguments, (std::vector<std::string>{"tarvex", "-x", "a.asc"}));
    EXPECT_EQ(run.filesToOpen, std::vector<std::string>{"a.asc"});

    const CommandLineChoices tilde = ScanArgs({"-Run", "~/net.SP"});
    EXPECT_EQ(tilde.runAtStartPath, deck);
    EXPECT_EQ(tilde.arguments, std::vector<std::string>{"tarvex"});

    // With only the program name left the update options are not looked at.
    const CommandLineChoices alone = ScanArgs({"-AuthorRelease", "-Run", deck});
    EXPECT_TRUE(alone.authorRelease);
    const CommandLineChoices gone = ScanArgs({"-Run", deck, "-AuthorRelease"});
    EXPECT_TRUE(gone.authorRelease);

    EXPECT_EQ(ScanArgs({"-Run", "nothere.cir"}).failure, "Can't find input file \"nothere.cir\"\n");
    EXPECT_EQ(ScanArgs({"-Run", home.path().string()}).failure,
              "Can't find input file \"" + home.path().string() + "\"\n"); // a folder is no file
    EXPECT_EQ(ScanArgs({"-Run"}).failure, "Can't find input file \"\"\n");
}

} // namespace
