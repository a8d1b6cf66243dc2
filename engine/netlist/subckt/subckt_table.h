// The table of subcircuit definitions of the expansion level being processed,
// the deep copy of card lists, and the status text shown while instances are
// expanded. A definition's body is a card list of its own (last next is null).
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class Card;

struct SubcktDef {
    std::wstring name;
    std::wstring portText; // the .subckt text after the name, parameters cut off
    std::int32_t portCount = 0;
    Card* body = nullptr;                    // null for an empty body
    std::vector<ParamTableElement> defaults; // the .subckt line's and the body's .param/.func entries
    std::uint8_t timeDomain = 0;             // some body card (at any depth) begins with .timedomain
    // The body still holds its nested definitions: an instance of one of them
    // takes a brace value that only an instance of this definition can give, so
    // they are expanded in each copy, after its braces have been substituted.
    std::uint8_t nestedPerInstance = 0;
};

// Releases the bodies of the current definition table and empties it together
// with the visible and local model lists.
void ClearSubcktTable(SolverGlobalsCommon& g);

// A deep copy of a card list in the same order; null for null.
Card* CopyCardList(const Card* list);

// "Expanding subcircuit " and the instance shown, or "Expanding subcircuits......".
std::wstring ExpansionStatusText(SolverGlobalsCommon& g);
// Stores the first 100 characters of the name ("..." appended when longer).
void SetExpansionProgressName(SolverGlobalsCommon& g, std::wstring_view name);
// Status and progress for one instance card handled: the status text shows the
// expansion, and the first instance of a run and then every 26th is named.
void NoteExpansionProgress(SolverGlobalsCommon& g, std::wstring_view instanceName);

} // namespace tarvex
