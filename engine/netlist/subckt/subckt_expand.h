// Subcircuit expansion of a step's deck: the .subckt ... .ends definitions are
// taken out of the list into the definition table, level by level (nested
// definitions are expanded inside their enclosing body first), and every
// instance card is replaced by a copy of its definition's body whose names
// carry the instance path. The result holds no definition and no instance card.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class Card;

// The whole expansion of the cards after the title with the step's parameter
// table. Takes the cards over: returns the new first card, or null when the run
// was cancelled (or nothing is left). Stops the run with "Unknown subcircuit
// called in:" for an instance card no definition resolves, and when the deck
// would grow by more than the state's ExpansionCardBudget cards or past its
// expansionMemoryBudget bytes; when it stops or is cancelled, the cards go to the
// state's owned lists and are freed at the next reset.
template <class T>
Card* ExpandSubcircuits(SolverGlobals<T>& g, Card* list, std::vector<ParamTableElement>& params);

// The nested definitions of a copied body (nestedPerInstance), expanded in the
// copy after its own braces have been substituted. Takes the cards over like
// doit: returns the new first card, or null when cancelled or nothing is left.
template <class T>
Card* ExpandNestedDefinitions(SolverGlobals<T>& g, Card* body, std::vector<ParamTableElement>& params);

// One expansion level; recursive for nested definitions.
template <class T> Card* doit(SolverGlobals<T>& g, Card* list, std::vector<ParamTableElement>& params);

} // namespace tarvex
