// The preparation of a pass's deck before subcircuit expansion: .global node
// names are collected, .aliases blocks dropped, the spacing around "ako" in
// .model cards normalised, POLY controlled sources rewritten as behavioural
// cards and a .backanno card noted.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

class Card;

// Works on the cards after the title, from `cards` on (lower-case texts). Errors
// of the POLY expansion pass through.
template <class T> void ProcessAliasCards(SolverGlobals<T>& g, Card* cards);

} // namespace tarvex
