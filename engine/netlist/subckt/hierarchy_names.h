// Hierarchy name lists: the port map of the instance being expanded (kept in
// `plotVectors` of the common state: port, node and the node token's pin
// annotation as name, alias and kind), one record per expanded instance, the
// instance paths met, and the back-annotation list. Expansion maps a body's port
// names through the port map; the waveform writer reads the same lists later
// to name subcircuit pins and currents.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvex {

struct PlotVectorRecord;

// Rebuilds the port map from the definition's port text and the instance text
// (node tokens, then the subcircuit name): -1 when the instance has fewer node
// tokens than there are ports, 0 when they match, 1 when it has more.
int BuildPortMap(SolverGlobalsCommon& g, std::wstring_view portText, std::wstring_view instanceText,
                 std::wstring_view subcircuitName);

// The node a body name stands for: the connected node of a port (its annotation
// stored through `annotation` when given), the name itself for a global node,
// else an empty text.
std::wstring FindHierarchyName(const SolverGlobalsCommon& g, std::wstring_view name,
                               std::wstring* annotation);
// The same answer as a view (into the port map or into `name`), valid until the
// port map changes; `annotation`, when given, receives the port's annotation.
std::wstring_view FindHierarchyNameView(const SolverGlobalsCommon& g, std::wstring_view name,
                                        std::wstring_view* annotation);
bool IsGlobalNodeName(const SolverGlobalsCommon& g, std::wstring_view name);
// The name cut at its first U+00AB equals the text exactly.
bool EqualsUpToMark(std::wstring_view text, std::wstring_view name);
int CountHierarchyName(const SolverGlobalsCommon& g, std::wstring_view name);
const PlotVectorRecord& PinAnnotationAt(const SolverGlobalsCommon& g, std::size_t index);
// Rebuilds the port map of the instance with that path (one leading ':' ignored);
// false when no instance of that path was expanded.
bool FindPinAnnotation(SolverGlobalsCommon& g, std::wstring_view instancePath);
// The expansion records by instance path, for selecting many instances in turn
// at one hash look-up each. It refers to the records of the state it was built
// from, which must not change while it is in use.
class PinAnnotationIndex {
public:
    explicit PinAnnotationIndex(const SolverGlobalsCommon& g);
    // FindPinAnnotation through the index.
    bool Select(SolverGlobalsCommon& g, std::wstring_view instancePath) const;

private:
    std::unordered_map<std::wstring_view, std::size_t> m_records; // the first record of each path
};
// Adds the instance path of an instance card's text to the instance names.
void RecordInstanceName(SolverGlobalsCommon& g, std::wstring_view cardText);

// The marks around the pin annotation that expansion writes after a port's node
// name; the node table splits it off again.
inline constexpr wchar_t kPinNoteOpen = 0x00AB;
inline constexpr wchar_t kPinNoteClose = 0x00BB;

// The name without its pin annotation (everything from the first U+00AB on).
inline std::wstring_view CutPinAnnotation(std::wstring_view name) {
    return name.substr(0, name.find(kPinNoteOpen));
}

// One enclosing '(' ')' and then one '[' ']' dropped; a token left empty by that stops the run.
std::wstring_view StripPortBrackets(std::wstring_view token);
// Everything from the first U+00AB on removed.
void DropPinAnnotation(std::wstring& text);

// Empties the port map, the instance records, the instance names and the back annotations.
void ClearHierarchyLists(SolverGlobalsCommon& g);

} // namespace tarvex
