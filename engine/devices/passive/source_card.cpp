/*
 * Turns the text of one source card into an instance under the kind's default model and returns
 * its handle. The head is read first and moves the cursor past the name and nodes; the instance is
 * then created and bound to them, and the rest of the text is read as parameters into it. The
 * SourceCardKind argument supplies all that differs between kinds.
 */
#include "engine/devices/passive/source_card.h"

#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

template <class T>
InstanceHandle ReadSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const SourceCardKind& kind) {
    const wchar_t* cur = card->text;
    const ElementHead<T, 2> head = ReadElementHead<T, 2>(ckt, tables, card, &cur);
    const ModelHandle model = DefaultCardModel(ckt, tables, kind.defaultModelSlot, kind.type, kind.defaultModel);
    auto [instance, handle] = CKTcrtElt(ckt, model, head.name.data(), head.name.size());
    BindElementHead(ckt, instance, head);
    const LeadingValue<T> leading = ReadElementParams(ckt, tables, card, cur, kind.type, instance, head.name);
    // This has to follow ReadElementParams, because only then does the instance know whether "dc"
    // was given: "5 dc=3" keeps 3, while a bare 5 is stored as dc.
    if (leading.given && !kind.dcGiven(*instance))
        SetCardParam(ckt, card, L"dc", ParamVariant<T>(leading.value), kind.type, instance);
    return handle;
}

template InstanceHandle ReadSourceCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                                       Card*, const SourceCardKind&);
template InstanceHandle ReadSourceCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                                       Card*, const SourceCardKind&);

} // namespace tarvex
