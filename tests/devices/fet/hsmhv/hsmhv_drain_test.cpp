// HiSIM-HV normalised drain current: no drop and no current at Vds = 0, no
// length reduction without the modulation coefficients, the short-channel
// warning and floor, and the slopes of the current and the channel length
// against differences of the whole chain from the terminal biases in inversion.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/fet/hsmhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

// The tests share one path: Load reads a one-transistor deck and sets it up, then At runs the
// evaluation stages in order, from temperature through biases, threshold and surface potential to
// the normalised current. At returns the current's terms by value and leaves the threshold and
// surface results in the fixture, where a test can compare against them. Those two are overwritten
// by the next At, whereas returned terms stay valid, which the slope test relies on.
template <class T> class HsmhvDrainTest : public ::testing::Test {
protected:
    // The instance in this deck holds the set-up values At reads, so Load must come before At.
    HsmhvDeck<T> d;
    HsmhvSurface surface;
    HsmhvThreshold th;
    void Load(const std::wstring& card) {
        d.Read(L".model h " + card + L" level=73", {L"m1 d g s b h"});
        d.SetupAndTemp();
    }
    HsmhvDrainTerms At(double vds, double vgs, double vbs) {
        auto& model = d.ModelOf(L"m1");
        auto& here = d.Mos(L"m1");
        const HsmhvTemperature t = HsmhvDeviceTemperature(model, here, 300.15, 0);
        // Each bias is given twice, so a step in vds, vgs or vbs moves both copies together and a
        // difference sees the full effect of that voltage.
        const HsmhvBias b = HsmhvPrepareBiases(model, here, t, {vds, vgs, vbs, vds, vgs, vbs, 0});
        th = HsmhvThresholdShifts(model, here, t, b, vds, vgs);
        HsmhvSurfaceInput in;
        in.Vgp = th.Vgp;
        in.fac1 = th.fac1;
        in.Cox = th.Cox;
        in.Cox_inv = th.Cox_inv;
        // Instance values do not vary with the biases, so they enter as constants; Vgp, fac1 and
        // Cox come from the threshold stage with their slopes.
        in.beta = HsmhvConst(here.beta);
        in.beta_inv = HsmhvConst(here.beta_inv);
        in.cnst0 = HsmhvConst(here.cnst0);
        in.cnst1 = HsmhvConst(here.cnst1);
        in.Eg = HsmhvConst(here.Eg);
        in.Pb2 = HsmhvConst(here.Pb2);
        in.Vbsz = b.Vbsz;
        in.Vbszd = b.Vbszd;
        in.beta2 = here.beta2;
        // Only the value of von is passed on, without its slopes.
        in.von = th.von.v;
        in.Vfbc = here.binned[kHbVfbc];
        in.Vgs = vgs;
        in.Vds = vds;
        in.qNsub_esi = here.qNsub_esi;
        in.Ddlt = here.Ddlt;
        // The current stage takes this result as input, so the potentials have to be solved first,
        // from the same threshold terms and constants.
        surface = HsmhvSurfacePotentials(d.g, in);
        return HsmhvNormalisedCurrent(d.g, here, surface,
                                      {th.Vgp, th.Cox, th.Wvds, in.cnst0, in.beta, in.beta_inv, b.Vbsz, vds});
    }
};
TYPED_TEST_SUITE(HsmhvDrainTest, test_support::HsmhvNumberTypes);

TYPED_TEST(HsmhvDrainTest, NoDropNoCurrentAtZeroDrainVoltage) {
    this->Load(L"nmos");
    const HsmhvDrainTerms t = this->At(0, 1.5, 0);
    const auto& i = this->d.Mos(L"m1");
    const HsmhvSurface& s = this->surface;
    // The zeros are compared exactly: a small residue of drop or current at vds = 0 would fail.
    EXPECT_EQ(t.Pds.v, 0);
    EXPECT_EQ(t.Idd.v, 0);
    EXPECT_DOUBLE_EQ(t.Xiint1.v, s.Xi0p12.v);
    const HsmhvThreshold& th = this->th;
    // Idd1 has its own limit at zero drop, built from the source-side values Ps0 and Xi0p12; s and
    // th refer to what the At call above left.
    EXPECT_DOUBLE_EQ(t.Idd1.v, i.beta * th.Cox.v * (th.Vgp.v + i.beta_inv - s.Ps0.v) +
                                   i.beta * i.cnst0 * (0.5 / s.Xi0p12.v - s.Xi0p12.v));
}

TYPED_TEST(HsmhvDrainTest, ModulationOffLeavesTheEffectiveLength) {
    this->Load(L"nmos clm2=0 clm3=0");
    const HsmhvDrainTerms t = this->At(2, 1.5, 0);
    EXPECT_EQ(t.Lred.v, 0);
    EXPECT_EQ(t.Lch.v, this->d.Mos(L"m1").Leff);
    // A positive current shows that the device is on, so the zero reduction is not just the result
    // of an idle channel.
    EXPECT_GT(t.Idd.v, 0);
}

TYPED_TEST(HsmhvDrainTest, TooShortAChannelWarnsAndStopsAtOneNanometre) {
    // These coefficients make the reduction far larger than the channel, so the floor has to act.
    this->Load(L"nmos clm6=1e9 clm5=1");
    const HsmhvDrainTerms t = this->At(3, 2, 0);
    EXPECT_EQ(t.Lch.v, 1e-9);
    // At the floor Lch is a constant, so its slopes must be zero too; keeping the unclamped ones
    // would contradict the value.
    EXPECT_EQ(t.Lch.dVds, 0);
    EXPECT_EQ(t.Lch.dVgs, 0);
    const std::wstring log = this->d.TakeLog();
    // The search stops at "(Lch=" because the printed length is not part of what is checked.
    EXPECT_NE(log.find(L"*** warning(HiSIM): actual channel length is too small. (Lch="), std::wstring::npos);
    EXPECT_NE(log.find(L"                    CLM5 and/or CLM6 might be too large.\n"), std::wstring::npos);
}

// In inversion: below it the current is a difference of two potentials each solved to 1e-12 V, and a
// difference over a small step is no longer a measure of the slope.
TYPED_TEST(HsmhvDrainTest, SlopesMatchDifferencesInInversion) {
    // The pmos card gets the same positive biases, since At hands them to the evaluation without a
    // change of sign.
    for (const wchar_t* card : {L"nmos", L"pmos", L"nmos clm1=0.5 clm2=2 clm3=1"}) {
        this->Load(card);
        for (const double vgs : {2.0, 3.0})
            for (const double vds : {0.05, 0.5, 5.0})
                for (const double vbs : {-1.0, 0.0}) {
                    SCOPED_TRACE(std::wstring(card).size() * 1000 + vgs * 100 + vds * 10 + vbs);
                    const HsmhvDrainTerms t0 = this->At(vds, vgs, vbs);
                    const double h = 1e-4;
                    // Pointers to members let one difference routine serve both the current and
                    // the channel length.
                    const std::pair<const char*, HsmhvQ HsmhvDrainTerms::*> qs[] = {
                        {"Idd", &HsmhvDrainTerms::Idd}, {"Lch", &HsmhvDrainTerms::Lch}};
                    for (const auto& [name, f] : qs) {
                        SCOPED_TRACE(name);
                        const HsmhvQ q = t0.*f;
                        // An error of this size in each value becomes noise / h in a difference:
                        // for a value of 1 that is 1e-11 / 1e-4 = 1e-7, which is added to the
                        // relative tolerance below.
                        const double noise = 1e-11 * std::fabs(q.v);
                        // Each call runs the whole chain twice, at plus and minus the step, so
                        // slopes lost between any two stages show up here.
                        const auto fd = [&](double dd, double dg, double db) {
                            return ((this->At(vds + dd, vgs + dg, vbs + db).*f).v -
                                    (this->At(vds - dd, vgs - dg, vbs - db).*f).v) /
                                   (2 * h);
                        };
                        const double slopes[3] = {q.dVds, q.dVgs, q.dVbs};
                        // One voltage moves at a time, in the same order as slopes: k = 0 is Vds,
                        // 1 is Vgs and 2 is Vbs.
                        const double fds[3] = {fd(h, 0, 0), fd(0, h, 0), fd(0, 0, h)};
                        for (int k = 0; k < 3; ++k)
                            EXPECT_NEAR(slopes[k], fds[k], 1e-4 * std::fabs(fds[k]) + noise / h) << k;
                    }
                }
    }
}

} // namespace
} // namespace tarvex
