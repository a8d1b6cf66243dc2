// The rows several devices read and ignore with one meaning: the bin limits and
// the ratings come in their order with the ids a device gives them, a card's
// value for any of them is taken and kept nowhere, and the string one reads a
// text.
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_value_type.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tarvex {
namespace {

template <class T> struct IgnoringModel {
    using Real = typename T::Real;
    void SetGiven(unsigned bit) { given |= 1u << bit; }
    Real x = 0;
    std::uint32_t given = 0;
};

template <class T, class M = IgnoringModel<T>>
constexpr ParamRow<T, M> kOwnRows[] = {{L"x", 1, kParamReal, &M::x, 0, L"X"}};

template <class T, class M = IgnoringModel<T>>
constexpr auto kIgnoringRows = JoinParamRows(kOwnRows<T>, IgnoredBinLimitRows<T, M>(11, 12, 13, 14).rows,
                                             IgnoredRatingRows<T, M>(21, 22, 23, 24).rows);

TEST(IgnoredParamRows, BinLimitsAndRatingsFollowInTheirOrderWithTheGivenIds) {
    const auto& rows = kIgnoringRows<solver_traits::Binary64T>.rows;
    const std::wstring_view names[] = {L"x",   L"lmin", L"lmax", L"wmin", L"wmax",
                                       L"vds", L"ron",  L"qg",   L"mfg"};
    const std::uint32_t ids[] = {1, 11, 12, 13, 14, 21, 22, 23, 24};
    ASSERT_EQ(std::size(rows), std::size(names));
    for (std::size_t k = 0; k < std::size(names); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].name, names[k]);
        EXPECT_EQ(rows[k].id, ids[k]);
        EXPECT_EQ(rows[k].valueType, k == 8 ? kParamString : kParamReal);
        if (k > 0) EXPECT_TRUE(std::wstring_view(rows[k].help).ends_with(L"(ignored)"));
    }
}

TEST(IgnoredParamRows, AValueIsTakenAndKeptNowhere) {
    using T = solver_traits::Binary64T;
    test_support::TestState<T> state;
    IgnoringModel<T> model;
    const auto& rows = kIgnoringRows<T>.rows;
    for (std::uint32_t id : {11u, 14u, 21u, 23u}) {
        ParamVariant<T> value{2.5};
        EXPECT_EQ(SetParamByRows(state.g, model, rows, id, value), 0u) << id;
    }
    ParamVariant<T> maker{std::wstring(L"acme")};
    EXPECT_EQ(SetParamByRows(state.g, model, rows, 24, maker), 0u);
    EXPECT_EQ(model.x, 0.0);
    EXPECT_EQ(model.given, 0u);
}

} // namespace
} // namespace tarvex
