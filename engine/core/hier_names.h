// Hierarchical names (owner '#' local name) and the element records made under
// them: joining names, entering them in the current parse's name tables,
// creating model and instance records in the device store, and binding an
// instance's terminals to nodes.
#pragma once

#include "engine/core/solver_state_fwd.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tarvex {

template <class T> struct CKTnode;

// prefix '#' name, or the name alone for an empty prefix.
std::wstring JoinHierName(const wchar_t* prefix, std::size_t prefixLength, const wchar_t* name,
                          std::size_t nameLength);
inline std::wstring JoinHierName(std::wstring_view prefix, std::wstring_view name) {
    return JoinHierName(prefix.data(), prefix.size(), name.data(), name.size());
}

// The joined name, also entered into the current parse's element-name set.
template <class T> std::wstring LookupHierName(SolverGlobals<T>& g, std::wstring_view prefix, std::wstring_view name);

// Joins owner and suffix and finds the name in the current node-name table, or
// enters it with `record`. Returns the record stored before (null when the name
// was new or stored without a record) and a copy of the stored name.
template <class T>
std::pair<CKTnode<T>*, std::wstring> RegisterHierNodeName(SolverGlobals<T>& g, std::wstring_view owner,
                                                          std::wstring_view suffix, CKTnode<T>* record);

} // namespace tarvex
