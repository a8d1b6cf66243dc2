// Release and teardown of a pass's parsed deck.
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/deck/circuit_deck.h"

#include "engine/circuit/task_job.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/word_list.h"

namespace tarvex {

template <class T> CircuitDeck<T>::~CircuitDeck() {
    currentOptions.reset();
    defaultOptions.reset();
    currentTask.reset();
    defaultTask.reset();
    CKTdestroy(circuit);
    circuit = nullptr;
    parseTables.reset();
    FreeCardList(cards);
    FreeCardList(optionCards);
    FreeStringList(outputRequests);
}

template <class T> void CircuitDeck<T>::ReleaseParseState() {
    parseTables.reset();
    if (!cards) return;
    FreeCardList(cards->next);
    cards->next = nullptr;
}

TARVEX_INSTANTIATE_CLASS(CircuitDeck)

} // namespace tarvex
