// The junction diode's operations: card reader, parameter tables and setters,
// set-up with the bidirectional split and the ratings check, temperature update,
// the parallel load, convergence test, truncation error and initial conditions
// (on the solver threads), AC load, noise, probes, power legs, the listing and
// the transit-time query (on the simulation thread).
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/bipolar/dio/dio_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {

// kDioType and kFndType come with the device types the model code names.
// Where the parse tables keep the deck's default diode model "D".
inline constexpr std::size_t kDiodeDefaultModelSlot = 12;

template <class T> using DIOmodelVector = ModelVectorOf<DIOmodel<T>>;
// The circuit's diode models with their instances.
template <class T> DIOmodelVector<T>& DIOmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<DIOmodel<T>>(circuit);
}

enum DioInstanceParamId : std::uint32_t {
    kDioParamArea = 1,
    kDioParamIc = 2,
    kDioParamOff = 3,
    kDioParamTemp = 10,
    kDioParamRpar = 12,
    kDioParamM = 13, // m, mfact, mfactor
    kDioParamN = 14,
    kDioParamPerim = 15,
};

TARVEX_DEVICE_PARAM_TABLES(DIO, 10, 64)

// The D card (the dispatcher's ParseDiodeCard calls it): the new instance's
// handle, or kNoInstance when the named model belongs to neither diode type
// (the card's message then says so).
template <class T> InstanceHandle ReadDiodeCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

template <class T> InstanceParamSlot<T> DIOparam;
template <class T> ModelParamSlot<T> DIOmParam;

// Set-up: splits bidirectional zeners, completes the parameters, makes nodes,
// matrix elements and 12 state entries per live instance.
template <class T> CircuitSlot<T> DIOexpandBidirectional;
template <class T> void DIOsplitBidirectional(CKTcircuit<T>* circuit, InstanceHandle instance);
template <class T> SetupSlot<T> DIOsetup;
// The knee of a current-limited piecewise segment: x in (0, width) where the
// quadratic knee piece of the given width meets the limiter
// L*tanh(a*(v - x)) with equal current and slope (g0 the off conductance).
// Newton's method from width/2; width/2 when it does not converge in 100 steps.
template <class R> R DIOpiecewiseKneeShift(R width, R limit, R g0, R a);
// After a plot's power statistics: compares voltages and currents with the ratings.
template <class T> CircuitSlot<T> DIOratingsCheck;
// Appends {element name, formatted message} to the run's rating warnings.
void AddRatingWarning(SolverGlobalsCommon& g, std::wstring_view element, std::wstring_view format, double first,
                      double second);

template <class T> CircuitSlot<T> DIOtemp;
// Whether the junction has the common parameters that the load's plain build
// takes as known: a single junction of unit area and multiplier, the plain
// forward current, no low-level breakdown term and no sidewall capacitance.
// The temperature update keeps the answer in the instance, as it does the
// values the test reads.
template <class T> bool DIOplainParameters(const DIOmodel<T>& model, const DIOinstance<T>& here) {
    using R = typename T::Real;
    return here.n == R(1) && here.areaM == R(1) && !(model.isr > R(0)) &&
           !(model.ikf > R(0) && model.ikf < std::numeric_limits<R>::infinity()) && here.tIbvl == R(0) &&
           !(here.tCjsw > R(0));
}
// Forward conductance per unit of areaM at the per-junction voltage v; the
// current per unit of areaM goes to `current`.
template <class T>
typename T::Real DIOforwardCurrentAt(CKTcircuit<T>* circuit, const DIOmodel<T>& model, const DIOinstance<T>& here,
                                     typename T::Real& current, typename T::Real v);

// The piecewise characteristic at the per-junction voltage v: {current, conductance}.
template <class T>
std::pair<typename T::Real, typename T::Real> DIOpiecewiseCurrent(const DIOmodel<T>& model, typename T::Real v);
template <class T> PairsSlot<T> DIOload;
template <class T> PairsSlot<T> DIOconvTest;
template <class T> TruncationSlot<T> DIOtrunc;
template <class T> TruncationBlockSlot<T> DIOtruncBlock;
template <class T> CircuitSlot<T> DIOic;

template <class T> InstanceSlot<T> DIOacLoad;
template <class T> NoiseSlot<T> DIOnoise;

// The current into the anode over the given solution vector.
template <class T>
typename T::Real DIOcurrent(CKTcircuit<T>* circuit, const DIOinstance<T>& here,
                            const std::vector<typename T::Real>& solution);
template <class T> InstanceValueSlot<T> DIOprobe;
template <class T> InstanceValueSlot<T> DIOlegCurrent;
template <class T> InstanceComplexSlot<T> DIOlegCurrentAC;
template <class T> InstanceValueSlot<T> DIOlegVoltage;
// The "Diodes" section of the operating-point listing.
template <class T> CircuitSlot<T> DIOprintOp;
// The smallest given positive transit time of the circuit's diode models (+inf: none).
template <class T> double DIOminGivenParam(CKTcircuit<T>* circuit);

} // namespace tarvex
