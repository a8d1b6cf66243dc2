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
#include "engine/devices/scaffold/element_cells.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr int kVbicStatesPerInstance = 62;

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

// The cell of element (row, col).
constexpr std::size_t VbicElement(VbicNode row, VbicNode col) {
    return ElementCellOf(kVbicElementTable, row, col);
}

TARVEX_DEVICE_PARAM_TABLES(VBIC, 7, 111)

// ---- Setters, set-up, initial conditions, temperature -----------------------------------

template <class T> InstanceParamSlot<T> VBICparam;
template <class T> ModelParamSlot<T> VBICmParam;
// The value a parameter not given gets from set-up.
double VBICdefault(VbicParam k);

template <class T> SetupSlot<T> VBICsetup;
template <class T> CircuitSlot<T> VBICic;
template <class T> CircuitSlot<T> VBICtemp;

// ---- Solver-thread operations ----------------------------------------------------------

template <class T> PairsSlot<T> VBICload;
template <class T> PairsSlot<T> VBICconvTest;
template <class T> TruncationSlot<T> VBICtrunc;

// ---- Small signal, noise -----------------------------------------------------------------

template <class T> InstanceSlot<T> VBICacLoad;
template <class T> InstanceComplexSlot<T> VBICacIc;
template <class T> InstanceComplexSlot<T> VBICacIb;
template <class T> InstanceComplexSlot<T> VBICacIs;
template <class T> InstanceComplexSlot<T> VBICacIe;
template <class T> NoiseSlot<T> VBICnoise;

// ---- Probes (from the state the last load left) and leg voltages ---------------------------

template <class T> InstanceValueSlot<T> VBICprobeIc;
template <class T> InstanceValueSlot<T> VBICprobeIb;
template <class T> InstanceValueSlot<T> VBICprobeIs;
template <class T> InstanceValueSlot<T> VBICprobeIe;
template <class T> InstanceValueSlot<T> VBIClegVce;
template <class T> InstanceValueSlot<T> VBIClegVbe;
template <class T> InstanceValueSlot<T> VBIClegVse;

} // namespace tarvex
