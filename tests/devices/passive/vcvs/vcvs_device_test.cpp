// The voltage-controlled voltage source in a circuit: the table evaluation and
// its cursor, card reading and the setter's table checks, the branch stamps with
// the limit resistances, the source-stepping factor on plain gains only, the
// table's Newton stamps, a branch asked for before set-up, and the operating
// point's questions.
#include "engine/devices/passive/vcvs/source_table_eval.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "tests/devices/passive/real_lists.h"
#include "tests/support/card_list.h"
#include "tests/support/controlled_source_circuit.h"
#include "tests/support/error_text.h"
#include "tests/support/expect_rel.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::ControlledSourceCircuit;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::List;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

template <class T> using VoltageControlledVoltageSource = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(VoltageControlledVoltageSource, test_support::NumberTypes);

template <class T>
struct VcvsCircuit
    : ControlledSourceCircuit<T, VCVSinstance<T>, kVcvsType, L'E', &VCVSsetup<T>, &VCVSload<T>> {
    double At(std::int32_t row, const wchar_t* col) {
        return static_cast<double>(PassiveCircuit<T>::At(row, this->Node(col)));
    }
};

} // namespace

TYPED_TEST(VoltageControlledVoltageSource, TableIsFlatBeyondItsEndsAndLinearBetween) {
    using R = RealOf<TypeParam>;
    const std::vector<R> table = List<TypeParam>({-1, -2, 1, 2});
    struct Case {
        double x, y, slope;
    };
    for (const Case& k :
         {Case{5, 2, 0}, Case{0, 0, 2}, Case{-3, -2, 0}, Case{0.5, 1, 2}, Case{1, 2, 0}, Case{-1, -2, 0}}) {
        std::size_t cursor = 0;
        R slope = -7;
        ExpectRel(static_cast<double>(SourceTableEval<TypeParam>(table, cursor, R(k.x), slope)), k.y, 1e-12,
                  1e-18);
        ExpectRel(static_cast<double>(slope), k.slope, 1e-12, 1e-18);
    }
}

// The cursor only speeds the search up: evaluations from any earlier position
// agree, and the cursor ends on the segment used.
TYPED_TEST(VoltageControlledVoltageSource, TableCursorFollowsTheEvaluations) {
    using R = RealOf<TypeParam>;
    const std::vector<R> table = List<TypeParam>({0, 0, 1, 1, 2, 4, 3, 9});
    struct Step {
        double x, y;
        std::size_t cursor;
    };
    std::size_t cursor = 0;
    for (const Step& k : {Step{2.5, 6.5, 2}, Step{0.5, 0.5, 0}, Step{1.5, 2.5, 1}, Step{1.25, 1.75, 1},
                          Step{7, 9, 2}, Step{-1, 0, 0}, Step{2.75, 7.75, 2}}) {
        R slope = 0;
        ExpectRel(static_cast<double>(SourceTableEval<TypeParam>(table, cursor, R(k.x), slope)), k.y, 1e-12,
                  1e-18);
        EXPECT_EQ(cursor, k.cursor) << k.x;
    }
}

TYPED_TEST(VoltageControlledVoltageSource, CardValuesAndMessages) {
    struct Case {
        const wchar_t* text;
        double gain;
        bool gainGiven;
        const wchar_t* message; // contained in the card's error text; empty: none
    };
    const Case cases[] = {
        {L"e1 out 0 in 0 2", 2, true, L""},
        {L"e1 out 0 in 0 gain=2", 2, true, L""},
        {L"e1 out 0 in 0 3 gain=2", 3, true, L""},
        {L"e1 out 0 in 0", 0, false, L""},
        {L"e1 out 0 in 0 2 ic=1", 2, true, L"No such parameter on this device"},
        {L"e1 out 0 in 0 2 bogus=1", 2, true, L" Unknown parameter \"bogus\"\n"},
    };
    for (const Case& k : cases) {
        VcvsCircuit<TypeParam> c;
        auto deck = MakeDeck({L"title", k.text});
        Card* card = deck->next;
        const InstanceHandle h = ReadVcvsCard(c.ckt, c.Tables(), card);
        auto& e = static_cast<VCVSinstance<TypeParam>&>(*CircuitDevices(c.ckt).InstanceAt(h));
        ExpectRel(static_cast<double>(e.gain), k.gain, 1e-12, 1e-18);
        EXPECT_EQ((e.given & kControlledGainGiven) != 0, k.gainGiven) << k.text;
        EXPECT_EQ(e.nodes[0], c.Node(L"out"));
        EXPECT_EQ(e.nodes[1], 0);
        EXPECT_EQ(e.nodes[2], c.Node(L"in"));
        EXPECT_EQ(e.nodes[3], 0);
        EXPECT_EQ(CircuitDevices(c.ckt).ModelAt(e.owner)->name, L"E");
        if (*k.message == 0)
            EXPECT_TRUE(card->message.empty()) << k.text;
        else
            EXPECT_NE(card->message.find(k.message), std::wstring::npos) << k.text;
    }
}

TYPED_TEST(VoltageControlledVoltageSource, CardErrors) {
    struct Case {
        const wchar_t* text;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"e1 out 0 in", L"e1: Missing node(s)."},
        {L"e1 out 0 in 0 table=(0,0)", L"e1: a table needs to be followed by at least two pairs of numbers"},
        {L"e1 out 0 in 0 table=(0,0,1)", L"e1: a table needs to be followed by pairs of numbers"},
    };
    for (const Case& k : cases) {
        VcvsCircuit<TypeParam> c;
        auto deck = MakeDeck({L"title", k.text});
        EXPECT_EQ(RaisedBy([&] { ReadVcvsCard(c.ckt, c.Tables(), deck->next); }), k.message) << k.text;
    }
    // A list that ends at the first word that is not a number: the same table both ways.
    VcvsCircuit<TypeParam> c;
    auto deck = MakeDeck({L"title", L"e1 a 0 b 0 table 0 0 1 1 gain=3", L"e2 a 0 b 0 table=(0,0,1,1)"});
    auto& e1 = static_cast<VCVSinstance<TypeParam>&>(
        *CircuitDevices(c.ckt).InstanceAt(ReadVcvsCard(c.ckt, c.Tables(), deck->next)));
    auto& e2 = static_cast<VCVSinstance<TypeParam>&>(
        *CircuitDevices(c.ckt).InstanceAt(ReadVcvsCard(c.ckt, c.Tables(), deck->next->next)));
    EXPECT_EQ(e1.table, e2.table);
    EXPECT_EQ(e1.table, List<TypeParam>({0, 0, 1, 1}));
    ExpectRel(static_cast<double>(e1.gain), 3, 1e-12, 1e-18);
    EXPECT_TRUE(e1.given & kControlledTableGiven);
}

// x values that repeat or fall are taken, in the order written; the curve they
// give is only ever read on a rising segment, so every value lies between the
// table's smallest and largest y, whatever the evaluations before it.
TYPED_TEST(VoltageControlledVoltageSource, TableWhoseXDoNotAscendIsKeptAsWritten) {
    using R = RealOf<TypeParam>;
    const std::vector<std::vector<double>> tables = {
        {0, 0, 1, 1, 1, 2, 2, 2}, {1, 0, 0, 1}, {0, 0, 2, 1, 1, 2, 3, 3}, {0, 0, 0, 1, 1, 1, 1, 2}};
    for (const std::vector<double>& written : tables) {
        std::wstring card = L"e1 out 0 in 0 table=(";
        for (std::size_t k = 0; k < written.size(); ++k)
            card += (k ? L"," : L"") + std::to_wstring(written[k]);
        card += L")";
        VcvsCircuit<TypeParam> c;
        auto deck = MakeDeck({L"title", card.c_str()});
        InstanceHandle h{};
        ASSERT_EQ(RaisedBy([&] { h = ReadVcvsCard(c.ckt, c.Tables(), deck->next); }), L"(no error)") << card;
        auto& e1 = static_cast<VCVSinstance<TypeParam>&>(*CircuitDevices(c.ckt).InstanceAt(h));
        EXPECT_EQ(e1.table, List<TypeParam>(written)) << card;
        EXPECT_EQ(e1.tableCursor, 0u);

        double low = written[1], high = written[1];
        for (std::size_t k = 1; k < written.size(); k += 2) {
            low = std::min(low, written[k]);
            high = std::max(high, written[k]);
        }
        std::size_t cursor = 0;
        for (int sweep : {1, -1, 1})
            for (int step = -4; step <= 16; ++step) {
                const double x = sweep > 0 ? step * 0.25 : 3 - step * 0.25;
                R slope = 0;
                const double y =
                    static_cast<double>(SourceTableEval<TypeParam>(e1.table, cursor, R(x), slope));
                EXPECT_TRUE(std::isfinite(y) && std::isfinite(static_cast<double>(slope)))
                    << card << " " << x;
                EXPECT_TRUE(y >= low && y <= high) << card << " " << x << " " << y;
            }
    }
}

TYPED_TEST(VoltageControlledVoltageSource, MissingGainStopsTheSetup) {
    VcvsCircuit<TypeParam> c;
    c.Controlled(L"e1", L"out", L"0", L"in", L"0");
    EXPECT_EQ(RaisedBy([&] { c.SetupAll(); }), L"e1: Missing gain value");
}

// V(out) = 2 V(in) across 1 kOhm: 2 mA leave the source at n+, so its branch
// current (into n+, through the source) is -2 mA.
TYPED_TEST(VoltageControlledVoltageSource, GainDrivesTheOutputThroughTheSolver) {
    VcvsCircuit<TypeParam> c;
    c.Source(L"v1", L"in", L"0", 1.5);
    auto& e1 = c.Gain(c.Controlled(L"e1", L"out", L"0", L"in", L"0"), 2);
    c.Resistor(L"r1", L"out", L"0", 1000);
    c.SetupAll();
    c.LoadAll();
    c.Solve();
    ExpectRel(c.V(L"out"), 3, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(VCVScurrent<TypeParam>(c.ckt, &e1)), -3e-3, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(VCVSvoltage<TypeParam>(c.ckt, &e1)), 3, 1e-12, 1e-18);
}

// thevlim 1 on every E, floatthevlim 2 instead when neither output node is ground.
TYPED_TEST(VoltageControlledVoltageSource, LimitResistanceOnTheBranchDiagonal) {
    struct Case {
        double thevlim, floatthevlim;
        double grounded, floating; // (branch, branch); NaN: no element
    };
    const double none = std::nan("");
    for (const Case& k :
         {Case{1, 0, -1, -1}, Case{1, 2, -1, -2}, Case{0, 2, none, -2}, Case{0, 0, none, none}}) {
        VcvsCircuit<TypeParam> c;
        c.g.thevlim = k.thevlim;
        c.g.floatthevlim = k.floatthevlim;
        auto& grounded = c.Gain(c.Controlled(L"e1", L"a", L"0", L"in", L"0"), 1);
        auto& floating = c.Gain(c.Controlled(L"e2", L"b", L"c", L"in", L"0"), 1);
        c.SetupAll();
        c.LoadAll();
        for (auto [e, want] : {std::pair{&grounded, k.grounded}, std::pair{&floating, k.floating}}) {
            if (std::isnan(want)) {
                EXPECT_EQ(e->branchBranch, nullptr);
            } else {
                ASSERT_NE(e->branchBranch, nullptr);
                ExpectRel(static_cast<double>(*e->branchBranch), want, 1e-12, 1e-18);
            }
        }
    }
}

// Source stepping scales the plain gain; the table's output and slope stay.
TYPED_TEST(VoltageControlledVoltageSource, GainFactorScalesPlainGainsOnly) {
    VcvsCircuit<TypeParam> c;
    auto& plain = c.Gain(c.Controlled(L"e1", L"a", L"0", L"in", L"0"), 4);
    auto& table = c.Controlled(L"e2", L"b", L"0", L"in", L"0");
    table.table = List<TypeParam>({-1, 1, 1, 5});
    table.given |= kControlledTableGiven;
    c.SetupAll();
    c.ckt->CKTgainFact = 0.25;
    c.Across(L"in", 0.5);
    c.LoadAll();
    ExpectRel(c.At(plain.branch, L"in"), -1, 1e-12, 1e-18);
    ExpectRel(c.At(plain.branch, L"a"), 1, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(plain.branch)]), 0, 1e-12, 1e-18);
    // Table at 0.5: y = 4, slope 2; the row reads V(b) - 2 V(in) = 4 - 2 * 0.5.
    ExpectRel(c.At(table.branch, L"in"), -2, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(table.branch)]), 3, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(table.gain), 2, 1e-12, 1e-18);
}

// A controlled source may ask for the branch before the E's own set-up, which then keeps it.
TYPED_TEST(VoltageControlledVoltageSource, BranchAskedForBeforeSetupIsKept) {
    VcvsCircuit<TypeParam> c;
    auto& e1 = c.Gain(c.Controlled(L"e1", L"out", L"0", L"in", L"0"), 1);
    EXPECT_EQ(VCVSfindBranch(c.ckt, L"e2", 2), 0u);
    const std::uint32_t branch = VCVSfindBranch(c.ckt, L"e1", 2);
    ASSERT_NE(branch, 0u);
    EXPECT_EQ(VCVSfindBranch(c.ckt, L"e1", 2), branch);
    c.SetupAll();
    EXPECT_EQ(static_cast<std::uint32_t>(e1.branch), branch);
}

TYPED_TEST(VoltageControlledVoltageSource, OperatingPointQuestions) {
    struct Case {
        std::initializer_list<double> table;
        bool offset;
        double slopeAtZero;
    };
    for (const Case& k :
         {Case{{-1, -2, 1, 2}, false, 2}, Case{{-1, 0, 1, 2}, true, 1}, Case{{1, 1, 2, 3}, true, 0}}) {
        VcvsCircuit<TypeParam> c;
        auto& plain = c.Gain(c.Controlled(L"e0", L"a", L"0", L"in", L"0"), 5);
        EXPECT_FALSE(VCVSnonlinear(c.ckt));
        EXPECT_FALSE(VCVShasOffset(c.ckt));
        auto& e = c.Controlled(L"e1", L"b", L"0", L"in", L"0");
        e.table = List<TypeParam>(k.table);
        e.given |= kControlledTableGiven;
        EXPECT_TRUE(VCVSnonlinear(c.ckt));
        EXPECT_EQ(VCVShasOffset(c.ckt), k.offset);
        ExpectRel(static_cast<double>(e.gain), k.slopeAtZero, 1e-12, 1e-18);
        ExpectRel(static_cast<double>(plain.gain), 5, 1e-12, 1e-18);
    }
}

// A Laplace source stamps its DC gain in the transient operating point (which
// restarts the recorded control voltage at -1 s) and the convolution's
// instantaneous coefficient delta * h(0) at the time points; an accepted point
// is recorded. The history of one point contributes no history term.
TYPED_TEST(VoltageControlledVoltageSource, LaplaceStampsByAnalysisMode) {
    VcvsCircuit<TypeParam> c;
    c.Source(L"v1", L"in", L"0", 2);
    auto deck = MakeDeck({L"title", L"e1 out 0 in 0 laplace=2/(1+s*1m)"});
    auto& e1 = static_cast<VCVSinstance<TypeParam>&>(
        *CircuitDevices(c.ckt).InstanceAt(ReadVcvsCard(c.ckt, c.Tables(), deck->next)));
    ASSERT_NE(e1.transfer.laplace, nullptr);
    c.Resistor(L"r1", L"out", L"0", 1000);
    c.SetupAll();
    ExpectRel(e1.transfer.dcGain, 2, 1e-12, 1e-18);
    EXPECT_TRUE(e1.transfer.response.empty());

    c.ckt->mode = MODEDCOP;
    c.Across(L"in", 2);
    c.LoadAll();
    ExpectRel(c.At(e1.branch, L"in"), -2, 1e-12, 1e-18);

    e1.transfer.response = {{0, 1000}, {1e-3, 0}};
    c.ckt->mode = MODETRANOP;
    c.LoadAll();
    ExpectRel(c.At(e1.branch, L"in"), -2, 1e-12, 1e-18);
    ASSERT_EQ(e1.transfer.conv.history.size(), 1u);
    EXPECT_EQ(e1.transfer.conv.history[0].x, -1);
    EXPECT_EQ(e1.transfer.conv.history[0].y, 2);
    EXPECT_EQ(e1.transfer.conv.tEval, -1);

    c.ckt->mode = MODETRAN;
    c.ckt->CKTtime = 1e-6;
    c.ckt->CKTdelta = 1e-6;
    c.LoadAll();
    ExpectRel(c.At(e1.branch, L"in"), -1e-3, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(e1.branch)]), 0, 1e-12, 1e-18);

    VCVSaccept(c.ckt);
    ASSERT_EQ(e1.transfer.conv.history.size(), 2u);
    EXPECT_EQ(e1.transfer.conv.history[1].x, 1e-6);
    EXPECT_EQ(e1.transfer.conv.history[1].y, 2);
}
