// Dangling-device removal. Each pass counts the terminals on every node in one
// array indexed by node number, remembering the first instance (in type, model,
// instance order) that touches each node, then walks the nodes touched once.
#include "engine/analysis/dangling_devices.h"

#include "engine/analysis/analysis_job_queries.h"
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_topology_checks.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cwctype>
#include <vector>

namespace tarvex {

namespace {

// Finds nodes held by a single device terminal and either takes the device out or logs a warning.
// CKTremoveDanglingDevices repeats RemovalPass for as long as a pass removes something. Each pass
// recounts the connections, then asks NodeReferenced and RemovableKind before it changes the
// circuit. A removal marks the instance, drops references to it, renumbers the node to the
// device's other end and deletes the matrix row and column. Counts are not updated within a pass,
// so the effect on neighbouring nodes shows only in the next one.
constexpr std::int32_t kMostLegsCounted = 8;
constexpr std::int32_t kB3soiLegs = 7;

// Legs whose nodes count as connections: the MOS levels 1-3 and VDMOS count the
// internal nodes that follow their terminals as well; an instance that tells its
// own terminal count counts every one of them.
template <class T> std::int32_t CountedLegs(std::int32_t type, const GENinstance& instance) {
    // This test comes first, so such a type gets neither the extra legs nor the cap below.
    if (DeviceCountsOwnNodes<T>(type)) return static_cast<std::int32_t>(InstanceNodeCount<T>(type, instance));
    if (type == kB3soiType) return kB3soiLegs;
    auto legs = static_cast<std::int32_t>(DeviceNodeCount<T>(type));
    if (type >= kMos1Type && type <= kMos3Type) legs += 2;
    if (type == kVdmos1Type) legs += 1;
    // A MOS type with 4 terminals counts 4 + 2 = 6 legs; a sum of 9 would be cut to 8.
    return legs < kMostLegsCounted ? legs : kMostLegsCounted;
}

// Legs searched for the instance that touches a dangling node.
template <class T> std::int32_t SearchedLegs(std::int32_t type, const GENinstance& instance) {
    return type == kB3soiType ? kB3soiLegs : static_cast<std::int32_t>(InstanceNodeCount<T>(type, instance));
}

template <class T, class F> void ForEachLiveInstance(DeviceTable<T>& devices, std::int32_t type, F&& visit) {
    const std::uint32_t models = devices.ModelCount(type);
    for (std::uint32_t m = 0; m < models; ++m) {
        const ModelHandle model = MakeModelHandle(static_cast<std::uint32_t>(type), m);
        const std::uint32_t instances = devices.ModelInstanceCount(model, 0);
        for (std::uint32_t i = 0; i < instances; ++i) {
            const InstanceHandle handle = MakeInstanceHandle(model, i);
            GENinstance* instance = devices.InstanceAt(handle);
            // Removed instances keep their place in the table and are only marked, so handles and
            // indices stay valid during a pass and the dead ones are filtered here.
            if (instance->IsLive()) visit(handle, *instance);
        }
    }
}

// Both arrays are indexed by node number and rebuilt together at the start of each pass.
template <class T> struct ConnectionCount {
    std::vector<std::int32_t> count;
    std::vector<InstanceHandle> first; // first live instance with a searched leg on the node
};

template <class T> void CountConnections(CKTcircuit<T>* ckt, DeviceTable<T>& devices, ConnectionCount<T>& c) {
    const std::size_t maxEq = ckt->CKTnodes.size();
    c.count.assign(maxEq, 0);
    c.first.assign(maxEq, kNoInstance);
    // Current-kind nodes start at 2, so they can never reach the count of exactly 1 that marks a
    // dangling node.
    for (const CKTnode<T>& node : ckt->CKTnodes)
        if (node.Kind() == kNodeKindCurrent && node.number < maxEq) c.count[node.number] += 2;
    for (std::int32_t type = 0; type < kDeviceTypeCount; ++type) {
        if (devices.ModelCount(type) == 0) continue;
        ForEachLiveInstance(devices, type, [&](InstanceHandle handle, GENinstance& instance) {
            const std::int32_t counted = CountedLegs<T>(type, instance);
            const std::int32_t searched = SearchedLegs<T>(type, instance);
            for (std::int32_t leg = 1; leg <= counted; ++leg) {
                const std::int32_t n = *instance.Terminal(leg);
                // The number indexes both arrays, so one outside them stops the run here instead
                // of reading or writing past their ends.
                if (n < 0 || static_cast<std::size_t>(n) >= maxEq) RaiseInternalError(2);
                ++c.count[static_cast<std::size_t>(n)];
                // A counted leg may lie beyond the searched ones. It then raises the count but
                // leaves no instance, and the pass skips that node.
                if (leg <= searched && c.first[static_cast<std::size_t>(n)] == kNoInstance)
                    c.first[static_cast<std::size_t>(n)] = handle;
            }
        });
    }
}

// The first live instance with a searched leg on the node; the one remembered
// by the count unless this pass has removed it since.
template <class T>
InstanceHandle InstanceOnNode(DeviceTable<T>& devices, const ConnectionCount<T>& c, std::int32_t node) {
    const InstanceHandle remembered = c.first[static_cast<std::size_t>(node)];
    // The remembered instance can be dead when both its ends dangle. For a resistor between nodes
    // 4 and 5 with nothing else on either, node 4 removes it, and at node 5 the search below runs
    // and finds nothing.
    if (remembered == kNoInstance || devices.InstanceAt(remembered)->IsLive()) return remembered;
    for (std::int32_t type = 0; type < kDeviceTypeCount; ++type) {
        if (devices.ModelCount(type) == 0) continue;
        InstanceHandle found = kNoInstance;
        ForEachLiveInstance(devices, type, [&](InstanceHandle handle, GENinstance& instance) {
            const std::int32_t searched = SearchedLegs<T>(type, instance);
            // The visitor cannot stop the walk, so the test on found is what keeps the first match
            // from being overwritten.
            for (std::int32_t leg = 1; leg <= searched && found == kNoInstance; ++leg)
                if (*instance.Terminal(leg) == node) found = handle;
        });
        if (found != kNoInstance) return found;
    }
    return kNoInstance;
}

// A missing hook counts as "not referenced", so a device type that is not installed never blocks a
// removal.
template <class Fn, class... Args> bool Unreferenced(Fn* hook, Args... args) {
    return hook == nullptr || hook(args...);
}

// Whether something other than the one terminal refers to the node.
template <class T> bool NodeReferenced(CKTcircuit<T>* ckt, std::int32_t node, const std::wstring& name) {
    const AnalysisDeviceHooks<T>& h = DeviceHooks<T>();
    return !Unreferenced(h.ASRCnodeUnreferenced, ckt, node) ||
           !Unreferenced(h.INDnodeUnreferenced, ckt, node) ||
           !Unreferenced(h.TVnodeUnreferenced, ckt, node) ||
           !Unreferenced(h.NLCnodeUnreferenced, ckt, node) ||
           !Unreferenced(h.VSRCnodeUnreferenced, ckt, node) || !NOISEnodeNotOutput(ckt, name);
}

// Whether the instance is of a kind that may be taken out of the circuit.
template <class T> bool RemovableKind(CKTcircuit<T>* ckt, const GENinstance& instance, std::int32_t type) {
    // With fewer than two terminals there is no other end for the dangling node to be merged into.
    if (instance.name.empty() || DeviceNodeCount<T>(type) < 2) return false;
    const AnalysisDeviceHooks<T>& h = DeviceHooks<T>();
    // The kind is taken from the first letter of the instance name, in either case, not from the
    // device type.
    switch (std::towupper(static_cast<std::wint_t>(instance.name.front()))) {
    case L'R':
    case L'D':
    case L'W':
        return true;
    case L'C': {
        // A missing hook here means the capacitor counts as linear. For inductors the default is
        // the opposite: without the hook they are never removed.
        const bool linear = h.NLCisNotInstance == nullptr || h.NLCisNotInstance(ckt, &instance);
        const bool noIc = h.CAPhasNoIc ? h.CAPhasNoIc(ckt, &instance) : CapacitorFlagClear(ckt, &instance);
        return linear && noIc;
    }
    case L'L':
        return h.INDisUncoupled != nullptr && h.INDisUncoupled(ckt, &instance);
    default:
        return false;
    }
}

template <class T> void DropInstance(CKTcircuit<T>* ckt, GENinstance& instance, InstanceHandle handle) {
    // The owner mark is what takes the instance out of later walks; the hooks then let the device
    // types that hold handles to it forget them.
    instance.owner = kRemovedOwner;
    const AnalysisDeviceHooks<T>& h = DeviceHooks<T>();
    if (h.ASRCdropInstanceRefs) h.ASRCdropInstanceRefs(ckt, handle);
    if (h.INDdropInstanceRefs) h.INDdropInstanceRefs(ckt, handle);
    if (h.TVdropInstanceRefs) h.TVdropInstanceRefs(ckt, handle);
    if (h.NLCdropInstanceRefs) h.NLCdropInstanceRefs(ckt, handle);
    if (h.VSRCdropInstanceRefs) h.VSRCdropInstanceRefs(ckt, handle);
}

// One pass; true when it removed a device.
template <class T>
bool RemovalPass(CKTcircuit<T>* ckt, DeviceTable<T>& devices, ConnectionCount<T>& c, bool firstPass) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const AnalysisDeviceHooks<T>& h = DeviceHooks<T>();
    // When neither setting asks for removal, the pass only warns and returns false, so the
    // caller's loop ends after one round.
    const bool removalOn = g.topologyCheck > 1 || g.pruneDangling != 0;
    CountConnections(ckt, devices, c);
    bool removed = false;
    const auto maxEq = static_cast<std::int32_t>(c.count.size());
    // Node 0 is ground and is never a candidate.
    for (std::int32_t n = 1; n < maxEq; ++n) {
        // Only a count of exactly 1 matters. A node whose sole device was removed in an earlier
        // pass now counts 0 and is left alone.
        if (c.count[static_cast<std::size_t>(n)] != 1) continue;
        const std::wstring& name = CKTnodeNameRefByNumber(ckt, static_cast<std::uint32_t>(n));
        if (name.find(L'#') != std::wstring::npos) continue;
        if (NodeReferenced(ckt, n, name)) continue;
        const InstanceHandle handle = InstanceOnNode(devices, c, n);
        if (handle == kNoInstance) continue;
        GENinstance& instance = *devices.InstanceAt(handle);

        if (removalOn && RemovableKind(ckt, instance, InstanceHandleType(handle))) {
            const std::int32_t a = *instance.Terminal(1);
            const std::int32_t b = *instance.Terminal(2);
            // From here on a refused removal goes straight to the next node, without the warning
            // further down.
            if (ckt->matrix->Size < 2) continue;
            if (!Unreferenced(h.MachineNodesUnreferenced, ckt, a, b)) continue;
            // Renumbering would give both ends the same number, and an initial condition between
            // them would lose its meaning, so the device stays.
            if (CKTnodePairHasIc(ckt, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b))) continue;
            LogWrite(
                g, FormatWide(L"WARNING: Less than two connections to node {:s} of instance {:s}:  Node and "
                              L"device optimized out.\n",
                              name, instance.name));
            DropInstance(ckt, instance, handle);
            // The node takes the number of the device's other end. With terminals 3 and 5 and node
            // 5 dangling, a is 3 and b is 5, so 5 becomes 3; with the terminals swapped, the
            // result is the same.
            CKTrenumberNode(ckt, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(a == n ? b : a));
            spDeleteRowAndCol(*ckt->matrix, n, n);
            removed = true;
            continue;
        }
        // Later passes exist only to follow up removals, so a node that stays dangling is not
        // reported again in each of them.
        if (!firstPass) continue;
        // Two exemptions silence the warning: the linear element hook and the flag on the node's
        // record.
        if (h.LinearElementCheck && h.LinearElementCheck(ckt, n)) continue;
        const CKTnode<T>* record = CKTnodeByNumber(ckt, static_cast<std::uint32_t>(n));
        if (!record || (record->flags & kNodeFloatExempt)) continue;
        LogWrite(g,
                 FormatWide(L"WARNING: Less than two connections to node {:s}.  This node is used by {:s}.\n",
                            name, instance.name));
    }
    return removed;
}

} // namespace

template <class T> void CKTrenumberNode(CKTcircuit<T>* ckt, std::uint32_t from, std::uint32_t to) {
    // Every record with the number is changed, not just the first, because earlier merges can
    // leave several names on one number. After 3 became 2, a call from 2 to 1 moves both. No
    // record is erased, so the count arrays keep their size.
    for (CKTnode<T>& node : ckt->CKTnodes)
        if (node.number == from) node.number = to;
}

template <class T> void CKTremoveDanglingDevices(CKTcircuit<T>* ckt) {
    DeviceTable<T>& devices = CircuitDevices(ckt);
    ConnectionCount<T> count;
    bool firstPass = true;
    // Removal works inward along a chain. With R1 from 1 to 2 and R2 from 2 to 3, where 3 dangles,
    // the first pass removes R2 while node 2 still counts 2; the second sees 1 there and can
    // remove R1. Each repeat costs at least one live instance, so the loop ends.
    while (RemovalPass(ckt, devices, count, firstPass))
        firstPass = false;
}

#define TARVEX_DANGLING_DEVICES(T)                                                                           \
    template void CKTrenumberNode(CKTcircuit<T>*, std::uint32_t, std::uint32_t);                             \
    template void CKTremoveDanglingDevices(CKTcircuit<T>*);
TARVEX_DANGLING_DEVICES(solver_traits::Binary64T)
TARVEX_DANGLING_DEVICES(solver_traits::Binary80T)
#undef TARVEX_DANGLING_DEVICES

} // namespace tarvex
