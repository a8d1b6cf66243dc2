// B3SOI device tests: a deck parsed through the flat-deck pass into a circuit
// of either number type at 27 C, then the device's set-up and temperature pass
// run directly on it.
#pragma once

#include "engine/circuit/node_table.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/registry/device_type_list.h"
#include "tests/support/device_test_deck.h"

#include <gtest/gtest.h>

namespace tarvex::test_support {

using B3soiNumberTypes = ::testing::Types<B64, B80>;

template <class T>
struct B3soiDeck : DeviceTestDeck<T, B3SOImodel<T>, B3SOIinstance<T>, ModelTypeIndex<B3SOImodel<T>>::value> {
    void Setup() { this->SetupWith(&B3SOIsetup<T>); }
    void SetupAndTemp() {
        Setup();
        B3SOItemp<T>(this->Ckt());
    }
    B3SOIinstance<T>& Soi(const wchar_t* name) {
        B3SOIinstance<T>* found = this->Find(name);
        EXPECT_NE(found, nullptr) << "no instance";
        return *found;
    }
    // The number of the node named so, or -1.
    std::int32_t NodeNamed(const wchar_t* name) {
        const std::uint32_t n = CKTnodeNumberByName(this->Ckt(), name);
        return n == kNoNodeNumber ? -1 : static_cast<std::int32_t>(n);
    }
};

} // namespace tarvex::test_support
