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

template <class T> const BJTinstance<T>& Here(GENinstance* instance) {
    return static_cast<const BJTinstance<T>&>(*instance);
}

} // namespace

template <class T>
typename T::Real BJTsubstrateCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                     const BJTinstance<T>& here, const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    if (model.lateral) return here.gsub * BJTdrop(v, n.subst, n.basePrime) - here.ceqsub;
    R i = here.gsub * BJTdrop(v, n.subst, n.SubstrateCollector(model.extsub)) + here.ceqsub;
    if (model.Given(kBjtXcjsGiven)) i += here.gsubx * BJTdrop(v, n.subst, n.col) + here.ceqsubx;
    if (here.parasitic) i += BJTparasiticCollectorCurrent(circuit, *here.parasitic, v);
    return i;
}

template <class T>
typename T::Real BJTemitterCurrent(CKTcircuit<T>*, const BJTmodel<T>&, const BJTinstance<T>& here,
                                   const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    if (here.tGe != R(0)) return here.m * here.area * here.tGe * BJTdrop(v, n.emit, n.emitPrime);
    return -((here.gpi + here.gm) * BJTdrop(v, n.basePrime, n.emitPrime) +
             here.go * BJTdrop(v, n.quasi, n.emitPrime) + here.geqcb * BJTdrop(v, n.basePrime, n.quasi) +
             here.ceqbe);
}

template <class T>
typename T::Real BJTbaseCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model, const BJTinstance<T>& here,
                                const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    const std::int32_t y = model.Given(kBjtXcjc2Given) ? n.col : n.quasi;
    R i = here.geqbx * BJTdrop(v, n.base, y) + here.ceqbx;
    if (here.gx != R(0)) {
        i += here.gx * BJTdrop(v, n.base, n.basePrime);
    } else {
        i += here.gpi * BJTdrop(v, n.basePrime, n.emitPrime) + here.gmu * BJTdrop(v, n.basePrime, n.quasi) +
             here.geqcb * BJTdrop(v, n.basePrime, n.quasi) + here.ceqbe + here.ceqbc;
        if (model.lateral) i += here.gsub * BJTdrop(v, n.basePrime, n.subst) + here.ceqsub;
        if (here.tRco != R(0) && model.qco != R(0))
            i += here.gqepi * BJTdrop(v, n.basePrime, n.quasi) + here.ceqqepi +
                 here.gqepix * BJTdrop(v, n.basePrime, n.colPrime) + here.ceqqepix;
        i -= here.gmav * BJTdrop(v, n.basePrime, n.emitPrime) -
             here.gbcav * BJTdrop(v, n.basePrime, n.quasi) + here.ceqav;
    }
    if (here.parasitic) i += BJTparasiticEmitterCurrent(circuit, *here.parasitic, v);
    return i;
}

template <class T>
typename T::Real BJTcollectorCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                     const BJTinstance<T>& here, const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const BJTnodes n = BJTnodesOf(here);
    if (here.tGc == R(0)) // 0 - sum: a device that carries nothing reads +0
        return R(0) - (BJTemitterCurrent(circuit, model, here, v) + BJTbaseCurrent(circuit, model, here, v) +
                       BJTsubstrateCurrent(circuit, model, here, v));
    R i = here.m * here.area * here.tGc * BJTdrop(v, n.col, n.colPrime);
    if (model.Given(kBjtXcjc2Given)) i += here.geqbx * BJTdrop(v, n.col, n.base) - here.ceqbx;
    if (!model.lateral && model.extsub == 2) i -= here.gsub * BJTdrop(v, n.subst, n.col) + here.ceqsub;
    if (model.Given(kBjtXcjsGiven)) i -= here.gsubx * BJTdrop(v, n.subst, n.col) + here.ceqsubx;
    return i;
}

template <class T> typename T::Real BJTprobeIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTcollectorCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->CKTrhsOld);
}
template <class T> typename T::Real BJTprobeIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTbaseCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->CKTrhsOld);
}
template <class T> typename T::Real BJTprobeIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTsubstrateCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->CKTrhsOld);
}
template <class T> typename T::Real BJTprobeIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTemitterCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->CKTrhsOld);
}
template <class T> typename T::Real BJTlegIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTcollectorCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->rhs);
}
template <class T> typename T::Real BJTlegIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTbaseCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->rhs);
}
template <class T> typename T::Real BJTlegIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTsubstrateCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->rhs);
}
template <class T> typename T::Real BJTlegIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTemitterCurrent(circuit, BJTmodelOf(circuit, here), here, circuit->rhs);
}
template <class T> typename T::Real BJTlegVce(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTdrop(circuit->rhs, here.colNode, here.emitNode);
}
template <class T> typename T::Real BJTlegVbe(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTdrop(circuit->rhs, here.baseNode, here.emitNode);
}
template <class T> typename T::Real BJTlegVse(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Here<T>(instance);
    return BJTdrop(circuit->rhs, here.substNode, here.emitNode);
}

#define TARVEX_BJT_CURRENT(T, F)                                                                             \
    template typename T::Real F<T>(CKTcircuit<T>*, const BJTmodel<T>&, const BJTinstance<T>&,                \
                                   const std::vector<typename T::Real>&);
#define TARVEX_BJT_PROBES(T)                                                                                 \
    TARVEX_BJT_CURRENT(T, BJTcollectorCurrent)                                                               \
    TARVEX_BJT_CURRENT(T, BJTbaseCurrent)                                                                    \
    TARVEX_BJT_CURRENT(T, BJTsubstrateCurrent)                                                               \
    TARVEX_BJT_CURRENT(T, BJTemitterCurrent)                                                                 \
    template typename T::Real BJTprobeIc<T>(CKTcircuit<T>*, GENinstance*);                                   \
    template typename T::Real BJTprobeIb<T>(CKTcircuit<T>*, GENinstance*);                                   \
    template typename T::Real BJTprobeIs<T>(CKTcircuit<T>*, GENinstance*);                                   \
    template typename T::Real BJTprobeIe<T>(CKTcircuit<T>*, GENinstance*);                                   \
    template typename T::Real BJTlegIc<T>(CKTcircuit<T>*, GENinstance*);                                     \
    template typename T::Real BJTlegIb<T>(CKTcircuit<T>*, GENinstance*);                                     \
    template typename T::Real BJTlegIs<T>(CKTcircuit<T>*, GENinstance*);                                     \
    template typename T::Real BJTlegIe<T>(CKTcircuit<T>*, GENinstance*);                                     \
    template typename T::Real BJTlegVce<T>(CKTcircuit<T>*, GENinstance*);                                    \
    template typename T::Real BJTlegVbe<T>(CKTcircuit<T>*, GENinstance*);                                    \
    template typename T::Real BJTlegVse<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_BJT_PROBES(solver_traits::Binary64T)
TARVEX_BJT_PROBES(solver_traits::Binary80T)
#undef TARVEX_BJT_PROBES
#undef TARVEX_BJT_CURRENT

} // namespace tarvex
