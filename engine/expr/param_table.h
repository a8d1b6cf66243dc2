// The deck's parameter table: one entry per .param assignment and per .func
// definition. A parameter's expression is emptied once its value is known, so an
// empty expression marks a resolved parameter; a function keeps its body there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

struct ParamTableElement {
    std::wstring name;
    std::wstring expression; // defining expression (parameter) or body (function)
    double value = 0.0;
    std::uint8_t isFunction = 0;
    std::vector<std::wstring> arguments; // formal argument names of a function
    std::int32_t counter = 0;
    std::int32_t origin = 0; // origin of the defining card; a protected entry's texts are never shown
};

// When the text begins with '{' and the brace that closes it is the last
// character, both are removed; then every other '{' becomes '(' and '}' ')'.
void StripOuterBraces(std::wstring& expression);

// The next '=' that stands alone (not part of "==", "<=" or ">="), or null.
const wchar_t* FindAssignEquals(const wchar_t* p);

// User functions whose expansion can never end: a .func body is expanded as text,
// so a function on a cycle of calls (itself included), or one that calls such a
// function, grows without bound. Found once from the table, in table order.
std::vector<bool> FindEndlessFunctions(const std::vector<ParamTableElement>& table);

// True when `text` calls a function marked in `endless` (a name of the table
// followed by '(').
bool CallsEndlessFunction(std::wstring_view text, const std::vector<ParamTableElement>& table,
                          const std::vector<bool>& endless);

} // namespace tarvex
