// The name tables of one parse of a flat deck: the node-name table, which maps a canonical node name to its node record. A node
// name is canonical after its pin annotation (from U+00AB on) is cut off, its
// .netalias renames are applied and "gnd" is read as "0". The map owns its keys,
// and callers keep views into them; an entry may hold no record (a name
// registered for an internal node that was made without one).
#pragma once

#include "engine/circuit/node_table.h"
#include "engine/netlist/nodes/node_name_table_hash.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tarvex {

template <class T> struct ParseTables {
    ParseTables() { defaultModels.fill(~std::uint64_t{0}); }

    std::unordered_map<std::wstring, CKTnode<T>*, NameHash, NameEqual> nodeNames;
    // Default model handle per device kind, made once per parse by the card readers; all ones = none.
    std::array<std::uint64_t, 22> defaultModels;
};

// The parse tables of the current pass (internal error 0 when no deck is being parsed).
template <class T> ParseTables<T>& CurrentParseTables(SolverGlobals<T>& g);

// Finds or makes the record of a node token. A name new to the table gets a
// record with the exemption bit set to `hidden`; a known name counts one more
// use and loses the bit unless `hidden`. `existed` (may be null) tells whether
// the name was known. Returns the record and a view of the canonical name.
template <class T>
std::pair<CKTnode<T>*, std::wstring_view> FindOrCreateNode(CKTcircuit<T>* ckt, const wchar_t* name,
                                                           std::size_t length, ParseTables<T>& tables,
                                                           bool hidden, bool* existed);

template <class T> struct NodeLookup {
    bool found = false;
    CKTnode<T>* node = nullptr;
    std::wstring_view name;
};
// Look-up without creating: annotation cut and aliases applied, no ground mapping.
template <class T> NodeLookup<T> FindNode(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables);
// Look-up of the name cut at its annotation, nothing else applied; returns the cut name.
template <class T>
std::pair<bool, std::wstring_view> IsKnownNodeName(CKTcircuit<T>* ckt, std::wstring_view name,
                                                   ParseTables<T>& tables);
// Enters name -> record unless the name is there; returns the record stored
// before (null when the name was new) and a view of the stored name.
template <class T>
std::pair<CKTnode<T>*, std::wstring_view> InsertNodeName(std::wstring_view name, ParseTables<T>& tables,
                                                         CKTnode<T>* record);
// Binds the ground record to `name` (the dispatcher passes "0" before its first pass).
template <class T>
std::pair<CKTnode<T>*, std::wstring_view> BindGroundNodeName(CKTcircuit<T>* ckt, std::wstring_view name,
                                                             ParseTables<T>& tables);

// Cuts a node token at its first U+00AB and returns the note up to the first
// U+00BB after it (empty without a closing mark).
std::wstring SplitAnnotatedName(std::wstring& token);

// With a circuit: chooses the frame of reference (the referencenode option, else
// the most-used node) and renumbers the circuit for it; returns the choice, or
// null for a circuit without nodes. Without a circuit: writes the top-ten list
// of the last choice to the run log.
template <class T> CKTnode<T>* ReportNodeUsage(SolverGlobals<T>& g, CKTcircuit<T>* ckt);
// Swaps node 0 and the frame-of-reference record's number on every terminal of
// every live instance.
template <class T> void CKTrenumberReference(CKTcircuit<T>* ckt);

} // namespace tarvex
