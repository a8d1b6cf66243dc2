// Diode noise: output names and their order, the shot current of a junction at
// zero bias (2 m area Is / N, not 0), the series resistance's thermal noise with
// the conductance of the DC load, and a noiseless model that takes no part.
#include "engine/circuit/noise_data.h"
#include "tests/devices/bipolar/dio/dio_hand_circuit.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::DioHandCircuit;
using test_support::kBoltzmann;
using test_support::kCharge;

template <class T> using DioNoiseTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(DioNoiseTest, test_support::NumberTypes);

TYPED_TEST(DioNoiseTest, NamesAndDensitiesOfAJunctionAtZeroBias) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    c.Model().kf = R(1e-16);
    c.Model().af = 1;
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.At(h).nodes[2] = c.Node(L"a#internal");
    c.Finish();
    DIOinstance<TypeParam>& d = c.At(h);
    d.gSpr = R(0.05);
    Ndata data;
    R total = 0;
    DIOnoise<TypeParam>(1, &c.Model(), &d, c.ckt, &data, &total);
    ASSERT_EQ(data.namelist.size(), 4u);
    EXPECT_EQ(data.namelist[0], L"d1.rs");
    EXPECT_EQ(data.namelist[1], L"d1.sid");
    EXPECT_EQ(data.namelist[2], L"d1.fid");
    EXPECT_EQ(data.namelist[3], L"d1");

    // Adjoint solution: 1 at the internal node, 0 elsewhere, so every source
    // between the internal node and either terminal has unit gain.
    const auto p = static_cast<std::size_t>(d.PosPrimeNode());
    c.ckt->rhs.assign(c.ckt->rhs.size(), R(0));
    c.ckt->CKTirhs.assign(c.ckt->rhs.size(), R(0));
    c.ckt->rhs[p] = 1;
    data.freq = 100;
    DIOnoise<TypeParam>(2, &c.Model(), &d, c.ckt, &data, &total);
    ASSERT_EQ(data.outNumber, 4u);
    const double t = 300.15;
    const double rs = 4 * kBoltzmann * t * 0.05;
    const double ish = 2e-14; // cd = 0: 2 m area Is / N
    const double shot = 2 * kCharge * ish + 4 * kBoltzmann * t * 1e-12;
    const double flicker = 1e-16 * ish / 100;
    EXPECT_NEAR(data.outpVector[0], std::sqrt(rs), 1e-9 * std::sqrt(rs));
    EXPECT_NEAR(data.outpVector[1], std::sqrt(shot), 1e-9 * std::sqrt(shot));
    EXPECT_NEAR(data.outpVector[2], std::sqrt(flicker), 1e-9 * std::sqrt(flicker));
    EXPECT_NEAR(data.outpVector[3], std::sqrt(rs + shot + flicker), 1e-9 * std::sqrt(rs));
    EXPECT_NEAR(static_cast<double>(total), rs + shot + flicker, 1e-9 * rs);
}

TYPED_TEST(DioNoiseTest, NoiselessModelTakesNoPart) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    c.Model().SetGiven(kDioNoiseless);
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Finish();
    Ndata data;
    R total = 0;
    DIOnoise<TypeParam>(1, &c.Model(), &c.At(h), c.ckt, &data, &total);
    data.freq = 10;
    DIOnoise<TypeParam>(2, &c.Model(), &c.At(h), c.ckt, &data, &total);
    EXPECT_TRUE(data.namelist.empty());
    EXPECT_EQ(data.outNumber, 0u);
    EXPECT_EQ(static_cast<double>(total), 0);
}

} // namespace
} // namespace tarvex
