// The voltage-controlled current source in a circuit: the square law on both
// sides, card reading, the set-up's gain check and square-law coefficient, the
// current through the solver, the Newton stamps of a table, the gmin shunt of
// gmincurrents in the load and the reported current, and the questions of the
// operating point and the circuit checks.
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "tests/devices/passive/real_lists.h"
#include "tests/support/card_list.h"
#include "tests/support/controlled_source_circuit.h"
#include "tests/support/error_text.h"
#include "tests/support/expect_rel.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::ControlledSourceCircuit;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::List;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::RaisedBy;

namespace {

template <class T> using VoltageControlledCurrentSource = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(VoltageControlledCurrentSource, test_support::NumberTypes);

template <class T>
struct VccsCircuit
    : ControlledSourceCircuit<T, VCCSinstance<T>, kVccsType, L'G', &VCCSsetup<T>, &VCCSload<T>> {
    double Entry(const wchar_t* row, const wchar_t* col) {
        return static_cast<double>(this->At(this->Node(row), this->Node(col)));
    }
    double Rhs(const wchar_t* node) {
        return static_cast<double>(this->ckt->rhs[static_cast<std::size_t>(this->Node(node))]);
    }
};

} // namespace

// gain 2, vto 1: dir = 1 conducts above vto, dir = -1 below it with a negative current.
TYPED_TEST(VoltageControlledCurrentSource, SquareLawOnEachSide) {
    using R = RealOf<TypeParam>;
    struct Case {
        int dir;
        double vc, current, gm;
    };
    for (const Case& k : {Case{1, 0.5, 0, 0}, Case{1, 1.5, 0.5, 2}, Case{1, 1, 0, 0}, Case{-1, 0.5, -0.5, 2},
                          Case{-1, 1.5, 0, 0}, Case{5, 3, 8, 8}, Case{-3, -1, -8, 8}}) {
        VccsCircuit<TypeParam> c;
        auto& g1 = c.Gain(c.Controlled(L"g1", L"out", L"0", L"in", L"0"), 2);
        g1.dir = k.dir;
        g1.vto = 1;
        c.SetupAll();
        ASSERT_EQ(g1.table, List<TypeParam>({2}));
        R gm = -7;
        ExpectRel(static_cast<double>(VCCStableCurrent(g1, R(k.vc), gm)), k.current, 1e-12, 1e-18);
        ExpectRel(static_cast<double>(gm), k.gm, 1e-12, 1e-18);
    }
}

// With dir set the table becomes the gain alone, whatever table was given.
TYPED_TEST(VoltageControlledCurrentSource, SquareLawTakesTheGainAsItsTable) {
    VccsCircuit<TypeParam> c;
    auto& g1 = c.Controlled(L"g1", L"a", L"0", L"in", L"0");
    g1.table = List<TypeParam>({0, 0, 1, 1});
    g1.given |= kControlledTableGiven;
    g1.dir = 1;
    c.SetupAll();
    EXPECT_EQ(g1.table, List<TypeParam>({0}));
}

TYPED_TEST(VoltageControlledCurrentSource, CardValuesAndMessages) {
    struct Case {
        const wchar_t* text;
        double gain, vto;
        int dir;
        const wchar_t* message; // contained in the card's error text; empty: none
    };
    const Case cases[] = {
        {L"g1 out 0 in 0 1m", 1e-3, 0, 0, L""},
        {L"g1 out 0 in 0 gain=1m vto=0.5 dir=-1", 1e-3, 0.5, -1, L""},
        {L"g1 out 0 in 0 gain=1m dir=2.9999999999999996", 1e-3, 0, 3, L""},
        {L"g1 out 0 in 0 1m ic=1", 1e-3, 0, 0, L"No such parameter on this device"},
    };
    for (const Case& k : cases) {
        VccsCircuit<TypeParam> c;
        auto deck = MakeDeck({L"title", k.text});
        Card* card = deck->next;
        const InstanceHandle h = ReadVccsCard(c.ckt, c.Tables(), card);
        auto& g1 = static_cast<VCCSinstance<TypeParam>&>(*CircuitDevices(c.ckt).InstanceAt(h));
        ExpectRel(static_cast<double>(g1.gain), k.gain, 1e-12, 1e-18);
        ExpectRel(static_cast<double>(g1.vto), k.vto, 1e-12, 1e-18);
        EXPECT_EQ(g1.dir, k.dir) << k.text;
        EXPECT_TRUE(g1.given & kControlledGainGiven);
        EXPECT_EQ(g1.nodes[0], c.Node(L"out"));
        EXPECT_EQ(g1.nodes[2], c.Node(L"in"));
        EXPECT_EQ(CircuitDevices(c.ckt).ModelAt(g1.owner)->name, L"G");
        if (*k.message == 0)
            EXPECT_TRUE(card->message.empty()) << k.text;
        else
            EXPECT_NE(card->message.find(k.message), std::wstring::npos) << k.text;
    }
    // x values that repeat or fall are taken as written.
    VccsCircuit<TypeParam> c;
    auto deck = MakeDeck({L"title", L"g1 out 0 in 0 table=(0,0,0,1)", L"g2 out 0 in 0 table=(1,0,0,1)"});
    for (Card* card = deck->next; card; card = card->next) {
        InstanceHandle h{};
        ASSERT_EQ(RaisedBy([&] { h = ReadVccsCard(c.ckt, c.Tables(), card); }), L"(no error)") << card->text;
        EXPECT_EQ(static_cast<VCCSinstance<TypeParam>&>(*CircuitDevices(c.ckt).InstanceAt(h)).table,
                  List<TypeParam>(card == deck->next ? std::vector<double>{0, 0, 0, 1}
                                                     : std::vector<double>{1, 0, 0, 1}));
    }
}

TYPED_TEST(VoltageControlledCurrentSource, MissingTransconductanceStopsTheSetup) {
    VccsCircuit<TypeParam> c;
    c.Controlled(L"g1", L"out", L"0", L"in", L"0");
    EXPECT_EQ(RaisedBy([&] { c.SetupAll(); }), L"Missing value of transconductance for \"g1\"");
}

// 1 mS * 2 V drawn out of node 0 and pushed into `out` across 2 kOhm: V(out) = 4 V,
// half of it while source stepping halves the plain gain.
TYPED_TEST(VoltageControlledCurrentSource, CurrentThroughTheSolver) {
    for (const double factor : {1.0, 0.5}) {
        VccsCircuit<TypeParam> c;
        c.Source(L"v1", L"in", L"0", 2);
        auto& g1 = c.Gain(c.Controlled(L"g1", L"0", L"out", L"in", L"0"), 1e-3);
        c.Resistor(L"r1", L"out", L"0", 2000);
        c.SetupAll();
        c.ckt->CKTgainFact = factor;
        c.LoadAll();
        c.Solve();
        ExpectRel(c.V(L"out"), 4 * factor, 1e-12, 1e-18);
        ExpectRel(static_cast<double>(VCCSvoltage<TypeParam>(c.ckt, &g1)), -4 * factor, 1e-12, 1e-18);
        // The reported current is the unscaled gain's.
        ExpectRel(static_cast<double>(VCCSprobeCurrent<TypeParam>(c.ckt, &g1)), 2e-3, 1e-12, 1e-18);
    }
}

// Table (0,0) (1,1) (2,4) at Vc = 1.5: I = 2.5, gm = 3; the right-hand side
// carries gm Vc - I at n+ and its opposite at n-.
TYPED_TEST(VoltageControlledCurrentSource, TableStampsItsNewtonCompanion) {
    VccsCircuit<TypeParam> c;
    auto& g1 = c.Controlled(L"g1", L"a", L"b", L"in", L"0");
    g1.table = List<TypeParam>({0, 0, 1, 1, 2, 4});
    g1.given |= kControlledTableGiven;
    c.Resistor(L"ra", L"a", L"0", 1);
    c.Resistor(L"rb", L"b", L"0", 1);
    c.SetupAll();
    c.Across(L"in", 1.5);
    c.LoadAll();
    ExpectRel(c.Entry(L"a", L"in"), 3, 1e-12, 1e-18);
    ExpectRel(c.Entry(L"b", L"in"), -3, 1e-12, 1e-18);
    ExpectRel(c.Rhs(L"a"), 2, 1e-12, 1e-18);
    ExpectRel(c.Rhs(L"b"), -2, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(g1.lastCurrent), 2.5, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(VCCSprobeCurrent<TypeParam>(c.ckt, &g1)), 2.5, 1e-12, 1e-18);
}

// With gmincurrents a G of gain 0 still loads gmin across its output, and its
// reported current is gmin V(out).
TYPED_TEST(VoltageControlledCurrentSource, GminCurrentsShuntTheOutput) {
    VccsCircuit<TypeParam> c;
    c.ckt->CKToptFlags |= kCktGminCurrents;
    c.ckt->CKTgmin = 1e-9;
    c.Source(L"v1", L"in", L"0", 1);
    auto& g1 = c.Gain(c.Controlled(L"g1", L"out", L"0", L"in", L"0"), 0);
    auto& g2 = c.Gain(c.Controlled(L"g2", L"a", L"b", L"in", L"0"), 0);
    c.SetupAll();
    c.Across(L"out", 3);
    c.LoadAll();
    ExpectRel(c.Entry(L"out", L"out"), 1e-9, 1e-12, 1e-18);
    ExpectRel(c.Entry(L"a", L"a"), 1e-9, 1e-12, 1e-18);
    ExpectRel(c.Entry(L"a", L"b"), -1e-9, 1e-12, 1e-18);
    ExpectRel(c.Entry(L"b", L"a"), -1e-9, 1e-12, 1e-18);
    ExpectRel(c.Entry(L"b", L"b"), 1e-9, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(VCCSprobeCurrent<TypeParam>(c.ckt, &g1)), 3e-9, 1e-12, 1e-18);
    ASSERT_NE(g2.posPos, nullptr);
}

TYPED_TEST(VoltageControlledCurrentSource, OperatingPointAndNodeQuestions) {
    VccsCircuit<TypeParam> c;
    auto& plain = c.Gain(c.Controlled(L"g0", L"a", L"0", L"in", L"0"), 1);
    auto& law = c.Gain(c.Controlled(L"g1", L"b", L"c", L"in", L"0"), 2);
    law.dir = 1;
    law.vto = -1; // conducts at Vc = 0: 2 * 1^2 = 2 A, gm 4
    c.SetupAll();
    EXPECT_TRUE(VCCSnonlinear(c.ckt));
    EXPECT_TRUE(VCCShasOffset(c.ckt));
    ExpectRel(static_cast<double>(law.gain), 4, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(plain.gain), 1, 1e-12, 1e-18);
    law.vto = 1; // off at Vc = 0
    EXPECT_FALSE(VCCShasOffset(c.ckt));
    EXPECT_EQ(VCCSnameAtNode(c.ckt, static_cast<std::uint32_t>(c.Node(L"c"))), L"g1");
    EXPECT_EQ(VCCSnameAtNode(c.ckt, static_cast<std::uint32_t>(c.Node(L"a"))), L"g0");
    EXPECT_EQ(VCCSnameAtNode(c.ckt, static_cast<std::uint32_t>(c.Node(L"in"))), L"");
}

// A Laplace source stamps its DC gain in the transient operating point, where
// the history term is brought up to date at once, and delta * h(0) at the time
// points; the AC load keeps H(jw) for the reported current.
TYPED_TEST(VoltageControlledCurrentSource, LaplaceStampsByAnalysisMode) {
    VccsCircuit<TypeParam> c;
    auto deck = MakeDeck({L"title", L"g1 out 0 in 0 laplace=2/(1+s*1m)"});
    auto& g1 = static_cast<VCCSinstance<TypeParam>&>(
        *CircuitDevices(c.ckt).InstanceAt(ReadVccsCard(c.ckt, c.Tables(), deck->next)));
    c.Resistor(L"r1", L"out", L"0", 1000);
    c.Resistor(L"r2", L"in", L"0", 1000);
    c.SetupAll();
    ExpectRel(g1.transfer.dcGain, 2, 1e-12, 1e-18);

    g1.transfer.response = {{0, 1000}, {1e-3, 0}};
    c.ckt->mode = MODETRANOP;
    c.ckt->CKTtime = 0;
    c.Across(L"in", 2);
    c.LoadAll();
    ExpectRel(c.Entry(L"out", L"in"), 2, 1e-12, 1e-18);
    EXPECT_EQ(g1.transfer.conv.lastT, 0);
    EXPECT_EQ(g1.transfer.conv.tEval, 0);
    EXPECT_EQ(g1.transfer.conv.out, 0);
    ASSERT_EQ(g1.transfer.conv.history.size(), 1u);
    // The operating point drives dcGain * 2 V.
    ExpectRel(static_cast<double>(VCCSprobeCurrent<TypeParam>(c.ckt, &g1)), 4, 1e-12, 1e-18);

    c.ckt->mode = MODETRAN;
    c.ckt->CKTtime = 1e-6;
    c.ckt->CKTdelta = 1e-6;
    c.LoadAll();
    ExpectRel(c.Entry(L"out", L"in"), 1e-3, 1e-12, 1e-18);
    // The newest lag's share that was stamped, 2 V * 1e-6 s * 1000 / s, also
    // once the step has moved on to the next one.
    ExpectRel(static_cast<double>(VCCSprobeCurrent<TypeParam>(c.ckt, &g1)), 2e-3, 1e-12, 1e-18);
    c.ckt->CKTdelta = 2e-6;
    ExpectRel(static_cast<double>(VCCSprobeCurrent<TypeParam>(c.ckt, &g1)), 2e-3, 1e-12, 1e-18);

    c.ckt->CKTomega = 1000; // H(j 1000) = 2 / (1 + j) = 1 - j
    VCCSacLoad<TypeParam>(nullptr, &g1, c.ckt);
    ExpectRel(static_cast<double>(g1.gain), 1, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(g1.imagGain), -1, 1e-12, 1e-18);
    c.Across(L"in", 1);
    c.ckt->CKTirhsOld.assign(c.ckt->CKTrhsOld.size(), 0);
    const auto current = VCCScurrentAC<TypeParam>(c.ckt, &g1);
    ExpectRel(static_cast<double>(current.real()), 1, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(current.imag()), -1, 1e-12, 1e-18);
}

TEST(VoltageControlledSourceWords, ParameterNamesOfEachKind) {
    for (const wchar_t* word : {L"gain", L"laplace", L"method", L"nfft", L"window", L"mtol", L"impulse",
                                L"table", L"ic", L"cache", L"LAPLACE"}) {
        EXPECT_TRUE(VCVSparamName(word)) << word;
        EXPECT_TRUE(VCCSparamName(word)) << word;
    }
    for (const wchar_t* word : {L"vto", L"dir"}) {
        EXPECT_FALSE(VCVSparamName(word)) << word;
        EXPECT_TRUE(VCCSparamName(word)) << word;
    }
    EXPECT_FALSE(VCVSparamName(L"freq"));
    EXPECT_FALSE(VCCSparamName(L"gai"));
}
