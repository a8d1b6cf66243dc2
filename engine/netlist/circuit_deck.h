// The parsed deck of the current pass: it owns the pass's circuit, its parse
// tables, tasks, jobs and card lists until the pass teardown.
#pragma once

#include "engine/core/circuit.h"
#include "engine/netlist/node_name_table.h"

#include <memory>

namespace tarvex {

template <class T> struct CircuitDeck {
    CircuitDeck() = default;
    CircuitDeck(const CircuitDeck&) = delete;
    CircuitDeck& operator=(const CircuitDeck&) = delete;
    ~CircuitDeck() { CKTdestroy(circuit); }

    CKTcircuit<T>* circuit = nullptr;
    std::unique_ptr<ParseTables<T>> parseTables;
};

} // namespace tarvex
