// The bipolar transistor's AC load and complex terminal currents against the
// operating point the load leaves: the complex rows of the matrix at each
// external terminal give back the terminal current functions, the four currents
// sum to zero, and the excess-phase turn, the multiplier and the substrate
// attachment match their hand values.
#include "tests/devices/bipolar/bjt/bjt_ac_internal_solve.h"
#include "tests/devices/bipolar/bjt/bjt_hand_circuit.h"
#include "tests/devices/bipolar/bjt/bjt_test_deck.h"
#include "tests/support/matrix_values.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace tarvex {
namespace {

using test_support::BjtHandCircuit;
using test_support::BjtNodeNames;
using test_support::kAllBjtNodes;
using cplx = std::complex<double>;

template <class T> using BjtAcLoadTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(BjtAcLoadTest, test_support::NumberTypes);

// The forward-bias continuation constants of the depletion capacitances, as the
// temperature pass leaves them for fc = 0.5.
template <class T> void DepletionConstants(BJTmodel<T>& m) {
    const auto x = std::log(1 - m.fc);
    m.fcBE1 = std::exp((1 + m.mje) * x);
    m.fcBE2 = 1 - m.fc * (1 + m.mje);
    m.fcBC1 = std::exp((1 + m.mjc) * x);
    m.fcBC2 = 1 - m.fc * (1 + m.mjc);
}

// Operating point (vbe = 0.75 V, vce = 3 V, substrate junction reversed: S at
// `substrate` volts in NPN polarity),
// then the small-signal pass, then the AC load at `omega`.
template <class T>
void OperatingPointAndAcLoad(BjtHandCircuit<T>& c, int type, double omega, double substrate = -1) {
    DepletionConstants(c.Model());
    for (const wchar_t* name : kAllBjtNodes)
        c.Node(name); // unused ones stay unconnected
    c.Finish();
    const auto set = [&](const wchar_t* name, double v) {
        const auto n = static_cast<std::size_t>(c.Node(name));
        if (n < c.ckt->CKTrhsOld.size()) c.ckt->CKTrhsOld[n] = RealOf<T>(v);
    };
    set(L"b", 0.75 * type);
    set(L"bp", 0.75 * type);
    set(L"c", 3.0 * type);
    set(L"cp", 3.0 * type);
    set(L"cq", 3.0 * type);
    set(L"s", substrate * type);
    c.ckt->mode = MODEDCOP | MODEINITFLOAT;
    c.Load();
    c.ckt->mode = MODEDCOP | MODEINITSMSIG;
    c.Load();
    c.ckt->mode = MODEAC;
    c.ckt->CKTomega = omega;
    c.Clear();
    for (auto& entry : BJTmodels(c.ckt))
        for (BJTinstance<T>& q : entry.instances) BJTacLoad<T>(&entry.model, &q, c.ckt);
}

template <class T> cplx ComplexElement(BjtHandCircuit<T>& c, const wchar_t* row, const wchar_t* col) {
    const std::int32_t r = c.Node(row), k = c.Node(col);
    if (r > c.ckt->matrix->Size || k > c.ckt->matrix->Size) return 0;
    MatrixElement<T>* e = spFindElement(*c.ckt->matrix, r, k);
    return e ? cplx(static_cast<double>(e->Real), static_cast<double>(e->Imag)) : cplx(0, 0);
}

// Distinct complex voltages on the terminals, the internal nodes solved so
// that they carry no net current, as in an AC solution.
template <class T> void SetAcVoltages(BjtHandCircuit<T>& c) {
    double k = 1;
    for (const wchar_t* name : {L"c", L"b", L"e", L"s"}) {
        const auto n = static_cast<std::size_t>(c.Node(name));
        c.ckt->CKTrhsOld[n] = RealOf<T>(0.3 * k - 0.7);
        c.ckt->CKTirhsOld[n] = RealOf<T>(0.11 * k * k - 0.4);
        k += 1;
    }
    std::vector<std::int32_t> internal;
    for (const wchar_t* name : {L"cp", L"cq", L"bp", L"ep"}) {
        const std::int32_t n = c.Node(name);
        if (test_support::AcElement(c.ckt, n, n) != 0.0) internal.push_back(n);
    }
    test_support::SolveInternalNodes(c.ckt, internal);
}

template <class T> cplx RowCurrent(BjtHandCircuit<T>& c, const wchar_t* row) {
    return test_support::AcRowCurrent(c.ckt, c.Node(row));
}

template <class T> cplx Current(std::complex<RealOf<T>> z) {
    return {static_cast<double>(z.real()), static_cast<double>(z.imag())};
}

TYPED_TEST(BjtAcLoadTest, MatrixRowsGiveBackTheTerminalCurrentsAndTheySumToZero) {
    using T = TypeParam;
    using R = RealOf<T>;
    struct Case {
        const char* what;
        int type;
        BjtNodeNames nodes;
        std::function<void(BJTmodel<T>&)> set;
        double m = 1;
        double substrate = -1; // above the base for a lateral device
    };
    const BjtNodeNames plain{L"c", L"b", L"e", L"s"};
    const BjtNodeNames inner{L"c", L"b", L"e", L"s", L"cp", nullptr, L"bp", L"ep"};
    const BjtNodeNames epi{L"c", L"b", L"e", L"s", L"cp", L"cq", L"bp", L"ep"};
    const auto charges = [](BJTmodel<T>& m) {
        m.cje = R(2e-12);
        m.cjc = R(1e-12);
        m.cjs = R(3e-12);
        m.tf = R(1e-10);
        m.tr = R(1e-9);
        m.iss = R(1e-17);
    };
    const Case cases[] = {
        {"intrinsic only", 1, plain, charges},
        {"pnp", -1, plain, charges},
        {"resistances", 1, inner,
         [&](BJTmodel<T>& m) {
             charges(m);
             m.rc = 10;
             m.rb = 100;
             m.re = 2;
         }},
        {"m = 2 with xcjc2 and xcjs split", 1, inner,
         [&](BJTmodel<T>& m) {
             charges(m);
             m.rc = 10;
             m.rb = 100;
             m.xcjc = R(0.4);
             m.SetGiven(kBjtXcjc2Given);
             m.xcjs = R(0.3);
             m.SetGiven(kBjtXcjsGiven);
         },
         2},
        {"extsub 1", 1, inner,
         [&](BJTmodel<T>& m) {
             charges(m);
             m.rc = 10;
             m.extsub = 1;
         }},
        {"extsub 2 without rc", 1, plain,
         [&](BJTmodel<T>& m) {
             charges(m);
             m.extsub = 2;
         }},
        {"lateral", 1, inner,
         [&](BJTmodel<T>& m) {
             charges(m);
             m.rc = 10;
             m.rb = 50;
             m.lateral = 1;
         },
         1, 5},
        {"excess phase and avalanche", 1, plain,
         [&](BJTmodel<T>& m) {
             charges(m);
             m.excessPhase = R(2e-10);
             m.bvcbo = 6;
         }},
        {"epi region without rc", 1, {L"c", L"b", L"e", L"s", nullptr, L"cq", L"bp", L"ep"},
         [&](BJTmodel<T>& m) {
             charges(m);
             m.rco = 50;
             m.qco = R(1e-12);
             m.rb = 20;
         }},
        {"epi region with rc", 1, epi,
         [&](BJTmodel<T>& m) {
             charges(m);
             m.rco = 50;
             m.qco = R(1e-12);
             m.rc = 5;
             m.rb = 20;
             m.re = 1;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BjtHandCircuit<T> c(k.type);
        k.set(c.Model());
        const InstanceHandle h = c.Add(L"q1", k.nodes);
        c.At(h).m = R(k.m);
        OperatingPointAndAcLoad(c, k.type, 2 * std::numbers::pi * 1e8, k.substrate);
        SetAcVoltages(c);
        GENinstance* q = &c.At(h);
        const cplx ic = Current<T>(BJTacIc<T>(c.ckt, q));
        const cplx ib = Current<T>(BJTacIb<T>(c.ckt, q));
        const cplx is = Current<T>(BJTacIs<T>(c.ckt, q));
        const cplx ie = Current<T>(BJTacIe<T>(c.ckt, q));
        const double scale = std::abs(ic) + std::abs(ib) + std::abs(ie);
        ASSERT_GT(scale, 1e-6);
        EXPECT_NEAR(std::abs(ic + ib + is + ie), 0, 1e-12 * scale);
        EXPECT_NEAR(std::abs(RowCurrent(c, L"c") - ic), 0, 1e-10 * scale);
        EXPECT_NEAR(std::abs(RowCurrent(c, L"b") - ib), 0, 1e-10 * scale);
        EXPECT_NEAR(std::abs(RowCurrent(c, L"e") - ie), 0, 1e-10 * scale);
        EXPECT_NEAR(std::abs(RowCurrent(c, L"s") - is), 0, 1e-10 * scale);
        EXPECT_GT(std::abs(is), 0);
    }
}

// Without excess phase the transconductance is real; at omega td = pi/2 it is
// turned a quarter period: gmr = -go, xgm = -(gm + go). Read at (C, B), which
// holds gmr - gmu + j (xgm - xcmu) when C, C' and Cq coincide.
TYPED_TEST(BjtAcLoadTest, ExcessPhaseTurnsTheTransconductance) {
    using T = TypeParam;
    using R = RealOf<T>;
    const double td = 1e-10;
    const double omega = std::numbers::pi / 2 / td;
    for (const bool phase : {false, true}) {
        SCOPED_TRACE(phase);
        BjtHandCircuit<T> c;
        c.Model().vaf = 20; // a visible go
        c.Model().excessPhase = phase ? R(td) : R(0);
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"e"});
        OperatingPointAndAcLoad(c, 1, omega);
        const BJTinstance<T>& q = c.At(h);
        const double gm = static_cast<double>(q.gm), go = static_cast<double>(q.go);
        const double gmu = static_cast<double>(q.gmu);
        ASSERT_GT(go, 1e-9);
        const cplx want = phase ? cplx(-go - gmu, -(gm + go)) : cplx(gm - gmu, 0);
        EXPECT_NEAR(ComplexElement(c, L"c", L"b").real(), want.real(), 1e-12 * gm);
        EXPECT_NEAR(ComplexElement(c, L"c", L"b").imag(), want.imag(), 1e-9 * gm);
    }
}

// m devices in parallel: m times the susceptances; the substrate conductance is
// the stored one (it already holds m and gmin), not m times it.
TYPED_TEST(BjtAcLoadTest, MultiplierScalesSusceptancesOnce) {
    using T = TypeParam;
    using R = RealOf<T>;
    cplx bb[2], ss[2];
    double gsub[2];
    for (int k = 0; k < 2; ++k) {
        BjtHandCircuit<T> c;
        c.Model().cje = R(2e-12);
        c.Model().cjc = R(1e-12);
        c.Model().cjs = R(1e-12);
        c.Model().iss = R(1e-15);
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"e", L"s"});
        c.At(h).m = R(k + 1);
        OperatingPointAndAcLoad(c, 1, 1e9);
        bb[k] = ComplexElement(c, L"b", L"b");
        ss[k] = ComplexElement(c, L"s", L"s");
        gsub[k] = static_cast<double>(c.At(h).gsub);
    }
    EXPECT_NEAR(bb[1].imag(), 2 * bb[0].imag(), 1e-12 * bb[1].imag());
    EXPECT_NEAR(ss[1].imag(), 2 * ss[0].imag(), 1e-12 * ss[1].imag());
    ASSERT_GT(gsub[0], 0);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(ss[k].real(), gsub[k]);
}

// A lateral device's substrate junction lies between B' and S; the collector
// row has no substrate element.
TYPED_TEST(BjtAcLoadTest, LateralSubstrateAdmittanceFacesTheBase) {
    using T = TypeParam;
    using R = RealOf<T>;
    BjtHandCircuit<T> c;
    c.Model().lateral = 1;
    c.Model().cjs = R(1e-12);
    const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"e", L"s"});
    OperatingPointAndAcLoad(c, 1, 1e9, 5);
    const BJTinstance<T>& q = c.At(h);
    const double xcs = 1e9 * static_cast<double>(c.ckt->states[0][q.stateBase + kBjtCqsub]);
    ASSERT_GT(xcs, 0);
    EXPECT_NEAR(ComplexElement(c, L"b", L"s").imag(), -xcs, 1e-12 * xcs);
    EXPECT_NEAR(ComplexElement(c, L"s", L"b").real(), -static_cast<double>(q.gsub), 1e-25);
    EXPECT_EQ(ComplexElement(c, L"c", L"s"), cplx(0, 0));
}

// A sweep's records load what the instances' own loads do, addition for
// addition: every element the same to the bit at every frequency, over models
// with each optional part of the stamp, a disabled instance and grounded
// terminals.
TYPED_TEST(BjtAcLoadTest, SweepRecordsLoadAsTheInstancesDo) {
    using T = TypeParam;
    using R = RealOf<T>;
    test_support::BjtDeck<T> d;
    d.Parse({L"t", L".model plain npn", L".model epi npn(rc=10 rco=50 qco=1e-12 rb=100 re=1 tf=1n ptf=30)",
             L".model ext1 npn(rc=10 extsub=1 xcjs=0.3 cjs=1p xcjc2=0.4)",
             L".model ext2 npn(rc=5 extsub=2 cjs=1p bvcbo=20)", L".model lat lnpn(rb=10 cjs=1p)",
             L".model pp npn(rc=10 rco=10 p_bf=50)", L"q1 c b e s plain", L"q2 c b e s epi m=3",
             L"q3 c2 b e s ext1", L"q4 c b2 e s ext2", L"q5 c b e2 s lat", L"q6 c b e s pp",
             L"q7 c b e s plain m=0", L"q8 0 b 0 s plain", L".end"});
    d.SetupAndTemp();
    d.ZeroVectors();
    // Distinct values for everything the load takes from the operating point.
    double v = 0.37;
    const auto next = [&v] {
        v = std::fmod(v * 7.13 + 0.291, 1.0);
        return R(v * 1e-3 + 1e-6);
    };
    const std::int32_t type = kBjtType;
    const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
    ASSERT_EQ(pairs.size(), 8u);
    for (const DevicePair& p : pairs) {
        auto& q = static_cast<BJTinstance<T>&>(*p.instance);
        for (R* g : {&q.gpi, &q.gmu, &q.gm, &q.go, &q.gx, &q.gsub, &q.gmav, &q.gbcav}) *g = next();
        if (q.parasitic)
            for (R* g : {&q.parasitic->gpi, &q.parasitic->gmu, &q.parasitic->gm, &q.parasitic->go}) *g = next();
    }
    for (R& s : d.Ckt()->states[0]) s = next();
    ASSERT_NE(d.ModelOf(L"q2").excessPhase, R(0));
    ASSERT_GT(d.Q(L"q4")->tBvcbo, R(0));
    const auto sweep = BJTacSweepLoad<T>(pairs);
    MatrixFrame<T>& m = *d.Ckt()->matrix;
    const auto loaded = [&](auto&& load) {
        d.ClearMatrix();
        load();
        return test_support::MatrixValuesByColumn(m);
    };
    for (const double omega : {0.0, 1.0, 6.283e3, 2.2e9}) {
        SCOPED_TRACE(omega);
        d.Ckt()->CKTomega = omega;
        const std::vector<R> want = loaded([&] {
            for (const DevicePair& p : pairs) BJTacLoad<T>(p.model, p.instance, d.Ckt());
        });
        const std::vector<R> got = loaded([&] { sweep->Load(*d.Ckt()); });
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k], want[k]) << k;
            EXPECT_EQ(std::signbit(got[k]), std::signbit(want[k])) << k;
        }
        EXPECT_NE(want[0], R(0));
    }
}

} // namespace
} // namespace tarvex
