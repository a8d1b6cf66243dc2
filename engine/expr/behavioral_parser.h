// Compiling the text of one behavioural expression into a CompiledExpression.
#pragma once

#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/expression_owner.h"

#include <string_view>

namespace tarvex {

template <class T> struct ParseTables;

// Parses the expression at *cursor (which ends where the expression ends) into
// `result`; `result` is empty when the parse fails. complexMode 1 reads a
// transfer function of s (the laplace= form). deviceName is used in messages.
template <class T>
void ParseBehavioralExpression(ExprOwner<T>& result, const wchar_t** cursor, CKTcircuit<T>* circuit,
                               ParseTables<T>& tables, std::wstring_view deviceName, int complexMode);

} // namespace tarvex
