// HiSIM-HV device tests: a deck parsed through the flat-deck pass into a
// circuit of either number type, then the device's set-up and temperature run
// directly on it.
#pragma once

#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/netlist/models/model_types.h"
#include "tests/support/device_test_deck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::test_support {

using HsmhvNumberTypes = ::testing::Types<B64, B80>;

template <class T> struct HsmhvDeck : DeviceTestDeck<T, HSMHVmodel<T>, HSMHVinstance<T>, kHsmhvType> {
    // A deck of the model card and the instance cards.
    void Read(const std::wstring& model, const std::vector<std::wstring>& instances) {
        std::vector<std::wstring> lines = {L"t", model};
        lines.insert(lines.end(), instances.begin(), instances.end());
        lines.push_back(L".end");
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
        this->Ckt()->temp = 300.15;
        this->Ckt()->tnom = 300.15;
    }
    void Setup() { this->SetupWith(&HSMHVsetup<T>); }
    void SetupAndTemp() {
        Setup();
        HSMHVtemp<T>(this->Ckt());
    }
    HSMHVinstance<T>& Mos(const wchar_t* name) {
        HSMHVinstance<T>* found = this->Find(name);
        EXPECT_NE(found, nullptr) << "no instance";
        return *found;
    }
};

} // namespace tarvex::test_support
