// The BSIM3 model's log lines and run stops as whole decks produce them: the
// version check, ignored parameters, fatal findings of the parameter check,
// the multiplier rule, out-of-range selectors, the size warnings, and the
// "BSIM3 MOSFETS" listing in blocks of five.
#include "tests/run/logged_finding.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Builds one-transistor decks, runs them and looks for exact texts in the log. One table pairs
// card or instance words with the message they must produce, two loops sort version strings into
// accepted and warned about, and a last deck with seven devices checks how the operating-point
// listing breaks into rows. The expected messages name m1 and n3, so renaming either in the deck
// builder breaks them.
class Bsim3MessagesRun : public FindingsRunFixture {
protected:
    // A deck of one n-channel device of model n3 with the card's extra words and instance words.
    static std::string Deck(const std::string& card, const std::string& instance) {
        // Card words land inside the model's parentheses and instance words at the end of the m1
        // line; an empty string adds nothing to either.
        return "bsim3 messages\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n3 " + instance + "\n.model n3 nmos(level=8 " +
               card + ")\n.op\n.end\n";
    }
};

TEST_F(Bsim3MessagesRun, FindingsOfSetUpTemperatureAndTheCheck) {
    // An entry holds a single expected text, so tox=0 appears twice to check both lines of its
    // stop. With lint=3u and l=5u the effective length is 5 - 2 * 3 = -1 um, which trips the
    // length check; l=0 reaches it without lint.
    const LoggedFinding cases[] = {
        {"version=3.3.1", "", false,
         L"Warning: Tarvex supports BSIM3 version 3.3.0. Your model specified an unrecognized version: "
         L"3.3.1\n"},
        {"acm=2", "", false, L"Ignoring BSIM parameter ACM\n"},
        {"sfvtflag=1", "", false, L"Ignoring BSIM parameter SFVTFLAGl\n"},
        {"tox=0", "", true, L"Fatal: Tox = 0 is not positive.\n"},
        {"tox=0", "", true,
         L"Fatal error(s) detected during BSIM3V3.2 parameter checking for m1 in model n3"},
        {"", "m=-2", true, L"m1: m=-2 mfactor must be positive definite."},
        {"", "m=0", true, L"m1: m=0 mfactor must be positive definite."},
        {"capmod=7", "", false, L"Warning: capMod has been set to its default value: 3.\n"},
        {"noimod=9", "", false, L"Warning: noiMod has been set to its default value: 1.\n"},
        {"nlev=4", "", false, L"Warning: nlev has been set to its default value: 0.\n"},
        {"acnqsmod=2", "", false, L"Warning: acnqsMod has been set to its default value: 0.\n"},
        {"k1=0.5", "", false, L"Warning: k2 should be specified with k1.\n"},
        {"lint=3u", "l=5u", true, L"BSIM3: mosfet m1, model n3: Effective channel length <= 0"},
        {"", "l=0", true, L"BSIM3: mosfet m1, model n3: Effective channel length <= 0"},
        {"paramchk=1 a2=1.5", "", false, L"Warning: A2 = 1.5 is larger than 1. Setting A2 1 and A1 to 0.\n"},
    };
    ExpectFindings(cases, Deck);
}

TEST_F(Bsim3MessagesRun, AcceptedVersionsPassSilently) {
    for (const char* version : {"3.3.0", "3.3", "3", "3.2.4", "3.3.0.0"}) {
        ASSERT_EQ(RunText(Deck(std::string("version=") + version, "")), 0) << common.errorText;
        EXPECT_THAT(TakeLog(), Not(HasSubstr(L"unrecognized version"))) << version;
    }
    // The dots matter: 3.24 is refused although 3.2.4 passes. These runs still return 0, since a
    // version mismatch only warns.
    for (const char* version : {"3.3.1", "3.4", "3.24", "4.0", "3.3.0.1", "x3"}) {
        ASSERT_EQ(RunText(Deck(std::string("version=") + version, "")), 0) << common.errorText;
        EXPECT_THAT(TakeLog(), HasSubstr(L"unrecognized version")) << version;
    }
}

// Seven instances list in a block of five and one of two.
TEST_F(Bsim3MessagesRun, ListingInBlocksOfFive) {
    std::string deck = "listing\nvd d 0 1.5\nvg g 0 1.2\n";
    for (int k = 1; k <= 7; ++k)
        deck += "m" + std::to_string(k) + " d g 0 0 n3 l=" + std::to_string(k) + "u w=2u\n";
    deck += ".model n3 nmos(level=49)\n.op\n.end\n";
    ASSERT_EQ(RunText(deck), 0) << common.errorText;
    const std::wstring log = TakeLog();
    ASSERT_THAT(log, HasSubstr(L"                        --- BSIM3 MOSFETS ---\n"));
    const std::size_t first = log.find(L"Name:   ");
    ASSERT_NE(first, std::wstring::npos);
    // Searching from first + 1 steps past the match already found; from first it would return the
    // same row.
    const std::size_t second = log.find(L"Name:   ", first + 1);
    ASSERT_NE(second, std::wstring::npos);
    // Cutting at the newline keeps the next block out of row1, where its m6 would fail the check
    // below.
    const std::wstring row1 = log.substr(first, log.find(L'\n', first) - first);
    const std::wstring row2 = log.substr(second, log.find(L'\n', second) - second);
    EXPECT_THAT(row1, HasSubstr(L"m5"));
    EXPECT_THAT(row1, Not(HasSubstr(L"m6")));
    EXPECT_THAT(row2, HasSubstr(L"m7"));
    // These labels are sought in the whole log, so they don't tell which block printed them.
    EXPECT_THAT(log, HasSubstr(L"dQbdVsb:"));
    EXPECT_THAT(log, HasSubstr(L"Gmb     "));
}

} // namespace
