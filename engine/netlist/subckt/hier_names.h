// Hierarchical names (owner '#' local name) and the element records made under
// them: joining names, entering them in the current parse's name tables,
// creating model and instance records in the device store, and binding an
// instance's terminals to nodes.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tarvex {

template <class T> struct CKTnode;
class GENinstance;

// prefix '#' name, or the name alone for an empty prefix.
std::wstring JoinHierName(const wchar_t* prefix, std::size_t prefixLength, const wchar_t* name,
                          std::size_t nameLength);
inline std::wstring JoinHierName(std::wstring_view prefix, std::wstring_view name) {
    return JoinHierName(prefix.data(), prefix.size(), name.data(), name.size());
}

// The joined name of a prefix and a name of the current pass.
template <class T>
std::wstring LookupHierName(SolverGlobals<T>& g, std::wstring_view prefix, std::wstring_view name);

// Joins owner and suffix and finds the name in the current node-name table, or
// enters it with `record`. Returns the record stored before (null when the name
// was new or stored without a record) and a copy of the stored name.
template <class T>
std::pair<CKTnode<T>*, std::wstring> RegisterHierNodeName(SolverGlobals<T>& g, std::wstring_view owner,
                                                          std::wstring_view suffix, CKTnode<T>* record);

// A new instance under the model, named `name`; always made, even when an
// instance of that name exists.
template <class T>
std::pair<GENinstance*, InstanceHandle> CKTcrtElt(CKTcircuit<T>* ckt, ModelHandle model, const wchar_t* name,
                                                  std::size_t length);
// The model of that name in that device type, made when missing: with default
// parameters (template kNoModel) or as a copy of the template, which goes to
// the template's own type. A new model takes over `name` (left empty then).
template <class T>
ModelHandle CKTmodCrt(CKTcircuit<T>* ckt, std::int32_t type, std::wstring& name, ModelHandle templateModel);
// Binds terminal `index` (from 1) of the instance to the node: its number and
// its name; a terminal on node 0 marks the run as having a path to ground.
template <class T>
void SetRecordStringParm(SolverGlobals<T>& g, GENinstance* instance, std::int32_t index,
                         const CKTnode<T>* node, const wchar_t* nodeName, std::size_t nameLength);

} // namespace tarvex
