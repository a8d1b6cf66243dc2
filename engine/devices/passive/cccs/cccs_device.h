// The current-controlled current source's operations: card reader, parameter
// table and setter, and the descriptor slots. Everything runs on the
// simulation thread: the load is serial and also serves as the AC load.
#pragma once

#include "engine/devices/passive/cccs/cccs_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kCccsType = 18;

template <class T> using CCCSmodelVector = ModelVectorOf<CCCSmodel<T>>;
template <class T> CCCSmodelVector<T>& CCCSmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<CCCSmodel<T>>(circuit);
}

// Ids of the instance parameter rows.
enum CccsInstanceParamId : std::uint32_t {
    kCccsParamGain = 1,
    kCccsParamControl = 2,
};

extern const ParameterRowTable<2> CCCSinstanceParamTable;
inline constexpr const ParameterRow (&CCCSinstanceParams)[2] = CCCSinstanceParamTable.rows;

template <class T>
std::uint32_t CCCSparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);

// The default-model slot of the parse tables that the F cards share.
inline constexpr std::size_t kCccsDefaultModelSlot = 7;

template <class T> void CCCSsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void CCCSload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);

// Output current (into the positive terminal, through the source) from the
// last solution, from the present right-hand side, and its small-signal form;
// the output voltage. With the gmincurrents option the shunt's current is included.
template <class T> typename T::Real CCCScurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CCCSlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> CCCScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CCCSvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
