// Node aliases given by .nodealias cards: read once per run into the state's
// alias table, applied to node names by the node-name table and the
// shorted-element check, and listed with the expanded netlist.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvex {

class Card;

// One entry of the alias table: a node name as written in the netlist and the
// name it stands for.
struct NetAlias {
    std::wstring name;
    std::wstring alias;
};

// Builds the alias table from the .nodealias cards (whose '=' become blanks).
// Renaming ground ("0" or "GND" in any case) raises.
void ApplyNetAliases(Card* aliasCards, SolverGlobalsCommon& g);
// The alias of the first entry whose name (up to a U+00AB mark) is `name`;
// the name itself when there is none.
std::wstring_view LookupNetAlias(std::wstring_view name, const SolverGlobalsCommon& g);
// The final name after following aliases of aliases; the name itself when it
// has no alias. A cycle raises.
std::wstring_view ResolveNetAlias(std::wstring_view name, const SolverGlobalsCommon& g);
// Writes the table as one ".netalias name=alias ..." line in 16-bit units;
// nothing for a null file or an empty table.
void PrintNetAliases(std::FILE* file, const SolverGlobalsCommon& g);
// Empties the table and releases its storage (at the end of a run).
void ClearNetAliases(SolverGlobalsCommon& g);

} // namespace tarvex
