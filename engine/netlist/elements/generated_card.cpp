/*
 * Turns text written by a device into a card and passes it through the same readers as the deck's
 * cards. MakeGeneratedCard builds the card and gives it to the solver state; the two
 * ReadGeneratedCard forms then run the given reader on it, and ReadGeneratedModelCard runs the
 * model-card parser. All of them use the current parse tables of the circuit's owner, so those
 * must exist when a device calls.
 */
#include "engine/netlist/elements/generated_card.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/models/model_card.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

Card* MakeGeneratedCard(CircuitCommonState& g, const std::wstring& text) {
    // The card gets its own copy of the text, so the caller's string may go away and the card's
    // text may be overwritten in place.
    Card* card = NewCard(SizedWcsdup(text.c_str()), -1, 1, 0);
    TrackCard(g, card); // the state's owned lists free it with the deck's other cards
    return card;
}

template <class T>
void ReadGeneratedCard(CKTcircuit<T>* circuit, const std::wstring& text,
                       typename ElementCardReaders<T>::Reader reader) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    Card* card = MakeGeneratedCard(g, text);
    reader(circuit, CurrentParseTables(g), card);
    // Readers may leave a problem as a message on the card instead of raising, so it is turned
    // into an error here.
    if (!card->message.empty()) RaiseTarvexErrorStr(L"{:s}", card->message);
}

template <class T>
InstanceHandle ReadGeneratedCard(CKTcircuit<T>* circuit, const std::wstring& text,
                                 InstanceHandle (*reader)(CKTcircuit<T>*, ParseTables<T>&, Card*)) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    Card* card = MakeGeneratedCard(g, text);
    const InstanceHandle made = reader(circuit, CurrentParseTables(g), card);
    // Checked before the handle is returned, so a caller never receives an instance whose card had
    // a complaint.
    if (!card->message.empty()) RaiseTarvexErrorStr(L"{:s}", card->message);
    return made;
}

template <class T> void ReadGeneratedModelCard(CKTcircuit<T>* circuit, const std::wstring& text) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    ParseModelCard(circuit, MakeGeneratedCard(g, text), CurrentParseTables(g));
}

#define TARVEX_GENERATED_CARD(T)                                                                             \
    template void ReadGeneratedCard<T>(CKTcircuit<T>*, const std::wstring&,                                  \
                                       typename ElementCardReaders<T>::Reader);                              \
    template InstanceHandle ReadGeneratedCard<T>(CKTcircuit<T>*, const std::wstring&,                        \
                                                 InstanceHandle (*)(CKTcircuit<T>*, ParseTables<T>&, Card*)); \
    template void ReadGeneratedModelCard<T>(CKTcircuit<T>*, const std::wstring&);
TARVEX_GENERATED_CARD(solver_traits::Binary64T)
TARVEX_GENERATED_CARD(solver_traits::Binary80T)
#undef TARVEX_GENERATED_CARD

} // namespace tarvex
