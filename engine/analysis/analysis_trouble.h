// The text an analysis gives when it stops at a point it cannot get past: where
// it was (time and step, frequency, or sweep values) and which node or device
// instance the convergence tests last blamed.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <string_view>

namespace tarvex {

// "Analysis:  <message>; <position>: <cause>\n"; without a message the text has
// no "; ". Empty for a null circuit or one without a current job.
template <class T> std::wstring CKTtrouble(CKTcircuit<T>* ckt, std::wstring_view message);

} // namespace tarvex
