// The Mextram 504 bipolar transistor's operations: parameter tables and setters,
// set-up, initial conditions and temperature update (on the simulation thread), the
// parallel load with its serial stamping pass, convergence test and truncation error,
// AC load, complex terminal currents and noise, probes and power legs. The Q card
// reader of the Gummel-Poon transistor makes its instances.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/bipolar/mex504/mex504_records.h"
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

inline constexpr int kMexStatesPerInstance = 29;

template <class T> using MEX504modelVector = ModelVectorOf<MEX504model<T>>;
// The circuit's Mextram models with their instances.
template <class T> MEX504modelVector<T>& MEX504models(CKTcircuit<T>* circuit) {
    return ModelsOf<MEX504model<T>>(circuit);
}

// State-vector entries of an instance, from its `state`: the eleven type-signed branch
// voltages, then nine charges each followed by its current.
enum Mex504State : std::uint32_t {
    kMexSVb2c1, kMexSVb2c2, kMexSVb2e1, kMexSVb1e1, kMexSVb1b2, kMexSVe1e, kMexSVc3c, kMexSVb1c4, kMexSVbc3,
    kMexSVb1b, kMexSVsc1,
    kMexQbco = 11, kMexQbeo = 13, kMexQts = 15, kMexQtes = 17, kMexQex = 19, kMexQxex = 21, kMexQb2e1 = 23,
    kMexQb2c2 = 25, kMexQb1b2 = 27,
};

// The matrix elements of an instance, {row, column, place in the set-up's order}, in the
// order of its element cells; the last four exist only with overlap capacitances.
struct Mex504ElementCell {
    Mex504Node row, col;
    std::uint8_t made;
};
inline constexpr std::array<Mex504ElementCell, kMexElementCount> kMexElementTable{{
    {kMxE, kMxE, 1},    {kMxE, kMxE1, 2},   {kMxE1, kMxE, 3},   {kMxE1, kMxE1, 4},  {kMxC, kMxC, 5},
    {kMxC, kMxC3, 6},   {kMxC3, kMxC, 7},   {kMxC3, kMxC3, 8},  {kMxB, kMxB, 9},    {kMxB, kMxB1, 10},
    {kMxB1, kMxB, 11},  {kMxB1, kMxB1, 12}, {kMxB2, kMxB2, 13}, {kMxB2, kMxC1, 14}, {kMxC2, kMxB2, 17},
    {kMxC2, kMxC1, 18}, {kMxB2, kMxC2, 15}, {kMxC2, kMxC2, 19}, {kMxB2, kMxE1, 16}, {kMxC2, kMxE1, 20},
    {kMxB1, kMxE1, 21}, {kMxB2, kMxB1, 25}, {kMxB1, kMxB2, 22}, {kMxB1, kMxC1, 23}, {kMxB1, kMxC2, 24},
    {kMxE1, kMxB2, 26}, {kMxE1, kMxC1, 27}, {kMxE1, kMxC2, 28}, {kMxB1, kMxC4, 29}, {kMxC4, kMxB1, 30},
    {kMxC4, kMxC4, 31}, {kMxC1, kMxB2, 32}, {kMxC1, kMxC1, 33}, {kMxC1, kMxC2, 34}, {kMxS, kMxS, 35},
    {kMxS, kMxC1, 36},  {kMxC1, kMxS, 37},  {kMxS, kMxB1, 38},  {kMxS, kMxC4, 39},  {kMxC4, kMxC1, 40},
    {kMxC1, kMxC4, 41}, {kMxC3, kMxB, 42},  {kMxC4, kMxC3, 43}, {kMxC3, kMxC4, 44}, {kMxE1, kMxB1, 45},
    {kMxB, kMxC3, 46},  {kMxS, kMxB, 47},   {kMxS, kMxC3, 48},  {kMxB1, kMxS, 49},  {kMxB, kMxS, 50},
    {kMxC, kMxB, 51},   {kMxB, kMxC, 52},   {kMxB, kMxE, 53},   {kMxE, kMxB, 54},
}};
inline constexpr std::size_t kMexAlwaysElements = 50;

// The cell of element (row, col).
constexpr std::size_t MexElement(Mex504Node row, Mex504Node col) {
    return ElementCellOf(kMexElementTable, row, col);
}

TARVEX_DEVICE_PARAM_TABLES(MEX504, 7, 82)

// ---- Setters, set-up, initial conditions, temperature -----------------------------------

template <class T> InstanceParamSlot<T> MEX504param;
template <class T> ModelParamSlot<T> MEX504mParam;
// Set-up's defaults and limits for the parameters of a model.
template <class T> void MEX504completeModel(MEX504model<T>& model);

template <class T> SetupSlot<T> MEX504setup;
template <class T> CircuitSlot<T> MEX504ic;
template <class T> CircuitQuerySlot<T> MEX504clearOff;
template <class T> CircuitSlot<T> MEX504temp;

// ---- Solver-thread operations and the serial stamping pass --------------------------------

template <class T> PairsSlot<T> MEX504load;
// One instance's evaluation (what the load does for each of its pairs).
template <class T> void MEX504loadInstance(CKTcircuit<T>* circuit, const MEX504model<T>& model, MEX504instance<T>& here);
template <class T> CircuitSlot<T> MEX504stamp;
template <class T> PairsSlot<T> MEX504convTest;
template <class T> TruncationSlot<T> MEX504trunc;

// ---- Small signal, noise -----------------------------------------------------------------

template <class T> InstanceSlot<T> MEX504acLoad;
template <class T> InstanceComplexSlot<T> MEX504acIc;
template <class T> InstanceComplexSlot<T> MEX504acIb;
template <class T> InstanceComplexSlot<T> MEX504acIs;
template <class T> InstanceComplexSlot<T> MEX504acIe;
template <class T> NoiseSlot<T> MEX504noise;

// ---- Terminal currents from the stored tangent model, probes and leg voltages -------------

// The current into terminal C, B, S or E (Mex504Node kMxC ...) on the node voltages v.
template <class T>
typename T::Real MEX504terminalCurrent(CKTcircuit<T>* circuit, const MEX504instance<T>& here,
                                       const std::vector<typename T::Real>& v, Mex504Node terminal);
template <class T> InstanceValueSlot<T> MEX504probeIc;
template <class T> InstanceValueSlot<T> MEX504probeIb;
template <class T> InstanceValueSlot<T> MEX504probeIs;
template <class T> InstanceValueSlot<T> MEX504probeIe;
template <class T> InstanceValueSlot<T> MEX504legIc;
template <class T> InstanceValueSlot<T> MEX504legIb;
template <class T> InstanceValueSlot<T> MEX504legIs;
template <class T> InstanceValueSlot<T> MEX504legIe;
template <class T> InstanceValueSlot<T> MEX504legVce;
template <class T> InstanceValueSlot<T> MEX504legVbe;
template <class T> InstanceValueSlot<T> MEX504legVse;

} // namespace tarvex
