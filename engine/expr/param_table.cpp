// Brace handling and assignment search of parameter expressions, and the calls
// among user functions.
#include "engine/expr/param_table.h"

#include "engine/core/ident_letter.h"

#include <unordered_map>

namespace tarvex {

// Prepares parameter expressions as plain text and finds user functions whose calls can never come
// to an end. Brace stripping and the search for an assignment sign work on one string each.
// FindEndlessFunctions scans the function bodies for calls, builds a call graph of table indexes
// and walks it depth first. Its result is indexed like the table, so CallsEndlessFunction must be
// given that same table, unchanged, along with it.
void StripOuterBraces(std::wstring& expression) {
    if (!expression.empty() && expression.front() == L'{') {
        // Finds the partner of the first brace, since a closing brace at the end may belong to
        // another pair: "{a}+{b}" keeps both pairs and becomes "(a)+(b)", while "{a+{b}}" becomes
        // "a+(b)".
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
        // An unclosed first brace leaves close at npos, which cannot equal size() - 1 here, so
        // nothing is stripped. Just one pair goes: "{{a}}" becomes "(a)".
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

// Returns a pointer into the caller's text. In "f(x)=x>=1" it is the sign at index 4.
const wchar_t* FindAssignEquals(const wchar_t* p) {
    if (!p) return nullptr;
    for (const wchar_t* q = p; *q; ++q) {
        if (*q != L'=') continue;
        if (q[1] == L'=') {
            ++q; // "==": go on behind it
            continue;
        }
        // The test q > p keeps q[-1] from reading before the start of the text.
        if (q > p && (q[-1] == L'<' || q[-1] == L'>')) continue;
        return q;
    }
    return nullptr;
}

namespace {

bool IsCallNameChar(wchar_t c) {
    return IsExprIdentLetter(c) || (c >= L'0' && c <= L'9') || c == L'.' || c == L'#' || c == L':' || c == L'@' ||
           c == L'\\' || c == 0xA7;
}

using FunctionIndex = std::unordered_map<std::wstring_view, std::size_t>;

// The keys are views that own no text, so the index is valid only while the table's names stay in
// place. For duplicate names emplace keeps the first entry.
FunctionIndex IndexFunctions(const std::vector<ParamTableElement>& table) {
    FunctionIndex index;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].isFunction) index.emplace(table[i].name, i);
    return index;
}

// Calls f with the table index of every user function that `text` calls.
template <class F> void ForEachCall(std::wstring_view text, const FunctionIndex& index, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsCallNameChar(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsCallNameChar(text[i]))
            ++i;
        // Blanks may stand between a name and its parenthesis. Scanning resumes right behind the
        // name, so calls inside arguments are found too: "f(g(x))" reports f and g.
        std::size_t after = i;
        while (after < text.size() && (text[after] == L' ' || text[after] == L'\t'))
            ++after;
        if (after == text.size() || text[after] != L'(') continue;
        const auto found = index.find(text.substr(start, i - start));
        if (found != index.end()) f(found->second);
    }
}

} // namespace

std::vector<bool> FindEndlessFunctions(const std::vector<ParamTableElement>& table) {
    const FunctionIndex index = IndexFunctions(table);
    std::vector<std::vector<std::size_t>> calls(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].isFunction)
            ForEachCall(table[i].expression, index, [&](std::size_t callee) { calls[i].push_back(callee); });

    // Depth-first search: a function is endless when its walk meets a function on
    // the current path (a cycle) or one already known to be endless.
    enum : std::uint8_t { kUnseen, kOnPath, kDone };
    std::vector<std::uint8_t> state(table.size(), kUnseen);
    std::vector<bool> endless(table.size(), false);
    // An explicit stack replaces recursion, so long call chains do not use up the program stack;
    // next is the position of the call to follow when the walk returns to this function.
    struct Frame {
        std::size_t function;
        std::size_t next;
    };
    std::vector<Frame> stack;
    for (std::size_t root = 0; root < table.size(); ++root) {
        if (!table[root].isFunction || state[root] != kUnseen) continue;
        stack.push_back({root, 0});
        state[root] = kOnPath;
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < calls[top.function].size()) {
                // next advances before the push below, which may move the frames and leave top
                // dangling; the continue makes the loop fetch top again.
                const std::size_t callee = calls[top.function][top.next++];
                // If a calls b, and b calls a and c, then b meets a on the path and both are
                // marked, while c stays false. A function d visited later that calls b is marked
                // through b's finished result.
                if (state[callee] == kOnPath || (state[callee] == kDone && endless[callee])) {
                    endless[top.function] = true;
                    if (state[callee] == kOnPath) endless[callee] = true;
                } else if (state[callee] == kUnseen) {
                    state[callee] = kOnPath;
                    stack.push_back({callee, 0});
                }
                continue;
            }
            // Copied out because top refers to the frame about to be popped.
            const std::size_t done = top.function;
            state[done] = kDone;
            stack.pop_back();
            // Hands the verdict up to the caller, which may lie outside the cycle itself.
            if (!stack.empty() && endless[done]) endless[stack.back().function] = true;
        }
    }
    return endless;
}

// Rebuilds the name index on each call. A hit does not stop the scan, but found stays true once
// set.
bool CallsEndlessFunction(std::wstring_view text, const std::vector<ParamTableElement>& table,
                          const std::vector<bool>& endless) {
    bool found = false;
    ForEachCall(text, IndexFunctions(table), [&](std::size_t callee) { found = found || endless[callee]; });
    return found;
}

} // namespace tarvex
