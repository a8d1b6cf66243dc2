// The BSIM4 terminal-current probes read what the load left: the gate current
// of the transient's operating point (no charging current yet) carries the
// polarity and the multiplier like the gate current of any other point; the
// frame's source current closes the sum of the other three, its leg voltages
// are terminal drops, and the listing's first values are the probes' and the
// load's in circuit polarity and for the m devices.
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/fet_listing.h"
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

TYPED_TEST(Bsim4ProbeTest, FrameProbesLegsAndListingValues) {
    using R = typename TypeParam::Real;
    auto& d = this->deck;
    d.ParseLines({L"t", L".model p4 pmos level=54 igcmod=1 igbmod=1 rdsmod=0",
                  L"m1 d g s b p4 l=90n w=1u m=2", L".end"});
    d.Prepare();
    BSIM4instance<TypeParam>& here = d.Mos(L"m1");
    auto& v = d.Ckt()->CKTrhsOld;
    const auto set = [&](const wchar_t* node, double value) {
        v[static_cast<std::size_t>(d.NodeOf(node))] = value;
    };
    set(L"d", -0.9);
    set(L"g", -1.1);
    set(L"s", 0.05);
    set(L"b", 0.2);
    d.SettleState(here);
    d.Load();
    const DeviceDescriptor<TypeParam>& desc = *DeviceDescriptorTable<TypeParam>()[kBsim4Type];
    CKTcircuit<TypeParam>* c = d.Ckt();
    const R id = desc.probes[0].value(c, &here), ig = desc.probes[1].value(c, &here);
    const R ib = desc.probes[2].value(c, &here), is = desc.probes[3].value(c, &here);
    EXPECT_EQ(is, -(id + ig + ib));
    EXPECT_EQ(desc.legs[3].current, desc.probes[3].value);
    EXPECT_EQ(desc.legs[0].voltage(c, &here), R(-0.9) - R(0.05));
    EXPECT_EQ(desc.legs[1].voltage(c, &here), R(-1.1) - R(0.05));
    EXPECT_EQ(desc.legs[2].voltage(c, &here), R(0.2) - R(0.05));
    EXPECT_EQ(desc.legs[3].voltage, nullptr);
    EXPECT_EQ(desc.powerPairs[2].voltage, desc.legs[2].voltage);
    const std::array<R, 11> values = FetListing<TypeParam>::MosfetValues(c, here, -1, id);
    EXPECT_EQ(values[0], id);
    EXPECT_EQ(values[1], R(-1.1) - R(0.05));
    EXPECT_EQ(values[4], -here.von);
    EXPECT_EQ(values[6], R(2) * here.gm);
    EXPECT_EQ(values[10], R(2) * here.capbs);
}

} // namespace
} // namespace tarvex
