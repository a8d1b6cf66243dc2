// MESFET tests: a deck parsed through the flat-deck pass into a circuit of
// either number type, then the device's set-up and temperature run directly;
// the solution vectors and states sized for the load, which runs on one worker.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_list.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"
#include "tests/support/device_test_deck.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T>
struct MesDeck : SetupTempDeck<T, MESmodel<T>, MESinstance<T>, kMesType, &MESsetup<T>, &MEStemp<T>> {
    using Base = SetupTempDeck<T, MESmodel<T>, MESinstance<T>, kMesType, &MESsetup<T>, &MEStemp<T>>;
    using Base::Ckt;
    using typename Base::R;

    MESinstance<T>* Z(const wchar_t* name) { return this->Find(name); }
    std::int32_t Node(const wchar_t* node) {
        return static_cast<std::int32_t>(CKTnodeNumberByName(Ckt(), node));
    }

    // Set-up, temperature, and the vectors and states the load reads, all zero.
    void Prepare() {
        this->SetupAndTemp();
        this->ZeroVectors();
        Ckt()->mode = MODEDCOP | MODEINITFLOAT;
    }
    void SetVoltage(const wchar_t* node, double v) {
        Ckt()->CKTrhsOld[static_cast<std::size_t>(Node(node))] = static_cast<R>(v);
    }
    R Element(const wchar_t* row, const wchar_t* col, bool imaginary = false) {
        MatrixElement<T>* e = spFindElement(*Ckt()->matrix, Node(row), Node(col));
        return e ? (imaginary ? e->Imag : e->Real) : R(0);
    }
    R Rhs(const wchar_t* node) { return Ckt()->rhs[static_cast<std::size_t>(Node(node))]; }

    // Clears the matrix and right-hand side and runs the load on one worker.
    void Load() {
        Ckt()->nonConvergence.store(0);
        this->ClearAndLoad(&MESload<T>);
    }
    // Loads until the instances' stored voltages stop moving at the present
    // node voltages (the limiting needs a few passes from zero).
    void Settle(int passes = 60) {
        for (int k = 0; k < passes; ++k)
            Load();
    }
    const std::vector<R>& S0() { return Ckt()->states[0]; }
};

} // namespace tarvex::test_support
