// Hierarchical names and the name-table side of element records.
#include "engine/netlist/subckt/hier_names.h"

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Builds '#'-joined names and creates the model and instance records that carry netlist names.
// Joining is plain text work; RegisterHierNodeName goes further and enters the joined name in the
// node table of the current parse. Records live in the circuit's device table and are addressed by
// handle, so a model has to be found or made before an instance can be added under it.
// SetRecordStringParm comes last, when both the instance and its node exist.
std::wstring JoinHierName(const wchar_t* prefix, std::size_t prefixLength, const wchar_t* name,
                          std::size_t nameLength) {
    std::wstring joined;
    if (prefixLength == 0) {
        joined.assign(name, nameLength);
        return joined;
    }
    // The extra character is the '#': "x1" and "out" reserve 2 + 3 + 1 = 6 and give "x1#out".
    joined.reserve(prefixLength + nameLength + 1);
    joined.append(prefix, prefixLength);
    joined.push_back(L'#');
    joined.append(name, nameLength);
    return joined;
}

template <class T>
std::wstring LookupHierName(SolverGlobals<T>&, std::wstring_view prefix, std::wstring_view name) {
    // No table is read or changed here, so the joined name need not exist anywhere.
    return JoinHierName(prefix, name);
}

template <class T>
std::pair<CKTnode<T>*, std::wstring> RegisterHierNodeName(SolverGlobals<T>& g, std::wstring_view owner,
                                                          std::wstring_view suffix, CKTnode<T>* record) {
    const std::wstring joined = JoinHierName(owner, suffix);
    auto [stored, key] = InsertNodeName(std::wstring_view(joined), CurrentParseTables(g), record);
    // The key is copied, so the returned name depends neither on the table's storage nor on the
    // local `joined`.
    return {stored, std::wstring(key)};
}

template <class T>
std::pair<GENinstance*, InstanceHandle> CKTcrtElt(CKTcircuit<T>* ckt, ModelHandle model, const wchar_t* name,
                                                  std::size_t length) {
    DeviceTable<T>& devices = *ckt->models;
    const InstanceHandle handle = devices.AddInstance(model);
    GENinstance* instance = devices.InstanceAt(handle);
    // The length bounds the copy, so `name` needs no terminating null.
    instance->name.assign(name, length);
    return {instance, handle};
}

template <class T>
ModelHandle CKTmodCrt(CKTcircuit<T>* ckt, std::int32_t type, std::wstring& name, ModelHandle templateModel) {
    DeviceTable<T>& devices = *ckt->models;
    const ModelHandle found = devices.FindModel(type, name.data(), name.size());
    // An existing model wins over the template, and `name` keeps its text on this path.
    if (found != kNoModel) return found;
    // `type` plays no part when a template is copied; it only directed the search above.
    const ModelHandle made =
        templateModel == kNoModel ? devices.AddModel(type) : devices.DuplicateModel(templateModel);
    devices.ModelAt(made)->name = std::move(name);
    // A moved-from string has unspecified content, so clearing it is what guarantees the caller an
    // empty name.
    name.clear();
    return made;
}

template <class T>
void SetRecordStringParm(SolverGlobals<T>& g, GENinstance* instance, std::int32_t index,
                         const CKTnode<T>* node, const wchar_t* nodeName, std::size_t nameLength) {
    // The flag is only ever raised here; binding later terminals to other nodes does not take it
    // back.
    if (node->number == 0 && !g.groundConnected) g.groundConnected = 1;
    *instance->Terminal(index) = static_cast<std::int32_t>(node->number);
    instance->AssignLeg(index, std::wstring_view(nodeName, nameLength));
}

// The template bodies are in a .cpp file, so each one needs an explicit instantiation per number
// type; a new template or number type must be added here or its callers fail to link.
#define TARVEX_HIER_NAMES(T)                                                                                 \
    template std::wstring LookupHierName(SolverGlobals<T>&, std::wstring_view, std::wstring_view);           \
    template std::pair<CKTnode<T>*, std::wstring> RegisterHierNodeName(SolverGlobals<T>&, std::wstring_view, \
                                                                       std::wstring_view, CKTnode<T>*);      \
    template std::pair<GENinstance*, InstanceHandle> CKTcrtElt(CKTcircuit<T>*, ModelHandle, const wchar_t*,  \
                                                               std::size_t);                                 \
    template ModelHandle CKTmodCrt(CKTcircuit<T>*, std::int32_t, std::wstring&, ModelHandle);                \
    template void SetRecordStringParm(SolverGlobals<T>&, GENinstance*, std::int32_t, const CKTnode<T>*,      \
                                      const wchar_t*, std::size_t);
TARVEX_HIER_NAMES(solver_traits::Binary64T)
TARVEX_HIER_NAMES(solver_traits::Binary80T)

} // namespace tarvex
