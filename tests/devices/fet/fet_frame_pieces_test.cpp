// The FET frame's pieces the JFET, MESFET, VDMOS and MOSFET levels take: a
// conductance between two nodes added into four elements (a ground element
// left out), the noise report of densities already taken m times, and the MOS
// noise inputs filled from an instance.
#include "engine/core/solver_traits.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace tarvex {
namespace {

TEST(FetAcStampConductance, FourElementsAndGroundLeftOut) {
    double aa[2] = {1, 1}, bb[2] = {2, 2}, ab[2] = {3, 3}, ba[2] = {4, 4};
    FetAcStampConductance(aa, bb, ab, ba, 0.5);
    EXPECT_EQ(aa[0], 1.5);
    EXPECT_EQ(bb[0], 2.5);
    EXPECT_EQ(ab[0], 2.5);
    EXPECT_EQ(ba[0], 3.5);
    EXPECT_EQ(aa[1], 1.0);
    EXPECT_EQ(ba[1], 4.0);
    FetAcStampConductance<double>(nullptr, bb, nullptr, nullptr, 0.5);
    EXPECT_EQ(bb[0], 3.0);
    EXPECT_EQ(aa[0], 1.5);
}

TEST(FetNoiseReport, SumJoinsTheTotalAndEveryDensityIsReported) {
    Ndata data;
    double total = 1.0;
    const std::array<double, 3> densities{4.0, 9.0, 0.0};
    FetNoiseReport(&data, densities, &total);
    EXPECT_EQ(total, 14.0);
    FetNoiseNames(&data, L"m1", std::array<const wchar_t*, 2>{L".rd", L""});
    ASSERT_EQ(data.namelist.size(), 2u);
    EXPECT_EQ(data.namelist[0], L"m1.rd");
    EXPECT_EQ(data.namelist[1], L"m1");
}

struct FakeMos {
    std::wstring name = L"m7";
    std::int32_t DNodePrime() const { return 11; }
    std::int32_t DNode() const { return 1; }
    std::int32_t SNodePrime() const { return 12; }
    std::int32_t SNode() const { return 2; }
    std::int32_t GNodeExt() const { return 3; }
    std::int32_t GNode() const { return 13; }
    std::int32_t BNode() const { return 4; }
    double drainConductance = 0.1, sourceConductance = 0.2, gateConductance = 0.3, temp = 310;
    double gm = 1e-3, beta = 2e-4, tVto = 0.7, vdsat = 0.4, cd = -5e-5, m = 3;
    std::int32_t region = 2;
};
struct FakeModel {
    std::wstring name = L"pch";
    std::int32_t type = -1;
    double kf = 1e-25, af = 1.2, gdsnoi = 1.5;
    std::int32_t nlev = 3;
};

TEST(FetFillMosNoise, TakesWhatEveryMosfetGivesAlike) {
    MosNoiseInputs<solver_traits::Binary64T> in;
    const FakeMos here;
    const FakeModel model;
    FetFillMosNoise(in, here, model, 1.1, 2.2);
    EXPECT_EQ(in.instanceName, L"m7");
    EXPECT_EQ(in.modelName, L"pch");
    const std::array<std::int32_t, 7> nodes{in.dPrime, in.d, in.sPrime, in.s, in.gExt, in.g, in.b};
    const std::array<std::int32_t, 7> expected{11, 1, 12, 2, 3, 13, 4};
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(in.gG, 0.3);
    EXPECT_EQ(in.vgs, 1.1);
    EXPECT_EQ(in.vds, 2.2);
    // The threshold and saturation voltage in the n-channel sense of vgs and vds.
    EXPECT_EQ(in.vto, -0.7);
    EXPECT_EQ(in.vdsat, -0.4);
    EXPECT_EQ(in.id, -5e-5);
    EXPECT_EQ(in.nlev, 3);
    EXPECT_EQ(in.m, 3);
    EXPECT_EQ(in.bExt, 0); // the bulk side and sizes are the device's own
    EXPECT_EQ(in.leff, 0);
}

} // namespace
} // namespace tarvex
