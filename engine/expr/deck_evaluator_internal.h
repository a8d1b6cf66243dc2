// Pieces of the deck-time evaluator shared by its lexer, expander and grammar.
#pragma once

#include "engine/expr/deck_evaluator.h"
#include "engine/expr/expr_error.h"
#include "engine/expr/value_function.h"

#include <cstdint>
#include <string>

namespace tarvex::deck {

// The error codes, shared with the .func expander (their messages are
// ExprErrorMessage).
using enum expr_error::Code;

// Records where the error was found (the main text, or the .func body being read)
// and throws ExprError.
[[noreturn]] void Fail(DeckEvaluator& ev, std::int32_t code, bool inBody);

// The text of the last error with the offending part in brackets.
std::wstring BracketedErrorText(const DeckEvaluator& ev, std::int32_t code);

// Rebuilds the name index when the table has moved or changed its size.
void RefreshNameIndex(DeckEvaluator& ev);
// True when the table holds a user function (the index must be current).
bool HasUserFunctions(const DeckEvaluator& ev);

// Reads the next token of the main text (ev.cursor) into ev.token, or of the body
// being expanded (ev.bodyCursor) into ev.bodyToken.
void GetToken(DeckEvaluator& ev);
void GetBodyToken(DeckEvaluator& ev);

// Expands the user-function calls of text once into out (its storage is reused);
// false, with out unspecified, when no call was expanded.
bool ExpandDeckFunctionCalls(DeckEvaluator& ev, const std::wstring& text, std::wstring& out);
// Expands the calls inside the .func bodies, up to 10 passes; true when the
// bodies still changed in the 10th pass (recursion).
bool PreExpandFuncBodies(DeckEvaluator& ev);

struct DeckFunctionRow {
    const wchar_t* name;
    ValueFunctionPtr function; // null for table and tbl
    std::int32_t angleRole;    // 1 the argument is an angle, 2 the result is one
    std::int32_t nargs;        // -1 for table and tbl
    std::uint8_t needsContext; // the function takes the settings first
};

constexpr int kDeckFunctionRows = 49;
// Rows 1 to 49.
const DeckFunctionRow& DeckFunctionAt(std::int32_t index);
double CallDeckFunction(const DeckFunctionRow& row, ExprCommonState& settings, const double* args);

} // namespace tarvex::deck
