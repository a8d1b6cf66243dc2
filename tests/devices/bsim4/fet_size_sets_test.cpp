// The FET frame's size-dependent and temperature pieces: a model's chain of
// sets found again by size or grown at its end, the effective sizes and the
// message of one that is not positive, the binning scales by binunit, the
// body-effect coefficients and their bulk-voltage limit, the parameter
// check's findings and repairs, and the log lines of the temperature floors
// and selector warnings.
#include "engine/core/tarvex_error.h"
#include "engine/devices/bsim4/bsim4/bsim4_records.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/scaffold/fet_param_check.h"
#include "engine/devices/scaffold/fet_setup.h"
#include "engine/devices/scaffold/fet_size_sets.h"
#include "engine/devices/scaffold/fet_temperature.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::B64;
using Set = bsim4SizeDependParam<B64>;

// Each test drives one piece of the frame directly, without parsing a netlist or loading a
// circuit. The size-set tests fill in the fields of a set by hand, call the function and read back
// what it wrote to the same set or through a reference. The inherited test state supplies g, which
// carries the object registry and the log. Warnings are checked by taking the whole log text, so a
// missing, extra or reordered line fails the test as well.
class FetSizeSets : public ::testing::Test, protected test_support::TestState<B64> {};

TEST_F(FetSizeSets, ChainFindsASizeAgainAndGrowsAtItsEnd) {
    Set* head = nullptr;
    // The function sees the key only through this predicate, so it cannot write keyL into a set it
    // makes. The caller has to do so before the next search, or the same size would not be
    // recognised and the chain would grow again.
    const auto add = [&](double l, bool& created) {
        return FetFindOrAddSizeSet(
            g.objectRegistry, head, [&](const Set& s) { return s.keyL == l; }, created);
    };
    bool created = false;
    Set* a = add(1e-6, created);
    ASSERT_TRUE(created);
    a->keyL = 1e-6;
    Set* b = add(2e-6, created);
    ASSERT_TRUE(created);
    b->keyL = 2e-6;
    EXPECT_EQ(head, a);
    EXPECT_EQ(a->next, b);
    // created is still true from the second add, so a hit has to write false itself and not merely
    // leave the flag alone.
    EXPECT_EQ(add(2e-6, created), b);
    EXPECT_FALSE(created);
    EXPECT_EQ(add(1e-6, created), a);
    EXPECT_FALSE(created);
}

TEST_F(FetSizeSets, EffectiveSizesAndTheSizeThatIsNotPositive) {
    Set p;
    p.dl = 1e-8;
    p.dw = 2e-8;
    p.dlc = 3e-8;
    p.dwc = 4e-8;
    FetEffectiveSizes(p, 1e-6, 2e-6, L"BSIM4", L"m1", L"nch");
    // Each offset counts twice, once per edge: 1 um less 2 x 0.01 um gives 0.98 um, and the C-V
    // width is 2 um less 2 x 0.04 um, or 1.92 um.
    EXPECT_DOUBLE_EQ(p.leff, 1e-6 - 2e-8);
    EXPECT_DOUBLE_EQ(p.weffCV, 2e-6 - 8e-8);
    // Now 2 um - 2 x 1.5 um = -1 um for the C-V width, while the other three sizes stay positive,
    // so the message can name only this one.
    p.dwc = 1.5e-6;
    try {
        FetEffectiveSizes(p, 1e-6, 2e-6, L"BSIM4", L"m1", L"nch");
        FAIL() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"BSIM4: mosfet m1, model nch: Effective channel width for C-V <= 0");
    }
}

TEST(FetBinning, ScalesInMicrometresWithBinunitOne) {
    // With 1 the scales are 1 um / L = 1/2 and 1 um / W = 1/4, and invLW is their product; with 2
    // they are plain reciprocals in metres, 1 / 2e-6 = 5e5.
    const FetBinScales<double> um = FetBinningScales(1, 2e-6, 4e-6);
    EXPECT_DOUBLE_EQ(um.invL, 0.5);
    EXPECT_DOUBLE_EQ(um.invW, 0.25);
    EXPECT_DOUBLE_EQ(um.invLW, 0.125);
    const FetBinScales<double> m = FetBinningScales(2, 2e-6, 4e-6);
    EXPECT_DOUBLE_EQ(m.invL, 5e5);
    EXPECT_DOUBLE_EQ(m.invLW, 1.25e11);
}

// k2 >= 0 gives -30 V; a negative k2 the extreme, held to -30..-3 V; never above vbm.
TEST(FetBodyEffect, BulkVoltageLimit) {
    // The arguments are k1, k2, phi and vbm. The extreme is 0.9 (phi - (k1 / 2k2)^2): the second
    // call gives 0.9 (0.8 - 0.25) = 0.495, held to -3, and the fourth 0.9 (0.8 - 625), held to
    // -30. The last, -21.78, lies inside the limits and passes unchanged.
    EXPECT_EQ(FetBodyBiasLimit(0.5, 0.01, 0.8, -3.0), -30.0);
    EXPECT_EQ(FetBodyBiasLimit(0.5, -0.5, 0.8, -3.0), -3.0);
    EXPECT_EQ(FetBodyBiasLimit(0.5, -0.5, 0.8, -5.0), -5.0);
    EXPECT_EQ(FetBodyBiasLimit(0.5, -0.01, 0.8, -3.0), -30.0);
    EXPECT_DOUBLE_EQ(FetBodyBiasLimit(0.2, -0.02, 0.8, -3.0), 0.9 * (0.8 - 25.0));
}

TEST_F(FetSizeSets, BodyEffectFromDopingOrAsGiven) {
    Set p;
    p.phi = 0.8;
    p.sqrtPhi = std::sqrt(0.8);
    p.xt = 1.5e-7;
    // A positive vbm is taken as a magnitude and its sign turned, without a log line.
    p.vbm = 3.0;
    p.nsub = 6e16;
    FetBodyEffect(g, p, FetBodyEffectGiven{}, 1.7e17, 3.45e-3);
    EXPECT_EQ(p.vbm, -3.0);
    EXPECT_LT(p.vbx, 0.0);
    EXPECT_DOUBLE_EQ(p.gamma1, 5.753e-12 * std::sqrt(1.7e17) / 3.45e-3);
    // The expected k1 uses vbm after its sign has turned, so the turn must come before k1 is
    // computed; with +3 the root would be of 0.8 - 3, a negative number.
    EXPECT_DOUBLE_EQ(p.k1, p.gamma2 - 2 * p.k2 * std::sqrt(p.phi - p.vbm));
    EXPECT_EQ(TakeLog(), L"");

    Set q;
    q.k1 = 0.6;
    // k1 is given without k2, and nsub is given too: k1 is kept, k2 falls back to its default, and
    // the doping is not used.
    FetBodyEffect(g, q, FetBodyEffectGiven{true, false, true, false, false, false, false}, 1.7e17, 3.45e-3);
    EXPECT_EQ(q.k1, 0.6);
    EXPECT_EQ(q.k2, -0.0186);
    EXPECT_EQ(TakeLog(), L"Warning: k2 should be specified with k1.\n"
                         L"Warning: nsub is ignored because k1 or k2 is given.\n");
}

TEST_F(FetSizeSets, CheckFindingsRepairsAndVersion) {
    Set p;
    p.nsub = 1e17;
    p.ngate = 0;
    p.xj = 1e-7;
    p.weff = 1e-6;
    p.w0 = -1e-6; // (W0 + Weff) = 0
    p.pclm = 1;
    FetParamCheck c(g);
    // The sum w0 + weff cancels exactly here and is the one finding logged; ngate = 0 brings none.
    FetCheckChannel(c, p, 0.04, 8e4);
    EXPECT_TRUE(c.Fatal());
    double a2 = -1;
    // The message shows the old value, -1, although a2 ends as 0.5, so the text is formed before
    // the repair is stored.
    c.Repair(a2, a2 < 0, L"Warning: A2 = {:g} was negative.\n", 0.5);
    EXPECT_EQ(a2, 0.5);
    c.Range(1e22, 1e14, 1e21, L"small {:g}\n", L"large {:g}\n");
    c.Version(L"4.6.1", L"3.2", L"supported {:s}, given {:s}\n");
    c.Version(L"4.6.1", L"4.6.1", L"supported {:s}, given {:s}\n");
    EXPECT_EQ(TakeLog(), L"Fatal: (W0 + Weff) = 0 causing divided-by-zero.\n"
                         L"Warning: A2 = -1 was negative.\n"
                         L"large 1e+22\n"
                         L"supported 4.6.1, given 3.2\n");
    // A new checker carries nothing over from c. With w0 at 0 the same set passes, and then a zero
    // third argument alone turns the result fatal.
    FetParamCheck clean(g);
    p.w0 = 0;
    FetCheckChannel(clean, p, 0.04, 8e4);
    EXPECT_FALSE(clean.Fatal());
    FetCheckChannel(clean, p, 0.0, 8e4);
    EXPECT_TRUE(clean.Fatal());
}

TEST_F(FetSizeSets, TemperatureFloorsAndSelectorWarnings) {
    // cap starts at 7 so that a call that leaves it alone can be told from one that writes zero.
    double pb = 0.05, cap = 7, phi = 0;
    FetFloorGivenPotential(g, pb, L"pbsw");
    EXPECT_EQ(pb, 0.1);
    FetJunctionCapAtTemperature(g, cap, -2.0, 0.0, L"cjs"); // a zero capacitance stays as it was
    EXPECT_EQ(cap, 7);
    FetJunctionCapAtTemperature(g, cap, -2.0, 1e-3, L"cjs");
    EXPECT_EQ(cap, 0);
    // Both calls pass the same 0.01, but only the one with true logs a line, so the flag and not
    // the potential brings the warning.
    FetJunctionPotentialAtTemperature(g, phi, 0.01, false, L"pb");
    EXPECT_EQ(phi, 0.01);
    FetJunctionPotentialAtTemperature(g, phi, 0.01, true, L"pbswd");
    std::int32_t capmod = 7, absent = 5, rgatemod = 3;
    FetSettleSelector(g, true, capmod, 3, 2, L"capMod");
    // A selector that was not given takes the default silently, even though 5 is above the limit
    // of 3; the given 7 takes it with a warning.
    FetSettleSelector(g, false, absent, 3, 2, L"capMod");
    FetSettleInstanceSelector(g, true, rgatemod, 4, 1, L"rgateMod");
    EXPECT_EQ(capmod, 2);
    EXPECT_EQ(absent, 2);
    EXPECT_EQ(rgatemod, 3);
    rgatemod = 9;
    FetSettleInstanceSelector(g, true, rgatemod, 4, 1, L"rgateMod");
    EXPECT_EQ(rgatemod, 1);
    EXPECT_EQ(TakeLog(),
              L"Given pbsw is less than 0.1. Pbsw is set to 0.1.\n"
              L"Temperature effect has caused cjs to be negative. Cjs is clamped to zero.\n"
              L"Temperature effect has caused pbswd to be less than 0.01. Pbswd is clamped to 0.01.\n"
              L"Warning: capMod has been set to its default value: 2.\n"
              L"Warning: rgateMod has been set to its global value 1.\n");
}

} // namespace
} // namespace tarvex
