// Bipolar transistor set-up: model defaults and checks, the substrate
// connection point, internal nodes, matrix elements and 27 state entries per
// enabled instance (an instance with m = 0, from area 0, gets none and takes no
// part in the analyses); initial conditions from the node voltages; and the
// question whether an instance can carry a substrate current at all.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <string>

namespace tarvex {

namespace {

// Walks the bipolar models one at a time, settling each model record before any of its instances
// is touched, because the choice of nodes and matrix positions reads the cleaned-up values.
// "Given" flags carry decisions forward: clearing one in a model step keeps the instance step from
// requesting the matching elements. Instances share one running state counter and keep the
// positions they obtain for later loads. BJTic and BJThasSubstrateCurrent work on the same
// records, and the latter relies on set-up having defaulted the model and zeroed m where area is
// 0.
template <class T> void DefaultUnlessGiven(BJTmodel<T>& model, unsigned bit, typename T::Real& field,
                                           typename T::Real value) {
    if (!model.Given(bit)) field = value;
}

// Where the substrate attaches and how much of its capacitance sits at the external collector.
template <class T> void ChooseSubstrateConnection(const CKTcircuit<T>* circuit, BJTmodel<T>& model) {
    using R = typename T::Real;
    // CKTtolviFix acts as a circuit-wide floor under the model's own extsub. A parasitic then
    // lifts anything below 1 to 1, so a vertical device with one never attaches its substrate at
    // the quasi node.
    model.extsub = std::max(model.extsub, circuit->CKTtolviFix);
    if (model.extsub < 1 && model.parasitic) model.extsub = 1;
    const bool xcjsInForce = model.Given(kBjtXcjsGiven) && model.lateral == 0 && model.xcjs < R(1) &&
                             model.extsub < 2 && model.cjs > R(0);
    // The condition already demands xcjs < 1, so the clamp only changes negative values: -0.2
    // becomes 0, while 0.3 stays.
    if (xcjsInForce)
        model.xcjs = std::clamp(model.xcjs, R(0), R(1));
    else {
        // Clearing the flag matters as much as the value: SetUpInstance tests it to decide whether
        // the external collector gets its own elements to the substrate.
        model.ClearGiven(kBjtXcjsGiven);
        model.xcjs = 1;
    }
    // Only -1 and 1 override the form; another subs leaves lateral as it was. BJTsetup applies the
    // same rule earlier to decide about the parasitic, so the two must stay in step.
    if (model.subs == -1) model.lateral = 1;
    if (model.subs == 1) model.lateral = 0;
}

// Fills in what the card left out, in dependency order: type before the polarity-dependent
// defaults, is before the currents derived from it, and the gain checks last, when only an
// explicitly given bf or br can still fail them.
template <class T> void ApplyModelDefaults(CKTcircuit<T>* circuit, BJTmodel<T>& model) {
    using R = typename T::Real;
    using M = BJTmodel<T>;
    SolverGlobalsCommon& g = OwnerOf(circuit);
    // No flag is consulted for these two, so an entered zero or negative value is replaced just
    // like a missing one.
    if (model.nbvbe <= R(0)) model.nbvbe = 1;
    if (model.ibvbe <= R(0)) model.ibvbe = R(1e-10);
    if (model.type != -1) model.type = 1;

    // Ties a flag to a pointer to member, so that a single loop can default fields of different
    // names.
    struct Default {
        unsigned bit;
        R M::*field;
        R value;
    };
    const Default before[] = {
        {kBjtIsGiven, &M::is, R(1e-16)}, {kBjtBfGiven, &M::bf, R(100)},  {kBjtNfGiven, &M::nf, R(1)},
        {kBjtNeGiven, &M::ne, R(1.5)},   {kBjtBrGiven, &M::br, R(1)},    {kBjtNrGiven, &M::nr, R(1)},
        {kBjtNcGiven, &M::nc, R(2)},     {kBjtRbGiven, &M::rb, R(0)},    {kBjtReGiven, &M::re, R(0)},
        {kBjtRcGiven, &M::rc, R(0)},     {kBjtCjeGiven, &M::cje, R(0)},  {kBjtVjeGiven, &M::vje, R(0.75)},
        {kBjtMjeGiven, &M::mje, R(0.33)}, {kBjtTfGiven, &M::tf, R(0)},   {kBjtXtfGiven, &M::xtf, R(0)},
        {kBjtItfGiven, &M::itf, R(0)},
    };
    for (const Default& d : before) DefaultUnlessGiven(model, d.bit, model.*(d.field), d.value);

    // Excess phase runs ahead of the current in a transient: a negative delay would make it acausal.
    if (!model.Given(kBjtPtfGiven)) {
        model.ptf = 0;
    } else if (model.ptf < R(0) && circuit->analysisName.size() >= 5 &&
               std::wstring_view(circuit->analysisName).starts_with(L".tran")) {
        // Other analyses keep a negative ptf. The zero is written into the model itself, so a
        // repeated set-up finds nothing negative and does not log again.
        LogWriteNotice(g, FormatWide(L"BJT model {:s}: PTF(excess phase)={:g} Negative values aren't allowed in "
                                     L".tran analysis.  Clearing to zero.",
                                     model.name, static_cast<double>(model.ptf)));
        model.ptf = 0;
    }

    // Must run before the xcjc2 step. With only xcjc2 given, the flag of xcjc stays unset, and a
    // later default would write 1 over the copied value.
    const Default junction[] = {
        {kBjtCjcGiven, &M::cjc, R(0)},
        {kBjtVjcGiven, &M::vjc, R(0.75)},
        {kBjtMjcGiven, &M::mjc, R(0.33)},
        {kBjtXcjcGiven, &M::xcjc, R(1)},
    };
    for (const Default& d : junction) DefaultUnlessGiven(model, d.bit, model.*(d.field), d.value);

    // An xcjc2 below 1 replaces xcjc and keeps its flag, which later requests the base to external
    // collector elements: 0.3 gives xcjc = 0.3, and -0.5 gives 0. At 1 or above the flag is
    // dropped and xcjc stands.
    if (model.Given(kBjtXcjc2Given)) {
        if (model.xcjc2 < R(1)) {
            if (model.xcjc2 < R(0)) model.xcjc2 = 0;
            model.xcjc = model.xcjc2;
        } else {
            model.ClearGiven(kBjtXcjc2Given);
        }
    }

    // Type is already normalised to 1 or -1, so an entered 0 counts as NPN here and takes cn =
    // 2.42 and d = 0.87.
    const bool npn = model.type == 1;
    const Default after[] = {
        {kBjtTrGiven, &M::tr, R(0)},
        {kBjtCjsGiven, &M::cjs, R(0)},
        {kBjtVjsGiven, &M::vjs, R(0.75)},
        {kBjtMjsGiven, &M::mjs, R(0)},
        {kBjtXtbGiven, &M::xtb, R(0)},
        {kBjtEgGiven, &M::eg, R(1.11)},
        {kBjtXtiGiven, &M::xti, R(3)},
        {kBjtKfGiven, &M::kf, R(0)},
        {kBjtAfGiven, &M::af, R(1)},
        {kBjtNsGiven, &M::ns, R(1)},
        {kBjtIssGiven, &M::iss, R(0)},
        {kBjtNkGiven, &M::nk, R(0.5)},
        {kBjtCnGiven, &M::cn, npn ? R(2.42) : R(2.2)},
        {kBjtDGiven, &M::d, npn ? R(0.87) : R(0.52)},
        {kBjtGammaGiven, &M::gamma, R(1e-11)},
        {kBjtQcoGiven, &M::qco, R(0)},
        {kBjtRcoGiven, &M::rco, R(0)},
        {kBjtVgGiven, &M::vg, R(1.206)},
        {kBjtVoGiven, &M::vo, R(10)},
    };
    for (const Default& d : after) DefaultUnlessGiven(model, d.bit, model.*(d.field), d.value);
    if (!model.Given(kBjtQuasimodGiven)) model.quasimod = 0;

    // A leakage value at or above the threshold is read as a multiple of is, which must therefore
    // have its default by now. With is = 1e-16, a qualifying ise of 5 becomes 5e-16. A later
    // set-up would multiply again only if the product still reached the threshold.
    if (model.ise >= R(kBjtLeakageIsMultiple)) model.ise *= model.is;
    if (model.isc >= R(kBjtLeakageIsMultiple)) model.isc *= model.is;
    DefaultUnlessGiven(model, kBjtIbcGiven, model.ibc, model.is);
    DefaultUnlessGiven(model, kBjtIbeGiven, model.ibe, model.is);
    if (model.nbvcbo == R(0)) model.nbvcbo = 5;

    if (model.bf <= R(0)) RaiseTarvexErrorStr(L"BJT {:s}: BF must be positive definite.\n", model.name);
    if (model.br <= R(0)) RaiseTarvexErrorStr(L"BJT {:s}: BR must be positive definite.\n", model.name);
}

template <class T> std::int32_t InternalNode(CKTcircuit<T>* circuit, const BJTinstance<T>& here, const wchar_t* suffix) {
    return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

template <class T>
void SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const BJTmodel<T>& model, BJTinstance<T>& here,
                   int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    // Only an explicit area can be negative or zero; a missing one becomes 1.
    if (here.Has(kBjtAreaGivenFlag)) {
        if (here.area < R(0)) {
            std::wstring shown;
            HierVarNameCap(shown, here.name);
            RaiseTarvexErrorStr(L"{:s}: Negative BJT area is not allowed.", shown);
        }
    } else {
        here.area = 1;
    }
    if (!here.Has(kBjtMGivenFlag)) here.m = 1;
    // Comes after the default of m, so zero area wins even over a given m. The return below then
    // precedes every node, state and matrix request.
    if (here.area == R(0)) here.m = 0;
    if (here.m == R(0)) return;

    const std::int32_t c = here.colNode, b = here.baseNode, e = here.emitNode, s = here.substNode;
    CKTconnectNodes(g, b, c);
    CKTconnectNodes(g, b, e);
    CKTconnectNodes(g, e, c);
    NoteNoDcTerminal(g, s);

    // A nonzero resistance needs a node of its own; a zero one folds the inner node onto its
    // neighbour. The test for 0 reuses a node made by an earlier set-up instead of making another.
    if (model.rc != R(0)) {
        if (here.colPrimeNode == 0) here.colPrimeNode = InternalNode(circuit, here, L"collector");
    } else {
        here.colPrimeNode = c;
    }
    // The quasi node lies behind the collector prime node and falls back to it, so that one must
    // be settled first. With rc = 10 and rco = 0 both are the new collector node; with both
    // resistances zero, both are c.
    if (model.rco != R(0)) {
        if (here.quasiNode == 0) here.quasiNode = InternalNode(circuit, here, L"quasi");
    } else {
        here.quasiNode = here.colPrimeNode;
    }
    if (model.rb != R(0)) {
        if (here.basePrimeNode == 0) here.basePrimeNode = InternalNode(circuit, here, L"base");
    } else {
        here.basePrimeNode = b;
    }
    if (model.re != R(0)) {
        if (here.emitPrimeNode == 0) here.emitPrimeNode = InternalNode(circuit, here, L"emitter");
    } else {
        here.emitPrimeNode = e;
    }

    // The block starts at the counter's present value: a count of 54 gives stateBase 54 and leaves
    // 81 for whoever comes next.
    here.stateBase = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kBjtStatesPerInstance;

    const std::int32_t cp = here.colPrimeNode, cq = here.quasiNode, bp = here.basePrimeNode, ep = here.emitPrimeNode;
    auto element = [&matrix](std::int32_t row, std::int32_t col) { return spGetElement(matrix, row, col); };
    // Folded nodes make several of these requests name one position. With rb = 0, bp equals b, and
    // the base, base prime and both cross elements all ask for (b, b).
    here.colPrimeColPtr = element(cp, c);
    here.colColPrimePtr = element(c, cp);
    here.colQuasiPtr = element(c, cq);
    here.baseBasePrimePtr = element(b, bp);
    here.emitEmitPrimePtr = element(e, ep);
    here.quasiColPtr = element(cq, c);
    here.quasiBasePrimePtr = element(cq, bp);
    here.quasiEmitPrimePtr = element(cq, ep);
    here.basePrimeBasePtr = element(bp, b);
    here.basePrimeQuasiPtr = element(bp, cq);
    here.basePrimeEmitPrimePtr = element(bp, ep);
    here.emitPrimeEmitPtr = element(ep, e);
    here.emitPrimeQuasiPtr = element(ep, cq);
    here.emitPrimeBasePrimePtr = element(ep, bp);
    here.colColPtr = element(c, c);
    here.baseBasePtr = element(b, b);
    here.emitEmitPtr = element(e, e);
    here.quasiQuasiPtr = element(cq, cq);
    here.basePrimeBasePrimePtr = element(bp, bp);
    here.emitPrimeEmitPrimePtr = element(ep, ep);
    here.baseQuasiPtr = element(b, cq);
    here.quasiBasePtr = element(cq, b);
    here.substSubstPtr = element(s, s);

    // The substrate junction faces the base of a lateral device, else the collector node extsub names.
    const std::int32_t substCon = model.lateral ? bp : model.extsub == 0 ? cq : model.extsub == 1 ? cp : c;
    // For a vertical device extsub 0 picks cq, 1 picks cp and 2 picks c. The choice makes no
    // difference when rc and rco are both zero.
    here.substConSubstPtr = element(substCon, s);
    here.substSubstConPtr = element(s, substCon);
    if (!model.lateral && model.Given(kBjtXcjsGiven)) {
        here.colSubstPtr = element(c, s);
        here.substColPtr = element(s, c);
    }

    here.colPrimeBasePrimePtr = element(cp, bp);
    here.colPrimeColPrimePtr = element(cp, cp);
    here.quasiColPrimePtr = element(cq, cp);
    here.colPrimeQuasiPtr = element(cp, cq);
    here.basePrimeColPrimePtr = element(bp, cp);

    if (model.Given(kBjtXcjc2Given)) {
        here.baseColPtr = element(b, c);
        here.colBasePtr = element(c, b);
    }
    // Here substCon was bp, so these two ask for the same positions as substConSubstPtr and
    // substSubstConPtr.
    if (model.lateral) {
        here.basePrimeSubstPtr = element(bp, s);
        here.substBasePrimePtr = element(s, bp);
    }

    if (model.parasitic) {
        // Each set-up replaces the previous companion. Its owner is the address of this record, so
        // the link holds only while the record is not moved.
        here.parasitic = std::make_unique<BJTparasiticPNPinstance<T>>();
        here.parasitic->owner = &here;
        BJTparasiticSetupInstance(&matrix, circuit, *here.parasitic, stateCount);
    }
}

} // namespace

template <class T> void BJTsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobalsCommon& g = OwnerOf(circuit);
    for (auto& entry : BJTmodels(circuit)) {
        BJTmodel<T>& model = entry.model;
        // A lateral device has no vertical substrate transistor: its p_ parameters
        // are dropped, as the message says, before they choose the substrate
        // connection, and the run goes on. Lateral is the form subs leaves, which
        // overrides lpnp and lnpn.
        const bool lateral = model.subs == -1 || (model.subs != 1 && model.lateral);
        if (lateral && model.parasitic) {
            LogWriteNotice(g, L"The parasitic PNP device of NPN transistors (The \"p_...\" parameters) are only "
                              L"supported for vertical devices -- ignoring.\n");
            // With the pointer gone, extsub is not raised on its account and no instance builds a
            // companion.
            model.parasitic.reset();
        }
        ChooseSubstrateConnection(circuit, model);
        ApplyModelDefaults(circuit, model);
        BJTparasiticSetupModel(g, model);
        for (BJTinstance<T>& here : entry.instances)
            if (here.IsLive()) SetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

template <class T> void BJTic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    for (auto& entry : BJTmodels(circuit))
        for (BJTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const auto at = [&v](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
            // External nodes are used, so drops across rb, rc and re are included. The flag stays
            // unset, so a later call takes fresh voltages, while given values survive. Base 0.7,
            // collector 5 and emitter 0 yield icVBE = 0.7 and icVCE = 5.
            if (!here.Has(kBjtIcVbeGivenFlag)) here.icVBE = at(here.baseNode) - at(here.emitNode);
            if (!here.Has(kBjtIcVceGivenFlag)) here.icVCE = at(here.colNode) - at(here.emitNode);
        }
}

// The first live instance with exactly this name decides. Any one of cjs, iss or a parasitic is
// enough for true, unless m is 0.
template <class T> bool BJThasSubstrateCurrent(CKTcircuit<T>* circuit, std::wstring_view name) {
    using R = typename T::Real;
    for (auto& entry : BJTmodels(circuit))
        for (BJTinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.name != name) continue;
            if (here.m == R(0)) return false;
            const BJTmodel<T>& model = entry.model;
            return model.cjs != R(0) || model.iss != R(0) || model.parasitic != nullptr;
        }
    // An unmatched name also answers true, so true does not prove that the instance exists.
    return true;
}

// The template body is visible only in this source, so callers elsewhere link against these
// explicit instantiations, one for each number type.
#define TARVEX_BJT_SETUP(T)                                                                                  \
    template bool BJThasSubstrateCurrent<T>(CKTcircuit<T>*, std::wstring_view);
TARVEX_BJT_SETUP(solver_traits::Binary64T)
TARVEX_BJT_SETUP(solver_traits::Binary80T)
#undef TARVEX_BJT_SETUP
TARVEX_INSTANTIATE_SLOT(SetupSlot, BJTsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, BJTic)

} // namespace tarvex
