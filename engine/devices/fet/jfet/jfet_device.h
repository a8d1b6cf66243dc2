// The JFET's operations: parameter tables and setters, the J card, set-up,
// temperature update, the parallel load and truncation error (on the solver
// threads), initial conditions, AC load, noise, probes, power legs, the
// listing and the clear-off function (on the simulation thread).
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/jfet/jfet_records.h"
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

// Where the parse tables keep the deck's default JFET model "J".
inline constexpr std::size_t kJfetDefaultModelSlot = 16;
// Number of state slots of one instance: vgs vgd cg cd gm gds ggs ggd qgs cqgs qgd cqgd.
inline constexpr int kJfetStateCount = 12;

enum JfetInstanceParamId : std::uint32_t {
    kJfetParamArea = 1,
    kJfetParamIcVds = 2,
    kJfetParamIcVgs = 3,
    kJfetParamIc = 4,
    kJfetParamOff = 5,
    kJfetParamTemp = 6,
    kJfetParamM = 7,
};

extern const ParameterRowTable<7> JFETinstanceParamTable;
extern const ParameterRowTable<35> JFETmodelParamTable;
inline constexpr const ParameterRow (&JFETinstanceParams)[7] = JFETinstanceParamTable.rows;
inline constexpr const ParameterRow (&JFETmodelParams)[35] = JFETmodelParamTable.rows;

template <class T> using JFETmodelVector = ModelVectorOf<JFETmodel<T>>;
// The circuit's JFET models with their instances.
template <class T> JFETmodelVector<T>& JFETmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<JFETmodel<T>>(circuit);
}

// The J card: the new instance's handle, or kNoInstance when the named model
// belongs to another device type (the card's message then says so).
template <class T> InstanceHandle ReadJFETCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

template <class T>
std::uint32_t JFETparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t JFETmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void JFETsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void JFETtempUpdate(CKTcircuit<T>* circuit);

template <class T>
void JFETload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void JFETtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void JFETsetic(CKTcircuit<T>* circuit);

template <class T> void JFETacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void JFETnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total);

// Terminal currents (into the device) from what the last load left.
template <class T> typename T::Real JFETdrainCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real JFETgateCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real JFETsourceCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> JFETacDrainCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> JFETacGateCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> JFETacSourceCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real JFETvds(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real JFETvgs(CKTcircuit<T>* circuit, GENinstance* instance);

// Clears every live instance's off flag; true when at least one was set.
template <class T> bool JFETclearOff(CKTcircuit<T>* circuit);
// The "JFET Transistors" section of the operating-point listing.
template <class T> void JFETprintOp(CKTcircuit<T>* circuit);

} // namespace tarvex
