// The scaffold's record bases on the bipolar records: given bits in one word
// (the diode) and in an array of words (VBIC), terminals as node cells, and the
// copy rules (a diode instance is copied by its set-up; the others only move).
#include "engine/devices/bipolar/bjt/bjt_records.h"
#include "engine/devices/bipolar/dio/dio_records.h"
#include "engine/devices/bipolar/vbic/vbic_records.h"
#include "tests/support/device_store.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace tarvex {
namespace {

using test_support::NumberTypes;

template <class T> class RecordBases : public ::testing::Test {};
TYPED_TEST_SUITE(RecordBases, NumberTypes);

TYPED_TEST(RecordBases, GivenBitsInOneWordAndInSeveral) {
    DIOmodel<TypeParam> diode;
    // Bit 36 lies beyond a 32-bit word, so a mask shifted from a plain 32-bit 1 would fail here; 0
    // and 63 are the two ends of the word.
    for (const unsigned bit : {0u, 36u, 63u}) {
        SCOPED_TRACE(bit);
        EXPECT_FALSE(diode.Given(bit));
        diode.SetGiven(bit);
        EXPECT_TRUE(diode.Given(bit));
        EXPECT_EQ(diode.given & (std::uint64_t{1} << bit), std::uint64_t{1} << bit);
    }
    // Clearing one bit must leave its neighbours alone: 0 and 63 from the loop stay set.
    diode.SetBit(36, false);
    EXPECT_FALSE(diode.Given(36));
    EXPECT_EQ(diode.given, (std::uint64_t{1} << 63) | 1u);

    VBICmodel<TypeParam> vbic;
    // The order must rise: at 63 the loop expects 64 to be still unset, which holds only because
    // 64 comes next. Bit 107 lands in the second word at 107 - 64 = 43.
    for (const unsigned bit : {0u, 63u, 64u, 107u}) {
        SCOPED_TRACE(bit);
        vbic.SetGiven(bit);
        EXPECT_TRUE(vbic.Given(bit));
        EXPECT_FALSE(vbic.Given(bit + 1));
    }
    EXPECT_EQ(vbic.given[0], (std::uint64_t{1} << 63) | 1u);
    EXPECT_EQ(vbic.given[1], (std::uint64_t{1} << 43) | 1u);
    vbic.ClearGiven(64);
    EXPECT_EQ(vbic.given[1], std::uint64_t{1} << 43);
}

TYPED_TEST(RecordBases, TerminalsAreTheFirstNodeCells) {
    using T = TypeParam;
    DIOinstance<T> diode;
    VBICinstance<T> vbic;
    // Terminals count from 1 and cells from 0. Comparing addresses shows that Terminal hands out
    // the cell itself, so a write through it reaches the record.
    for (std::int32_t i = 1; i <= 2; ++i)
        EXPECT_EQ(diode.Terminal(i), &diode.nodes[static_cast<std::size_t>(i - 1)]);
    for (std::int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ(vbic.Terminal(i), &vbic.nodes[static_cast<std::size_t>(i - 1)]);
    *diode.Terminal(2) = 7;
    EXPECT_EQ(diode.NegNode(), 7);
}

TYPED_TEST(RecordBases, OnlyTheDiodeIsCopied) {
    using T = TypeParam;
    static_assert(std::is_copy_constructible_v<DIOinstance<T>>);
    static_assert(!std::is_copy_constructible_v<VBICinstance<T>>);
    static_assert(!std::is_copy_constructible_v<BJTinstance<T>>);
    // A move that cannot throw lets a std::vector of these move-only records grow without losing
    // its strong exception guarantee.
    static_assert(std::is_nothrow_move_constructible_v<VBICinstance<T>>);
    DIOinstance<T> diode;
    diode.nodes = {3, 4, 5, 6, 7};
    diode.Leg(1) = L"anode";
    const DIOinstance<T> copy(diode);
    EXPECT_EQ(copy.nodes, diode.nodes);
    // The casts serve reading only: copy is a const object, so writing through them would be
    // undefined.
    EXPECT_EQ(const_cast<DIOinstance<T>&>(copy).Leg(1), L"anode");
    EXPECT_EQ(*const_cast<DIOinstance<T>&>(copy).Terminal(1), 3);
}

} // namespace
} // namespace tarvex
