// Nodes that devices make under their own hierarchical names during set-up.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string_view>

namespace tarvex {

template <class T> struct CKTnode;

// A current (branch) node named owner#suffix, always new.
template <class T>
CKTnode<T>* CKTnewNode(CKTcircuit<T>* ckt, std::wstring_view owner, std::wstring_view suffix);
// A voltage node named owner#suffix; an existing node of that name is reused.
template <class T>
CKTnode<T>* CKTmkVolt(CKTcircuit<T>* ckt, std::wstring_view owner, std::wstring_view suffix);

} // namespace tarvex
