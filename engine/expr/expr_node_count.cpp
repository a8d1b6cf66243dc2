// Node counts of expression trees.
#include "engine/expr/expr_node_count.h"

namespace tarvex {

// A null child adds 0, so callers pass operands unchecked. For a+b*c the result is 5: the sum, its
// leaf a, the product and its two leaves.
template <class T> std::size_t CountTreeNodes(const INPparseNode<T>* node) {
    if (!node) return 0;
    std::size_t n = 1;
    const auto argumentsUpTo = [&](int count) {
        const INPparseNode<T>* ordered[6] = {node->left,   node->middle, node->right,
                                             node->fourth, node->fifth,  node->sixth};
        // A two-argument call keeps its second argument in `right`, not `middle`; without this
        // swap that argument would be missed.
        if (count == 2) ordered[1] = node->right;
        for (int i = 0; i < count; ++i)
            n += CountTreeNodes(ordered[i]);
    };
    if (node->kind >= PT_AND && node->kind <= PT_POWER) {
        n += CountTreeNodes(node->left);
        n += CountTreeNodes(node->right);
    } else if (node->kind == PT_FUNCTION) {
        // An nargs of -1 marks a variadic call, whose arguments are in `args` instead of the named
        // slots.
        if (node->nargs == -1) {
            for (const INPparseNode<T>* a : node->args)
                n += CountTreeNodes(a);
        } else if ((node->nargs >= 1 && node->nargs <= 4) || node->nargs == 6) {
            argumentsUpTo(node->nargs);
        }
    } else if (node->kind == PT_STATEFUNC && node->nargs >= 1 && node->nargs <= 4) {
        argumentsUpTo(node->nargs);
    }
    return n;
}

template <class T> std::uint32_t CountExpressionNodes(const CompiledExpression<T>* expression) {
    if (!expression) return 0;
    std::size_t n = CountTreeNodes(expression->root);
    for (const INPparseNode<T>* d : expression->derivatives)
        n += CountTreeNodes(d);
    // CountTreeNodes treats a cached node as a leaf, so a use inside a tree adds 1 and the operand
    // below it is added here, once per list entry.
    for (const INPparseNode<T>* c : expression->cachedNodes)
        if (c) n += 1 + CountTreeNodes(c->left);
    return static_cast<std::uint32_t>(n);
}

// The template bodies are in a .cpp, so another number type needs its own line below to link.
#define TARVEX_NODE_COUNT(T)                                                                                 \
    template std::size_t CountTreeNodes(const INPparseNode<T>*);                                             \
    template std::uint32_t CountExpressionNodes(const CompiledExpression<T>*);

TARVEX_NODE_COUNT(solver_traits::Binary64T)
TARVEX_NODE_COUNT(solver_traits::Binary80T)

} // namespace tarvex
