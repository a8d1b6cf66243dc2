// A solver state for the netlist tests: its log goes to an anonymous temporary
// file (read back as text), and a parse of a flat deck is open with a fresh
// circuit and parse tables.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::testing {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

// A solver state for one test, with its log in an anonymous temporary file.
template <class T = B64> struct TestState {
    std::unique_ptr<SolverGlobalsUnion> state = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<T>& g = *state;

    TestState() {
        ResetRun(g); // as at the start of a run; it also points the log at outputFile
        g.logFile = std::tmpfile();
    }
    ~TestState() {
        g.circuitDeck.reset();
        if (g.logFile) std::fclose(g.logFile);
        g.logFile = nullptr;
    }
    TestState(const TestState&) = delete;
    TestState& operator=(const TestState&) = delete;

    // A new parse: circuit owned by the deck, empty parse tables.
    CKTcircuit<T>* OpenParse() {
        g.circuitDeck = std::make_unique<CircuitDeck<T>>();
        g.circuitDeck->circuit = CKTcreate<T>();
        g.circuitDeck->circuit->owner = &g;
        g.circuitDeck->parseTables = std::make_unique<ParseTables<T>>();
        return g.circuitDeck->circuit;
    }
    ParseTables<T>& Tables() { return *g.circuitDeck->parseTables; }

    std::wstring LogText() { return test_support::ReadUtf16Log(g.logFile); }
};

template <class T = B64> struct StateFixture : ::testing::Test, TestState<T> {};

} // namespace tarvex::testing
