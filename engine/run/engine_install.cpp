// The one place where the floors above the netlist hand their entries down: the
// store operations and descriptors of the 45 device types in type order, the eight analysis descriptors and the
// card readers of every element kind, for both number types.
#include "engine/run/engine_install.h"

#include "engine/analysis/steady_state.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/control/step_description.h"
#include "engine/control/step_job.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/fet/mosfet_card.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/passive/passive_node_sources.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/passive/vsrc/vsrc_op_hooks.h"
#include "engine/devices/passive/vsrc/vsrc_setup_hooks.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_dispatcher.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/cosim/cosim_device.h"
#include "engine/devices/special/csw/csw_device.h"
#include "engine/devices/special/machine/machine_device.h"
#include "engine/devices/special/odev/odev_device.h"
#include "engine/devices/special/spect/spect_device.h"
#include "engine/devices/special/sw/sw_device.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_device_refs.h"
#include "engine/expr/expr_node_lookup.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_step_hooks.h"
#include "engine/output/plot_window.h"
#include "engine/output/steady_bookkeeping.h"

#include <array>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace tarvex {

// The operation sets are instantiated in the records file of each device type;
// here only their classes are needed, so no device header is included.
#define TARVEX_EXTERN_STORE_OPS(index, Stem)                                                                 \
    extern template class ModelFunctions<Stem##model<solver_traits::Binary64T>, index, 45>;                  \
    extern template class ModelFunctions<Stem##model<solver_traits::Binary80T>, index, 45>;
TARVEX_DEVICE_TYPES(TARVEX_EXTERN_STORE_OPS)
#undef TARVEX_EXTERN_STORE_OPS

namespace {

// One object holds the operation sets of every type (it derives from all 45);
// the registry's table points at its bases.
template <class T> union DispatcherHolder {
    Dispatcher<ModelClasses<T>> dispatcher;
    constexpr DispatcherHolder() : dispatcher() {}
    ~DispatcherHolder() {}
};

template <class T> constinit DispatcherHolder<T> g_dispatcher;

template <class T, std::size_t... Is>
constexpr std::array<const ModelFunctionsBase*, kDeviceTypeCount> BaseTableOf(std::index_sequence<Is...>) {
    using List = ModelClasses<T>;
    return {{static_cast<const ModelFunctionsBase*>(
        static_cast<const ModelFunctions<mp_at_t<List, Is>, Is, kDeviceTypeCount>*>(
            &g_dispatcher<T>.dispatcher))...}};
}

template <class T> void InstallDevices() {
    std::vector<const DeviceDescriptor<T>*> table;
    table.reserve(kDeviceTypeCount);
#define TARVEX_TABLE_ENTRY(index, Stem) table.push_back(Stem##descriptor<T>());
    TARVEX_DEVICE_TYPES(TARVEX_TABLE_ENTRY)
#undef TARVEX_TABLE_ENTRY
    InstallDeviceDescriptorTable<T>(std::move(table));
}

template <class T> void InstallAnalyses() {
    InstallAnalysisTable<T>({
        OPTIONSanalysisDescriptor<T>(), ACanalysisDescriptor<T>(),   DCanalysisDescriptor<T>(),
        OPanalysisDescriptor<T>(),      TRANanalysisDescriptor<T>(), TFanalysisDescriptor<T>(),
        NOISEanalysisDescriptor<T>(),   STEPanalysisDescriptor<T>(),
    });
}

template <class T> void InstallReaders() {
    ElementCardReaders<T> readers;
    readers.atSignCard = &ParseAtSignCard<T>;
    readers.specialFunctionCard = &ParseSpecialFunctionCard<T>;
    readers.bSourceCard = &ParseBSourceCard<T>;
    readers.capacitorCard = &ParseCapacitorCard<T>;
    readers.diodeCard = &ParseDiodeCard<T>;
    readers.vcvsCard = &ParseVcvsCard<T>;
    readers.cccsCard = &ParseCccsCard<T>;
    readers.vccsCard = &ParseVccsCard<T>;
    readers.ccvsCard = &ParseCcvsCard<T>;
    readers.currentSourceCard = &ParseCurrentSourceCard<T>;
    readers.jfetCard = &ParseJFETCard<T>;
    readers.mutualInductanceCard = &ParseMutualInductanceCard<T>;
    readers.inductorCard = &ParseInductorCard<T>;
    readers.lossyLineCard = &ParseLossyLineCard<T>;
    readers.cplCard = &ParseCplCard<T>;
    readers.resistorCard = &ParseResistorCard<T>;
    readers.voltageSwitchCard = &ParseVoltageSwitchCard<T>;
    readers.transmissionLineCard = &ParseTransmissionLineCard<T>;
    readers.urcCard = &ParseUrcCard<T>;
    readers.voltageSourceCard = &ParseVoltageSourceCard<T>;
    readers.currentSwitchCard = &ParseCurrentSwitchCard<T>;
    readers.txlCard = &ParseTxlCard<T>;
    readers.mesfetCard = &ParseZCard<T>;
    readers.odevCard = &ParseOdevCard<T>;
    readers.cosimCard = &ParseCosimCard<T>;
    readers.mosfetCard = &ParseMosfetCard<T>;
    readers.bjtCard = &ParseBjtCard<T>;
    readers.machineBlock = &ParseMachineBlock<T>;
    readers.controlCard = &ParseControlCard<T>;
    readers.currentSourceAtNode = &CurrentSourceAtNode<T>;
    InstallCardReaders<T>(readers);
}

template <class T> void InstallHooks() {
    AnalysisDeviceHooks<T> h;
    // Circuit set-up entries.
    h.VSRCnodeUnreferenced = &VSRCnodeUnreferenced<T>;
    h.VSRCdropInstanceRefs = &VSRCdropInstanceRefs<T>;
    h.DanglingCurrentSourceCheck = &ISRCcheckDangling<T>;
    h.CAPhasNoIc = &CAPhasNoInitialCondition<T>;
    h.NLCisNotInstance = &NLCisNotInstance<T>;
    h.NLCnodeUnreferenced = &NLCnodeUnreferenced<T>;
    h.NLCdropInstanceRefs = &NLCdropInstanceRefs<T>;
    h.MUTresolve = &MUTresolve<T>;
    h.INDsetFormFlags = &INDchooseForm<T>;
    h.INDnodeUnreferenced = &INDexprUsesNode<T>;
    h.INDdropInstanceRefs = &INDdetachDevice<T>;
    h.INDisUncoupled = &INDcanRemove<T>;
    h.TVnodeUnreferenced = [](CKTcircuit<T>* ckt, std::int32_t node) {
        return node < 0 || TVDevRefUsesNode(ckt, static_cast<std::uint32_t>(node)) != 0;
    };
    h.TVdropInstanceRefs = &TVDevRefDetach<T>;
    h.ExpandCurrentLimiters = &ODEVexpandAtSetup<T>;
    h.ASRCsetupAll = &ASRCdisplayNames<T>;
    h.ASRCresolveQuantities = &ASRCcheckDangling<T>;
    h.ASRCnodeUnreferenced = &ASRCnodeUnreferenced<T>;
    h.ASRCdropInstanceRefs = &ASRCdetachDevice<T>;
    h.VDMOSexpandSoaNetwork = &ExpandVdmosThermalNetworks<T>;
    h.IGBTexpand = &IGBTsetup<T>;
    h.MachineSetup = &MachineResolveAtSetup<T>;
    h.MachineNodesUnreferenced = &MachineNodesFree<T>;
    h.VDMOSmarkInternal = [](CKTcircuit<T>* ckt, InstanceHandle h) {
        static_cast<VDMOS1instance<T>*>(CircuitDevices(ckt).InstanceAt(h))->Mark(kVdmos1InternalDevice);
    };

    // Operating-point entries.
    h.VSRCnonzeroAtOp = &VSRCnonzeroAtOp<T>;
    h.VSRCsinePhase = &VSRCsinePhase<T>;
    h.ISRCnonzeroAtOp = &ISRChasOffset<T>;
    h.VCCSnonzeroAtOp = &VCCShasOffset<T>;
    h.VCVSnonzeroAtOp = &VCVShasOffset<T>;
    h.CAPanyIc = &CAPhasInitialCondition<T>;
    h.INDanyIc = &INDhasInitialCurrent<T>;
    h.TVmodelPresent = &TVmodelPresent<T>;
    h.ASRCmaxTerms = &ASRCmaxTerms<T>;
    h.ASRCnonzeroAtOp = &ASRChasOffset<T>;
    h.COSIMpresent = &COSIMpresent<T>;
    h.clearOff[0] = [](CKTcircuit<T>* ckt) { MOS1clearOff(ckt); };
    h.clearOff[1] = [](CKTcircuit<T>* ckt) { MOS2clearOff(ckt); };
    h.clearOff[2] = [](CKTcircuit<T>* ckt) { MOS3clearOff(ckt); };
    h.clearOff[3] = [](CKTcircuit<T>* ckt) { FetClearOffOf<MOS6model<T>>(ckt); };
    h.clearOff[4] = [](CKTcircuit<T>* ckt) { FetClearOffOf<B1model<T>>(ckt); };
    h.clearOff[5] = [](CKTcircuit<T>* ckt) { FetClearOffOf<B2model<T>>(ckt); };
    h.clearOff[6] = [](CKTcircuit<T>* ckt) { FetClearOffOf<BSIM3model<T>>(ckt); };
    h.clearOff[7] = [](CKTcircuit<T>* ckt) { FetClearOffOf<BSIM4model<T>>(ckt); };
    h.clearOff[8] = [](CKTcircuit<T>* ckt) { BJTclearOff(ckt); };
    h.clearOff[9] = [](CKTcircuit<T>* ckt) { SwitchClearOnFlagsOf<SWmodel<T>>(ckt); };
    h.clearOff[10] = [](CKTcircuit<T>* ckt) { SwitchClearOnFlagsOf<CSWmodel<T>>(ckt); };
    h.clearOff[11] = [](CKTcircuit<T>* ckt) { MESclearOff(ckt); };
    h.clearOff[12] = [](CKTcircuit<T>* ckt) { JFETclearOff(ckt); };
    h.clearOff[13] = [](CKTcircuit<T>* ckt) { VDMOS1clearOff(ckt); };
    h.clearOff[14] = [](CKTcircuit<T>* ckt) { B3SOIclearOff(ckt); };
    h.clearOff[15] = [](CKTcircuit<T>* ckt) { FetClearOffOf<EKVmodel<T>>(ckt); };
    h.MEX504stamp = &MEX504stamp<T>;

    // Listings, in the operating point's order.
    h.printOp[0] = &DIOprintOp<T>;
    h.printOp[1] = &FNDprintOp<T>;
    h.printOp[2] = &BJTprintOp<T>;
    h.printOp[3] = &JFETprintOp<T>;
    h.printOp[4] = &VDMOS1printOp<T>;
    h.printOp[5] = &MOS1printOp<T>;
    h.printOp[6] = &MOS2printOp<T>;
    h.printOp[7] = &MOS3printOp<T>;
    h.printOp[8] = &MOSlistingClose<T>; // the EKV entry: its instances add no column, it ends the MOSFET section
    h.printOp[9] = &BSIM3printOp<T>;
    h.printOp[10] = &BSIM4printOp<T>;
    h.printOp[11] = &MESprintOp<T>;

    // Transient entries.
    h.DIOminGivenParam = &DIOminGivenParam<T>;
    h.ASRCupdateStates = &ASRCadvanceStates<T>;
    h.SPECTpresent = &SPECTpresent<T>;
    h.SPECTfraDuration = &SPECTfraEndTime<T>;
    h.SPECTcollectFra = &SPECTcollectFra<T>;
    h.TRAminDelay = &TRAminDelay<T>;
    h.LTRAminDelay = &LTRAminDelay<T>;
    h.LTRApresent = &LTRApresent<T>;
    h.TXLminDelay = &TXLminDelay<T>;
    h.CPLminDelay = &CPLminDelay<T>;

    // .ic card entries.
    h.INDsetIc = &INDsetIC<T>;

    // AC entries.
    h.VSRChasAC = &VSRChasAC<T>;
    h.ISRChasACStimulus = &ISRChasACStimulus<T>;
    h.SPECThasAcStimulus = &SPECThasAcStimulus<T>;
    // Noise entries.
    h.VSRCclearAC = &VSRCclearAC<T>;
    h.ISRCclearAC = &ISRCclearAC<T>;
    h.VSRCsetUnitAC = &VSRCsetUnitAC<T>;
    h.ISRCsetUnitAC = &ISRCsetUnitAC<T>;
    h.RESnoiseNeedsOP = &RESflickerNoiseActive<T>;
    h.RESstoreNoiseCurrent = &RESsaveDCCurrents<T>;
    h.LTRAlossyPresent = &LTRAhasResistance<T>;
    // Transfer-function entries.
    h.VSRChasRser = [](CKTcircuit<T>*, const GENinstance* i) {
        return VSRChasRser(static_cast<const VSRCinstance<T>&>(*i));
    };
    // Two-port (.net) entries.
    h.RESfindNetOutput = &RESfindNetOutput<T>;
    h.RESnetOutputConductance = &RESnetOutputConductance<T>;
    h.VSRCfindNetInput = &VSRCfindNetInput<T>;
    h.ISRCfindNetInput = &ISRCfindNetInput<T>;
    // The flagloads option.
    h.MarkGroundedCurrentSources = &MarkGroundedCurrentSources<T>;
    // End of a plot with power statistics.
    h.DIOratingsCheck = &DIOratingsCheck<T>;
    h.BJThasSubstrateCurrent = &BJThasSubstrateCurrent<T>;
    h.TVprobePresent = &TVprobePresentIn<T>;

    InstallDeviceHooks<T>(h);
}

// The waveform writer's questions about the run's .step table.
template <class T> void InstallStepHooks() {
    PlotStepHooks<T> h;
    h.dimensionCount = [](SolverGlobals<T>& g) {
        int count = 0;
        if (g.stepJob)
            for (const auto& values : g.stepJob->STEPvalues)
                if (!values.empty()) ++count;
        return count;
    };
    h.describeOuter = [](SolverGlobals<T>& g) { StepDescribeOuter(g.stepJob.get(), g); };
    h.axisName = [](SolverGlobals<T>& g) { return g.stepJob ? StepAxisName<T>(g.stepJob.get()) : std::wstring(); };
    h.axisType = [](SolverGlobals<T>& g) { return g.stepJob ? StepAxisType<T>(g.stepJob.get()) : std::wstring(); };
    InstallPlotStepHooks<T>(h);
}

// What the waveform writer asks of the transient: breakpoints and the steady-state detector.
template <class T> void InstallPlotHooks() {
    InstallPlotWindowHooks<T>({&IsNearBreakpoint<T>});
    PlotSteadyHooks<T> h;
    h.updateAmps = &SteadyStateUpdateAmps<T>;
    h.countBursts = &SteadyStateCountBursts<T>;
    h.ampsSettled = &SteadyStateAmpsSettled<T>;
    h.burstsSettled = [](SolverGlobals<T>& g) {
        return SteadyStateBurstsSettled(g) && SteadyStateMaxBursts(g) >= 6;
    };
    h.armAmps = &SteadyStateMarkAmps<T>;
    h.armBursts = &SteadyStateMark<T>;
    h.reset = &SteadyStateReset<T>;
    InstallPlotSteadyHooks<T>(h);
}

// One error amplifier as the steady-state detection sees it. The scale of its
// error quantity, its output current: `ierr` when given; else a linear ota's
// current is `g` times its input, so its reference alone asks |ref g|; a table
// holds the currents themselves; otherwise half the current swing of its output.
template <class T> ErrorAmpSource TvErrorAmpSource(CKTcircuit<T>* circuit, const GENinstance* instance) {
    const auto& here = static_cast<const TVinstance<T>&>(*instance);
    ErrorAmpSource s;
    s.instance = instance;
    s.name = here.name;
    s.eaclk = here.eaclk;
    s.givesIerr = here.Has(kTvIerrGiven);
    s.ierr = static_cast<double>(here.ierr);
    s.modelKind = static_cast<std::int32_t>(TVfunctionOf(circuit, instance));
    s.product = here.Has(kTvLinear);
    s.ref = static_cast<double>(here.ref);
    s.gain = static_cast<double>(here.g);
    if (here.Has(kTvTableGiven))
        for (const auto& v : here.table) s.table.push_back(static_cast<double>(v));
    s.internalReference = std::fabs(static_cast<double>(here.iHigh - here.iLow)) / 2;
    return s;
}

// The steady-state detection's questions to the special-function instances.
template <class T> void InstallSteadyStateDeviceHooks() {
    SteadyStateDeviceHooks<T> h;
    h.errorAmpInstances = [](CKTcircuit<T>* circuit, std::vector<ErrorAmpSource>& out) {
        std::vector<const GENinstance*> amps;
        TVerrorAmpInstances(circuit, amps);
        for (const GENinstance* instance : amps) out.push_back(TvErrorAmpSource(circuit, instance));
    };
    h.errorAmpValue = &TVerrorAmpValue<T>;
    h.burstInstances = &TVburstInstances<T>;
    h.findInstance = &TVfindInstance<T>;
    h.clockHigh = &TVclockHigh<T>;
    h.outputHigh = &TVoutputHighOf<T>;
    InstallSteadyStateHooks<T>(h);
}

// The expression compiler resolves the node names of voltage references in the deck's node table.
template <class T> void InstallExprHooks() {
    ExprNodeLookupHooks<T> h;
    h.findNode = [](CKTcircuit<T>* circuit, std::wstring_view name, ParseTables<T>& tables) {
        return FindNode(circuit, name, tables).node;
    };
    InstallExprNodeLookupHooks<T>(h);
}

template <class T> void InstallFor() {
    InstallDeviceStoreOps<T>(BaseTableOf<T>(std::make_index_sequence<kDeviceTypeCount>{}));
    InstallDevices<T>();
    InstallAnalyses<T>();
    InstallReaders<T>();
    InstallHooks<T>();
    InstallStepHooks<T>();
    InstallPlotHooks<T>();
    InstallSteadyStateDeviceHooks<T>();
    InstallExprHooks<T>();
}

} // namespace

void InstallEngine() {
    static std::once_flag once;
    std::call_once(once, [] {
        InstallFor<solver_traits::Binary64T>();
        InstallFor<solver_traits::Binary80T>();
    });
}

} // namespace tarvex
