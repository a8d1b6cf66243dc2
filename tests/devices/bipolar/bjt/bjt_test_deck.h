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
#include "tests/support/device_test_deck.h"

#include <cwchar>
#include <initializer_list>
#include <string>

namespace tarvex::test_support {

template <class T>
struct BjtDeck : SetupTempDeck<T, BJTmodel<T>, BJTinstance<T>, kBjtType, &BJTsetup<T>, &BJTtemp<T>> {
    BJTinstance<T>* Q(const wchar_t* name) { return this->Find(name); }
    std::int32_t Node(const wchar_t* node) {
        return static_cast<std::int32_t>(CKTnodeNumberByName(this->Ckt(), node));
    }
    RealOf<T>* Element(std::int32_t row, std::int32_t col) {
        return spGetElement(*this->Ckt()->matrix, row, col);
    }
};

} // namespace tarvex::test_support
