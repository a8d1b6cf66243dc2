// A solver state for one test whose run log goes to an anonymous temporary file
// that can be read back as text.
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

namespace tarvex::test_support {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

// The state in both number types' views; nothing is reset, only the log is set.
class LoggedState {
public:
    std::unique_ptr<SolverGlobalsUnion> state = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g64 = *state;
    SolverGlobals<B80>& g80 = *state;
    SolverGlobalsCommon& common = g64;

    LoggedState() : LoggedState(true) {}
    ~LoggedState() { CloseLog(); }
    LoggedState(const LoggedState&) = delete;
    LoggedState& operator=(const LoggedState&) = delete;

    template <class T> SolverGlobals<T>& Of() {
        if constexpr (T::kExtended) return g80;
        else return g64;
    }

    // Everything logged so far (16-bit units read back as characters).
    std::wstring LogText() { return ReadUtf16Log(common.logFile); }
    // The same, and the log starts again empty.
    std::wstring TakeLog() {
        std::wstring out = ReadUtf16Log(common.logFile);
        const bool outputIsLog = common.outputFile == common.logFile;
        CloseLog();
        OpenLog();
        if (outputIsLog) common.outputFile = common.logFile; // never leave a run writing to the closed file
        return out;
    }

protected:
    explicit LoggedState(bool openLog) {
        if (openLog) OpenLog();
    }
    void OpenLog() { common.logFile = std::tmpfile(); }
    void CloseLog() {
        if (common.outputFile == common.logFile) common.outputFile = nullptr;
        if (common.logFile) std::fclose(common.logFile);
        common.logFile = nullptr;
    }
};

// How a TestState starts: as at the start of a run, or with the state as constructed.
enum class Start { AsRun, Untouched };

// The state of one number type, by default reset as at the start of a run.
template <class T = B64> struct TestState : LoggedState {
    SolverGlobals<T>& g = Of<T>();

    explicit TestState(Start start = Start::AsRun) : LoggedState(false) {
        if (start == Start::AsRun) ResetRun(g); // it also points the log at outputFile
        OpenLog();
    }
    ~TestState() { g.circuitDeck.reset(); }

    // A new parse: circuit owned by the deck, empty parse tables.
    CKTcircuit<T>* OpenParse() {
        g.circuitDeck = std::make_unique<CircuitDeck<T>>();
        g.circuitDeck->circuit = CKTcreate<T>();
        g.circuitDeck->circuit->owner = &g;
        g.circuitDeck->parseTables = std::make_unique<ParseTables<T>>();
        return g.circuitDeck->circuit;
    }
    ParseTables<T>& Tables() { return *g.circuitDeck->parseTables; }
};

template <class T = B64> struct StateFixture : ::testing::Test, TestState<T> {};

} // namespace tarvex::test_support
