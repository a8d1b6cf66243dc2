// The bipolar transistor's terminal currents for probes (over the solution the
// last load used) and power legs (over the present solution), and the three leg
// voltages. Each current flows from the external node into the device and is
// rebuilt from the companion model that the last load stamped, so that it agrees
// with the matrix: conductance times voltage difference plus the equivalent
// current. With a terminal resistance it is read across that resistance; the
// collector current without rc is minus the sum of the other three.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bjt/bjt_circuit_values.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_nodes.h"
#include "engine/devices/bipolar/bjt/bjt_terminal_currents.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

// Four current functions evaluate the stamped companion model over whichever solution vector they
// are given, and thin wrappers choose that vector for probes and legs. The conductances and
// equivalent currents are those the last load left in the instance, so a load must come first. A
// branch between two terminals appears in both of their currents with opposite signs; a change on
// one side has to be mirrored on the other. Nothing is written to the instance. The cast is
// unchecked, so the instance passed in must be a bipolar transistor of the same number type.
template <class T> const BJTinstance<T>& Here(GENinstance* instance) {
    return static_cast<const BJTinstance<T>&>(*instance);
}

} // namespace

template <class T>
typename T::Real BJTsubstrateCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                     const BJTinstance<T>& here, const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    // In a lateral device the junction lies between B' and S and ceqsub is counted from B' towards
    // S, hence the minus sign here and the plus sign in the base current. Returning at once leaves
    // out the xcjs part and the parasitic transistor, which belong to vertical devices.
    if (model.lateral) return here.gsub * BJTdrop(v, n.subst, n.basePrime) - here.ceqsub;
    R i = here.gsub * BJTdrop(v, n.subst, n.SubstrateCollector(model.extsub)) + here.ceqsub;
    // The share of the substrate capacitance that connects directly to the external collector; the
    // collector current subtracts the same expression.
    if (model.Given(kBjtXcjsGiven)) i += here.gsubx * BJTdrop(v, n.subst, n.col) + here.ceqsubx;
    // The parasitic transistor's collector is the substrate node, so its collector current enters
    // through this terminal.
    if (here.parasitic) i += BJTparasiticCollectorCurrent(circuit, *here.parasitic, v);
    return i;
}

template <class T>
typename T::Real BJTemitterCurrent(CKTcircuit<T>*, const BJTmodel<T>&, const BJTinstance<T>& here,
                                   const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    // tGe is for one device of unit area, so it needs both factors: tGe = 1, area = 2, m = 3 and a
    // drop of -1 mV give -6 mA. The coefficients used below already include m.
    if (here.tGe != R(0)) return here.m * here.area * here.tGe * BJTdrop(v, n.emit, n.emitPrime);
    // Without an emitter resistance the current is summed from the branches that meet at E'. They
    // are written as flowing towards the emitter, and the leading minus turns them into current
    // entering the device.
    return -((here.gpi + here.gm) * BJTdrop(v, n.basePrime, n.emitPrime) +
             here.go * BJTdrop(v, n.quasi, n.emitPrime) + here.geqcb * BJTdrop(v, n.basePrime, n.quasi) +
             here.ceqbe);
}

template <class T>
typename T::Real BJTbaseCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model, const BJTinstance<T>& here,
                                const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    // The extrinsic base-collector capacitance ends at the external collector when xcjc2 is given,
    // otherwise at Cq. It starts at the external base, ahead of the base resistance, so it is
    // added in both cases below.
    const std::int32_t y = model.Given(kBjtXcjc2Given) ? n.col : n.quasi;
    R i = here.geqbx * BJTdrop(v, n.base, y) + here.ceqbx;
    // The current through the base resistance already carries everything that leaves B'. Adding
    // the junction terms as well would count them twice, so they are summed only when gx is zero.
    // Unlike tGe and tGc, gx already includes m.
    if (here.gx != R(0)) {
        i += here.gx * BJTdrop(v, n.base, n.basePrime);
    } else {
        i += here.gpi * BJTdrop(v, n.basePrime, n.emitPrime) + here.gmu * BJTdrop(v, n.basePrime, n.quasi) +
             here.geqcb * BJTdrop(v, n.basePrime, n.quasi) + here.ceqbe + here.ceqbc;
        if (model.lateral) i += here.gsub * BJTdrop(v, n.basePrime, n.subst) + here.ceqsub;
        // The epitaxial charge branches, from B' to Cq and from B' to C', count only when both the
        // collector region's resistance and its charge parameter are non-zero.
        if (here.tRco != R(0) && model.qco != R(0))
            i += here.gqepi * BJTdrop(v, n.basePrime, n.quasi) + here.ceqqepi +
                 here.gqepix * BJTdrop(v, n.basePrime, n.colPrime) + here.ceqqepix;
        // The whole expression is subtracted, so avalanche current reduces the base current: the
        // gmav and ceqav terms enter with a minus and the gbcav term with a plus.
        i -= here.gmav * BJTdrop(v, n.basePrime, n.emitPrime) -
             here.gbcav * BJTdrop(v, n.basePrime, n.quasi) + here.ceqav;
    }
    // The parasitic emitter connects to the external base, directly or through its own resistance,
    // so its current bypasses gx and is added on either path.
    if (here.parasitic) i += BJTparasiticEmitterCurrent(circuit, *here.parasitic, v);
    return i;
}

template <class T>
typename T::Real BJTcollectorCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                     const BJTinstance<T>& here, const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    // The three other currents must be taken over the same vector v for the sum to balance. None
    // of them calls this function, so there is no recursion.
    if (here.tGc == R(0)) // 0 - sum: a device that carries nothing reads +0
        return R(0) - (BJTemitterCurrent(circuit, model, here, v) + BJTbaseCurrent(circuit, model, here, v) +
                       BJTsubstrateCurrent(circuit, model, here, v));
    // Branches ending at C' or deeper, the parasitic transistor's base among them, are already
    // contained in the current through the collector resistance. Only branches attached to the
    // external collector itself are added after this line.
    R i = here.m * here.area * here.tGc * BJTdrop(v, n.col, n.colPrime);
    // The negative of the base current's extrinsic capacitance term, and present only when that
    // branch really ends at the external collector.
    if (model.Given(kBjtXcjc2Given)) i += here.geqbx * BJTdrop(v, n.col, n.base) - here.ceqbx;
    // With extsub equal to 2 the substrate junction sits at the external collector, so its current
    // does not pass through the collector resistance. For 0 and 1 it joins further in and is
    // already counted.
    if (!model.lateral && model.extsub == 2) i -= here.gsub * BJTdrop(v, n.subst, n.col) + here.ceqsub;
    if (model.Given(kBjtXcjsGiven)) i -= here.gsubx * BJTdrop(v, n.subst, n.col) + here.ceqsubx;
    return i;
}

namespace {

// A terminal current over the solution the last load used (probes) or over the present one (legs).
template <class T, auto Current, bool Present>
typename T::Real CurrentOver(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    // Coefficients are the same for both uses and only the voltages differ, so a probe and a leg
    // of one instance agree only as far as the two solution vectors do.
    return Current(circuit, BJTmodelOf(circuit, here), here, Present ? circuit->rhs : circuit->CKTrhsOld);
}

// The voltage from node From to node To over the present solution.
template <class T, auto From, auto To>
typename T::Real DropOver(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    // From and To are pointers to the instance's node fields, resolved at compile time. The legs
    // below pass external nodes, so terminal resistance drops are included.
    return BJTdrop(circuit->rhs, here.*From, here.*To);
}

} // namespace

template <class T> typename T::Real BJTprobeIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTcollectorCurrent<T>, false>(circuit, instance);
}
template <class T> typename T::Real BJTprobeIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTbaseCurrent<T>, false>(circuit, instance);
}
template <class T> typename T::Real BJTprobeIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTsubstrateCurrent<T>, false>(circuit, instance);
}
template <class T> typename T::Real BJTprobeIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTemitterCurrent<T>, false>(circuit, instance);
}
template <class T> typename T::Real BJTlegIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTcollectorCurrent<T>, true>(circuit, instance);
}
template <class T> typename T::Real BJTlegIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTbaseCurrent<T>, true>(circuit, instance);
}
template <class T> typename T::Real BJTlegIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTsubstrateCurrent<T>, true>(circuit, instance);
}
template <class T> typename T::Real BJTlegIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentOver<T, &BJTemitterCurrent<T>, true>(circuit, instance);
}
template <class T> typename T::Real BJTlegVce(CKTcircuit<T>* circuit, GENinstance* instance) {
    return DropOver<T, &BJTinstance<T>::colNode, &BJTinstance<T>::emitNode>(circuit, instance);
}
template <class T> typename T::Real BJTlegVbe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return DropOver<T, &BJTinstance<T>::baseNode, &BJTinstance<T>::emitNode>(circuit, instance);
}
template <class T> typename T::Real BJTlegVse(CKTcircuit<T>* circuit, GENinstance* instance) {
    return DropOver<T, &BJTinstance<T>::substNode, &BJTinstance<T>::emitNode>(circuit, instance);
}

// The function bodies exist only in this source file, while the operating-point listing also calls
// the base and collector currents. These explicit instantiations provide the symbols it links to,
// and the parameter list must match the definitions.
#define TARVEX_BJT_CURRENT(T, F)                                                                             \
    template typename T::Real F<T>(CKTcircuit<T>*, const BJTmodel<T>&, const BJTinstance<T>&,                \
                                   const std::vector<typename T::Real>&);
#define TARVEX_BJT_PROBES(T)                                                                                 \
    TARVEX_BJT_CURRENT(T, BJTcollectorCurrent)                                                               \
    TARVEX_BJT_CURRENT(T, BJTbaseCurrent)                                                                    \
    TARVEX_BJT_CURRENT(T, BJTsubstrateCurrent)                                                               \
    TARVEX_BJT_CURRENT(T, BJTemitterCurrent)
TARVEX_BJT_PROBES(solver_traits::Binary64T)
TARVEX_BJT_PROBES(solver_traits::Binary80T)
#undef TARVEX_BJT_PROBES
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTprobeIc)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTprobeIb)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTprobeIs)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTprobeIe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTlegIc)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTlegIb)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTlegIs)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTlegIe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTlegVce)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTlegVbe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BJTlegVse)
#undef TARVEX_BJT_CURRENT

} // namespace tarvex
