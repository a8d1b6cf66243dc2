// The parsed deck of the current pass: it owns the pass's circuit, its parse
// tables, tasks, jobs, card lists, parsed option entries and `.savebias`
// requests until the pass teardown (the parse tables and the element cards go
// after the set-up). The circuit is destroyed before the parse tables, whose
// node map points into the circuit's node table.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/options/option_value.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvex {

class Card;
class JOB;
class TSKtask;
struct WordNode;

template <class T> struct CircuitDeck {
    CircuitDeck() = default;
    CircuitDeck(const CircuitDeck&) = delete;
    CircuitDeck& operator=(const CircuitDeck&) = delete;
    ~CircuitDeck();

    // Frees what only the parse and the set-up read, once the circuit is set up:
    // the name tables and every card after the title. Of a large deck they are
    // a good part of the run's memory, and the analysis builds its plot next.
    void ReleaseParseState();

    std::wstring title;
    CKTcircuit<T>* circuit = nullptr;
    std::unique_ptr<ParseTables<T>> parseTables;
    Card* cards = nullptr;       // the expanded deck, title card first
    Card* optionCards = nullptr; // the pass's option cards, in reverse deck order
    std::unique_ptr<OptionEntry> options;
    WordNode* outputRequests = nullptr;
    std::shared_ptr<TSKtask> defaultTask;
    std::shared_ptr<TSKtask> currentTask;
    std::shared_ptr<JOB> defaultOptions;
    std::shared_ptr<JOB> currentOptions;
    // One request per `.savebias` card with a file name, in card order; the
    // results writer serves them.
    std::vector<SaveBiasRequest> saveBiasRequests;
};

} // namespace tarvex
