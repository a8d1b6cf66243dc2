// The VBIC bipolar transistor's operations: parameter tables and setters, set-up,
// initial conditions and temperature update (on the simulation thread), the
// parallel load, convergence test and truncation error (on the solver threads),
// AC load, complex terminal currents and noise, probes and power legs. The Q card
// reader of the Gummel-Poon transistor makes its instances.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/bipolar/vbic/vbic_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kVbicStatesPerInstance = 62;

template <class T> using VBICmodelVector = ModelVectorOf<VBICmodel<T>>;
// The circuit's VBIC models with their instances.
template <class T> VBICmodelVector<T>& VBICmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<VBICmodel<T>>(circuit);
}

// State-vector entries of an instance, from its `state`. Voltages in NPN polarity;
// currents, derivatives, charges and capacitances include area * m. A charge's
// current entry follows it; in the small-signal pass it holds the capacitance.
enum VbicState : std::uint32_t {
    kVbicVbei = 0, kVbicVbex, kVbicVbci, kVbicVbcx, kVbicVbep, kVbicVrci, kVbicVrbi, kVbicVrbp, kVbicVbcp,
    kVbicIbe = 9, kVbicIbeVbei,
    kVbicIbex = 11, kVbicIbexVbex,
    kVbicItzf = 13, kVbicItzfVbei, kVbicItzfVbci,
    kVbicItzr = 16, kVbicItzrVbci, kVbicItzrVbei,
    kVbicIbc = 19, kVbicIbcVbci, kVbicIbcVbei,
    kVbicIbep = 22, kVbicIbepVbep,
    kVbicIrci = 24, kVbicIrciVrci, kVbicIrciVbci, kVbicIrciVbcx,
    kVbicIrbi = 28, kVbicIrbiVrbi, kVbicIrbiVbei, kVbicIrbiVbci,
    kVbicIrbp = 32, kVbicIrbpVrbp, kVbicIrbpVbep, kVbicIrbpVbci,
    kVbicQbe = 36, kVbicCqbe, kVbicCqbeci,
    kVbicQbex = 39, kVbicCqbex,
    kVbicQbc = 41, kVbicCqbc,
    kVbicQbcx = 43, kVbicCqbcx,
    kVbicQbep = 45, kVbicCqbep, kVbicCqbepci,
    kVbicQbeo = 48, kVbicCqbeo, kVbicGqbeo,
    kVbicQbco = 51, kVbicCqbco, kVbicGqbco,
    kVbicIbcp = 54, kVbicIbcpVbcp,
    kVbicIccp = 56, kVbicIccpVbep, kVbicIccpVbci, kVbicIccpVbcp,
    kVbicQbcp = 60, kVbicCqbcp,
};

// The matrix elements an instance uses, {row, column}, in the order of its element cells.
struct VbicElementCell {
    VbicNode row, col;
};
inline constexpr std::array<VbicElementCell, 51> kVbicElementTable{{
    {kVbC, kVbC},   {kVbB, kVbB},   {kVbE, kVbE},   {kVbS, kVbS},   {kVbCX, kVbCX}, {kVbCI, kVbCI},
    {kVbBX, kVbBX}, {kVbBI, kVbBI}, {kVbBP, kVbBP}, {kVbEI, kVbEI}, {kVbSI, kVbSI}, {kVbB, kVbE},
    {kVbE, kVbB},   {kVbB, kVbC},   {kVbC, kVbB},   {kVbC, kVbCX},  {kVbB, kVbBX},  {kVbE, kVbEI},
    {kVbS, kVbSI},  {kVbCX, kVbCI}, {kVbCX, kVbBX}, {kVbCX, kVbBI}, {kVbCX, kVbBP}, {kVbCI, kVbBI},
    {kVbCI, kVbEI}, {kVbBX, kVbBI}, {kVbBX, kVbEI}, {kVbBX, kVbBP}, {kVbBX, kVbSI}, {kVbBI, kVbEI},
    {kVbBP, kVbSI}, {kVbCX, kVbC},  {kVbBX, kVbB},  {kVbEI, kVbE},  {kVbSI, kVbS},  {kVbCI, kVbCX},
    {kVbBI, kVbCX}, {kVbBP, kVbCX}, {kVbBX, kVbCI}, {kVbBI, kVbCI}, {kVbEI, kVbCI}, {kVbBP, kVbCI},
    {kVbSI, kVbCI}, {kVbBI, kVbBX}, {kVbEI, kVbBX}, {kVbBP, kVbBX}, {kVbSI, kVbBX}, {kVbEI, kVbBI},
    {kVbBP, kVbBI}, {kVbSI, kVbBI}, {kVbSI, kVbBP},
}};

// The cell of element (row, col); a pair outside the table does not compile where a constant is needed.
constexpr std::size_t VbicElement(VbicNode row, VbicNode col) {
    for (std::size_t k = 0; k < kVbicElementTable.size(); ++k)
        if (kVbicElementTable[k].row == row && kVbicElementTable[k].col == col) return k;
    throw "no such VBIC matrix element";
}

extern const ParameterRowTable<7> VBICinstanceParamTable;
extern const ParameterRowTable<111> VBICmodelParamTable;
inline constexpr const ParameterRow (&VBICinstanceParams)[7] = VBICinstanceParamTable.rows;
inline constexpr const ParameterRow (&VBICmodelParams)[111] = VBICmodelParamTable.rows;

// ---- Setters, set-up, initial conditions, temperature -----------------------------------

template <class T>
std::uint32_t VBICparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t VBICmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
// The value a parameter not given gets from set-up.
double VBICdefault(VbicParam k);

template <class T> void VBICsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void VBICic(CKTcircuit<T>* circuit);
template <class T> void VBICtemp(CKTcircuit<T>* circuit);

// ---- Solver-thread operations ----------------------------------------------------------

template <class T>
void VBICload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void VBICconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void VBICtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

// ---- Small signal, noise -----------------------------------------------------------------

template <class T> void VBICacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> std::complex<typename T::Real> VBICacIc(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> VBICacIb(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> VBICacIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> VBICacIe(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T>
void VBICnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total);

// ---- Probes (from the state the last load left) and leg voltages ---------------------------

template <class T> typename T::Real VBICprobeIc(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VBICprobeIb(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VBICprobeIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VBICprobeIe(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VBIClegVce(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VBIClegVbe(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VBIClegVse(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
