// Building a step's parameter table from the .param and .func cards, and giving
// every parameter its value. Parameters come first, in the order of the card
// list and from left to right within a card; functions follow.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <vector>

namespace tarvex {

class Card;

// Fills the table. Without `errorText` errors are raised; with it the message is
// stored there and the table comes back empty.
void CollectParams(std::vector<ParamTableElement>& table, SolverGlobalsCommon& g, const Card* paramCards,
                   const Card* funcCards, std::wstring* errorText = nullptr);
// Parses one assignment at p into `entry` (counting only when entry is null);
// returns the position of the next one, or null after an error stored in errorText.
const wchar_t* ParseParamLine(SolverGlobalsCommon& g, const wchar_t* p, ParamTableElement* entry,
                              std::wstring* errorText = nullptr);
// Parses one function definition (text after the .func keyword) into `entry`.
void ParseFuncLine(const wchar_t* p, ParamTableElement& entry, std::wstring* errorText = nullptr);

// Gives every parameter entry its value, in dependency order: an entry is
// evaluated after the parameters its expression (and the functions it calls)
// refer to. Entries that never resolve are put to the front end, which decides
// whether the run goes on.
void ResolveParams(SolverGlobalsCommon& g, std::vector<ParamTableElement>& table);

} // namespace tarvex
