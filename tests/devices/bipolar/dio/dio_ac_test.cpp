// The diode's small-signal stamps: junction conductance and capacitance over
// the series count, and the series resistance the DC load used, temperature
// coefficients included; the AC anode current of a diode without rs.
#include "tests/devices/bipolar/dio/dio_hand_circuit.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::DioHandCircuit;

template <class T> using DioAcTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(DioAcTest, test_support::NumberTypes);

TYPED_TEST(DioAcTest, AdmittancesOverTheSeriesCount) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    c.Model().rs = 10;
    c.Model().gS = R(0.1); // 1/rs without temperature coefficients
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.At(h).n = 2;
    c.At(h).nodes[2] = c.Node(L"a#internal");
    c.Finish();
    DIOinstance<TypeParam>& e = c.At(h);
    // Series resistance as the temperature update leaves it 50 K above tnom with
    // trs1 = 0.01: rs (1 + 0.5) = 15 ohm, over the two junctions.
    e.gSpr = R(1) / R(15) / e.n;
    c.ckt->states[0][e.state + 2] = R(0.04);
    c.ckt->states[0][e.state + 4] = R(2e-12);
    c.ckt->CKTomega = 1e9;
    DIOacLoad<TypeParam>(&c.Model(), &e, c.ckt);
    const std::int32_t a = e.PosNode();
    const std::int32_t p = e.PosPrimeNode();
    EXPECT_NEAR(static_cast<double>(c.Element(a, a)), 1.0 / 30, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Element(a, p)), -1.0 / 30, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Element(p, p)), 1.0 / 30 + 0.02, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Element(p, p, true)), 1e-3, 1e-15);
    EXPECT_EQ(static_cast<double>(c.Element(a, a, true)), 0);
}

// Without rs the AC current is (gLin + j w C/n) times the junction voltage.
TYPED_TEST(DioAcTest, AnodeCurrentWithoutSeriesResistance) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Finish();
    DIOinstance<TypeParam>& d = c.At(h);
    d.gLin = R(0.2);
    c.ckt->states[0][d.state + 4] = R(1e-9);
    c.ckt->CKTomega = 1e6;
    const auto a = static_cast<std::size_t>(d.PosNode());
    c.ckt->CKTrhsOld.assign(c.ckt->rhs.size(), R(0));
    c.ckt->CKTirhsOld.assign(c.ckt->rhs.size(), R(0));
    c.ckt->CKTrhsOld[a] = R(0.5);
    c.ckt->CKTirhsOld[a] = R(-0.25);
    const std::complex<R> i = DIOlegCurrentAC<TypeParam>(c.ckt, &d);
    const std::complex<double> expected = std::complex<double>(0.2, 1e-3) * std::complex<double>(0.5, -0.25);
    EXPECT_NEAR(static_cast<double>(i.real()), expected.real(), 1e-15);
    EXPECT_NEAR(static_cast<double>(i.imag()), expected.imag(), 1e-15);
    d.m = 0;
    EXPECT_EQ(DIOlegCurrentAC<TypeParam>(c.ckt, &d), std::complex<R>());
    EXPECT_EQ(static_cast<double>(DIOprobe<TypeParam>(c.ckt, &d)), 0);
}

} // namespace
} // namespace tarvex
