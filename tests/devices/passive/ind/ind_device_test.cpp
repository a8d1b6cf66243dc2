// The inductor in a set-up circuit: form choice, set-up (branches, elements,
// damping, removal), temperature, the DC, operating-point and transient stamps
// of both forms with their history terms, parallel conductance and
// capacitance, the small-signal stamps, truncation, initial currents, noise,
// energy and the probe values. Numbers are hand calculations.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/noise_data.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "tests/support/error_text.h"
#include "tests/support/expect_rel.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace tarvex;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

// Builds inductors by hand instead of from cards. A test creates them with Ind(), sets further
// fields and flags, calls Setup(), then plants voltages, modes and history before Load() stamps
// the matrix. Fields that decide the form or the set-up must be in place before Setup().
template <class T> struct IndCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::ckt;

    INDinstance<T>& Ind(const wchar_t* name, const wchar_t* a, const wchar_t* b, double henries) {
        auto& l = static_cast<INDinstance<T>&>(*this->Element(kInductorType, L"l", name, a, b));
        l.inductance = static_cast<R>(henries);
        // Set-up goes by this flag and not by the value, so the helper sets both, as a card would.
        l.flags |= kIndInductanceGiven;
        return l;
    }

    void Setup() {
        // The form must be settled before set-up, because set-up gives branch rows and matrix
        // elements to match it.
        INDchooseForm(ckt);
        this->SetupWith(&INDsetup<T>, &INDtemp<T>);
    }

    // Clears, runs the flux update and loads every device.
    void Load() {
        PassiveCircuit<T>::Load();
        INDfluxUpdate<T>(ckt, nullptr, nullptr);
        this->LoadSlot(kInductorType, &INDload<T>);
    }

    void Set(std::vector<R>& v, std::int32_t at, double value) {
        v[static_cast<std::size_t>(at)] = static_cast<R>(value);
    }
    // Gives access to state k of the instance: vector 0 is the present time point, 1 the one
    // before it, 2 the one before that. It returns a reference so that tests can plant a history
    // as well as read results, and is used after Setup().
    R& State(const INDinstance<T>& l, int k, int vector = 0) {
        return ckt->states[static_cast<std::size_t>(vector)][static_cast<std::size_t>(l.state + k)];
    }
    std::complex<R> Ac(std::int32_t row, std::int32_t col) {
        MatrixElement<T>* e = spFindElement(*ckt->matrix, row, col);
        // An element that was never made reads as zero, so a missing entry and a zero stamp look
        // the same here.
        return e ? std::complex<R>(e->Real, e->Imag) : std::complex<R>(0);
    }
    R Rhs(std::int32_t at) { return ckt->rhs[static_cast<std::size_t>(at)]; }
};

template <class T> using Inductor = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Inductor, test_support::NumberTypes);

} // namespace

TYPED_TEST(Inductor, FormChoice) {
    struct Case {
        const char* what;
        int rser; // -1 not given
        bool thevInduc;
        bool askBranch;
        bool norton;
    };
    // The node-only Norton form is the default and needs a series resistance other than zero. Any
    // one of three things leads to the branch form: rser given as 0, the thev_induc option, or
    // another user asking for the branch.
    for (const Case k : {Case{"default", -1, false, false, true}, Case{"rser=1", 1, false, false, true},
                         Case{"rser=0", 0, false, false, false}, Case{"thev_induc", -1, true, false, false},
                         Case{"branch asked", -1, false, true, false}}) {
        IndCircuit<TypeParam> c;
        auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
        if (k.rser >= 0) {
            l.rser = k.rser;
            l.flags |= kIndRserGiven;
        }
        if (k.thevInduc) c.ckt->CKToptFlags |= kCktThevInduc;
        if (k.askBranch) {
            // The question is put before Setup(), while the form is still open. Answering it
            // commits the inductor to a branch, even though its series resistance alone would
            // allow the Norton form.
            EXPECT_NE(INDfindBranch(c.ckt, L"l1", 2), 0u) << k.what;
        }
        c.Setup();
        EXPECT_EQ(l.Norton(), k.norton) << k.what;
        EXPECT_EQ(l.branch == 0, k.norton) << k.what;
        EXPECT_EQ(l.branchBranch == nullptr, k.norton) << k.what;
        EXPECT_EQ(l.posPos != nullptr, k.norton) << k.what; // the branch form has no gpar or cpar here
    }
}

TYPED_TEST(Inductor, FindBranchAnswersZeroForAnUnknownName) {
    IndCircuit<TypeParam> c;
    c.Ind(L"l1", L"a", L"b", 1e-3);
    EXPECT_EQ(INDfindBranch(c.ckt, L"l2", 2), 0u);
    // Setup() has not run, so the question itself creates the branch, and whoever asks next must
    // get the same number.
    const std::uint32_t b = INDfindBranch(c.ckt, L"l1", 2);
    EXPECT_NE(b, 0u);
    EXPECT_EQ(INDfindBranch(c.ckt, L"l1", 2), b); // asked again: the same branch
}

TYPED_TEST(Inductor, SetupWithoutInductanceStops) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"lx", L"a", L"b", 1e-3);
    // The inductance field still holds 1e-3. Clearing the flag alone must be enough to stop
    // set-up.
    l.flags &= static_cast<std::uint16_t>(~kIndInductanceGiven);
    EXPECT_EQ(RaisedBy([&] { c.Setup(); }), L"Missing inductance value for \"lx\"");
}

TYPED_TEST(Inductor, ZeroMultiplierRemovesTheInstance) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    l.m = 0;
    l.flags |= kIndMGiven | kIndIcGiven;
    // An initial current and a parallel capacitance are given on purpose: neither may bring a
    // removed instance back through the checks below.
    l.ic = 1;
    l.cpar = 1e-9;
    c.Setup();
    EXPECT_EQ(c.stateCount, 0);
    EXPECT_EQ(l.branch, 0);
    for (auto* e : {l.posPos, l.negNeg, l.posNeg, l.negPos, l.posBranch, l.negBranch, l.branchPos, l.branchNeg,
                    l.branchBranch})
        EXPECT_EQ(e, nullptr);
    EXPECT_FALSE(INDhasInitialCurrent(c.ckt));
    c.Load(); // skipped, not stamped through null elements
    // Without state or matrix elements there is nothing to read, so the probes must answer 0
    // instead of indexing the state vectors.
    EXPECT_EQ(INDenergy(c.ckt, &l), 0);
    EXPECT_EQ(INDcurrent(c.ckt, &l), 0);
    Ndata data;
    typename TypeParam::Real total = 0;
    // The first noise call is the one that enters names, so an empty list shows that the removed
    // part takes no part in noise.
    INDnoise(1, nullptr, &l, c.ckt, &data, &total);
    EXPECT_TRUE(data.namelist.empty());
}

TYPED_TEST(Inductor, NortonFormGetsOneMilliohmAndShortsDc) {
    IndCircuit<TypeParam> c;
    c.Source(L"v1", L"a", L"0", 1);
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    c.Resistor(L"r1", L"b", L"0", 1);
    c.Setup();
    ExpectRel(l.rser, 0.001);
    EXPECT_EQ(l.branch, 0);
    c.Load();
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    // At DC the coil vanishes and only the series resistance is left, 1 / 0.001 = 1000 S between
    // the nodes.
    ExpectRel(c.At(a, b), -1000.0);
    c.Solve();
    ExpectRel(c.ckt->CKTrhsOld[static_cast<std::size_t>(b)], 1 / 1.001);
    // The probe reads the terminal current of the last companion.
    ExpectRel(INDcurrent(c.ckt, &l), 1 / 1.001);
    ExpectRel(INDcoilCurrent(c.ckt, &l), 1 / 1.001);
    // No voltage stands across the coil at DC, so the drop over the series resistance and the
    // voltage over the whole inductor are the same number.
    ExpectRel(INDseriesVoltage(c.ckt, &l), 0.001 / 1.001);
    ExpectRel(INDvoltage(c.ckt, &l), 0.001 / 1.001);
    ExpectRel(INDenergy(c.ckt, &l), 0.5 * 1e-3 / (1.001 * 1.001));
}

TYPED_TEST(Inductor, NortonOperatingPointWithInitialCurrentIsASource) {
    struct Case {
        const char* what;
        bool ic;
        bool card;
        double want;
    };
    // With an initial current, the operating point before a transient uses a current source in
    // place of the short. When both the card's ic and a .ic entry exist, the card's 2 mA beats the
    // 3 mA.
    for (const Case k : {Case{"ic", true, false, 2e-3}, Case{".ic", false, true, 3e-3},
                         Case{"both: ic wins", true, true, 2e-3}}) {
        IndCircuit<TypeParam> c;
        auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
        if (k.ic) {
            l.ic = 2e-3;
            l.flags |= kIndIcGiven;
        }
        if (k.card) {
            EXPECT_TRUE(INDsetIC(c.ckt, L"l1", 3e-3));
        }
        c.Setup();
        c.ckt->mode = MODETRANOP | MODEINITFLOAT;
        // The 5 V must make no difference. A companion with any conductance would show up in the
        // matrix entry or shift the right-hand side checked below.
        c.SetVoltage(L"a", 5);
        c.Load();
        const auto a = c.Node(L"a");
        const auto b = c.Node(L"b");
        EXPECT_EQ(c.At(a, a), 0) << k.what;
        // The current runs from a through the inductor to b, so it is taken from a's row and added
        // to b's.
        ExpectRel(c.Rhs(a), -k.want);
        ExpectRel(c.Rhs(b), k.want);
        // An impedance of 0 marks the pure source. The coil current therefore cannot be found by
        // dividing by Z as in a transient, and the probes below have to use the initial current.
        EXPECT_EQ(c.State(l, kIndStateNortonZ), 0);
        // The coil current is the initial current the load used, whichever card gave it.
        ExpectRel(INDcoilCurrent(c.ckt, &l), k.want);
        ExpectRel(INDseriesVoltage(c.ckt, &l), k.want * 0.001);
        ExpectRel(INDenergy(c.ckt, &l), 0.5 * 1e-3 * k.want * k.want);
        ExpectRel(INDcurrent(c.ckt, &l), k.want);
    }
}

TYPED_TEST(Inductor, NortonUicWithoutInitialCurrentIsOpen) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    c.Setup();
    // With uic the coil starts from its initial current, and with none given that is zero: no
    // conductance and no source, rather than the DC short.
    c.ckt->mode = MODETRANOP | MODEUIC;
    c.Load();
    const auto a = c.Node(L"a");
    EXPECT_EQ(c.At(a, a), 0);
    EXPECT_EQ(c.Rhs(a), 0);
    EXPECT_EQ(c.State(l, kIndStateNortonG), 0);
}

TYPED_TEST(Inductor, BranchFormDcIsAShortOrTheInitialCurrentBehindOneHundredKilohm) {
    for (const bool withIc : {false, true}) {
        IndCircuit<TypeParam> c;
        auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
        // Only the flag is set. The field keeps its 0, which is then a given zero and selects the
        // branch form.
        l.flags |= kIndRserGiven; // rser = 0
        if (withIc) {
            l.ic = 2e-3;
            l.flags |= kIndIcGiven;
        }
        c.Setup();
        c.Load();
        const auto a = c.Node(L"a");
        const auto b = c.Node(L"b");
        const auto br = l.branch;
        // The branch column carries the current out of a and into b, and the branch row holds V(a)
        // - V(b). The diagonal and the right-hand side then complete the equation.
        EXPECT_EQ(c.At(a, br), 1);
        EXPECT_EQ(c.At(b, br), -1);
        EXPECT_EQ(c.At(br, a), 1);
        EXPECT_EQ(c.At(br, b), -1);
        ExpectRel(c.At(br, br), withIc ? -1e5 : 0.0);
        // With 2 mA the row reads V - 1e5 i = -200, so i = (V + 200) / 1e5. That is 2 mA at V = 0,
        // and a whole volt shifts it by only 10 uA.
        ExpectRel(c.Rhs(br), withIc ? -200.0 : 0.0);
    }
}

TYPED_TEST(Inductor, NortonTransientCompanion) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    c.Setup();
    c.Transient(1e-6);
    c.SetVoltage(L"a", 2);
    // The last companion gives i = 0 * V + 0.6 A; the previous time point had 0.5 A.
    c.State(l, kIndStateNortonG) = 0;
    c.State(l, kIndStateNortonI0) = 0.6;
    // The Norton form stores its flux with the opposite sign to the current, so 0.5 A in 1 mH is
    // planted as -0.5 mWb. The branch form keeps the plain sign.
    c.State(l, kIndStateNortonFlux, 1) = -1e-3 * 0.5;
    c.Load();
    // flux -0.6 mWb; dflux/dt = (-6e-4 + 5e-4)/1e-6 = -100; geq = 1000, ceq = -100 + 600 = 500.
    ExpectRel(c.State(l, kIndStateFlux), -6e-4);
    ExpectRel(c.State(l, kIndStateNortonFlux), -6e-4);
    ExpectRel(c.State(l, kIndStateNortonCeq), 500.0);
    // The companion is i = (V + ceq) / Z with Z = geq + rser = 1000 + 0.001 ohm. The state keeps
    // it as a conductance 1 / Z and a current at zero volts, ceq / Z, from which the next load
    // forms its flux.
    const double z = 1000.001;
    ExpectRel(c.State(l, kIndStateNortonZ), z);
    ExpectRel(c.State(l, kIndStateNortonG), 1 / z);
    ExpectRel(c.State(l, kIndStateNortonI0), 500 / z);
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    ExpectRel(c.At(a, a), 1 / z);
    ExpectRel(c.At(b, a), -1 / z);
    ExpectRel(c.Rhs(a), -500 / z);
    ExpectRel(c.Rhs(b), 500 / z);
    // The coil current at V = 2: (2 + 500)/Z.
    ExpectRel(INDcoilCurrent(c.ckt, &l), 502 / z);
}

// Two parts in parallel at 23 degrees above nominal with tc1 = 0.01: the
// companion works with 1.23 mH / 2 and 1 milliohm / 2, as the temperature update
// leaves them, and follows a second temperature update.
TYPED_TEST(Inductor, NortonCompanionTakesTheValuesPerPartAtTheCircuitTemperature) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    l.m = 2;
    l.flags |= kIndMGiven;
    l.tc1 = 0.01;
    c.ckt->temp = 323.15;
    c.Setup();
    c.Transient(1e-6);
    c.SetVoltage(L"a", 2);
    c.State(l, kIndStateNortonI0) = 0.6;
    c.State(l, kIndStateNortonFlux, 1) = -1e-3 * 0.5;
    c.Load();
    // At 23 degrees above nominal the inductance is 1.23 mH, and one of two parts in parallel
    // counts as half: 0.615 mH over 1 us gives 615 ohm, plus half a milliohm.
    ExpectRel(c.State(l, kIndStateNortonZ), 615.0 + 0.5e-3);
    c.ckt->temp = 300.15;
    // The temperature update alone, without a new set-up, must reach the companion: back at
    // nominal, 0.5 mH over 1 us gives 500 ohm.
    INDtemp(c.ckt);
    c.Load();
    ExpectRel(c.State(l, kIndStateNortonZ), 500.0 + 0.5e-3);
}

TYPED_TEST(Inductor, BranchTransientCompanion) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    l.flags |= kIndRserGiven;
    c.Setup();
    c.Transient(1e-6);
    // The branch form takes its last current from the solution vector, where the Norton form works
    // it out from its stored companion.
    c.Set(c.ckt->CKTrhsOld, l.branch, 0.6);
    c.State(l, kIndStateFlux, 1) = 1e-3 * 0.5;
    c.Load();
    // flux 0.6 mWb, dflux/dt = 100, geq = 1000, ceq = 100 - 600 = -500: V - 1000 i = -500.
    ExpectRel(c.State(l, kIndStateFlux), 6e-4);
    ExpectRel(c.State(l, kIndStateFluxDot), 100.0);
    ExpectRel(c.At(l.branch, l.branch), -1000.0);
    ExpectRel(c.Rhs(l.branch), -500.0);
    // The same companion solved for the current: i = 1e-3 V + 0.5, with 1 / geq as the conductance
    // and 500 / 1000 as the constant part.
    ExpectRel(l.gTotal, 1e-3);
    ExpectRel(l.iTotal, 0.5);
}

TYPED_TEST(Inductor, InitialTimePointTakesTheInitialCurrent) {
    IndCircuit<TypeParam> c;
    auto& n = c.Ind(L"l1", L"a", L"0", 1e-3);
    auto& b = c.Ind(L"l2", L"a", L"0", 2e-3);
    b.flags |= kIndRserGiven;
    n.ic = 0.25;
    n.flags |= kIndIcGiven;
    // The two inductors cover both forms and both sources of an initial current: ic on the
    // instance for the Norton form, a .ic entry for the branch form.
    EXPECT_TRUE(INDsetIC(c.ckt, L"l2", 0.5));
    c.Setup();
    c.Transient(1e-6, MODEINITTRAN);
    c.Set(c.ckt->CKTrhsOld, b.branch, 9); // ignored at the first time point
    c.Load();
    // Flux is L times the initial current, -1 mH * 0.25 A in the Norton sign here and 2 mH * 0.5 A
    // = 1 mWb for the branch form. With the same value in the previous time point, the flux starts
    // without a change.
    ExpectRel(c.State(n, kIndStateNortonFlux), -0.25e-3);
    ExpectRel(c.State(b, kIndStateFlux), 1e-3);
    // The previous time point starts with the same flux.
    ExpectRel(c.State(n, kIndStateNortonFlux, 1), -0.25e-3);
    ExpectRel(c.State(b, kIndStateFlux, 1), 1e-3);
}

TYPED_TEST(Inductor, ParallelConductanceAndCapacitanceStamps) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    // The branch form keeps the coil out of the node entries, so what appears at a and b comes
    // from rpar and cpar alone.
    l.flags |= kIndRserGiven | kIndRparGiven;
    l.rpar = 1000;
    l.cpar = 1e-9;
    c.Setup();
    ExpectRel(l.gpar, 1e-3);
    c.Transient(1e-6);
    c.SetVoltage(L"a", 2);
    c.State(l, kIndStateCparCharge, 1) = 1e-9; // 1 V before
    c.Load();
    // cpar: q = 2 nC, i = 1 mA, geq = 1 mS, ceq = 1m - 2m = -1 mA.
    ExpectRel(c.State(l, kIndStateCparCharge), 2e-9);
    ExpectRel(c.State(l, kIndStateCparCurrent), 1e-3);
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    // The sum of two equal parts, 1 mS from rpar and 1 nF / 1 us = 1 mS from cpar.
    ExpectRel(c.At(a, a), 2e-3);
    ExpectRel(c.At(b, b), 2e-3);
    ExpectRel(c.At(a, b), -2e-3);
    // The capacitor's constant term of -1 mA moves to the right-hand side with its sign turned,
    // hence +1 mA at a and -1 mA at b.
    ExpectRel(c.Rhs(a), 1e-3);
    ExpectRel(c.Rhs(b), -1e-3);
    // Terminal current: gpar V + branch current + cpar current.
    c.Set(c.ckt->CKTrhsOld, l.branch, 0.5);
    ExpectRel(INDcurrent(c.ckt, &l), 2e-3 + 0.5 + 1e-3);
    // This probe covers rpar alone, 1 mS * 2 V. The capacitor's 1 mA counts only in the terminal
    // current.
    ExpectRel(INDparallelCurrent(c.ckt, &l), 2e-3);
    // Coil and capacitor both store energy: L i^2 / 2 with the branch current of 0.5 A plus C V^2
    // / 2 with 2 V.
    ExpectRel(INDenergy(c.ckt, &l), 0.5 * 1e-3 * 0.25 + 0.5 * 1e-9 * 4);

    // In a DC operating point only gpar is stamped.
    c.ckt->mode = MODEDCOP | MODEINITFLOAT;
    c.Load();
    // The capacitor is open at DC, so its share of the conductance and its source are gone,
    // although its charge history is still in the state.
    ExpectRel(c.At(a, a), 1e-3);
    EXPECT_EQ(c.Rhs(a), 0);
}

TYPED_TEST(Inductor, DampingConductance) {
    struct Case {
        const char* what;
        double henries;
        double m;
        double rpar; // 0: not given
        bool smallSignal;
        double gpar;
    };
    // With the damping option and no rpar, a 1 uH inductor gets 1 uS, and two parallel parts get
    // twice that. A given rpar takes the place of the damping, and a small-signal analysis gets
    // none.
    for (const Case k : {Case{"1u", 1e-6, 1, 0, false, 1e-6}, Case{"m=2", 1e-6, 2, 0, false, 2e-6},
                         Case{"with rpar", 1e-6, 1, 1000, false, 1e-3}, Case{"zero L", 0, 1, 0, false, 0},
                         Case{"ac", 1e-6, 1, 0, true, 0}}) {
        IndCircuit<TypeParam> c;
        c.ckt->CKToptFlags |= kCktDampInductors;
        // Set-up recognises a small-signal run by the analysis name, so it must be in place before
        // Setup().
        if (k.smallSignal) c.ckt->analysisName = L".ac";
        auto& l = c.Ind(L"l1", L"a", L"b", k.henries);
        l.m = static_cast<typename TypeParam::Real>(k.m);
        l.flags |= kIndMGiven;
        if (k.rpar != 0) {
            l.rpar = static_cast<typename TypeParam::Real>(k.rpar);
            l.flags |= kIndRparGiven;
        }
        c.Setup();
        ExpectRel(l.gpar, k.gpar);
        // The case with zero inductance is the one at risk: the conductance must come out as 0 and
        // not as the result of a division by zero.
        EXPECT_TRUE(std::isfinite(static_cast<double>(l.gpar))) << k.what;
    }
}

TYPED_TEST(Inductor, Temperature) {
    struct Case {
        const char* what;
        double temp;     // Celsius, NaN: not given
        double relLocal;
        double relGlobal;
        double tc1;
        double tc2;
        double kelvin;
    };
    // NaN stands for "not given" because every ordinary number, 0 included, is a usable Celsius
    // temperature.
    const double none = std::nan("");
    // Each offset belongs to one base. The local one is added to the instance's own temperature,
    // 50 + 5 = 55 degrees, and the global one to the circuit's, 300.15 + 10 K. The cases also give
    // the offset that does not apply, to show that it is ignored.
    for (const Case k : {Case{"temp=50 tc1", 50, 0, 0, 0.01, 0, 323.15}, Case{"t_rel_gobal", none, 0, 10, 0.01, 0, 310.15},
                         Case{"temp with t_rel_local", 50, 5, 10, 0, 1e-4, 328.15},
                         Case{"circuit temperature", none, 5, 0, 0.01, 0, 300.15}}) {
        IndCircuit<TypeParam> c;
        auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
        if (!std::isnan(k.temp)) {
            l.temp = static_cast<typename TypeParam::Real>(k.temp + 273.15);
            l.flags |= kIndTempGiven;
        }
        l.relTempLocal = static_cast<typename TypeParam::Real>(k.relLocal);
        l.relTempGlobal = static_cast<typename TypeParam::Real>(k.relGlobal);
        l.tc1 = static_cast<typename TypeParam::Real>(k.tc1);
        l.tc2 = static_cast<typename TypeParam::Real>(k.tc2);
        c.Setup();
        ExpectRel(l.tnom, 300.15);
        ExpectRel(l.tempActual, k.kelvin);
        const double d = k.kelvin - 300.15;
        // For the third case d = 328.15 - 300.15 = 28, so the factor is 1 + 1e-4 * 784 = 1.0784.
        ExpectRel(l.inductanceEff, 1e-3 * (1 + k.tc1 * d + k.tc2 * d * d), 1e-10);
    }
}

TYPED_TEST(Inductor, AcStamps) {
    IndCircuit<TypeParam> c;
    using C = std::complex<double>;
    auto& n = c.Ind(L"l1", L"a", L"b", 1e-3); // Norton, rser 1 milliohm
    auto& b = c.Ind(L"l2", L"c", L"0", 2e-3); // branch form with rpar and cpar
    b.flags |= kIndRserGiven | kIndRparGiven;
    b.rpar = 1000;
    b.cpar = 1e-9;
    c.Setup();
    c.ckt->CKTomega = 1000;
    INDacLoad(nullptr, &n, c.ckt);
    INDacLoad(nullptr, &b, c.ckt);
    // At 1000 rad/s the reactance of 1 mH is 1 ohm, in series with the default 1 milliohm.
    const C y = 1.0 / C(0.001, 1.0);
    const auto a = c.Node(L"a");
    const auto bn = c.Node(L"b");
    const auto cn = c.Node(L"c");
    const auto ya = c.Ac(a, a);
    ExpectRel(ya.real(), y.real());
    ExpectRel(ya.imag(), y.imag());
    ExpectRel(c.Ac(a, bn).imag(), -y.imag());
    EXPECT_EQ(c.Ac(b.branch, b.branch).real(), 0);
    // The branch row reads V - j omega L i = 0, and omega L is 1000 * 2 mH = 2 ohm.
    ExpectRel(c.Ac(b.branch, b.branch).imag(), -2.0);
    EXPECT_EQ(c.Ac(cn, b.branch).real(), 1);
    EXPECT_EQ(c.Ac(b.branch, cn).real(), 1);
    const auto yc = c.Ac(cn, cn);
    ExpectRel(yc.real(), 1e-3);
    ExpectRel(yc.imag(), 1e-6);

    // Leg current of the AC solution: V(c) = 1, branch current 0.25 - 0.5j.
    c.Set(c.ckt->CKTrhsOld, cn, 1);
    c.Set(c.ckt->CKTrhsOld, b.branch, 0.25);
    c.Set(c.ckt->CKTirhsOld, b.branch, -0.5);
    const auto i = INDlegComplexCurrent(c.ckt, &b);
    // The leg current is the branch current plus what the parallel parts draw at 1 V: 1 mS in
    // phase and omega C = 1 uS ahead of it.
    ExpectRel(i.real(), 0.25 + 1e-3);
    ExpectRel(i.imag(), -0.5 + 1e-6);
    c.Set(c.ckt->CKTrhsOld, a, 1);
    // Node b is still at 0 V, so 1 V at a makes the current equal to the admittance itself.
    const auto in = INDlegComplexCurrent(c.ckt, &n);
    ExpectRel(in.real(), y.real());
    ExpectRel(in.imag(), y.imag());
}

TYPED_TEST(Inductor, TruncationLooksAtTheFluxAndTheParallelCharge) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    l.flags |= kIndRserGiven;
    c.Setup();
    c.ckt->method = 1;
    c.ckt->order = 1;
    c.ckt->CKTdelta = 1e-6;
    c.ckt->CKTdeltaOld = {1e-6, 1e-6, 1e-6};
    // The flux and charge histories are chosen to call for different time steps, so that the
    // result tells which of them was looked at.
    c.State(l, kIndStateFlux, 0) = 1e-3;
    c.State(l, kIndStateFlux, 1) = 0.5e-3;
    c.State(l, kIndStateFlux, 2) = 0.5e-3;
    c.State(l, kIndStateCparCharge, 0) = 1e-9;
    c.State(l, kIndStateCparCharge, 1) = -1e-9;
    double fluxOnly = 1;
    // CKTterr lowers the step it is handed when the error asks for less. Calling it directly for
    // each state gives the reference steps that the device function must match exactly.
    CKTterr(l.state + kIndStateFlux, c.ckt, &fluxOnly);
    double charge = 1;
    CKTterr(l.state + kIndStateCparCharge, c.ckt, &charge);
    // Without these two checks the comparisons below could pass for the wrong reason, either
    // because the flux never limits the step or because both states limit it alike.
    ASSERT_LT(fluxOnly, 1.0);
    ASSERT_NE(fluxOnly, charge);

    SolverWorker<TypeParam> worker;
    worker.truncationStep = 1;
    INDtrunc(nullptr, &l, c.ckt, &worker);
    EXPECT_EQ(worker.truncationStep, fluxOnly); // no cpar: its charge is not looked at
    // The capacitance is looked at on each call, so setting it after Setup() is enough to bring
    // its charge into the minimum.
    l.cpar = 1e-12;
    worker.truncationStep = 1;
    INDtrunc(nullptr, &l, c.ckt, &worker);
    EXPECT_EQ(worker.truncationStep, std::min(fluxOnly, charge));
    // The pass's block form: the same step, and a lower one brought along stays.
    const DevicePair pair{nullptr, &l};
    worker.truncationStep = 1;
    INDtruncBlock(&pair, 1, c.ckt, &worker);
    EXPECT_EQ(worker.truncationStep, std::min(fluxOnly, charge));
    // The worker's step is a running minimum over many devices. A device that would allow more
    // must not raise it again.
    worker.truncationStep = std::min(fluxOnly, charge) / 2;
    INDtruncBlock(&pair, 1, c.ckt, &worker);
    EXPECT_EQ(worker.truncationStep, std::min(fluxOnly, charge) / 2);
}

TYPED_TEST(Inductor, IcEntriesAndTheInitialCurrentQuestion) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    EXPECT_FALSE(INDhasInitialCurrent(c.ckt));
    EXPECT_FALSE(INDsetIC(c.ckt, L"l9", 1));
    EXPECT_FALSE(INDsetIC(c.ckt, L"L1", 1)); // names compare character by character
    EXPECT_TRUE(INDsetIC(c.ckt, L"l1", 0));
    EXPECT_TRUE(l.flags & kIndCardIcGiven);
    EXPECT_FALSE(INDhasInitialCurrent(c.ckt)); // a zero current counts as none here
    EXPECT_TRUE(INDsetIC(c.ckt, L"l1", 0.5));
    // The entry is stored apart from the instance's own ic, which is what lets ic win when both
    // are given.
    EXPECT_EQ(l.icCard, 0.5);
    EXPECT_TRUE(INDhasInitialCurrent(c.ckt));
}

TYPED_TEST(Inductor, Noise) {
    using R = typename TypeParam::Real;
    const double kT4 = 4 * 1.3806503e-23 * 300.15;
    struct Case {
        const char* what;
        double rser; // <0: not given
        bool branchForm;
        bool noiseless;
        double density;
    };
    // Norton, rser = 1, omega L = 1 at V = 1: A = 0.5, B = -0.5, density = 4kT (A^2 + B^2) / R.
    // Branch form: 4kT R |i|^2 with i = 2.
    for (const Case k : {Case{"implicit rser is silent", -1, false, false, -1}, Case{"rser=1", 1, false, false, kT4 * 0.5},
                         Case{"branch rser=1", 1, true, false, kT4 * 4}, Case{"noiseless", 1, false, true, -1}}) {
        IndCircuit<TypeParam> c;
        auto& l = c.Ind(L"l1", L"a", L"0", 1e-3);
        if (k.rser >= 0) {
            l.rser = static_cast<R>(k.rser);
            l.flags |= kIndRserGiven;
        }
        if (k.noiseless) l.flags |= kIndNoiseless;
        // With rser = 1 the option is used to get the branch form, because the other way set on
        // the instance, a given rser of 0, would leave no resistance to make noise.
        if (k.branchForm) c.ckt->CKToptFlags |= kCktThevInduc;
        c.Setup();
        c.ckt->rhs.assign(c.ckt->rhs.size(), R(0));
        c.ckt->CKTirhs.assign(c.ckt->rhs.size(), R(0));
        // The noise call reads the solution from rhs and CKTirhs. With 1 V at a and the series
        // impedance 1 + j, the transfer is 1 / (1 + j) = 0.5 - 0.5j, whose squared magnitude is
        // 0.5.
        c.Set(c.ckt->rhs, c.Node(L"a"), 1);
        if (k.branchForm) c.Set(c.ckt->rhs, l.branch, 2);
        Ndata data;
        // Chosen so that omega is 1000 and the reactance of 1 mH is exactly 1 ohm.
        data.freq = 1000 / (2 * std::numbers::pi);
        R total = 0;
        INDnoise(1, nullptr, &l, c.ckt, &data, &total);
        if (k.density < 0) {
            EXPECT_TRUE(data.namelist.empty()) << k.what;
            continue;
        }
        ASSERT_EQ(data.namelist.size(), 1u) << k.what;
        EXPECT_EQ(data.namelist[0], L"l1");
        // The second call computes the density for the name entered by the first, so the two must
        // come in this order.
        INDnoise(2, nullptr, &l, c.ckt, &data, &total);
        ExpectRel(total, k.density, 1e-9);
        ASSERT_EQ(data.outpVector.size(), 1u);
        // The output vector holds the square root of the density, while the running total takes
        // the density itself.
        EXPECT_NEAR(data.outpVector[0], std::sqrt(k.density), 1e-9 * std::sqrt(k.density));
    }
}

TYPED_TEST(Inductor, CoreOrExpressionMakesItNonlinearAndUnremovable) {
    IndCircuit<TypeParam> c;
    auto& l = c.Ind(L"l1", L"a", L"b", 1e-3);
    EXPECT_FALSE(INDnonlinear(c.ckt));
    EXPECT_TRUE(INDexprUsesNode(c.ckt, c.Node(L"a"))); // no flux expression refers to anything
    // The flag alone changes both answers below, without core parameters or Setup(). A core's
    // slope depends on its field and history, so one linear solution is not enough for it.
    l.flags |= kIndHysteretic;
    EXPECT_TRUE(INDnonlinear(c.ckt));
    EXPECT_FALSE(INDcanRemove(c.ckt, &l));
}
