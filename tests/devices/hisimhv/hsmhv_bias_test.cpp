// HiSIM-HV bias preparation: when the previous call may seed this one, the
// drift resistances and their slopes in the oriented outer biases, and the
// clamp and zero-point shift of the intrinsic biases against differences.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

// Runs the bias preparation once per number type on a real deck. Load must come first: it reads
// the cards and runs set-up and temperature, and Mos and Prepare then look up the instance m1, so
// an instance line passed to Load has to carry that name.
template <class T> class HsmhvBiasTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    // The card text follows level=73 on the model line, so it starts with a blank. Each Load
    // replaces the instance state the tests adjust by hand, so such changes come after it.
    void Load(const std::wstring& card, const wchar_t* instance = L"m1 d g s b h") {
        d.Read(L".model h nmos level=73" + card, {instance});
        d.SetupAndTemp();
    }
    HSMHVinstance<T>& Mos() { return d.Mos(L"m1"); }
    // The device temperature is fixed at 300.15 K, which the expected temperature step relies on.
    // The input is a drain, gate and bulk triple given twice, then the substrate voltage. The call
    // also reads and writes the instance, so its result can depend on what an earlier call left
    // there.
    HsmhvBias Prepare(const HsmhvBiasInput& in) {
        const HsmhvTemperature t = HsmhvDeviceTemperature(d.ModelOf(L"m1"), Mos(), 300.15, 0);
        return HsmhvPrepareBiases(d.ModelOf(L"m1"), Mos(), t, in);
    }
};
TYPED_TEST_SUITE(HsmhvBiasTest, test_support::HsmhvNumberTypes);

// Central difference of f at x against a slope; scale bounds the rounding of the difference.
void ExpectSlope(const std::function<double(double)>& f, double x, double slope, double scale,
                 const char* what) {
    // With values near 1, rounding leaves about 1e-16/1e-6 = 1e-10 in the difference. For a zero
    // slope and scale 1e-4 the tolerance is 1e-5 * 1e-4 = 1e-9, ten times that.
    const double h = 1e-6;
    const double fd = (f(x + h) - f(x - h)) / (2 * h);
    EXPECT_NEAR(slope, fd, 1e-5 * (std::fabs(fd) + scale)) << what << " at " << x;
}

TYPED_TEST(HsmhvBiasTest, PreviousCallSeedsOnlySmallStepsInTheSameMode) {
    this->Load(L" copprv=1");
    struct Row {
        std::int32_t calls, copprv;
        double mode_prv, mode_prv2, vds_prv2, vds;
        std::int32_t flg;
    };
    // The drain step from the last call may be 0.101 but not 0.1010001. Two earlier calls reach
    // flag 2 only if the step between them is small, not zero and in one mode: -0.05 to 0 gives 2,
    // while 0 to 0, -0.2 to 0 or a changed earlier mode falls back to 1.
    const Row rows[] = {
        {0, 1, 1, 1, 0, 0.05, 0}, {1, 1, 1, 1, 0, 0.101, 1},     {1, 1, 1, 1, 0, 0.1010001, 0},
        {1, 0, 1, 1, 0, 0.05, 0}, {1, 1, -1, 1, 0, 0.05, 0},     {2, 1, 1, 1, -0.05, 0.05, 2},
        {2, 1, 1, 1, 0, 0.05, 1}, {2, 1, 1, -1, -0.05, 0.05, 1}, {2, 1, 1, 1, -0.2, 0.05, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.calls * 100 + r.flg);
        auto& i = this->Mos();
        this->d.ModelOf(L"m1").copprv = r.copprv;
        i.callCount = r.calls;
        i.mode_prv = r.mode_prv;
        i.mode_prv2 = r.mode_prv2;
        // With the last drain voltage at 0, this call's step is vds itself and the step before it
        // is -vds_prv2. Both remembered gate voltages equal the 1 V passed below, so the gate adds
        // no step.
        i.vds_prv = 0;
        i.vgs_prv = i.vgs_prv2 = 1;
        i.vds_prv2 = r.vds_prv2;
        i.temp_prv = 300;
        i.ps0_prv = 0.7;
        i.pds_dvgs_prv2 = 0.3;
        const HsmhvBias b = this->Prepare({r.vds, 1, 0, r.vds, 1, 0, 0});
        EXPECT_EQ(b.prev.flg_pprv, r.flg);
        EXPECT_EQ(b.prev.ps0_prv, r.flg ? 0.7 : 0);
        EXPECT_EQ(b.prev.pds_dvgs_prv2, r.flg ? 0.3 : 0);
        // This step depends on a call having been made, not on the flag: the 0.1010001 row has
        // flag 0 and still reports its full step.
        EXPECT_EQ(b.prev.dVds_prv, r.calls ? r.vds : 0);
        EXPECT_EQ(b.prev.dTemp_prv, r.calls ? 300.15 - 300 : 0)
            << "the temperature step is formed whenever a call was";
        // The older step is dropped with flag 0 but kept with flag 1, even where the earlier call
        // was in the other mode.
        EXPECT_EQ(b.prev.dVds_prv2, r.flg ? -r.vds_prv2 : 0);
    }
}

TYPED_TEST(HsmhvBiasTest, ConstantResistancesFollowTheDrainSide) {
    // Every bias coefficient of the resistance is 0, so its drain and gate slopes must be exactly
    // 0. Drain and source get different values (rd 50 against rs 40, nrd 1 against nrs 3), so that
    // an exchange of the two sides shows.
    this->Load(L" corsrd=1 rd=50 rs=40 rdvd=0 rdvg11=0 rdvb=0 rsh=2 cothrml=1",
               L"m1 d g s b h w=10u nf=2 nrd=1 nrs=3");
    auto& i = this->Mos();
    const double w = i.Weff_LD * i.nf;
    const HsmhvBias fwd = this->Prepare({1, 1, 0, 1, 1, 0, 0});
    const HsmhvBias rev = this->Prepare({-1, 1, 0, -1, 1, 0, 0});
    EXPECT_EQ(fwd.Rswap, 0);
    EXPECT_EQ(rev.Rswap, 1);
    EXPECT_DOUBLE_EQ(fwd.Rd.r.v, i.Rd0 / w + i.Rd_sh);
    EXPECT_DOUBLE_EQ(fwd.Rs.r.v, i.Rs0 / w + i.Rs_sh);
    // Rd belongs to the side acting as drain, so a negative drain voltage exchanges the two
    // results exactly.
    EXPECT_EQ(rev.Rd.r.v, fwd.Rs.r.v);
    EXPECT_EQ(rev.Rs.r.v, fwd.Rd.r.v);
    EXPECT_EQ(fwd.Rd.r.d[kHsVds], 0);
    EXPECT_EQ(fwd.Rd.r.d[kHsVgs], 0);
    // The last call before this line was the reversed one, so the value read here was written with
    // the sides exchanged and must still be that of the forward Rd.
    EXPECT_DOUBLE_EQ(i.Gdrain_noise, i.m / fwd.Rd.r.v) << "the physical drain's conductance in either sign";

    // Without a resistance the mode is off and the noise conductances stay as they were (the binning keeps
    // a given rd=0 just above 0, so the drift resistances are cleared here).
    i.Rd0 = i.Rs0 = 0;
    i.Gdrain_noise = 123;
    const HsmhvBias none = this->Prepare({1, 1, 0, 1, 1, 0, 0});
    EXPECT_EQ(none.corsrd_eff, 0);
    EXPECT_EQ(none.Rd.r.v, 0);
    EXPECT_EQ(i.Gdrain_noise, 123);
}

TYPED_TEST(HsmhvBiasTest, BiasDependentResistanceSlopesMatchDifferences) {
    for (const wchar_t* sym : {L" cosym=0", L" cosym=1"}) {
        this->Load(std::wstring(L" corsrd=1 rd=50 rs=40 rdvd=30 rdvg11=0.5 rdvg12=10 rdvb=0.05 nover=3e16"
                                L" rdvsub=0.5 rdvdsub=0.3 ddrift=1e-6 vbisub=0.7 nsubsub=1e15") +
                       sym,
                   L"m1 d g s b sub h w=10u ldrift1=1e-6 ldrift2=1e-6 cosubnode=1");
        for (const double vx : {0.05, 2.0, -0.05, -2.0}) {
            SCOPED_TRACE(std::to_string(vx));
            // The oriented biases (drain, gate, bulk, substrate against the side acting as source) as the
            // variables; the terminal voltages are formed from them for this sign.
            const double ax = std::fabs(vx);
            // For a negative sign the physical drain acts as source and lies x below the physical
            // source, so x comes off every voltage. With x = 2, g = 1.5, b = -0.5 and s = -1 the
            // call gets -2, -0.5, -2.5 and -3. The sign comes from vx, not from the moved x.
            const auto at = [&](double x, double g, double b, double s) {
                const double vd = vx < 0 ? -x : x, sh = vx < 0 ? x : 0;
                return this->Prepare({vd, g - sh, b - sh, vd, g - sh, b - sh, s - sh});
            };
            const double g = 1.5, bb = -0.5, s = -1;
            const HsmhvBias b0 = at(ax, g, bb, s);
            for (const bool drain : {true, false}) {
                const auto r = [&](const HsmhvBias& b) { return drain ? b.Rd.r.v : b.Rs.r.v; };
                const HsmhvResistance& q = drain ? b0.Rd : b0.Rs;
                // The tolerance floor becomes 1e-8 of the resistance, against a rounding of about
                // 1e-10 of it.
                const double scale = 1e-3 * r(b0);
                ExpectSlope([&](double x) { return r(at(x, g, bb, s)); }, ax, q.r.d[kHsVds], scale, "drain");
                ExpectSlope([&](double x) { return r(at(ax, x, bb, s)); }, g, q.r.d[kHsVgs], scale, "gate");
                ExpectSlope([&](double x) { return r(at(ax, g, x, s)); }, bb, q.r.d[kHsVbs], scale, "bulk");
                ExpectSlope([&](double x) { return r(at(ax, g, bb, x)); }, s, q.dVsubs, scale, "substrate");
            }
            // Without this the gate comparison could pass as 0 against 0.
            EXPECT_NE(b0.Rd.r.d[kHsVgs] + b0.Rs.r.d[kHsVgs], 0) << "the gate term acts";
        }
    }
}

TYPED_TEST(HsmhvBiasTest, ClampAndZeroPointShiftSlopesMatchDifferences) {
    this->Load(L"");
    const double vz0 = this->d.ModelOf(L"m1").vzadd0;
    const HsmhvBias zero = this->Prepare({0, 1, 0, 0, 1, 0, 0});
    EXPECT_EQ(zero.Vzadd.v, vz0);
    EXPECT_EQ(zero.Vdsz.v, 2 * vz0);

    // A bulk voltage of 5 V lies far beyond the clamp: the result stays within 0.05 V below
    // Vbs_max and hardly follows the bulk any more.
    const HsmhvBias far = this->Prepare({0.1, 1, 5, 0.1, 1, 5, 0});
    EXPECT_LT(far.Vbsz.v, far.Vbs_max);
    EXPECT_GT(far.Vbsz.v, far.Vbs_max - 0.05);
    EXPECT_LT(far.Vbsz.d[kHsVbs], 0.01);

    // The last two bulk voltages are placed from the model's own bounds, so they stay in the
    // clamp's range if those bounds move. At vds = 0 the difference takes one point at a negative
    // drain voltage, so the shift has to be smooth through 0.
    for (const double vbs : {-1.0, 0.0, zero.Vbs_bnd + 0.1, zero.Vbs_max - 0.02})
        for (const double vds : {0.0, 0.01, 0.05, 1.0}) {
            SCOPED_TRACE(std::to_string(vbs) + " " + std::to_string(vds));
            const auto at = [&](double d, double b) { return this->Prepare({d, 1, b, d, 1, b, 0}); };
            const HsmhvBias b0 = at(vds, vbs);
            const std::pair<const char*, HsmhvDual HsmhvBias::*> qs[] = {{"Vbsz", &HsmhvBias::Vbsz},
                                                                         {"Vzadd", &HsmhvBias::Vzadd},
                                                                         {"Vdsz", &HsmhvBias::Vdsz},
                                                                         {"Vgsz", &HsmhvBias::Vgsz},
                                                                         {"Vbszd", &HsmhvBias::Vbszd}};
            for (const auto& q : qs) {
                const char* name = q.first;
                const auto f = q.second;  // a plain local: clang 14 cannot capture a structured binding in a lambda
                ExpectSlope([&](double x) { return (at(vds, x).*f).v; }, vbs, (b0.*f).d[kHsVbs], 1e-4, name);
                ExpectSlope([&](double x) { return (at(x, vbs).*f).v; }, vds, (b0.*f).d[kHsVds], 1e-4, name);
            }
            // Differences the first slope itself, which checks the stored second derivative of the
            // clamp.
            ExpectSlope([&](double x) { return at(vds, x).Vbsz.d[kHsVbs]; }, vbs, b0.Vbsz_dVbs2, 1e-4,
                        "second");
        }
}

} // namespace
} // namespace tarvex
