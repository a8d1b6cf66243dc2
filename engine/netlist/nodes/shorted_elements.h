// Services around the element-card passes: an element card whose node fields
// all name one node is dropped before any element is read (its name goes to
// `shortedElements` with a note in the log); after the passes, the first-letter
// counts tell whether the circuit is only current sources and are listed.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>

namespace tarvex {

// May turn the card into a comment ('*' in place of its first character).
void CheckShortedElement(SolverGlobalsCommon& g, wchar_t* text);
// Exactly "0" or "gnd".
bool IsGroundToken(const wchar_t* text, std::size_t length);
// Raises "A circuit can not consist solely of current sources." when I is the only letter counted.
void CheckNotOnlyCurrentSources(SolverGlobalsCommon& g);
// The counts per element letter (N left out) and their total, to the run log.
void ReportComponentCount(SolverGlobalsCommon& g);

} // namespace tarvex
