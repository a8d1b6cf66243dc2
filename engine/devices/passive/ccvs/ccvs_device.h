// The current-controlled voltage source's operations: card reader, parameter
// table and setter, and the descriptor slots. Everything runs on the
// simulation thread: the load is serial and also serves as the AC load.
#pragma once

#include "engine/devices/passive/ccvs/ccvs_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kCcvsType = 19;

template <class T> using CCVSmodelVector = ModelVectorOf<CCVSmodel<T>>;
template <class T> CCVSmodelVector<T>& CCVSmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<CCVSmodel<T>>(circuit);
}

// Ids of the instance parameter rows.
enum CcvsInstanceParamId : std::uint32_t {
    kCcvsParamGain = 1, // transresistance
    kCcvsParamControl = 2,
};

extern const ParameterRowTable<2> CCVSinstanceParamTable;
inline constexpr const ParameterRow (&CCVSinstanceParams)[2] = CCVSinstanceParamTable.rows;

template <class T>
std::uint32_t CCVSparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);

// The default-model slot of the parse tables that the H cards share.
inline constexpr std::size_t kCcvsDefaultModelSlot = 9;

template <class T> void CCVSsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void CCVSload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
// Branch equation of the named H source, made now when it has none yet; 0 when no H has the name.
template <class T> std::uint32_t CCVSfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length);

// Branch current (into the positive terminal, through the source) from the last
// solution, from the present right-hand side, and its small-signal form; the
// output voltage.
template <class T> typename T::Real CCVScurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CCVSlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> CCVScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CCVSvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
