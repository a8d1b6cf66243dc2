// The FET frame's load prologue: where a bias starts from in each analysis
// state, the gate and drain limiting, the orientation of the channel and
// substrate-current terms by mode (reverse exchanges the drain and source
// roles), the charge partition (a share of one, exchanged in reverse), and the
// convergence tolerance at its edge.
#include "engine/circuit/analysis_modes.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/fet_load.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvex {
namespace {

using B64 = solver_traits::Binary64T;

TEST(FetBiasStart, EachAnalysisStateStartsWhereItShould) {
    struct Case {
        std::uint32_t mode;
        bool off;
        FetBiasStart start;
    };
    const Case cases[] = {
        {MODEAC | MODEINITSMSIG, false, FetBiasStart::SmallSignal},
        {MODETRAN | MODEINITTRAN, true, FetBiasStart::InitTran},
        {MODEDCOP | MODEINITJCT, false, FetBiasStart::Junction},
        {MODEDCOP | MODEINITJCT, true, FetBiasStart::Off},
        {MODEDCOP | MODEINITFIX, true, FetBiasStart::Off},
        {MODEDCOP | MODEINITFIX, false, FetBiasStart::Solution},
        {MODETRAN | MODEINITPRED, true, FetBiasStart::Predict},
        {MODEDCOP | MODEINITFLOAT, true, FetBiasStart::Solution},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FetChooseBiasStart(c.mode, c.off), c.start) << c.mode << " " << c.off;
    EXPECT_TRUE(FetJunctionDefaultsApply(MODEDCOP | MODEINITJCT));
    EXPECT_FALSE(FetJunctionDefaultsApply(MODEUIC));
    EXPECT_TRUE(FetJunctionDefaultsApply(MODETRANOP | MODEUIC | MODETRAN));
    EXPECT_TRUE(FetChargesNeeded(MODETRANOP | MODEUIC));
    EXPECT_FALSE(FetChargesNeeded(MODETRANOP));
    EXPECT_FALSE(FetChargesNeeded(MODEDCOP | MODEINITJCT));
}

// A small step passes unchanged; a large gate step is cut back and flagged; a
// last iterate in reverse limits through the gate-drain voltage.
TEST(FetLimitGateDrain, SmallStepsPassLargeOnesAreLimited) {
    std::uint8_t check = 0;
    double vgs = 1.01, vds = 1.5;
    FetLimitGateDrain<B64>(&check, vgs, vds, 1.0, 1.49, 0.5);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(vgs, 1.01);
    EXPECT_EQ(vds, 1.5);

    vgs = 9.0;
    FetLimitGateDrain<B64>(&check, vgs, vds, 1.0, 1.5, 0.5);
    EXPECT_EQ(check, 1);
    EXPECT_LT(vgs, 9.0);
    EXPECT_GT(vgs, 1.0);

    check = 0;
    vgs = 1.0, vds = -1.5;
    FetLimitGateDrain<B64>(&check, vgs, vds, 1.0, -1.5, 0.5);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(vgs, 1.0);
    EXPECT_EQ(vds, -1.5);
}

TEST(FetOrientation, ReverseExchangesTheDrainAndSourceRoles) {
    const FetChannelTerms<double> f = FetOrientChannel(true, 2.0, 0.5);
    EXPECT_EQ(f.Gm, 2.0);
    EXPECT_EQ(f.FwdSum, 2.5);
    EXPECT_EQ(f.RevSum, 0.0);
    const FetChannelTerms<double> r = FetOrientChannel(false, 2.0, 0.5);
    EXPECT_EQ(r.Gm, -2.0);
    EXPECT_EQ(r.Gmbs, -0.5);
    EXPECT_EQ(r.FwdSum, 0.0);
    EXPECT_EQ(r.RevSum, 2.5);

    const FetBodyCurrentTerms<double> bf = FetOrientBodyCurrent(true, 1.0, 2.0, 4.0);
    const FetBodyCurrentTerms<double> br = FetOrientBodyCurrent(false, 1.0, 2.0, 4.0);
    EXPECT_EQ(bf.gbbdp, br.gbbsp);
    EXPECT_EQ(bf.gbbsp, br.gbbdp);
    EXPECT_EQ(bf.gbdpg, br.gbspg);
    EXPECT_EQ(bf.gbdpdp, br.gbspsp);
    EXPECT_EQ(bf.gbdpb, br.gbspb);
    EXPECT_EQ(bf.gbdpsp, br.gbspdp);
    // Each row of the substrate current sums to zero over the terminals.
    EXPECT_EQ(bf.gbdpg + bf.gbdpdp + bf.gbdpb + bf.gbdpsp, 0.0);
    EXPECT_EQ(bf.gbspg + bf.gbspdp + bf.gbspb + bf.gbspsp, 0.0);
}

TEST(FetChargePartition, SharesOfOneExchangedInReverse) {
    const FetIntrinsicCaps<double> c{4e-15,   -1e-15,   -2e-15, -0.5e-15, 0.2e-15,
                                     0.1e-15, -1.5e-15, 1e-15,  0.3e-15};
    const FetChargePartition<double> f = FetPartitionCharge(true, -2e-14, -0.8e-14, 1e-14, 0.4, c);
    EXPECT_DOUBLE_EQ(f.dxpart + f.sxpart, 1.0);
    EXPECT_DOUBLE_EQ(f.dxpart, 0.4);
    EXPECT_DOUBLE_EQ(f.ddxpart_dVd + f.dsxpart_dVd, 0.0);
    EXPECT_DOUBLE_EQ(f.ddxpart_dVd + f.ddxpart_dVg + f.ddxpart_dVs + f.ddxpart_dVb, 0.0);
    const FetChargePartition<double> r = FetPartitionCharge(false, -2e-14, -0.8e-14, 1e-14, 0.4, c);
    EXPECT_EQ(r.sxpart, f.dxpart);
    EXPECT_EQ(r.dxpart, f.sxpart);
    EXPECT_EQ(r.dsxpart_dVs, f.ddxpart_dVd);
    EXPECT_EQ(r.dsxpart_dVd, f.ddxpart_dVs);
    EXPECT_EQ(r.ddxpart_dVd, -f.ddxpart_dVs);
    // Below 1e-5 of the oxide charge the share is fixed by xpart.
    for (const double xpart : {0.0, 0.5, 1.0}) {
        const FetChargePartition<double> small = FetPartitionCharge(true, 1e-20, 0.0, 1e-14, xpart, c);
        EXPECT_EQ(small.dxpart, xpart < 0.5 ? 0.4 : xpart > 0.5 ? 0.0 : 0.5);
        EXPECT_EQ(small.ddxpart_dVg, 0.0);
    }
}

// In reverse the drain and source exchange roles: the rows and columns come
// out as the forward ones with d' and s' (and their overlaps and junctions)
// exchanged, and the scale multiplies every entry.
TEST(FetCapacitances, ReverseIsForwardWithDrainAndSourceExchanged) {
    const FetIntrinsicCaps<double> c{4e-15,   -1e-15,   -2e-15, -0.5e-15, 0.2e-15,
                                     0.1e-15, -1.5e-15, 1e-15,  0.3e-15};
    const double cgdo = 0.3e-15, cgso = 0.7e-15, cgbo = 0.1e-15, capbd = 2e-15, capbs = 3e-15;
    const FetCapacitanceRows<double> r = FetCapacitances(false, c, cgdo, cgso, cgbo, capbd, capbs, 1.0);
    const FetCapacitanceRows<double> f = FetCapacitances(true, c, cgso, cgdo, cgbo, capbs, capbd, 1.0);
    EXPECT_DOUBLE_EQ(r.gg, f.gg); // the overlaps summed in the other order
    EXPECT_EQ(r.gd, f.gs);
    EXPECT_EQ(r.gs, f.gd);
    EXPECT_EQ(r.dg, f.sg);
    EXPECT_EQ(r.dd, f.ss);
    EXPECT_EQ(r.ds, f.sd);
    EXPECT_EQ(r.sg, f.dg);
    EXPECT_EQ(r.sd, f.ds);
    EXPECT_EQ(r.ss, f.dd);
    EXPECT_EQ(r.bg, f.bg);
    EXPECT_EQ(r.bd, f.bs);
    EXPECT_EQ(r.bs, f.bd);

    const FetCapacitanceRows<double> f2 = FetCapacitances(true, c, cgso, cgdo, cgbo, capbs, capbd, 2.0);
    EXPECT_EQ(f2.gg, 2.0 * f.gg);
    EXPECT_EQ(f2.dd, 2.0 * f.dd);
    EXPECT_EQ(f2.ss, 2.0 * f.ss);
    EXPECT_EQ(f2.bs, 2.0 * f.bs);
    // The gate row takes every overlap; the bulk row loses its own.
    EXPECT_DOUBLE_EQ(f.gg, c.cggb + cgdo + cgso + cgbo);
    EXPECT_DOUBLE_EQ(f.bg, c.cbgb - cgbo);
}

// |4 - 2| = 0.25 * 4 + 1 reaches the tolerance without exceeding it.
TEST(FetTolerance, ReachedIncludesTheEdgeExceededDoesNot) {
    const FetTolerance<double> tol(0.25, 1.0);
    EXPECT_TRUE(tol.Reached(4.0, 2.0));
    EXPECT_FALSE(tol.Exceeded(4.0, 2.0));
    EXPECT_TRUE(tol.Exceeded(2.0, 4.25));
    EXPECT_FALSE(tol.Reached(2.0, 3.0));
}

} // namespace
} // namespace tarvex
