// The stub form of the device types not built yet: their descriptors offer no
// parameter table and no operation, their instances move and are never copied,
// and the store's instances keep their terminal cells, legs and probe slots (or
// refuse the legs and terminals they do not have).
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/special/cosim/cosim_records.h"
#include "engine/devices/special/machine/machine_records.h"
#include "engine/devices/special/tv/tv_records.h"
#include "tests/support/device_store.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

namespace tarvex {
namespace {

using test_support::NumberTypes;

// Mextram, TV, COSIM, the state machine.
constexpr std::int32_t kUnbuiltTypes[] = {4, 36, 39, 41};

template <class T> class UnbuiltDevice : public ::testing::Test {};
TYPED_TEST_SUITE(UnbuiltDevice, NumberTypes);

TYPED_TEST(UnbuiltDevice, DescriptorsOfferNoParameterAndNoOperation) {
    for (const std::int32_t type : kUnbuiltTypes) {
        SCOPED_TRACE(type);
        const DeviceDescriptor<TypeParam>& d = *DeviceDescriptorTable<TypeParam>()[type];
        EXPECT_EQ(d.instanceParamCount, 0u);
        EXPECT_EQ(d.modelParamCount, 0u);
        EXPECT_EQ(d.needsOperatingPoint, nullptr);
        EXPECT_EQ(d.setInstanceParam, nullptr);
        EXPECT_EQ(d.setModelParam, nullptr);
        EXPECT_EQ(d.load, nullptr);
        EXPECT_EQ(d.serialLoad, nullptr);
        EXPECT_EQ(d.setup, nullptr);
        EXPECT_EQ(d.temperature, nullptr);
        EXPECT_EQ(d.truncationError, nullptr);
        EXPECT_EQ(d.acLoad, nullptr);
        EXPECT_EQ(d.noise, nullptr);
        for (const auto& probe : d.probes)
            EXPECT_EQ(probe.value, nullptr);
        for (const auto& leg : d.legs) {
            EXPECT_EQ(leg.current, nullptr);
            EXPECT_EQ(leg.voltage, nullptr);
        }
    }
}

TYPED_TEST(UnbuiltDevice, InstancesMoveAndAreNeverCopied) {
    using T = TypeParam;
    static_assert(!std::is_copy_constructible_v<TVinstance<T>>);
    static_assert(!std::is_copy_constructible_v<COSIMinstance<T>>);
    static_assert(!std::is_copy_constructible_v<Machineinstance<T>>);
    static_assert(std::is_move_constructible_v<COSIMinstance<T>>);
    // A model is a name and is copied with its definition.
    static_assert(std::is_copy_constructible_v<TVmodel<T>>);
    SUCCEED();
}

TYPED_TEST(UnbuiltDevice, StoredInstancesKeepTheirCellsOrRefuseThem) {
    using T = TypeParam;
    DeviceTable<T> store;
    auto& tv = static_cast<TVinstance<T>&>(*store.InstanceAt(store.AddInstance(store.AddModel(kTVType))));
    for (std::int32_t i = 1; i <= 8; ++i)
        EXPECT_EQ(tv.Terminal(i), &tv.nodes[static_cast<std::size_t>(i - 1)]);
    tv.Leg(8) = L"pin8";
    EXPECT_EQ(tv.Leg2(8), L"pin8");
    EXPECT_EQ(tv.probes.size(), 5u);

    auto& chip = static_cast<COSIMinstance<T>&>(*store.InstanceAt(store.AddInstance(store.AddModel(39))));
    EXPECT_EQ(chip.Terminal(32), &chip.nodes[31]);
    EXPECT_THROW(chip.Leg(1), std::logic_error);

    auto& machine = *store.InstanceAt(store.AddInstance(store.AddModel(41)));
    EXPECT_THROW(machine.Terminal(1), std::logic_error);
    EXPECT_THROW(machine.Leg2(1), std::logic_error);
}

} // namespace
} // namespace tarvex
