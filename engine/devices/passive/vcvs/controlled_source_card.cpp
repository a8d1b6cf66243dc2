/*
 * Turns one card into a bound instance with its parameters set, using the kind only to choose the
 * device type and default model, so that sources of different kinds share one reader.
 */
#include "engine/devices/passive/vcvs/controlled_source_card.h"

#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

template <class T>
InstanceHandle ReadControlledSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                        const ControlledCardKind& kind) {
    const wchar_t* cur = card->text;
    // The head reader moves cur past the name and nodes, and the parameter reading below goes on
    // from there.
    const ElementHead<T, 4> head = ReadElementHead<T, 4>(ckt, tables, card, &cur); // n+, n-, nc+, nc-
    const ModelHandle model = DefaultCardModel(ckt, tables, kind.defaultModelSlot, kind.type, kind.defaultModel);
    // The instance has to exist before the next two calls, which write the nodes and parameters
    // into it.
    auto [instance, handle] = CKTcrtElt(ckt, model, head.name.data(), head.name.size());
    BindElementHead(ckt, instance, head);
    ReadElementParams(ckt, tables, card, cur, kind.type, instance, head.name, L"gain");
    return handle;
}

// The template's body is visible only here, so both number types are instantiated for callers
// elsewhere.
template InstanceHandle ReadControlledSourceCard(CKTcircuit<solver_traits::Binary64T>*,
                                                 ParseTables<solver_traits::Binary64T>&, Card*,
                                                 const ControlledCardKind&);
template InstanceHandle ReadControlledSourceCard(CKTcircuit<solver_traits::Binary80T>*,
                                                 ParseTables<solver_traits::Binary80T>&, Card*,
                                                 const ControlledCardKind&);

} // namespace tarvex
