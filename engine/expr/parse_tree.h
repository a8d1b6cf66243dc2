// The compiled form of an expression: parse nodes (a DAG whose nodes belong to
// the solver state's owned-object list, never to their parents), the parser's
// stack element, the per-call records of state functions and the compiled
// expression that ties a value tree to its variable list.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/owned_objects.h"
#include "engine/core/solver_traits.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/param_variant.h"
#include "engine/expr/value_function.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace tarvex {

template <class T> struct StateRecord;

template <class T> class INPparseNode : public MemTracker {
public:
    using Real = RealOf<T>;

    INPparseNode() = default;
    ~INPparseNode() override = default;
    // Copies share the children and get their own copy of `args`.
    INPparseNode(const INPparseNode&) = default;
    INPparseNode(INPparseNode&&) = default;
    INPparseNode& operator=(const INPparseNode&) = default;
    INPparseNode& operator=(INPparseNode&&) = default;

    std::int32_t kind = 0;
    INPparseNode* left = nullptr;   // operand 1; argument 1
    INPparseNode* right = nullptr;  // operand 2; argument 2 of a 2-argument call, else argument 3
    INPparseNode* middle = nullptr; // argument 2 of a call with 3 or more arguments
    INPparseNode* fourth = nullptr;
    INPparseNode* fifth = nullptr;
    INPparseNode* sixth = nullptr;
    std::vector<INPparseNode*> args; // variadic calls: ordinate, then x1, y1, x2, y2 ...
    std::int32_t tableRegion = 0;    // last table lookup: -1 below, 0 inside, 1 above
    Real value = 0;                  // constant (real part); derived kinds keep a number here
    Real imag = 0;                   // imaginary part of a constant in complex mode
    std::int32_t varIndex = 0;
    const wchar_t* name = nullptr; // row name of a call; raw text of a placeholder
    std::int32_t opcode = 0;
    ValueFunctionPtr function = nullptr;
    std::int32_t nargs = 0; // -1 for variadic rows
    const wchar_t* varName = nullptr;
    StateRecord<T>* state = nullptr;
    std::uint8_t needsContext = 0;
};

// Samples (time, value) of a delay call, in time order.
template <class T> struct DelayBuffer {
    using Real = RealOf<T>;
    static constexpr std::uint64_t kInitialCapacity = 256;

    DelayBuffer() : samples(kInitialCapacity) {}

    std::uint64_t count = 0;
    std::uint64_t searchIndex = 0; // where the delay function starts its search
    std::uint64_t capacity = kInitialCapacity;
    std::uint64_t start = 0;
    std::vector<std::pair<Real, Real>> samples;
    Real maxDelay = 0;
    // The delay asked for at the latest evaluation; the owner's commit folds it
    // into maxDelay, so a delay that is not a constant still bounds the history.
    Real requestedDelay = 0;
};

// History of one state-function call (ddt, idt/sdt, idtmod, delay/absdelay).
template <class T> struct StateRecord {
    using Real = RealOf<T>;

    std::uint8_t icPending = 0;
    std::int32_t opcode = 0;
    Real input = 0;
    Real previousInput = 0;
    Real initialCondition = 0;
    Real modulus = 0;
    Real offset = 0;
    Real increment = 0;
    Real accumulated = 0;
    std::unique_ptr<DelayBuffer<T>> history;
};

template <class T> struct CompiledExpression;

// The compiled expressions alive in one solver state, each with the circuit it
// was compiled for, so that a change of that circuit's node numbers (a frame
// of reference other than ground) reaches the node numbers of its expressions.
// An expression leaves the list when it is released; one in the list is only
// held through its owner (ExprOwner), never moved, as its address is its entry.
template <class T> struct LiveExpressions {
    std::unordered_map<CompiledExpression<T>*, const CKTcircuit<T>*> entries;
};

template <class T> struct CompiledExpression {
    std::vector<std::int32_t> varKinds; // VAR_NODE, VAR_NAME or VAR_CURRENT per variable
    std::vector<ParamVariant<T>> vars;  // 5 the node number of VAR_NODE; 4 the text of VAR_NAME, VAR_CURRENT
    INPparseNode<T>* root = nullptr;
    std::vector<INPparseNode<T>*> derivatives; // d root / d variable, per variable
    INPparseNode<T>* timeSecondDerivative = nullptr;
    INPparseNode<T>* timeDerivative = nullptr;
    std::vector<std::unique_ptr<StateRecord<T>>> stateRecords;
    std::vector<INPparseNode<T>*> cachedNodes;
    std::shared_ptr<LiveExpressions<T>> live; // the list this expression is entered in, or null
};

// The parser's stack element and the tokenizer's result.
template <class T> class sPTelement : public MemTracker {
public:
    using Real = RealOf<T>;
    using Value = std::variant<INPparseNode<T>*, const wchar_t*, Real>;

    ~sPTelement() override = default;

    std::int32_t token = TOK_END;
    Value value{static_cast<INPparseNode<T>*>(nullptr)};
};

// Process-wide constant nodes, one set per number type; never in the
// owned-object list. 2*pi is the double nearest to it for both types.
template <class T> INPparseNode<T> MakeSharedConstantNode(double v) {
    INPparseNode<T> node;
    node.kind = PT_CONSTANT;
    node.value = v;
    return node;
}
template <class T> inline INPparseNode<T> SharedZeroNode = MakeSharedConstantNode<T>(0.0);
template <class T> inline INPparseNode<T> SharedOneNode = MakeSharedConstantNode<T>(1.0);
template <class T> inline INPparseNode<T> SharedTwoNode = MakeSharedConstantNode<T>(2.0);
template <class T> inline INPparseNode<T> SharedMinusOneNode = MakeSharedConstantNode<T>(-1.0);
template <class T> inline INPparseNode<T> SharedTwoPiNode = MakeSharedConstantNode<T>(6.283185307179586);

template <class T> inline INPparseNode<T>* const ZERO_NODE = &SharedZeroNode<T>;
template <class T> inline INPparseNode<T>* const ONE_NODE = &SharedOneNode<T>;
template <class T> inline INPparseNode<T>* const TWO_NODE = &SharedTwoNode<T>;
template <class T> inline INPparseNode<T>* const MINUS_ONE_NODE = &SharedMinusOneNode<T>;
template <class T> inline INPparseNode<T>* const TWO_PI_NODE = &SharedTwoPiNode<T>;

// A new tracked PT_CONSTANT node.
template <class T> INPparseNode<T>* MakeComplexConstantNode(ExprState<T>& g, RealOf<T> re, RealOf<T> im);

// Real constants within 2e-16 of 1 (of -1); in complex mode the imaginary part must be 0.
template <class T> bool IsConstantOne(const ExprState<T>& g, const INPparseNode<T>* node);
template <class T> bool IsConstantMinusOne(const ExprState<T>& g, const INPparseNode<T>* node);

// Name text of a node or token kind; "PT_UNKNOWN" outside 0..23.
const wchar_t* PTkindName(std::int32_t kind);

// True for a two-node voltage reference such as V(a,b).
bool IsDifferentialVoltageText(const wchar_t* text);

} // namespace tarvex
