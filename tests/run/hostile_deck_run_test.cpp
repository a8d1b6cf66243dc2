// Decks built to hurt the reader: nesting far beyond any real circuit, stop
// times no run reaches, sweeps past the step cap, cards with millions of words.
// Each run ends with its message (or a short log), not with a crash or a hang.
#include "engine/expr/deck_evaluator.h"
#include "engine/netlist/subckt/subckt_instance.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <time.h>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class HostileDeckRun : public DeckRunFixture {};

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// A value nested one level beyond the evaluator's limit, in each form a deck can write it.
TEST_F(HostileDeckRun, DeeplyNestedExpressionsEndTheRunWithAMessage) {
    const std::size_t n = kMaxDeckNesting + 1;
    const std::string nested[] = {
        Repeat("(", n) + "1" + Repeat(")", n),
        Repeat("{", n) + "1" + Repeat("}", n),
        Repeat("sin(", n) + "1" + Repeat(")", n),
        Repeat("1**", n) + "1",
    };
    for (const std::string& value : nested) {
        for (const std::string& use : {".param p=" + value + "\nv1 a 0 {p}\n", "v1 a 0 {" + value + "}\n"}) {
            EXPECT_NE(RunText("nested\n" + use + "r1 a 0 1k\n.op\n.end\n"), 0) << use.substr(0, 40);
            EXPECT_THAT(common.errorText, StartsWith(L"Expression nested more than 1000 levels deep in \""))
                << use.substr(0, 40);
        }
    }
}

// Definitions nested one level past the instance nesting limit, and very far past it.
TEST_F(HostileDeckRun, DeeplyNestedDefinitionsEndTheRunWithAMessage) {
    for (const int depth : {kMaxNestLevel + 1, 20000}) {
        std::string deck = "nested definitions\n";
        for (int k = 1; k <= depth; ++k)
            deck += ".subckt s" + std::to_string(k) + " a b\n";
        deck += "r1 a b 1k\n" + Repeat(".ends\n", static_cast<std::size_t>(depth));
        deck += "x1 a 0 s1\nv1 a 0 1\n.op\n.end\n";
        EXPECT_NE(RunText(deck), 0) << depth;
        EXPECT_EQ(common.errorText, L"Subcircuit definitions nested more than 64 levels deep at:\n   .subckt s65 a b")
            << depth;
    }
}

// At the limit the nested definitions still expand: each instantiates the next,
// and the innermost resistor carries 1 V.
TEST_F(HostileDeckRun, DefinitionsNestedToTheLimitStillRun) {
    std::string deck = "nested definitions\n";
    for (int k = 1; k <= kMaxNestLevel; ++k)
        deck += ".subckt s" + std::to_string(k) + " a b\n";
    deck += "r1 a b 1k\n";
    for (int k = kMaxNestLevel; k >= 1; --k)
        deck += ".ends\n" + (k > 1 ? "x" + std::to_string(k) + " a b s" + std::to_string(k) + "\n" : "");
    deck += "x1 a 0 s1\nv1 a 0 1\n.op\n.end\n";
    const std::vector<double> v = OperatingPoint(deck, {L"I(V1)"});
    ASSERT_EQ(v.size(), 1u);
    // Within a millionth: the solver's small shunt conductances on the nodes of
    // 64 levels add a few tens of picoamperes.
    EXPECT_NEAR(v[0], -1e-3, 1e-9);
}

// A stop time near the largest double is refused, with a circuit that stores
// charge (which steps about a second at most once it has settled) as with one
// that does not; below the limit a run gets to its end.
TEST_F(HostileDeckRun, TransientWithoutAReachableStopTimeIsRefused) {
    const std::string resistor = "stop time\nv1 a 0 1\nr1 a 0 1k\n";
    const std::string rc = "stop time\nv1 in 0 1\nr1 in out 1k\nc1 out 0 1n\n";
    const struct {
        const std::string& circuit;
        const char* card;
        const wchar_t* message;
    } cases[] = {
        // An infinite expression reaches the card clamped to 1e308.
        {resistor, ".tran {1/0}", L"The .TRAN stop time, 1e+308, must be a finite time below 1e+15."},
        {resistor, ".tran 1u {1/0}", L"The .TRAN stop time, 1e+308, must be a finite time below 1e+15."},
        {resistor, ".tran 1e306", L"The .TRAN stop time, 1e+306, must be a finite time below 1e+15."},
        {rc, ".tran 1e299", L"The .TRAN stop time, 1e+299, must be a finite time below 1e+15."},
        {rc, ".tran 1.7976931348623157e308",
         L"The .TRAN stop time, 1.79769e+308, must be a finite time below 1e+15."},
        {rc, ".tran 1e15", L"The .TRAN stop time, 1e+15, must be a finite time below 1e+15."},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_NE(RunText(c.circuit + c.card + "\n.end\n"), 0) << c.card;
        EXPECT_EQ(common.errorText, c.message) << c.card;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.card;
    }
    // Below the limit each gets to its end: the resistor in a few hundred
    // steps, the settled RC in steps of about a second, with the capacitor at
    // the source's 1 V.
    const struct {
        std::string deck;
        double stop;
        const wchar_t* node;
        double last;
    } runs[] = {
        {resistor + ".tran 9e14\n.end\n", 9e14, L"V(a)", 1.0},
        {rc + ".tran 1e4\n.end\n", 1e4, L"V(out)", 1.0},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.deck);
        RawPlot plot;
        RunAndReadInto(r.deck, plot);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<double>* time = plot.Column(L"time");
        const std::vector<double>* v = plot.Column(r.node);
        ASSERT_TRUE(time && v && !time->empty());
        EXPECT_DOUBLE_EQ(time->back(), r.stop);
        EXPECT_NEAR(v->back(), r.last, 1e-6);
    }
}

// VDMOS cards with an instance parameter after the model, inside a subcircuit,
// read as at the top level: three nodes and the model, with the model defined
// at the top or inside the subcircuit.
TEST_F(HostileDeckRun, ThreeTerminalVdmosWithParametersInsideASubcircuit) {
    constexpr const char* kModel = ".model p1 vdmos(pchan vto=-1 kp=1)\n";
    constexpr const char* kSources = "vdd vdd 0 5\nvin in 0 2\n";
    const std::vector<double> top = OperatingPoint(std::string("top\n") + kModel + kSources +
                                                       "mp1 out in vdd p1 m=2\nrl out 0 1k\n.op\n.end\n",
                                                   {L"V(out)"});
    ASSERT_EQ(top.size(), 1u);
    EXPECT_GT(top[0], 4.9); // the device conducts: its m=2 was read
    for (const bool local : {false, true}) {
        const std::string deck = std::string("in subcircuit\n") + (local ? "" : kModel) +
                                 ".subckt buf in out vdd\n" + (local ? kModel : "") +
                                 "mp1 out in vdd p1 m=2\nrl out 0 1k\n.ends\n" + kSources +
                                 "x1 in out vdd buf\n.op\n.end\n";
        const std::vector<double> v = OperatingPoint(deck, {L"V(out)"});
        ASSERT_EQ(v.size(), 1u);
        EXPECT_DOUBLE_EQ(v[0], top[0]) << (local ? "local model" : "top-level model");
    }
}

// A card that repeats one fault many times over lists the first 20 and counts the rest.
TEST_F(HostileDeckRun, RepeatedNoticesOfOneCardAreCounted) {
    std::string ic = ".ic";
    std::string model = ".model dm d(is=1e-14";
    for (int k = 0; k < 25; ++k) {
        ic += " v(n" + std::to_string(k) + ")=1";
        model += " p" + std::to_string(k) + "=1";
    }
    ASSERT_EQ(RunText("repeats\nv1 a 0 0.5\nd1 a 0 dm\n" + model + ")\n" + ic + "\n.tran 1m\n.end\n"), 0)
        << common.errorText;
    const std::wstring log = LogText();
    const auto count = [&](std::wstring_view what) {
        std::size_t n = 0;
        for (std::size_t at = log.find(what); at != std::wstring::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(L"Unknown node in .ic card: \"n"), 20u);
    EXPECT_THAT(log, HasSubstr(L"Unknown node in .ic card: \"n19\" -- ignoring\n"));
    EXPECT_THAT(log, HasSubstr(L"Unknown node in .ic card: 5 more not listed\n"));
    EXPECT_EQ(count(L"Unrecognized parameter"), 20u);
    EXPECT_THAT(log, HasSubstr(L"\t* model \"dm\", messages: 5 more not listed\n"));
}

// The parameters of a .model card are read in time linear in their number: twice
// as many take about twice as long (a quadratic reading would take four times).
TEST_F(HostileDeckRun, ModelCardParametersAreReadInLinearTime) {
    const auto deckOf = [](int parameters) {
        std::string deck = "many parameters\nv1 a 0 0.5\nd1 a 0 dm\n.model dm d(";
        for (int k = 0; k < parameters; ++k)
            deck += " is=1e-14";
        return deck + ")\n.op\n.end\n";
    };
    const std::string smallDeck = deckOf(40000);
    const std::string largeDeck = deckOf(80000);
    // The processor time of this thread (the run reads its deck on it), which other
    // processes on a busy machine do not add to as they add to the wall clock.
    const auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    const auto once = [&](const std::string& deck) {
        const double start = threadSeconds();
        EXPECT_EQ(RunText(deck), 0) << common.errorText;
        return threadSeconds() - start;
    };
    // The two sizes take turns, so what slows one slows both alike; the best of each is compared.
    double small = 1e300;
    double large = 1e300;
    for (int attempt = 0; attempt < 5; ++attempt) {
        small = std::min(small, once(smallDeck));
        large = std::min(large, once(largeDeck));
    }
    EXPECT_LT(large, 3.0 * small) << small << " s and " << large << " s";
}

} // namespace
