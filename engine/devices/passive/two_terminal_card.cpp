// The front and the tail that the two-terminal element cards share.
#include "engine/devices/passive/two_terminal_card.h"

#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

// Turns the start and end of an element card into a name, two nodes and parameter settings.
// ReadTwoTerminalHead needs no instance, so its result is held in a TwoTerminalHead until
// BindTwoTerminals can attach the nodes to one. The cursor it advances marks where the caller goes
// on reading, and ReadTrailingParams takes a position in the same card text.
template <class T>
TwoTerminalHead<T> ReadTwoTerminalHead(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card,
                                       const wchar_t** cur) {
    const bool hidden = card->origin != 0;
    TwoTerminalHead<T> head;
    NextCardToken(&head.name, cur, true, nullptr);
    RememberInstanceName(head.name, tables.elementNames);
    if (hidden) AddToSaveList(OwnerOf(ckt), head.name.data(), head.name.size());
    std::array<std::wstring, 2> tokens;
    for (std::wstring& token : tokens)
        NextCardToken(&token, cur, true, nullptr);
    // Testing the second token is enough, because the tokens are filled in order. Doing it before
    // the loop below means an incomplete card raises its error without creating a node.
    CheckNodesPresent(tokens[1], head.name);
    for (std::size_t k = 0; k < 2; ++k) {
        // The split shortens the token in place, so it must run before the lookup; otherwise the
        // annotation would become part of the node name.
        head.notes[k] = SplitAnnotatedName(tokens[k]);
        head.nodes[k] = FindOrCreateNode(ckt, tokens[k].data(), tokens[k].size(), tables, hidden, nullptr).first;
    }
    return head;
}

template <class T> void BindTwoTerminals(CKTcircuit<T>* ckt, GENinstance* instance, const TwoTerminalHead<T>& head) {
    // Terminal numbers start at 1 and the arrays at 0: nodes[0] goes to terminal 1, nodes[1] to
    // terminal 2.
    for (std::size_t k = 0; k < 2; ++k)
        SetRecordStringParm(OwnerOf(ckt), instance, static_cast<int>(k) + 1, head.nodes[k], head.notes[k].data(),
                            head.notes[k].size());
}

template <class T>
void ReadTrailingParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                        std::int32_t type, GENinstance* instance, std::wstring_view name,
                        std::wstring_view leadingParam) {
    // Rebuilds a writable pointer from the offset, so `cur` must point into this card's own text.
    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message = ParseInstanceParams(&params, ckt, type, instance, &leading, &given, tables, name);
    // The flag, not the number, decides, so a leading value of 0 is still applied.
    if (given) {
        ParamVariant<T> value = leading;
        INPpName(ckt, leadingParam.data(), leadingParam.size(), &value, type, instance, card->message);
    }
    if (!message.empty()) card->message = INPerrCat(card->message, message);
}

#define TARVEX_TWO_TERMINAL_CARD(T)                                                                          \
    template TwoTerminalHead<T> ReadTwoTerminalHead(CKTcircuit<T>*, ParseTables<T>&, const Card*,           \
                                                    const wchar_t**);                                        \
    template void BindTwoTerminals(CKTcircuit<T>*, GENinstance*, const TwoTerminalHead<T>&);                 \
    template void ReadTrailingParams(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t*, std::int32_t,   \
                                     GENinstance*, std::wstring_view, std::wstring_view);

// The template bodies live in this source file, so another scalar type needs its own line here to
// link.
TARVEX_TWO_TERMINAL_CARD(solver_traits::Binary64T)
TARVEX_TWO_TERMINAL_CARD(solver_traits::Binary80T)

} // namespace tarvex
