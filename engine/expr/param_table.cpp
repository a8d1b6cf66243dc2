// Brace handling and assignment search of parameter expressions.
#include "engine/expr/param_table.h"

namespace tarvex {

void StripOuterBraces(std::wstring& expression) {
    if (!expression.empty() && expression.front() == L'{') {
        int depth = 0;
        std::size_t close = std::wstring::npos;
        for (std::size_t i = 0; i < expression.size(); ++i) {
            if (expression[i] == L'{') {
                ++depth;
            } else if (expression[i] == L'}' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close == expression.size() - 1) {
            expression.pop_back();
            expression.erase(0, 1);
        }
    }
    for (wchar_t& c : expression) {
        if (c == L'{')
            c = L'(';
        else if (c == L'}')
            c = L')';
    }
}

const wchar_t* FindAssignEquals(const wchar_t* p) {
    if (!p) return nullptr;
    for (const wchar_t* q = p; *q; ++q) {
        if (*q != L'=') continue;
        if (q[1] == L'=') {
            ++q; // "==": go on behind it
            continue;
        }
        if (q > p && (q[-1] == L'<' || q[-1] == L'>')) continue;
        return q;
    }
    return nullptr;
}

} // namespace tarvex
