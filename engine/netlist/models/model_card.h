// Reading a `.model` card: it is only classified (device type from the type
// keyword and the level) and recorded as a ModelDefinition; the model object is
// built when an element first uses it. Notices go to the run log; only an
// unknown VDMOS level stops the run.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string_view>

namespace tarvex {

class Card;
template <class T> struct ParseTables;

template <class T> void ParseModelCard(CKTcircuit<T>* ckt, Card* card, ParseTables<T>& tables);

// Records a definition unless one of the same name and device letter exists
// (then a warning, unless the name is a built-in keyword of that letter).
void AddModelDefinition(SolverGlobalsCommon& g, std::wstring_view name, std::wstring_view akoBase,
                        std::int32_t deviceType, Card* card);

} // namespace tarvex
