// The Gummel-Poon bipolar transistor's operations: card reader (for every bipolar
// device type), parameter tables and setters, set-up, initial conditions,
// temperature update, the parallel load, convergence test, truncation error (on
// the solver threads), AC load and complex terminal currents, noise, probes,
// power legs, the listing and the off-flag clearing (on the simulation thread),
// and the parasitic substrate transistor that a vertical device may carry.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/bipolar/bjt/bjt_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> struct CKTnode;
template <class T> class DeferredStamps;

// Where the parse tables keep the deck's default bipolar model "Q".
inline constexpr std::size_t kBipolarDefaultModelSlot = 15;
inline constexpr int kBjtStatesPerInstance = 27;
inline constexpr int kBjtParasiticStates = 2;
// A leakage saturation current (ise, isc, the parasitic transistor's p_isc) this
// large is read as a multiple of is.
inline constexpr double kBjtLeakageIsMultiple = 0.99999999;

template <class T> using BJTmodelVector = ModelVectorOf<BJTmodel<T>>;
// The circuit's Gummel-Poon models with their instances.
template <class T> BJTmodelVector<T>& BJTmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<BJTmodel<T>>(circuit);
}

// State-vector entries of an instance, from its stateBase (a charge at k, its current at k+1).
enum BjtState : std::uint32_t {
    kBjtVbe = 0,
    kBjtVbc = 1,
    kBjtQbe = 2,
    kBjtCqbe = 3,
    kBjtQbc = 4,
    kBjtCqbc = 5,
    kBjtQsub = 6,
    kBjtCqsub = 7,
    kBjtQsubx = 8,
    kBjtCqsubx = 9,
    kBjtQbx = 10,
    kBjtCqbx = 11,
    kBjtCexbc = 12,
    kBjtGeqcb = 13,
    kBjtGcsub = 14,
    kBjtGcsubx = 15,
    kBjtGeqbx = 16,
    kBjtVsub = 17,
    kBjtVsubx = 18,
    kBjtVbcx = 19,
    kBjtQepi = 20,
    kBjtCqepi = 21,
    kBjtQepix = 22,
    kBjtCqepix = 23,
    kBjtIepi = 24,
    kBjtGiepi = 25,
    kBjtGiepix = 26,
};

enum BjtInstanceParamId : std::uint32_t {
    kBjtParamArea = 1,
    kBjtParamOff = 2,
    kBjtParamIcVbe = 3,
    kBjtParamIcVce = 4,
    kBjtParamIc = 5,
    kBjtParamTemp = 6,
    kBjtParamM = 7,
};

TARVEX_DEVICE_PARAM_TABLES(BJT, 7, 120)

// ---- Card, setters ------------------------------------------------------------------

// The Q card (the dispatcher's ParseBjtCard calls it): the new instance's handle
// in the device type of the named model (BJT, VBIC or Mextram), or kNoInstance
// when the model belongs to another type (the card's message then says so).
// `ground` is the default substrate node.
template <class T>
InstanceHandle ParseBJTCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, CKTnode<T>* ground);

template <class T> InstanceParamSlot<T> BJTparam;
template <class T> ModelParamSlot<T> BJTmParam;

// ---- Set-up, initial conditions, temperature -----------------------------------------

// Completes the models, makes the internal nodes, matrix elements and 27 state
// entries of every enabled instance (and its parasitic transistor's).
template <class T> SetupSlot<T> BJTsetup;
// Initial junction voltages not given on the card, from the node voltages in CKTrhs.
template <class T> CircuitSlot<T> BJTic;
// Whether the named instance can carry a substrate current (true when not found).
template <class T> bool BJThasSubstrateCurrent(CKTcircuit<T>* circuit, std::wstring_view name);
template <class T> CircuitSlot<T> BJTtemp;

// ---- Solver-thread operations ----------------------------------------------------------

template <class T> PairsSlot<T> BJTload;
template <class T> PairsSlot<T> BJTconvTest;
template <class T> TruncationSlot<T> BJTtrunc;
// Clears every live instance's off flag; true when at least one was set.
template <class T> CircuitQuerySlot<T> BJTclearOff;

// ---- Small signal, noise ---------------------------------------------------------------

template <class T> InstanceSlot<T> BJTacLoad;
// The AC load of a sweep from a record of the loaded transistors (AcSweepLoad).
template <class T> std::unique_ptr<AcSweepLoad<T>> BJTacSweepLoad(const std::vector<DevicePair>& pairs);
template <class T> InstanceComplexSlot<T> BJTacIc;
template <class T> InstanceComplexSlot<T> BJTacIb;
template <class T> InstanceComplexSlot<T> BJTacIs;
template <class T> InstanceComplexSlot<T> BJTacIe;
template <class T> NoiseSlot<T> BJTnoise;

// ---- Probes (previous solution), power legs (present solution), listing ---------------

template <class T> InstanceValueSlot<T> BJTprobeIc;
template <class T> InstanceValueSlot<T> BJTprobeIb;
template <class T> InstanceValueSlot<T> BJTprobeIs;
template <class T> InstanceValueSlot<T> BJTprobeIe;
template <class T> InstanceValueSlot<T> BJTlegIc;
template <class T> InstanceValueSlot<T> BJTlegIb;
template <class T> InstanceValueSlot<T> BJTlegIs;
template <class T> InstanceValueSlot<T> BJTlegIe;
template <class T> InstanceValueSlot<T> BJTlegVce;
template <class T> InstanceValueSlot<T> BJTlegVbe;
template <class T> InstanceValueSlot<T> BJTlegVse;
// The "Bipolar Transistors" section of the operating-point listing.
template <class T> CircuitSlot<T> BJTprintOp;

// ---- Parasitic substrate transistor --------------------------------------------------

// Defaults and checks of the model's p_ parameters (nothing without a block).
template <class T> void BJTparasiticSetupModel(SolverGlobalsCommon& g, BJTmodel<T>& model);
// Node, 2 state entries and 12 matrix elements of an instance's parasitic transistor.
template <class T>
void BJTparasiticSetupInstance(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, BJTparasiticPNPinstance<T>& pnp,
                               int* stateCount);
template <class T> void BJTparasiticTempModel(BJTmodel<T>& model);
template <class T> void BJTparasiticTemp(CKTcircuit<T>* circuit, BJTparasiticPNPinstance<T>* pnp);
// After the owner's own contributions: up to 8 pending pairs.
template <class T>
void BJTparasiticLoad(CKTcircuit<T>* circuit, const BJTmodel<T>& model, BJTparasiticPNPinstance<T>& pnp,
                      DeferredStamps<T>& stamps);
template <class T> void BJTparasiticAcLoad(BJTparasiticPNPinstance<T>& pnp);
// Currents into the parasitic device at its emitter (from B), base (from C') and
// collector (from S): over CKTrhsOld (probes) and over CKTrhs (power legs).
template <class T>
typename T::Real BJTparasiticEmitterCurrent(CKTcircuit<T>* circuit, const BJTparasiticPNPinstance<T>& pnp,
                                            const std::vector<typename T::Real>& solution);
template <class T>
typename T::Real BJTparasiticBaseCurrent(CKTcircuit<T>* circuit, const BJTparasiticPNPinstance<T>& pnp,
                                         const std::vector<typename T::Real>& solution);
template <class T>
typename T::Real BJTparasiticCollectorCurrent(CKTcircuit<T>* circuit, const BJTparasiticPNPinstance<T>& pnp,
                                              const std::vector<typename T::Real>& solution);
template <class T>
std::complex<typename T::Real> BJTparasiticEmitterCurrentAC(CKTcircuit<T>* circuit,
                                                            const BJTparasiticPNPinstance<T>& pnp);
template <class T>
std::complex<typename T::Real> BJTparasiticCollectorCurrentAC(CKTcircuit<T>* circuit,
                                                              const BJTparasiticPNPinstance<T>& pnp);
template <class T>
std::complex<typename T::Real> BJTparasiticBaseCurrentAC(CKTcircuit<T>* circuit,
                                                         const BJTparasiticPNPinstance<T>& pnp);
template <class T>
typename T::Real BJTparasiticNoise(CKTcircuit<T>* circuit, const BJTparasiticPNPinstance<T>& pnp,
                                   typename T::Real frequency);

} // namespace tarvex
