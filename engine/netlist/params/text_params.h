// String parameters: ".text name=value" cards define named strings (values are
// quoted strings, names of other strings, and '+' concatenations) and every
// "|name|" in another card is replaced by the string. Definitions inside a
// subcircuit body are scoped to it. Runs once per run, after lower-casing.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <vector>

namespace tarvex {

class Card;

struct TextDefinition {
    std::wstring name;
    std::wstring value;
    std::wstring scope;      // subcircuit whose body holds the card; empty outside subcircuits
    std::int32_t origin = 0; // origin of the defining card (protected texts are never shown)
};

struct TextEvaluator {
    const std::vector<TextDefinition>* table = nullptr;
    std::wstring token;
    int tokenKind = 0;  // 0 undefined word, 1 "+" or end, 2 quoted string, 5 defined name
    int tokenIndex = 0; // 1-based definition index for kind 5
    std::wstring scope;
    std::wstring expression;
    std::size_t cursor = 0;
    std::wstring result;
};

// The .text pass over the cards after the title: collects the definitions (the
// .text cards become comments), resolves them and substitutes "|name|" references.
template <class T> void ResolveTextParams(Card* deck, SolverGlobals<T>& g);
void ResolveTextParamsCommon(Card* deck, SolverGlobalsCommon& g);

// Reads one definition from the cursor; returns the cursor after it. `out` gets
// the name and value, or stays empty at the end of the card.
const wchar_t* ParseTextDefinition(const wchar_t* cursor, TextDefinition& out, SolverGlobalsCommon& g);
// Evaluates an expression in a scope: true on success with the value in ev.result.
bool EvaluateTextExpr(TextEvaluator& ev, const std::wstring& expression, const std::wstring& scope);
// 1-based index of the definition for a name (same scope first, then unscoped), 0 when none.
int FindTextDefinition(const TextEvaluator& ev, const std::wstring& name);
// One quoted string: begins with '"' and its second '"' is its last character.
bool IsQuotedString(const std::wstring& value);

} // namespace tarvex
