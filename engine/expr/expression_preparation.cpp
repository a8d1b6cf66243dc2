// Preparation passes over the trees of a compiled expression. They run once per
// device set-up and change the trees in place, so every parent that shares a
// changed node sees the change.
#include "engine/expr/expression_preparation.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_node_count.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/source_derivatives.h"

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace tarvex {

namespace {

// Changes compiled expression trees in place and binds operating-point values into them. The
// difference pass builds on the constants that the ground-node pass leaves behind. Sharing works
// in rounds: it lists the fields that hold subtrees, sorts them by size, moves the largest
// repeated one under a PT_CACHED node and starts again until nothing repeats. Noise binding is a
// separate walk that reads its values through g.noiseValues, which a guard sets and clears while
// g.exprEvalMutex is held.
template <class T> using Node = INPparseNode<T>;

// A null node gives false. The imaginary part counts only in complex mode; outside it a constant
// with value 0 is zero whatever imag holds.
template <class T> bool IsRealZero(const ExprState<T>& g, const Node<T>* n) {
    return n != nullptr && n->kind == PT_CONSTANT && (g.complexMode == 0 || n->imag == 0) && n->value == 0;
}

// Relies on the numeric order of the kinds: whatever falls between PT_AND and PT_POWER is walked
// through left and right, so a kind with another layout must stay out of that range.
bool IsOperatorKind(std::int32_t kind) {
    return kind >= PT_AND && kind <= PT_POWER;
}

bool IsCallKind(std::int32_t kind) {
    return kind == PT_FUNCTION || kind == PT_STATEFUNC;
}

// Every operand and argument of a node, the entries of a variadic call included.
template <class T, class F> void ForEachChild(Node<T>* n, F&& visit) {
    if (IsOperatorKind(n->kind)) {
        if (n->left) visit(n->left);
        if (n->right) visit(n->right);
    } else if (IsCallKind(n->kind)) {
        for (Node<T>* child : {n->left, n->middle, n->right, n->fourth, n->fifth, n->sixth})
            if (child) visit(child);
        for (Node<T>* child : n->args)
            if (child) visit(child);
    }
}

// The operand fields that the sharing search descends into, in argument order:
// operators, calls of the listed argument counts, and state-function calls of 1-4 arguments.
template <class T, class Slot, class F> void ForEachSharedSlot(Slot* n, F&& visit) {
    const std::int32_t kind = n->kind;
    if (IsOperatorKind(kind)) {
        // Passes the address of the field, not the node, so that another node can be stored there
        // later. Null operands are passed on too and left to the visitor.
        visit(&n->left);
        visit(&n->right);
        return;
    }
    if (!IsCallKind(kind)) return;
    const std::int32_t nargs = n->nargs;
    if (kind == PT_FUNCTION && nargs == -1) {
        for (auto& arg : n->args) visit(&arg);
        return;
    }
    // A call with any other count can still be shared as a whole, but nothing inside it is listed.
    const bool descends = kind == PT_FUNCTION ? (nargs >= 1 && nargs <= 4) || nargs == 6 : nargs >= 1 && nargs <= 4;
    if (!descends) return;
    visit(&n->left);
    // Two arguments lie in left and right with middle unused; three lie in left, middle and right.
    if (nargs == 2) {
        visit(&n->right);
        return;
    }
    if (nargs >= 3) {
        visit(&n->middle);
        visit(&n->right);
    }
    if (nargs >= 4) visit(&n->fourth);
    if (nargs >= 5) {
        visit(&n->fifth);
        visit(&n->sixth);
    }
}

template <class T> void ZeroGroundedWalk(const CompiledExpression<T>& e, Node<T>* n) {
    if (n->kind == PT_VARIABLE) {
        // A negative varIndex becomes a huge index in this cast, so the sign is tested on the
        // original value before either list is read.
        const auto index = static_cast<std::size_t>(n->varIndex);
        if (n->varIndex >= 0 && index < e.varKinds.size() && index < e.vars.size() && e.varKinds[index] == VAR_NODE &&
            HasNode<T>(e.vars[index]) && AsNode<T>(e.vars[index]) == 0) {
            *n = INPparseNode<T>();
            n->kind = PT_CONSTANT;
        }
        return;
    }
    ForEachChild<T>(n, [&e](Node<T>* child) { ZeroGroundedWalk(e, child); });
}

// Meant to run after ZeroGroundedWalk: v(a), built as v(a) - v(0), arrives as v(a) - 0 and leaves
// as v(a).
template <class T> void DropZeroWalk(ExprState<T>& g, Node<T>* n) {
    if (n->kind == PT_MINUS) {
        // The left operand is copied to a temporary before n is overwritten, since n->left is
        // itself a field of n. Afterwards n may be of another kind, which is why the next test
        // checks the kind again.
        if (IsRealZero(g, n->right)) *n = INPparseNode<T>(*n->left);
        if (n->kind == PT_MINUS && IsRealZero(g, n->left)) {
            Node<T>* negated = MakeFunctionNode(g, OP_UMINUS, n->right);
            *n = INPparseNode<T>(*negated);
        }
    }
    ForEachChild<T>(n, [&g](Node<T>* child) { DropZeroWalk(g, child); });
}

// How long a binding waits for one still running before it takes the lock anyway.
constexpr int kNoiseBindPolls = 60000;

// Clears the noise-values pointer on every way out of a binding.
template <class T> struct NoiseValuesGuard {
    ExprState<T>& g;
    NoiseValuesGuard(ExprState<T>& state, const RealOf<T>* values) : g(state) {
        g.noiseValues.store(values, std::memory_order_release);
    }
    ~NoiseValuesGuard() { g.noiseValues.store(nullptr, std::memory_order_release); }
    // A copy would clear the pointer on its destruction while the binding is still walking.
    NoiseValuesGuard(const NoiseValuesGuard&) = delete;
    NoiseValuesGuard& operator=(const NoiseValuesGuard&) = delete;
};

// The values pointer is loaded once, at construction, so a binder has to be created after
// NoiseValuesGuard has stored it.
template <class T> class NoiseBinder {
public:
    NoiseBinder(ExprState<T>& g, std::wstring_view name)
        : values_(g.noiseValues.load(std::memory_order_acquire)), name_(name) {}

    bool Bind(Node<T>* n) {
        const std::int32_t kind = n->kind;
        // The walk stops at the first operand that fails, so a false result can leave a tree
        // partly bound.
        if (IsOperatorKind(kind)) return Bind(n->left) && Bind(n->right);
        switch (kind) {
        case PT_FUNCTION:
        case PT_STATEFUNC: return BindCall(n);
        case PT_CONSTANT: return true;
        case PT_VARIABLE: BindVariable(n); return true;
        case PT_COMMA: return false;
        case PT_PLACEHOLDER:
            if (n->name != nullptr && n->name[0] != 0)
                RaiseTarvexErrorArgs(L"{:s}:  -- Syntax Error --\nUnknown symbol: {:s}", DisplayName(),
                                     std::wstring_view(n->name));
            return false;
        default: RaiseInternalError(74);
        }
    }

private:
    bool BindCall(Node<T>* n) {
        const std::int32_t nargs = n->nargs;
        if (nargs == 0) return true;
        // Calls with a fixed count keep their arguments in the six fields, while -1 marks a list
        // in args.
        if (nargs >= 1 && nargs <= 6) {
            for (Node<T>* arg : {n->left, n->middle, n->right, n->fourth, n->fifth, n->sixth})
                if (arg != nullptr && !Bind(arg)) return false;
            return true;
        }
        if (nargs != -1) RaiseInternalError(73);
        for (Node<T>* arg : n->args)
            if (!Bind(arg)) return false;
        // These checks follow the binding of the arguments, so an unknown symbol inside one is
        // reported first. Counts of 3 and 5 pass, 2 fails the first test and 4 the second.
        if (n->opcode == OP_TABLE) {
            if (n->args.size() < 3)
                RaiseTarvexErrorArgs(L"{:s}: The table function requires at less three arguments", DisplayName());
            if (n->args.size() % 2 == 0)
                RaiseTarvexErrorArgs(L"{:s}: The table function requires the ordinate followed by pairs of table "
                                     L"points, i.e., it requires the total number of arguments to be odd",
                                     DisplayName());
        }
        return true;
    }

    // A variable node reached a second time (trees may share nodes) already
    // holds its value and its rewritten index: binding it again would read the
    // value of variable 0 or 1.
    void BindVariable(Node<T>* n) {
        if (!bound_.insert(n).second) return;
        // The value must be read before varIndex is overwritten: index 3 stores values_[3] and
        // then becomes 0 for freq or 1 for another variable. A walk therefore needs a tree that
        // still holds its original indices.
        n->value = values_ != nullptr ? values_[n->varIndex] : RealOf<T>(0);
        const bool isFreq = n->varName != nullptr && std::wcscmp(n->varName, L"freq") == 0;
        n->varIndex = isFreq ? 0 : 1;
    }

    std::wstring DisplayName() const {
        std::wstring shown;
        HierVarNameCap(shown, name_);
        return shown;
    }

    const RealOf<T>* values_;
    std::wstring_view name_;
    std::unordered_set<const Node<T>*> bound_;
};

} // namespace

template <class T>
void ZeroGroundedNodes(ExprState<T>&, const CompiledExpression<T>& expression, INPparseNode<T>* tree) {
    if (tree != nullptr) ZeroGroundedWalk(expression, tree);
}

template <class T> void DropZeroDifferences(ExprState<T>& g, INPparseNode<T>* tree) {
    if (tree != nullptr) DropZeroWalk(g, tree);
}

template <class T> void CollectSubtreeSlots(std::vector<SubtreeSlot<T>>& slots, INPparseNode<T>** slot) {
    if (*slot == nullptr) return;
    // The size stays 0 until the caller fills it in; the search needs it and the order it gives.
    slots.push_back(SubtreeSlot<T>{slot, 0});
    ForEachSharedSlot<T>(*slot, [&slots](INPparseNode<T>** child) { CollectSubtreeSlots(slots, child); });
}

template <class T> INPparseNode<T>* FindRepeatedSubtree(const std::vector<SubtreeSlot<T>>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Sizes fall along the list, so nothing after the first subtree below two nodes can
        // qualify either.
        if (slots[i].size < 2) return nullptr;
        for (std::size_t j = i + 1; j < slots.size(); ++j)
            if (TreesEqual<T>(*slots[i].slot, *slots[j].slot)) return *slots[i].slot;
    }
    return nullptr;
}

template <class T>
void ReplaceEqualSubtrees(const std::vector<SubtreeSlot<T>>& slots, const INPparseNode<T>* subtree,
                          INPparseNode<T>* cached) {
    // A field is listed more than once when its parent is shared, so it may already hold cached;
    // the pointer test skips it then.
    for (const SubtreeSlot<T>& s : slots)
        if (*s.slot != cached && TreesEqual<T>(*s.slot, subtree)) *s.slot = cached;
}

template <class T> void ShareCommonSubexpressions(ExprState<T>& g, CompiledExpression<T>* expression) {
    if (expression == nullptr) return;
    CompiledExpression<T>& e = *expression;
    e.cachedNodes.clear();
    std::size_t total = CountTreeNodes<T>(e.root);
    for (INPparseNode<T>* d : e.derivatives) total += CountTreeNodes<T>(d);
    if (total == 0) return;
    std::vector<SubtreeSlot<T>> slots;
    // Round k makes cached node k. For (a*b+c)*(a*b+c)+a*b the first round moves out a*b+c; the
    // second finds a*b both in that body and in the sum, and moves it out too.
    for (std::int32_t k = 0;; ++k) {
        slots.clear();
        CollectSubtreeSlots(slots, &e.root);
        for (INPparseNode<T>*& d : e.derivatives) CollectSubtreeSlots(slots, &d);
        // These are fields of the cached nodes, not elements of the vector, so the push_back below
        // leaves the collected addresses valid.
        for (INPparseNode<T>* c : e.cachedNodes) CollectSubtreeSlots(slots, &c->left);
        for (SubtreeSlot<T>& s : slots) s.size = CountTreeNodes<T>(*s.slot);
        // Largest first takes out a whole repeated expression before its parts; the stable sort
        // keeps the collection order among equal sizes.
        std::stable_sort(slots.begin(), slots.end(),
                         [](const SubtreeSlot<T>& a, const SubtreeSlot<T>& b) { return a.size > b.size; });
        INPparseNode<T>* repeated = FindRepeatedSubtree(slots);
        if (repeated == nullptr) return;
        auto* cached = new INPparseNode<T>();
        RegisterObject(g.objectRegistry, cached);
        cached->kind = PT_CACHED;
        // This field is not in slots, which were collected before the node existed, so the
        // replacement below cannot make the node its own operand.
        cached->left = repeated;
        // Equals the node's position in cachedNodes, since one node is appended per round.
        cached->opcode = k;
        e.cachedNodes.push_back(cached);
        ReplaceEqualSubtrees<T>(slots, repeated, cached);
    }
}

template <class T>
bool PrepareNoiseExpression(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                            std::wstring_view name) {
    // Give a binding that is still running time to finish; the lock below is
    // what keeps two bindings apart in any case.
    for (int poll = 0; poll < kNoiseBindPolls && g.noiseValues.load(std::memory_order_acquire) != nullptr; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> lock(g.exprEvalMutex);
    // Declared after the lock and so destroyed before it: the pointer is null again by the time
    // another binding can take the mutex.
    NoiseValuesGuard<T> pointer(g, values);
    if (expression == nullptr || expression->root == nullptr) return true;
    return BindNoiseTree(g, expression->root, name);
}

template <class T> bool BindNoiseTree(ExprState<T>& g, INPparseNode<T>* tree, std::wstring_view name) {
    if (tree == nullptr) return true;
    return NoiseBinder<T>(g, name).Bind(tree);
}

#define TARVEX_EXPRESSION_PREPARATION(T)                                                                      \
    template void ZeroGroundedNodes(ExprState<T>&, const CompiledExpression<T>&, INPparseNode<T>*);           \
    template void DropZeroDifferences(ExprState<T>&, INPparseNode<T>*);                                       \
    template void CollectSubtreeSlots(std::vector<SubtreeSlot<T>>&, INPparseNode<T>**);                       \
    template INPparseNode<T>* FindRepeatedSubtree(const std::vector<SubtreeSlot<T>>&);                        \
    template void ReplaceEqualSubtrees(const std::vector<SubtreeSlot<T>>&, const INPparseNode<T>*,            \
                                       INPparseNode<T>*);                                                     \
    template void ShareCommonSubexpressions(ExprState<T>&, CompiledExpression<T>*);                           \
    template bool PrepareNoiseExpression(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*,             \
                                         std::wstring_view);                                                  \
    template bool BindNoiseTree(ExprState<T>&, INPparseNode<T>*, std::wstring_view);

// The templates are defined in this source file, so a further solver trait needs its own line here
// to link.
TARVEX_EXPRESSION_PREPARATION(solver_traits::Binary64T)
TARVEX_EXPRESSION_PREPARATION(solver_traits::Binary80T)
#undef TARVEX_EXPRESSION_PREPARATION

} // namespace tarvex
