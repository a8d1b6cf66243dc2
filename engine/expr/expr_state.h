// The expression engine's floor of the solver state. ExprCommonState (shared by
// both number types) holds the complex (Laplace) reading of the expression being
// compiled, the time-point state that the state functions read and the .param
// tables kept per pass for the measurements; ExprState<T>
// holds the tokenizer's state, reset before each expression, and its one result
// element.
#pragma once

#include "engine/circuit/solver_state.h"
#include "engine/expr/complex_value.h"
#include "engine/expr/param_table.h"
#include "engine/expr/parse_tree.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvex {

class ExprCommonState : public virtual CircuitCommonState {
public:
    std::uint8_t complexMode = 0;     // '^' is power, constants carry imaginary parts
    double StateTime = 0.0;           // time of the last accepted time point; 0 at the operating point
    std::uint8_t HoldIntegrators = 0; // integrators keep their accumulated value while set
    // Largest variable count of any behavioural source's expression: the loads size
    // their per-call value and derivative buffers from it.
    std::int32_t maxExpressionTerms = 0;
    // One resolved .param table per pass of a run with .meas cards, in pass order,
    // each ending in an entry "temp" with the pass's temperature; read by the
    // measurements after the last pass.
    std::vector<std::vector<ParamTableElement>> measParamTables;
};

template <class T> class ExprState : public CircuitState<T>, public virtual ExprCommonState {
public:
    sPTelement<T> lexToken;           // the element every tokenizer call fills and returns
    std::int32_t lexPrevKind = 0;     // kind of the last token returned
    std::int32_t lexPrevValueAlt = 0; // value alternative left by the last value token
    std::uint8_t lexViPending = 0;    // the last token was the name "v" or "i"
    std::uint8_t lexNodeNameMode = 0; // operands of a voltage or current reference are read raw
    std::int32_t lexTernaryDepth = 0; // '?' read minus ':' read, never below 0
    ComplexValue<T> laplaceS;         // s of laplace= trees, set before each evaluation
    // Set only while a noise binding runs; polled by a binding that wants to start.
    std::atomic<const RealOf<T>*> noiseValues{nullptr};
    // Every expression the parser compiled for a circuit and that is not yet released.
    std::shared_ptr<LiveExpressions<T>> liveExpressions = std::make_shared<LiveExpressions<T>>();
};

} // namespace tarvex
