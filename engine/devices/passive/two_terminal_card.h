// What the cards of the two-terminal elements (R, C, L, V, I) read alike: the
// element name and the two nodes at the front, and at the end the name=value
// parameters with an optional leading value.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

class Card;
class GENinstance;
template <class T> struct ParseTables;
template <class T> struct CKTnode;

template <class T> struct TwoTerminalHead {
    std::wstring name;
    std::array<std::wstring, 2> notes; // leg annotations written after the node names
    std::array<CKTnode<T>*, 2> nodes{};
};

// Reads the element name (remembered in the parse tables; put on the save list
// for a card of a library or subcircuit) and the two nodes, each cut at its
// annotation; raises "{:s}: Missing node(s)." without a second node. *cur moves
// past what was read.
template <class T>
TwoTerminalHead<T> ReadTwoTerminalHead(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card,
                                       const wchar_t** cur);

// Binds terminals 1 and 2 of the new instance to the two nodes.
template <class T> void BindTwoTerminals(CKTcircuit<T>* ckt, GENinstance* instance, const TwoTerminalHead<T>& head);

// Reads the parameters from `cur` to the end of the card against the type's
// instance table; a leading value sets `leadingParam`. The parameter reader's
// error text is appended to the card's messages after the leading value's.
template <class T>
void ReadTrailingParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                        std::int32_t type, GENinstance* instance, std::wstring_view name,
                        std::wstring_view leadingParam);

} // namespace tarvex
