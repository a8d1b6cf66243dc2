// The signatures of a device type's operations, one function type per kind of
// descriptor slot: the descriptor's slots point at functions of these types, and
// a device header declares each operation by its type
// (`template <class T> SetupSlot<T> BSIM3setup;`), so that every signature is
// written here once. Setters answer 0 when done, 5 for an id they do not handle.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <complex>
#include <cstddef>
#include <cstdint>

namespace tarvex {

class GENmodel;
class GENinstance;
template <class T> struct MatrixFrame;
struct Ndata;

template <class T>
using InstanceParamSlot = std::uint32_t(RegistryCommonState& settings, std::uint32_t id,
                                        ParamVariant<T>* value, GENinstance* instance);
template <class T>
using ModelParamSlot = std::uint32_t(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                                     GENmodel* model);
// Set-up: nodes, matrix elements, and the instances' state slots counted on from *stateCount.
template <class T> using SetupSlot = void(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// A pass over the whole circuit: temperature, initial conditions, accept.
template <class T> using CircuitSlot = void(CKTcircuit<T>* circuit);
// A question about the whole circuit: does an analysis need the operating point, was an off flag cleared.
template <class T> using CircuitQuerySlot = bool(CKTcircuit<T>* circuit);
// One instance: the small-signal load, the serial load.
template <class T> using InstanceSlot = void(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
using TruncationSlot = void(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit,
                            SolverWorker<T>* worker);
template <class T>
using TruncationBlockSlot = void(const DevicePair* pairs, std::size_t count, CKTcircuit<T>* circuit,
                                 SolverWorker<T>* worker);
// The branch equation of the named instance of the type, 0 when none has the name.
template <class T>
using FindBranchSlot = std::uint32_t(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length);
template <class T>
using NoiseSlot = void(int operation, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit,
                       Ndata* data, typename T::Real* total);
// A probe, leg current or voltage of one instance, and its small-signal phasor.
template <class T> using InstanceValueSlot = typename T::Real(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T>
using InstanceComplexSlot = std::complex<typename T::Real>(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex

// The instantiations, for both number types, of a device operation that its
// header declares by its slot type (`template <class T> SetupSlot<T> CAPsetup;`).
#define TARVEX_INSTANTIATE_SLOT(Slot, Function)                                                              \
    template ::tarvex::Slot<::tarvex::solver_traits::Binary64T>                                              \
        Function<::tarvex::solver_traits::Binary64T>;                                                        \
    template ::tarvex::Slot<::tarvex::solver_traits::Binary80T> Function<::tarvex::solver_traits::Binary80T>;
