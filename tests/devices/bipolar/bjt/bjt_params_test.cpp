// The bipolar transistor's parameter setters: stored values and given bits,
// aliases, unit conversions, the polarity flags, the ic list, the parasitic
// block and unknown ids.
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::NumberTypes;

// The id a model keyword has in the table (0: none).
std::uint32_t IdOf(const wchar_t* keyword) {
    // The match is exact and case-sensitive, and the first matching row wins. An alias is a row of
    // its own carrying the main keyword's id, so looking up "va" and "vaf" gives the same number.
    for (const ParameterRow& row : BJTmodelParams)
        if (std::wcscmp(row.name, keyword) == 0) return row.id;
    // Zero can stand for "not found" because the setter rejects id 0, as the unknown-id test
    // checks.
    return 0;
}

// Holds one model and one instance on the heap and sends every value through the real setters,
// which return 0 when they accept a parameter and 5 when they reject it.
template <class T> class BjtParamsTest : public ::testing::Test {
protected:
    using R = RealOf<T>;
    test_support::TestState<T> state;
    std::unique_ptr<BJTmodel<T>> fresh = std::make_unique<BJTmodel<T>>();
    std::unique_ptr<BJTinstance<T>> freshInstance = std::make_unique<BJTinstance<T>>();
    // Bound once to the heap object. The reference outlives Renew because the new model is built
    // at the same address.
    BJTmodel<T>& model = *fresh;
    BJTinstance<T>& here = *freshInstance;

    // Rebuilds both objects in place, so the owning pointers and the references above stay valid.
    // Table-driven tests need this between cases: given bits accumulate in the model, and a bit
    // left by one case would spoil the next comparison of the whole mask.
    void Renew() {
        std::destroy_at(fresh.get());
        std::construct_at(fresh.get());
        std::destroy_at(freshInstance.get());
        std::construct_at(freshInstance.get());
    }
    // The setter receives the address of this by-value parameter, which lives only until the call
    // returns.
    std::uint32_t SetModel(std::uint32_t id, ParamVariant<T> value) { return BJTmParam<T>(state.g, id, &value, &model); }
    std::uint32_t SetModelReal(std::uint32_t id, double v) { return SetModel(id, ParamVariant<T>(R(v))); }
    // Wraps the number as the variant's integer alternative, the form these tests use for flags
    // and integer parameters.
    std::uint32_t SetModelInt(std::uint32_t id, std::int64_t v) { return SetModel(id, ParamVariant<T>(v)); }
    std::uint32_t SetInstance(std::uint32_t id, ParamVariant<T> value) { return BJTparam<T>(state.g, id, &value, &here); }
};
TYPED_TEST_SUITE(BjtParamsTest, NumberTypes);

TYPED_TEST(BjtParamsTest, ModelRealsStoreTheirValueAndGivenBit) {
    using R = RealOf<TypeParam>;
    using M = BJTmodel<TypeParam>;
    struct Case {
        const wchar_t* keyword;
        double value;
        // A member pointer lets one loop read whichever field the keyword should reach; an alias
        // row names its main keyword's field.
        R M::*field;
        // A bit position, not a mask; the loop shifts it into place.
        int givenBit; // -1: none
        double stored;
    };
    // Temperatures go in as Celsius and are stored in kelvin, so tnom 27 becomes 300.15, while the
    // relative ones are differences and stay as given (10 stays 10). A negative bvbe is stored as
    // its magnitude, -6 as 6.
    const Case cases[] = {
        {L"is", 2e-15, &M::is, kBjtIsGiven, 2e-15},
        {L"bf", 250, &M::bf, kBjtBfGiven, 250},
        {L"vaf", 80, &M::vaf, -1, 80},
        {L"va", 70, &M::vaf, -1, 70},
        {L"ik", 0.1, &M::ikf, -1, 0.1},
        {L"c2", 3, &M::ise, kBjtIseGiven, 3},
        {L"c4", 2e-14, &M::isc, kBjtIscGiven, 2e-14},
        {L"vb", 20, &M::var, -1, 20},
        {L"pe", 0.8, &M::vje, kBjtVjeGiven, 0.8},
        {L"mc", 0.4, &M::mjc, kBjtMjcGiven, 0.4},
        {L"ccs", 2e-12, &M::cjs, kBjtCjsGiven, 2e-12},
        {L"pt", 4, &M::xti, kBjtXtiGiven, 4},
        {L"tnom", 27, &M::tnom, kBjtTnomGiven, 300.15},
        {L"tref", 50, &M::tnom, kBjtTnomGiven, 323.15},
        {L"t_measured", 0, &M::tnom, kBjtTnomGiven, 273.15},
        {L"t_abs", 50, &M::t_abs, kBjtTabsGiven, 323.15},
        {L"t_rel_local", 10, &M::t_rel_local, kBjtTrelLocalGiven, 10},
        {L"t_rel_gobal", -5, &M::t_rel_gobal, kBjtTrelGlobalGiven, -5},
        {L"trbm1", 1e-3, &M::trm1, kBjtTrm1Given, 1e-3},
        {L"trbm2", 1e-6, &M::trm2, kBjtTrm2Given, 1e-6},
        {L"bvbe", -6, &M::bvbe, -1, 6},
        {L"ibc", 1e-15, &M::ibc, kBjtIbcGiven, 1e-15},
        {L"ibe", 3e-15, &M::ibe, kBjtIbeGiven, 3e-15},
        {L"xcjc2", 0.4, &M::xcjc2, kBjtXcjc2Given, 0.4},
        {L"vo", 5, &M::vo, kBjtVoGiven, 5},
        {L"tikf2", 1e-5, &M::tikf2, -1, 1e-5},
        {L"nbvcbo", 4, &M::nbvcbo, -1, 4},
    };
    for (const Case& c : cases) {
        this->Renew();
        const std::uint32_t id = IdOf(c.keyword);
        ASSERT_NE(id, 0u) << c.keyword;
        EXPECT_EQ(this->SetModelReal(id, c.value), 0u) << id;
        // The tolerance scales with the expected value: for is = 2e-15 it is 2e-27. A fixed 1e-12
        // would also accept a field left at zero.
        EXPECT_NEAR(static_cast<double>(this->model.*(c.field)), c.stored, 1e-12 * std::abs(c.stored)) << id;
        // The choice comes before the shift because shifting by -1 is undefined, and the 64-bit
        // one allows positions above 31. Comparing the whole mask also catches a setter that marks
        // some other parameter as given.
        const std::uint64_t expected = c.givenBit < 0 ? 0 : std::uint64_t{1} << c.givenBit;
        EXPECT_EQ(this->model.given, expected) << id;
        EXPECT_EQ(this->model.parasitic, nullptr);
    }
}

TYPED_TEST(BjtParamsTest, SubstrateCapacitanceOfZeroOrLessIsNoneAndExtsubIsClamped) {
    for (double v : {0.0, -1e-12}) {
        this->Renew();
        EXPECT_EQ(this->SetModelReal(140, v), 0u);
        EXPECT_EQ(this->model.cjs, 0);
        EXPECT_FALSE(this->model.Given(kBjtCjsGiven));
    }
    // Values are clamped to 0..2: 5 becomes 2, -3 becomes 0 and 1 passes unchanged. No renewal is
    // needed, since each call overwrites the last.
    const std::pair<std::int64_t, std::int32_t> extsub[] = {{5, 2}, {-3, 0}, {1, 1}};
    for (auto [given, stored] : extsub) {
        EXPECT_EQ(this->SetModelInt(189, given), 0u);
        EXPECT_EQ(this->model.extsub, stored);
    }
}

TYPED_TEST(BjtParamsTest, PolarityFlagsTheLastOneWins) {
    struct Case {
        std::vector<std::uint32_t> ids;
        std::int32_t type;
        std::uint8_t lateral;
    };
    // In the last case 103 leaves type -1 and lateral 1, then 101 must turn them into 1 and 0.
    // This holds only if each flag writes both fields.
    const Case cases[] = {
        {{101}, 1, 0}, {{102}, -1, 0}, {{103}, -1, 1}, {{104}, 1, 1}, {{103, 101}, 1, 0},
    };
    for (const Case& c : cases) {
        this->Renew();
        for (std::uint32_t id : c.ids) EXPECT_EQ(this->SetModelInt(id, 0), 0u); // whatever the flag's value
        EXPECT_EQ(this->model.type, c.type);
        EXPECT_EQ(this->model.lateral, c.lateral);
    }
    // Unlike the polarity flags, this one follows its value: 1 sets it and 0 clears it again.
    EXPECT_EQ(this->SetModelInt(190, 1), 0u);
    EXPECT_TRUE(this->model.Noiseless());
    EXPECT_EQ(this->SetModelInt(190, 0), 0u);
    EXPECT_FALSE(this->model.Noiseless());
    EXPECT_EQ(this->SetModelInt(171, 1), 0u);
    EXPECT_TRUE(this->model.Given(kBjtQuasimodGiven));
    EXPECT_EQ(this->SetModelInt(158, -1), 0u);
    EXPECT_EQ(this->model.subs, -1);
}

TYPED_TEST(BjtParamsTest, RatingsAreAcceptedWithoutEffectAndUnknownIdsRejected) {
    EXPECT_EQ(this->SetModelReal(159, 40), 0u); // vceo
    EXPECT_EQ(this->SetModelReal(160, 1), 0u);  // icrating
    EXPECT_EQ(this->SetModel(161, ParamVariant<TypeParam>(std::wstring(L"acme"))), 0u);
    // 100 and 204 lie just outside the ids 101 to 203 used in these tests.
    for (std::uint32_t id : {100u, 204u, 0u}) EXPECT_EQ(this->SetModelReal(id, 1), 5u);
    const BJTmodel<TypeParam> untouched;
    EXPECT_EQ(std::memcmp(&this->model.is, &untouched.is, sizeof(RealOf<TypeParam>)), 0);
    EXPECT_EQ(this->model.given, 0u);
    for (std::uint32_t id : {0u, 8u}) EXPECT_EQ(this->SetInstance(id, ParamVariant<TypeParam>(RealOf<TypeParam>(1))), 5u);
}

TYPED_TEST(BjtParamsTest, FirstParasiticParameterMakesTheBlock) {
    EXPECT_EQ(this->SetModelReal(192, 50), 0u); // p_bf
    ASSERT_NE(this->model.parasitic, nullptr);
    // The later checks read through this reference, so they also rely on further parasitic
    // parameters reusing the block rather than replacing it.
    const auto& p = *this->model.parasitic;
    EXPECT_EQ(p.p_bf, 50);
    EXPECT_EQ(p.p_is, 0);
    // The block keeps its own given mask, separate from the model's.
    EXPECT_EQ(p.given, 1u << kPnpBfGiven);
    EXPECT_EQ(this->SetModelReal(195, 0.01), 0u); // p_ikf has no given flag
    EXPECT_EQ(p.given, 1u << kPnpBfGiven);
    EXPECT_EQ(this->SetModelInt(203, 1), 0u);
    EXPECT_EQ(p.p_renode, 1);
    EXPECT_TRUE(p.Given(kPnpRenodeGiven));
    // A copied model owns a copy of the block.
    const BJTmodel<TypeParam> copy(this->model);
    ASSERT_NE(copy.parasitic, nullptr);
    EXPECT_NE(copy.parasitic.get(), this->model.parasitic.get());
    EXPECT_EQ(copy.parasitic->p_bf, 50);
}

TYPED_TEST(BjtParamsTest, InstanceParameters) {
    using R = RealOf<TypeParam>;
    using V = ParamVariant<TypeParam>;
    auto& h = this->here;
    EXPECT_EQ(this->SetInstance(kBjtParamIc, V(std::vector<R>{R(0.7)})), 0u);
    EXPECT_EQ(h.icVBE, R(0.7));
    // Instance flags are ready-made masks, compared without a shift, unlike the model's bit
    // positions.
    EXPECT_EQ(h.given, kBjtIcVbeGivenFlag);
    EXPECT_EQ(this->SetInstance(kBjtParamIc, V(std::vector<R>{R(0.6), R(5)})), 0u);
    EXPECT_EQ(h.icVBE, R(0.6));
    EXPECT_EQ(h.icVCE, R(5));
    EXPECT_EQ(h.given, kBjtIcVbeGivenFlag | kBjtIcVceGivenFlag);
    // A list of three is refused before anything is written: the voltages stay 0.6 and 5 instead
    // of becoming 1 and 2.
    EXPECT_EQ(this->SetInstance(kBjtParamIc, V(std::vector<R>{R(1), R(2), R(3)})), 5u);
    EXPECT_EQ(h.icVBE, R(0.6));
    EXPECT_EQ(h.icVCE, R(5));

    EXPECT_EQ(this->SetInstance(kBjtParamTemp, V(R(27))), 0u);
    EXPECT_NEAR(static_cast<double>(h.temp), 300.15, 1e-12);
    EXPECT_EQ(this->SetInstance(kBjtParamArea, V(R(2))), 0u);
    EXPECT_EQ(this->SetInstance(kBjtParamM, V(R(3))), 0u);
    EXPECT_EQ(h.area, 2);
    EXPECT_EQ(h.m, 3);
    EXPECT_TRUE(h.Has(kBjtTempGivenFlag) && h.Has(kBjtAreaGivenFlag) && h.Has(kBjtMGivenFlag));
    EXPECT_EQ(this->SetInstance(kBjtParamOff, V(std::int64_t{1})), 0u);
    EXPECT_TRUE(h.Off());
    EXPECT_EQ(this->SetInstance(kBjtParamOff, V(std::int64_t{0})), 0u);
    EXPECT_FALSE(h.Off());
}

TEST(BjtParamTables, RowsAndAliases) {
    // Counts rows, aliases included, so adding or removing a keyword means updating this number.
    EXPECT_EQ(sizeof(BJTmodelParams) / sizeof(BJTmodelParams[0]), 120u);
    // Every alias pair shares an id.
    const std::pair<const wchar_t*, const wchar_t*> aliases[] = {
        {L"va", L"vaf"}, {L"ik", L"ikf"}, {L"c2", L"ise"}, {L"vb", L"var"}, {L"c4", L"isc"}, {L"pe", L"vje"},
        {L"me", L"mje"}, {L"pc", L"vjc"}, {L"mc", L"mjc"}, {L"ccs", L"cjs"}, {L"ps", L"vjs"}, {L"ms", L"mjs"},
        {L"pt", L"xti"}, {L"tref", L"tnom"}, {L"t_measured", L"tnom"}, {L"trbm1", L"trm1"}, {L"trbm2", L"trm2"},
    };
    for (auto [alias, name] : aliases) {
        const auto id = IdOf(alias);
        // Checked first because two keywords missing from the table would both give 0 and pass the
        // equality below.
        EXPECT_NE(id, 0u) << std::wstring(alias).size();
        EXPECT_EQ(id, IdOf(name));
    }
}

} // namespace
} // namespace tarvex
