// Teardown of a pass's parsed deck.
#include "engine/netlist/circuit_deck.h"

#include "engine/core/solver_traits.h"
#include "engine/core/task_job.h"
#include "engine/netlist/card.h"
#include "engine/netlist/word_list.h"

namespace tarvex {

// Tears the deck down in a fixed order: options and tasks first, then the circuit, then the parse
// tables, and finally the card lists and output requests.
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

TARVEX_INSTANTIATE_CLASS(CircuitDeck)

} // namespace tarvex
