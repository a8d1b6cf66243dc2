// The table-driven setters: an instance table's rows store reals (as given, as
// magnitudes, Celsius as kelvin), set and clear flags, take lists of a bounded
// length, and mark their given masks; a model table marks bits through SetGiven.
#include "engine/devices/registry/model_param_fields.h"
#include "tests/support/device_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tarvex {
namespace {

using test_support::NumberTypes;

enum : std::uint8_t {
    kRowAGiven = 1u << 0,
    kRowBGiven = 1u << 1,
    kRowCGiven = 1u << 2,
    kRowOff = 1u << 3,
    kRowOn = 1u << 4
};

template <class T> struct RowRecord {
    using Real = typename T::Real;
    Real a = 0, b = 0, c = 0;
    std::uint8_t flags = 0;
};

template <class T>
constexpr InstanceParamRow<&RowRecord<T>::flags> kRecordRows[] = {
    {1, &RowRecord<T>::a, kRowAGiven},
    {2, &RowRecord<T>::b, 0, ParamStore::Absolute},
    {3, &RowRecord<T>::c, kRowCGiven, ParamStore::Celsius},
    {4, ParamRowKind::Flag, kRowOff},
    {5, ParamRowKind::Presence, kRowOn},
    {6, {&RowRecord<T>::a, &RowRecord<T>::b, &RowRecord<T>::c}, {kRowAGiven, kRowBGiven, kRowCGiven}, 2},
};

template <class T> struct RowModel {
    using Real = typename T::Real;
    void SetGiven(unsigned bit) { given |= 1u << bit; }
    Real x = 0, y = 0;
    std::uint32_t given = 0;
};

template <class T> const auto& RowModelFields() {
    static constexpr RealParamField<RowModel<T>, typename T::Real> kFields[] = {
        {101, &RowModel<T>::x, 3},
        {102, &RowModel<T>::y, kNoGivenBit, ParamStore::Celsius},
    };
    return kFields;
}

template <class T> class ParamRowsTest : public ::testing::Test {
protected:
    using R = typename T::Real;
    std::uint32_t Set(std::uint32_t id, ParamVariant<T> value) {
        return SetParamByRows(here, kRecordRows<T>, id, value);
    }
    ParamVariant<T> List(std::vector<R> values) { return ParamVariant<T>(std::move(values)); }
    RowRecord<T> here;
};
TYPED_TEST_SUITE(ParamRowsTest, NumberTypes);

TYPED_TEST(ParamRowsTest, RealsAreStoredAsTheirRowSaysAndMarked) {
    using R = typename TypeParam::Real;
    EXPECT_EQ(this->Set(1, ParamVariant<TypeParam>(R(-2.5))), 0u);
    EXPECT_EQ(this->here.a, R(-2.5));
    EXPECT_EQ(this->here.flags, kRowAGiven);
    EXPECT_EQ(this->Set(2, ParamVariant<TypeParam>(R(-3))), 0u);
    EXPECT_EQ(this->here.b, R(3));
    EXPECT_EQ(this->here.flags, kRowAGiven); // the row has no given mask
    EXPECT_EQ(this->Set(3, ParamVariant<TypeParam>(R(27))), 0u);
    EXPECT_EQ(this->here.c, R(27) + R(273.15));
    EXPECT_EQ(this->here.flags, kRowAGiven | kRowCGiven);
}

TYPED_TEST(ParamRowsTest, FlagsFollowTheValueAndPresenceIgnoresIt) {
    EXPECT_EQ(this->Set(4, ParamVariant<TypeParam>(std::int64_t{1})), 0u);
    EXPECT_EQ(this->here.flags, kRowOff);
    EXPECT_EQ(this->Set(4, ParamVariant<TypeParam>(std::int64_t{0})), 0u);
    EXPECT_EQ(this->here.flags, 0u);
    EXPECT_EQ(this->Set(5, ParamVariant<TypeParam>(std::int64_t{0})), 0u);
    EXPECT_EQ(this->here.flags, kRowOn);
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
        this->here = {};
        EXPECT_EQ(this->Set(6, this->List(c.values)), c.answer);
        EXPECT_EQ(this->here.flags, c.flags);
        if (c.answer == 0) {
            EXPECT_EQ(this->here.a, R(1));
            EXPECT_EQ(this->here.b, c.values.size() > 1 ? R(2) : R(0));
        }
        EXPECT_EQ(this->here.c, R(0));
    }
}

TYPED_TEST(ParamRowsTest, AnIdWithoutARowIsNoneOfTheTables) {
    using R = typename TypeParam::Real;
    EXPECT_EQ(StoreParamById(this->here, kRecordRows<TypeParam>, 7, ParamVariant<TypeParam>(R(1))),
              kNoParamRow);
    EXPECT_EQ(this->Set(7, ParamVariant<TypeParam>(R(1))), 5u);
    EXPECT_EQ(this->here.flags, 0u);
}

TYPED_TEST(ParamRowsTest, ModelRowsMarkTheirBitThroughSetGiven) {
    using R = typename TypeParam::Real;
    RowModel<TypeParam> model;
    EXPECT_EQ(StoreParamById(model, RowModelFields<TypeParam>(), 101, ParamVariant<TypeParam>(R(4))), 0u);
    EXPECT_EQ(StoreParamById(model, RowModelFields<TypeParam>(), 102, ParamVariant<TypeParam>(R(-273.15))),
              0u);
    EXPECT_EQ(StoreParamById(model, RowModelFields<TypeParam>(), 103, ParamVariant<TypeParam>(R(1))),
              kNoParamRow);
    EXPECT_EQ(model.x, R(4));
    EXPECT_EQ(model.y, R(-273.15) + R(273.15));
    EXPECT_EQ(model.given, 1u << 3);
}

} // namespace
} // namespace tarvex
