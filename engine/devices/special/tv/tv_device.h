// The special-function device's operations: the instance table and setter, the
// function-name table, the A card, set-up with its per-function defaults, the
// parallel load (frame, output stage, edge timing), the accept, the
// truncation-error and convergence-test slots, the AC load and the terminal
// currents of the probes and power legs.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/tv/tv_records.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr int kTvStateCount = 17;
inline constexpr std::uint32_t kTvInstanceParamCount = 75;

TARVEX_INSTANCE_PARAM_TABLE(TV, kTvInstanceParamCount)

template <class T> using TVmodelVector = ModelVectorOf<TVmodel<T>>;
template <class T> TVmodelVector<T>& TVmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<TVmodel<T>>(circuit);
}

// The code of a function name (exact, case-sensitive); 0 for a name not in the table.
std::uint32_t TVfunctionCode(std::wstring_view name);

template <class T>
std::uint32_t TVparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                      GENinstance* instance);

// The Norton form of one output level from what was given of its voltage, current and resistance.
template <class R> struct TvNorton {
    R conductance;
    R current;
};
template <class R>
TvNorton<R> TVresolveOhmsLaw(int defaultLevel, const R* voltage, const R* current, const R* resistance);

template <class T> void TVsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// The per-function defaults and checks of one instance (before and after the matrix elements).
template <class T> void TVfirstDefaults(TVinstance<T>& here, std::uint32_t code, CKTcircuit<T>* circuit);
template <class T> void TVsecondDefaults(TVinstance<T>& here, std::uint32_t code);

template <class T>
void TVload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void TVaccept(CKTcircuit<T>* circuit);
template <class T>
void TVtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void TVconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void TVacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void TVnoise(int operation, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
             typename T::Real* total);

// The delayed logic result (inertial delay td) of the new result r; p is the previous iteration's.
template <class T>
bool TVdelayEdge(typename T::Real td, bool r, TVinstance<T>& here, CKTcircuit<T>* circuit, std::uint32_t mode,
                 bool p);
// Non-convergence reported by one instance.
template <class T> void TVflagNotConverged(CKTcircuit<T>* circuit, const TVinstance<T>& here);

// Terminal currents (positive into the device) and leg voltages.
template <class T> typename T::Real TVcurrent8(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVcurrent7(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVcurrent6(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVcurrent2(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVcurrent1(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> TVacCurrent8(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> TVacCurrent7(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> TVacCurrent6(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVvoltage7(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVvoltage6(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVvoltage2(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TVvoltage1(CKTcircuit<T>* circuit, GENinstance* instance);

// Which probe entries (0 I8, 1 I7, 2 I6, 3 I2, 4 I1) the instance really has.
template <class T> bool TVprobePresent(const TVmodel<T>& model, const TVinstance<T>& here, int entry);
// The main output's current for the steady-state detection: without the clamp,
// the low level's current while the output is disabled, plus the `ibuck`
// expression when one is given.
template <class T> typename T::Real TVoutputCurrent(CKTcircuit<T>* circuit, const TVinstance<T>& here);
// The same for an instance of the circuit (the waveform writer's question).
template <class T>
bool TVprobePresentIn(CKTcircuit<T>* circuit, const GENinstance* instance, std::int32_t entry);
// Steady-state queries: the undelayed result, and whether the output counts as high.
template <class T> bool TVresultHigh(CKTcircuit<T>* circuit, const TVinstance<T>& here);
template <class T>
bool TVmodelOutputHigh(CKTcircuit<T>* circuit, const TVmodel<T>& model, const TVinstance<T>& here);

// The steady-state detection's questions: the error amplifiers (an `eaclk`
// given) and the burst controllers (a `burst` text given), an instance by
// name, a clock's result and an instance's output state.
template <class T> void TVerrorAmpInstances(CKTcircuit<T>* circuit, std::vector<const GENinstance*>& out);
template <class T> void TVburstInstances(CKTcircuit<T>* circuit, std::vector<const GENinstance*>& out);
template <class T> InstanceHandle TVfindInstance(CKTcircuit<T>* circuit, std::wstring_view name);
template <class T> bool TVclockHigh(CKTcircuit<T>* circuit, InstanceHandle clock);
template <class T> bool TVoutputHighOf(CKTcircuit<T>* circuit, const GENinstance* instance);
// The function code of an instance's model, and an error amplifier's error
// quantity: its output current (TVoutputCurrent).
template <class T> std::uint32_t TVfunctionOf(CKTcircuit<T>* circuit, const GENinstance* instance);
template <class T> double TVerrorAmpValue(CKTcircuit<T>* circuit, const GENinstance* instance);
// Whether the node is a terminal of a special function other than an ota, or else of a voltage source.
template <class T> bool TVdrivesNode(CKTcircuit<T>* circuit, std::wstring_view name);

// Whether the circuit holds a special-function model (never solved by inspection).
template <class T> bool TVmodelPresent(CKTcircuit<T>* circuit);

// The element's name as its messages show it.
template <class T> std::wstring TVdisplayName(const TVinstance<T>& here) {
    std::wstring shown;
    HierVarNameCap(shown, here.name);
    return shown;
}

} // namespace tarvex
