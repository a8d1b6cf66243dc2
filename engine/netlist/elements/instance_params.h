// The tail of an element card: an optional leading value, then name=value
// instance parameters looked up in the device type's instance-parameter table
// and stored into the new instance; and setting a model parameter by keyword.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

class GENinstance;
class GENmodel;
template <class T> struct ParseTables;

// Ends the text at its first '$' when a blank or the end follows it.
void CutDollarComment(wchar_t** cursor);

// Returns the first error as text (empty when all was read). `value` and
// `given` receive the leading value and whether it was read.
template <class T>
std::wstring ParseInstanceParams(wchar_t** cursor, CKTcircuit<T>* ckt, std::int32_t type,
                                 GENinstance* instance, RealOf<T>* value, bool* given, ParseTables<T>& tables,
                                 std::wstring_view text);

// 0 when set, the setter's code when it refused, 5 when the type has no such keyword.
template <class T>
int SetModelParamByName(const wchar_t* keyword, std::size_t length, ParamVariant<T>* value,
                        CKTcircuit<T>* ckt, std::int32_t type, GENmodel* model);

} // namespace tarvex
