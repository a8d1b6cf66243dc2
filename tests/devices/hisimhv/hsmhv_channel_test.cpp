// HiSIM-HV channel charge densities, symmetry shift, lateral field and the
// noise and non-quasi-static coefficients, fed with hand-chosen inputs: the
// limits at zero drain voltage and in deep saturation, the zones' choices and
// clamps, the shift against its closed form, and the coefficients against
// their formulas in each of their branches.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace tarvex {
namespace {

// A strong-inversion source end and normalised-current terms with a slope in every variable.
struct ChannelFixture {
    HsmhvSurface s;
    HsmhvChannelInput in;
    ChannelFixture(double pds, double xiint1) {
        s.flg_zone = 3;
        s.Ps0 = {1.0, 0.01, 0.02, 0.9, 1e-3};
        s.Xi0 = {35, 0.3, 0.8, 30, 0.01};
        s.Xi0p12 = {std::sqrt(35.0), 0.02, 0.07, 2.5, 1e-3};
        s.Xi0p32 = {35 * std::sqrt(35.0), 0.5, 2, 70, 0.03};
        s.Xilp32 = {40 * std::sqrt(40.0), 0.6, 3, 60, 0.02};
        s.Qb0 = {2e-3, 1e-5, 3e-5, 1e-4, 1e-7};
        s.Qn0 = {5e-3, 1e-5, 2e-5, 8e-3, 2e-7};
        s.VgVt = {1.5, 3e-3, 6e-3, 2.4, 6e-5};
        in.Pds = {pds, 0.05, 0.3, 0.2, 1e-4};
        in.Eta = {0.4, 0.01, -0.1, 0.05, 1e-4};
        in.Eta1 = {1.4, 0.01, -0.1, 0.05, 1e-4};
        in.Eta1p32 = {std::pow(1.4, 1.5), 0.01, -0.15, 0.07, 1e-4};
        in.Xiint1 = {xiint1, 0.02, 0.05, 2.4, 1e-3};
        in.Idd1 = {3.0, 0.03, 0.1, 0.5, 2e-3};
        in.Idd = {2.0, 0.02, 0.2, 0.4, 1e-3};
        in.Vgp = {2.5, 0.1, 0, 1, 0};
        in.Cox = {3.3e-3, 0, 0, 0, 0};
        in.fac1 = {0.3, 0, 0, 0, 1e-4};
        in.cnst0 = {3e-4, 0, 0, 0, 5e-7};
        in.beta = {38.7, 0, 0, 0, -0.13};
        in.beta_inv = {1 / 38.7, 0, 0, 0, 8.6e-5};
    }
};

// The fixture with every input moved by step along the slope in one variable.
HsmhvDual Moved(const HsmhvDual& q, std::size_t slope, double step) {
    return HsmhvDual(q.v + q.d[slope] * step);
}

TEST(HsmhvChannel, ZeroDrainVoltageAndDeepSaturationReachTheirLimits) {
    // Vds = 0: no potential drop and Xiint1 = sqrt(Xi0), so Zeta = 0, Ys = 1, Qiu = Cox*VgVt and Qdrat = 1/2.
    const ChannelFixture flat(0, std::sqrt(35.0));
    const HsmhvChannelCharge c = HsmhvChannelCharges(flat.s, flat.in);
    EXPECT_EQ(c.Zeta.v, 0);
    EXPECT_EQ(c.Ys.v, 1);
    EXPECT_DOUBLE_EQ(c.Qiu.v, flat.in.Cox.v * flat.s.VgVt.v);
    EXPECT_DOUBLE_EQ(c.Qdrat.v, 0.5);
    // Deep saturation: Ys falls towards 0, Qdrat towards 0.4 and Qiu towards 2/3 of Cox*VgVt.
    const ChannelFixture sat(300, std::sqrt(35.0));
    const HsmhvChannelCharge d = HsmhvChannelCharges(sat.s, sat.in);
    EXPECT_NEAR(d.Ys.v, 0, 1e-12);
    EXPECT_NEAR(d.Qdrat.v, 0.4, 1e-12);
    EXPECT_NEAR(d.Qiu.v, 2.0 / 3.0 * sat.in.Cox.v * sat.s.VgVt.v, 1e-12);
    // The bulk charge as the formula gives it at the fixture's values.
    const ChannelFixture mid(0.6, 6.2);
    const HsmhvChannelCharge m = HsmhvChannelCharges(mid.s, mid.in);
    const double beta = 38.7, eta = 0.4, zeta52 = 1 / (1.4 * std::pow(1.4, 1.5) + 1);
    const double xiint2 = 1.0 * 6.2 + 2 / (3 * beta) * 40 * std::sqrt(40.0) -
                          4 / (15 * beta) * 35 * std::sqrt(35.0) * zeta52 *
                              (std::pow(eta, 4) + 5 * std::pow(eta, 3) + 10 * eta * eta + 10 * eta + 5);
    const double qbu =
        beta * 3e-4 * (3e-4 * (0.5 - 35 - beta * 0.6 / 2) + 3.3e-3 * ((2.5 + 1 / beta) * 6.2 - xiint2)) / 3.0;
    EXPECT_NEAR(m.Qbu.v, qbu, 1e-14 * std::fabs(qbu));
    EXPECT_GT(m.Qdrat.v, 0.4);
    EXPECT_LT(m.Qdrat.v, 0.5);
}

TEST(HsmhvChannel, SlopesFollowTheInputs) {
    const ChannelFixture base(0.6, 6.2);
    const HsmhvChannelCharge c = HsmhvChannelCharges(base.s, base.in);
    const double h = 1e-6;
    for (std::size_t slope : {kHsVbs, kHsVds, kHsVgs, kHsT}) {
        HsmhvChannelCharge side[2];
        for (int k : {0, 1}) {
            const double step = k == 0 ? h : -h;
            ChannelFixture f = base;
            for (HsmhvDual* q : {&f.s.Ps0, &f.s.Xi0, &f.s.Xi0p12, &f.s.Xi0p32, &f.s.Xilp32, &f.s.VgVt})
                *q = Moved(*q, slope, step);
            for (HsmhvDual* q : {&f.in.Pds, &f.in.Eta, &f.in.Eta1, &f.in.Eta1p32, &f.in.Xiint1, &f.in.Idd1,
                                 &f.in.Vgp, &f.in.fac1, &f.in.cnst0, &f.in.beta, &f.in.beta_inv})
                *q = Moved(*q, slope, step);
            side[k] = HsmhvChannelCharges(f.s, f.in);
        }
        for (HsmhvDual HsmhvChannelCharge::*out : {&HsmhvChannelCharge::Qbu, &HsmhvChannelCharge::Qiu,
                                                   &HsmhvChannelCharge::Qdrat, &HsmhvChannelCharge::Ys}) {
            const double fd = ((side[0].*out).v - (side[1].*out).v) / (2 * h);
            // The difference's rounding is about 1e-16 of the value over the step.
            EXPECT_NEAR((c.*out).d[slope], fd, 1e-6 * std::fabs(fd) + 1e-9 * std::fabs((c.*out).v));
        }
    }
}

TEST(HsmhvChannel, ZonesChooseAndClampTheirCharges) {
    ChannelFixture f(0.6, 6.2);
    f.s.flg_zone = 1;
    HsmhvChannelCharge c = HsmhvChannelCharges(f.s, f.in);
    EXPECT_EQ(c.Qbu.v, f.s.Qb0.v);
    EXPECT_EQ(c.Qiu.d[kHsVgs], f.s.Qn0.d[kHsVgs]);
    EXPECT_EQ(c.Qdrat.v, 0.5);
    EXPECT_EQ(c.Ys.v, 0);
    f.s.VgVt.v = 1e-13; // no inversion charge
    c = HsmhvChannelCharges(f.s, f.in);
    EXPECT_EQ(c.Qiu.v, 0);
    EXPECT_EQ(c.Qbu.v, f.s.Qb0.v);

    // The transition zone blends with fdep; a negative blend is 0 with no slope.
    ChannelFixture g(0.6, 6.2);
    const HsmhvChannelCharge full = HsmhvChannelCharges(g.s, g.in);
    g.s.flg_zone = 2;
    g.s.fdep = {0.25, 0.1, 0.2, 0.3, 0.01};
    c = HsmhvChannelCharges(g.s, g.in);
    EXPECT_DOUBLE_EQ(c.Qiu.v, 0.25 * full.Qiu.v + 0.75 * g.s.Qn0.v);
    EXPECT_DOUBLE_EQ(c.Qdrat.v, 0.25 * full.Qdrat.v + 0.75 * 0.5);
    EXPECT_DOUBLE_EQ(c.Qdrat.d[kHsVgs], 0.25 * full.Qdrat.d[kHsVgs] + 0.3 * (full.Qdrat.v - 0.5));
    g.s.Qn0 = {-1, 1, 1, 1, 1};
    c = HsmhvChannelCharges(g.s, g.in);
    EXPECT_EQ(c.Qiu.v, 0);
    EXPECT_EQ(c.Qiu.d[kHsVgs], 0);
}

TEST(HsmhvChannel, SymmetryShiftAndLateralField) {
    // Pzadd = pzadd0*x/(exp(x) - 1), x = (Vds - Pds)/pzadd0, to the series' accuracy.
    const HsmhvDual ps0{1, 0, 0, 1, 0};
    for (const double vds : {0.0, 0.001, 0.004}) {
        const HsmhvDual pds{0.2 * vds, 0, 0.2, 0.01, 1e-4};
        const HsmhvSymmetry s = HsmhvSymmetryShift(vds, pds, 0.02, ps0);
        const double x = 0.8 * vds / 0.02;
        const double closed = x == 0 ? 0.02 : 0.02 * x / std::expm1(x);
        EXPECT_NEAR(s.Pzadd.v, closed, 1e-9 * closed);
        EXPECT_EQ(s.Ps0z.v, 1 + s.Pzadd.v);
        const HsmhvSymmetry up = HsmhvSymmetryShift(vds + 1e-7, HsmhvDual{pds.v + 0.2e-7}, 0.02, ps0);
        const HsmhvSymmetry down = HsmhvSymmetryShift(vds - 1e-7, HsmhvDual{pds.v - 0.2e-7}, 0.02, ps0);
        EXPECT_NEAR(s.Pzadd.d[kHsVds], (up.Pzadd.v - down.Pzadd.v) / 2e-7, 1e-6);
    }
    // A shift below 2.2e-15 is 0 exactly.
    const HsmhvSymmetry tiny = HsmhvSymmetryShift(5, HsmhvDual{}, 1e-17, ps0);
    EXPECT_EQ(tiny.Pzadd.v, 0);
    EXPECT_EQ(tiny.Pzadd.d[kHsVds], 0);

    const HsmhvDual idd{2, 0, 1, 0, 0}, qn0{4e-3, 0, 0, 1e-3, 0}, vt{0.025, 0, 0, 0, 8.6e-5};
    const HsmhvDual eqy = HsmhvLateralField(0, 1e-6, idd, qn0, vt, 1e-6);
    EXPECT_DOUBLE_EQ(eqy.v, 2 * 0.025 / (1e-6 * 4e-3));
    EXPECT_DOUBLE_EQ(eqy.d[kHsVgs], -eqy.v / 4e-3 * 1e-3);
    EXPECT_DOUBLE_EQ(eqy.d[kHsT], 8.6e-5 / 1e-6 * 2 / 4e-3);
    EXPECT_EQ(HsmhvLateralField(1, 1e-6, idd, qn0, vt, 1e-6).v, 0);
    EXPECT_EQ(HsmhvLateralField(0, 0, idd, qn0, vt, 1e-6).v, 0);
}

HsmhvNoiseInput NoiseFixture() {
    HsmhvNoiseInput in;
    in.conqs = 1;
    in.coflick = in.cothrml = in.coign = 1;
    in.flg_ign = 1;
    in.modeFlags = kHsmhvModeDcOp;
    in.Lch = {1e-6, 0, 1e-8, 0, 0};
    in.Mu = {0.05, 1e-3, 2e-3, 3e-3, -1e-4};
    in.VgVt = {1.2, 0.01, 0.02, 0.9, 1e-4};
    in.Cox = {3.3e-3, 0, 0, 1e-5, 0};
    in.Ps0 = 1;
    in.Psdl = 1.5;
    in.Qn0 = 4e-3;
    in.Xi0p12 = 6;
    in.Muun = 0.06;
    in.Ey = 3e5;
    in.Ys = 0.6;
    in.Ids = 1e-3;
    in.fac1 = 0.3;
    in.Qiu = 3e-3;
    in.kusaiL = 0.4;
    in.kusai00L = 0.5;
    in.kusai00 = 1.1;
    in.Vbsz = 0;
    in.beta = 38.7;
    in.beta_inv = 1 / 38.7;
    in.Pb2 = 0.8;
    in.Weff_nf = 5e-6;
    in.Weffcv_nf = 5e-6;
    in.Leff = 1e-6;
    in.dly1 = 1e-10;
    in.dly2 = 0.7;
    in.dly3_si = 8e-8;
    in.bb = 2;
    in.cit_si = 0;
    in.nfalp = 1e-19;
    in.nftrp = 1e-10;
    return in;
}

TEST(HsmhvNoiseCoefficients, TimeConstantsInTheirAnalysisStates) {
    struct Case {
        std::uint32_t flags;
        bool set;
    };
    const Case cases[] = {{kHsmhvModeDcOp, true},
                          {kHsmhvInitSmallSignal, true},
                          {kHsmhvModeTransient, true},
                          {kHsmhvModeTransient | kHsmhvInitTransient, false},
                          {0, false}};
    for (const Case& c : cases) {
        HsmhvNoiseInput in = NoiseFixture();
        in.modeFlags = c.flags;
        const HsmhvNoise n = HsmhvNoiseCoefficients(in);
        const double l = 1e-6, tau = 1e-10 * 0.7 * l * l / (0.7 * l * l + 1e-10 * 0.05 * 1.2 + 1e-50);
        EXPECT_DOUBLE_EQ(n.tau.v, c.set ? tau : 0) << c.flags;
        EXPECT_DOUBLE_EQ(n.taub.v, c.set ? 8e-8 * 3.3e-3 : 0);
        EXPECT_DOUBLE_EQ(n.taub.d[kHsVgs], c.set ? 8e-8 * 1e-5 : 0);
    }
    // The slope of tau in Vgs against a difference over the inputs' slopes.
    HsmhvNoiseInput in = NoiseFixture();
    const HsmhvNoise n = HsmhvNoiseCoefficients(in);
    const auto tauAt = [&](double step) {
        HsmhvNoiseInput m = in;
        m.Mu = HsmhvDual(in.Mu.v + in.Mu.d[kHsVgs] * step);
        m.VgVt = HsmhvDual(in.VgVt.v + in.VgVt.d[kHsVgs] * step);
        return HsmhvNoiseCoefficients(m).tau.v;
    };
    EXPECT_NEAR(n.tau.d[kHsVgs], (tauAt(1e-6) - tauAt(-1e-6)) / 2e-6, 1e-6 * std::fabs(n.tau.d[kHsVgs]));
    in.flg_noqi = 1;
    const HsmhvNoise none = HsmhvNoiseCoefficients(in);
    EXPECT_EQ(none.tau.v, 1e-10);
    EXPECT_EQ(none.Nflic, 0);
    EXPECT_EQ(none.Nthrml, 0);
    EXPECT_EQ(none.Sgate_coef, 0);
    EXPECT_EQ(none.Mud, 0);
    EXPECT_EQ(none.vdsat, 0);
}

TEST(HsmhvNoiseCoefficients, NoiseCoefficientsFollowTheirFormulas) {
    const HsmhvNoiseInput in = NoiseFixture();
    const HsmhvNoise n = HsmhvNoiseCoefficients(in);
    const double q = 1.6021918e-19;
    // Flicker.
    const double t1 = 4e-3 / q, t2 = (3.3e-3 + 4e-3 / 1.0) / 38.7 / q;
    const double t3 = 2 * 5e-6 * 1e-6 * 3e-3 / (q * 1e-6 * 5e-6) - t1, a = 1e-19 * 3e5 * 0.05;
    const double t4 =
        1 / ((t1 + t2) * (t3 + t2)) + 2 * a / (t3 - t1) * std::log((t3 + t2) / (t1 + t2)) + a * a;
    EXPECT_NEAR(n.Nflic, 1e-6 * 1e-10 / (38.7 * 1e-6 * 5e-6) * t4, 1e-12 * n.Nflic);
    // Thermal, with bb = 2: T7 = T12.
    const double t12 = 0.06 * (0.5 / 1e-6 + 1e-50) / 1e7, t9 = 1 + t12 * t12;
    const double mud = 0.06 / std::sqrt(t9);
    EXPECT_NEAR(n.Mud, mud, 1e-14);
    const double y = 0.6, mu = 0.05, ave = (mu + mud) / 2;
    const double nth = 5e-6 * 3.3e-3 * 1.2 * mu *
                       ((y * y + 3 * y + 6) * mu * mu + (3 * y * y + 4 * y + 3) * mu * mud +
                        (6 * y * y + 3 * y + 1) * mud * mud) /
                       (15 * 1e-6 * (1 + y) * ave * ave);
    EXPECT_NEAR(n.Nthrml, nth, 1e-12 * nth);
    // Induced gate noise and its correlation.
    const double s = std::sqrt(0.4), w = 1.2 + s;
    const double k = 20 * 1.2 * s * 1.5 + 4 * (1.21 + 0.16) + 42 * 1.1 * 0.4;
    EXPECT_NEAR(n.Sgate_coef, k / std::pow(w, 5), 1e-14);
    const double g = 3.3e-3 * 0.05 * 5e-6 / 1e-6;
    EXPECT_NEAR(n.Sigid_coef,
                0.5 * std::sqrt(15.0) * (0.4 + 4 * 1.2 * s + 1.1) / (6 * w * std::sqrt(k * w * nth / g)),
                1e-12);
    EXPECT_NEAR(n.Vdsat_r, 1 + 1.2 / (1 + 38.7 * 0.3 / 12) - 0.8, 1e-15);

    // bb inside the band around 2 gives the same T7; bb = 1 gives T7 = 1.
    HsmhvNoiseInput b = in;
    b.bb = 2.0000000000000004;
    EXPECT_EQ(HsmhvNoiseCoefficients(b).Mud, n.Mud);
    b.bb = 1;
    EXPECT_NEAR(HsmhvNoiseCoefficients(b).Mud, 0.06 / (1 + t12), 1e-14);
    // T3 = T1 takes the closed form; a non-positive ratio stays finite.
    b = in;
    b.Qiu = 4e-3; // -2*Qi/(q*Lch*W) = 2*Qiu/q, so T3 = T1
    const HsmhvNoise eq = HsmhvNoiseCoefficients(b);
    const double u1 = t1, u4 = 1 / ((u1 + t2) * (u1 + t2)) + 2 * a / (u1 + t2) + a * a;
    EXPECT_NEAR(eq.Nflic, 1e-6 * 1e-10 / (38.7 * 1e-6 * 5e-6) * u4, 1e-9 * eq.Nflic);
    b = in;
    b.cit_si = -0.119; // T2 between -T1 and -T3: the ratio is negative
    EXPECT_TRUE(std::isfinite(HsmhvNoiseCoefficients(b).Nflic));
}

} // namespace
} // namespace tarvex
