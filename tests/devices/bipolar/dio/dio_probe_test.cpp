// The anode current with a sidewall junction and no series resistances: the
// probe adds the sidewall's companion current to the main junction's, so it
// reads the two DC currents (and gmin's share) of the solution.
#include "tests/devices/bipolar/dio/dio_hand_circuit.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::DioHandCircuit;
using test_support::kVt;

template <class T> using DioProbeTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(DioProbeTest, test_support::NumberTypes);

TYPED_TEST(DioProbeTest, SidewallCurrentJoinsTheProbe) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    c.Model().ns = 1;
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Finish();
    DIOinstance<TypeParam>& d = c.At(h);
    const std::int32_t a = d.PosNode();
    d.nodes[3] = a;
    d.noSidewall = 0;
    d.tIsw = R(1e-15);
    d.vcritSw = R(0.8);
    MatrixFrame<TypeParam>& mx = *c.ckt->matrix;
    d.swSw = spGetElement(mx, a, a);
    d.swNeg = spGetElement(mx, a, 0);
    d.negSw = spGetElement(mx, 0, a);
    d.swPos = d.posSw = spGetElement(mx, a, a);
    const auto ai = static_cast<std::size_t>(a);
    c.ckt->CKTrhsOld[ai] = R(0.7);
    c.ckt->states[0][d.state] = R(0.7);
    c.ckt->states[0][d.state + 6] = R(0.7);
    c.Load();

    const double e = std::exp(0.7 / kVt);
    const double cd = 1e-14 * (e - 1) + 1e-12 * 0.7;
    const double isw = 1e-15 * (e - 1);
    EXPECT_NEAR(static_cast<double>(c.ckt->states[0][d.state + 9]), isw, 1e-9 * isw);
    EXPECT_NEAR(static_cast<double>(d.gSwDc), 1e-12 + 1e-15 / kVt * e, 1e-9 * isw / kVt);
    EXPECT_NEAR(static_cast<double>(DIOprobe<TypeParam>(c.ckt, &d)), cd + isw + 1e-12 * 0.7, 1e-9 * cd);
    // Both junctions stamp on the anode's diagonal.
    const double gd = 1e-14 / kVt * e + 1e-12;
    EXPECT_NEAR(static_cast<double>(c.Element(a, a)), gd + static_cast<double>(d.gSwDc), 1e-9 * gd);
}

} // namespace
} // namespace tarvex
