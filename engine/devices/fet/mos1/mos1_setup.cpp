// Level 1 MOSFET set-up: model defaults and the shunt conductance, then per
// live instance the floating-node report, the multiplier (m = 0 takes the
// instance out of the equations), instance defaults, 26 state slots, the
// internal nodes behind the four series resistances and the 28 matrix elements.
// Geometry defaults (l, w, ad, as) belong to the temperature slot.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>

namespace tarvex {

template <class T> MOS1modelVector<T>& MOS1models(CKTcircuit<T>* circuit) {
    return *static_cast<MOS1modelVector<T>*>(CircuitDevices(circuit).ModelVector(kMos1Type));
}

namespace {

template <class T> void ApplyModelDefaults(MOS1model<T>& model) {
    using R = typename T::Real;
    if (!model.Given(kMos1TypeGiven)) model.type = 1;
    if (!model.Given(kMos1NlevGiven)) model.nlev = 2;
    struct Default {
        unsigned bit;
        R MOS1model<T>::*field;
        R value;
    };
    const Default defaults[] = {
        {kMos1GdsnoiGiven, &MOS1model<T>::gdsnoi, R(1)}, {kMos1LdGiven, &MOS1model<T>::ld, R(0)},
        {kMos1JsGiven, &MOS1model<T>::js, R(0)},         {kMos1IsGiven, &MOS1model<T>::is, R(1e-14)},
        {kMos1KpGiven, &MOS1model<T>::kp, R(2e-5)},      {kMos1CgsoGiven, &MOS1model<T>::cgso, R(0)},
        {kMos1CgdoGiven, &MOS1model<T>::cgdo, R(0)},     {kMos1CgboGiven, &MOS1model<T>::cgbo, R(0)},
        {kMos1VtoGiven, &MOS1model<T>::vto, R(0)},       {kMos1CjGiven, &MOS1model<T>::cj, R(0)},
        {kMos1CjswGiven, &MOS1model<T>::cjsw, R(0)},     {kMos1PbGiven, &MOS1model<T>::pb, R(0.8)},
        {kMos1MjGiven, &MOS1model<T>::mj, R(0.5)},       {kMos1MjswGiven, &MOS1model<T>::mjsw, R(0.5)},
        {kMos1FcGiven, &MOS1model<T>::fc, R(0.5)},       {kMos1PhiGiven, &MOS1model<T>::phi, R(0.6)},
        {kMos1GammaGiven, &MOS1model<T>::gamma, R(0)},   {kMos1K1Given, &MOS1model<T>::k1, R(0.25)},
        {kMos1LambdaGiven, &MOS1model<T>::lambda, R(0)}, {kMos1KfGiven, &MOS1model<T>::kf, R(0)},
        {kMos1AfGiven, &MOS1model<T>::af, R(1)},         {kMos1NGiven, &MOS1model<T>::n, R(1)},
    };
    for (const Default& d : defaults)
        if (!model.Given(d.bit)) model.*(d.field) = d.value;
    model.gds0 = model.Given(kMos1RdsGiven) && model.rds != R(0) ? R(1) / model.rds : R(0);
}

template <class T> void ApplyInstanceDefaults(const MOS1model<T>& model, MOS1instance<T>& here) {
    using R = typename T::Real;
    struct Default {
        Mos1InstanceFlag flag;
        R MOS1instance<T>::*field;
        unsigned modelBit;
        R MOS1model<T>::*modelField;
    };
    const Default defaults[] = {
        {kMos1PdGivenFlag, &MOS1instance<T>::pd, kMos1DefPdGiven, &MOS1model<T>::defPD},
        {kMos1PsGivenFlag, &MOS1instance<T>::ps, kMos1DefPsGiven, &MOS1model<T>::defPS},
        {kMos1NrdGivenFlag, &MOS1instance<T>::nrd, kMos1DefNrdGiven, &MOS1model<T>::defNRD},
        {kMos1NrsGivenFlag, &MOS1instance<T>::nrs, kMos1DefNrsGiven, &MOS1model<T>::defNRS},
        {kMos1NrbGivenFlag, &MOS1instance<T>::nrb, kMos1DefNrbGiven, &MOS1model<T>::defNRB},
        {kMos1NrgGivenFlag, &MOS1instance<T>::nrg, kMos1DefNrgGiven, &MOS1model<T>::defNRG},
    };
    for (const Default& d : defaults)
        if (!here.Has(d.flag)) here.*(d.field) = model.Given(d.modelBit) ? model.*(d.modelField) : R(0);
    if (!here.Has(kMos1IcVbsGivenFlag)) here.icVBS = 0;
    if (!here.Has(kMos1IcVdsGivenFlag)) here.icVDS = 0;
    if (!here.Has(kMos1IcVgsGivenFlag)) here.icVGS = 0;
    here.von = 0;
    here.vdsat = 0;
}

// The internal node behind a series resistance, or the terminal it stands for
// when the resistance is absent (no r and no sheet resistance times squares).
template <class T>
std::int32_t NodeBehind(CKTcircuit<T>* circuit, const MOS1instance<T>& here, std::int32_t terminal,
                        typename T::Real r, typename T::Real sheet, const wchar_t* suffix) {
    using R = typename T::Real;
    if (r == R(0) && sheet == R(0)) return terminal;
    return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

template <class T>
void SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const MOS1model<T>& model,
                   MOS1instance<T>& here, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    CKTconnectNodes(g, here.SNode(), here.DNode());
    NoteNoDcTerminal(g, here.GNode());
    NoteNoDcTerminal(g, here.BNode());

    if (!here.Has(kMos1MGivenFlag)) here.m = 1;
    if (here.m == R(0)) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        LogWriteNotice(g,
                       FormatWide(L"{:s}: Setting m to zero removes the MOSFET from the circuit\n", shown));
        return;
    }
    ApplyInstanceDefaults(model, here);

    here.states = *stateCount;
    *stateCount += kMos1StateCount;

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
    here.DdPtr = element(d, d);
    here.GgPtr = element(gn, gn);
    here.SsPtr = element(s, s);
    here.BbPtr = element(b, b);
    here.DPdpPtr = element(dp, dp);
    here.SPspPtr = element(sp, sp);
    here.DdpPtr = element(d, dp);
    here.GbPtr = element(gn, b);
    here.GdpPtr = element(gn, dp);
    here.GspPtr = element(gn, sp);
    here.SspPtr = element(s, sp);
    here.BdpPtr = element(b, dp);
    here.BspPtr = element(b, sp);
    here.DPspPtr = element(dp, sp);
    here.DPdPtr = element(dp, d);
    here.BgPtr = element(b, gn);
    here.DPgPtr = element(dp, gn);
    here.SPgPtr = element(sp, gn);
    here.SPsPtr = element(sp, s);
    here.DPbPtr = element(dp, b);
    here.SPbPtr = element(sp, b);
    here.SPdpPtr = element(sp, dp);
    here.GXgxPtr = element(gx, gx);
    here.GXgPtr = element(gx, gn);
    here.GgxPtr = element(gn, gx);
    here.BXbxPtr = element(bx, bx);
    here.BXbPtr = element(bx, b);
    here.BbxPtr = element(b, bx);
}

} // namespace

template <class T> void MOS1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : MOS1models(circuit)) {
        MOS1model<T>& model = entry.model;
        ApplyModelDefaults(model);
        for (MOS1instance<T>& here : entry.instances)
            if (here.IsLive()) SetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

#define TARVEX_MOS1_SETUP(T)                                                                                 \
    template MOS1modelVector<T>& MOS1models<T>(CKTcircuit<T>*);                                              \
    template void MOS1setup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*);
TARVEX_MOS1_SETUP(solver_traits::Binary64T)
TARVEX_MOS1_SETUP(solver_traits::Binary80T)
#undef TARVEX_MOS1_SETUP

} // namespace tarvex
