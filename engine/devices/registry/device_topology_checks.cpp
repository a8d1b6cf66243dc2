// The topology checks over the circuit's device store: the over-defined-branch
// check with its small-signal escape, the coupled-inductor grouping and the
// capacitor's keep-when-dangling mark, read through the device descriptors.
#include "engine/devices/registry/device_topology_checks.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"

#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvex {

// Checks a circuit's wiring through its source-branch list and its device store. One check turns
// the first over-defined branch into an engine error, unless the analysis is small-signal and
// needs no operating point. Another sorts mutual couplings into connected sets of inductors with a
// union-find and counts the sets whose coefficients differ. The last looks a capacitor up by
// address and asks its type's descriptor whether it must stay.
template <class T> void TopologyCheck(CKTcircuit<T>* ckt) {
    const std::vector<SourceBranch>& branches = ckt->owner->sourceBranches;
    const OverDefinedBranch finding = FindOverDefinedBranch(branches);
    if (finding.kind == OverDefinition::None) return;
    if (CKTisSmallSignal(ckt) && !CKTneedsOP(ckt)) return;
    RaiseTarvexErrorStr(L"{:s}", OverDefinedMessage(branches, finding));
}

namespace {

// Inclusive limit: 8192 couplings are still grouped, 8193 are not. Zero coefficients are filtered
// out before the count is taken.
inline constexpr std::size_t kMostCouplingsChecked = 8192;

// A handle that names a record of the store (couplings refer to their inductors
// by handle; one that was never resolved names nothing).
template <class T> bool NamesRecord(const DeviceTable<T>& store, InstanceHandle h) {
    // The type is tested first because it indexes the store's arrays in the calls that follow.
    const std::int32_t type = InstanceHandleType(h);
    if (type < 0 || type >= kDeviceTypeCount) return false;
    const ModelHandle model = InstanceHandleModel(h);
    // The unsigned cast turns a negative model index into a huge number, so this one comparison
    // rejects both ends of the range.
    if (static_cast<std::uint32_t>(ModelHandleIndex(model)) >= store.ModelCount(type)) return false;
    const std::int32_t index = InstanceHandleIndex(h);
    // Passing 0 for liveOnly keeps the bound on all instance slots of the model, since the
    // handle's index is a position and not a rank among live ones.
    return index >= 0 && static_cast<std::uint32_t>(index) < store.ModelInstanceCount(model, 0);
}

// Disjoint sets over the numbers 0, 1, 2 and so on. An element that is its own parent is the root
// and stands for its set.
class GroupSets {
public:
    std::size_t Add() {
        m_parent.push_back(m_parent.size());
        return m_parent.size() - 1;
    }
    std::size_t Root(std::size_t x) {
        while (m_parent[x] != x) {
            // Points x at its grandparent on the way up, which shortens later walks without
            // changing any root.
            m_parent[x] = m_parent[m_parent[x]];
            x = m_parent[x];
        }
        return x;
    }
    // Links root to root, so whole sets merge. Joining two members of one set rewrites the root
    // with itself and changes nothing.
    void Join(std::size_t a, std::size_t b) { m_parent[Root(a)] = Root(b); }

private:
    std::vector<std::size_t> m_parent;
};

// The group of the inductor `name`, a group of its own the first time it is seen.
std::size_t GroupOfInductor(std::unordered_map<std::wstring, std::size_t>& inductors, GroupSets& sets,
                            const std::wstring& name) {
    // The 0 is only a placeholder: a new name gets its real number from Add below, a known name
    // keeps the one it has.
    const auto [it, added] = inductors.try_emplace(name, 0);
    if (added) it->second = sets.Add();
    return it->second;
}

} // namespace

template <class T> std::size_t CoupledInductorTopologyCheck(CKTcircuit<T>* ckt) {
    using R = RealOf<T>;
    const auto coupling = DeviceDescriptorTable<T>()[kMutualInductanceType]->coupling;
    if (coupling == nullptr) return 0;
    DeviceTable<T>& store = CircuitDevices(ckt);
    const std::int32_t type = kMutualInductanceType;
    std::vector<MutualCoupling<T>> couplings;
    for (const DevicePair& pair : store.GatherPairs(&type, 1)) {
        const MutualCoupling<T> c = coupling(pair.instance);
        if (c.coefficient != R(0)) couplings.push_back(c);
    }
    if (couplings.empty()) return 0;
    if (couplings.size() > kMostCouplingsChecked) {
        LogWrite(*ckt->owner, L"Skipping coupled inductor topology check.\n");
        return 0;
    }

    // Inductors by name; a coupling joins the groups of its two inductors.
    std::unordered_map<std::wstring, std::size_t> inductors;
    GroupSets sets;
    std::vector<std::size_t> inductorOf; // per coupling, one of its inductors
    std::vector<std::size_t> coupled;    // the couplings that name two records
    for (std::size_t k = 0; k < couplings.size(); ++k) {
        const MutualCoupling<T>& c = couplings[k];
        // Must come before InstanceAt, which is given only handles that passed the bounds tests.
        if (!NamesRecord(store, c.first) || !NamesRecord(store, c.second)) continue;
        const std::size_t a = GroupOfInductor(inductors, sets, store.InstanceAt(c.first)->name);
        const std::size_t b = GroupOfInductor(inductors, sets, store.InstanceAt(c.second)->name);
        sets.Join(a, b);
        coupled.push_back(k);
        // Either inductor would do, as both have the same root after the join.
        inductorOf.push_back(a);
    }

    struct Group {
        std::size_t inductors = 0;
        R coefficient = 0;
        bool mixed = false;
        bool seen = false;
    };
    // Add runs once per new name, so set numbers and roots stay below inductors.size() and can
    // index this vector directly.
    std::vector<Group> groups(inductors.size());
    // Roots are read only now that every join is done; an earlier root could since have been
    // linked under another.
    for (const auto& entry : inductors)
        ++groups[sets.Root(entry.second)].inductors;
    for (std::size_t m = 0; m < coupled.size(); ++m) {
        Group& g = groups[sets.Root(inductorOf[m])];
        const R k = couplings[coupled[m]].coefficient;
        // Comparing with the previous coefficient is enough, because a sequence without a change
        // between neighbours is all equal. The first coupling has nothing to compare with, hence
        // the seen flag.
        if (g.seen && k != g.coefficient) g.mixed = true;
        g.coefficient = k;
        g.seen = true;
    }
    std::size_t examined = 0;
    // For example, L1-L2 at 0.9 and L2-L3 at 0.8 form one mixed group of three and count 1; with
    // 0.9 twice they count 0, and L1-L2 alone is too small.
    for (const Group& g : groups)
        if (g.inductors >= 3 && g.mixed) ++examined;
    return examined;
}

template <class T> bool CapacitorFlagClear(CKTcircuit<T>* ckt, const GENinstance* instance) {
    if (instance == nullptr || !instance->IsLive()) return true;
    // Searching only the capacitor type rejects both other device types and records that belong to
    // another circuit.
    if (CircuitDevices(ckt).FindInstanceByPtr(instance, kCapacitorType) == kNoInstance) return true;
    const auto kept = DeviceDescriptorTable<T>()[kCapacitorType]->keptWhenDangling;
    // A descriptor without this function marks nothing as kept, so the answer is then true.
    return kept == nullptr || !kept(instance);
}

#define TARVEX_DEVICE_TOPOLOGY_CHECKS(T)                                                                     \
    template void TopologyCheck(CKTcircuit<T>*);                                                             \
    template std::size_t CoupledInductorTopologyCheck(CKTcircuit<T>*);                                       \
    template bool CapacitorFlagClear(CKTcircuit<T>*, const GENinstance*);
TARVEX_DEVICE_TOPOLOGY_CHECKS(solver_traits::Binary64T)
TARVEX_DEVICE_TOPOLOGY_CHECKS(solver_traits::Binary80T)
#undef TARVEX_DEVICE_TOPOLOGY_CHECKS

} // namespace tarvex
