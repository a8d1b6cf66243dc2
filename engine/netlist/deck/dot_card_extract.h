// Taking the top-level cards that begin with a keyword out of a deck.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

class Card;

// Unlinks every card after `head` that stands outside subcircuit bodies and
// begins (any case) with `keyword`; the result is in reverse deck order (null
// when none). A stray ".ends" at the top level is logged and made a comment.
Card* ExtractDotCards(SolverGlobalsCommon& g, Card* head, const wchar_t* keyword);

} // namespace tarvex
