// HiSIM-HV surface potentials on their own: a fixture takes the temperature
// group of a set-up instance, forms the effective gate voltage and the oxide
// coefficients from the biases, and solves both ends. The potentials are
// checked against an independent bisection of the surface-potential equation,
// their slopes against differences of the solutions, and the iterations over
// a grid of biases.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

struct Bias {
    double vgs, vds, vbs;
};

template <class T> class HsmhvSurfaceTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    double cox = 0;

    void Load(const wchar_t* card) {
        d.Read(std::wstring(L".model h ") + card + L" level=73", {L"m1 d g s b h"});
        d.SetupAndTemp();
        cox = d.Mos(L"m1").Eps_ox / d.ModelOf(L"m1").tox;
    }

    // The temperature group at temperature t (the pass is rerun there).
    struct Group {
        double beta, beta_inv, cnst0, cnst1, Eg, Pb2, qNsub_esi, Ddlt;
    };
    Group GroupAt(double t) {
        d.Ckt()->temp = t;
        HSMHVtemp<T>(d.Ckt());
        const HSMHVinstance<T>& i = d.Mos(L"m1");
        return {i.beta, i.beta_inv, i.cnst0, i.cnst1, i.Eg, i.Pb2, i.qNsub_esi, i.Ddlt};
    }

    // The solver's input at a bias and temperature; the temperature slopes by central differences of the
    // group.
    HsmhvSurfaceInput InputAt(const Bias& b, double t = 300.15) {
        const double h = 0.01;
        const Group up = GroupAt(t + h), down = GroupAt(t - h), g = GroupAt(t);
        const auto q = [&](double Group::*f) {
            return HsmhvDual{g.*f, 0, 0, 0, (up.*f - down.*f) / (2 * h)};
        };
        HsmhvSurfaceInput in;
        in.beta = q(&Group::beta);
        in.beta_inv = q(&Group::beta_inv);
        in.cnst0 = q(&Group::cnst0);
        in.cnst1 = q(&Group::cnst1);
        in.Eg = q(&Group::Eg);
        in.Pb2 = q(&Group::Pb2);
        in.beta2 = g.beta * g.beta;
        in.qNsub_esi = g.qNsub_esi;
        in.Ddlt = g.Ddlt;
        in.Cox = HsmhvDual(cox);
        in.Cox_inv = HsmhvDual(1 / cox);
        in.fac1 = in.cnst0 * in.Cox_inv;
        // A gate drive with a slope in every variable, so each path of the chain rule is used.
        in.Vgp = {b.vgs + 1 - 0.05 * b.vds + 0.02 * b.vbs + 1e-3 * (t - 300.15), 0.02, -0.05, 1, 1e-3};
        in.Vbsz = {b.vbs, 1, 0, 0, 0};
        in.Vbszd = in.Vbsz;
        in.Vgs = b.vgs;
        in.Vds = b.vds;
        in.von = 0.5;
        in.Vfbc = -1;
        in.Vbse = b.vbs;
        in.Vdse = b.vds;
        in.Vgse = b.vgs;
        return in;
    }

    HsmhvSurface Solve(const HsmhvSurfaceInput& in) { return HsmhvSurfacePotentials(d.g, in); }
};
TYPED_TEST_SUITE(HsmhvSurfaceTest, test_support::HsmhvNumberTypes);

// The surface-potential equation as published: Vgp - psi = fac1 * sign * sqrt(exp(-chi) + chi - 1 +
// (ni/Nsub)^2 (exp(beta (psi - V)) - exp(beta (Vbsz - V)))), chi = beta (psi - Vbsz), V the channel
// potential at the end; solved by bisection.
double PublishedRoot(const HsmhvSurfaceInput& in, double channel) {
    const double beta = in.beta.v, vb = in.Vbsz.v, vgp = in.Vgp.v;
    const auto g = [&](double psi) {
        const double chi = beta * (psi - vb);
        const double phi = std::exp(-chi) + chi - 1 +
                           in.cnst1.v * (std::exp(beta * (psi - channel)) - std::exp(beta * (vb - channel)));
        return vgp - psi - (chi < 0 ? -1 : 1) * in.fac1.v * std::sqrt(std::max(phi, 0.0));
    };
    double lo = std::min(vgp, vb), hi = std::max(vgp, vb);
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (g(mid) > 0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TYPED_TEST(HsmhvSurfaceTest, PotentialsSolveThePublishedEquationInEveryRegion) {
    struct Case {
        const wchar_t* region;
        Bias bias[2];     // for the two cards
        int zone;         // 0 for the closed form of accumulation
        bool channel;     // an inversion charge, so the drain end is solved
        double tolerance; // V, above the largest measured (1.9e-5, 2.7e-4, 3.7e-4, 1.3e-8, 4.4e-16): the
                          // charge function's series below chi = 5 and the dropped exp(-chi) above it
    };
    const Case cases[] = {
        {L"accumulation", {{-1.3, 0.5, 0}, {-1.2, 0.5, 0}}, 0, false, 3e-5},
        {L"depletion", {{-0.6, 0.5, 0}, {-0.4, 0.5, 0}}, 1, false, 4e-4},
        {L"transition", {{-0.45, 0.5, 0}, {-0.2, 0.5, 0}}, 2, false, 4e-4},
        {L"weak inversion", {{0.3, 0.5, 0}, {1, 0.5, 0}}, 3, true, 3e-8},
        {L"strong inversion", {{3, 0.2, 0}, {4, 0.2, 0}}, 3, true, 1e-12},
        {L"saturation", {{3, 8, -1}, {5, 8, -1}}, 3, true, 1e-12},
    };
    for (int k : {0, 1}) {
        const wchar_t* card = k == 0 ? L"nmos" : L"pmos nsubc=3e17";
        this->Load(card);

        for (const Case& c : cases) {
            SCOPED_TRACE(std::wstring(card) + L" " + c.region);
            const HsmhvSurfaceInput in = this->InputAt(c.bias[k]);
            const HsmhvSurface s = this->Solve(in);
            EXPECT_EQ(s.accumulation, c.zone == 0);
            EXPECT_NEAR(s.Ps0.v, PublishedRoot(in, 0), c.tolerance);
            if (!c.channel) {
                EXPECT_EQ(s.Psl.v, s.Ps0.v);
                EXPECT_EQ(s.flg_noqi, 1);
                EXPECT_LE(s.VgVt.v, 1e-12);
            }
            if (c.zone == 0) continue;
            EXPECT_EQ(s.flg_zone, c.zone);
            EXPECT_TRUE(s.ps0Converged);
            const double chi = in.beta.v * (s.Ps0.v - in.Vbsz.v);
            EXPECT_NEAR(s.Qb0.v, in.cnst0.v * std::sqrt(c.zone == 3 ? chi - 1 : std::exp(-chi) + chi - 1),
                        (c.zone == 3 ? 1e-12 : 5e-3) * s.Qb0.v);
            if (!c.channel) continue;
            EXPECT_EQ(s.flg_noqi, 0);
            EXPECT_TRUE(s.pslConverged);
            EXPECT_GT(s.Psl.v, s.Ps0.v);
            EXPECT_GT(s.Vdseff.v, 0);
            EXPECT_LE(s.Vdseff.v, c.bias[k].vds);
            EXPECT_NEAR(s.Psl.v, PublishedRoot(in, s.Vdseff.v), c.tolerance);
            // The gate charge is the sum of the depletion and inversion charges.
            const double gate = this->cox * (in.Vgp.v - s.Ps0.v);
            EXPECT_NEAR(s.Qn0.v + s.Qb0.v, gate, 1e-9 * gate);
        }
        EXPECT_EQ(this->d.TakeLog(), L"");
    }
}

TYPED_TEST(HsmhvSurfaceTest, SlopesMatchDifferencesOfTheSolutions) {
    this->Load(L"nmos");
    const Bias biases[] = {{-1.3, 0.5, 0}, {-0.6, 0.5, 0}, {-0.2, 0.5, -0.5}, {0.3, 0.5, 0},
                           {3, 0.2, 0},    {3, 8, -1},     {1.5, 1.5, -2}};
    const double h = 1e-5, ht = 0.05;
    for (const Bias& b : biases) {
        SCOPED_TRACE(testing::Message() << b.vgs << " " << b.vds << " " << b.vbs);
        const HsmhvSurface s = this->Solve(this->InputAt(b));
        const auto at = [&](Bias x, double t) { return this->Solve(this->InputAt(x, t)); };
        const HsmhvSurface gp = at({b.vgs + h, b.vds, b.vbs}, 300.15),
                           gm = at({b.vgs - h, b.vds, b.vbs}, 300.15);
        const HsmhvSurface dp = at({b.vgs, b.vds + h, b.vbs}, 300.15),
                           dm = at({b.vgs, b.vds - h, b.vbs}, 300.15);
        const HsmhvSurface bp = at({b.vgs, b.vds, b.vbs + h}, 300.15),
                           bm = at({b.vgs, b.vds, b.vbs - h}, 300.15);
        const HsmhvSurface tp = at(b, 300.15 + ht), tm = at(b, 300.15 - ht);
        const auto check = [&](HsmhvDual HsmhvSurface::*f, const char* name) {
            SCOPED_TRACE(name);
            const HsmhvDual& q = s.*f;
            const double scale = std::fabs(q.v) + 1e-30;
            const auto near = [&](double analytic, double p, double m, double step) {
                EXPECT_NEAR(analytic, (p - m) / (2 * step), 1e-4 * scale + 1e-4 * std::fabs(analytic));
            };
            near(q.d[kHsVgs], (gp.*f).v, (gm.*f).v, h);
            near(q.d[kHsVds], (dp.*f).v, (dm.*f).v, h);
            near(q.d[kHsVbs], (bp.*f).v, (bm.*f).v, h);
            near(q.d[kHsT], (tp.*f).v, (tm.*f).v, ht);
        };
        check(&HsmhvSurface::Ps0, "Ps0");
        check(&HsmhvSurface::Psl, "Psl");
        check(&HsmhvSurface::Qb0, "Qb0");
        if (s.accumulation) continue;
        // The inversion charge's slopes guard a vanishing fs01 by a tiny addend, exact only with a channel.
        if (s.VgVt.v > 1e-3) check(&HsmhvSurface::Qn0, "Qn0");
        check(&HsmhvSurface::Vdseff, "Vdseff");
        check(&HsmhvSurface::Xil, "Xil");
    }
}

TYPED_TEST(HsmhvSurfaceTest, ZeroDrainVoltageAndAnUnchangedBiasTakeOnePass) {
    this->Load(L"nmos");
    const HsmhvSurface flat = this->Solve(this->InputAt({2, 0, 0}));
    EXPECT_EQ(flat.Vdseff.v, 0);
    EXPECT_EQ(flat.Psl.v, flat.Ps0.v);
    EXPECT_EQ(flat.pslPasses, 1); // the drain-end equation evaluated once, not iterated

    const Bias b{2, 1, -0.5};
    const HsmhvSurface first = this->Solve(this->InputAt(b));
    HsmhvSurfaceInput again = this->InputAt(b);
    again.prev.flg_pprv = 1;
    again.prev.ps0_prv = first.Ps0.v;
    again.prev.pds_prv = first.Psl.v - first.Ps0.v;
    const HsmhvSurface s = this->Solve(again);
    EXPECT_EQ(s.flg_pprv, 1);
    EXPECT_EQ(s.ps0Passes, 2); // one update, then the evaluation at the converged value
    EXPECT_EQ(s.pslPasses, 2);
    EXPECT_NEAR(s.Ps0.v, first.Ps0.v, 1e-12);

    // Two earlier steps of 10 mV in Vgs: the second-order prediction starts within the tolerance's reach.
    const HsmhvSurface s0 = this->Solve(this->InputAt({1.98, 1, -0.5}));
    const HsmhvSurface s1 = this->Solve(this->InputAt({1.99, 1, -0.5}));
    HsmhvSurfaceInput next = this->InputAt({2.0, 1, -0.5});
    next.prev.flg_pprv = 2;
    next.prev.ps0_prv = s1.Ps0.v;
    next.prev.ps0_dvgs_prv = s1.Ps0.d[kHsVgs];
    next.prev.ps0_dvgs_prv2 = s0.Ps0.d[kHsVgs];
    next.prev.dVgs_prv = next.prev.dVgs_prv2 = 0.01;
    const HsmhvSurface second = this->Solve(next);
    EXPECT_EQ(second.flg_pprv, 2);
    EXPECT_TRUE(second.ps0Converged);
    EXPECT_LE(second.ps0Passes, 4);
    EXPECT_NEAR(second.Ps0.v, first.Ps0.v, 1e-12);

    // A prediction more than 0.1 V from the previous value is dropped for the analytic start.
    again.prev.ps0_dvgs_prv = 1;
    again.prev.dVgs_prv = 0.2;
    EXPECT_EQ(this->Solve(again).flg_pprv, 0);
    EXPECT_EQ(this->d.TakeLog(), L"");
}

TYPED_TEST(HsmhvSurfaceTest, AnIterationOverItsLimitWarnsAndCarriesOn) {
    this->Load(L"nmos");
    const std::wstring ps0 = L"*** warning(HiSIM): Went Over Iteration Maximum (Ps0)\n";
    const std::wstring psl = L"*** warning(HiSIM): Went Over Iteration Maximum (Psl)\n";
    const std::wstring biases = L" Vbse   =   0.000 Vdse =   0.500 Vgse =   3.000\n";
    for (int info : {0, 2}) {
        // A start 14 V away: the damped steps cannot reach the solution in the passes allowed.
        HsmhvSurfaceInput in = this->InputAt({3, 0.5, 0});
        in.prev.flg_pprv = 1;
        in.prev.ps0_prv = 15;
        in.info = info;
        const HsmhvSurface s = this->Solve(in);
        EXPECT_FALSE(s.ps0Converged);
        EXPECT_EQ(s.ps0Passes, 22);
        EXPECT_FALSE(s.pslConverged);
        EXPECT_EQ(s.pslPasses, 42);
        EXPECT_TRUE(std::isfinite(s.Psl.v));
        EXPECT_GE(s.Psl.v, s.Ps0.v);
        const std::wstring again = info >= 2 ? ps0 : L"";
        EXPECT_EQ(this->d.TakeLog(), ps0 + biases + again + psl + biases + (info >= 2 ? psl : L""));
    }
}

TYPED_TEST(HsmhvSurfaceTest, NewtonConvergesOverABiasGrid) {
    for (const wchar_t* type : {L"nmos", L"pmos"}) {
        this->Load(type);
        for (double vbs : {0.0, -3.0}) {
            int solved = 0;
            for (int i = 0; i < 50; ++i)
                for (int j = 0; j < 50; ++j) {
                    const Bias b{-3 + 15.0 * i / 49, 20.0 * j / 49, vbs};
                    const HsmhvSurface s = this->Solve(this->InputAt(b));
                    const bool finite = std::isfinite(s.Ps0.v) && std::isfinite(s.Psl.v) &&
                                        std::isfinite(s.Ps0.d[kHsVgs]) && std::isfinite(s.Psl.d[kHsVds]) &&
                                        std::isfinite(s.Qn0.v) && std::isfinite(s.Qb0.v);
                    // Without inversion charge the drain end is not solved.
                    const bool noChannel = s.VgVt.v <= 1e-12;
                    const bool ok =
                        finite && (s.accumulation || (s.ps0Converged && (noChannel || s.pslConverged)));
                    EXPECT_TRUE(ok) << b.vgs << " " << b.vds << " " << b.vbs;
                    solved += ok ? 1 : 0;
                }
            EXPECT_EQ(solved, 2500);
        }
        EXPECT_EQ(this->d.TakeLog(), L"");
    }
}

} // namespace
} // namespace tarvex
