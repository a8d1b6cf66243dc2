// The installed diode descriptors offer the slots the analyses call.
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

// Looks up the diode's entry in the descriptor table for each number type and checks which
// analysis slots are filled, which stay null, and how many terminals and parameters it declares.
template <class T> using DioDescriptorTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(DioDescriptorTest, test_support::NumberTypes);

TYPED_TEST(DioDescriptorTest, JunctionDiodeOffersEveryAnalysisSlot) {
    const DeviceDescriptor<TypeParam>* d = DeviceDescriptorTable<TypeParam>()[kDioType];
    // A missing entry ends the test here, before the lines below read through d.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->terminalCount, 2u);
    EXPECT_EQ(d->instanceParamCount, 10u);
    EXPECT_EQ(d->modelParamCount, 64u);
    EXPECT_NE(d->load, nullptr);
    EXPECT_EQ(d->serialLoad, nullptr);
    EXPECT_NE(d->convergenceTest, nullptr);
    EXPECT_NE(d->truncationError, nullptr);
    EXPECT_NE(d->acLoad, nullptr);
    EXPECT_NE(d->noise, nullptr);
    EXPECT_NE(d->setInitialConditions, nullptr);
    EXPECT_EQ(d->findBranch, nullptr);
    EXPECT_EQ(d->accept, nullptr);
    EXPECT_EQ(d->storedEnergy, nullptr);
}

} // namespace
} // namespace tarvex
