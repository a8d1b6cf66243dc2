// The circuit set-up of a job, in its fixed order: frame of reference, matrix,
// the expansions and every device type's set-up, the node services, the
// conditions recorded by name, the topology checks, the removal of dangling
// devices, the gathered device work with its probes, and the state vectors.
#include "engine/analysis/circuit_setup.h"

#include "engine/analysis/dangling_devices.h"
#include "engine/analysis/net_analysis.h"
#include "engine/analysis/node_conditions.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/node_shunts.h"
#include "engine/core/raise_format.h"
#include "engine/core/repeated_notices.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_topology_checks.h"
#include "engine/devices/registry/device_work_lists.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace tarvex {

namespace {

// Prepares the circuit by running a fixed chain of steps, many of them optional device hooks that
// the Call overloads skip when they are not installed. CKTsetup passes one state counter by
// pointer through the expansions and device set-ups, and sizes the state vectors only after the
// last of them. The solver globals carry the shared state: setupDone guards against a second run,
// and the branch list and connection records serve the middle of the chain and are cleared after
// the topology checks.
template <class T> void Call(void (*hook)(CKTcircuit<T>*), CKTcircuit<T>* ckt) {
    if (hook) hook(ckt);
}
template <class T>
void Call(void (*hook)(MatrixFrame<T>*, CKTcircuit<T>*, int*), CKTcircuit<T>* ckt, int* numStates) {
    // The matrix is read from the circuit at the moment of the call, so this form is usable only
    // once CreateCircuitMatrix has run.
    if (hook) hook(ckt->matrix, ckt, numStates);
}

// The first record of exactly this name.
template <class T> CKTnode<T>* NodeNamed(CKTcircuit<T>* ckt, const std::wstring& name) {
    for (CKTnode<T>& node : ckt->CKTnodes)
        if (node.name == name) return &node;
    return nullptr;
}

// Puts the status text it replaced back when the checks end, also by an error.
class StatusTextSwap {
public:
    // The exchange hands back the text function that was in force, which is kept for the
    // destructor.
    StatusTextSwap(InterfaceVars& g, std::function<std::wstring()> text)
        : m_g(g), m_saved(ExchangeStatusText(g, std::move(text))) {}
    ~StatusTextSwap() { ExchangeStatusText(m_g, std::move(m_saved)); }
    // Copying is barred because each copy would put the saved text back when it is destroyed.
    StatusTextSwap(const StatusTextSwap&) = delete;
    StatusTextSwap& operator=(const StatusTextSwap&) = delete;

private:
    InterfaceVars& m_g;
    std::function<std::wstring()> m_saved;
};

template <class T> void RunTopologyChecks(CKTcircuit<T>* ckt) {
    // This must stay a named local: a temporary would restore the old text before the first check
    // started.
    StatusTextSwap status(OwnerOf(ckt), [] { return std::wstring(L"Checking circuit topology..."); });
    TopologyCheck(ckt);
    CKTcheckFloatingNodes(ckt);
    CoupledInductorTopologyCheck(ckt);
}

// The small-signal analyses run the Matrix Compiler at level 1 at most.
void LowerCompileLevels(SparseCommonState& g) {
    // A level of 2 becomes 1, while 0 stays 0, so a compiler that is switched off is not switched
    // on.
    g.compileMatrix1 = std::min(g.compileMatrix1, 1);
    g.compileMatrix2 = std::min(g.compileMatrix2, 1);
}

} // namespace

template <class T> void CKTresolveNamedConditions(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    // Each card kind has its own notice counter, so many unknown .nodeset names do not use up the
    // lines listed for .ic.
    RepeatedNotice unknownNodeset;
    for (const NamedNodeValue& entry : ckt->CKTnodesetByName) {
        if (CKTnode<T>* node = NodeNamed(ckt, entry.name))
            CKTsetNodeInitial(0, *node, kNodeInitialNodeset, static_cast<RealOf<T>>(entry.value));
        else if (unknownNodeset.Listed())
            LogWrite(g, FormatWide(L"Unknown node in .nodeset card: \"{:s}\" -- ignoring\n", entry.name));
    }
    if (unknownNodeset.Unlisted()) LogWrite(g, unknownNodeset.UnlistedText(L"Unknown node in .nodeset card"));
    RepeatedNotice unknownIc;
    for (const NamedNodeValue& entry : ckt->CKTicByName) {
        if (CKTnode<T>* node = NodeNamed(ckt, entry.name))
            CKTsetNodeInitial(0, *node, kNodeInitialIc, static_cast<RealOf<T>>(entry.value));
        else if (unknownIc.Listed())
            LogWrite(g, FormatWide(L"Unknown node in .ic card: \"{:s}\" -- ignoring\n", entry.name));
    }
    if (unknownIc.Unlisted()) LogWrite(g, unknownIc.UnlistedText(L"Unknown node in .ic card"));
}

template <class T> void CKTsetup(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const AnalysisDeviceHooks<T>& h = DeviceHooks<T>();

    ckt->referenceRecord = nullptr;
    // This precedes the ground test below, so the usage is reported even for a circuit which that
    // test refuses.
    if (ckt->CKToptFlags & kCktAutoGnd) ReportNodeUsage(g, ckt);
    ckt->CKTnumStates = 0;
    // The flag is set before the remaining work, so a set-up that ends in an error leaves it set
    // as well, and a retry raises error 81 until it is cleared.
    if (g.setupDone) RaiseInternalError(81);
    g.setupDone = 1;
    if (!g.groundConnected)
        RaiseTarvexError(
            L"This circuit does not have a conduction path to ground!\n   Please flag a node as ground.");

    CreateCircuitMatrix(*ckt);
    MatrixFrame<T>* matrix = ckt->matrix;

    Call(h.INDsetFormFlags, ckt);
    Call(h.MUTresolve, ckt);
    Call(h.VDMOSexpandSoaNetwork, ckt);
    if (ckt->CKToptFlags & kCktFlagLoads) Call(h.MarkGroundedCurrentSources, ckt);
    Call(h.ASRCsetupAll, ckt);

    // The branch list and connection records start empty before the expansions and device set-ups
    // run. They are cleared again after the topology checks, so a step that needs them has to
    // stand between these two places.
    g.sourceBranches.clear();
    CKTbeginConnections(g);

    // Every step that may claim state slots gets this same counter. Resetting it or passing a copy
    // would make slots overlap or leave the vectors too short.
    int* numStates = &ckt->CKTnumStates;
    // The expansions come before the loop over the device types, so a device they add would still
    // get its own type's set-up.
    Call(h.ExpandCurrentLimiters, ckt, numStates);
    Call(h.IGBTexpand, ckt, numStates);
    Call(h.MachineSetup, ckt, numStates);
    for (const DeviceDescriptor<T>* d : DeviceDescriptorTable<T>())
        if (d && d->setup) d->setup(matrix, ckt, numStates);
    NodeShuntSetup(matrix, ckt, numStates);
    NodesetSetup(matrix, ckt);
    CKTgshuntSetup(matrix, ckt);

    // The two-port statements are solved by the AC analysis only.
    const std::wstring& analysis = ckt->analysisName;
    if (analysis.starts_with(L".ac")) NETsetup(matrix, ckt);
    if (analysis.starts_with(L".ac") || analysis.starts_with(L".noise")) LowerCompileLevels(g);

    // Names are looked up only after the device set-ups, because a node record created by one of
    // them could not be found earlier. CKTsetupNodeConditions follows, once the values are on the
    // records.
    CKTresolveNamedConditions(ckt);
    CKTsetupNodeConditions(ckt);

    if (g.topologyCheck != 0) RunTopologyChecks(ckt);

    g.sourceBranches.clear();
    CKTclearConnections(g);
    Call(h.DanglingCurrentSourceCheck, ckt);
    Call(h.ASRCresolveQuantities, ckt);

    CKTremoveDanglingDevices(ckt);

    // The work lists are gathered after the removal, so they are built from the device table as
    // the analysis will use it. Moving this up could list devices that are then taken out.
    GatherDeviceWork<T>(g, CircuitDevices(ckt));
    ListRequestedProbes<T>(g);

    // The order plus two vectors are sized, but never more than the circuit holds. Order 2 gives 4
    // vectors, and a negative order counts as 0 and gives 2.
    const std::size_t numVectors = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(ckt->CKTmaxOrder, 0)) + 2, ckt->states.size());
    const auto slots = static_cast<std::size_t>(std::max(ckt->CKTnumStates, 0));
    // Vectors beyond numVectors keep the size they had.
    for (std::size_t i = 0; i < numVectors; ++i)
        ckt->states[i].resize(slots);

    if (ckt->CKTniState & NIUNINITIALIZED) NIreinit(*ckt);
    LogWrite(g, std::wstring());
}

#define TARVEX_CIRCUIT_SETUP(T)                                                                              \
    template void CKTsetup(CKTcircuit<T>*);                                                                  \
    template void CKTresolveNamedConditions(CKTcircuit<T>*);
// The templates are defined in this source file, so a further number type needs its own line here
// to link.
TARVEX_CIRCUIT_SETUP(solver_traits::Binary64T)
TARVEX_CIRCUIT_SETUP(solver_traits::Binary80T)
#undef TARVEX_CIRCUIT_SETUP

} // namespace tarvex
