// VDMOS set-up: model defaults and the shunt conductance, then per live instance
// the multiplier (m = 0 takes the instance out of the equations), 16 state slots,
// the internal nodes behind the gate, drain, source and body resistances, the 23
// matrix elements and the floating-node report. Geometry defaults (l, w) belong to
// the temperature slot.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>

namespace tarvex {

namespace {

// Prepares models and instances for loading: VDMOS1setup completes each model, then walks its live
// instances and gives each one its place in the state vector, its nodes and its matrix pointers.
// The running state count is shared with the caller, and each instance moves it on by its own
// block. Nodes must be settled before the matrix elements are requested, since the elements are
// addressed by node number.
template <class T> void ApplyVdmos1ModelDefaults(VDMOS1model<T>& model) {
    using R = typename T::Real;
    using M = VDMOS1model<T>;
    if (!model.Given(kVdmos1BexGiven)) model.bex = R(-1.5);
    if (!model.Given(kVdmos1GdsnoiGiven)) model.gdsnoi = 1;
    if (!model.Given(kVdmos1NlevGiven)) model.nlev = 2;
    // Written as a negated comparison so that zero, negative and NaN values all take the default;
    // an ibv of -1e-6 becomes 1e-10. nbv and ibv have no given bit to ask.
    if (!(model.nbv > R(0))) model.nbv = 1;
    if (!(model.ibv > R(0))) model.ibv = R(1e-10);
    // Must come before lambda is scaled, because it guarantees a positive divisor there.
    if (!(model.Given(kVdmos1MtriodeGiven) && model.mtriode > R(0))) model.mtriode = 1;
    if (!model.Given(kVdmos1TypeGiven)) model.type = 1;
    const GivenDefault<M, R> defaults[] = {
        {kVdmos1NGiven, &M::n, R(1)},     {kVdmos1IsGiven, &M::is, R(1e-14)}, {kVdmos1FcGiven, &M::fc, R(0.5)},
        {kVdmos1MjGiven, &M::m, R(0.5)},  {kVdmos1CgsoGiven, &M::cgso, R(0)}, {kVdmos1VtoGiven, &M::vto, R(0)},
        {kVdmos1KpGiven, &M::kp, R(1)},   {kVdmos1PhiGiven, &M::phi, R(0.6)}, {kVdmos1KfGiven, &M::kf, R(0)},
        {kVdmos1AfGiven, &M::af, R(1)},   {kVdmos1EgGiven, &M::eg, R(1.11)},  {kVdmos1XtiGiven, &M::xti, R(3)},
        {kVdmos1AGiven, &M::a, R(1)},
    };
    // These defaults look at the given bit alone, so an explicit zero, such as kp = 0, is kept.
    DefaultUngivenModelFields(model, defaults);
    // Replaces the card's value in place: lambda = 0.02 with mtriode = 2 is kept as 0.01.
    model.lambda = model.Given(kVdmos1LambdaGiven) ? model.lambda / model.mtriode : R(0);
    if (model.subthres < R(0)) model.subthres = 0;
    // Applies to a given zero as well as to a missing value.
    if (model.vj == R(0)) model.vj = 1;
    // A conductance of 0 stands for no shunt, which also covers rds = 0 without a division by
    // zero.
    model.rdsConductance = model.Given(kVdmos1RdsGiven) && model.rds != R(0) ? R(1) / model.rds : R(0);
}

// The internal node behind a series resistance of the model, or the terminal.
template <class T>
std::int32_t Vdmos1NodeBehind(CKTcircuit<T>* circuit, const VDMOS1instance<T>& here, std::int32_t terminal,
                              typename T::Real r, const wchar_t* suffix) {
    // No extra unknown is created for a zero resistance; both node numbers are then equal, and
    // other slots rely on this when they find the conductance zero.
    if (r == typename T::Real(0)) return terminal;
    return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

template <class T>
void SetUpVdmos1Instance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const VDMOS1model<T>& model,
                         VDMOS1instance<T>& here, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    // Leaves before states, nodes and matrix pointers are assigned, so the pointers of such an
    // instance stay null. Code that uses them or the state slots has to test m first, as the noise
    // and probe functions do.
    if (here.Has(kVdmos1MGivenFlag) && here.m == R(0)) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        LogWriteNotice(g,
                       FormatWide(L"{:s}: Setting m to zero removes the MOSFET from the circuit\n", shown));
        return;
    }
    if (!here.Has(kVdmos1MGivenFlag)) here.m = 1;
    if (!here.Has(kVdmos1IcVdsGivenFlag)) here.icVDS = 0;
    if (!here.Has(kVdmos1IcVgsGivenFlag)) here.icVGS = 0;
    here.von = 0;
    here.vdsat = 0;

    // The offset is taken before the count moves on: at a count of 32 this instance owns slots 32
    // to 47 and the next block starts at 48.
    here.states = *stateCount;
    *stateCount += kVdmos1StateCount;

    // The card's gate has to be saved first, because the next line overwrites nodes[1] with the
    // internal gate and reads the saved node through GNodeExt.
    here.nodes[3] = here.nodes[1];
    here.nodes[1] = Vdmos1NodeBehind(circuit, here, here.GNodeExt(), model.rg, L"gate");
    here.nodes[5] = Vdmos1NodeBehind(circuit, here, here.DNode(), model.rd, L"drain");
    here.nodes[6] = Vdmos1NodeBehind(circuit, here, here.SNode(), model.rs, L"source");
    // The body resistance hangs on the drain, so with rb = 0 the body node is the drain itself.
    here.nodes[4] = Vdmos1NodeBehind(circuit, here, here.DNode(), model.rb, L"body");

    const std::int32_t d = here.DNode(), gn = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime(), gx = here.GNodeExt();
    auto element = [&matrix](std::int32_t row, std::int32_t col) { return spGetElement(matrix, row, col); };
    // When a resistance is zero, some of these requests name the same row and column; with rd = 0,
    // for example, (d, d), (dp, dp), (d, dp) and (dp, d) are one position.
    here.DdPtr = element(d, d);
    here.GgPtr = element(gn, gn);
    here.SsPtr = element(s, s);
    here.DPdpPtr = element(dp, dp);
    here.SPspPtr = element(sp, sp);
    here.GXgxPtr = element(gx, gx);
    here.BbPtr = element(b, b);
    here.DdpPtr = element(d, dp);
    here.DPdPtr = element(dp, d);
    here.GdpPtr = element(gn, dp);
    here.DPgPtr = element(dp, gn);
    here.GspPtr = element(gn, sp);
    here.SPgPtr = element(sp, gn);
    here.SspPtr = element(s, sp);
    here.SPsPtr = element(sp, s);
    here.DPspPtr = element(dp, sp);
    here.SPdpPtr = element(sp, dp);
    here.GXgPtr = element(gx, gn);
    here.GgxPtr = element(gn, gx);
    here.BdPtr = element(b, d);
    here.DbPtr = element(d, b);
    here.BsPtr = element(b, s);
    here.SbPtr = element(s, b);

    // For the floating-node report drain and source count as connected, while the gate is noted as
    // a terminal without a DC path. The card's own nodes are passed, not the internal ones.
    CKTconnectNodes(g, here.SNode(), here.DNode());
    NoteNoDcTerminal(g, here.GNodeExt());
}

} // namespace

template <class T> void VDMOS1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : ModelsOf<VDMOS1model<T>>(circuit)) {
        VDMOS1model<T>& model = entry.model;
        ApplyVdmos1ModelDefaults(model);
        for (VDMOS1instance<T>& here : entry.instances)
            if (here.IsLive()) SetUpVdmos1Instance(*matrix, circuit, model, here, stateCount);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, VDMOS1setup)

} // namespace tarvex
