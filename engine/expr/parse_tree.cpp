// Services of the parse-tree types: tracked constant nodes, the constant tests
// the node builders simplify with, and the kind names of the tree dump.
#include "engine/expr/parse_tree.h"

#include "engine/expr/expr_state.h"

#include <cmath>
#include <cwchar>

namespace tarvex {

// Gives the expression builders their constant nodes and the tests they simplify with, and gives
// the tree dump its kind names and its check for two-node voltage text. A new constant is entered
// in the state's object registry before it is handed out, so the parent that links it must not
// delete it. The two tests for 1 and -1 share one helper and differ only in the target. The text
// helpers are plain functions with no state.
template <class T> INPparseNode<T>* MakeComplexConstantNode(ExprState<T>& g, RealOf<T> re, RealOf<T> im) {
    auto* node = new INPparseNode<T>();
    node->kind = PT_CONSTANT;
    node->value = re;
    node->imag = im;
    RegisterObject(g.objectRegistry, node);
    return node;
}

namespace {

// The imaginary part matters only in complex mode.
template <class T>
bool IsRealConstantNear(const ExprState<T>& g, const INPparseNode<T>* node, double target) {
    if (!node || node->kind != PT_CONSTANT) return false;
    // The negated comparison makes a NaN value fail. For a double the tolerance admits the
    // neighbour below 1, about 1.1e-16 away, but not the one above, about 2.2e-16 away.
    if (!(std::fabs(node->value - static_cast<RealOf<T>>(target)) < static_cast<RealOf<T>>(2e-16)))
        return false;
    return !g.complexMode || node->imag == 0;
}

} // namespace

template <class T> bool IsConstantOne(const ExprState<T>& g, const INPparseNode<T>* node) {
    return IsRealConstantNear(g, node, 1.0);
}

template <class T> bool IsConstantMinusOne(const ExprState<T>& g, const INPparseNode<T>* node) {
    return IsRealConstantNear(g, node, -1.0);
}

const wchar_t* PTkindName(std::int32_t kind) {
    static const wchar_t* const kNames[24] = {
        L"PT_PLACEHOLDER", L"PT_AND",     L"PT_OR",      L"PT_XOR",     L"PT_LT",    L"PT_GT",
        L"PT_LTE",         L"PT_GTE",     L"PT_EQUAL",   L"PT_NOT_EQU", L"PT_PLUS",  L"PT_MINUS",
        L"PT_TIMES",       L"PT_DIVIDE",  L"PT_POWER",   L"",           L"",         L"",
        L"PT_UNKNOWN",     L"PT_UNKNOWN", L"PT_UNKNOWN", L"PT_COMMA",   L"PT_COLON", L"PT_QUESTION",
    };
    // The bounds must match the table's 24 entries. Kinds 15 to 17 yield an empty string, not
    // null.
    if (kind < 0 || kind > 23) return L"PT_UNKNOWN";
    return kNames[kind];
}

bool IsDifferentialVoltageText(const wchar_t* text) {
    if (!text) return false;
    const std::size_t n = std::wcslen(text);
    // The V must be upper case, and the length test turns away V(,), which has only four
    // characters.
    if (n < 5 || text[0] != L'V' || text[1] != L'(' || text[n - 1] != L')') return false;
    if (!std::wcschr(text, L',')) return false;
    // The parenthesis at position 1 must close exactly at the last character.
    int depth = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (text[i] == L'(') {
            ++depth;
        } else if (text[i] == L')') {
            // V(a,b)+V(c) first returns to depth 0 at index 5 while its last index is 10, so it is
            // refused.
            if (--depth == 0) return i == n - 1;
        }
    }
    return false;
}

#define TARVEX_PARSE_TREE_INSTANTIATE(T)                                                                     \
    template INPparseNode<T>* MakeComplexConstantNode(ExprState<T>&, RealOf<T>, RealOf<T>);              \
    template bool IsConstantOne(const ExprState<T>&, const INPparseNode<T>*);                            \
    template bool IsConstantMinusOne(const ExprState<T>&, const INPparseNode<T>*);

TARVEX_PARSE_TREE_INSTANTIATE(solver_traits::Binary64T)
TARVEX_PARSE_TREE_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
