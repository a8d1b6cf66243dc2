// Diode tests: a deck parsed through the flat-deck pass into a circuit of
// either number type, then the diode's set-up and temperature run directly.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_list.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"
#include "tests/support/device_test_deck.h"

#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T>
struct DiodeDeck : SetupTempDeck<T, DIOmodel<T>, DIOinstance<T>, kDioType, &DIOsetup<T>, &DIOtemp<T>> {
    DIOinstance<T>* Diode(const wchar_t* name) { return this->Find(name); }
    std::uint32_t NodeNumber(const wchar_t* node) { return CKTnodeNumberByName(this->Ckt(), node); }
};

} // namespace tarvex::test_support
