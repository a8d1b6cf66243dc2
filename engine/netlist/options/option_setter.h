// Applying parsed `.option` settings: ApplyOptionValue checks a value against
// its option's type and converts it; SetTaskOption (the setter of the options
// descriptor) stores it in the current task or in the solver state;
// QueryTaskOption reads temperatures, the integration method and run figures back.
#pragma once

#include "engine/expr/param_variant.h"
#include "engine/netlist/options/option_value.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>

namespace tarvex {

class JOB;

// 1 when applied (or only validated, without a circuit), 0 after a type error
// (logged, nothing stored). A setter refusal raises ".option syntax error: You
// can't set a value to parameter ...".
template <class T> int ApplyOptionValue(CKTcircuit<T>* ckt, const wchar_t* name, const OptionValue* value);

// 0 stored (or accepted without effect), all ones refused. `task` must be a TSKtask.
template <class T>
std::uint32_t SetTaskOption(CKTcircuit<T>* ckt, JOB* task, std::int32_t id, ParamVariant<T>* value);
// 0 when the value was filled in, all ones for an id it does not answer.
template <class T>
std::uint32_t QueryTaskOption(CKTcircuit<T>* ckt, JOB* task, std::int32_t id, ParamVariant<T>* value);

// "v(x)" gives x (a "v(" without ')' raises "Bad node name: {:s}"); other values unchanged.
std::wstring StripVoltageProbe(const std::wstring& value);
// A leading '(' (or '`') removed and the text cut at the next ')' (or '`').
std::wstring StripParentheses(const std::wstring& s);
std::wstring StripBackquotes(const std::wstring& s);

} // namespace tarvex
