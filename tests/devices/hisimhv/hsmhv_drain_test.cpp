// HiSIM-HV normalised drain current: no drop and no current at Vds = 0, no
// length reduction without the modulation coefficients, the short-channel
// warning and floor, and the slopes of the current and the channel length
// against differences of the whole chain from the terminal biases in inversion.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

// Rebuilds the whole chain from terminal biases for every evaluation. At leaves surface, th and
// bias from its latest call and Current adds terms, so a test must read these members before
// evaluating another point. The members are public because SubstrateAt, a free function, reads
// them too.
template <class T> class HsmhvDrainTest : public ::testing::Test {
public:
    HsmhvDeck<T> d;
    HsmhvSurface surface;
    HsmhvThreshold th;
    // The card goes straight after the model name, so it must begin with the type, nmos or pmos;
    // level=73 is added last.
    void Load(const std::wstring& card) {
        d.Read(L".model h " + card + L" level=73", {L"m1 d g s b h"});
        d.SetupAndTemp();
    }
    // Evaluates temperature, biases, threshold, surface potential and normalised current in that
    // order, since each stage takes results of those before it. The same voltages serve as both
    // bias triples, with the substrate at 0. Voltages are given in the device's own sense: a pmos
    // card takes the same positive values as an nmos one.
    HsmhvDrainTerms At(double vds, double vgs, double vbs) {
        auto& model = d.ModelOf(L"m1");
        auto& here = d.Mos(L"m1");
        const HsmhvTemperature t = HsmhvDeviceTemperature(model, here, 300.15, 0);
        const HsmhvBias b = HsmhvPrepareBiases(model, here, t, {vds, vgs, vbs, vds, vgs, vbs, 0});
        th = HsmhvThresholdShifts(model, here, t, b, vds, vgs);
        HsmhvSurfaceInput in;
        in.Vgp = th.Vgp;
        in.fac1 = th.fac1;
        in.Cox = th.Cox;
        in.Cox_inv = th.Cox_inv;
        // The temperature-dependent quantities enter as plain values without slopes; the tests
        // here compare slopes in the three voltages only.
        in.beta = HsmhvDual(here.beta);
        in.beta_inv = HsmhvDual(here.beta_inv);
        in.cnst0 = HsmhvDual(here.cnst0);
        in.cnst1 = HsmhvDual(here.cnst1);
        in.Eg = HsmhvDual(here.Eg);
        in.Pb2 = HsmhvDual(here.Pb2);
        // The surface solution gets the clamped bulk voltage of the bias stage, but the unshifted
        // gate and drain voltages below.
        in.Vbsz = b.Vbsz;
        in.Vbszd = b.Vbszd;
        in.beta2 = here.beta2;
        in.von = th.von.v;
        in.Vfbc = here.binned[kHbVfbc];
        in.Vgs = vgs;
        in.Vds = vds;
        in.qNsub_esi = here.qNsub_esi;
        in.Ddlt = here.Ddlt;
        surface = HsmhvSurfacePotentials(d.g, in);
        bias = b;
        // The braces fill the input by position, so their order must follow the declaration of its
        // members.
        return HsmhvNormalisedCurrent(d.g, here, surface,
                                      {th.Vgp, th.Cox, th.Wvds, in.cnst0, in.beta, in.beta_inv, b.Vbsz, vds});
    }
    HsmhvBias bias;
    HsmhvDrainTerms terms;
    // The drain current at intrinsic biases, the outer ones held at (vdse, vgse, vbse).
    HsmhvDrainCurrent Current(double vds, double vgs, double vbs, double vdse, double vgse, double vbse) {
        // At has to run first: the charge and mobility inputs below read the surface, th and bias
        // it leaves behind. It sees only the intrinsic biases; the outer ones enter through Vdse,
        // Vgse and Vbse alone, which lets a test move one set and hold the other.
        terms = At(vds, vgs, vbs);
        const HsmhvDrainTerms& dt = terms;
        auto& here = d.Mos(L"m1");
        const HsmhvTemperature t = HsmhvDeviceTemperature(d.ModelOf(L"m1"), here, 300.15, 0);
        const HsmhvDual beta = HsmhvDual(here.beta), beta_inv = HsmhvDual(here.beta_inv);
        // Thirteen duals are matched by position, so two exchanged entries would still compile and
        // only give wrong charges.
        const HsmhvChannelCharge c =
            HsmhvChannelCharges(surface, {dt.Pds, dt.Eta, dt.Eta1, dt.Eta1p32, dt.Xiint1, dt.Idd1, dt.Idd,
                                          th.Vgp, th.Cox, th.fac1, HsmhvDual(here.cnst0), beta, beta_inv});
        HsmhvMobilityInput in;
        in.Qbu = c.Qbu;
        in.Qiu = c.Qiu;
        in.Ps0 = surface.Ps0;
        in.Qn0 = surface.Qn0;
        in.VgVt = surface.VgVt;
        in.Cox_inv = th.Cox_inv;
        in.Pb2_pt = th.Pb2_pt;
        in.Pb2_vbs = th.Pb2_vbs;
        in.Vgsz = bias.Vgsz;
        in.Vbszd = bias.Vbszd;
        in.Vdsz = bias.Vdsz;
        in.beta = beta;
        in.beta_inv = beta_inv;
        in.Vds = vds;
        in.Vdse = vdse;
        in.Vgse = vgse;
        in.Vbse = vbse;
        in.corsrd_eff = bias.corsrd_eff;
        // No channel is reported in accumulation or when VgVt is at most 1e-12, the range in which
        // the charge stage is expected to give no inversion charge (its own test uses 1e-13).
        in.channel = !surface.accumulation && surface.VgVt.v > 1e-12;
        return HsmhvDrainCurrentOf(d.ModelOf(L"m1"), here, t, dt, in);
    }
};
TYPED_TEST_SUITE(HsmhvDrainTest, test_support::HsmhvNumberTypes);

TYPED_TEST(HsmhvDrainTest, NoDropNoCurrentAtZeroDrainVoltage) {
    this->Load(L"nmos");
    const HsmhvDrainTerms t = this->At(0, 1.5, 0);
    const auto& i = this->d.Mos(L"m1");
    const HsmhvSurface& s = this->surface;
    EXPECT_EQ(t.Pds.v, 0);
    EXPECT_EQ(t.Idd.v, 0);
    // With no drop the source and drain ends coincide, and the mean term reduces to the square
    // root of Xi0.
    EXPECT_DOUBLE_EQ(t.Xiint1.v, s.Xi0p12.v);
    const HsmhvThreshold& th = this->th;
    // Idd1 does not vanish with the drop. Its closed form at zero drop is compared, so a 0/0 in
    // the general expression would show up here.
    EXPECT_DOUBLE_EQ(t.Idd1.v, i.beta * th.Cox.v * (th.Vgp.v + i.beta_inv - s.Ps0.v) +
                                   i.beta * i.cnst0 * (0.5 / s.Xi0p12.v - s.Xi0p12.v));
}

TYPED_TEST(HsmhvDrainTest, ModulationOffLeavesTheEffectiveLength) {
    this->Load(L"nmos clm2=0 clm3=0");
    const HsmhvDrainTerms t = this->At(2, 1.5, 0);
    // Both comparisons are exact: with the coefficients at 0 nothing may be subtracted from Leff,
    // not even a rounding error. The positive current shows that the channel was on when this was
    // checked.
    EXPECT_EQ(t.Lred.v, 0);
    EXPECT_EQ(t.Lch.v, this->d.Mos(L"m1").Leff);
    EXPECT_GT(t.Idd.v, 0);
}

TYPED_TEST(HsmhvDrainTest, TooShortAChannelWarnsAndStopsAtOneNanometre) {
    // The huge coefficient makes the length reduction far exceed the channel, which forces the
    // floor.
    this->Load(L"nmos clm6=1e9 clm5=1");
    const HsmhvDrainTerms t = this->At(3, 2, 0);
    EXPECT_EQ(t.Lch.v, 1e-9);
    // The floor is a constant, so the slopes must be cleared along with the value; slopes kept
    // from the unlimited length would not match it.
    EXPECT_EQ(t.Lch.d[kHsVds], 0);
    EXPECT_EQ(t.Lch.d[kHsVgs], 0);
    const std::wstring log = this->d.TakeLog();
    EXPECT_NE(log.find(L"*** warning(HiSIM): actual channel length is too small. (Lch="), std::wstring::npos);
    EXPECT_NE(log.find(L"                    CLM5 and/or CLM6 might be too large.\n"), std::wstring::npos);
}

// In inversion: below it the current is a difference of two potentials each solved to 1e-12 V, and a
// difference over a small step is no longer a measure of the slope.
TYPED_TEST(HsmhvDrainTest, SlopesMatchDifferencesInInversion) {
    for (const wchar_t* card : {L"nmos", L"pmos", L"nmos clm1=0.5 clm2=2 clm3=1"}) {
        this->Load(card);
        for (const double vgs : {2.0, 3.0})
            for (const double vds : {0.05, 0.5, 5.0})
                for (const double vbs : {-1.0, 0.0}) {
                    SCOPED_TRACE(std::wstring(card).size() * 1000 + vgs * 100 + vds * 10 + vbs);
                    const HsmhvDrainTerms t0 = this->At(vds, vgs, vbs);
                    // The step is larger than in the bias tests because the potentials are solved
                    // only to about 1e-12 V. The allowed noise is 1e-11 of the value over the
                    // step, or 1e-7 of the value per volt.
                    const double h = 1e-4;
                    const std::pair<const char*, HsmhvDual HsmhvDrainTerms::*> qs[] = {
                        {"Idd", &HsmhvDrainTerms::Idd}, {"Lch", &HsmhvDrainTerms::Lch}};
                    for (const auto& entry : qs) {
                        const char* name = entry.first;
                        const auto f = entry.second;  // a plain local: clang 14 cannot capture a structured binding in a lambda
                        SCOPED_TRACE(name);
                        const HsmhvDual q = t0.*f;
                        const double noise = 1e-11 * std::fabs(q.v);
                        // Each call of fd runs the full chain twice. It moves the outer biases
                        // with the inner ones, as At uses one set for both.
                        const auto fd = [&](double dd, double dg, double db) {
                            return ((this->At(vds + dd, vgs + dg, vbs + db).*f).v -
                                    (this->At(vds - dd, vgs - dg, vbs - db).*f).v) /
                                   (2 * h);
                        };
                        const double slopes[3] = {q.d[kHsVds], q.d[kHsVgs], q.d[kHsVbs]};
                        const double fds[3] = {fd(h, 0, 0), fd(0, h, 0), fd(0, 0, h)};
                        for (int k = 0; k < 3; ++k)
                            EXPECT_NEAR(slopes[k], fds[k], 1e-4 * std::fabs(fds[k]) + noise / h) << k;
                    }
                }
    }
}

TYPED_TEST(HsmhvDrainTest, VelocitySaturationTakesTheClosedFormsAtOneAndTwo) {
    // The mobility is Muun / (1 + t1^bb)^(1/bb). The value 1 + 1e-15 has to take the closed form
    // of bb = 1, and 1.5 needs the general power.
    for (const double bb : {1.0, 1.0 + 1e-15, 2.0, 1.5}) {
        SCOPED_TRACE(bb);
        this->Load(L"nmos bb=" + std::to_wstring(bb));
        // The card's text has six decimals, so 1 + 1e-15 would arrive as 1.000000. Setting the
        // field directly after set-up keeps the exact value.
        this->d.ModelOf(L"m1").bb = bb;
        const HsmhvDrainCurrent c = this->Current(1, 2, 0, 1, 2, 0);
        // The ratio of the field-driven velocity to the saturation velocity, formed from the
        // returned field so that the check is independent of how that field was found.
        const double t1 = c.Muun.v * c.Ey.v / this->d.Mos(L"m1").Vmax_T;
        const double expect = bb < 1.1  ? 1 / (1 + t1)
                              : bb == 2 ? 1 / std::sqrt(1 + t1 * t1)
                                        : std::pow(1 + std::pow(t1, 1.5), -1 / 1.5);
        EXPECT_DOUBLE_EQ(c.Mu.v, c.Muun.v * expect);
    }
    // With next to no current the lateral field is its floor: Mu = Muun/1.2 for bb = 1.
    this->Load(L"nmos bb=1");
    const HsmhvDrainCurrent c = this->Current(1e-9, 2, 0, 1e-9, 2, 0);
    // The factor 1/1.2 is 1/(1 + t1) at t1 = 0.2, so the floor of the field corresponds to a fifth
    // of the saturation velocity.
    EXPECT_NEAR(c.Mu.v, c.Muun.v / 1.2, 1e-6 * c.Muun.v);
}

TYPED_TEST(HsmhvDrainTest, NoDrainVoltageNoCurrent) {
    // The second card adds the coisti current path and the third the corsrd=2 resistance; neither
    // may leave even a rounding residue at zero drain voltage, hence the exact comparison.
    for (const wchar_t* card :
         {L"nmos", L"pmos coisti=1 nsti=1e17 wsti=1e-7", L"nmos corsrd=2 rd23=100 rd21=0.5"}) {
        SCOPED_TRACE(card);
        this->Load(card);
        for (const double vgs : {0.5, 2.0})
            EXPECT_EQ(this->Current(0, vgs, -0.5, 0, vgs, -0.5).Ids.v, 0);
    }
}

TYPED_TEST(HsmhvDrainTest, CurrentSlopesMatchDifferencesInInversion) {
    for (const wchar_t* card :
         {L"nmos", L"pmos", L"nmos coisti=1 nsti=1e17 wsti=1e-7",
          L"nmos corsrd=2 rd23=100 rd20=0.5 rd21=0.5 rd22=1e-3 rd24=10 rd25=1", L"nmos bb=1.5"}) {
        this->Load(card);
        for (const double vgs : {2.0, 3.0})
            for (const double vds : {0.05, 0.5, 5.0})
                for (const double vbs : {-1.0, 0.0}) {
                    SCOPED_TRACE(std::wstring(card) + L" " + std::to_wstring(vgs) + L" " +
                                 std::to_wstring(vds) + L" " + std::to_wstring(vbs));
                    // Only the intrinsic biases move; the outer ones stay at the centre point. The
                    // difference therefore measures the partial slopes that the dual holds,
                    // without the outer voltages' effect on the resistance.
                    const auto ids = [&](double d, double g, double b) {
                        return this->Current(d, g, b, vds, vgs, vbs).Ids;
                    };
                    const HsmhvDual q = ids(vds, vgs, vbs);
                    // The tolerance below scales with the current, so a current of 0 or less would
                    // make the comparison meaningless and ends the test.
                    ASSERT_GT(q.v, 0);
                    const HsmhvDrainCurrent c = this->Current(vds, vgs, vbs, vds, vgs, vbs);
                    // Confirms that the extra current path really conducts at this bias, so its
                    // slopes are part of what is compared.
                    if (std::wstring(card).find(L"coisti") != std::wstring::npos) {
                        EXPECT_GT(c.Isti.v, 0);
                    }
                    // More resistance must lower the current; a value of 0 would mean that the
                    // resistance had no effect in this test.
                    if (std::wstring(card).find(L"corsrd") != std::wstring::npos) {
                        EXPECT_LT(c.Ids_dRdi, 0);
                    }
                    // For a current of 1e-3 A the noise allowance is 1e-11 * 1e-3 / 1e-4 = 1e-10 A
                    // per volt.
                    const double h = 1e-4, noise = 1e-11 * q.v / h;
                    const double fds[3] = {(ids(vds + h, vgs, vbs).v - ids(vds - h, vgs, vbs).v) / (2 * h),
                                           (ids(vds, vgs + h, vbs).v - ids(vds, vgs - h, vbs).v) / (2 * h),
                                           (ids(vds, vgs, vbs + h).v - ids(vds, vgs, vbs - h).v) / (2 * h)};
                    EXPECT_NEAR(q.d[kHsVds], fds[0], 1e-4 * std::fabs(fds[0]) + noise);
                    EXPECT_NEAR(q.d[kHsVbs], fds[2], 1e-4 * std::fabs(fds[2]) + noise);
                    // The resistance's gate term follows the outer gate voltage, held here.
                    if (std::wstring(card).find(L"rd20") == std::wstring::npos) {
                        EXPECT_NEAR(q.d[kHsVgs], fds[1], 1e-4 * std::fabs(fds[1]) + noise);
                    }
                }
    }
}

// The substrate stage's input from the chain at intrinsic biases, the outer drain voltage at vdse.
template <class F> HsmhvSubstrate SubstrateAt(F& f, double vds, double vgs, double vbs, double vdse) {
    // This call must come before everything else here, since it refreshes the terms, surface, th
    // and bias that fill the input. The outer gate and bulk voltages equal the intrinsic ones;
    // only the outer drain voltage can differ.
    const HsmhvDrainCurrent c = f.Current(vds, vgs, vbs, vdse, vgs, vbs);
    auto& here = f.d.Mos(L"m1");
    const HsmhvSurface& s = f.surface;
    HsmhvSubstrateInput in;
    in.Ids = c.Ids;
    in.Mu = c.Mu;
    in.Psdl = f.terms.Psdl;
    in.Lch = f.terms.Lch;
    // Current does not keep the shifted source potential, so it is formed again from the drop and
    // surface potential of the same bias point.
    in.Ps0z = HsmhvSymmetryShift(vds, f.terms.Pds, f.d.ModelOf(L"m1").pzadd0, s.Ps0).Ps0z;
    in.Ps0 = s.Ps0;
    in.VgVt = s.VgVt;
    in.Xi0 = s.Xi0;
    in.Xi0p12 = s.Xi0p12;
    in.Xi0p32 = s.Xi0p32;
    in.Xil = s.Xil;
    in.Xilp12 = s.Xilp12;
    in.Xilp32 = s.Xilp32;
    in.Vgp = f.th.Vgp;
    in.dVth = f.th.dVth;
    in.Vbszd = f.bias.Vbszd;
    in.Vdsz = f.bias.Vdsz;
    in.beta = HsmhvDual(here.beta);
    in.beta_inv = HsmhvDual(here.beta_inv);
    in.cnst0 = HsmhvDual(here.cnst0);
    in.Cox0 = f.th.Cox0;
    in.Ldrift = f.bias.Ldrift;
    in.Vdse = vdse;
    // By the chain rule the product of these two is the slope of Ids in the outer drain voltage,
    // which the substrate stage needs for Isub_dVdse.
    in.Ids_dRdi = c.Ids_dRdi;
    in.Rdi_dVdse = c.Rdi_dVdse;
    in.flg_noqi = s.flg_noqi;
    return HsmhvSubstrateCurrent(f.d.ModelOf(L"m1"), here, in);
}

// Starts with a blank because it is appended to the device type. Tests append further settings
// after it and rely on the later value of a repeated parameter taking effect.
constexpr const wchar_t* kSubstrateCard =
    L" coisub=1 sub1=10 sub2=20 subld1=1e-3 subld2=1e-3 ibpc1=1e4 ibpc2=0.1";

TYPED_TEST(HsmhvDrainTest, SubstrateCurrentNeedsTheSwitchAndACurrent) {
    // The card now holds coisub=1 and then coisub=0; the second one switches the substrate current
    // off although a drain current flows.
    this->Load(std::wstring(L"nmos") + kSubstrateCard + L" coisub=0");
    EXPECT_EQ(SubstrateAt(*this, 3, 2, 0, 3).Isub.v, 0);
    this->Load(std::wstring(L"nmos") + kSubstrateCard);
    // The switch is on here, so the zeros come from the missing drain current alone.
    const HsmhvSubstrate zero = SubstrateAt(*this, 0, 2, 0, 0);
    EXPECT_EQ(zero.Isub.v, 0);
    EXPECT_EQ(zero.IdsIBPC.v, 0);
    const HsmhvSubstrate on = SubstrateAt(*this, 3, 2, 0, 3);
    EXPECT_GT(on.Isub.v, 0);
    // Only a nonzero value is required; the test does not fix the sign of this term.
    EXPECT_NE(on.IdsIBPC.v, 0);
}

TYPED_TEST(HsmhvDrainTest, SubstrateSlopesMatchDifferencesInInversion) {
    // Without the drift resistance, and with it on the drain-extension share alone: the outer drain voltage
    // moves the substrate current through that share only.
    for (const wchar_t* type : {L"nmos corsrd=0", L"pmos corsrd=0", L"nmos corsrd=2 rd23=100 rd21=0.5"}) {
        const bool rdi = std::wstring(type).find(L"corsrd=2") != std::wstring::npos;
        // With the resistance on, sub1=0 overrides the 10 of the shared card and leaves the subld1
        // and subld2 share to supply the current.
        this->Load(type + std::wstring(kSubstrateCard) + (rdi ? L" sub1=0" : L""));
        for (const double vgs : {2.0, 3.0})
            for (const double vds : {0.5, 5.0})
                for (const double vbs : {-1.0, 0.0}) {
                    SCOPED_TRACE(std::wstring(type) + L" " + std::to_wstring(vgs) + L" " +
                                 std::to_wstring(vds) + L" " + std::to_wstring(vbs));
                    const double h = 1e-4;
                    const HsmhvSubstrate s0 = SubstrateAt(*this, vds, vgs, vbs, vds);
                    // Also shows that the remaining share gives a current by itself on the card
                    // with sub1=0.
                    ASSERT_GT(s0.Isub.v, 0);
                    for (const auto f : {&HsmhvSubstrate::Isub, &HsmhvSubstrate::IdsIBPC}) {
                        const HsmhvDual q = s0.*f;
                        const double noise = 1e-11 * std::fabs(q.v) / h;
                        // The outer drain voltage is held at vds while the intrinsic one moves,
                        // but the outer gate and bulk follow the inner ones, unlike in the test of
                        // the drain current's slopes.
                        const auto at = [&](double d, double g, double b) {
                            return (SubstrateAt(*this, vds + d, vgs + g, vbs + b, vds).*f).v;
                        };
                        const double fds[3] = {(at(h, 0, 0) - at(-h, 0, 0)) / (2 * h),
                                               (at(0, h, 0) - at(0, -h, 0)) / (2 * h),
                                               (at(0, 0, h) - at(0, 0, -h)) / (2 * h)};
                        EXPECT_NEAR(q.d[kHsVds], fds[0], 1e-4 * std::fabs(fds[0]) + noise);
                        EXPECT_NEAR(q.d[kHsVgs], fds[1], 1e-4 * std::fabs(fds[1]) + noise);
                        EXPECT_NEAR(q.d[kHsVbs], fds[2], 1e-4 * std::fabs(fds[2]) + noise);
                    }
                    // Here the intrinsic biases stay and only the outer drain voltage moves, which
                    // isolates Isub_dVdse. The absolute part of the tolerance covers a slope of 0,
                    // where the relative part vanishes.
                    const double fd = (SubstrateAt(*this, vds, vgs, vbs, vds + h).Isub.v -
                                       SubstrateAt(*this, vds, vgs, vbs, vds - h).Isub.v) /
                                      (2 * h);
                    EXPECT_NEAR(s0.Isub_dVdse, fd, 1e-4 * std::fabs(fd) + 1e-11 * s0.Isub.v / h);
                }
    }
}

} // namespace
} // namespace tarvex
