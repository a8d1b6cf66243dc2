// The parasitic substrate transistor in the small-signal analyses: its real
// conductances from the last operating-point load in the complex matrix (it has
// no charges), its complex terminal currents and its noise.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/bjt/bjt_circuit_values.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <cmath>

namespace tarvex {

namespace {

// Adds the parasitic transistor's conductances to the complex matrix, rebuilds its terminal
// currents from the solved complex voltages with the same conductances, and sums its noise. The
// load must have filled gpi, gmu, gm and go beforehand; these already contain m, while tGbase
// still has to be scaled by area and m here. The base current is derived from the other two, so
// the three sum to zero. A null element pointer is skipped, and only e[0], the real part, is
// changed.
template <class R> void AddReal(R* e, R g) {
    if (e) e[0] += g;
}

} // namespace

template <class T> void BJTparasiticAcLoad(BJTparasiticPNPinstance<T>& pnp) {
    using R = typename T::Real;
    const R gr = pnp.owner->m * pnp.owner->area * pnp.tGbase;
    const R gpi = pnp.gpi, gmu = pnp.gmu, gm = pnp.gm, go = pnp.go;
    // The entries of each row and of each column add up to zero, which conserves current and makes
    // only voltage differences count. For the emitter column: (gpi + gm + go + gr) - (gm + go) -
    // gr - gpi = 0. A term added to one element therefore needs its counterparts in the same row
    // and column.
    AddReal(pnp.emitBasePtr, -(gm + gpi));
    AddReal(pnp.collEmitPtr, -(gm + go));
    AddReal(pnp.termTermPtr, gr);
    AddReal(pnp.emitEmitPtr, gpi + gm + go + gr);
    AddReal(pnp.collCollPtr, go + gmu);
    AddReal(pnp.baseBasePtr, gpi + gmu);
    AddReal(pnp.termEmitPtr, -gr);
    AddReal(pnp.collBasePtr, gm - gmu);
    AddReal(pnp.baseCollPtr, -gmu);
    AddReal(pnp.baseEmitPtr, -gpi);
    AddReal(pnp.emitTermPtr, -gr);
    AddReal(pnp.emitCollPtr, -go);
}

template <class T>
std::complex<typename T::Real> BJTparasiticEmitterCurrentAC(CKTcircuit<T>* circuit,
                                                            const BJTparasiticPNPinstance<T>& pnp) {
    const auto vb = BJTacVoltage(circuit, pnp.pnpBaseTerminal);
    // With an internal emitter node the current is read across the base resistance. Without one
    // both nodes are the same and that drop would be zero, so the current comes from the emitter
    // row of the matrix, where m is already included.
    if (pnp.pnpEmitter != pnp.pnpBaseTerminal)
        return pnp.owner->m * pnp.owner->area * pnp.tGbase * (vb - BJTacVoltage(circuit, pnp.pnpEmitter));
    return (pnp.gpi + pnp.gm) * (vb - BJTacVoltage(circuit, pnp.pnpBase)) +
           pnp.go * (vb - BJTacVoltage(circuit, pnp.pnpCollector));
}

template <class T>
std::complex<typename T::Real> BJTparasiticCollectorCurrentAC(CKTcircuit<T>* circuit,
                                                              const BJTparasiticPNPinstance<T>& pnp) {
    const auto vs = BJTacVoltage(circuit, pnp.pnpCollector), vc = BJTacVoltage(circuit, pnp.pnpBase),
               ve = BJTacVoltage(circuit, pnp.pnpEmitter);
    // This is the collector row of the AC load regrouped into voltage differences: vs gets gmu +
    // go, vc gets gm - gmu, and ve gets -(gm + go).
    return pnp.gmu * (vs - vc) + pnp.go * (vs - ve) + pnp.gm * (vc - ve);
}

template <class T>
std::complex<typename T::Real> BJTparasiticBaseCurrentAC(CKTcircuit<T>* circuit,
                                                         const BJTparasiticPNPinstance<T>& pnp) {
    return -(BJTparasiticEmitterCurrentAC(circuit, pnp) + BJTparasiticCollectorCurrentAC(circuit, pnp));
}

template <class T>
typename T::Real BJTparasiticNoise(CKTcircuit<T>* circuit, const BJTparasiticPNPinstance<T>& pnp,
                                   typename T::Real frequency) {
    using R = typename T::Real;
    const BJTinstance<T>& here = *pnp.owner;
    const auto& model = static_cast<const BJTmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
    const R temp = here.temp;
    const R area = here.area;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const std::int32_t s = pnp.pnpCollector, cp = pnp.pnpBase, b = pnp.pnpBaseTerminal, ep = pnp.pnpEmitter;
    // Terms up to the return are for one device: iC and iB are stored without m, so tGbase is
    // scaled by area alone and m multiplies the total once.
    R sum = NoiseThermalDensity(circuit, ep, b, area * pnp.tGbase, temp);
    sum += NoiseShotDensity(circuit, s, ep, pnp.iC);
    sum += NoiseShotDensity(circuit, cp, s, R(2) * area * pnp.tIsBC);
    sum += NoiseShotDensity(circuit, cp, ep, pnp.iB);
    // The parasitic parameter block is dereferenced unchecked and p_nf is a divisor, so the block
    // must exist and p_nf must be non-zero.
    sum += NoiseShotDensity(circuit, cp, ep, area * pnp.tIsBE / model.parasitic->p_nf);
    sum += NoiseThermalDensity(circuit, cp, s, gmin, temp);
    sum += NoiseThermalDensity(circuit, cp, ep, gmin, temp);
    // Flicker noise takes kf and af from the main transistor's model. The magnitude of iB keeps
    // the power real for a fractional af, and frequency must be non-zero.
    sum += NoiseGainSquared(circuit, cp, ep) * model.kf * std::pow(std::fabs(pnp.iB), model.af) / frequency;
    return here.m * sum;
}

#define TARVEX_BJT_PARASITIC_SMALL_SIGNAL(T)                                                                 \
    template void BJTparasiticAcLoad<T>(BJTparasiticPNPinstance<T>&);                                        \
    template std::complex<typename T::Real> BJTparasiticEmitterCurrentAC<T>(                                 \
        CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&);                                                  \
    template std::complex<typename T::Real> BJTparasiticCollectorCurrentAC<T>(                               \
        CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&);                                                  \
    template std::complex<typename T::Real> BJTparasiticBaseCurrentAC<T>(CKTcircuit<T>*,                     \
                                                                         const BJTparasiticPNPinstance<T>&); \
    template typename T::Real BJTparasiticNoise<T>(CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&,        \
                                                   typename T::Real);
TARVEX_BJT_PARASITIC_SMALL_SIGNAL(solver_traits::Binary64T)
TARVEX_BJT_PARASITIC_SMALL_SIGNAL(solver_traits::Binary80T)
#undef TARVEX_BJT_PARASITIC_SMALL_SIGNAL

} // namespace tarvex
