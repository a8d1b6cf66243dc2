// Textual expansion of user functions (.func): every call in an expression is
// replaced by the function's body in parentheses with the actual arguments put
// in place of the formal ones, pass after pass until nothing changes. Errors in
// the text are logged and leave it unexpanded; only runaway expansion is fatal.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <utility>
#include <vector>

namespace tarvex {

class FuncExpander {
public:
    FuncExpander(SolverGlobalsCommon& log, const std::vector<ParamTableElement>& table);

    SolverGlobalsCommon& logTarget;
    std::vector<ParamTableElement> definitions; // a copy of the functions: bodies are expanded in it
    std::int32_t origin = 0; // origin of the card being expanded (protected texts are not logged)
    // Functions whose expansion never ends (by index in `definitions`).
    std::vector<bool> endless;
    bool anyEndless = false;

    // Token of the text being expanded (kind 1 operator/end, 2 number, 6 user
    // function call, 8 other name) and of a function body (7 formal argument).
    std::wstring tokenA;
    std::int32_t kindA = 0, indexA = 0;
    std::wstring tokenB;
    std::int32_t kindB = 0, indexB = 0;
    std::wstring passText; // copy of the text of the current pass (error reports point into it)
    const wchar_t* passStart = nullptr;
    const wchar_t* passEnd = nullptr;
    const wchar_t* cursorA = nullptr;
    const wchar_t* errorPos = nullptr; // start of the last token read
    const wchar_t* cursorB = nullptr;
    const wchar_t* bodyEnd = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> bound; // formal name, actual text

    // One pass over a text: the text with its calls expanded, or empty when no
    // call was expanded. Throws ExprError.
    std::wstring ExpandFuncCallsOnce(const std::wstring& text);
    void PreExpandFuncBodies();
    int FindFuncEntry(std::wstring_view name) const;
    int FindBoundArgument(std::wstring_view name) const;

private:
    void NextTopToken();
    void NextBodyToken();
    std::wstring ReadCallArgument();
    bool ExpandCall(std::wstring& out);
};

// Sets `out` to the fully expanded text; leaves it empty when the text holds no
// call, when an error was reported, or when the text is empty.
void ExpandUserFunctions(std::wstring& out, FuncExpander& expander, const wchar_t* text, std::size_t length);

} // namespace tarvex
