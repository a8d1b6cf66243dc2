// Initial conditions and nodesets: what the .ic and .nodeset cards store on the
// circuit. A condition on a node that no element has used yet, and every
// condition between two nodes, is kept by name for the circuit set-up.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <string_view>

namespace tarvex {

// The flat name under which .ic looks an element up: x1:l1 becomes l:x1:1 and
// x1:x2:l5 becomes l:x1:x2:5 (the first character after the last ':' moves to
// the front). Empty for a name without ':' or ending in it.
std::wstring FlatElementName(std::wstring_view name);

template <class T> void CKTaddNodesetByName(CKTcircuit<T>* ckt, std::wstring_view name, double value);
template <class T> void CKTaddIcByName(CKTcircuit<T>* ckt, std::wstring_view name, double value);
template <class T>
void CKTaddNodesetPair(CKTcircuit<T>* ckt, std::wstring_view a, std::wstring_view b, double value);
template <class T>
void CKTaddIcPair(CKTcircuit<T>* ckt, std::wstring_view a, std::wstring_view b, double value);

} // namespace tarvex
