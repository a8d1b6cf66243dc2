// Name rules of the output vectors: the .save list split into saved names and
// vetoes, node-name and wildcard comparisons, the device part of current names,
// the default-save test for device currents, and the current/voltage test that
// chooses a vector's tolerance. Device-internal node suffixes are told by
// IsDeviceInternalNodeSuffix (circuit/node_table.h).
#pragma once

#include "engine/circuit/node_table.h"
#include "engine/core/wildcard_match.h" // WildcardMatch
#include "engine/netlist/solver_globals_fwd.h"
#include "engine/output/plot_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class CircuitCommonState;
class InterfaceVars;
class GENinstance;

// The save list without its vetoes, and the vetoes without their "^".
std::vector<std::wstring> SavedNames(const CircuitCommonState& g);
std::vector<std::wstring> VetoedNames(const CircuitCommonState& g);

// Equal ignoring case once a "V(" ... ")" around either side is removed.
bool NodeNameEquals(std::wstring_view a, std::wstring_view b);
bool HasWildcard(std::wstring_view name);
// WildcardMatch after removing "V(" (and a closing ")") from both sides.
bool NodeWildcardMatch(std::wstring_view pattern, std::wstring_view name);
// The device part of a current name: I(R1) gives R1, Ix(X1:A) gives X1:A; none
// for a name that is not a current name.
std::optional<std::wstring_view> CurrentDevicePart(std::wstring_view name);
// Whether save-all mode keeps the currents of an instance with this display name.
bool DefaultSaveDeviceCurrent(const InterfaceVars& settings, std::wstring_view displayName);
// "H11(" ... "H22(".
bool IsHParameterName(std::wstring_view name);
// A branch current's name: from its last '#' on, "#branch" in any case.
bool EndsWithBranch(std::wstring_view name);

// True when the current name pattern of the device type's leg, formatted with
// the display name, equals `name` ignoring case.
template <class T>
bool DeviceCurrentNameIs(std::wstring_view name, std::wstring_view displayName, std::int32_t type, std::int32_t leg);

struct InstanceWithCurrents {
    std::wstring displayName;
    GENinstance* instance = nullptr;
    std::int32_t type = 0;
};
// Every live instance whose device type has a current on its first leg, in the
// dispatcher's order, with its hierarchical display name.
template <class T> std::vector<InstanceWithCurrents> InstancesWithCurrents(CKTcircuit<T>* circuit);
// The same instances one at a time, in the same order, without a list of them
// all (a plot of a large circuit walks them twice at its set-up); the display
// name is left empty unless `withNames`.
template <class T>
void ForEachInstanceWithCurrents(CKTcircuit<T>* circuit, bool withNames,
                                 const std::function<void(const InstanceWithCurrents&)>& visit);

// The circuit's node numbers by name, answering as CKTnodeNumberByName does (the
// first record of the exact name, "gnd" read as "0") without walking the table
// for every look-up: the set-up of a plot asks for every node of the circuit.
// Refers to the records, so it lives no longer than the node table stays as it is.
template <class T> class NodeNumbersByName {
public:
    explicit NodeNumbersByName(CKTcircuit<T>* circuit);
    std::uint32_t Find(std::wstring_view name) const;

private:
    // Open addressing without an allocation per name: a slot holds the upper half
    // of the name's hash and the record's position + 1 (0: empty).
    static constexpr std::uint64_t kHashTag = 0xFFFFFFFF00000000u;
    static constexpr std::uint64_t kPosition = 0x00000000FFFFFFFFu;
    std::size_t SlotOf(std::wstring_view name, std::size_t hash) const;
    const CKTnodeTable<T>& nodes_;
    std::vector<std::uint64_t> slots_;
};

// Whether a vector carries a current (its compression tolerance is then plotabstol).
template <class T> bool IsCurrentVectorName(const PlotVector<T>& vector);

} // namespace tarvex
