// The co-simulation element with the built-in chip models, run end to end on
// circuits of our own: each gate terminal (12 to 15) drives +-1 mA into a 1k
// load, so its node reads +1 V while the gate is on and -1 V while it is off;
// terminal 32 takes the sum back. Unused terminals sit on ground.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// An element card: the named terminals (1-based) on their nodes, every other on ground.
std::string ChipCard(const std::string& name, const std::map<int, std::string>& nodes,
                     const std::string& model) {
    std::string card = "\xc3\x85" + name;
    for (int k = 1; k <= 32; ++k) {
        const auto it = nodes.find(k);
        card += " " + (it == nodes.end() ? std::string("0") : it->second);
    }
    return card + " " + model + "\n";
}

// 1k loads on the four gate nodes of an element whose gates are named p1 .. p4.
std::string GateLoads(const std::string& p) {
    std::string loads;
    for (int k = 1; k <= 4; ++k)
        loads += "rl" + p + std::to_string(k) + " " + p + std::to_string(k) + " 0 1k\n";
    return loads;
}

std::map<int, std::string> GateNodes(const std::string& p, std::map<int, std::string> nodes) {
    for (int k = 1; k <= 4; ++k)
        nodes[11 + k] = p + std::to_string(k);
    return nodes;
}

const std::string kOptions = ".options plotwinsize=0 numdgt=7 method=gear\n";

class CosimRun : public PlotRunFixture {
protected:
    template <class T = B64> void RunDeck(const std::string& body, const std::string& analysis) {
        RunAndRead<T>("cosim deck\n" + body + kOptions + analysis + ".end\n");
    }
    // The value of the trace at the last written point at or before t.
    double At(const std::wstring& name, double t) const {
        const std::vector<double>& time = Trace(L"time");
        const std::vector<double>& v = Trace(name);
        std::size_t k = 0;
        while (k + 1 < time.size() && time[k + 1] <= t)
            ++k;
        return v.empty() ? 1e300 : v[k];
    }
    // The first written time after `after` at which the trace is above 0.
    double TurnsOn(const std::wstring& name, double after) const {
        const std::vector<double>& time = Trace(L"time");
        const std::vector<double>& v = Trace(name);
        for (std::size_t k = 0; k < time.size(); ++k)
            if (time[k] > after && v[k] > 0) return time[k];
        return 1e300;
    }
    std::wstring Failure(const std::string& body) {
        EXPECT_NE(RunText("cosim deck\n" + body + ".op\n.end\n"), 0);
        return common.errorText;
    }
};

// Held in reset (terminal 1 below 0.5 V against terminal 32) the gates are off:
// -1 mA into each gate terminal, QRC7002 +2.228 mA into terminal 11, and
// terminal 32 takes 4 mA (1.772 mA for QRC7002) through its 1k. The chip is
// the circuit's only drive: its operating point is not that of a circuit at rest.
TEST_F(CosimRun, InResetEveryGateIsOffAndTerminal32TakesTheSum) {
    struct Case {
        const char* model;
        double reference;
        double terminal11;
    };
    for (const Case& c : {Case{"qrc7001", 4, 0}, Case{"qrc7002", 1.772, 2.228}}) {
        SCOPED_TRACE(c.model);
        RunDeck(ChipCard("1", GateNodes("g", {{11, "c"}, {32, "ref"}}), c.model) + GateLoads("g") +
                    "rc c 0 1k\nrr ref 0 1k\n",
                ".op\n");
        for (int k = 1; k <= 4; ++k)
            EXPECT_NEAR(Trace(L"V(g" + std::to_wstring(k) + L")").front(), -1, 1e-9);
        EXPECT_NEAR(Trace(L"V(ref)").front(), c.reference, 1e-9);
        EXPECT_NEAR(Trace(L"V(c)").front(), c.terminal11, 1e-9);
    }
}

// QRC7002 with a run pulse every 4 us (high from 1 us for 2 us): the first
// rising edge starts on the clear side with request 3, whose gate follows
// 45 ns later; each later edge counts the cycle and, with the count not 0,
// switches to request 4; after four cycles request 3 comes back. A second
// element of the same model, never running, keeps its own state: all off.
TEST_F(CosimRun, Qrc7002AlternatesItsClearSideRequestsByTheCycleCount) {
    const std::string body = "ve en 0 1\nvr run 0 pulse(0 1 1u 1n 1n 2u 4u)\n" +
                             ChipCard("1", GateNodes("g", {{1, "en"}, {2, "run"}}), "qrc7002") +
                             GateLoads("g") + ChipCard("2", GateNodes("h", {{1, "en"}}), "qrc7002") +
                             GateLoads("h");
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "double");
        if (extended)
            RunDeck<B80>(body, ".tran 0 18u\n");
        else
            RunDeck<B64>(body, ".tran 0 18u\n");
        // Gate 3 follows the first edge 45 ns after the accepted point that saw
        // it (the edge ends at 1.001 us), resolved by 2 ns steps.
        const double on = TurnsOn(L"V(g3)", 1e-6);
        EXPECT_GT(on, 1.001e-6 + 45e-9);
        EXPECT_LT(on, 1.001e-6 + 45e-9 + 10e-9);
        struct Sample {
            double t;
            double g3;
            double g4;
        };
        for (const Sample& s :
             {Sample{0.9e-6, -1, -1}, Sample{2e-6, 1, -1}, Sample{4.9e-6, 1, -1}, Sample{5.5e-6, -1, 1},
              Sample{13.5e-6, -1, 1}, Sample{16.9e-6, -1, 1}, Sample{17.5e-6, 1, -1}}) {
            EXPECT_NEAR(At(L"V(g3)", s.t), s.g3, 1e-9) << s.t;
            EXPECT_NEAR(At(L"V(g4)", s.t), s.g4, 1e-9) << s.t;
            EXPECT_NEAR(At(L"V(g1)", s.t), -1, 1e-9) << s.t;
            EXPECT_NEAR(At(L"V(g2)", s.t), -1, 1e-9) << s.t;
            for (int k = 1; k <= 4; ++k)
                EXPECT_NEAR(At(L"V(h" + std::to_wstring(k) + L")", s.t), -1, 1e-9) << s.t;
        }
    }
}

// QRC7001 in region 0 with control level 1 V and no sense signal: the first
// edge requests gates 2 and 4; 260 ns into the cycle the comparator trips
// (slope + sense + level - 0.7 = 0.3 >= 0), moving request 2 to request 1 and
// asking for the other side; the falling edge requests 1 and 4; the next cycle
// starts on the set side with requests 1 and 3, where the comparator (level
// 1 V against 0.75) never trips, and its falling edge requests 1 and 4 again.
TEST_F(CosimRun, Qrc7001SwapsSidesAfterTheComparatorTrips) {
    const std::string body = "ve en 0 1\nvl level 0 1\nvr run 0 pulse(0 1 1u 1n 1n 2u 4u)\n" +
                             ChipCard("1", GateNodes("g", {{1, "en"}, {2, "run"}, {4, "level"}}), "QRC7001") +
                             GateLoads("g");
    RunDeck(body, ".tran 0 8u\n");
    struct Sample {
        double t;
        std::array<double, 4> gates;
    };
    for (const Sample& s :
         {Sample{0.9e-6, {-1, -1, -1, -1}}, Sample{1.2e-6, {-1, 1, -1, 1}}, Sample{1.5e-6, {1, -1, -1, 1}},
          Sample{3.5e-6, {1, -1, -1, 1}}, Sample{5.5e-6, {1, -1, 1, -1}}, Sample{7.5e-6, {1, -1, -1, 1}}}) {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(At(L"V(g" + std::to_wstring(k + 1) + L")", s.t), s.gates[k], 1e-9)
                << "t=" << s.t << " gate " << k + 1;
    }
    // Gates 2 and 4 follow the first edge after 80 ns, gate 1 follows its
    // request 80 ns after the comparator's check at 260 ns into the cycle.
    EXPECT_NEAR(TurnsOn(L"V(g2)", 1e-6), 1.001e-6 + 80e-9, 10e-9);
    EXPECT_NEAR(TurnsOn(L"V(g1)", 1e-6), 1.001e-6 + 260e-9 + 80e-9, 10e-9);
}

TEST_F(CosimRun, CardAndModelErrorsNameTheElement) {
    struct Case {
        std::string body;
        const wchar_t* message;
    };
    std::string shortCard = "\xc3\x85"
                            "1";
    for (int k = 1; k <= 31; ++k)
        shortCard += " 0";
    const Case cases[] = {
        {ChipCard("1", {{1, "a"}}, "qrc9999") + "r1 a 0 1\n",
         L"\u00e51: Unknown chip model qrc9999: the built-in models are QRC7001 and QRC7002."},
        {shortCard + " qrc7001\nr1 a 0 1\n",
         L"\u00e51: Missing chip model name: the card takes 32 nodes, then the model name."},
        {"\xc3\x85"
         "1 a b c\nr1 a 0 1\n",
         L"\u00e51: Missing node(s)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Failure(c.body), c.message);
    }
}

} // namespace
