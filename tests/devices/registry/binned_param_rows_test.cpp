// The binned rows made from one list: length, then width, then product rows in
// the list's order, each named and described after its parameter, with its own
// id and given mark, keeping its value as the list says in its element of the
// right coefficient array; a joined table keeps its parts' order.
#include "engine/devices/registry/binned_param_rows.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tarvex {
namespace {

using test_support::NumberTypes;

template <class T> struct BinnedModel {
    using Real = typename T::Real;
    void SetGiven(unsigned bit) { given |= std::uint64_t{1} << bit; }
    Real x = 0;
    std::array<Real, 2> lbin{}, wbin{}, pbin{};
    std::uint64_t given = 0;
};

constexpr BinnedParam kTwoBinned[] = {
    {L"vt", 1, {11, 21, 31}},
    {L"nd", 0, {12, 22, 32}, ParamStore::PerCm3, 1e20},
};

template <class T, class M = BinnedModel<T>>
constexpr ParamRow<T, M> kHeadRows[] = {{L"x", 1, kParamReal, &M::x, 1, L"X"}};
template <class T, class M = BinnedModel<T>>
constexpr ParamRow<T, M> kTailRows[] = {{L"pmos", 2, kParamFlag, ParamAction::Mark, 2, L"P-channel model"}};

template <class T, class M = BinnedModel<T>>
constexpr auto kJoinedRows = JoinParamRows(
    kHeadRows<T>, BinnedParamRows<T, M, &M::lbin, &M::wbin, &M::pbin, kTwoBinned>().rows, kTailRows<T>);

// Given marks counted from a block for each kind, as a family keeps them.
template <class T, class M = BinnedModel<T>>
constexpr auto kBlockGivenRows = BinnedParamRows<T, M, &M::lbin, &M::wbin, &M::pbin, kTwoBinned>(
    [](std::size_t kind, const BinnedParam& p) { return std::uint32_t(40 + 2 * kind + p.index); });

TEST(BinnedParamRows, RowsFollowTheListByKindWithTheirNamesIdsAndHelpTexts) {
    const auto& rows = kJoinedRows<solver_traits::Binary64T>.rows;
    const std::wstring_view names[] = {L"x", L"lvt", L"lnd", L"wvt", L"wnd", L"pvt", L"pnd", L"pmos"};
    const std::uint32_t ids[] = {1, 11, 12, 21, 22, 31, 32, 2};
    // The binned rows' help texts: their kind's words, then the parameter's keyword.
    const std::wstring_view kinds[] = {L"Length", L"Width", L"Cross-term"};
    ASSERT_EQ(std::size(rows), std::size(names));
    for (std::size_t k = 0; k < std::size(names); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].name, names[k]);
        EXPECT_EQ(rows[k].id, ids[k]);
        if (k > 0 && k < 7)
            EXPECT_EQ(rows[k].help,
                      std::wstring(kinds[(k - 1) / 2]) + L" dependence of " + (k % 2 ? L"vt" : L"nd"));
    }
    EXPECT_EQ(rows[0].help, std::wstring_view(L"X"));
    EXPECT_EQ(rows[7].help, std::wstring_view(L"P-channel model"));
    EXPECT_EQ(rows[1].valueType, kParamReal);
    EXPECT_EQ(rows[7].valueType, kParamFlag);
    constexpr auto table = ParameterRowsOf(kJoinedRows<solver_traits::Binary64T>.rows);
    EXPECT_EQ(table.rows[4].name, std::wstring_view(L"wnd"));
    EXPECT_EQ(table.rows[4].id, 22u);
}

template <class T> class BinnedParamRowsStore : public ::testing::Test {
protected:
    using R = typename T::Real;
    template <std::size_t N>
    std::uint32_t Set(const ParamRow<T, BinnedModel<T>> (&rows)[N], std::uint32_t id, double v) {
        ParamVariant<T> value{R(v)};
        return SetParamByRows(state.g, model, rows, id, value);
    }
    test_support::TestState<T> state;
    BinnedModel<T> model;
};
TYPED_TEST_SUITE(BinnedParamRowsStore, NumberTypes);

TYPED_TEST(BinnedParamRowsStore, EachRowKeepsItsValueInItsElementAndMarksItsId) {
    using R = typename TypeParam::Real;
    const auto& rows = kJoinedRows<TypeParam>.rows;
    EXPECT_EQ(this->Set(rows, 11, 0.5), 0u);
    EXPECT_EQ(this->Set(rows, 22, 3e26), 0u); // per cubic metre, kept per cubic centimetre
    EXPECT_EQ(this->Set(rows, 32, 7e19), 0u); // below the threshold: kept as it came
    EXPECT_EQ(this->Set(rows, 31, -2), 0u);
    EXPECT_EQ(this->model.lbin[1], R(0.5));
    EXPECT_EQ(this->model.lbin[0], R(0));
    EXPECT_EQ(this->model.wbin[0], R(3e26) * R(1e-6));
    EXPECT_EQ(this->model.wbin[1], R(0));
    EXPECT_EQ(this->model.pbin[0], R(7e19));
    EXPECT_EQ(this->model.pbin[1], R(-2));
    const std::uint64_t one = 1;
    EXPECT_EQ(this->model.given, one << 11 | one << 22 | one << 31 | one << 32);
}

TYPED_TEST(BinnedParamRowsStore, AFamilysOwnGivenMarksAreKept) {
    using R = typename TypeParam::Real;
    const auto& rows = kBlockGivenRows<TypeParam>.rows;
    EXPECT_EQ(this->Set(rows, 21, 4), 0u);
    EXPECT_EQ(this->Set(rows, 12, 5), 0u);
    EXPECT_EQ(this->model.wbin[1], R(4));
    EXPECT_EQ(this->model.lbin[0], R(5));
    const std::uint64_t one = 1;
    EXPECT_EQ(this->model.given, one << 43 | one << 40);
}

} // namespace
} // namespace tarvex
