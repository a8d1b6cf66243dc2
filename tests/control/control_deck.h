// Decks for the control-card tests: a divider (v1 in 0, r1 in out, r2 out 0)
// followed by the given cards, read into a circuit and a task as a run reads it.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T = B64> struct ControlDeck : TestState<T> {
    void Parse(const std::vector<std::wstring>& cards) {
        std::vector<std::wstring> lines{L"* divider", L"v1 in 0 1", L"r1 in out 1k", L"r2 out 0 1k"};
        lines.insert(lines.end(), cards.begin(), cards.end());
        lines.push_back(L".end");
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
    }
    // The message the deck raises, or "(no error)".
    std::wstring Error(const std::vector<std::wstring>& cards) {
        return RaisedBy([&] { Parse(cards); });
    }
    CKTcircuit<T>* Ckt() { return this->g.circuitDeck->circuit; }
    TSKtask& Task() { return *this->g.circuitDeck->currentTask; }
    // The newest job of the task as its class (null when it is another class).
    template <class J> J* Job() { return dynamic_cast<J*>(Task().jobs.get()); }
    int JobCount() {
        int n = 0;
        for (const JOB* j = Task().jobs.get(); j; j = j->next.get())
            ++n;
        return n;
    }
    CKTnode<T>* Node(const wchar_t* name) {
        const std::uint32_t n = CKTnodeNumberByName(Ckt(), name);
        return n == kNoNodeNumber ? nullptr : CKTnodeByNumber(Ckt(), n);
    }
};

} // namespace tarvex::test_support
