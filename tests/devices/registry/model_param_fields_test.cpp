// The table-driven setters: a table's rows store reals (as given, as
// magnitudes, Celsius as kelvin, per cubic metre as per cubic centimetre, zero
// not kept), set and clear flags, take lists of a bounded length, keep values
// in array elements and constants, and mark their given masks; a model table
// marks bits through SetGiven; the keyword table keeps the rows' order, leaves
// out the rows without a keyword, and an alias stores through its id's first row.
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {
namespace {

using test_support::NumberTypes;

// These are whole masks, combined directly into the 8-bit flags field. The first three record that
// a value was given; the last two are states that flag parameters switch.
enum : std::uint8_t {
    kRowAGiven = 1u << 0,
    kRowBGiven = 1u << 1,
    kRowCGiven = 1u << 2,
    kRowOff = 1u << 3,
    kRowOn = 1u << 4
};

// Every member starts at zero, so assigning an empty record resets it and an untouched field can
// be told from a stored one.
template <class T> struct RowRecord {
    using Real = typename T::Real;
    Real a = 0, b = 0, c = 0;
    std::array<Real, 2> bins{};
    std::array<std::int32_t, 2> nodes{};
    std::int32_t type = 0;
    std::uint8_t flags = 0;
};

// Entry k of a list goes to the k-th field here and sets that field's own mask; the leading 2 is
// the greatest length accepted.
template <class T, class I = RowRecord<T>>
constexpr ParamList<T, I, &I::flags> kRowList = {2, {{{&I::a, kRowAGiven}, {&I::b, kRowBGiven}}}};

// Row order matters because an id is stored through its first row: the alias aa shares id 1 with a
// and has to stay behind it, or id 1 would write b. Rows with kNoGivenBit store without touching
// flags. The last column of dope is its threshold: 1e17 lies below 1e20 and is kept, while 3e23 is
// scaled by 1e-6 to 3e17.
template <class T, class I = RowRecord<T>>
constexpr ParamRow<T, I, &I::flags> kRecordRows[] = {
    {L"a", 1, kParamReal, &I::a, kRowAGiven, L"A"},
    {L"b", 2, kParamReal, &I::b, kNoGivenBit, L"B", ParamStore::Absolute},
    {L"c", 3, kParamReal, &I::c, kRowCGiven, L"C", ParamStore::Celsius},
    {L"off", 4, kParamFlag, ParamAction::Flag, kRowOff, L"Off"},
    {L"on", 5, kParamFlag, ParamAction::Mark, kRowOn, L"On"},
    {L"ab", 6, kParamRealList, &kRowList<T>, kNoGivenBit, L"A and b"},
    {nullptr, 7, kParamReal, At<&I::bins>(1), kRowBGiven, L"Second bin, reached by its id"},
    {L"n2", 8, kParamInteger, At<&I::nodes>(1), kNoGivenBit, L"Second node"},
    {L"pos", 9, kParamFlag, ConstantIfSet(&I::type, 1), kRowCGiven, L"Positive"},
    {L"dope", 10, kParamReal, &I::a, kRowAGiven, L"Doping", ParamStore::PerCm3, 1e20},
    {L"nz", 11, kParamReal, &I::b, kRowBGiven, L"Not zero", ParamStore::NonZero},
    {L"aa", 1, kParamReal, &I::b, kRowBGiven, L"Alias of a"},
};

template <class T> struct RowModel {
    using Real = typename T::Real;
    // Takes a bit number, not a mask: 3 sets the value 8. The number must stay below 32, the width
    // of given.
    void SetGiven(unsigned bit) { given |= 1u << bit; }
    Real x = 0, y = 0;
    std::uint32_t given = 0;
};

// No flags member is named in the row type, so the fifth column holds a bit number for SetGiven,
// unlike the masks in kRecordRows.
template <class T, class M = RowModel<T>>
constexpr ParamRow<T, M> kModelRows[] = {
    {L"x", 101, kParamReal, &M::x, 3, L"X"},
    {L"y", 102, kParamReal, &M::y, kNoGivenBit, L"Y", ParamStore::Celsius},
};

// GoogleTest builds a new fixture for each test, so here starts at zero every time, while marks
// add up over the calls within one test.
template <class T> class ParamRowsTest : public ::testing::Test {
protected:
    using R = typename T::Real;
    // Returns the setter's answer: 0 when the value was accepted, 5 when the id has no row or a
    // list has the wrong length.
    std::uint32_t Set(std::uint32_t id, ParamVariant<T> value) {
        return SetParamByRows(state.g, here, kRecordRows<T>, id, value);
    }
    // Converts to R first, so expected values written as R(v) undergo the same rounding as the
    // stored ones.
    ParamVariant<T> Real(double v) { return ParamVariant<T>(R(v)); }
    ParamVariant<T> Int(std::int64_t v) { return ParamVariant<T>(v); }
    ParamVariant<T> List(std::vector<R> values) { return ParamVariant<T>(std::move(values)); }
    test_support::TestState<T> state;
    RowRecord<T> here;
};
TYPED_TEST_SUITE(ParamRowsTest, NumberTypes);

TYPED_TEST(ParamRowsTest, RealsAreStoredAsTheirRowSaysAndMarked) {
    using R = typename TypeParam::Real;
    EXPECT_EQ(this->Set(1, this->Real(-2.5)), 0u);
    EXPECT_EQ(this->here.a, R(-2.5));
    EXPECT_EQ(this->here.flags, kRowAGiven);
    EXPECT_EQ(this->Set(2, this->Real(-3)), 0u);
    EXPECT_EQ(this->here.b, R(3));
    EXPECT_EQ(this->here.flags, kRowAGiven); // the row has no given mask
    EXPECT_EQ(this->Set(3, this->Real(27)), 0u);
    // The sum is formed in R as the setter forms it; a literal 300.15 could differ in the last
    // bit.
    EXPECT_EQ(this->here.c, R(27) + R(273.15));
    EXPECT_EQ(this->here.flags, kRowAGiven | kRowCGiven);
}

TYPED_TEST(ParamRowsTest, DensitiesPerCubicMetreAndZerosAreKeptAsTheirRowSays) {
    using R = typename TypeParam::Real;
    EXPECT_EQ(this->Set(10, this->Real(1e17)), 0u);
    EXPECT_EQ(this->here.a, R(1e17)); // below the threshold: per cubic centimetre already
    EXPECT_EQ(this->Set(10, this->Real(3e23)), 0u);
    EXPECT_EQ(this->here.a, R(3e23) * R(1e-6));
    // The field was 0 already, so the missing kRowBGiven mark is what shows that the zero was
    // passed over.
    EXPECT_EQ(this->Set(11, this->Real(0)), 0u);
    EXPECT_EQ(this->here.b, R(0));
    EXPECT_EQ(this->here.flags, kRowAGiven); // a zero is not kept and not given
    EXPECT_EQ(this->Set(11, this->Real(4)), 0u);
    EXPECT_EQ(this->here.b, R(4));
    EXPECT_EQ(this->here.flags, kRowAGiven | kRowBGiven);
}

TYPED_TEST(ParamRowsTest, FlagsFollowTheValueAndPresenceIgnoresIt) {
    EXPECT_EQ(this->Set(4, this->Int(1)), 0u);
    EXPECT_EQ(this->here.flags, kRowOff);
    EXPECT_EQ(this->Set(4, this->Int(0)), 0u);
    EXPECT_EQ(this->here.flags, 0u);
    // The mark row sets its bit even for 0, whereas the flag row above cleared its bit for the
    // same value.
    EXPECT_EQ(this->Set(5, this->Int(0)), 0u);
    EXPECT_EQ(this->here.flags, kRowOn);
}

TYPED_TEST(ParamRowsTest, AConstantIsSetOnlyByAFlagThatIsSet) {
    // Zero comes first, while type still has its start value, so a constant stored by mistake
    // would show.
    EXPECT_EQ(this->Set(9, this->Int(0)), 0u);
    EXPECT_EQ(this->here.type, 0);
    EXPECT_EQ(this->here.flags, 0u);
    EXPECT_EQ(this->Set(9, this->Int(1)), 0u);
    EXPECT_EQ(this->here.type, 1);
    EXPECT_EQ(this->here.flags, kRowCGiven);
}

TYPED_TEST(ParamRowsTest, ElementsOfRealAndIntegerArraysTakeTheirValues) {
    using R = typename TypeParam::Real;
    EXPECT_EQ(this->Set(7, this->Real(6.5)), 0u);
    EXPECT_EQ(this->Set(8, this->Int(42)), 0u);
    EXPECT_EQ(this->here.bins[0], R(0));
    EXPECT_EQ(this->here.bins[1], R(6.5));
    EXPECT_EQ(this->here.nodes[0], 0);
    EXPECT_EQ(this->here.nodes[1], 42);
    // Only the real element's row has a mask; storing the node leaves flags alone.
    EXPECT_EQ(this->here.flags, kRowBGiven);
}

TYPED_TEST(ParamRowsTest, ListsOfOneToCountEntriesFillTheirFieldsInOrder) {
    using R = typename TypeParam::Real;
    struct Case {
        std::vector<R> values;
        std::uint32_t answer;
        std::uint8_t flags;
    };
    const Case cases[] = {{{}, 5, 0},
                          {{R(1)}, 0, kRowAGiven},
                          {{R(1), R(2)}, 0, kRowAGiven | kRowBGiven},
                          {{R(1), R(2), R(3)}, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        // Without this reset, marks from an accepted list would remain and spoil the zero expected
        // for the refused list of three.
        this->here = {};
        EXPECT_EQ(this->Set(6, this->List(c.values)), c.answer);
        // A refused list leaves no mark at all, even though its first two entries would have had
        // fields.
        EXPECT_EQ(this->here.flags, c.flags);
        if (c.answer == 0) {
            EXPECT_EQ(this->here.a, R(1));
            // A list of one entry leaves the second field at its start value.
            EXPECT_EQ(this->here.b, c.values.size() > 1 ? R(2) : R(0));
        }
        EXPECT_EQ(this->here.c, R(0));
    }
}

TYPED_TEST(ParamRowsTest, AnIdWithoutARowIsRefused) {
    // Ids 1 to 11 have rows, so 12 is the first one past them.
    EXPECT_EQ(this->Set(12, this->Real(1)), 5u);
    EXPECT_EQ(this->here.flags, 0u);
}

TYPED_TEST(ParamRowsTest, AnAliasStoresThroughItsIdsFirstRow) {
    using R = typename TypeParam::Real;
    EXPECT_EQ(this->Set(1, this->Real(9)), 0u);
    EXPECT_EQ(this->here.a, R(9));
    // The setter sees only the id, so the alias row's own field b stays untouched even though that
    // row also carries id 1.
    EXPECT_EQ(this->here.b, R(0));
    EXPECT_EQ(this->here.flags, kRowAGiven);
}

TYPED_TEST(ParamRowsTest, ModelRowsMarkTheirBitThroughSetGiven) {
    using R = typename TypeParam::Real;
    RowModel<TypeParam> model;
    const auto set = [&](std::uint32_t id, double v) {
        ParamVariant<TypeParam> value{R(v)};
        return SetParamByRows(this->state.g, model, kModelRows<TypeParam>, id, value);
    };
    EXPECT_EQ(set(101, 4), 0u);
    EXPECT_EQ(set(102, -273.15), 0u);
    EXPECT_EQ(set(103, 1), 5u);
    EXPECT_EQ(model.x, R(4));
    EXPECT_EQ(model.y, R(-273.15) + R(273.15));
    // The row's 3 is used as a bit number, giving 8. Storing y adds no bit because its row has
    // none, and the refused id 103 adds none either.
    EXPECT_EQ(model.given, 1u << 3);
}

TEST(ParamRowTable, TheKeywordTableKeepsTheOrderAndLeavesOutRowsWithoutAKeyword) {
    // Twelve rows less the one with a null keyword make the 11 given as the template argument.
    // Being constexpr, the table is built while compiling.
    constexpr auto table = ParameterRowsOf<11>(kRecordRows<solver_traits::Binary64T>);
    const std::wstring_view names[] = {L"a",  L"b",   L"c",    L"off", L"on", L"ab",
                                       L"n2", L"pos", L"dope", L"nz",  L"aa"};
    // The ids go from 6 to 8 where the row without a keyword drops out, and the alias closes the
    // list with id 1 again.
    const std::uint32_t ids[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 1};
    // The bound comes from names, so ids must keep the same length.
    for (std::size_t k = 0; k < std::size(names); ++k) {
        EXPECT_EQ(table.rows[k].name, names[k]);
        EXPECT_EQ(table.rows[k].id, ids[k]);
    }
    // Positions 5 and 3 are ab and off, which shows that each row's value type travels with its
    // name and id.
    EXPECT_EQ(table.rows[5].valueType, kParamRealList);
    EXPECT_EQ(table.rows[3].valueType, kParamFlag);
}

} // namespace
} // namespace tarvex
