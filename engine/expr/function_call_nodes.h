// Where a behavioural expression meets the circuit: the parser's operands and
// calls become nodes here, voltage references are bound to node-voltage
// variables and current requests to named variables. Every quantity an
// expression reads is entered once into its variable list (kinds and values
// always grow together), in order of first appearance.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> class INPparseNode;
template <class T> class sPTelement;
template <class T> struct CompiledExpression;
template <class T> struct StateRecord;
template <class T> struct DelayBuffer;
template <class T> struct CKTnode;
template <class T> struct ParseTables;

// The expression being compiled and where its node names are looked up; lives
// for one parse.
template <class T> struct ExpressionBuild {
    ExprState<T>& g;
    CompiledExpression<T>& expression;
    CKTcircuit<T>* circuit = nullptr;
    ParseTables<T>* tables = nullptr;
};

// A parser value as a node: a node value as it is, a number as a constant, a
// special name ("time", "temp", "x", "s", "freq", "state") as its variable and
// any other name as a raw placeholder. With `reference` set (an operand of
// v(...)) every name stays raw. Null for an element that is not a value.
template <class T>
INPparseNode<T>* MakeNodeFromElement(ExpressionBuild<T>& b, const sPTelement<T>& element, bool reference);

// The node of a call `name`(arg): a voltage reference, a current request, a
// state-function call or a call of a function-table row with its arguments
// checked. Null when there is no argument and the name is not "smallsig".
template <class T>
INPparseNode<T>* BuildFunctionCallNode(ExpressionBuild<T>& b, const wchar_t* name, INPparseNode<T>* arg,
                                       std::wstring_view deviceName);

// The node-voltage variable of the node a raw operand names.
template <class T>
INPparseNode<T>* BindCircuitNode(ExpressionBuild<T>& b, const INPparseNode<T>* operand, std::wstring_view deviceName);

// A variable node for the voltage of `node` (ground when null) in `e`, its entry appended when new.
template <class T>
INPparseNode<T>* GetOrAddNodeVariable(ExprState<T>& g, CompiledExpression<T>& e, const CKTnode<T>* node);

// e.root becomes the current through a resistance of e.root ohms between the
// nodes numbered pos and neg; returns the new root.
template <class T>
INPparseNode<T>* MakeResistanceCurrentTree(ExprState<T>& g, CKTcircuit<T>* circuit, CompiledExpression<T>& e,
                                           std::uint32_t pos, std::uint32_t neg);
// e.root becomes the current that delivers the power e.root between pos and neg,
// brought smoothly to 0 below |V| = vmin; returns the new root.
template <class T>
INPparseNode<T>* MakePowerCurrentTree(ExprState<T>& g, CKTcircuit<T>* circuit, CompiledExpression<T>& e,
                                      std::uint32_t pos, std::uint32_t neg, RealOf<T> vmin);

// Hands the record to e; a delay record gets its sample buffer, which is returned (else null).
template <class T> DelayBuffer<T>* RegisterStateRecord(CompiledExpression<T>& e, std::unique_ptr<StateRecord<T>> record);

// Appends a text entry to a variable list and returns it (the caller appends its kind).
template <class T> ParamVariant<T>& AppendNameVariable(std::vector<ParamVariant<T>>& vars, std::wstring_view text);

} // namespace tarvex
