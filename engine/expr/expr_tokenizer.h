// The behavioral-expression tokenizer and the rewriter that wraps the free names
// of an expression in braces before parameter substitution. The tokenizer keeps
// its state in the solver state (ExprState) and fills one element per call.
#pragma once

#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/parse_tree.h"

#include <cstddef>

namespace tarvex {

// Reads the next token at *cursor and advances the cursor past it; returns the
// solver state's token element. A null cursor pointer resets the tokenizer state
// (not complexMode) and returns null.
template <class T> sPTelement<T>* TokenizeExpression(ExprState<T>& g, const wchar_t** cursor);

// Returns a new sized text in which every free name of the expression is wrapped
// in braces, or null when nothing had to be wrapped. `names` is a null-terminated
// list of names to leave alone; with `laplace` set, a "laplace" keyword after
// the expression is written as " laplace = " and only "s" is left alone after it.
template <class T>
wchar_t* RewriteExpressionText(ExprState<T>& g, const wchar_t* text, const wchar_t* const* names,
                               bool laplace);
// The names left alone in an expression of time: "time" and "temp".
inline constexpr const wchar_t* kTimeList[] = {L"time", L"temp", nullptr};

// True when a text that begins with digits continues as a name (2N2222, 1Meg, 12e)
// rather than as a number with a scale letter or an exponent (2n2222, 1meg, 1e5).
bool IsDigitLedName(const wchar_t* text);

// Consumes "laplace" followed by a blank, a control character 9-13, U+2028, '('
// or '=', and the blanks, control characters and '=' after it.
bool ConsumeLaplaceKeyword(const wchar_t** cursor);

// The names of device branch currents: "i", "i1", "ib", "iint1" ...
bool IsBranchCurrentName(const wchar_t* name);
bool IsBranchCurrentNameView(const wchar_t* name, std::size_t length);

// True when the name equals an entry of the null-terminated list.
bool IsNameInList(const wchar_t* name, const wchar_t* const* list);

} // namespace tarvex
