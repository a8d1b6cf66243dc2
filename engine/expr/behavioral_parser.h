// Compiling the text of one behavioural expression into a CompiledExpression.
#pragma once

#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/expression_owner.h"

#include <cstdint>
#include <string_view>

namespace tarvex {

template <class T> struct ParseTables;
template <class T> class INPparseNode;

// Parses the expression at *cursor (which ends where the expression ends) into
// `result`; `result` is empty when the parse fails. complexMode 1 reads a
// transfer function of s (the laplace= form). deviceName is used in messages.
template <class T>
void ParseBehavioralExpression(ExprOwner<T>& result, const wchar_t** cursor, CKTcircuit<T>* circuit,
                               ParseTables<T>& tables, std::wstring_view deviceName, int complexMode);

// True when a finished tree may be used; raises itself for a name that nothing
// resolved and for a table() call with a wrong number of arguments.
// The precedence table by token kind (0 end, 1 "&", ... 8 "==", 10 "+", 11 "-",
// 12 "*", 13 "/", 14 "**", 15 to 17 prefix not, minus and plus, 18 "(", 19 ")",
// 20 operand, 21 ",", 22 ":", 23 "?"): 'S' shift, '=' shift a ")" onto its "(",
// 'R' reduce, 'E' syntax error. The waveform expressions parse over it too.
char BehavioralPrecedence(std::int32_t top, std::int32_t next);

template <class T> bool CheckParseTree(const INPparseNode<T>* node, std::wstring_view deviceName);

} // namespace tarvex
