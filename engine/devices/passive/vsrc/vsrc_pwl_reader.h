// The reader of one parameter value of a given value type at a card cursor:
// numbers, strings, node names, vectors and PWL source specifications.
#pragma once

#include "engine/core/solver_state_fwd.h"
#include "engine/netlist/param_variant.h"

#include <cstdint>
#include <string_view>

namespace tarvex {

template <class T> struct ParseTables;

// Leaves the value at alternative 0 when nothing could be read; moves the cursor past the value.
template <class T>
void ParsePWL(ParamVariant<T>& value, SolverGlobals<T>& g, CKTcircuit<T>* ckt, const wchar_t** cursor,
              std::uint32_t valueType, ParseTables<T>& tables, std::wstring_view text);

} // namespace tarvex
