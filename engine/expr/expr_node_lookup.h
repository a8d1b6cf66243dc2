// How the expression compiler finds the circuit node a voltage reference names.
// The node-name table lives on the netlist floor above this one; the engine
// installer hands its look-up down through this table at start-up. An empty
// entry means that no node table is available in this build.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

#include <string_view>

namespace tarvex {

template <class T> struct CKTnode;
template <class T> struct ParseTables;

template <class T> struct ExprNodeLookupHooks {
    // The record of a node name as the deck's node table resolves it (pin
    // annotation cut, .netalias renames applied); null when the table has no
    // record for it.
    CKTnode<T>* (*findNode)(CKTcircuit<T>* circuit, std::wstring_view name, ParseTables<T>& tables) = nullptr;
};

template <class T> void InstallExprNodeLookupHooks(const ExprNodeLookupHooks<T>& hooks);
template <class T> const ExprNodeLookupHooks<T>& ExprNodeLookup();

} // namespace tarvex
