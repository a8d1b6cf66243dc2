// Hierarchy name lists of subcircuit expansion. The instance names keep a side
// index so that recording an instance path is one hash look-up; the index
// follows the list again whenever the list was emptied behind its back.
#include "engine/netlist/subckt/hierarchy_names.h"

#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Maps the port names of a subcircuit body to the nodes of one instance. BuildPortMap pairs the
// two token lists into a single shared table, replacing the map of the previous instance, and the
// look-ups answer from whichever map was built last. FindPinAnnotation and PinAnnotationIndex
// rebuild that table from saved expansion records, so one of them has to select an instance before
// its ports are looked up. Recording instance paths is separate and touches only the name list and
// its index.
int BuildPortMap(SolverGlobalsCommon& g, std::wstring_view portText, std::wstring_view instanceText,
                 std::wstring_view subcircuitName) {
    auto& map = g.plotVectors;
    map.clear();
    // Ports "a b" with instance "n1 n2 amp" give a/n1, b/n2 and a last entry with no port and
    // alias "amp", which is popped for result 0. With "n1 amp" the third round finds no token and
    // returns -1; with "n1 n2 n3 amp" the last alias is "n3", so the result is 1. Only result 0
    // leaves a map of ports alone.
    for (;;) {
        PlotVectorRecord& entry = map.emplace_back();
        const std::wstring_view port = StripPortBrackets(NextTokenSV(portText));
        const std::wstring_view node = StripPortBrackets(NextTokenSV(instanceText));
        entry.name.assign(CutPinAnnotation(port));
        entry.alias.assign(node);
        entry.kind = SplitAnnotatedName(entry.alias);
        // Tested before the port name, so an instance text that runs out together with the ports
        // still yields -1.
        if (entry.alias.empty()) return -1;
        if (entry.name.empty()) break;
    }
    if (map.back().alias == subcircuitName) {
        map.pop_back();
        return 0;
    }
    return 1;
}

bool EqualsUpToMark(std::wstring_view text, std::wstring_view name) {
    return CutPinAnnotation(name) == text;
}

bool IsGlobalNodeName(const SolverGlobalsCommon& g, std::wstring_view name) {
    const std::wstring_view cut = CutPinAnnotation(name);
    // The "$g_" prefix makes a name global without an entry in `globalNodes`.
    if (cut == L"0" || cut == L"gnd" || name.starts_with(L"$g_")) return true;
    for (const std::wstring& global : g.globalNodes)
        if (cut == global) return true;
    return false;
}

std::wstring_view FindHierarchyNameView(const SolverGlobalsCommon& g, std::wstring_view name,
                                        std::wstring_view* annotation) {
    const std::wstring_view cut = CutPinAnnotation(name);
    // Ports are searched before global names, so a port that shares a global node's name maps to
    // the connected node. The first of several equal ports wins.
    for (const PlotVectorRecord& entry : g.plotVectors) {
        if (entry.name != cut) continue;
        if (annotation) *annotation = entry.kind;
        return entry.alias;
    }
    if (IsGlobalNodeName(g, name)) return name;
    return {};
}

std::wstring FindHierarchyName(const SolverGlobalsCommon& g, std::wstring_view name,
                               std::wstring* annotation) {
    std::wstring_view note; // keeps a null data pointer unless a port matched
    const std::wstring_view found = FindHierarchyNameView(g, name, &note);
    // A matched port overwrites the caller's text even with an empty annotation; a global or
    // unknown name leaves it as it was.
    if (annotation && note.data()) annotation->assign(note);
    return std::wstring(found);
}

// Port names are stored without annotation, so a `name` that still carries one counts as 0.
int CountHierarchyName(const SolverGlobalsCommon& g, std::wstring_view name) {
    int count = 0;
    for (const PlotVectorRecord& entry : g.plotVectors)
        if (entry.name == name) ++count;
    return count;
}

// The index is not checked and must lie inside the current map; the reference ends when the map is
// rebuilt.
const PlotVectorRecord& PinAnnotationAt(const SolverGlobalsCommon& g, std::size_t index) {
    return g.plotVectors[index];
}

namespace {

std::wstring_view WithoutLeadingColon(std::wstring_view path) {
    if (path.starts_with(L':')) path.remove_prefix(1);
    return path;
}

void SelectRecord(SolverGlobalsCommon& g, const PinAnnotationRecord& record) {
    // A saved record is expected to match its definition exactly, so both too few and too many
    // nodes count as an internal error.
    if (BuildPortMap(g, record.portText, record.instanceText, record.subcircuitName) != 0) RaiseInternalError(54);
}

} // namespace

bool FindPinAnnotation(SolverGlobalsCommon& g, std::wstring_view instancePath) {
    instancePath = WithoutLeadingColon(instancePath);
    for (const PinAnnotationRecord& record : g.PinAnnotations) {
        if (record.instancePath != instancePath) continue;
        SelectRecord(g, record);
        return true;
    }
    // The port map still describes the instance selected before.
    return false;
}

PinAnnotationIndex::PinAnnotationIndex(const SolverGlobalsCommon& g) {
    m_records.reserve(g.PinAnnotations.size());
    // Emplacing keeps the first record of a repeated path, which agrees with the linear search of
    // FindPinAnnotation.
    for (std::size_t i = 0; i < g.PinAnnotations.size(); ++i)
        m_records.emplace(g.PinAnnotations[i].instancePath, i);
}

bool PinAnnotationIndex::Select(SolverGlobalsCommon& g, std::wstring_view instancePath) const {
    const auto found = m_records.find(WithoutLeadingColon(instancePath));
    if (found == m_records.end()) return false;
    SelectRecord(g, g.PinAnnotations[found->second]);
    return true;
}

void RecordInstanceName(SolverGlobalsCommon& g, std::wstring_view cardText) {
    std::wstring_view path = cardText;
    // "xu1 in out" and "x:u1 in out" both record "u1".
    if (path.starts_with(L'x')) path.remove_prefix(1);
    if (path.starts_with(L':')) path.remove_prefix(1);
    std::size_t end = 0;
    while (end < path.size() && !IsCardWhite(path[end]))
        ++end;
    path = path.substr(0, end);

    auto& index = g.InstanceNameIndex;
    // A path is added below to both containers or to neither, so differing sizes show that the
    // list was changed elsewhere.
    if (index.size() != g.InstanceNames.size()) {
        index.clear();
        for (const std::wstring& name : g.InstanceNames)
            index.insert(name);
    }
    if (index.find(path) != index.end()) return;
    g.InstanceNames.emplace_back(path);
    index.insert(g.InstanceNames.back());
}

std::wstring_view StripPortBrackets(std::wstring_view token) {
    // An empty token marks the end of the text for BuildPortMap and must not reach the error
    // below.
    if (token.empty()) return token;
    bool dropped = false;
    // A closing bracket goes only with its opening one: "([a])" becomes "a", "[(a)]" becomes
    // "(a)", and "()" raises.
    if (token.front() == L'(') {
        token.remove_prefix(1);
        if (!token.empty() && token.back() == L')') token.remove_suffix(1);
        dropped = true;
    }
    if (!token.empty() && token.front() == L'[') {
        token.remove_prefix(1);
        if (!token.empty() && token.back() == L']') token.remove_suffix(1);
        dropped = true;
    }
    if (dropped && token.empty())
        RaiseTarvexError(L"Don't use the characters, '(', ')', '[', or ']', around subcircuit port names.");
    return token;
}

void DropPinAnnotation(std::wstring& text) {
    text.resize(CutPinAnnotation(text).size());
}

void ClearHierarchyLists(SolverGlobalsCommon& g) {
    g.plotVectors.clear();
    g.PinAnnotations.clear();
    g.InstanceNames.clear();
    g.InstanceNameIndex.clear();
    g.BackAnnotations.clear();
}

} // namespace tarvex
