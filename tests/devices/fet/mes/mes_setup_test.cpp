// MESFET parameters, set-up and temperature update: the setters' ids, aliases
// and given bits, the model defaults, the polarity, the internal nodes behind
// rd and rs, the state entries, the series conductances and the gate diode's
// critical voltage; initial conditions and the off-flag clearing.
#include "tests/devices/fet/mes/mes_test_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::B80;
using test_support::MesDeck;

template <class T> using MesSetupTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(MesSetupTest, test_support::NumberTypes);

TEST(MesParams, TablesAndSetters) {
    EXPECT_EQ(std::wstring(MESmodelParams[2].name), L"vt0");
    EXPECT_EQ(MESmodelParams[2].id, MESmodelParams[3].id);
    test_support::TestState<B64> state;
    RegistryCommonState& g = state.g;
    MESmodel<B64> model;
    ParamVariant<B64> value = 0.0;
    // "vt0" = 0 sets vto to 0 with its given bit: set-up keeps it.
    EXPECT_EQ(MESmParam<B64>(g, 101, &value, &model), 0u);
    EXPECT_TRUE(model.Given(kMesVtoGiven));
    value = 7.0;
    EXPECT_EQ(MESmParam<B64>(g, 116, &value, &model), 0u);
    EXPECT_EQ(model.af, 7.0);
    EXPECT_TRUE(model.Given(kMesAfGiven));
    EXPECT_EQ(unsigned{model.given}, (1u << kMesVtoGiven) | (1u << kMesAfGiven));
    ParamVariant<B64> flag = std::int64_t{1};
    EXPECT_EQ(MESmParam<B64>(g, 114, &flag, &model), 0u);
    EXPECT_EQ(model.type, -1);
    EXPECT_EQ(MESmParam<B64>(g, 113, &flag, &model), 0u);
    EXPECT_EQ(model.type, 1);
    for (const std::uint32_t bad : {100u, 117u, 5u})
        EXPECT_EQ(MESmParam<B64>(g, bad, &value, &model), 5u) << bad;

    MESinstance<B64> here;
    EXPECT_EQ(MESparam<B64>(g, 117, &value, &here), 0u);
    EXPECT_EQ(here.m, 7.0);
    EXPECT_EQ(unsigned{here.given}, unsigned{kMesMGiven});
    EXPECT_EQ(MESparam<B64>(g, 5, &flag, &here), 0u);
    EXPECT_EQ(here.off, 1);
    for (const std::uint32_t bad : {4u, 6u, 101u})
        EXPECT_EQ(MESparam<B64>(g, bad, &value, &here), 5u) << bad;
}

TYPED_TEST(MesSetupTest, DefaultsNodesAndStates) {
    using R = RealOf<TypeParam>;
    MesDeck<TypeParam> d;
    d.Parse({L"t", L".model za nmf(vt0=0)", L".model zb pmf(rd=10 rs=4 is=1e-12)", L"z1 d g s za",
             L"z2 d g s zb 2 m=3", L".end"});
    d.Setup();
    MEStemp(d.Ckt());
    const MESmodel<TypeParam>& a = d.ModelOf(L"z1");
    const MESmodel<TypeParam>& b = d.ModelOf(L"z2");
    EXPECT_EQ(a.type, 1);
    EXPECT_EQ(b.type, -1);
    EXPECT_EQ(a.vto, R(0));
    EXPECT_EQ(b.vto, R(-2));
    EXPECT_EQ(a.alpha, R(2));
    EXPECT_EQ(a.beta, R(2.5e-3));
    EXPECT_EQ(a.b, R(0.3));
    EXPECT_EQ(a.pb, R(1));
    EXPECT_EQ(a.is, R(1e-14));
    EXPECT_EQ(a.fc, R(0.5));
    EXPECT_EQ(a.af, R(1));
    EXPECT_EQ(a.lambda + a.rd + a.rs + a.cgs + a.cgd + a.kf, R(0));
    EXPECT_EQ(a.drainConductance, R(0));
    EXPECT_EQ(b.drainConductance, R(1) / R(10));
    EXPECT_EQ(b.sourceConductance, R(1) / R(4));
    EXPECT_NEAR(static_cast<double>(a.vcrit), 0.73029, 5e-6);
    const double vt0 = 0.025864952917090102;
    EXPECT_NEAR(static_cast<double>(b.vcrit), vt0 * std::log(vt0 / (1.4142135623730951 * 1e-12)), 1e-14);

    const MESinstance<TypeParam>& z1 = *d.Z(L"z1");
    const MESinstance<TypeParam>& z2 = *d.Z(L"z2");
    EXPECT_EQ(z1.area, R(1));
    EXPECT_EQ(z1.m, R(1));
    EXPECT_EQ(z2.area, R(2));
    EXPECT_EQ(z2.m, R(3));
    // Without rd and rs the prime nodes are the terminals.
    EXPECT_EQ(z1.drainPrimeNode, z1.drainNode);
    EXPECT_EQ(z1.sourcePrimeNode, z1.sourceNode);
    EXPECT_EQ(z1.drainDrainPtr, z1.drainPrimeDrainPrimePtr);
    EXPECT_EQ(z1.drainDrainPrimePtr, z1.drainDrainPtr);
    EXPECT_EQ(z1.sourceSourcePrimePtr, z1.sourceSourcePtr);
    // With them, new nodes named after the instance; the set-up order is source then drain.
    EXPECT_EQ(z2.sourcePrimeNode, d.Node(L"z2#source"));
    EXPECT_EQ(z2.drainPrimeNode, d.Node(L"z2#drain"));
    EXPECT_LT(z2.sourcePrimeNode, z2.drainPrimeNode);
    EXPECT_GT(z2.sourcePrimeNode, d.Node(L"s"));
    EXPECT_NE(z2.drainDrainPrimePtr, z2.drainDrainPtr);
    EXPECT_EQ(z1.stateBase, 0);
    EXPECT_EQ(z2.stateBase, 12);
    EXPECT_EQ(d.stateCount, 24);

    // A second set-up keeps the internal nodes and takes new state entries.
    d.Setup();
    EXPECT_EQ(d.Z(L"z2")->drainPrimeNode, d.Node(L"z2#drain"));
    EXPECT_EQ(d.Z(L"z2")->stateBase, 36);
}

TYPED_TEST(MesSetupTest, InitialConditionsAndClearOff) {
    using R = RealOf<TypeParam>;
    MesDeck<TypeParam> d;
    d.Parse({L"t", L".model zm nmf", L"z1 d g s zm icvgs=-1", L"z2 d g s zm off", L".end"});
    d.Prepare();
    auto& rhs = d.Ckt()->rhs;
    rhs[static_cast<std::size_t>(d.Node(L"d"))] = 5;
    rhs[static_cast<std::size_t>(d.Node(L"g"))] = R(0.25);
    rhs[static_cast<std::size_t>(d.Node(L"s"))] = 1;
    MESsetic(d.Ckt());
    EXPECT_EQ(d.Z(L"z1")->icVDS, R(4));
    EXPECT_EQ(d.Z(L"z1")->icVGS, R(-1)); // given: left alone
    EXPECT_EQ(d.Z(L"z2")->icVGS, R(-0.75));
    EXPECT_TRUE(MESclearOff(d.Ckt()));
    EXPECT_EQ(d.Z(L"z2")->off, 0);
    EXPECT_FALSE(MESclearOff(d.Ckt()));
}

} // namespace
} // namespace tarvex
