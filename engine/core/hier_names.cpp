// Hierarchical names and the name-table side of element records.
#include "engine/core/hier_names.h"

#include "engine/core/circuit.h"
#include "engine/core/solver_state.h"
#include "engine/netlist/node_name_table.h"

namespace tarvex {

std::wstring JoinHierName(const wchar_t* prefix, std::size_t prefixLength, const wchar_t* name,
                          std::size_t nameLength) {
    std::wstring joined;
    // Only the length is tested, so a null prefix pointer is allowed with length 0. The name then
    // gets no leading '#': "n1" stays "n1".
    if (prefixLength == 0) {
        joined.assign(name, nameLength);
        return joined;
    }
    // One extra character for the '#': "x1" and "n1" need 2 + 2 + 1 = 5 for "x1#n1", so the
    // appends below never reallocate.
    joined.reserve(prefixLength + nameLength + 1);
    joined.append(prefix, prefixLength);
    joined.push_back(L'#');
    joined.append(name, nameLength);
    return joined;
}

// The caller gets the joined name whether or not the set already held it; a duplicate is not
// reported.
template <class T> std::wstring LookupHierName(SolverGlobals<T>& g, std::wstring_view prefix, std::wstring_view name) {
    std::wstring joined = JoinHierName(prefix, name);
    RememberInstanceName(joined, CurrentParseTables(g).elementNames);
    return joined;
}

template <class T>
std::pair<CKTnode<T>*, std::wstring> RegisterHierNodeName(SolverGlobals<T>& g, std::wstring_view owner,
                                                          std::wstring_view suffix, CKTnode<T>* record) {
    const std::wstring joined = JoinHierName(owner, suffix);
    auto [stored, key] = InsertNodeName(std::wstring_view(joined), CurrentParseTables(g), record);
    // The key is copied into a string of its own, so the caller's text depends neither on the
    // table's storage nor on the local joined name.
    return {stored, std::wstring(key)};
}

// The template bodies are visible in this file alone, so another number type needs its own line
// below to link.
#define TARVEX_HIER_NAMES(T)                                                                                 \
    template std::wstring LookupHierName(SolverGlobals<T>&, std::wstring_view, std::wstring_view);           \
    template std::pair<CKTnode<T>*, std::wstring> RegisterHierNodeName(SolverGlobals<T>&, std::wstring_view, \
                                                                       std::wstring_view, CKTnode<T>*);
TARVEX_HIER_NAMES(solver_traits::Binary64T)
TARVEX_HIER_NAMES(solver_traits::Binary80T)

} // namespace tarvex
