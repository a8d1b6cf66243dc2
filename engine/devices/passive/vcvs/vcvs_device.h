// The voltage-controlled voltage source's operations: card reader, parameter
// table and setter, the descriptor slots (the load runs on the solver threads,
// the rest on the simulation thread) and the queries of the operating point.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/vcvs/vcvs_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kVcvsType = 34;
// The default-model slot of the parse tables that the E cards share.
inline constexpr std::size_t kVcvsDefaultModelSlot = 6;

template <class T> using VCVSmodelVector = ModelVectorOf<VCVSmodel<T>>;
template <class T> VCVSmodelVector<T>& VCVSmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<VCVSmodel<T>>(circuit);
}

enum VcvsInstanceParamId : std::uint32_t {
    kVcvsParamGain = 1,
    kVcvsParamIc = 7, // accepted by the table, refused by the setter
    kVcvsParamCache = 8,
    kVcvsParamLaplace = 9,
    kVcvsParamMethod = 10,
    kVcvsParamNfft = 11,
    kVcvsParamWindow = 12,
    kVcvsParamMtol = 13,
    kVcvsParamImpulse = 14,
    kVcvsParamTable = 15,
};

extern const ParameterRowTable<10> VCVSinstanceParamTable;
inline constexpr const ParameterRow (&VCVSinstanceParams)[10] = VCVSinstanceParamTable.rows;

template <class T>
std::uint32_t VCVSparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance);
// True when the word names one of the E parameters.
bool VCVSparamName(std::wstring_view word);

// Reads one E card and makes its instance; ParseVcvsCard is the dispatcher's entry.
template <class T> InstanceHandle ReadVcvsCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

template <class T> bool VCVSnonlinear(CKTcircuit<T>* circuit);
template <class T> void VCVSsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T>
std::uint32_t VCVSfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length);
template <class T>
void VCVSload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void VCVSacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void VCVSaccept(CKTcircuit<T>* circuit);

// Output current (into n+, through the source) and output voltage.
template <class T> typename T::Real VCVScurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T>
std::complex<typename T::Real> VCVScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VCVSvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

// Whether the all-zero solution cannot be the operating point: some instance
// without a Laplace expression has a table whose output at Vc = 0 is not 0. The
// instances examined keep the slope at 0 as their gain.
template <class T> bool VCVShasOffset(CKTcircuit<T>* circuit);

} // namespace tarvex
