// The HiSIM-HV parameter tables and setters: every row of the model table,
// read from a card by its name and kind, lands in a field and a given bit of
// its own; the setters' own rules (polarity, aliases, the size-dependent
// forms' ids, ic, off) and refusals.
#include "tests/devices/hisimhv/hsmhv_test_deck.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

template <class T> class HsmhvParams : public ::testing::Test {};
TYPED_TEST_SUITE(HsmhvParams, test_support::HsmhvNumberTypes);

const ParameterRow& RowNamed(const std::wstring& name) {
    for (const ParameterRow& row : HSMHVmodelParams)
        if (name == row.name) return row;
    ADD_FAILURE() << "no row";
    return HSMHVmodelParams[0];
}

// Byte offsets in `record` at which a value of type V equal to `v` is stored.
template <class V, class R> std::vector<std::size_t> PlacesOf(const R& record, V v) {
    std::vector<std::size_t> places;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (std::size_t at = 0; at + sizeof(V) <= sizeof(R); at += alignof(V)) {
        V x;
        std::memcpy(&x, bytes + at, sizeof(V));
        if (x == v) places.push_back(at);
    }
    return places;
}

template <class M> int GivenCount(const M& model) {
    int n = 0;
    for (std::uint64_t word : model.given)
        n += std::popcount(word);
    return n;
}

TEST(HsmhvParamTable, RowsHaveUniqueNamesTheirKindsAndBinnedIds) {
    std::set<std::wstring> names;
    std::map<std::uint32_t, int> kinds;
    std::map<std::uint32_t, std::wstring> ids;
    for (const ParameterRow& row : HSMHVmodelParams) {
        EXPECT_TRUE(names.insert(row.name).second) << "twice";
        ++kinds[row.valueType];
        const auto [it, fresh] = ids.emplace(row.id, row.name);
        if (!fresh) {
            EXPECT_EQ(it->second + L"/" + row.name, L"tnom/tref"); // the one alias pair
        }
    }
    EXPECT_EQ(names.size(), 598u);
    EXPECT_EQ(kinds[kParamFlag], 2);
    EXPECT_EQ(kinds[kParamInteger], 26);
    EXPECT_EQ(kinds[kParamString], 1);
    EXPECT_EQ(kinds[kParamReal], 569);
    // The length, width and product forms: the base's id plus 1000, 2000, 3000 (vmax's: 1100, 2100, 3100).
    int forms = 0;
    for (const ParameterRow& row : HSMHVmodelParams) {
        if (row.id < 1100) continue;
        const std::wstring name = row.name;
        const std::uint32_t family = row.id / 1000;
        EXPECT_EQ(name[0], L"lwp"[family - 1]) << row.id;
        const std::uint32_t base = RowNamed(name.substr(1)).id;
        EXPECT_EQ(row.id, base == 500 ? family * 1000 + 100 : base + family * 1000);
        ++forms;
    }
    EXPECT_EQ(forms, 276);
    EXPECT_EQ(RowNamed(L"lcvdsover").id, 1480u);
    EXPECT_EQ(RowNamed(L"wfalph").id, 2263u);
    EXPECT_EQ(RowNamed(L"lvmax").id, 1100u);
}

// One card names every parameter but the polarity words and tnom (tref, its
// alias, stands for both) with a value of its own: each value is found in
// exactly one field, no two names share one, and each name sets one given bit.
TYPED_TEST(HsmhvParams, EveryNameRoundTripsFromTheCard) {
    std::wstring card = L".model h nmos";
    std::map<std::wstring, double> reals;
    std::map<std::wstring, std::int32_t> integers;
    int k = 0;
    for (const ParameterRow& row : HSMHVmodelParams) {
        const std::wstring name = row.name;
        ++k;
        if (row.valueType == kParamFlag || name == L"tnom") continue;
        if (row.valueType == kParamString) {
            card += L" version=v9";
        } else if (row.valueType == kParamInteger) {
            const std::int32_t v = name == L"level" ? 73 : 0x35000000 + k;
            integers[name] = v;
            card += L" " + name + L"=" + std::to_wstring(v);
        } else {
            const double v = 1000.25 + k;
            reals[name] = v;
            card += L" " + name + L"=" + std::to_wstring(v);
        }
    }
    HsmhvDeck<TypeParam> d;
    d.Read(card, {L"m1 d g s b h"});
    const HSMHVmodel<TypeParam>& model = d.ModelOf(L"m1");
    std::set<std::size_t> used;
    for (const auto& [name, v] : reals) {
        const auto places = PlacesOf(model, v);
        ASSERT_EQ(places.size(), 1u) << std::string(name.begin(), name.end());
        EXPECT_TRUE(used.insert(places[0]).second);
    }
    for (const auto& [name, v] : integers) {
        const auto places = PlacesOf(model, v);
        ASSERT_EQ(places.size(), 1u) << std::string(name.begin(), name.end());
        EXPECT_TRUE(used.insert(places[0]).second);
    }
    EXPECT_EQ(model.version, L"v9");
    EXPECT_EQ(model.type, 1);
    // 594 named, the version and the polarity that the type word gave.
    EXPECT_EQ(GivenCount(model), static_cast<int>(reals.size() + integers.size()) + 2);
}

// The setters read nothing of the state they are given.
template <class T> std::uint32_t SetModel(HSMHVmodel<T>& m, std::uint32_t id, ParamVariant<T> v) {
    test_support::TestState<T> s(test_support::Start::Untouched);
    return HSMHVmParam<T>(s.g, id, &v, &m);
}
template <class T> std::uint32_t SetInstance(HSMHVinstance<T>& i, std::uint32_t id, ParamVariant<T> v) {
    test_support::TestState<T> s(test_support::Start::Untouched);
    return HSMHVparam<T>(s.g, id, &v, &i);
}

TYPED_TEST(HsmhvParams, ModelSetterRules) {
    using T = TypeParam;
    using R = typename T::Real;
    HSMHVmodel<T> m;
    EXPECT_EQ(SetModel<T>(m, 1, std::int64_t{0}), 0u); // nmos=0 changes nothing
    EXPECT_EQ(m.type, 0);
    EXPECT_FALSE(m.Given(kHgType));
    EXPECT_EQ(SetModel<T>(m, 2, std::int64_t{1}), 0u);
    EXPECT_EQ(m.type, -1);
    EXPECT_TRUE(m.Given(kHgType));
    EXPECT_EQ(SetModel<T>(m, RowNamed(L"tref").id, R(30)), 0u);
    EXPECT_EQ(SetModel<T>(m, RowNamed(L"tnom").id, R(25)), 0u);
    EXPECT_EQ(m.tnom, 25);
    EXPECT_EQ(SetModel<T>(m, 3, std::int64_t{73} + (std::int64_t{1} << 32)), 0u); // low 32 bits
    EXPECT_EQ(m.level, 73);
    EXPECT_EQ(SetModel<T>(m, 6, std::wstring(L"1.2")), 0u);
    EXPECT_EQ(m.version, L"1.2");
    EXPECT_EQ(SetModel<T>(m, 1100, R(7)), 0u);
    EXPECT_EQ(m.lbin[kHbVmax], 7);
    EXPECT_EQ(SetModel<T>(m, 3480, R(2)), 0u);
    EXPECT_EQ(m.pbin[kHbCvdsover], 2);
    EXPECT_TRUE(m.Given(unsigned(kHgPbin) + unsigned(kHbCvdsover)));
    for (std::uint32_t refused : {0u, 9u, 47u, 1500u, 2500u, 999u, 1006u, 1099u, 3511u, 5000u})
        EXPECT_EQ(SetModel<T>(m, refused, R(1)), 5u) << refused;
    EXPECT_THROW(SetModel<T>(m, RowNamed(L"vmax").id, std::int64_t{1}), std::bad_variant_access);
    EXPECT_THROW(SetModel<T>(m, RowNamed(L"corsrd").id, R(1)), std::bad_variant_access);
}

TYPED_TEST(HsmhvParams, InstanceSetterRules) {
    using T = TypeParam;
    using R = typename T::Real;
    using List = std::vector<R>;
    const struct {
        List ic;
        std::uint32_t status;
        double vds, vgs, vbs;
        std::uint64_t bits;
    } cases[] = {
        {{1.5}, 0, 1.5, 0, 0, 1u << kHiIcvds},
        {{1, 2}, 0, 1, 2, 0, (1u << kHiIcvds) | (1u << kHiIcvgs)},
        {{1, 2, 3}, 0, 1, 2, 3, (1u << kHiIcvds) | (1u << kHiIcvgs) | (1u << kHiIcvbs)},
        {{1, 2, 3, 4}, 5, 0, 0, 0, 0},
        {{}, 5, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        HSMHVinstance<T> i;
        EXPECT_EQ(SetInstance<T>(i, 65, c.ic), c.status);
        EXPECT_EQ(i.icvds, c.vds);
        EXPECT_EQ(i.icvgs, c.vgs);
        EXPECT_EQ(i.icvbs, c.vbs);
        EXPECT_EQ(i.given, c.bits);
    }
    HSMHVinstance<T> i;
    EXPECT_EQ(SetInstance<T>(i, 61, std::int64_t{1}), 0u);
    EXPECT_EQ(i.off, 1);
    EXPECT_EQ(i.given, 0u);
    EXPECT_EQ(SetInstance<T>(i, 62, R(0.25)), 0u);
    EXPECT_EQ(i.icvbs, 0.25);
    EXPECT_TRUE(i.Has(kHiIcvbs));
    EXPECT_EQ(SetInstance<T>(i, 83, R(2)), 0u);
    EXPECT_EQ(SetInstance<T>(i, 83, R(3)), 0u);
    EXPECT_EQ(i.m, 3);
    for (std::uint32_t refused : {40u, 44u, 48u, 59u, 73u, 81u, 84u, 85u, 92u})
        EXPECT_EQ(SetInstance<T>(i, refused, R(1)), 5u) << refused;
    EXPECT_THROW(SetInstance<T>(i, 49, R(1)), std::bad_variant_access);
    EXPECT_FALSE(i.Has(kHiCoselfheat));
}

// The reader's integer nudge reaches the switch: 2.5 arrives as 2, 0.99999999999999 as 1.
TYPED_TEST(HsmhvParams, CardIntegersAndInstanceWordsArriveAsRead) {
    HsmhvDeck<TypeParam> d;
    d.Read(L".model h pmos level=73",
           {L"m1 d g s b h coselfheat=2.5 l=3u off ic=1,2", L"m2 d g s b h coselfheat=0.99999999999999"});
    EXPECT_EQ(d.Mos(L"m1").coselfheat, 2);
    EXPECT_EQ(d.Mos(L"m2").coselfheat, 1);
    EXPECT_EQ(d.Mos(L"m1").l, 3e-6);
    EXPECT_EQ(d.Mos(L"m1").off, 1);
    EXPECT_EQ(d.Mos(L"m1").icvgs, 2);
    EXPECT_EQ(d.ModelOf(L"m1").type, -1);
}

} // namespace
} // namespace tarvex
