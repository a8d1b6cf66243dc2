// B3SOI parameter tables and setters: the table's shape, aliases, the units
// the setter converts, the polarity flags, the ids it refuses, and the
// instance setter's initial conditions and given bits.
#include "engine/devices/b3soi/b3soi/b3soi_param_ids.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/param_value_type.h"
#include "tests/devices/b3soi/b3soi_test_deck.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tarvex {
namespace {

using test_support::B3soiDeck;
using test_support::B3soiNumberTypes;

// Exercises the parameter layer on its own, without running the device set-up. Values go in either
// through card text parsed by the deck or through direct calls to B3SOImParam and B3SOIparam. The
// tests then read the model or instance fields, the given bits and the return codes, where 0 is
// acceptance and 5 a refusal. Each test gets a fresh deck and runs once per number type. Exact
// comparisons are used where the expected value can be formed in R, and double precision where it
// comes from decimal text.
template <class T> class B3soiParamsTest : public ::testing::Test {
protected:
    B3soiDeck<T> deck;
};
TYPED_TEST_SUITE(B3soiParamsTest, B3soiNumberTypes);

// There are 618 rows with distinct names but only 615 ids, so three names are aliases that lead to
// an id another row already uses. The type counts add up to the same total: 603 + 13 + 2 = 618.
// Adding a parameter or an alias means changing these numbers together.
TEST(B3soiParamTable, ShapeAndSharedTables) {
    std::set<std::uint32_t> ids;
    std::set<std::wstring> names;
    int reals = 0, integers = 0, flags = 0;
    for (const ParameterRow& row : B3SOImodelParams) {
        ids.insert(row.id);
        names.insert(row.name);
        reals += row.valueType == kParamReal;
        integers += row.valueType == kParamInteger;
        flags += row.valueType == kParamFlag;
    }
    EXPECT_EQ(ids.size(), 615u);
    EXPECT_EQ(names.size(), 618u);
    EXPECT_EQ(reals, 603);
    EXPECT_EQ(integers, 13);
    EXPECT_EQ(flags, 2);
    const auto* d64 = DeviceDescriptorTable<test_support::B64>()[9];
    const auto* d80 = DeviceDescriptorTable<test_support::B80>()[9];
    // These compare addresses, not contents: both number types must point at one and the same
    // table.
    EXPECT_EQ(d64->modelParams, d80->modelParams);
    EXPECT_EQ(d64->instanceParams, d80->instanceParams);
    EXPECT_EQ(d64->modelParamCount, 618u);
    EXPECT_EQ(d64->instanceParamCount, 26u);
    EXPECT_EQ(d64->terminalCount, 7u);
    EXPECT_TRUE(d64->needsOperatingPoint(nullptr));
}

TYPED_TEST(B3soiParamsTest, ModelCardAliasesUnitsAndPolarity) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t",
             L".model sn nmos level=9 vtho=0.5 tref=0 igmod=1 nch=2e21 ngate=5e25 lnch=2e21 capmod=2 "
             L"version=3.2 wxrcrg2=1e-3 pxrcrg1=2 pmos",
             L".model sp nmos level=9 vth0=0.4 tnom=27 igbmod=2 nch=1e20 lngate=5e25", L"m1 d g s e sn",
             L"m2 d g s e sp", L".end"});
    const auto& n = d.ModelOf(L"m1");
    // Values read from the card's text, compared in double precision.
    const auto same = [](R value, double expected) {
        EXPECT_DOUBLE_EQ(static_cast<double>(value), expected);
    };
    same(n.vth0, 0.5);
    EXPECT_TRUE(n.Given(kSoiVth0));
    // tref is the other name of tnom. It is read in Celsius and stored in kelvin, so 0 becomes
    // 273.15.
    EXPECT_EQ(n.tnom, R(273.15));
    EXPECT_EQ(n.igbmod, 1);
    EXPECT_TRUE(n.Given(kSoiIgbmod));
    // A doping above 1e20 is taken as per cubic metre and multiplied by 1e-6, so 2e21 is stored as
    // 2e15.
    same(n.nch, 2e15);
    same(n.ngate, 5e19);
    same(n.lbin[kSoiBinNch], 2e21); // coefficients are kept as given
    EXPECT_EQ(n.capmod, 2);
    same(n.version, 3.2);
    same(n.wbin[kSoiBinXrcrg2], 1e-3);
    EXPECT_EQ(n.pbin[kSoiBinXrcrg1], R(2));
    // The card says nmos first and pmos last, and the last word decides the type.
    EXPECT_EQ(n.type, -1);
    EXPECT_TRUE(n.Given(kSoiNmos));
    const auto& p = d.ModelOf(L"m2");
    same(p.vth0, 0.4);
    // The sum is formed in R, as a double sum could round differently from the stored value in the
    // wider type.
    EXPECT_EQ(p.tnom, R(27) + R(273.15));
    EXPECT_EQ(p.igbmod, 2);
    EXPECT_EQ(p.nch, R(1e20)); // at the bound the value stays
    same(p.lbin[kSoiBinNgate], 5e25);
    EXPECT_EQ(p.type, 1); // the card's nmos word
    EXPECT_TRUE(p.Given(kSoiNmos));
}

TYPED_TEST(B3soiParamsTest, SettersRefuseIdsWithoutAField) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model sn nmos level=9", L"m1 d g s e sn", L".end"});
    auto& model = d.ModelOf(L"m1");
    auto& here = d.Soi(L"m1");
    ParamVariant<TypeParam> real(R(1));
    // Code 5 is expected for each of these ids, which include gaps between the parameter groups as
    // well as numbers beyond them.
    for (std::uint32_t id :
         {106u, 102u, 1076u, 1087u, 1090u, 2006u, 2017u, 2020u, 2037u, 1100u, 1999u, 2047u})
        EXPECT_EQ(B3SOImParam<TypeParam>(d.g, id, &real, &model), 5u) << id;
    // A cleared polarity flag changes nothing; the later set one wins.
    ParamVariant<TypeParam> zero(std::int64_t{0}), one(std::int64_t{1});
    EXPECT_EQ(B3SOImParam<TypeParam>(d.g, kSoiPmos, &one, &model), 0u);
    // The call is accepted with 0 although it leaves the type at -1: a zero flag is a valid value,
    // not an error.
    EXPECT_EQ(B3SOImParam<TypeParam>(d.g, kSoiNmos, &zero, &model), 0u);
    EXPECT_EQ(model.type, -1);
    EXPECT_EQ(B3SOImParam<TypeParam>(d.g, kSoiNmos, &one, &model), 0u);
    EXPECT_EQ(model.type, 1);
    for (std::uint32_t id : {0u, 20u, 33u})
        EXPECT_EQ(B3SOIparam<TypeParam>(d.g, id, &real, &here), 5u) << id;
}

// The ic list fills VDS, VGS, VBS, VES and VPS in that order. A shorter list is allowed and leaves
// the given bits of the rest clear, so ic=1,2,3 marks VBS but neither VES nor VPS.
TYPED_TEST(B3soiParamsTest, InstanceParametersAndInitialConditions) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model sn nmos level=9", L"m1 d g s e sn l=2u w=3u ic=1,2,3 off", L"m2 d g s e sn",
             L".end"});
    auto& m1 = d.Soi(L"m1");
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.l), 2e-6);
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.w), 3e-6);
    EXPECT_EQ(m1.given & 3u, 3u); // l is bit 0, w bit 1
    EXPECT_EQ(m1.icVDS, R(1));
    EXPECT_EQ(m1.icVGS, R(2));
    EXPECT_EQ(m1.icVBS, R(3));
    EXPECT_TRUE(m1.Has(kSoiGivenIcVBS));
    EXPECT_FALSE(m1.Has(kSoiGivenIcVES));
    EXPECT_FALSE(m1.Has(kSoiGivenIcVPS));
    EXPECT_EQ(m1.off, 1);
    EXPECT_TRUE(m1.Has(kSoiGivenOff));

    auto& m2 = d.Soi(L"m2");
    ParamVariant<TypeParam> six(std::vector<R>{R(1), R(2), R(3), R(4), R(5), R(6)});
    // Six values are one more than there are initial conditions, and the whole list is refused
    // rather than cut to five.
    EXPECT_EQ(B3SOIparam<TypeParam>(d.g, 19, &six, &m2), 5u);
    ParamVariant<TypeParam> none(std::vector<R>{});
    EXPECT_EQ(B3SOIparam<TypeParam>(d.g, 19, &none, &m2), 5u);
    // The card of m2 sets no parameters, so a zero mask shows that neither refused list left a
    // given bit behind. This has to be checked before the accepted calls below.
    EXPECT_EQ(m2.given, 0u);
    ParamVariant<TypeParam> five(std::vector<R>{R(1), R(2), R(3), R(4), R(5)});
    EXPECT_EQ(B3SOIparam<TypeParam>(d.g, 19, &five, &m2), 0u);
    EXPECT_EQ(m2.icVES, R(4));
    EXPECT_EQ(m2.icVPS, R(5));
    ParamVariant<TypeParam> three(std::int64_t{3});
    EXPECT_EQ(B3SOIparam<TypeParam>(d.g, 9, &three, &m2), 0u);
    // The integer is stored as it is, while the bare word on the card of m1 gives 1.
    EXPECT_EQ(m2.off, 3);
    ParamVariant<TypeParam> ves(R(7));
    EXPECT_EQ(B3SOIparam<TypeParam>(d.g, 13, &ves, &m2), 0u); // by id only
    // Id 13 sets VES alone and replaces the 4 that the list stored.
    EXPECT_EQ(m2.icVES, R(7));
}

} // namespace
} // namespace tarvex
