/*
 * Compares and classifies the names of output vectors and looks up the circuit records behind
 * them. The functions on plain strings keep no state and take a name apart by the position of its
 * brackets, '#' and ':'. The templates go through the device descriptor table, whose leg entries
 * tell which device types have currents and how those are labelled. NodeNumbersByName hashes the
 * node table once in its constructor and afterwards answers look-ups from that index without
 * changing it.
 */
#include "engine/output/output_names.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/netlist/solver_globals.h"

#include <bit>
#include <functional>

namespace tarvex {

namespace {

bool IsVOpen(std::wstring_view s) { return s.size() >= 2 && (s[0] == L'V' || s[0] == L'v') && s[1] == L'('; }

// An empty string is no number, so a bare "rlo" with nothing after it does not count as a numbered
// part below.
bool AllDigits(std::wstring_view s) {
    if (s.empty()) return false;
    for (wchar_t c : s)
        if (c < L'0' || c > L'9') return false;
    return true;
}

} // namespace

// An empty entry counts as a saved name; the order and any duplicates of the list are kept.
std::vector<std::wstring> SavedNames(const CircuitCommonState& g) {
    std::vector<std::wstring> out;
    for (const std::wstring& s : g.saveList)
        if (s.empty() || s[0] != L'^') out.push_back(s);
    return out;
}

// An entry of "^" alone yields an empty veto string.
std::vector<std::wstring> VetoedNames(const CircuitCommonState& g) {
    std::vector<std::wstring> out;
    for (const std::wstring& s : g.saveList)
        if (!s.empty() && s[0] == L'^') out.push_back(s.substr(1));
    return out;
}

bool NodeNameEquals(std::wstring_view a, std::wstring_view b) {
    auto unwrap = [](std::wstring_view s) {
        // Both ends must be there and something between them: "V(out)" has 6 characters and gives
        // substr(2, 3), "out", while "V()" and "V(out" are compared as they stand.
        if (s.size() >= 4 && IsVOpen(s) && s.back() == L')') return s.substr(2, s.size() - 3);
        return s;
    };
    return EqualsNoCaseSV(unwrap(a), unwrap(b));
}

bool HasWildcard(std::wstring_view name) {
    return name.find_first_of(L"*?") != std::wstring_view::npos;
}

// Unlike NodeNameEquals, this also unwraps a name whose closing bracket is missing, so "V(n*" is
// matched as "n*".
bool NodeWildcardMatch(std::wstring_view pattern, std::wstring_view name) {
    auto unwrap = [](std::wstring_view s) {
        if (!IsVOpen(s)) return s;
        s.remove_prefix(2);
        if (!s.empty() && s.back() == L')') s.remove_suffix(1);
        return s;
    };
    pattern = unwrap(pattern);
    name = unwrap(name);
    // "V()" unwraps to nothing and matches nothing, not even the pattern "*".
    if (pattern.empty() || name.empty()) return false;
    return WildcardMatch(pattern, name);
}

std::optional<std::wstring_view> CurrentDevicePart(std::wstring_view name) {
    if (name.empty() || (name[0] != L'I' && name[0] != L'i')) return std::nullopt;
    const std::size_t open = name.find(L'(');
    if (open == std::wstring_view::npos || open + 1 >= name.size()) return std::nullopt;
    // The last ')' closes the name, so brackets inside the device part survive and text after it
    // is ignored. In "I(R1)" open is 1 and close is 4, which gives substr(2, 2), "R1"; "I()" gives
    // an empty part rather than none. The view points into the caller's text.
    const std::size_t close = name.rfind(L')');
    if (close == std::wstring_view::npos || close <= open) return std::nullopt;
    return name.substr(open + 1, close - open - 1);
}

bool DefaultSaveDeviceCurrent(const InterfaceVars& settings, std::wstring_view n) {
    if (n.empty()) return settings.SaveDeviceCurrents != 0;
    const std::size_t hash = n.find(L'#');
    // The suffix tests come before the ':' test, so a part they exclude stays out whatever the two
    // settings say. They are case-sensitive and start after the first '#': "M1#rlo2" is dropped,
    // "M1#rlo1" goes on to the settings, and "M1#clo1" is dropped, since the second group makes no
    // exception for 1.
    if (hash != std::wstring_view::npos) {
        const std::wstring_view r = n.substr(hash + 1);
        if ((r.starts_with(L"rlo") || r.starts_with(L"rhi")) && AllDigits(r.substr(3)) && r.substr(3) != L"1")
            return false;
        if (r.size() > 3 &&
            (r.starts_with(L"clo") || r.starts_with(L"chi") || r.starts_with(L"dlo") || r.starts_with(L"dhi")) &&
            AllDigits(r.substr(3)))
            return false;
    }
    if (n.find(L':') != std::wstring_view::npos) return settings.SaveSubcircuitDeviceCurrents != 0;
    return settings.SaveDeviceCurrents != 0;
}

bool IsHParameterName(std::wstring_view s) {
    return s.size() >= 4 && (s[0] == L'h' || s[0] == L'H') && (s[1] == L'1' || s[1] == L'2') &&
           (s[2] == L'1' || s[2] == L'2') && s[3] == L'(';
}

bool EndsWithBranch(std::wstring_view name) {
    const std::size_t hash = name.rfind(L'#');
    return hash != std::wstring_view::npos && EqualsNoCaseSV(name.substr(hash), L"#branch");
}

template <class T>
bool DeviceCurrentNameIs(std::wstring_view name, std::wstring_view displayName, std::int32_t type, std::int32_t leg) {
    const auto& table = DeviceDescriptorTable<T>();
    // The type and leg are checked before either is used as an index, so an out-of-range value
    // just compares as unequal.
    if (type < 0 || static_cast<std::size_t>(type) >= table.size() || leg < 0 || leg >= 5) return false;
    const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(type)];
    if (!d || !d->legs[static_cast<std::size_t>(leg)].currentLabel) return false;
    return EqualsNoCaseSV(FormatWide(d->legs[static_cast<std::size_t>(leg)].currentLabel, displayName), name);
}

template <class T>
void ForEachInstanceWithCurrents(CKTcircuit<T>* circuit, bool withNames,
                                 const std::function<void(const InstanceWithCurrents&)>& visit) {
    const auto& table = DeviceDescriptorTable<T>();
    const std::vector<DeviceGather<T>> groups = CircuitDevices(circuit).GatherByType(nullptr, 0);
    InstanceWithCurrents entry;
    for (const DeviceGather<T>& gather : groups) {
        const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(gather.type)];
        // The first leg decides for the whole device type: without a current there, its instances
        // are passed over even if a later leg has one.
        if (!d || !d->legs[0].current) continue;
        for (const DevicePair& pair : gather.pairs) {
            if (withNames) HierVarName(entry.displayName, pair.instance->name);
            entry.instance = pair.instance;
            entry.type = gather.type;
            // The same entry is refilled for each instance, so a visitor that keeps the name must
            // copy it, as InstancesWithCurrents does.
            visit(entry);
        }
    }
}

template <class T> std::vector<InstanceWithCurrents> InstancesWithCurrents(CKTcircuit<T>* circuit) {
    std::vector<InstanceWithCurrents> out;
    ForEachInstanceWithCurrents<T>(circuit, true, [&out](const InstanceWithCurrents& entry) { out.push_back(entry); });
    return out;
}

// The slot count is a power of two, so a mask can replace the modulo, and at least twice the node
// count, so an empty slot always remains to end a probe. Five nodes give bit_ceil(12), 16 slots.
// The sizing reads nodes_, which must therefore stay declared before slots_.
template <class T>
NodeNumbersByName<T>::NodeNumbersByName(CKTcircuit<T>* circuit)
    : nodes_(circuit->CKTnodes), slots_(std::bit_ceil(2 * nodes_.size() + 2), 0) {
    for (std::size_t position = 0; position < nodes_.size(); ++position) {
        const std::wstring& name = nodes_[position].name;
        if (name.empty()) continue;
        const std::size_t hash = std::hash<std::wstring_view>{}(name);
        std::uint64_t& slot = slots_[SlotOf(name, hash)];
        if (slot == 0) slot = (hash & kHashTag) | (position + 1); // else the first record stays
    }
}

// The slot holding the name, or the empty slot where it would go.
template <class T> std::size_t NodeNumbersByName<T>::SlotOf(std::wstring_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return i;
        // The probe start comes from the low bits of the hash and the tag from the upper half, so
        // most differing names are rejected without a string comparison. The position is stored
        // plus 1, hence the - 1.
        if ((slot & kHashTag) == (hash & kHashTag) && nodes_[(slot & kPosition) - 1].name == name)
            return i;
    }
}

template <class T> std::uint32_t NodeNumbersByName<T>::Find(std::wstring_view name) const {
    if (name.empty()) return kNoNodeNumber;
    // Only the lower-case spelling is translated; "GND" is looked up as written.
    if (name == L"gnd") name = L"0";
    const std::uint64_t slot = slots_[SlotOf(name, std::hash<std::wstring_view>{}(name))];
    return slot == 0 ? kNoNodeNumber : nodes_[(slot & kPosition) - 1].number;
}

template <class T> bool IsCurrentVectorName(const PlotVector<T>& v) {
    if (v.kind & (kVecDeviceCurrent | kVecPortCurrent)) return true;
    const std::size_t hash = v.name.rfind(L'#');
    // The suffix must be in lower case here, whereas EndsWithBranch ignores case.
    if (hash != std::wstring::npos && std::wstring_view(v.name).substr(hash) == L"#branch") return true;
    // The extended-precision engine does not read I(...) names as currents.
    if constexpr (!T::kExtended)
        if (!v.name.empty() && (v.name[0] == L'I' || v.name[0] == L'i') && v.name.find(L'(') != std::wstring::npos)
            return true;
    return false;
}

// The templates are defined in this source file, so one used elsewhere needs its line here for
// both solver types; SlotOf comes with the class.
#define TARVEX_OUTPUT_NAMES(T)                                                                               \
    template bool DeviceCurrentNameIs<T>(std::wstring_view, std::wstring_view, std::int32_t, std::int32_t);  \
    template std::vector<InstanceWithCurrents> InstancesWithCurrents(CKTcircuit<T>*);                        \
    template void ForEachInstanceWithCurrents(CKTcircuit<T>*, bool,                                          \
                                              const std::function<void(const InstanceWithCurrents&)>&);  \
    template bool IsCurrentVectorName(const PlotVector<T>&);                                                 \
    template class NodeNumbersByName<T>;
TARVEX_OUTPUT_NAMES(solver_traits::Binary64T)
TARVEX_OUTPUT_NAMES(solver_traits::Binary80T)

} // namespace tarvex
