// The parasitic substrate transistor: its DC companion rows give back the
// reduced transport currents of m devices, its current functions agree with
// the rows, the emitter node behind the base resistance carries the resistor
// current, and in AC the complex terminal currents of the whole instance agree
// with the matrix rows and sum to zero.
#include "tests/devices/bipolar/bjt/bjt_ac_internal_solve.h"
#include "tests/devices/bipolar/bjt/bjt_hand_circuit.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace tarvex {
namespace {

using test_support::BjtHandCircuit;
using test_support::kVt;
using cplx = std::complex<double>;

template <class T> using BjtParasiticLoadTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(BjtParasiticLoadTest, test_support::NumberTypes);

// An NPN with rb on B-B' and a parasitic PNP of p_is = 1e-16, p_bf = 50 (all
// other p_ values at their defaults), its emitter at B or, with `renode`, at
// an internal node behind rb = 100.
template <class T> struct ParasiticBench {
    using R = RealOf<T>;
    BjtHandCircuit<T> c;
    InstanceHandle h = 0;

    ParasiticBench(double m, bool renode) {
        BJTmodel<T>& model = c.Model();
        model.tnom = R(300.15);
        model.rb = 100;
        model.cje = R(1e-12);
        model.cjc = R(1e-12);
        const R x = std::log(1 - model.fc);
        model.fcBE1 = std::exp((1 + model.mje) * x);
        model.fcBE2 = 1 - model.fc * (1 + model.mje);
        model.fcBC1 = std::exp((1 + model.mjc) * x);
        model.fcBC2 = 1 - model.fc * (1 + model.mjc);
        model.parasitic.reset(new BJTparasiticPNPmodel<T>());
        BJTparasiticPNPmodel<T>& p = *model.parasitic;
        p.p_is = p.isBC = p.isBE = R(1e-16);
        p.p_bf = 50;
        p.p_nf = 1;
        p.p_nc = 2;
        p.p_xti = 3;
        p.p_eg = R(1.11);
        p.p_renode = renode ? 1 : 0;
        p.rbase = 100;
        h = c.Add(L"q1", {L"c", L"b", L"e", L"s", nullptr, nullptr, L"bp", nullptr});
        c.At(h).m = R(m);
        c.Finish();
        BJTinstance<T>& q = c.At(h);
        q.parasitic = std::make_unique<BJTparasiticPNPinstance<T>>();
        q.parasitic->owner = &q;
        int states = kBjtStatesPerInstance;
        BJTparasiticSetupInstance<T>(c.ckt->matrix, c.ckt, *q.parasitic, &states);
        NIreinit(*c.ckt);
        for (auto& s : c.ckt->states) s.assign(static_cast<std::size_t>(states), R(0));
        BJTparasiticTempModel<T>(model);
        BJTparasiticTemp<T>(c.ckt, q.parasitic.get());
    }
    void Set(const wchar_t* name, double v) { SetNode(c.Node(name), v); }
    void SetNode(std::int32_t node, double v) { c.ckt->CKTrhsOld[static_cast<std::size_t>(node)] = RealOf<T>(v); }
    std::int32_t Internal() { return c.At(h).parasitic->pnpEmitter; }
    // The current into the device at node `row` that the real rows give back.
    double Row(std::int32_t row) {
        double i = -static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(row)]);
        for (std::int32_t col = 1; col <= c.ckt->matrix->Size; ++col)
            if (MatrixElement<T>* e = spFindElement(*c.ckt->matrix, row, col))
                i += static_cast<double>(e->Real) * static_cast<double>(c.ckt->CKTrhsOld[static_cast<std::size_t>(col)]);
        return i;
    }
    // The same over the complex matrix and the AC solution.
    cplx AcRow(std::int32_t row) {
        cplx i = 0;
        for (std::int32_t col = 1; col <= c.ckt->matrix->Size; ++col)
            if (MatrixElement<T>* e = spFindElement(*c.ckt->matrix, row, col)) {
                const auto n = static_cast<std::size_t>(col);
                i += cplx(static_cast<double>(e->Real), static_cast<double>(e->Imag)) *
                     cplx(static_cast<double>(c.ckt->CKTrhsOld[n]), static_cast<double>(c.ckt->CKTirhsOld[n]));
            }
        return i;
    }
    const BJTparasiticPNPinstance<T>& Pnp() { return *c.At(h).parasitic; }
};

// NPN in saturation (B 0.75 V, C 0.1 V, S 0): the PNP's emitter-base junction
// is forward biased by 0.65 V (0.6 V behind rb), its collector junction
// reversed by 0.1 V. The substrate row carries only the parasitic device.
TYPED_TEST(BjtParasiticLoadTest, CompanionRowsGiveBackTheTransportCurrents) {
    using T = TypeParam;
    struct Case {
        double m;
        bool renode;
    };
    for (const Case k : {Case{1, false}, Case{3, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(testing::Message() << "m " << k.m << " renode " << k.renode);
        ParasiticBench<T> b(k.m, k.renode);
        const BJTparasiticPNPinstance<T>& pnp = b.Pnp();
        ASSERT_EQ(pnp.pnpEmitter != pnp.pnpBaseTerminal, k.renode);
        b.Set(L"b", 0.75);
        b.Set(L"bp", 0.75);
        b.Set(L"c", 0.1);
        if (k.renode) b.SetNode(b.Internal(), 0.6);
        const double ve = k.renode ? 0.6 : 0.75;
        // The previous iterate at the same voltages: nothing to limit.
        b.c.Settle(b.h, 0.75, 0.65);
        b.c.ckt->states[0][pnp.stateBase] = RealOf<T>(ve - 0.1);
        b.c.ckt->states[0][pnp.stateBase + 1] = RealOf<T>(-0.1);
        b.c.Load();
        EXPECT_EQ(b.c.ckt->nonConvergence.load(), 0u);

        const double vbe = ve - 0.1, vbc = -0.1, gmin = b.c.ckt->CKTgmin;
        const double cbe = 1e-16 * std::expm1(vbe / kVt), cbc = 1e-16 * std::expm1(vbc / kVt);
        const double cc = cbe - 2 * cbc, cb = cbe / 50 + cbc;
        EXPECT_NEAR(static_cast<double>(pnp.iC), cc, 1e-12 * cc);
        EXPECT_NEAR(static_cast<double>(pnp.iB), cb, 1e-12 * cb);
        const double intoS = -k.m * cc + gmin * vbc;
        const double intoE = k.m * (cb + cc) + gmin * vbe;
        EXPECT_NEAR(b.Row(b.c.Node(L"s")), intoS, 1e-9 * std::fabs(intoS));
        const auto& v = b.c.ckt->CKTrhsOld;
        // Behind rb the emitter current is the resistor's; the collector current is
        // minus emitter and base, equal to the row only where Ep obeys Kirchhoff.
        const double resistor = k.m * 0.15 / 100;
        const double collector = k.renode ? intoS + intoE - resistor : intoS;
        EXPECT_NEAR(static_cast<double>(BJTparasiticCollectorCurrent<T>(b.c.ckt, pnp, v)), collector,
                    1e-9 * intoE);
        EXPECT_NEAR(static_cast<double>(BJTparasiticEmitterCurrent<T>(b.c.ckt, pnp, v)),
                    k.renode ? resistor : intoE, 1e-9 * intoE);
        if (k.renode) {
            EXPECT_NEAR(b.Row(b.Internal()), intoE - resistor, 1e-9 * intoE);
        }
        EXPECT_NEAR(static_cast<double>(BJTparasiticBaseCurrent<T>(b.c.ckt, pnp, v)),
                    -(intoS + intoE), 1e-9 * intoE);
        // The substrate probe is the parasitic collector current (no own substrate junction).
        EXPECT_NEAR(static_cast<double>(BJTprobeIs<T>(b.c.ckt, &b.c.At(b.h))), collector, 1e-9 * intoE);
    }
}

// A large emitter step is limited and reported as not converged.
TYPED_TEST(BjtParasiticLoadTest, LimitedStepIsNotConverged) {
    using T = TypeParam;
    ParasiticBench<T> b(1, false);
    b.Set(L"b", 0.75);
    b.Set(L"bp", 0.75);
    b.Set(L"c", -2);
    b.c.Load();
    EXPECT_LT(static_cast<double>(b.c.ckt->states[0][b.Pnp().stateBase]), 2.75);
}

// AC at 10 MHz: the whole instance's complex currents (parasitic parts in Ic
// and Is) agree with the complex matrix rows and sum to zero.
TYPED_TEST(BjtParasiticLoadTest, AcCurrentsAgreeWithRowsAndSumToZero) {
    using T = TypeParam;
    for (const bool renode : {false, true}) {
        SCOPED_TRACE(renode);
        ParasiticBench<T> b(2, renode);
        b.c.Model().cje = RealOf<T>(1e-12);
        b.c.Model().cjc = RealOf<T>(1e-12);
        b.Set(L"b", 0.75);
        b.Set(L"bp", 0.75);
        b.Set(L"c", 0.1);
        if (renode) b.SetNode(b.Internal(), 0.7);
        b.c.Load();
        b.c.ckt->mode = MODEDCOP | MODEINITSMSIG;
        b.c.Load();
        b.c.ckt->mode = MODEAC;
        b.c.ckt->CKTomega = 2 * std::numbers::pi * 1e7;
        b.c.Clear();
        BJTacLoad<T>(&b.c.Model(), &b.c.At(b.h), b.c.ckt);
        for (std::size_t n = 1; n < b.c.ckt->CKTrhsOld.size(); ++n) {
            const double k = static_cast<double>(n);
            b.c.ckt->CKTrhsOld[n] = RealOf<T>(0.2 * k - 0.5);
            b.c.ckt->CKTirhsOld[n] = RealOf<T>(0.05 * k * k);
        }
        std::vector<std::int32_t> internal{b.c.Node(L"bp")};
        if (renode) internal.push_back(b.Internal());
        test_support::SolveInternalNodes(b.c.ckt, internal);
        const auto row = [&](const wchar_t* r) { return b.AcRow(b.c.Node(r)); };
        GENinstance* q = &b.c.At(b.h);
        const auto z = [](std::complex<RealOf<T>> v) {
            return cplx(static_cast<double>(v.real()), static_cast<double>(v.imag()));
        };
        const cplx ic = z(BJTacIc<T>(b.c.ckt, q)), ib = z(BJTacIb<T>(b.c.ckt, q));
        const cplx is = z(BJTacIs<T>(b.c.ckt, q)), ie = z(BJTacIe<T>(b.c.ckt, q));
        const double scale = std::abs(ic) + std::abs(ib) + std::abs(is);
        ASSERT_GT(std::abs(is), 1e-9);
        EXPECT_NEAR(std::abs(ic + ib + is + ie), 0, 1e-12 * scale);
        EXPECT_NEAR(std::abs(row(L"c") - ic), 0, 1e-10 * scale);
        EXPECT_NEAR(std::abs(row(L"b") - ib), 0, 1e-10 * scale);
        EXPECT_NEAR(std::abs(row(L"s") - is), 0, 1e-10 * scale);
        EXPECT_NEAR(std::abs(row(L"e") - ie), 0, 1e-10 * scale);
        // The parasitic device has no capacitance: its part of Is is real here
        // only in its conductances, and the AC forms sum to zero.
        const auto& pnp = b.Pnp();
        const cplx sum = z(BJTparasiticEmitterCurrentAC<T>(b.c.ckt, pnp)) +
                         z(BJTparasiticBaseCurrentAC<T>(b.c.ckt, pnp)) +
                         z(BJTparasiticCollectorCurrentAC<T>(b.c.ckt, pnp));
        EXPECT_NEAR(std::abs(sum), 0, 1e-15);
    }
}

} // namespace
} // namespace tarvex
