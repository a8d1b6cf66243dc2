// The capacitor in a set-up circuit: the DC, operating-point and transient
// stamps with their history terms (series resistance and inductance, voltage
// coefficients, parallel capacitance), the temperature update repeated, the
// area formula, the parallel-capacitance floor, the small-signal admittance and
// a sweep's flat load records, initial conditions and the questions of the
// circuit checks.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/circuit/noise_data.h"
#include "engine/circuit/truncation_integration.h"
#include "tests/support/error_text.h"
#include "tests/support/expect_rel.h"
#include "tests/support/matrix_values.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

using namespace tarvex;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

template <class T> struct CapCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::ckt;

    CAPinstance<T>& Cap(const wchar_t* name, const wchar_t* a, const wchar_t* b, double farads,
                        const wchar_t* model = L"c") {
        auto& c = static_cast<CAPinstance<T>&>(*this->Element(kCapacitorDeviceType, model, name, a, b));
        if (farads != 0) {
            c.nominal = static_cast<R>(farads);
            c.capacitanceGiven = true;
        }
        return c;
    }
    CAPmodel<T>& Model(const wchar_t* model = L"c") {
        std::wstring name = model;
        return static_cast<CAPmodel<T>&>(
            *CircuitDevices(ckt).ModelAt(CKTmodCrt(ckt, kCapacitorDeviceType, name, kNoModel)));
    }

    void Setup() { this->SetupWith(&CAPsetup<T>, &CAPtemp<T>); }

    // Clears and loads every device of the circuit.
    void Load() {
        PassiveCircuit<T>::Load();
        this->LoadSlot(kCapacitorDeviceType, &CAPload<T>);
    }

    R& State(const CAPinstance<T>& c, std::size_t k, int vector = 0) {
        return ckt->states[static_cast<std::size_t>(vector)][c.stateIndex + k];
    }
};

template <class T> using Capacitor = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Capacitor, test_support::NumberTypes);

} // namespace

TYPED_TEST(Capacitor, IsOpenAtDcButForTheGfaradConductance) {
    CapCircuit<TypeParam> c;
    c.Cap(L"c1", L"a", L"b", 1e-6);
    c.Setup();
    c.Load();
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    ExpectRel(c.At(a, a), 1e-18); // m C gfarad
    ExpectRel(c.At(b, b), 1e-18);
    ExpectRel(c.At(a, b), -1e-18);
    ExpectRel(c.At(b, a), -1e-18);
    for (const auto v : c.ckt->rhs) EXPECT_EQ(v, 0);
}

TYPED_TEST(Capacitor, InitialConditionHeldThroughRserOrOneMilliohm) {
    struct Case {
        double rser;
        double g;
    };
    for (const Case k : {Case{0, 1000}, Case{10, 0.1}}) {
        CapCircuit<TypeParam> c;
        auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
        cap.ic = 2;
        cap.flags |= kCapacitorIcGiven;
        cap.rser = k.rser;
        cap.rserGiven = k.rser != 0;
        cap.rpar = 1e6; // rpar is dropped while the capacitor is held
        cap.rparGiven = true;
        c.Setup();
        c.Load();
        const auto a = c.Node(L"a");
        ExpectRel(c.At(a, a), k.g);
        ExpectRel(c.ckt->rhs[a], 2 * k.g);
        c.Solve();
        ExpectRel(c.ckt->CKTrhsOld[a], 2.0);
    }
}

TYPED_TEST(Capacitor, TransientStampAndHistory) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"b", 1e-6);
    c.Setup();
    c.Transient(1e-6);
    c.SetVoltage(L"a", 3);
    c.SetVoltage(L"b", 1);
    c.State(cap, 0, 1) = 1e-6; // 1 V at the previous time point
    c.Load();
    // q = 2 uC, i = (2u - 1u)/1u = 1 A, geq = 1 S, ceq = 1 - 2 = -1 A.
    ExpectRel(c.State(cap, 0), 2e-6);
    ExpectRel(c.State(cap, 1), 1.0);
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    ExpectRel(c.At(a, a), 1 + 1e-18);
    ExpectRel(c.At(a, b), -(1 + 1e-18));
    ExpectRel(c.ckt->rhs[a], 1.0);
    ExpectRel(c.ckt->rhs[b], -1.0);
    ExpectRel(CAPcurrent(c.ckt, &cap), 1.0, 1e-9); // Gt v + J
}

// The steady load of the trapezoidal rule keeps what it reads of the plain
// capacitors between loads: a capacitance that the temperature update or the
// parameter setter changes in the same circuit reaches the next load (the
// stamp, ag0 C plus the gfarad conductance, scales with C).
TYPED_TEST(Capacitor, SteadyLoadFollowsChangedCapacitance) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    c.Setup();
    c.ckt->mode = MODETRAN;
    c.ckt->method = 1;
    c.ckt->order = 2;
    c.ckt->CKTag[0] = 1e6;
    c.ckt->CKTag[1] = 1;
    const auto a = c.Node(L"a");
    c.Load();
    const auto first = c.At(a, a);
    ExpectRel(first, 1 + 1e-18);
    cap.nominal = 2e-6;
    CAPtemp(c.ckt);
    c.Load();
    ExpectRel(c.At(a, a), 2 * first);
    ParamVariant<TypeParam> value = RealOf<TypeParam>(3e-6);
    ASSERT_EQ(CAPparam(c.g, kCapParamCapacitance, &value, &cap), 0u);
    c.Load();
    ExpectRel(c.At(a, a), 3 * first);
}

// The truncation pass takes a worker's capacitors as one block: the step comes
// out as the smallest bound of their charges, a capacitor with m = 0 adds none,
// and a lower step the worker brought along stays.
TYPED_TEST(Capacitor, BlockTruncationTakesTheSmallestBound) {
    CapCircuit<TypeParam> c;
    auto& fast = c.Cap(L"c1", L"a", L"0", 1e-6);
    auto& slow = c.Cap(L"c2", L"b", L"0", 1e-6);
    auto& off = c.Cap(L"c3", L"b", L"0", 1e-6);
    c.Setup();
    c.ckt->method = 1;
    c.ckt->order = 1;
    c.ckt->CKTdelta = 1e-6;
    c.ckt->CKTdeltaOld = {1e-6, 1e-6, 1e-6};
    const double charges[3][3] = {{4e-6, 1e-6, 1e-6}, {2e-6, 1.5e-6, 1.2e-6}, {9e-6, -9e-6, 9e-6}};
    CAPinstance<TypeParam>* caps[3] = {&fast, &slow, &off};
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 3; ++v) c.State(*caps[k], 0, v) = static_cast<RealOf<TypeParam>>(charges[k][v]);
    off.m = 0;
    double bounds[2] = {1, 1};
    CKTterr(static_cast<int>(fast.stateIndex), c.ckt, &bounds[0]);
    CKTterr(static_cast<int>(slow.stateIndex), c.ckt, &bounds[1]);
    ASSERT_LT(bounds[0], bounds[1]);
    ASSERT_LT(bounds[1], 1.0);

    const DevicePair pairs[3] = {{nullptr, &slow}, {nullptr, &off}, {nullptr, &fast}};
    SolverWorker<TypeParam> worker;
    worker.truncationStep = 1;
    CAPtruncBlock(pairs, 2, c.ckt, &worker);
    EXPECT_EQ(worker.truncationStep, bounds[1]);
    CAPtruncBlock(pairs, 3, c.ckt, &worker);
    EXPECT_EQ(worker.truncationStep, bounds[0]);
    worker.truncationStep = bounds[0] / 2;
    CAPtruncBlock(pairs, 3, c.ckt, &worker);
    EXPECT_EQ(worker.truncationStep, bounds[0] / 2);

    // m given anew through the setter, and then taken away again: the blocks
    // (the first two pairs, all three, each in turn) test the third
    // capacitor's swinging charge only in between.
    double swinging = 1;
    CKTterr(static_cast<int>(off.stateIndex), c.ckt, &swinging);
    ASSERT_LT(swinging, bounds[0]);
    const auto setM = [&](double m) {
        ParamVariant<TypeParam> value = RealOf<TypeParam>(m);
        ASSERT_EQ(CAPparam(c.g, kCapParamM, &value, &off), 0u);
    };
    const auto smallest = [&](std::size_t count) {
        worker.truncationStep = 1;
        CAPtruncBlock(pairs, count, c.ckt, &worker);
        return worker.truncationStep;
    };
    setM(1);
    for (const std::size_t count : {3u, 2u, 3u}) EXPECT_EQ(smallest(count), swinging) << count;
    setM(0);
    EXPECT_EQ(smallest(3), bounds[0]);
}

// A capacitor without series branch or cpar takes a shorter load at transient
// points after the first; it must leave exactly what the full load leaves. Its
// twin on the full load: the same capacitor with cpar flagged but zero. A
// reversed one (ground first, at the same drop) and a floating pair cover the
// stamp forms.
TYPED_TEST(Capacitor, PlainLoadMatchesTheFullLoadBitForBit) {
    using R = RealOf<TypeParam>;
    struct Case {
        int method;
        int order;
        std::uint32_t extra; // MODEINITPRED or 0
        double m;
        double rpar;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 0},     {1, 2, 0, 1, 0},          {2, 1, 0, 1, 0},          {2, 2, 0, 1, 0},
        {1, 2, 0, 3, 0},     {1, 2, 0, 0.5, 1e3},      {1, 2, MODEINITPRED, 1, 0}, {2, 2, MODEINITPRED, 2, 1e5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "method " << k.method << " order " << k.order << " extra " << k.extra
                                        << " m " << k.m << " rpar " << k.rpar);
        CapCircuit<TypeParam> c;
        auto make = [&](const wchar_t* name, const wchar_t* a, const wchar_t* b) -> CAPinstance<TypeParam>& {
            auto& cap = c.Cap(name, a, b, 1e-6);
            cap.m = static_cast<R>(k.m);
            cap.mGiven = true;
            cap.rpar = static_cast<R>(k.rpar);
            cap.rparGiven = k.rpar != 0;
            return cap;
        };
        auto& plain = make(L"c1", L"a", L"0");
        auto& full = make(L"c2", L"b", L"0");
        auto& reversed = make(L"c3", L"0", L"c");
        auto& floating = make(L"c4", L"d", L"e");
        auto& floatingFull = make(L"c5", L"f", L"g");
        c.Setup();
        full.cparGiven = true;
        floatingFull.cparGiven = true;
        c.ckt->mode = MODETRAN | k.extra;
        c.ckt->method = k.method;
        c.ckt->order = k.order;
        c.ckt->CKTag = {1.7e6, -0.9e6, 0.3e6, 0, 0, 0, 0};
        c.SetVoltage(L"a", 0.731);
        c.SetVoltage(L"b", 0.731);
        c.SetVoltage(L"c", -0.731);
        c.SetVoltage(L"d", 1.031);
        c.SetVoltage(L"e", 0.3);
        c.SetVoltage(L"f", 1.031);
        c.SetVoltage(L"g", 0.3);
        // The same history for every capacitor: charges and currents of three
        // points, and the branch pair of the last load.
        for (CAPinstance<TypeParam>* cap : {&plain, &full, &reversed, &floating, &floatingFull}) {
            for (int vector = 0; vector < 3; ++vector) {
                c.State(*cap, 0, vector) = R(0.61e-6 - 0.05e-6 * vector);
                c.State(*cap, 1, vector) = R(0.37 + 0.11 * vector);
            }
            c.State(*cap, 8, 0) = c.State(*cap, 8, 1) = R(1.3);
            c.State(*cap, 9, 0) = c.State(*cap, 9, 1) = R(-0.27);
        }
        c.Load();
        const auto a = c.Node(L"a");
        const auto b = c.Node(L"b");
        const auto n = c.Node(L"c");
        for (std::size_t slot : {0, 1, 6, 7, 8, 9}) {
            EXPECT_EQ(c.State(plain, slot), c.State(full, slot)) << slot;
            EXPECT_EQ(c.State(floating, slot), c.State(floatingFull, slot)) << slot;
        }
        EXPECT_EQ(plain.companionConductance, full.companionConductance);
        EXPECT_EQ(plain.companionCurrent, full.companionCurrent);
        EXPECT_EQ(c.At(a, a), c.At(b, b));
        EXPECT_EQ(c.ckt->rhs[a], c.ckt->rhs[b]);
        EXPECT_EQ(c.At(n, n), c.At(a, a));
        EXPECT_EQ(c.ckt->rhs[n], -c.ckt->rhs[a]);
        const auto d = c.Node(L"d");
        const auto e = c.Node(L"e");
        const auto f = c.Node(L"f");
        const auto g = c.Node(L"g");
        EXPECT_EQ(c.At(d, d), c.At(f, f));
        EXPECT_EQ(c.At(e, e), c.At(g, g));
        EXPECT_EQ(c.At(d, e), c.At(f, g));
        EXPECT_EQ(c.At(e, d), c.At(g, f));
        EXPECT_EQ(c.ckt->rhs[d], c.ckt->rhs[f]);
        EXPECT_EQ(c.ckt->rhs[e], c.ckt->rhs[g]);
        EXPECT_NE(c.ckt->rhs[a], R(0));
    }
}

// A capacitor with m = 0 loads nothing, at any point.
TYPED_TEST(Capacitor, ZeroMultiplierLoadsNothing) {
    for (const std::uint32_t mode : {MODETRAN, MODETRAN | MODEINITTRAN, MODETRAN | MODEINITPRED}) {
        CapCircuit<TypeParam> c;
        auto& cap = c.Cap(L"c1", L"a", L"b", 1e-6);
        cap.m = 0;
        cap.mGiven = true;
        c.Setup();
        c.Transient(1e-6, mode & ~MODETRAN);
        c.State(cap, 0, 1) = 1e-7; // a predictor would copy it
        c.Load();
        const auto a = c.Node(L"a");
        const auto b = c.Node(L"b");
        EXPECT_EQ(c.At(a, a), 0);
        EXPECT_EQ(c.At(a, b), 0);
        for (const auto x : c.ckt->rhs) EXPECT_EQ(x, 0);
        for (std::size_t slot = 0; slot < 10; ++slot) EXPECT_EQ(c.State(cap, slot), 0) << slot;
    }
}

TYPED_TEST(Capacitor, SeriesResistanceKeepsTheCapacitorVoltage) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    cap.rser = 1;
    cap.rserGiven = true;
    c.Setup();
    c.Transient(1e-6);
    c.SetVoltage(L"a", 2);
    c.State(cap, 0, 1) = 1e-6;
    c.Load();
    // No branch history yet: vc = v = 2, geq = 1, ceq = -1; Gb = 1/2, Ib = -1/2.
    ExpectRel(c.State(cap, 7), 1.0);
    ExpectRel(c.State(cap, 8), 0.5);
    ExpectRel(c.State(cap, 9), -0.5);
    c.Load();
    // Branch current 0.5·2 - 0.5 = 0.5 A leaves vc = 2 - 0.5·1 = 1.5 V on the capacitor.
    ExpectRel(c.State(cap, 0), 1.5e-6);
    ExpectRel(c.State(cap, 1), 0.5);
    ExpectRel(c.State(cap, 8), 0.5);
    ExpectRel(c.State(cap, 9), -0.5); // ceq = 0.5 - 1.5 = -1 through 1 + geq R
}

TYPED_TEST(Capacitor, ParallelCapacitanceFloorWithSeriesInductance) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    cap.lser = 1e-9;
    cap.lserGiven = true;
    auto& other = c.Cap(L"c2", L"a", L"0", 1e-6);
    other.lser = 1e-9;
    other.lserGiven = true;
    other.cparGiven = true; // given as 0: no floor, and the flag is cleared
    c.Setup();
    ExpectRel(cap.cpar, 1e-12);
    ExpectRel(cap.capacitance, 1e-6 - 1e-12);
    EXPECT_TRUE(cap.cparGiven);
    EXPECT_EQ(other.cpar, 0);
    EXPECT_FALSE(other.cparGiven);
    EXPECT_EQ(c.LogText(), L"c1: Increased Cpar to 1e-12\n");
    ExpectRel(cap.stepFloor, std::sqrt(1e-9 * (1e-6 - 1e-12)) * 0.06283185307179587);
}

TYPED_TEST(Capacitor, SeriesInductanceTransient) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    cap.lser = 1e-6;
    cap.lserGiven = true;
    cap.cpar = 1e-12;
    cap.cparGiven = true;
    c.Setup();
    c.Transient(1e-6);
    c.SetVoltage(L"a", 2);
    c.Load();
    // Branch history zero: i = 0, vc = 2; geq = 1, ceq = 2 - 2 = 0 (previous charge 0).
    // Inductance: flux 0, req = L ag0 = 1, veq = 0 - 0 = 0; Rs = 1, Gb = 1/2, Ib = 0.
    ExpectRel(c.State(cap, 0), 2e-6);
    ExpectRel(c.State(cap, 7), 1.0);
    ExpectRel(c.State(cap, 8), 0.5);
    EXPECT_EQ(c.State(cap, 9), 0);
    // cpar: q = 2e-12, i = 2e-6, gp = 1e-6, cp = 0.
    ExpectRel(c.State(cap, 2), 2e-12);
    const auto a = c.Node(L"a");
    ExpectRel(c.At(a, a), 0.5 + 1e-6 + 1e-18);
}

TYPED_TEST(Capacitor, VoltageCoefficientsGiveChargeAndIncrementalCapacitance) {
    CapCircuit<TypeParam> c;
    c.Model().vc1 = 0.1;
    c.Model().vc1Given = true;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    c.Setup();
    c.Transient(1e-6);
    c.SetVoltage(L"a", 10);
    c.Load();
    // q = C 10 (1 + 0.5) = 15 uC; i = 15 A; geq = ag0 C (1 + 1) = 2; ceq = 15 - 20 = -5.
    ExpectRel(c.State(cap, 0), 15e-6);
    ExpectRel(c.State(cap, 1), 15.0);
    const auto a = c.Node(L"a");
    ExpectRel(c.At(a, a), 2.0);
    ExpectRel(c.ckt->rhs[a], 5.0);
}

TYPED_TEST(Capacitor, MultiplierScalesEveryPart) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    cap.m = 2;
    cap.mGiven = true;
    cap.rser = 2;
    cap.rserGiven = true;
    cap.rpar = 1000;
    cap.rparGiven = true;
    c.Setup();
    ExpectRel(cap.rparConductance, 2e-3);
    EXPECT_EQ(cap.gfaradConductance, 0); // rpar given
    c.Transient(1e-6);
    c.SetVoltage(L"a", 1);
    c.Load();
    // C = 2u: geq = 2, R = 1: Gb = 2/3; plus 2 mS.
    const auto a = c.Node(L"a");
    ExpectRel(c.At(a, a), 2.0 / 3.0 + 2e-3);
    const double w = 1e3;
    const auto y = CAPadmittance(cap, w);
    const std::complex<double> want = 2.0 * (1.0 / (2.0 + 1.0 / std::complex<double>(0, w * 1e-6)) + 1e-3);
    ExpectRel(y.real(), want.real());
    ExpectRel(y.imag(), want.imag());
}

TYPED_TEST(Capacitor, SmallSignalAdmittanceIsJOmegaC) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"b", 1e-6);
    c.Setup();
    c.ckt->CKTomega = 2e3;
    CAPacLoad<TypeParam>(nullptr, &cap, c.ckt);
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    const auto at = [&](std::int32_t r, std::int32_t col) { return spFindElement(*c.ckt->matrix, r, col); };
    EXPECT_EQ(at(a, a)->Real, 0); // no gfarad in the small-signal admittance
    ExpectRel(at(a, a)->Imag, 2e-3);
    ExpectRel(at(b, b)->Imag, 2e-3);
    ExpectRel(at(a, b)->Imag, -2e-3);
    ExpectRel(at(b, a)->Imag, -2e-3);
}

// A grounded terminal's entries are the trash element, which the small-signal
// load leaves alone whichever terminal is the grounded one.
TYPED_TEST(Capacitor, SmallSignalLoadOfAGroundedCapacitor) {
    CapCircuit<TypeParam> c;
    auto& toGround = c.Cap(L"c1", L"a", L"0", 1e-6);
    auto& fromGround = c.Cap(L"c2", L"0", L"b", 3e-6);
    c.Setup();
    c.ckt->CKTomega = 2e3;
    CAPacLoad<TypeParam>(nullptr, &toGround, c.ckt);
    CAPacLoad<TypeParam>(nullptr, &fromGround, c.ckt);
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    const auto at = [&](std::int32_t r, std::int32_t col) { return spFindElement(*c.ckt->matrix, r, col); };
    ExpectRel(at(a, a)->Imag, 2e-3);
    ExpectRel(at(b, b)->Imag, 6e-3);
    EXPECT_EQ(at(a, a)->Real, 0);
    EXPECT_EQ(at(b, b)->Real, 0);
    EXPECT_EQ(c.ckt->matrix->TrashCan.Real, 0);
    EXPECT_EQ(c.ckt->matrix->TrashCan.Imag, 0);
}

TYPED_TEST(Capacitor, SmallSignalSeriesParts) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    cap.rser = 3;
    cap.lser = 1e-3;
    cap.rlshunt = 100;
    cap.rlshuntGiven = true;
    cap.cpar = 1e-9;
    cap.cparGiven = true;
    c.Setup();
    const double w = 1e4;
    using C = std::complex<double>;
    const C zl = 1.0 / (1.0 / C(0, w * 1e-3) + 1.0 / 100.0);
    const C want = 1.0 / (3.0 + zl + 1.0 / C(0, w * 1e-6)) + C(0, w * 1e-9);
    const auto y = CAPadmittance(cap, w);
    ExpectRel(y.real(), want.real(), 1e-10);
    ExpectRel(y.imag(), want.imag(), 1e-10);
    EXPECT_EQ(CAPadmittance(cap, 0), std::complex<typename TypeParam::Real>(0, 0));
}

// A sweep's flat records of the capacitors and resistors stamp the matrix as
// the loads of one instance at a time do, to the bit, at every frequency: series
// parts (and a set with none, whose records leave them out), parallel
// resistance and capacitance, multipliers (0 loads nothing), an `ac`
// resistance, grounded (either terminal) and floating elements, and elements
// that several of them share.
TYPED_TEST(Capacitor, SweepRecordsLoadAsTheInstancesDo) {
    using R = RealOf<TypeParam>;
    for (const bool withSeries : {true, false}) {
        SCOPED_TRACE(withSeries);
        CapCircuit<TypeParam> c;
        c.Cap(L"c1", L"a", L"0", 1e-6);
        auto& series = c.Cap(L"c2", L"0", L"b", 2e-9);
        if (withSeries) {
            series.rser = 3;
            series.lser = 1e-3;
            series.rlshunt = 100;
            series.rlshuntGiven = true;
        }
        auto& parallel = c.Cap(L"c3", L"a", L"b", 5e-12);
        parallel.rpar = 1e5;
        parallel.rparGiven = true;
        parallel.cpar = 1e-9;
        parallel.cparGiven = true;
        auto& triple = c.Cap(L"c4", L"b", L"a", 7e-9);
        triple.m = 3;
        triple.mGiven = true;
        auto& none = c.Cap(L"c5", L"a", L"0", 1e-6);
        none.m = 0;
        none.mGiven = true;
        c.Resistor(L"r1", L"a", L"b", 1e3);
        auto& ac = c.Resistor(L"r2", L"b", L"0", 50);
        ac.Side().ac = 75;
        ac.acGiven = true;
        c.Resistor(L"r3", L"0", L"a", 2e3);
        c.Setup();
        DeviceTable<TypeParam>& devices = CircuitDevices(c.ckt);
        const std::int32_t capType = kCapacitorDeviceType;
        const std::int32_t resType = 29;
        const std::vector<DevicePair> caps = devices.GatherPairs(&capType, 1);
        const std::vector<DevicePair> resistors = devices.GatherPairs(&resType, 1);
        const auto capSweep = CAPacSweepLoad<TypeParam>(caps);
        const auto resSweep = RESacSweepLoad<TypeParam>(resistors);
        MatrixFrame<TypeParam>& m = *c.ckt->matrix;
        // Every element's two parts after a load from zero, column by column.
        auto loaded = [&](auto&& load) {
            test_support::ZeroMatrixValues(m);
            load();
            return test_support::MatrixValuesByColumn(m);
        };
        for (const double omega : {0.0, 1.0, 6.283e3, 2.2e9}) {
            SCOPED_TRACE(omega);
            c.ckt->CKTomega = omega;
            const std::vector<R> want = loaded([&] {
                for (const DevicePair& p : caps) CAPacLoad<TypeParam>(p.model, p.instance, c.ckt);
                for (const DevicePair& p : resistors) RESacLoad<TypeParam>(p.model, p.instance, c.ckt);
            });
            const std::vector<R> got = loaded([&] {
                capSweep->Load(*c.ckt);
                resSweep->Load(*c.ckt);
            });
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k], want[k]) << k;
                EXPECT_EQ(std::signbit(got[k]), std::signbit(want[k])) << k;
            }
            EXPECT_NE(want[0], R(0));
        }
    }
}

TYPED_TEST(Capacitor, TemperatureUpdateRepeatsToTheSameValue) {
    CapCircuit<TypeParam> c;
    c.Model().tc1 = 1e-3;
    c.Model().tc1Given = true;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    cap.tcList = {1e-3};
    cap.tcListGiven = true;
    c.ckt->temp = 400.15; // d = 100 K
    c.Setup();
    ExpectRel(cap.capacitance, 1e-6 * 1.1 * 1.1);
    CAPtemp(c.ckt);
    ExpectRel(cap.capacitance, 1e-6 * 1.1 * 1.1);
    c.ckt->temp = 300.15;
    CAPtemp(c.ckt);
    ExpectRel(cap.capacitance, 1e-6);
    c.ckt->temp = 400.15;
    CAPtemp(c.ckt);
    ExpectRel(cap.capacitance, 1e-6 * 1.21);
}

TYPED_TEST(Capacitor, AreaFormulaAndItsError) {
    CapCircuit<TypeParam> c;
    auto& model = c.Model(L"cm");
    model.cj = 1e-3;
    model.cjGiven = true;
    auto& cap = c.Cap(L"c1", L"a", L"0", 0, L"cm");
    cap.w = cap.l = 10e-6;
    cap.wGiven = cap.lGiven = true;
    c.Setup();
    ExpectRel(cap.capacitance, 1e-13);

    CapCircuit<TypeParam> bare;
    bare.Cap(L"c1", L"a", L"0", 0);
    EXPECT_EQ(RaisedBy([&] { bare.Setup(); }), L"Missing capacitance value for \"c1\"");
}

TYPED_TEST(Capacitor, InitialConditionQuestions) {
    CapCircuit<TypeParam> c;
    auto& with = c.Cap(L"c1", L"a", L"0", 1e-6);
    auto& without = c.Cap(L"c2", L"a", L"0", 1e-6);
    auto& r = c.Resistor(L"r1", L"a", L"0", 1);
    with.m = 1;
    EXPECT_FALSE(CAPhasInitialCondition(c.ckt));
    with.flags |= kCapacitorIcGiven;
    EXPECT_FALSE(CAPhasInitialCondition(c.ckt)); // ic = 0
    with.ic = 1;
    EXPECT_TRUE(CAPhasInitialCondition(c.ckt));
    with.m = 0; // a capacitor multiplied by 0 is not there
    EXPECT_FALSE(CAPhasInitialCondition(c.ckt));
    EXPECT_FALSE(CAPhasNoInitialCondition(c.ckt, &with));
    EXPECT_TRUE(CAPhasNoInitialCondition(c.ckt, &without));
    EXPECT_TRUE(CAPhasNoInitialCondition(c.ckt, &r));
    EXPECT_TRUE(CAPhasNoInitialCondition<TypeParam>(c.ckt, nullptr));
}

TYPED_TEST(Capacitor, InitialConditionsFromTheRightHandSide) {
    CapCircuit<TypeParam> c;
    auto& given = c.Cap(L"c1", L"a", L"b", 1e-6);
    given.ic = 5;
    given.flags |= kCapacitorIcGiven;
    auto& taken = c.Cap(L"c2", L"a", L"b", 1e-6);
    c.Setup();
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = 3;
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"b"))] = 1;
    CAPgetIc(c.ckt);
    EXPECT_EQ(given.ic, 5);
    EXPECT_EQ(taken.ic, 2);
}

TYPED_TEST(Capacitor, StoredEnergy) {
    CapCircuit<TypeParam> c;
    auto& cap = c.Cap(L"c1", L"a", L"0", 1e-6);
    c.Setup();
    c.State(cap, 0) = 1e-6;
    ExpectRel(CAPenergy(c.ckt, &cap), 0.5e-6);
}

TYPED_TEST(Capacitor, NoiseOfTheResistances) {
    CapCircuit<TypeParam> c;
    c.Cap(L"c0", L"a", L"0", 1e-6); // ideal: no output
    auto& series = c.Cap(L"c1", L"a", L"0", 1e-6);
    series.rser = 100;
    series.rserGiven = true;
    auto& parallel = c.Cap(L"c2", L"a", L"0", 1e-6);
    parallel.rpar = 1000;
    parallel.rparGiven = true;
    c.Setup();
    auto& ideal = static_cast<CAPinstance<TypeParam>&>(*CircuitDevices(c.ckt).InstanceAt(
        CircuitDevices(c.ckt).FindInstance(L"c0", 2, kCapacitorDeviceType)));
    Ndata data;
    data.freq = 1e3;
    for (CAPinstance<TypeParam>* cap : {&ideal, &series, &parallel})
        CAPnoise<TypeParam>(1, nullptr, cap, c.ckt, &data, nullptr);
    EXPECT_EQ(data.namelist, (std::vector<std::wstring>{L"c1", L"c2"}));

    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = 1; // unit gain from node a
    typename TypeParam::Real total = 0;
    data.outpVector.assign(2, 0);
    data.outNumber = 0;
    for (CAPinstance<TypeParam>* cap : {&ideal, &series, &parallel})
        CAPnoise<TypeParam>(2, nullptr, cap, c.ckt, &data, &total);
    const double fourKT = 4 * 1.3806503e-23 * 300.15;
    const double xc = 1 / (2 * 3.141592653589793 * 1e3 * 1e-6);
    const double rser = fourKT * 100 / (100 * 100 + xc * xc);
    const double rpar = fourKT / 1000;
    EXPECT_EQ(data.outNumber, 2u);
    ExpectRel(data.outpVector[0], std::sqrt(rser), 1e-10);
    ExpectRel(data.outpVector[1], std::sqrt(rpar), 1e-10);
    ExpectRel(total, rser + rpar, 1e-10);
}
