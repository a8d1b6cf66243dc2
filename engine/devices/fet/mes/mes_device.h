// The MESFET's operations: the Z card reader, parameter tables and setters,
// set-up, temperature update, the parallel load and truncation error (on the
// solver threads), initial conditions, AC load, noise, probes, power legs, the
// listing and the off-flag clearing (on the simulation thread). The device has
// no temperature dependence: its gate diodes use the thermal voltage at 300.15 K.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/fet/junction_fet_params.h"
#include "engine/devices/fet/mes/mes_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// Where the parse tables keep the deck's default Z model "Z".
inline constexpr std::size_t kMesDefaultModelSlot = 17;
inline constexpr int kMesStatesPerInstance = 12;
// k T / q at 300.15 K (k = 1.3806503e-23, q = 1.602176462e-19): the gate diodes' thermal voltage.
inline constexpr double kMesVt0 = 0.025864952917090102;

// State-vector entries of an instance, from its stateBase (a charge at k, its
// current at k+1; after the small-signal pass the charge entries hold the
// capacitances). Values are per unit multiplicity.
enum MesState : std::uint32_t {
    kMesVgs = 0,
    kMesVgd = 1,
    kMesCg = 2,
    kMesCd = 3,
    kMesGm = 4,
    kMesGds = 5,
    kMesGgs = 6,
    kMesGgd = 7,
    kMesQgs = 8,
    kMesCqgs = 9,
    kMesQgd = 10,
    kMesCqgd = 11,
};

// The MESFET's own instance parameter id, after the shared ones.
enum MesInstanceParamId : std::uint32_t {
    kMesParamM = 117,
};

TARVEX_DEVICE_PARAM_TABLES(MES, 5, 17)

// The Z card (the dispatcher's ParseZCard calls it): the new instance's handle.
template <class T> InstanceHandle ReadZCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

template <class T> InstanceParamSlot<T> MESparam;
template <class T> ModelParamSlot<T> MESmParam;

template <class T> SetupSlot<T> MESsetup;
template <class T> CircuitSlot<T> MEStemp;
template <class T> CircuitSlot<T> MESsetic;
// Clears every live instance's off flag; true when at least one was set.
template <class T> CircuitQuerySlot<T> MESclearOff;

// Drain current of the Statz form with its derivatives, per unit area times
// beta' (the area's beta); vds = vgs - vgd selects the forward or reverse branch.
template <class R> struct MesChannel {
    R cdrain;
    R gm;
    R gds;
};
template <class R>
MesChannel<R> MESdrainCurrent(R vgs, R vgd, R betaArea, R vto, R alpha, R lambda, R b);

// The gate charge at (vgs, vgd) and the two capacitances that come with it.
template <class R> struct MesGateCharge {
    R q;
    R cgs;
    R cgd;
};
template <class R> MesGateCharge<R> MESgateCharge(R vgs, R vgd, R phi, R vcap, R vto, R czgs, R czgd);

template <class T> PairsSlot<T> MESload;
template <class T> TruncationSlot<T> MEStrunc;
template <class T> InstanceSlot<T> MESacLoad;
template <class T> NoiseSlot<T> MESnoise;

// Terminal currents into the device from what the last load stored (m and polarity applied).
template <class T> InstanceValueSlot<T> MESprobeId;
template <class T> InstanceValueSlot<T> MESprobeIg;
template <class T> InstanceValueSlot<T> MESprobeIs;
template <class T> InstanceComplexSlot<T> MESacId;
template <class T> InstanceComplexSlot<T> MESacIg;
template <class T> InstanceComplexSlot<T> MESacIs;
template <class T> InstanceValueSlot<T> MESvds;
template <class T> InstanceValueSlot<T> MESvgs;

// The "MESFETS" section of the operating-point listing.
template <class T> CircuitSlot<T> MESprintOp;

} // namespace tarvex
