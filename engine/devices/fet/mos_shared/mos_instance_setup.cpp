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
#include <vector>

namespace tarvex {

const ParameterRow MOSinstanceParams[17] = {
    {L"l", 2, kParamReal},       {L"w", 1, kParamReal},      {L"ad", 4, kParamReal},
    {L"as", 3, kParamReal},      {L"pd", 6, kParamReal},     {L"ps", 5, kParamReal},
    {L"nrd", 8, kParamReal},     {L"nrs", 7, kParamReal},    {L"nrg", 9, kParamReal},
    {L"nrb", 10, kParamReal},    {L"m", 11, kParamReal},     {L"off", 12, kParamFlag},
    {L"icvds", 15, kParamReal},  {L"icvgs", 16, kParamReal}, {L"icvbs", 14, kParamReal},
    {L"ic", 13, kParamRealList}, {L"temp", 17, kParamReal},
};

namespace {

// The instance parameters of every level: the reals with their given bits, the
// off flag (its presence on the card turns the device off, whatever value it
// carries), the temperature in Celsius and the ic list vds, vgs, vbs.
template <class I>
constexpr InstanceParamRow<&I::flags> kMosInstanceRows[] = {
    {kMosParamW, &I::w, kMosWGivenFlag},
    {kMosParamL, &I::l, kMosLGivenFlag},
    {kMosParamAs, &I::as, kMosAsGivenFlag},
    {kMosParamAd, &I::ad, kMosAdGivenFlag},
    {kMosParamPs, &I::ps, kMosPsGivenFlag},
    {kMosParamPd, &I::pd, kMosPdGivenFlag},
    {kMosParamNrs, &I::nrs, kMosNrsGivenFlag},
    {kMosParamNrd, &I::nrd, kMosNrdGivenFlag},
    {kMosParamNrg, &I::nrg, kMosNrgGivenFlag},
    {kMosParamNrb, &I::nrb, kMosNrbGivenFlag},
    {kMosParamM, &I::m, kMosMGivenFlag},
    {kMosParamIcVbs, &I::icVBS, kMosIcVbsGivenFlag},
    {kMosParamIcVds, &I::icVDS, kMosIcVdsGivenFlag},
    {kMosParamIcVgs, &I::icVGS, kMosIcVgsGivenFlag},
    {kMosParamOff, ParamRowKind::Presence, kMosOff},
    {kMosParamTemp, &I::temp, kMosTempGivenFlag, ParamStore::Celsius},
    {kMosParamIc,
     {&I::icVDS, &I::icVGS, &I::icVBS},
     {kMosIcVdsGivenFlag, kMosIcVgsGivenFlag, kMosIcVbsGivenFlag},
     3},
};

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
std::uint32_t MOSparam(RegistryCommonState&, std::uint32_t id, ParamVariant<MosNumber<I>>* value,
                       GENinstance* instance) {
    return SetParamByRows(static_cast<I&>(*instance), kMosInstanceRows<I>, id, *value);
}

template <class M, class T> std::uint32_t MOSstoreModelRole(M& model, MosModelRole role, ParamVariant<T>* value) {
    using R = typename T::Real;
    switch (role) {
    case MosModelRole::Nmos:
    case MosModelRole::Pmos:
        // The flag's presence sets the polarity, whatever value it carries.
        model.type = role == MosModelRole::Nmos ? 1 : -1;
        model.SetGiven(kMosTypeGiven);
        break;
    case MosModelRole::Tpg:
        model.tpg = static_cast<std::int32_t>(AsInteger(*value));
        model.SetGiven(kMosTpgGiven);
        break;
    case MosModelRole::Tnom:
        model.tnom = AsReal(*value) + R(physical::kCelsiusToKelvin);
        model.SetGiven(kMosTnomGiven);
        break;
    case MosModelRole::Tabs:
        model.tAbs = AsReal(*value) + R(physical::kCelsiusToKelvin);
        model.SetGiven(kMosTabsGiven);
        break;
    case MosModelRole::Nlev:
        model.nlev = static_cast<std::int32_t>(AsInteger(*value));
        model.SetGiven(kMosNlevGiven);
        break;
    case MosModelRole::Ignored:
        break;
    }
    return 0;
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
                                      const typename I::Model&, I&, int*, const wchar_t*);                  \
    template std::uint32_t MOSstoreModelRole<typename I::Model, MosNumber<I>>(                               \
        typename I::Model&, MosModelRole, ParamVariant<MosNumber<I>>*);
TARVEX_FOR_MOS_INSTANCES(TARVEX_MOS_INSTANCE_SETUP)
#undef TARVEX_MOS_INSTANCE_SETUP

} // namespace tarvex
