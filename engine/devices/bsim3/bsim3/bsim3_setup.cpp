// BSIM3 set-up: per model the defaults of every parameter the card did not
// give (the polarity-dependent ones after the polarity), the selectors'
// ranges and the oxide capacitance; per live instance the floating-node
// report, 17 state slots, instance defaults, the multiplier's check, the AC
// non-quasi-static selector, the internal drain, source and charge nodes and
// the 31 matrix elements.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_param_ids.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/devices/scaffold/fet_setup.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// The steps run in order of dependency: selectors and polarity, tox and cox, the table, the
// defaults copied from other fields, last the overlap capacitances. A step moved up would read a
// field that has no value yet. Values the card gave are kept, except selectors out of range.
template <class T> void B3CompleteModel(SolverGlobals<T>& g, CKTcircuit<T>* circuit, BSIM3model<T>& model) {
    using R = typename T::Real;
    using M = BSIM3model<T>;
    // Writes the field but does not mark the parameter as given, so a later Given test, such as
    // the one on dlc below, still tells a card value from a default.
    const auto fill = [&model](std::uint32_t id, R M::*field, R value) {
        if (!model.Given(id)) model.*field = value;
    };
    fill(kB3pGdsnoi, &M::gdsnoi, R(1));
    if (!model.Given(kB3pNmos)) model.type = 1;
    if (!model.Given(kB3pMobmod)) model.mobmod = 1;
    if (!model.Given(kB3pBinunit)) model.binunit = 1;
    if (!model.Given(kB3pParamchk)) model.paramchk = 0;
    // capmod 0-3 and noimod 1-6 are the charge and noise models there are; any
    // other value would leave the charges or the flicker noise undefined.
    FetSettleSelector(g, model.Given(kB3pCapmod), model.capmod, 4, 3, L"capMod");
    if (model.Given(kB3pNoimod) && (model.noimod < 1 || model.noimod > 6)) {
        model.noimod = 1;
        LogWrite(g, L"Warning: noiMod has been set to its default value: 1.\n");
    } else if (!model.Given(kB3pNoimod)) {
        model.noimod = 1;
    }
    // The cast turns a negative nlev into a huge unsigned number (-1 becomes 4294967295), so one
    // comparison rejects both sides of 0 to 3.
    if (static_cast<std::uint32_t>(model.nlev) > 3) {
        model.nlev = 0;
        LogWrite(g, L"Warning: nlev has been set to its default value: 0.\n");
    }
    FetSettleSelector(g, model.Given(kB3pAcnqsmod), model.acnqsmod, 2, 0, L"acnqsMod");
    if (!model.Given(kB3pVersion)) model.version = kBsim3Version;
    fill(kB3pTox, &M::tox, R(1.5e-8));
    // Oxide capacitance per area; the default tox of 1.5e-8 gives about 2.302e-3. The overlap
    // defaults at the end multiply by it, so tox must be settled first.
    model.cox = R(3.453133e-11) / model.tox;

    const bool n = model.type == 1;
    // The values are computed when the array is built, so type, mobmod and tox must be final by
    // now: mobmod 3 gives uc = -0.0465, another mobmod -4.65e-11. For the same reason a row cannot
    // use a default set by another row; such parameters go into the fills after the table.
    const GivenDefault<M, R, std::uint32_t> defaults[] = {
        {kB3pToxm, &M::toxm, model.tox},
        {kB3pXj, &M::xj, R(1.5e-7)},
        {kB3pNsub, &M::nsub, R(6.0e16)},
        {kB3pNch, &M::nch, R(1.7e17)},
        {kB3pXt, &M::xt, R(1.55e-7)},
        {kB3pVbm, &M::vbm, R(-3.0)},
        {kB3pVth0, &M::vth0, n ? R(0.7) : R(-0.7)},
        {kB3pK3, &M::k3, R(80.0)},
        {kB3pW0, &M::w0, R(2.5e-6)},
        {kB3pNlx, &M::nlx, R(1.74e-7)},
        {kB3pDvt0, &M::dvt0, R(2.2)},
        {kB3pDvt1, &M::dvt1, R(0.53)},
        {kB3pDvt2, &M::dvt2, R(-0.032)},
        {kB3pDvt1w, &M::dvt1w, R(5.3e6)},
        {kB3pDvt2w, &M::dvt2w, R(-0.032)},
        {kB3pKt1, &M::kt1, R(-0.11)},
        {kB3pKt2, &M::kt2, R(0.022)},
        {kB3pCdsc, &M::cdsc, R(2.4e-4)},
        {kB3pNfactor, &M::nfactor, R(1.0)},
        {kB3pVoff, &M::voff, R(-0.08)},
        {kB3pU0, &M::u0, n ? R(0.067) : R(0.025)},
        {kB3pUa, &M::ua, R(2.25e-9)},
        {kB3pUa1, &M::ua1, R(4.31e-9)},
        {kB3pUb, &M::ub, R(5.87e-19)},
        {kB3pUb1, &M::ub1, R(-7.61e-18)},
        {kB3pUc, &M::uc, model.mobmod == 3 ? R(-0.0465) : R(-4.65e-11)},
        {kB3pUc1, &M::uc1, model.mobmod == 3 ? R(-0.056) : R(-5.6e-11)},
        {kB3pUte, &M::ute, R(-1.5)},
        {kB3pVsat, &M::vsat, R(8.0e4)},
        {kB3pAt, &M::at, R(3.3e4)},
        {kB3pA0, &M::a0, R(1.0)},
        {kB3pA2, &M::a2, R(1.0)},
        {kB3pKeta, &M::keta, R(-0.047)},
        {kB3pDelta, &M::delta, R(0.01)},
        {kB3pEta0, &M::eta0, R(0.08)},
        {kB3pEtab, &M::etab, R(-0.07)},
        {kB3pPclm, &M::pclm, R(1.3)},
        {kB3pPdiblc1, &M::pdiblc1, R(0.39)},
        {kB3pPdiblc2, &M::pdiblc2, R(0.0086)},
        {kB3pDrout, &M::drout, R(0.56)},
        {kB3pPscbe1, &M::pscbe1, R(4.24e8)},
        {kB3pPscbe2, &M::pscbe2, R(1.0e-5)},
        {kB3pWr, &M::wr, R(1.0)},
        {kB3pBeta0, &M::beta0, R(30.0)},
        {kB3pIjth, &M::ijth, R(0.1)},
        {kB3pLln, &M::lln, R(1.0)},
        {kB3pLwn, &M::lwn, R(1.0)},
        {kB3pWln, &M::wln, R(1.0)},
        {kB3pWwn, &M::wwn, R(1.0)},
        {kB3pElm, &M::elm, R(5.0)},
        {kB3pCkappa, &M::ckappa, R(0.6)},
        {kB3pClc, &M::clc, R(1.0e-7)},
        {kB3pCle, &M::cle, R(0.6)},
        {kB3pVfbcv, &M::vfbcv, R(-1.0)},
        {kB3pAcde, &M::acde, R(1.0)},
        {kB3pMoin, &M::moin, R(15.0)},
        {kB3pNoff, &M::noff, R(1.0)},
        {kB3pCj, &M::cj, R(5.0e-4)},
        {kB3pCjsw, &M::cjsw, R(5.0e-10)},
        {kB3pJs, &M::js, R(1.0e-4)},
        {kB3pPb, &M::pb, R(1.0)},
        {kB3pPbsw, &M::pbsw, R(1.0)},
        {kB3pMj, &M::mj, R(0.5)},
        {kB3pMjsw, &M::mjsw, R(0.33)},
        {kB3pNj, &M::nj, R(1.0)},
        {kB3pXti, &M::xti, R(3.0)},
        {kB3pNoia, &M::noia, n ? R(1.0e20) : R(9.9e18)},
        {kB3pNoib, &M::noib, n ? R(5.0e4) : R(2400.0)},
        {kB3pNoic, &M::noic, n ? R(-1.4e-12) : R(1.4e-12)},
        {kB3pEm, &M::em, R(4.1e7)},
        {kB3pEf, &M::ef, R(1.0)},
        {kB3pAf, &M::af, R(1.0)},
        {kB3pTnom, &M::tnom, static_cast<R>(circuit->tnom)},
    };
    DefaultUngivenModelFields(model, defaults);
    // Defaults that are other parameters' values, after those have theirs.
    fill(kB3pDsub, &M::dsub, model.drout);
    // These take whatever the dc coefficient holds by now. With just ll on the card, llc equals
    // ll, and B3BuildSizeSet then puts the same ll term into dl and dlc.
    fill(kB3pLlc, &M::llc, model.ll);
    fill(kB3pLwc, &M::lwc, model.lw);
    fill(kB3pLwlc, &M::lwlc, model.lwl);
    fill(kB3pWlc, &M::wlc, model.wl);
    fill(kB3pWwc, &M::wwc, model.ww);
    fill(kB3pWwlc, &M::wwlc, model.wwl);
    fill(kB3pDwc, &M::dwc, model.wint);
    fill(kB3pDlc, &M::dlc, model.lint);
    fill(kB3pCjswg, &M::cjswg, model.cjsw);
    fill(kB3pPbswg, &M::pbswg, model.pbsw);
    fill(kB3pMjswg, &M::mjswg, model.mjsw);
    // The 1 inside the logarithm keeps the result positive for any positive tox; tox = 1.5e-8
    // gives ln(27.67) = 3.32 and a cf of about 7.3e-11.
    fill(kB3pCf, &M::cf, R(2.1983327444149834e-11) * std::log(R(1) + R(4.0e-7) / model.tox));
    // Given is tested besides the value because dlc may just have been filled from lint, and such
    // a default must not switch the formula. With dlc = 1e-7 on the card, cgdl = 0 and cox =
    // 2.302e-3, cgdo becomes 2.302e-10; with no dlc and xj = 1.5e-7 it becomes 0.6 * 1.5e-7 *
    // 2.302e-3 = 2.07e-10.
    const bool overlapFromDlc = model.Given(kB3pDlc) && model.dlc > R(0);
    fill(kB3pCgdo, &M::cgdo,
         overlapFromDlc ? model.dlc * model.cox - model.cgdl : R(0.6) * model.xj * model.cox);
    fill(kB3pCgso, &M::cgso,
         overlapFromDlc ? model.dlc * model.cox - model.cgsl : R(0.6) * model.xj * model.cox);
    fill(kB3pCgbo, &M::cgbo, R(2) * model.dwc * model.cox);
}

// Needs a model already run through B3CompleteModel, since nqsmod, acnqsmod and the series
// resistances come from it. Nodes are settled before any matrix element is requested, because
// elements are found by node number.
template <class T>
void B3SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const BSIM3model<T>& model,
                     BSIM3instance<T>& here, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    FetNoteTerminals(g, here);

    // The base is taken before the counter moves: at a count of 100 this instance owns slots 100
    // to 116 and the next live one starts at 117.
    here.states = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kB3StateCount;

    if (!here.Has(kB3GivenL)) here.l = R(5.0e-6);
    if (!here.Has(kB3GivenW)) here.w = R(5.0e-6);
    if (!here.Has(kB3GivenNqsmod)) here.nqsmod = model.nqsmod;
    if (!here.Has(kB3GivenM)) here.m = 1;
    // A given multiplier must count at least a part of a device: zero or a
    // negative count stops the run.
    if (here.Has(kB3GivenM) && here.m <= R(0)) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        RaiseTarvexErrorArgs(L"{:s}: m={:g} mfactor must be positive definite.", shown,
                             static_cast<double>(here.m));
    }
    FetSettleInstanceSelector(g, here.Has(kB3GivenAcnqsmod), here.acnqsmod, 2, model.acnqsmod, L"acnqsMod");

    const R rsh = model.rsh;
    // The condition matches the conductance rule in B3InstanceValues: a positive rsh * nrd or rd
    // yields a nonzero conductance there, which needs an internal node here. Change the two
    // together.
    FetInternalNode(circuit, here, 4, rsh * here.nrd > R(0) || model.rd > R(0), here.DNode(), L"drain");
    FetInternalNode(circuit, here, 5, rsh * here.nrs > R(0) || model.rs > R(0), here.SNode(), L"source");
    // A nonzero cell means the node exists from an earlier set-up, so running this again does not
    // create a second one.
    if (here.nqsmod != 0 && here.nodes[6] == 0)
        here.nodes[6] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"charge")->number);

    // Read after the internal nodes are settled; taken earlier, the primed numbers could be out of
    // date and the elements would land in the wrong rows.
    const std::int32_t d = here.DNode(), gn = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime(), q = here.QNode();
    const auto element = [&matrix](std::int32_t row, std::int32_t col) {
        return spGetElement(matrix, row, col);
    };
    SetUpMosTerminalElements(matrix, MosTerminalNodes{d, gn, s, b, dp, sp}, here);
    // The nine charge elements are requested whatever nqsmod is, so these pointers are also set
    // for an instance without a charge node.
    here.QqPtr = element(q, q);
    here.QdpPtr = element(q, dp);
    here.QspPtr = element(q, sp);
    here.QgPtr = element(q, gn);
    here.QbPtr = element(q, b);
    here.DPqPtr = element(dp, q);
    here.SPqPtr = element(sp, q);
    here.GqPtr = element(gn, q);
    here.BqPtr = element(b, q);
}

} // namespace

// A model is completed before its instances because they copy from it. The state counter runs on
// through all models, and an instance that is not live gets neither slots, nodes nor elements.
template <class T> void BSIM3setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<BSIM3model<T>>(circuit)) {
        BSIM3model<T>& model = entry.model;
        B3CompleteModel(g, circuit, model);
        for (BSIM3instance<T>& here : entry.instances)
            if (here.IsLive()) B3SetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, BSIM3setup)

} // namespace tarvex
