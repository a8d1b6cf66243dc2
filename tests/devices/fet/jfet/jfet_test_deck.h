// JFET tests: a deck parsed through the flat-deck pass into a circuit of either
// number type, then the JFET's set-up and temperature update run directly, and
// its load run on one worker in a chosen mode.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_list.h"
#include "tests/support/run_state.h"
#include "tests/support/device_test_deck.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T>
struct JfetDeck
    : SetupTempDeck<T, JFETmodel<T>, JFETinstance<T>, kJfetType, &JFETsetup<T>, &JFETtempUpdate<T>> {
    using Base =
        SetupTempDeck<T, JFETmodel<T>, JFETinstance<T>, kJfetType, &JFETsetup<T>, &JFETtempUpdate<T>>;
    using Base::Ckt;
    using typename Base::R;

    void Parse(std::initializer_list<const wchar_t*> lines) {
        Base::Parse(lines);
        Ckt()->CKTgmin = 1e-12;
    }

    JFETinstance<T>* Jfet(const wchar_t* name) { return this->Find(name); }
    std::int32_t NodeNumber(const wchar_t* node) {
        return static_cast<std::int32_t>(CKTnodeNumberByName(Ckt(), node));
    }

    // State vectors and solution vectors sized for the circuit, all zero.
    void Vectors() { this->ZeroVectors(); }

    R Element(std::int32_t row, std::int32_t col, bool imaginary = false) {
        MatrixElement<T>* e = spFindElement(*Ckt()->matrix, row, col);
        return e ? (imaginary ? e->Imag : e->Real) : R(0);
    }
    // Clears the matrix and right-hand side and runs the load on one worker in `mode`.
    void Load(std::uint32_t mode) {
        Ckt()->mode = mode;
        this->ClearAndLoad(&JFETload<T>);
    }
};

} // namespace tarvex::test_support
