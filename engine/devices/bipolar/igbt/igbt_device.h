// The IGBT's operations: parameter tables and setters, the set-up that the
// circuit set-up calls before every device type's own (it generates the MOS
// channel as a VDMOS instance and the gate-drain overlap as a charge-defined
// capacitor), temperature, the serial load, truncation error, AC load, noise,
// probes and power legs. Everything runs on the simulation thread.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/bipolar/igbt/igbt_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> using IGBTmodelVector = ModelVectorOf<IGBTmodel<T>>;
// The circuit's IGBT models with their instances.
template <class T> IGBTmodelVector<T>& IGBTmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<IGBTmodel<T>>(circuit);
}

TARVEX_DEVICE_PARAM_TABLES(IGBT, 10, 29)

template <class T>
std::uint32_t IGBTparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t IGBTmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

// Defaults, nodes, states, matrix elements and generated elements of every IGBT.
template <class T> void IGBTsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// The temperature block of one instance at its temperature.
template <class T> void IGBTtempBlock(const IGBTmodel<T>& model, IGBTinstance<T>& here);
template <class T> void IGBTtemp(CKTcircuit<T>* circuit);

template <class T> void IGBTload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void IGBTtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void IGBTacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void IGBTnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total);

// Terminal currents (the gate's adds those of the generated VDMOS and capacitor),
// their small-signal phasors, and the collector-emitter and gate-emitter voltages.
template <class T> typename T::Real IGBTprobeId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real IGBTprobeIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real IGBTprobeIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> IGBTacId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> IGBTacIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> IGBTacIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real IGBTvce(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real IGBTvge(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
