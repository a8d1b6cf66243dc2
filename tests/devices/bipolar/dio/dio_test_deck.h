// Diode tests: a deck parsed through the flat-deck pass into a circuit of
// either number type, then the diode's set-up and temperature run directly.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/callbacks.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_list.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T> struct DiodeDeck : TestState<T> {
    using R = RealOf<T>;
    int stateCount = 0;

    void Parse(std::initializer_list<const wchar_t*> lines) {
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
        Ckt()->temp = 300.15;
        Ckt()->tnom = 300.15;
    }
    CKTcircuit<T>* Ckt() { return this->g.circuitDeck->circuit; }
    DeviceTable<T>& Store() { return CircuitDevices(Ckt()); }

    DIOinstance<T>* Diode(const wchar_t* name) {
        const InstanceHandle h = Store().FindInstance(name, std::wcslen(name), kDioType);
        return h == kNoInstance ? nullptr : static_cast<DIOinstance<T>*>(Store().InstanceAt(h));
    }
    DIOmodel<T>& ModelOf(const wchar_t* instance) {
        const InstanceHandle h = Store().FindInstance(instance, std::wcslen(instance), kDioType);
        return static_cast<DIOmodel<T>&>(*Store().ModelAt(InstanceHandleModel(h)));
    }
    std::uint32_t NodeNumber(const wchar_t* node) { return CKTnodeNumberByName(Ckt(), node); }

    void Setup() {
        if (!Ckt()->matrix) Ckt()->matrix = spCreate(this->g, 0, 0);
        DIOsetup(Ckt()->matrix, Ckt(), &stateCount);
    }
    void SetupAndTemp() {
        Setup();
        DIOtemp(Ckt());
    }
};

// A front end that answers yes to the missing-model question.
struct AcceptMissingModels : CallBacks {
    bool HasWindow() override { return true; }
    bool AskMissingModel(std::wstring_view, std::wstring_view) override { return true; }
};

} // namespace tarvex::test_support
