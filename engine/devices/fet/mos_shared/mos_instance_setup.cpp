// The instance parameters of the MOSFET levels 1-3 (one table and setter for
// the three: their instances take the same keywords) and the instance part of
// their set-up: the floating-node report, the multiplier (m = 0 takes the
// instance out of the equations with a notice), instance defaults, 26 state
// slots, the internal nodes behind the four series resistances and the 28
// matrix elements. Geometry defaults (l, w, ad, as) belong to the temperature
// slot.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/physical_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_levels.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>
#include <type_traits>
#include <vector>

namespace tarvex {

namespace {

template <class I, class T = MosNumber<I>>
constexpr ParamList<T, I, &I::flags> kMosInitialConditions = {
    3, {{{&I::icVDS, kMosIcVdsGivenFlag}, {&I::icVGS, kMosIcVgsGivenFlag}, {&I::icVBS, kMosIcVbsGivenFlag}}}};

// Level 2's off flag takes its value (off=0 leaves the device on); at levels 1
// and 3 its presence on the card turns the device off, whatever value it carries.
template <class I>
constexpr ParamAction kMosOffAction =
    std::is_same_v<I, MOS2instance<MosNumber<I>>> ? ParamAction::Flag : ParamAction::Mark;

// The instance parameters of every level: the reals with their given bits, the
// off flag, the temperature in Celsius and the ic list vds, vgs, vbs.
template <class I>
constexpr ParamRow<MosNumber<I>, I, &I::flags> kMosInstanceRows[] = {
    {L"l", kMosParamL, kParamReal, &I::l, kMosLGivenFlag, L"Channel length"},
    {L"w", kMosParamW, kParamReal, &I::w, kMosWGivenFlag, L"Channel width"},
    {L"ad", kMosParamAd, kParamReal, &I::ad, kMosAdGivenFlag, L"Drain diffusion area"},
    {L"as", kMosParamAs, kParamReal, &I::as, kMosAsGivenFlag, L"Source diffusion area"},
    {L"pd", kMosParamPd, kParamReal, &I::pd, kMosPdGivenFlag, L"Drain junction perimeter"},
    {L"ps", kMosParamPs, kParamReal, &I::ps, kMosPsGivenFlag, L"Source junction perimeter"},
    {L"nrd", kMosParamNrd, kParamReal, &I::nrd, kMosNrdGivenFlag,
     L"Number of squares of the drain diffusion"},
    {L"nrs", kMosParamNrs, kParamReal, &I::nrs, kMosNrsGivenFlag,
     L"Number of squares of the source diffusion"},
    {L"nrg", kMosParamNrg, kParamReal, &I::nrg, kMosNrgGivenFlag, L"Number of squares of the gate"},
    {L"nrb", kMosParamNrb, kParamReal, &I::nrb, kMosNrbGivenFlag, L"Number of squares of the bulk"},
    {L"m", kMosParamM, kParamReal, &I::m, kMosMGivenFlag, L"Multiplier (parallel devices)"},
    {L"off", kMosParamOff, kParamFlag, kMosOffAction<I>, kMosOff, L"Device initially off"},
    {L"icvds", kMosParamIcVds, kParamReal, &I::icVDS, kMosIcVdsGivenFlag, L"Initial drain-source voltage"},
    {L"icvgs", kMosParamIcVgs, kParamReal, &I::icVGS, kMosIcVgsGivenFlag, L"Initial gate-source voltage"},
    {L"icvbs", kMosParamIcVbs, kParamReal, &I::icVBS, kMosIcVbsGivenFlag, L"Initial bulk-source voltage"},
    {L"ic", kMosParamIc, kParamRealList, &kMosInitialConditions<I>, kNoGivenBit, L"Initial vds, vgs, vbs"},
    {L"temp", kMosParamTemp, kParamReal, &I::temp, kMosTempGivenFlag, L"Instance temperature",
     ParamStore::Celsius},
};

} // namespace

constexpr ParameterRowTable<17> MOSinstanceParamTable =
    ParameterRowsOf(kMosInstanceRows<MOS1instance<solver_traits::Binary64T>>);

namespace {

template <class I> void ApplyInstanceDefaults(const typename I::Model& model, I& here) {
    using R = MosReal<I>;
    using M = typename I::Model;
    struct Default {
        MosInstanceFlag flag;
        R I::*field;
        unsigned modelBit;
        R M::*modelField;
    };
    const Default defaults[] = {
        {kMosPdGivenFlag, &I::pd, kMosDefPdGiven, &M::defPD},
        {kMosPsGivenFlag, &I::ps, kMosDefPsGiven, &M::defPS},
        {kMosNrdGivenFlag, &I::nrd, kMosDefNrdGiven, &M::defNRD},
        {kMosNrsGivenFlag, &I::nrs, kMosDefNrsGiven, &M::defNRS},
        {kMosNrbGivenFlag, &I::nrb, kMosDefNrbGiven, &M::defNRB},
        {kMosNrgGivenFlag, &I::nrg, kMosDefNrgGiven, &M::defNRG},
    };
    for (const Default& d : defaults)
        if (!here.Has(d.flag)) here.*(d.field) = model.Given(d.modelBit) ? model.*(d.modelField) : R(0);
    if (!here.Has(kMosIcVbsGivenFlag)) here.icVBS = 0;
    if (!here.Has(kMosIcVdsGivenFlag)) here.icVDS = 0;
    if (!here.Has(kMosIcVgsGivenFlag)) here.icVGS = 0;
    here.von = 0;
    here.vdsat = 0;
}

// The internal node behind a series resistance, or the terminal it stands for
// when the resistance is absent (no r and no sheet resistance times squares).
template <class I>
std::int32_t NodeBehind(CKTcircuit<MosNumber<I>>* circuit, const I& here, std::int32_t terminal, MosReal<I> r,
                        MosReal<I> sheet, const wchar_t* suffix) {
    using R = MosReal<I>;
    if (r == R(0) && sheet == R(0)) return terminal;
    return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

} // namespace

template <class I>
std::uint32_t MOSparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<MosNumber<I>>* value,
                       GENinstance* instance) {
    return SetParamByRows(settings, static_cast<I&>(*instance), kMosInstanceRows<I>, id, *value);
}

template <class I>
void MOSsetupInstance(MatrixFrame<MosNumber<I>>& matrix, CKTcircuit<MosNumber<I>>* circuit,
                      const typename I::Model& model, I& here, int* stateCount, const wchar_t* mZeroNotice) {
    using T = MosNumber<I>;
    using R = MosReal<I>;
    SolverGlobals<T>& g = OwnerOf(circuit);
    CKTconnectNodes(g, here.SNode(), here.DNode());
    NoteNoDcTerminal(g, here.GNode());
    NoteNoDcTerminal(g, here.BNode());

    if (!here.Has(kMosMGivenFlag)) here.m = 1;
    if (here.m == R(0)) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        LogWriteNotice(g, FormatWide(mZeroNotice, shown));
        return;
    }
    ApplyInstanceDefaults(model, here);

    here.states = *stateCount;
    *stateCount += kMosStateCount;

    here.nodes[6] = NodeBehind(circuit, here, here.DNode(), model.rd, model.rsh * here.nrd, L"drain");
    here.nodes[7] = NodeBehind(circuit, here, here.SNode(), model.rs, model.rsh * here.nrs, L"source");
    here.nodes[4] = here.GNode();
    here.nodes[1] = NodeBehind(circuit, here, here.GNodeExt(), model.rg, model.rsh * here.nrg, L"gate");
    here.nodes[5] = here.BNode();
    here.nodes[3] = NodeBehind(circuit, here, here.BNodeExt(), model.rb, model.rsh * here.nrb, L"bulk");

    const std::int32_t d = here.DNode(), gn = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime(), gx = here.GNodeExt(),
                       bx = here.BNodeExt();
    auto element = [&matrix](std::int32_t row, std::int32_t col) { return spGetElement(matrix, row, col); };
    SetUpMosTerminalElements(matrix, MosTerminalNodes{d, gn, s, b, dp, sp}, here);
    here.GXgxPtr = element(gx, gx);
    here.GXgPtr = element(gx, gn);
    here.GgxPtr = element(gn, gx);
    here.BXbxPtr = element(bx, bx);
    here.BXbPtr = element(bx, b);
    here.BbxPtr = element(b, bx);
    here.grounds = mos_load::GroundsOf(here);
}

#define TARVEX_MOS_INSTANCE_SETUP(I)                                                                         \
    template std::uint32_t MOSparam<I>(RegistryCommonState&, std::uint32_t, ParamVariant<MosNumber<I>>*,     \
                                       GENinstance*);                                                        \
    template void MOSsetupInstance<I>(MatrixFrame<MosNumber<I>>&, CKTcircuit<MosNumber<I>>*,                 \
                                      const typename I::Model&, I&, int*, const wchar_t*);
TARVEX_FOR_MOS_INSTANCES(TARVEX_MOS_INSTANCE_SETUP)
#undef TARVEX_MOS_INSTANCE_SETUP

} // namespace tarvex
