// The independent current source in a circuit: DC stamps into a resistor solved
// through the sparse solver, the resistance form in the DC and AC loads, the
// load-table and draw-only laws, step-list values, their transition and breakpoints, the AC
// phasor, card reading, set-up errors and the operating point's inspection.
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/source_waveforms.h"
#include "tests/devices/passive/real_lists.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/expect_rel.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::List;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

template <class T> using CurrentSource = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(CurrentSource, test_support::NumberTypes);

// A PassiveCircuit with current sources made through the device store.
template <class T> struct IsrcCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    ISRCinstance<T>& Isource(const wchar_t* name, const wchar_t* a, const wchar_t* b) {
        return static_cast<ISRCinstance<T>&>(*this->Element(kCurrentSourceType, L"I", name, a, b));
    }
    void SetupAll() {
        ISRCsetup(this->ckt->matrix, this->ckt, &this->stateCount);
        this->Setup();
        ISRCtemp(this->ckt);
    }
    void LoadAll() {
        this->Load();
        this->LoadSlot(kCurrentSourceType, &ISRCload<T>);
    }
};

} // namespace

// The current flows from n+ through the source into n-: "I1 0 a 1m" pushes 1 mA into a.
TYPED_TEST(CurrentSource, DcCurrentLeavesThePositiveNodeAndEntersTheNegative) {
    IsrcCircuit<TypeParam> c;
    auto& i1 = c.Isource(L"i1", L"a", L"b");
    i1.dc = RealOf<TypeParam>(1e-3);
    i1.dcGiven = true;
    c.Resistor(L"ra", L"a", L"0", 1000);
    c.Resistor(L"rb", L"b", L"0", 2000);
    c.SetupAll();
    c.LoadAll();
    ExpectRel(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))]), -1e-3, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(c.Node(L"b"))]), 1e-3, 1e-12, 1e-18);
    c.Solve();
    ExpectRel(c.V(L"a"), -1.0, 1e-12, 1e-18);
    ExpectRel(c.V(L"b"), 2.0, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(ISRCprobe<TypeParam>(c.ckt, &i1)), 1e-3, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(ISRClegVoltage<TypeParam>(c.ckt, &i1)), -3.0, 1e-12, 1e-18);
}

// r = 1k alone: a 1 kOhm resistor in DC (no current) and in AC (fixed here);
// with a 1 V source across it the probe reads 1 mA.
TYPED_TEST(CurrentSource, ResistanceFormConductsInDcAndAc) {
    IsrcCircuit<TypeParam> c;
    auto& i1 = c.Isource(L"i1", L"a", L"0");
    i1.resistance = 1000;
    i1.resistanceGiven = true;
    i1.acGiven = true; // AC 1: the excitation still comes with the conductance
    c.Source(L"v1", L"in", L"0", 1);
    c.Resistor(L"r1", L"in", L"a", 1000);
    c.SetupAll();
    c.LoadAll();
    const auto a = c.Node(L"a");
    ExpectRel(static_cast<double>(c.At(a, a)), 2e-3, 1e-12, 1e-18); // r1 plus the source's 1 mS
    EXPECT_EQ(c.ckt->rhs[static_cast<std::size_t>(a)], 0);
    c.Solve();
    ExpectRel(c.V(L"a"), 0.5, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(ISRCprobe<TypeParam>(c.ckt, &i1)), 0.5e-3, 1e-12, 1e-18);

    c.Load(); // clears the matrix; only the AC stamps of the source follow
    std::fill(c.ckt->rhs.begin(), c.ckt->rhs.end(), RealOf<TypeParam>(0));
    const double before = static_cast<double>(c.At(a, a));
    ISRCacLoad<TypeParam>(nullptr, &i1, c.ckt);
    ExpectRel(static_cast<double>(c.At(a, a)) - before, 1e-3, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(a)]), -1.0, 1e-12, 1e-18);
}

// The table (0, 0), (1, 1m), (2, 1m) and the draw-only law at I = 1m, read
// through the stored current and conductance at given terminal voltages.
TYPED_TEST(CurrentSource, LoadTableAndDrawOnlyLaws) {
    struct Case {
        bool table;
        double v, current, conductance;
    };
    const Case cases[] = {
        {true, 0.5, 0.5e-3, 1e-3}, {true, 5, 1e-3, 0},      {true, -1, 0, 0},
        {false, 0.25, 0.75e-3, 2e-3}, {false, -0.1, -0.4e-3, 4e-3}, {false, 0.7, 1e-3, 0},
    };
    for (const Case& k : cases) {
        IsrcCircuit<TypeParam> c;
        auto& i1 = c.Isource(L"i1", L"a", L"0");
        if (k.table) {
            i1.loadTable = List<TypeParam>({0, 0, 1, 1e-3, 2, 1e-3});
        } else {
            i1.dc = RealOf<TypeParam>(1e-3);
            i1.dcGiven = true;
            i1.loadOnly = true;
        }
        c.Resistor(L"r1", L"a", L"0", 1000);
        c.SetupAll();
        c.Across(L"a", k.v);
        c.LoadAll();
        ExpectRel(static_cast<double>(i1.current), k.current, 1e-12, 1e-18);
        const double g = static_cast<double>(k.table ? i1.tableConductance : i1.loadConductance);
        ExpectRel(g, k.conductance, 1e-12, 1e-18);
        const auto a = c.Node(L"a");
        ExpectRel(static_cast<double>(c.At(a, a)), 1e-3 + k.conductance, 1e-12, 1e-18);
        // Right-hand side at n+: g V - I.
        ExpectRel(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(a)]),
                  k.conductance == 0 ? -k.current : k.conductance * k.v - k.current, 1e-12, 1e-18);
    }
}

// Step list 1m, 1m, 2m, 5m reduces to 1m, 2m, 5m; in the step mode the value
// follows the step index and ramps over the transition the slew rate sets.
TYPED_TEST(CurrentSource, StepListValuesAndTransition) {
    IsrcCircuit<TypeParam> c;
    auto& i1 = c.Isource(L"i1", L"a", L"0");
    i1.steps = List<TypeParam>({1e-3, 1e-3, 2e-3, 5e-3});
    c.Resistor(L"r1", L"a", L"0", 1000);
    c.ckt->CKTloadStepSlew = 1.0; // 1 A/s
    c.SetupAll();
    ASSERT_EQ(i1.steps.size(), 3u);
    EXPECT_EQ(c.ckt->CKTloadStepCount, 3);
    ExpectRel(c.ckt->CKTloadStepRamp, 1e-3, 1e-12, 1e-18);

    c.ckt->mode = MODETRAN | MODESTEPLOAD;
    struct Case {
        int index;
        double start, time, ramp, current, rampAfter;
    };
    const Case cases[] = {
        {0, 0, 1e-4, 1e-3, 1e-3, 1e-3},        // first step: s0
        {1, 1e-3, 1.5e-3, 1e-3, 1.5e-3, 1e-3}, // half-way from 1m to 2m
        {1, 1e-3, 3e-3, 1e-3, 2e-3, 1e-3},     // transition over
        {2, 4e-3, 4.5e-3, 1e-3, 2.5e-3, 3e-3}, // ramp recomputed: 3 ms for 3m, a sixth of the way
        {7, 0, 1, 0, 5e-3, 0},                 // past the list: the last value
    };
    for (const Case& k : cases) {
        c.ckt->CKTloadStepIndex = k.index;
        c.ckt->CKTloadStepStart = k.start;
        c.ckt->CKTtime = k.time;
        c.ckt->CKTloadStepRamp = k.ramp;
        // The circuit's transition duration is written once, before the parallel pass.
        for (const auto& e : c.g.preLoadEvaluations) e.function(c.ckt, e.argument, e.result);
        c.LoadAll();
        ExpectRel(static_cast<double>(i1.current), k.current, 1e-12, 1e-18);
        ExpectRel(c.ckt->CKTloadStepRamp, k.rampAfter, 1e-12, 1e-18);
    }
}

// In the step mode the accept posts the end of the present transition and the
// end of the settle interval after the last load step, while they lie ahead.
TYPED_TEST(CurrentSource, StepModeBreakpoints) {
    IsrcCircuit<TypeParam> c;
    c.Isource(L"i1", L"a", L"0").steps = List<TypeParam>({1e-3, 2e-3});
    c.Resistor(L"r1", L"a", L"0", 1000);
    c.SetupAll();
    c.ckt->mode = MODETRAN | MODESTEPLOAD;
    c.ckt->CKTminBreak = 1e-12;
    c.ckt->CKTbreak = 1;
    c.ckt->CKTloadStepStart = 1e-3;
    c.ckt->CKTloadStepRamp = 1e-3;
    c.ckt->CKTlastLoadStep = 1e-3;
    struct Case {
        double time, interval;
        std::vector<double> breaks;
    };
    const Case cases[] = {
        {1e-3, 0, {1e-3, 2e-3, 20e-3}},         // the transition's end only
        {1e-3, 5e-3, {1e-3, 2e-3, 6e-3, 20e-3}}, // and the settle interval's
        {3e-3, 5e-3, {3e-3, 6e-3, 20e-3}},       // the transition is over
        {7e-3, 5e-3, {7e-3, 20e-3}},             // both are over
    };
    for (const Case& k : cases) {
        c.ckt->CKTtime = k.time;
        c.ckt->CKTloadStepInterval = k.interval;
        c.ckt->CKTbreaks = {k.time, 20e-3};
        ISRCaccept(c.ckt);
        ASSERT_EQ(c.ckt->CKTbreaks.size(), k.breaks.size()) << k.time;
        for (std::size_t i = 0; i < k.breaks.size(); ++i)
            ExpectRel(c.ckt->CKTbreaks[i], k.breaks[i], 1e-12, 1e-18);
    }
}

TYPED_TEST(CurrentSource, AcPhasorFromAcAndPhase) {
    IsrcCircuit<TypeParam> c;
    auto& i1 = c.Isource(L"i1", L"a", L"0");
    auto& i2 = c.Isource(L"i2", L"b", L"0");
    i1.acGiven = true;
    i2.acGiven = i2.acMagGiven = i2.acPhaseGiven = true;
    i2.acMag = 2;
    i2.acPhase = 90;
    c.Resistor(L"r1", L"a", L"0", 1000);
    c.Resistor(L"r2", L"b", L"0", 1000);
    c.SetupAll();
    ExpectRel(static_cast<double>(i1.acReal), 1, 1e-12, 1e-18);
    ExpectRel(static_cast<double>(i1.acImag), 0, 1e-12, 1e-18);
    EXPECT_NEAR(static_cast<double>(i2.acReal), 0, 1e-15);
    ExpectRel(static_cast<double>(i2.acImag), 2, 1e-12, 1e-18);
    EXPECT_TRUE(ISRChasACStimulus(c.ckt));
    EXPECT_FALSE(ISRChasOffset(c.ckt)); // AC only: no DC current
    c.LoadAll();
    EXPECT_EQ(c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))], 0);
}

TYPED_TEST(CurrentSource, SetupErrors) {
    struct Case {
        const wchar_t* what;
        void (*make)(ISRCinstance<TypeParam>&);
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"resistance with dc",
         [](ISRCinstance<TypeParam>& i) {
             i.resistance = 1000;
             i.resistanceGiven = i.dcGiven = true;
         },
         L"Current specified with a resistance for load current i1"},
        {L"two equal steps", [](ISRCinstance<TypeParam>& i) { i.steps = List<TypeParam>({1e-3, 1e-3}); },
         L"i1: There must be at least two unique step currents in the step list"},
        {L"table voltage repeated",
         [](ISRCinstance<TypeParam>& i) { i.loadTable = List<TypeParam>({0, 0, 1, 1e-3, 1, 2e-3}); },
         L"Load I(v) pairs out of voltage order in source i1\n    1 is not before 1"},
        {L"nothing", [](ISRCinstance<TypeParam>&) {}, L"Missing current value for \"i1\""},
    };
    for (const Case& k : cases) {
        IsrcCircuit<TypeParam> c;
        k.make(c.Isource(L"i1", L"a", L"0"));
        c.Resistor(L"r1", L"a", L"0", 1000);
        EXPECT_EQ(RaisedBy([&] { ISRCsetup(c.ckt->matrix, c.ckt, &c.stateCount); }), k.message) << k.what;
    }
}

// r = 0 with dc 1m is a plain 1 mA source.
TYPED_TEST(CurrentSource, ZeroResistanceIsAPlainSource) {
    IsrcCircuit<TypeParam> c;
    auto& i1 = c.Isource(L"i1", L"0", L"a");
    i1.dc = RealOf<TypeParam>(1e-3);
    i1.dcGiven = i1.resistanceGiven = true;
    c.Resistor(L"r1", L"a", L"0", 1000);
    c.SetupAll();
    EXPECT_FALSE(i1.resistanceGiven);
    c.LoadAll();
    c.Solve();
    ExpectRel(c.V(L"a"), 1.0, 1e-12, 1e-18);
}

TYPED_TEST(CurrentSource, CardValuesAndErrors) {
    struct Case {
        const wchar_t* text;
        double dc;
        const wchar_t* message; // contained in the card's error text; empty: none
    };
    const Case cases[] = {
        {L"i1 a 0 1m", 1e-3, L""},
        {L"i1 a 0 dc=1m", 1e-3, L""},
        {L"i1 a 0 1m dc 2m", 2e-3, L""},
        {L"i1 a 0 c 3m", 3e-3, L""},
        {L"i1 a 0 1m step 1m", 1e-3, L"No such parameter on this device"},
        {L"i1 a 0 1m bogus 2", 1e-3, L"Unknown parameter"},
    };
    for (const Case& k : cases) {
        IsrcCircuit<TypeParam> c;
        auto deck = MakeDeck({L"title", k.text});
        Card* card = deck->next;
        const InstanceHandle h = ReadCurrentSourceCard(c.ckt, c.Tables(), card);
        auto& i1 = static_cast<ISRCinstance<TypeParam>&>(*CircuitDevices(c.ckt).InstanceAt(h));
        ExpectRel(static_cast<double>(i1.dc), k.dc, 1e-12, 1e-18);
        EXPECT_EQ(i1.nodes[0], c.Node(L"a")) << k.text;
        if (*k.message == 0)
            EXPECT_TRUE(card->message.empty()) << k.text;
        else
            EXPECT_NE(card->message.find(k.message), std::wstring::npos) << k.text;
    }
    IsrcCircuit<TypeParam> c;
    auto deck = MakeDeck({L"title", L"i1 a 0 tbl 0 0 1"});
    EXPECT_EQ(RaisedBy([&] { ReadCurrentSourceCard(c.ckt, c.Tables(), deck->next); }),
              L"Missing value for final voltage in I(v) table of i1");
}

// Whether a source drives a current with every node voltage zero, in the DC operating point.
TYPED_TEST(CurrentSource, DrivesCurrentAtRest) {
    using Inst = ISRCinstance<TypeParam>;
    struct Case {
        const wchar_t* what;
        void (*make)(Inst&);
        bool drives;
    };
    const Case cases[] = {
        {L"dc 1m", [](Inst& i) { i.dc = RealOf<TypeParam>(1e-3); i.dcGiven = true; }, true},
        {L"dc 0", [](Inst& i) { i.dcGiven = true; }, false},
        {L"draw only", [](Inst& i) { i.dc = RealOf<TypeParam>(1e-3); i.dcGiven = i.loadOnly = true; }, false},
        {L"resistance", [](Inst& i) { i.resistance = 1000; i.resistanceGiven = true; }, false},
        {L"table through the origin", [](Inst& i) { i.loadTable = List<TypeParam>({-1, -1e-3, 1, 1e-3}); }, false},
        {L"table with an offset", [](Inst& i) { i.loadTable = List<TypeParam>({-1, 0, 1, 2e-3}); }, true},
        {L"pulse from 0", [](Inst& i) {
             i.waveKind = kWavePulse;
             i.coefficients = List<TypeParam>({0, 1e-3, 1e-6, 1e-9, 1e-9, 1e-6, 2e-6});
             i.waveGiven = true;
         }, false},
        {L"sine with an offset", [](Inst& i) {
             i.waveKind = kWaveSine;
             i.coefficients = List<TypeParam>({1e-3, 1e-3, 1e3});
             i.waveGiven = true;
         }, true},
    };
    for (const Case& k : cases) {
        IsrcCircuit<TypeParam> c;
        auto& i1 = c.Isource(L"i1", L"a", L"0");
        k.make(i1);
        c.Resistor(L"r1", L"a", L"0", 1000);
        c.SetupAll();
        EXPECT_EQ(ISRCdrivesCurrent(i1, c.ckt), k.drives) << std::string(k.what, k.what + std::wcslen(k.what));
        EXPECT_EQ(ISRChasOffset(c.ckt), k.drives);
    }
}
