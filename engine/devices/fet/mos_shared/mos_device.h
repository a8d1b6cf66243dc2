// The operations the MOSFET levels 1, 2 and 3 share, over a level's instance
// class I (MOS1instance<T>, MOS2instance<T>, MOS3instance<T>): the instance
// parameters and their setter, the instance part of set-up and of the
// temperature slot, the convergence test, truncation error, initial
// conditions, clear-off, AC load, noise slot, probes, power legs and listing
// columns. They differ between the levels only in the values the level's load
// leaves in the instance. Explicitly instantiated for the three levels in both
// number types.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos_shared/mos_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

template <class I> using MosNumber = typename I::Number;
template <class I> using MosReal = typename I::Number::Real;
template <class I> using MOSmodelVector = ModelVectorOf<typename I::Model>;

// The circuit's models of I's level with their instances.
template <class I> MOSmodelVector<I>& MOSmodels(CKTcircuit<MosNumber<I>>* circuit) {
    return ModelsOf<typename I::Model>(circuit);
}

enum MosInstanceParamId : std::uint32_t {
    kMosParamW = 1,
    kMosParamL = 2,
    kMosParamAs = 3,
    kMosParamAd = 4,
    kMosParamPs = 5,
    kMosParamPd = 6,
    kMosParamNrs = 7,
    kMosParamNrd = 8,
    kMosParamNrg = 9,
    kMosParamNrb = 10,
    kMosParamM = 11,
    kMosParamOff = 12,
    kMosParamIc = 13,
    kMosParamIcVbs = 14,
    kMosParamIcVds = 15,
    kMosParamIcVgs = 16,
    kMosParamTemp = 17,
};
TARVEX_INSTANCE_PARAM_TABLE(MOS, 17)

template <class I>
std::uint32_t MOSparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<MosNumber<I>>* value,
                       GENinstance* instance);
// Set-up of one live instance: the floating-node report, the multiplier (m = 0
// writes `mZeroNotice` with the instance's display name and takes the instance
// out of the equations), instance defaults, 26 state slots, the internal
// nodes behind the four series resistances and the 28 matrix elements.
template <class I>
void MOSsetupInstance(MatrixFrame<MosNumber<I>>& matrix, CKTcircuit<MosNumber<I>>* circuit,
                      const typename I::Model& model, I& here, int* stateCount, const wchar_t* mZeroNotice);

// Values at the model's nominal temperature that every instance shares.
template <class R> struct MosNominal { R tnom = 0, fact1 = 0, vtnom = 0, egfet1 = 0, pbfact1 = 0; };
// The nominal temperature (the circuit's unless tnom is given, stored) and its values.
template <class M, class T> MosNominal<typename T::Real> MOSnominal(CKTcircuit<T>* circuit, M& model);
// What a doping below the intrinsic density does: stop the run, or write a
// notice and leave phi, gamma and vto as they are.
enum class MosLowDoping : std::uint8_t { Stops, Notice };
// phi, the work function's gate type, gamma, vto and xd from the substrate
// doping, each unless given; a doping below the intrinsic density is set to 0
// and goes by `rule`.
template <class M, class T>
void MOSfromDoping(SolverGlobals<T>& g, M& model, const MosNominal<typename T::Real>& nv, MosLowDoping rule);

// The oxide thickness: none or 0 becomes `defaultTox` (0 leaves the model without
// an oxide); a thickness below `thin` writes the level's notice.
template <class M, class T>
void MOSoxideThickness(SolverGlobals<T>& g, M& model, int level, double thin, double defaultTox);
// The oxide capacitance per area of the thickness (0 without one), and with it
// u0 (600 unless given) and kp (from them unless given).
template <class M, class T> void MOSoxideCapacitance(M& model);

// What the levels' temperature slots differ in per instance.
struct MosTempRules {
    int level;               // named in the geometry warnings
    double shortLength;      // an effective length below warns
    double narrowWidth;      // an effective width below warns
    bool tempFromModel;      // t_abs, t_rel_local, t_rel_gobal of the model apply
    bool vcritTempered;      // the critical voltages use the tempered is and js
    bool oxideOnDrawnWidth;  // the gate's oxide capacitance takes the drawn width
};
// Zeros the intrinsic capacitances (gate, bulk, drain and source to each
// terminal) in every state vector long enough to hold the instance's states. A
// device without oxide has none, and its load does not store them: they are
// made zero where its oxide can have gone (the temperature pass) and stay so.
template <class I> void MOSzeroIntrinsicStates(CKTcircuit<MosNumber<I>>* circuit, const I& here);

// One instance's temperature, geometry and every value derived from them.
template <class I>
void MOStempInstance(CKTcircuit<MosNumber<I>>* circuit, const typename I::Model& model,
                     const MosNominal<MosReal<I>>& nv, I& here, const MosTempRules& rules);

template <class I>
void MOSconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<MosNumber<I>>* circuit,
                 SolverWorker<MosNumber<I>>* worker);
template <class I>
void MOStrunc(GENmodel* model, GENinstance* instance, CKTcircuit<MosNumber<I>>* circuit,
              SolverWorker<MosNumber<I>>* worker);
template <class I>
void MOStruncBlock(const DevicePair* pairs, std::size_t count, CKTcircuit<MosNumber<I>>* circuit,
                   SolverWorker<MosNumber<I>>* worker);
template <class I> void MOSic(CKTcircuit<MosNumber<I>>* circuit);
// Clears every live instance's off flag; true when at least one was set.
template <class I> bool MOSclearOff(CKTcircuit<MosNumber<I>>* circuit);

template <class I> void MOSacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<MosNumber<I>>* circuit);
template <class I>
void MOSnoiseSlot(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<MosNumber<I>>* circuit,
                  Ndata* data, MosReal<I>* total);

// Terminal currents (into the device, times m and the polarity) over the
// given solution vector.
template <class R> struct MosTerminalCurrents { R id = 0, ig = 0, ib = 0, is = 0; };
template <class I>
MosTerminalCurrents<MosReal<I>> MOSterminalCurrents(CKTcircuit<MosNumber<I>>* circuit, const I& here,
                                                    const std::vector<MosReal<I>>& v);

// Id, Ig, Ib and Is at the last solution of each of `count` instances, four
// values an instance: the probes' values, for the point writers.
template <class I>
void MOSlegCurrents(CKTcircuit<MosNumber<I>>* circuit, GENinstance* const* instances, std::size_t count,
                    MosReal<I>* out);
template <class I> MosReal<I> MOSprobeId(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> MosReal<I> MOSprobeIg(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> MosReal<I> MOSprobeIb(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> MosReal<I> MOSprobeIs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> std::complex<MosReal<I>> MOSacId(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> std::complex<MosReal<I>> MOSacIg(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> std::complex<MosReal<I>> MOSacIb(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> std::complex<MosReal<I>> MOSacIs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> MosReal<I> MOSvds(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> MosReal<I> MOSvgs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);
template <class I> MosReal<I> MOSvbs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance);

// Adds one column per live instance of the level (also one with m = 0) to the
// open "MOSFET Transistors" section.
template <class I> void MOSprintColumns(CKTcircuit<MosNumber<I>>* circuit);

} // namespace tarvex
