// HiSIM-HV overlap and extrinsic charges on a set-up instance: each side's
// choice of model in both orientations, the sloped charge and the gate-bulk
// charge against their formulas, the surface-potential charges' slopes
// against differences over the biases and the device temperature in
// accumulation, depletion and the limited branch, the external share, and
// the lateral-field charge.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

template <class T> class HsmhvOverlapTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    HsmhvTemperature heat;
    void Load(const std::wstring& card, const wchar_t* instance = L"m1 d g s b h") {
        d.Read(L".model h nmos level=73 coselfheat=1 rth0=0.1 " + card, {instance});
        d.SetupAndTemp();
        Heat(0);
    }
    void Heat(double rise) { heat = HsmhvDeviceTemperature(d.ModelOf(L"m1"), Mos(), 300.15, rise); }
    HSMHVinstance<T>& Mos() { return d.Mos(L"m1"); }
    double Cox0() { return Mos().Eps_ox / d.ModelOf(L"m1").tox; }
    // Channel-end potentials with slopes, as the surface potentials would give them.
    static HsmhvOverlapBias BiasAt(double vgs, double vds, double vbs, int fwd = 1) {
        HsmhvOverlapBias b;
        b.mode_fwd = fwd;
        b.Vds = b.Vdse = vds;
        b.Vgs = b.Vgse = vgs;
        b.Vbs = b.Vbse = vbs;
        b.Vbsz = {vbs, 1, 0, 0, 0};
        b.Vbs_bnd = 0.5;
        b.Vbs_max = 0.8;
        b.Ps0 = {0.9 + 0.1 * vgs, 0.5, 0.01, 0.1, 1e-3};
        b.Psl = {b.Ps0.v + 0.5 * vds, 0.5, 0.5, 0.1, 1e-3};
        b.Psdl = {b.Ps0.v + 0.6 * vds, 0.5, 0.6, 0.1, 1e-3};
        b.Eqy = {1e7, 0, 1e4, 1e3, 0};
        return b;
    }
    HsmhvOverlap At(const HsmhvOverlapBias& b) {
        return HsmhvOverlapCharges(d.ModelOf(L"m1"), Mos(), heat, b);
    }
};
TYPED_TEST_SUITE(HsmhvOverlapTest, test_support::HsmhvNumberTypes);

TYPED_TEST(HsmhvOverlapTest, EachSideTakesItsModelInBothOrientations) {
    const double w = [&] {
        this->Load(L"");
        return this->Mos().Weffcv_nf;
    }();
    // Constant model without a given capacitance: the overlap length times the oxide capacitance.
    this->Load(L"coovlps=0 coovlp=0", L"m1 d g s b h lovers=2e-8 loverld=5e-8");
    const double cox0 = this->Cox0();
    HsmhvOverlap o = this->At(this->BiasAt(2, 1, 0));
    EXPECT_DOUBLE_EQ(o.Cgso_c, -w * 2e-8 * cox0);
    EXPECT_DOUBLE_EQ(o.Cgdo_c, -w * 5e-8 * cox0);
    // Reversed, the source side takes the drain's length and given flag.
    this->Load(L"coovlps=0 coovlp=0 cgdo=1e-10", L"m1 d g s b h lovers=2e-8 loverld=5e-8");
    o = this->At(this->BiasAt(2, 1, 0, 0));
    EXPECT_DOUBLE_EQ(o.Cgso_c, -w * 1e-10);
    EXPECT_DOUBLE_EQ(o.Cgdo_c, -w * 2e-8 * cox0);

    // The sloped model: no doping in the overlap; a given capacitance adds its coefficient.
    this->Load(L"coovlps=1 novers=0 cgso=3e-10 ovslp=2.1e-7 ovmag=0.6", L"m1 d g s b h lovers=2e-8");
    const HsmhvOverlapBias b = this->BiasAt(2, 1, 0);
    o = this->At(b);
    const double t4 = cox0 * w * 2.1e-9 * (0.6 + 2), t5 = cox0 * w * 2e-8;
    EXPECT_NEAR(o.Qgos_slp.v, 2 * t5 - t4 * (1.2 - b.Ps0.v), 1e-12 * std::fabs(o.Qgos_slp.v));
    EXPECT_EQ(o.Qgos_slp.d[kHsVds], 0); // the source side does not follow Vds
    EXPECT_DOUBLE_EQ(o.Cgso_c, -w * 3e-10);
    EXPECT_EQ(o.Qovs.v, 0);
    // The gate-bulk overlap.
    this->Load(L"cgbo=1e-11");
    o = this->At(b);
    EXPECT_DOUBLE_EQ(o.Qgbo.v, -1e-11 * this->Mos().Lgate * 2);
    EXPECT_DOUBLE_EQ(o.Qgbo.d[kHsVbs], 1e-11 * this->Mos().Lgate);
}

TYPED_TEST(HsmhvOverlapTest, SurfacePotentialChargesFollowTheirSlopes) {
    struct Case {
        const wchar_t* region;
        double vgs, vds;
        // Above chi = 5 the limit follows the overlap potential, whose temperature slope the model defines
        // otherwise than as its derivative: there only the bias slopes are compared.
        bool temperature;
        // Below chi = 5 the potential is a cubic's root, while the slopes are those of the series equation it
        // approximates (measured up to 2.7e-2 apart, for the depletion charge's temperature slope).
        double tolerance;
    };
    // Drain side: Vgmt = Vds - Vgs - vfbover.
    const Case cases[] = {{L"accumulation", 2, 0.5, true, 1e-6},
                          {L"depletion", 0.6, 0.5, true, 3e-2},
                          {L"limited", 0.2, 1.0, false, 1e-6},
                          {L"deep limited", -3, 6, false, 1e-6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        this->Load(L"coovlp=1 nover=1e17 vfbover=-0.2 qovsm=0.2", L"m1 d g s b h loverld=1e-6");
        const HsmhvOverlapBias b = this->BiasAt(c.vgs, c.vds, -0.3);
        const HsmhvOverlap o = this->At(b);
        const double h = 1e-6;
        const auto moved = [&](double dg, double dd, double db) {
            HsmhvOverlapBias m = this->BiasAt(c.vgs + dg, c.vds + dd, -0.3 + db);
            return this->At(m);
        };
        for (HsmhvDual HsmhvOverlap::*q : {&HsmhvOverlap::Qovd, &HsmhvOverlap::Qbovd}) {
            const double v = (o.*q).v;
            const auto near = [&](double analytic, double p, double m, double step) {
                const double fd = (p - m) / (2 * step);
                EXPECT_NEAR(analytic, fd, c.tolerance * std::fabs(fd) + 1e-9 * std::fabs(v));
            };
            near((o.*q).d[kHsVgs], (moved(h, 0, 0).*q).v, (moved(-h, 0, 0).*q).v, h);
            near((o.*q).d[kHsVds], (moved(0, h, 0).*q).v, (moved(0, -h, 0).*q).v, h);
            if (!c.temperature) continue;
            this->Heat(0.01);
            const double up = (this->At(b).*q).v;
            this->Heat(-0.01);
            const double down = (this->At(b).*q).v;
            this->Heat(0);
            near((o.*q).d[kHsT], up, down, 0.01);
        }
    }
}

TYPED_TEST(HsmhvOverlapTest, ExternalShareAndLateralFieldCharge) {
    // The whole overlap outside: the internal charges vanish and the external one follows the outer biases.
    this->Load(L"coovlp=1 nover=1e17 cvdsover=1", L"m1 d g s b h loverld=1e-6");
    HsmhvOverlapBias b = this->BiasAt(2, 0.5, -0.3);
    b.Vdse = 0.7;
    const HsmhvOverlap o = this->At(b);
    EXPECT_EQ(o.Qovd.v, 0);
    EXPECT_EQ(o.Qbovd.v, 0);
    EXPECT_NE(o.Qovd_ext.v, 0);
    b.Vdse = 0.7 + 1e-6;
    const double up = this->At(b).Qovd_ext.v;
    b.Vdse = 0.7 - 1e-6;
    EXPECT_NEAR(o.Qovd_ext.d[kHsVds], (up - this->At(b).Qovd_ext.v) / 2e-6,
                1e-6 * std::fabs(o.Qovd_ext.d[kHsVds]));

    // The lateral-field charge off, its bulk term alone.
    this->Load(L"xqy=0 xqy1=1e-3");
    const HsmhvOverlap y = this->At(this->BiasAt(2, 1, -0.5));
    EXPECT_DOUBLE_EQ(y.Qy.v, this->Mos().Xqy1 * -0.5);
    EXPECT_DOUBLE_EQ(y.Qy.d[kHsVbs], this->Mos().Xqy1);
    // On, with the pinch-off potential reached before the lateral reach: -(Vds - clm1*Vds - (1 - clm1)*(Psdl
    // - Ps0)).
    this->Load(L"xqy=2e-8 xqy1=0 clm1=0.7");
    const HsmhvOverlapBias z = this->BiasAt(2, 1, 0);
    const HsmhvOverlap q = this->At(z);
    const double k = 1.3 * this->Mos().Weffcv_nf * 1.034943e-10 * this->Mos().Wdpl_coef / 2e-8;
    EXPECT_NEAR(q.Qy.v, -(0.3 * 1 - 0.3 * 0.6) * k, 1e-12 * k);
    EXPECT_GE(q.Qy.d[kHsVds], 0);
}

} // namespace
} // namespace tarvex
