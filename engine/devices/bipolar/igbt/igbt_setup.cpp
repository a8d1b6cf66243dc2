// IGBT set-up, run by the circuit set-up before every device type's own: model
// and instance defaults, then per instance with positive area and multiplier the
// temperature block, 21 state entries, the auxiliary nodes (named after the
// instance), the differentiator's branch, every matrix element the load and the
// AC load write, and two generated elements read from card texts: a VDMOS
// instance with a model of its own for the MOS channel (and the gate-source
// capacitance), and a charge-defined capacitor for the gate-drain overlap, whose
// charge is the oxide capacitance in accumulation and the oxide in series with
// the depletion layer beyond the depletion threshold.
//
// The carrier-redistribution current always follows dV/dt of the base-collector
// voltage through the differentiator: no setting grounds its node.
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/bipolar/igbt/igbt_elements.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_name_match.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/generated_card.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// The charge-defined capacitor's device type, which its C card reader chooses.
constexpr std::int32_t kIgbtOverlapCapacitorType = 17;

template <class T> void ApplyIgbtModelDefaults(IGBTmodel<T>& model, double tnom) {
    using R = typename T::Real;
    static constexpr double kDefaults[kIgbtModelRealCount] = {
        5e-6,  1e-5, 1,    4,    1.24e-8, 3.5e-8, 6.5e-13, 1, 0.38, 1500, 450,
        2e14, 7.1e-6, 0.02, 4.7, 1e-3,    9e-5,   0,       0.02, 0, 1};
    for (unsigned k = 0; k < kIgbtModelRealCount; ++k)
        if (!model.Given(k)) model.p[k] = R(kDefaults[k]);
    if (!model.Given(kIgbtVt) && model.type < 0) model.p[kIgbtVt] = R(-4.7);
    if (!model.Given(kIgbtTnom)) model.p[kIgbtTnom] = R(tnom);
}

template <class T> void ApplyIgbtInstanceDefaults(const IGBTmodel<T>& model, IGBTinstance<T>& here, double temp) {
    using R = typename T::Real;
    if (!here.Has(kIgbtTempGiven)) here.temp = R(temp);
    if (!here.Has(kIgbtAgdGiven)) here.agd = model.p[kIgbtAgd];
    if (!here.Has(kIgbtAreaGiven)) here.area = model.p[kIgbtArea];
    if (!here.Has(kIgbtKpGiven)) here.kp = model.p[kIgbtKp];
    if (!here.Has(kIgbtTauGiven)) here.tau = model.p[kIgbtTau];
    if (!here.Has(kIgbtWbGiven)) here.wb = model.p[kIgbtWb];
    if (!here.Has(kIgbtMGiven)) here.m = 1;
}

// The instance a reader has just appended: the last one of some model of the
// type (the newest model first); every model's last instance is compared.
template <class T> InstanceHandle NewestIgbtPart(CKTcircuit<T>* circuit, std::int32_t type, const std::wstring& name) {
    DeviceTable<T>& devices = CircuitDevices(circuit);
    for (std::uint32_t k = devices.ModelCount(type); k-- > 0;) {
        const ModelHandle model = MakeModelHandle(static_cast<std::uint32_t>(type), k);
        const std::uint32_t count = devices.ModelInstanceCount(model, 0);
        if (count == 0) continue;
        const InstanceHandle h = MakeInstanceHandle(model, count - 1);
        const GENinstance* instance = devices.InstanceAt(h);
        if (NamesEqual(instance->name.data(), instance->name.size(), name.data(), name.size())) return h;
    }
    return devices.FindInstance(name.data(), name.size(), type);
}

template <class T> std::int32_t IgbtAuxNode(CKTcircuit<T>* circuit, ParseTables<T>& tables, const std::wstring& name,
                                            std::wstring* canonical = nullptr) {
    auto [node, stored] = FindOrCreateNode(circuit, name.data(), name.size(), tables, true, nullptr);
    if (canonical) canonical->assign(stored);
    return static_cast<std::int32_t>(node->number);
}

template <class T>
void IgbtBranch(MatrixFrame<T>& matrix, IgbtBranchElements<typename T::Real>& e, std::int32_t a, std::int32_t b) {
    e.aa = spGetElement(matrix, a, a);
    e.ab = spGetElement(matrix, a, b);
    e.ba = spGetElement(matrix, b, a);
    e.bb = spGetElement(matrix, b, b);
}

template <class T>
void SetUpIgbtInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const IGBTmodel<T>& model,
                       IGBTinstance<T>& here, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    ParseTables<T>& tables = CurrentParseTables(g);
    const ElementCardReaders<T>& readers = InstalledCardReaders<T>();

    here.stateBase = *stateCount;
    *stateCount += kIgbtStateCount;
    IGBTtempBlock(model, here);
    const CKTnode<T>* col = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.Node(kIgbtNodeC)));
    const CKTnode<T>* gate = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.Node(kIgbtNodeG)));
    const CKTnode<T>* emit = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.Node(kIgbtNodeE)));
    if (!col || !gate || !emit) RaiseInternalError(155);
    const std::wstring gateName = gate->name, emitName = emit->name;

    const std::wstring& N = here.name;
    CKTconnectNodes(g, here.Node(kIgbtNodeC), here.Node(kIgbtNodeE));
    NoteNoDcTerminal(g, here.Node(kIgbtNodeG));
    std::wstring bbName;
    auto& nodes = here.nodes;
    nodes[kIgbtNodeVebd] = IgbtAuxNode(circuit, tables, FormatWide(L"vebd:{:s}", N));
    nodes[kIgbtNodeVebq] = IgbtAuxNode(circuit, tables, FormatWide(L"vebq:{:s}", N));
    nodes[kIgbtNodeCrb] = IgbtAuxNode(circuit, tables, FormatWide(L"crb:{:s}", N));
    nodes[kIgbtNodeWbcj] = IgbtAuxNode(circuit, tables, FormatWide(L"wbcj_s:{:s}", N));
    nodes[kIgbtNodeDvbcdt] = IgbtAuxNode(circuit, tables, FormatWide(L"dvbcdt:{:s}", N));
    nodes[kIgbtNodeBb] = IgbtAuxNode(circuit, tables, FormatWide(L"bb:{:s}", N), &bbName);
    nodes[kIgbtNodeQs] = IgbtAuxNode(circuit, tables, FormatWide(L"q_s:{:s}", N));
    nodes[kIgbtNodeEe] = IgbtAuxNode(circuit, tables, FormatWide(L"ee:{:s}", N));

    here.cqs = R(1e-7);
    here.invTauScaled = R(1) / (here.tau * R(1e7));
    here.qsDiag = spGetElement(matrix, nodes[kIgbtNodeQs], nodes[kIgbtNodeQs]);
    here.crbDiag = spGetElement(matrix, nodes[kIgbtNodeCrb], nodes[kIgbtNodeCrb]);

    // The MOS channel: a VDMOS of the active area, without body diode current and noise.
    const double nb = static_cast<double>(model.p[kIgbtNb]);
    const double Aa = static_cast<double>((here.area - here.agd) * R(1e4));
    const double depletion = std::sqrt(nb * 1.682289e-31 / 1.2);
    const std::wstring mosModel = FormatWide(L"nint:{:s}", N);
    ReadGeneratedModelCard(
        circuit, FormatWide(L".model {:s} vdmos(vto={:.15g} kp={:.15g} mtriode={:.15g} cgs={:.15g} theta={:.15g} "
                            L"cjo={:.15g} m=.5 vj=.6 is=0 ksubthres={:.15g} noiseless{:s}",
                            mosModel, static_cast<double>(model.p[kIgbtVt]), static_cast<double>(here.kp),
                            static_cast<double>(model.p[kIgbtKf]), static_cast<double>(model.p[kIgbtCgs]) * Aa,
                            static_cast<double>(model.p[kIgbtTheta]), depletion * Aa,
                            static_cast<double>(model.p[kIgbtSubthres]), model.type < 0 ? L" pchan)" : L")"));
    const double m = static_cast<double>(here.m);
    const std::wstring mosCard =
        here.Has(kIgbtTempGiven)
            ? FormatWide(L"m1:{:s} {:s} {:s} {:s} {:s} {:s} m={:.15g} temp={:.15g}", N, bbName, gateName, emitName,
                         emitName, mosModel, m, static_cast<double>(here.temp) - 273.15)
            : FormatWide(L"m1:{:s} {:s} {:s} {:s} {:s} {:s} m={:.15g}", N, bbName, gateName, emitName, emitName,
                         mosModel, m);
    here.mosHandle = ReadGeneratedCard(circuit, mosCard, readers.mosfetCard);
    if (here.mosHandle == kNoInstance) RaiseInternalError(155);
    if (auto mark = DeviceHooks<T>().VDMOSmarkInternal) mark(circuit, here.mosHandle);
    // Every element card has been read: only the generated model needed its definition.
    g.modelDefinitions.Clear();

    const std::int32_t dv = nodes[kIgbtNodeDvbcdt];
    here.dvBb = spGetElement(matrix, dv, nodes[kIgbtNodeBb]);
    here.dvE = spGetElement(matrix, dv, nodes[kIgbtNodeE]);
    if (nodes[kIgbtNodeBranch] == 0)
        nodes[kIgbtNodeBranch] = static_cast<std::int32_t>(CKTnewNode(circuit, N, L"branch")->number);
    const std::int32_t br = nodes[kIgbtNodeBranch];
    here.dvDv = spGetElement(matrix, dv, dv);
    here.dvBranch = spGetElement(matrix, dv, br);
    here.branchDv = spGetElement(matrix, br, dv);
    here.branchBranch = spGetElement(matrix, br, br);

    const R A = here.area * R(1e4);
    here.cbbEe = R(0.5) * A * R(depletion);
    IgbtBranch(matrix, here.bbEe, nodes[kIgbtNodeBb], nodes[kIgbtNodeEe]);

    // The gate-drain overlap between bb and the gate.
    const double agd = static_cast<double>(here.agd) * 1e4;
    const double vtd = static_cast<double>(model.p[kIgbtVtd]);
    const double coxd = static_cast<double>(model.p[kIgbtCoxd]);
    const double a = std::sqrt(nb * 8.411445e-32);
    const double b = a / coxd;
    const double c = -b * std::log(b);
    const std::wstring cdgName = FormatWide(L"cdg:{:s}", N);
    ReadGeneratedCard(circuit,
                      FormatWide(L"cdg:{:s} {:s} {:s} q={:.15g}*if(x+{:.15g}>0,2*{:.15g}*((sqrt(x+{:.15g})-{:.15g}*"
                                 L"log(sqrt(x+{:.15g})+{:.15g})-{:.15g})),{:.15g}*(x+{:.15g})) m={:.15g}",
                                 N, bbName, gateName, agd, vtd, a, vtd, b, vtd, b, c, coxd, vtd, m),
                      readers.capacitorCard);
    here.cdgHandle = NewestIgbtPart(circuit, kIgbtOverlapCapacitorType, cdgName);
    if (here.cdgHandle == kNoInstance) RaiseInternalError(155);

    here.cgbb = R(0.01) * model.p[kIgbtCgs] * R(Aa);
    IgbtBranch(matrix, here.gateBb, nodes[kIgbtNodeG], nodes[kIgbtNodeBb]);
    here.vebqDiag = spGetElement(matrix, nodes[kIgbtNodeVebq], nodes[kIgbtNodeVebq]);
    here.cbbCol = here.cbbEe;
    IgbtBranch(matrix, here.bbCol, nodes[kIgbtNodeBb], nodes[kIgbtNodeC]);
    here.vebdDiag = spGetElement(matrix, nodes[kIgbtNodeVebd], nodes[kIgbtNodeVebd]);

    here.wbcjDiag = spGetElement(matrix, nodes[kIgbtNodeWbcj], nodes[kIgbtNodeWbcj]);
    IgbtBranch(matrix, here.colEe, nodes[kIgbtNodeC], nodes[kIgbtNodeEe]);
    IgbtBranch(matrix, here.bbEmit, nodes[kIgbtNodeBb], nodes[kIgbtNodeE]);
    for (unsigned k = 0; k < kIgbtJacobianStampCount; ++k) {
        const IgbtJacobianStamp& s = kIgbtJacobianStamps[k];
        here.jacobian[k] = spGetElement(matrix, nodes[s.row], nodes[s.column]);
    }
}

} // namespace

template <class T> void IGBTsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : IGBTmodels(circuit)) {
        IGBTmodel<T>& model = entry.model;
        ApplyIgbtModelDefaults(model, circuit->tnom);
        // The generated elements may move the other types' records, never these.
        for (IGBTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            ApplyIgbtInstanceDefaults(model, here, circuit->temp);
            if (here.Active()) SetUpIgbtInstance(*matrix, circuit, model, here, stateCount);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, IGBTsetup)

} // namespace tarvex
