// Release and teardown of a pass's parsed deck.
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/deck/circuit_deck.h"

#include "engine/circuit/task_job.h"
#include "engine/core/sized_alloc.h"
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
    // Handing pages back costs some microseconds and the faults of using them
    // again: worth it for the megabytes of a large deck, not for every pass of a
    // stepped small one.
    constexpr std::size_t kReturnPagesFromNames = 1u << 18;
    const bool large = parseTables && parseTables->nodeNames.size() >= kReturnPagesFromNames;
    parseTables.reset();
    if (cards) {
        FreeCardList(cards->next);
        cards->next = nullptr;
    }
    if (large) ReturnFreedPages();
}

TARVEX_INSTANTIATE_CLASS(CircuitDeck)

} // namespace tarvex
