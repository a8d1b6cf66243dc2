// The BSIM4 terminal-current probes read what the load left: the gate current
// of the transient's operating point (no charging current yet) carries the
// polarity and the multiplier like the gate current of any other point.
#include "tests/devices/bsim4/bsim4_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::Bsim4Deck;
using test_support::Bsim4NumberTypes;

template <class T> class Bsim4ProbeTest : public ::testing::Test {
protected:
    Bsim4Deck<T> deck;
};
TYPED_TEST_SUITE(Bsim4ProbeTest, Bsim4NumberTypes);

TYPED_TEST(Bsim4ProbeTest, GateCurrentOfTheTransientsOperatingPoint) {
    auto& d = this->deck;
    d.ParseLines(
        {L"t", L".model p4 pmos level=54 igcmod=1 igbmod=1", L"m1 d g 0 0 p4 l=90n w=1u m=3", L".end"});
    d.Prepare();
    BSIM4instance<TypeParam>& here = d.Mos(L"m1");
    auto& v = d.Ckt()->CKTrhsOld;
    v[static_cast<std::size_t>(d.NodeOf(L"d"))] = -1;
    v[static_cast<std::size_t>(d.NodeOf(L"g"))] = -1.2;
    d.SettleState(here);
    d.Load();
    const double sum = static_cast<double>(here.Igs + here.Igd + here.Igb + here.Igcs + here.Igcd);
    ASSERT_GT(sum, 0);
    const double atOp = static_cast<double>(BSIM4Ig<TypeParam>(d.Ckt(), &here));
    EXPECT_NEAR(atOp, -3 * sum, 1e-12 * sum);
    d.Ckt()->CKTsetupMode = 8;
    d.Ckt()->mode = MODETRANOP | MODEINITFLOAT;
    EXPECT_NEAR(static_cast<double>(BSIM4Ig<TypeParam>(d.Ckt(), &here)), atOp, 1e-12 * sum);
}

} // namespace
} // namespace tarvex
