// Bipolar transistor tests: a deck parsed through the flat-deck pass into a
// circuit of either number type, then the transistor's set-up and temperature
// run directly.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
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

namespace tarvex::test_support {

template <class T> struct BjtDeck : TestState<T> {
    using R = RealOf<T>;
    int stateCount = 0;

    void Parse(std::initializer_list<const wchar_t*> lines) {
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
        Ckt()->temp = 300.15;
        Ckt()->tnom = 300.15;
    }
    CKTcircuit<T>* Ckt() { return this->g.circuitDeck->circuit; }
    DeviceTable<T>& Store() { return CircuitDevices(Ckt()); }

    BJTinstance<T>* Q(const wchar_t* name) {
        const InstanceHandle h = Store().FindInstance(name, std::wcslen(name), kBjtType);
        return h == kNoInstance ? nullptr : static_cast<BJTinstance<T>*>(Store().InstanceAt(h));
    }
    BJTmodel<T>& ModelOf(const wchar_t* instance) {
        const InstanceHandle h = Store().FindInstance(instance, std::wcslen(instance), kBjtType);
        return static_cast<BJTmodel<T>&>(*Store().ModelAt(InstanceHandleModel(h)));
    }
    std::int32_t Node(const wchar_t* node) { return static_cast<std::int32_t>(CKTnodeNumberByName(Ckt(), node)); }

    void Setup() {
        if (!Ckt()->matrix) Ckt()->matrix = spCreate(this->g, 0, 0);
        BJTsetup(Ckt()->matrix, Ckt(), &stateCount);
    }
    void SetupAndTemp() {
        Setup();
        BJTtemp(Ckt());
    }
    R* Element(std::int32_t row, std::int32_t col) { return spGetElement(*Ckt()->matrix, row, col); }
};

} // namespace tarvex::test_support
