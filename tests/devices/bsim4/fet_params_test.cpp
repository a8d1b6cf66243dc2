// The FET frame's parameter steps as BSIM3 and BSIM4 use them: every real row
// of both model tables is stored and marked given under its id, binning
// coefficients land in the slot and kind their ids name, doping densities per
// cubic metre are kept per cubic centimetre, the polarity flags, and the ic
// list of an instance with its given bits, the selectors and flags as integer
// rows.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_param_ids.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/devices/registry/param_value_type.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

template <std::size_t N> std::uint32_t IdOf(const ParameterRow (&rows)[N], std::wstring_view name) {
    for (const ParameterRow& row : rows)
        if (name == row.name) return row.id;
    ADD_FAILURE() << "no row";
    return 0;
}

struct BinnedCase {
    const wchar_t* name;
    std::uint32_t kind, slot;
};

template <class T> class FetParams : public ::testing::Test {
protected:
    using R = typename T::Real;
    test_support::TestState<T> state;

    std::uint32_t Set3(BSIM3model<T>& model, std::uint32_t id, ParamVariant<T> v) {
        return BSIM3mParam<T>(state.g, id, &v, &model);
    }
    std::uint32_t Set4(BSIM4model<T>& model, std::uint32_t id, ParamVariant<T> v) {
        return BSIM4mParam<T>(state.g, id, &v, &model);
    }
};

TYPED_TEST_SUITE(FetParams, test_support::NumberTypes);

// A real row the setter accepts is given afterwards (dtoxcv keeps no bit; the
// rows of other programs' parameters are read and dropped).
TYPED_TEST(FetParams, EveryRealModelRowIsStoredAndGiven) {
    using R = typename TypeParam::Real;
    for (const ParameterRow& row : BSIM3modelParams) {
        if (row.valueType != kParamReal) continue;
        BSIM3model<TypeParam> model;
        ASSERT_EQ(this->Set3(model, row.id, R(0.5)), 0u) << row.name;
        const bool kept = row.id != kB3pDtoxcv && (row.id < kB3pXl || row.id > kB3pMfg) &&
                          row.id != kB3pLmin && row.id != kB3pLmax && row.id != kB3pWmin &&
                          row.id != kB3pWmax;
        EXPECT_EQ(model.Given(row.id), kept) << row.name;
    }
    for (const ParameterRow& row : BSIM4modelParams) {
        if (row.valueType != kParamReal) continue;
        BSIM4model<TypeParam> model;
        ASSERT_EQ(this->Set4(model, row.id, R(0.5)), 0u) << row.name;
        const bool dropped = row.id == kB4pVds || row.id == kB4pRon || row.id == kB4pQg;
        EXPECT_EQ(model.Given(row.id), !dropped) << row.name;
    }
}

// Selectors are integers, given under their id (nlev and rgeomod keep no bit).
TYPED_TEST(FetParams, SelectorsAreIntegerRows) {
    BSIM3model<TypeParam> m3;
    BSIM4model<TypeParam> m4;
    EXPECT_EQ(this->Set3(m3, kB3pCapmod, std::int64_t{2}), 0u);
    EXPECT_EQ(this->Set3(m3, kB3pNlev, std::int64_t{3}), 0u);
    EXPECT_EQ(this->Set4(m4, kB4pRgatemod, std::int64_t{3}), 0u);
    EXPECT_EQ(this->Set4(m4, kB4pRgeomod, std::int64_t{1}), 0u);
    EXPECT_EQ(std::make_tuple(m3.capmod, m3.nlev, m4.rgatemod, m4.rgeomod), std::make_tuple(2, 3, 3, 1));
    EXPECT_TRUE(m3.Given(kB3pCapmod) && m4.Given(kB4pRgatemod));
    EXPECT_FALSE(m3.Given(kB3pNlev) || m4.Given(kB4pRgeomod));
}

// The coefficient a name stands for lands in its kind's array at its slot.
template <class Model, class T, std::size_t N, class Set>
void ExpectBinnedByName(const ParameterRow (&rows)[N], Set set, std::initializer_list<BinnedCase> cases) {
    using R = typename T::Real;
    for (const BinnedCase& c : cases) {
        Model model;
        ASSERT_EQ(set(model, IdOf(rows, c.name), R(0.25)), 0u) << c.name;
        const auto& bins = c.kind == 0 ? model.lbin : c.kind == 1 ? model.wbin : model.pbin;
        EXPECT_EQ(bins[c.slot], R(0.25)) << c.name;
    }
}

TYPED_TEST(FetParams, BinningCoefficientsByName) {
    using T = TypeParam;
    ExpectBinnedByName<BSIM3model<T>, T>(
        BSIM3modelParams, [this](auto& m, std::uint32_t id, auto v) { return this->Set3(m, id, v); },
        {{L"lvth0", 0, kB3binVth0},
         {L"wvoffcv", 1, kB3binVoffcv},
         {L"pua", 2, kB3binUa},
         {L"lnch", 0, kB3binNpeak}});
    ExpectBinnedByName<BSIM4model<T>, T>(
        BSIM4modelParams, [this](auto& m, std::uint32_t id, auto v) { return this->Set4(m, id, v); },
        {{L"lvth0", 0, kB4binVth0},
         {L"wtvoff", 1, kB4binTvoff},
         {L"pk2", 2, kB4binK2},
         {L"lxn", 0, kB4binXn}});
}

// Above the threshold a density is per cubic metre (its binning coefficients
// too); tnom arrives in Celsius.
TYPED_TEST(FetParams, DopingAndTemperatureUnits) {
    using R = typename TypeParam::Real;
    BSIM3model<TypeParam> m3;
    EXPECT_EQ(this->Set3(m3, kB3pNch, R(2e23)), 0u);
    EXPECT_EQ(m3.nch, R(2e23) * R(1e-6));
    EXPECT_EQ(this->Set3(m3, kB3pNch, R(1e20)), 0u);
    EXPECT_EQ(m3.nch, R(1e20));
    EXPECT_EQ(this->Set3(m3, kB3pLnch, R(3e20)), 0u);
    EXPECT_EQ(m3.lbin[kB3binNpeak], R(3e20) * R(1e-6));
    EXPECT_EQ(this->Set3(m3, kB3pTnom, R(27)), 0u);
    EXPECT_EQ(m3.tnom, R(27) + R(273.15));
    BSIM4model<TypeParam> m4;
    EXPECT_EQ(this->Set4(m4, kB4pNgate, R(5e23)), 0u);
    EXPECT_EQ(m4.ngate, R(5e23) * R(1e-6));
    EXPECT_EQ(this->Set4(m4, kB4pPndep, R(1e21)), 0u);
    EXPECT_EQ(m4.pbin[kB4binNdep], R(1e21) * R(1e-6));
}

TYPED_TEST(FetParams, PolarityFlags) {
    BSIM4model<TypeParam> model;
    EXPECT_EQ(this->Set4(model, kB4pPmos, std::int64_t{0}), 0u);
    EXPECT_EQ(model.type, 0);
    EXPECT_FALSE(model.Given(kB4pNmos));
    EXPECT_EQ(this->Set4(model, kB4pPmos, std::int64_t{1}), 0u);
    EXPECT_EQ(model.type, -1);
    EXPECT_TRUE(model.Given(kB4pNmos));
    BSIM3model<TypeParam> m3;
    EXPECT_EQ(this->Set3(m3, kB3pNmos, std::int64_t{1}), 0u);
    EXPECT_EQ(m3.type, 1);
    EXPECT_TRUE(m3.Given(kB3pNmos));
}

// ic=vds[,vgs[,vbs]]: each value it has is stored and given; an empty or
// longer list is refused and changes nothing.
TYPED_TEST(FetParams, InitialConditionList) {
    using R = typename TypeParam::Real;
    for (std::size_t n = 0; n <= 4; ++n) {
        std::vector<R> list;
        for (std::size_t k = 0; k < n; ++k)
            list.push_back(R(0.5) + R(k));
        BSIM4instance<TypeParam> here;
        ParamVariant<TypeParam> v = list;
        EXPECT_EQ(BSIM4param<TypeParam>(this->state.g, 10, &v, &here), n == 0 || n > 3 ? 5u : 0u) << n;
        const bool stored = n >= 1 && n <= 3;
        EXPECT_EQ(here.Has(kB4GivenIcVDS), stored);
        EXPECT_EQ(here.Has(kB4GivenIcVGS), stored && n >= 2);
        EXPECT_EQ(here.Has(kB4GivenIcVBS), stored && n >= 3);
        EXPECT_EQ(here.icVDS, stored ? R(0.5) : R(0));
        EXPECT_EQ(here.icVBS, stored && n >= 3 ? R(2.5) : R(0));
        BSIM3instance<TypeParam> h3;
        EXPECT_EQ(BSIM3param<TypeParam>(this->state.g, 13, &v, &h3), n == 0 || n > 3 ? 5u : 0u) << n;
        EXPECT_EQ(h3.Has(kB3GivenIcvgs), stored && n >= 2);
        EXPECT_EQ(h3.icVGS, stored && n >= 2 ? R(1.5) : R(0));
    }
}

// A real instance row stores its field and sets its own bit only.
TYPED_TEST(FetParams, InstanceRowsMarkTheirBit) {
    using R = typename TypeParam::Real;
    BSIM4instance<TypeParam> here;
    ParamVariant<TypeParam> v = R(2e-6);
    ASSERT_EQ(BSIM4param<TypeParam>(this->state.g, IdOf(BSIM4instanceParams, L"sd"), &v, &here), 0u);
    EXPECT_EQ(here.sd, R(2e-6));
    EXPECT_EQ(here.given, std::uint64_t{1} << kB4GivenSd);
    ParamVariant<TypeParam> flag = std::int64_t{2};
    ASSERT_EQ(BSIM4param<TypeParam>(this->state.g, IdOf(BSIM4instanceParams, L"rgatemod"), &flag, &here), 0u);
    EXPECT_EQ(here.rgatemod, 2);
    EXPECT_TRUE(here.Has(kB4GivenRgatemod));
    BSIM3instance<TypeParam> h3;
    ASSERT_EQ(BSIM3param<TypeParam>(this->state.g, IdOf(BSIM3instanceParams, L"m"), &v, &h3), 0u);
    EXPECT_EQ(h3.m, R(2e-6));
    EXPECT_EQ(h3.given, std::uint16_t{1u << kB3GivenM});
}

} // namespace
} // namespace tarvex
