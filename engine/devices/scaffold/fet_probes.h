// What the probes and power legs of the FETs read: an instance's model, its
// state-0 slots, the voltage between two terminals of the solution, the source
// current that closes the sum of the others, and when a gate's charging
// current is no current yet (an operating point, a DC sweep, the transient's
// operating point). The currents are into the device, in circuit polarity.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"

#include <complex>
#include <cstddef>
#include <cstdint>

namespace tarvex {

template <class M, class T> const M& FetModelOf(CKTcircuit<T>* circuit, const GENinstance& here) {
    return static_cast<const M&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

template <class T>
typename T::Real FetState0(const CKTcircuit<T>* circuit, std::size_t first, std::size_t slot) {
    return circuit->states[0][first + slot];
}

template <class T>
typename T::Real FetNodeDrop(const CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b) {
    return circuit->CKTrhsOld[static_cast<std::size_t>(a)] - circuit->CKTrhsOld[static_cast<std::size_t>(b)];
}

// The leg voltage from terminal `from` to terminal `to` (cells of the instance's nodes).
template <class I, class T, std::size_t kFrom, std::size_t kTo>
typename T::Real FetLegVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const I&>(*instance);
    return FetNodeDrop(circuit, here.nodes[kFrom], here.nodes[kTo]);
}

// The source current of a four-terminal device: minus the sum of the others.
template <class T, auto kId, auto kIg, auto kIb>
typename T::Real FetSourceCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto id = kId(circuit, instance);
    const auto ig = kIg(circuit, instance);
    const auto ib = kIb(circuit, instance);
    return -(id + ig + ib);
}

// The analysis is an operating point or DC sweep, or the transient's operating
// point: a charge's current is not yet a current.
template <class T> bool FetNoChargingCurrent(const CKTcircuit<T>* circuit) {
    const std::uint32_t analysis = circuit->CKTsetupMode;
    return (analysis & 3u) != 0 || ((analysis & 8u) != 0 && (circuit->mode & MODETRANOP) != 0);
}

// The transient's operating point alone.
template <class T> bool FetTransientOperatingPoint(const CKTcircuit<T>* circuit) {
    return (circuit->CKTsetupMode & 8u) != 0 && (circuit->mode & MODETRANOP) != 0;
}

} // namespace tarvex

// The instantiations, for both number types, of a three-terminal FET's probe
// functions: the drain, gate and source currents, their small-signal
// counterparts and the two leg voltages.
#define TARVEX_INSTANTIATE_FET_LEGS_FOR(T, id, ig, is, acId, acIg, acIs, v1, v2)                             \
    template typename T::Real id<T>(CKTcircuit<T>*, GENinstance*);                                           \
    template typename T::Real ig<T>(CKTcircuit<T>*, GENinstance*);                                           \
    template typename T::Real is<T>(CKTcircuit<T>*, GENinstance*);                                           \
    template std::complex<typename T::Real> acId<T>(CKTcircuit<T>*, GENinstance*);                           \
    template std::complex<typename T::Real> acIg<T>(CKTcircuit<T>*, GENinstance*);                           \
    template std::complex<typename T::Real> acIs<T>(CKTcircuit<T>*, GENinstance*);                           \
    template typename T::Real v1<T>(CKTcircuit<T>*, GENinstance*);                                           \
    template typename T::Real v2<T>(CKTcircuit<T>*, GENinstance*);
#define TARVEX_INSTANTIATE_FET_LEGS(...)                                                                     \
    TARVEX_INSTANTIATE_FET_LEGS_FOR(::tarvex::solver_traits::Binary64T, __VA_ARGS__)                         \
    TARVEX_INSTANTIATE_FET_LEGS_FOR(::tarvex::solver_traits::Binary80T, __VA_ARGS__)
