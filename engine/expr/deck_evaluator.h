// The deck-time evaluator of brace expressions, .param values and .func calls:
// a recursive-descent interpreter that computes one double from an expression
// text, with numbers in deck notation, the parameters and user functions of the
// deck's parameter table, seven built-in constants and 49 built-in functions.
// User-function calls are first expanded textually (the body with the actual
// arguments in place of the formal ones) until none is left. Errors come back
// as a message with the offending part of the text in brackets.
#pragma once

#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/param_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvex {

struct ArgumentPair {
    std::wstring formal;
    std::wstring actual;
};

constexpr std::size_t kDeckTokenSize = 512; // a token holds at most 511 characters
// Most levels of parentheses, calls and right-nested powers one expression may
// nest: the evaluator descends once per level, and a deeper text stops the run
// with a message instead of running out of stack (also on the smaller stacks of
// worker threads and the sanitizer build).
constexpr std::uint32_t kMaxDeckNesting = 1000;

struct DeckEvaluator {
    ExprCommonState* settings = nullptr;          // constants, Accept3K4, Gaussian spare, SoftStart
    std::vector<ParamTableElement>* params = nullptr; // referenced, not copied
    // The user functions whose expansion never ends (by table index), found when
    // the evaluator is made; an expression that calls one stops at once.
    std::vector<bool> endless;
    bool anyEndless = false;
    double angleFactor = 1.0;                         // radians
    std::array<wchar_t, kDeckTokenSize> token{};
    std::int32_t tokenType = 1; // 1 delimiter or end, 2 number, 3 built-in function, 4 constant,
                                // 5 parameter, 6 user function, 7 formal parameter, 8 tolerated name
    std::int32_t tokenIndex = 0;
    std::array<wchar_t, kDeckTokenSize> bodyToken{};
    std::int32_t bodyTokenType = 1;
    std::int32_t bodyTokenIndex = 0;
    const wchar_t* exprStart = nullptr; // the text being read, for error reports
    const wchar_t* exprEnd = nullptr;
    const wchar_t* cursor = nullptr;
    const wchar_t* cursorEnd = nullptr;
    const wchar_t* tokenStart = nullptr;
    std::uint8_t expanding = 0; // user-function calls are being expanded: unknown names are tolerated
    std::uint32_t nesting = 0;  // levels the grammar has descended into the current text
    std::vector<ArgumentPair> actuals;
    double result = 0.0;

    std::size_t tokenLength = 0;
    std::size_t bodyTokenLength = 0;
    // Read state of the .func body being expanded.
    const wchar_t* bodyStart = nullptr;
    const wchar_t* bodyEnd = nullptr;
    const wchar_t* bodyCursor = nullptr;
    const wchar_t* bodyTokenStart = nullptr;
    // Where the last error was found: its text, the token and the read position.
    const wchar_t* errorTextStart = nullptr;
    const wchar_t* errorTextEnd = nullptr;
    const wchar_t* errorTokenStart = nullptr;
    const wchar_t* errorPosition = nullptr;
    // Working storage kept between calls so that evaluation reuses its buffers.
    std::wstring text;
    std::wstring expanded;
    std::wstring callText;           // one expanded call
    std::vector<double> tableValues; // arguments of table calls, nested calls stacked
    // First table entry of each name (1-based), parameters and functions apart;
    // valid while the table has the data pointer and size it was built for.
    std::unordered_map<std::wstring_view, std::int32_t> paramIndex;
    std::unordered_map<std::wstring_view, std::int32_t> functionIndex;
    const ParamTableElement* indexedData = nullptr;
    std::size_t indexedSize = 0;
};

// Prepares the evaluator for one parameter table: the "temp" constant takes the
// temperature and the table's .func bodies are expanded in place. Problems are
// written to the run log (expansion errors only when warn is set).
void MakeDeckEvaluator(DeckEvaluator& ev, ExprCommonState& settings,
                       std::vector<ParamTableElement>& params, bool warn, double temperature);

// Empty on success with the value in ev.result; otherwise the error text. A bad
// number or a runaway expansion raises TarvexError instead.
std::wstring EvaluateDeckExpression(DeckEvaluator& ev, const wchar_t* text, std::size_t length);

// 1-based indexes; 0 when none.
std::int32_t FindParam(const DeckEvaluator& ev, const wchar_t* name, std::size_t length);
std::int32_t FindUserFunction(const DeckEvaluator& ev, const wchar_t* name, std::size_t length);
std::int32_t FindDeckFunction(const wchar_t* name, std::size_t length); // 1 to 49
std::int32_t FindBuiltinConstant(const DeckEvaluator& ev, const wchar_t* name, std::size_t length);
std::int32_t FindFormalParameter(const DeckEvaluator& ev, const wchar_t* name, std::size_t length);

// A text of 1021 characters or more in a buffer of at least 1028 gets "..." and
// the terminator at characters 1024 to 1027.
void ClampTextLength(wchar_t* buffer);

} // namespace tarvex
