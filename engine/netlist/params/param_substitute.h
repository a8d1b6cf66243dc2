// Parameter substitution: every brace expression of a top-level card is
// replaced by its value written out as text, and user-function calls in the
// expressions of behavioural cards are expanded. Runs once per step on the
// step's copy of the deck, and on each subcircuit body per call.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <vector>

namespace tarvex {

class Card;

// `first` is the card after the title. ‘r1 a b {2*3}’ becomes ‘r1 a b  6 ’.
template <class T>
void SubstituteParams(SolverGlobals<T>& g, Card* first, std::vector<ParamTableElement>& table);
// The number after the first ".softstart" card's keyword goes into softStart.
void ReadSoftStart(SolverGlobalsCommon& g, const Card* first);

} // namespace tarvex
