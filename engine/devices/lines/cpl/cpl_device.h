// The coupled multiconductor line's operations: parameter tables and setters, the set-up with
// the modal analysis and the fitted responses (simulation thread), the two passes the circuit
// load makes over the lines before the device loads, and the smallest modal delay.
#pragma once

#include "engine/devices/lines/cpl/cpl_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <array>
#include <cstdint>

namespace tarvex {

inline constexpr std::uint8_t kCplBranch1Made = 1;
inline constexpr std::uint8_t kCplBranch2Made = 2;
inline constexpr std::uint8_t kCplHistoryStarted = 4;
inline constexpr std::uint8_t kCplLengthGiven = 8;

template <class T> using CPLmodelVector = ModelVectorOf<CPLmodel<T>>;
template <class T> CPLmodelVector<T>& CPLmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<CPLmodel<T>>(circuit);
}

TARVEX_DEVICE_PARAM_TABLES(CPL, 4, 6)

template <class T>
std::uint32_t CPLparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance);
template <class T>
std::uint32_t CPLmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void CPLsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// Both passes over every line, in model and instance order: the history update, then the load.
template <class T> void CPLloadLines(CKTcircuit<T>* circuit, void*, typename T::Real*);
// The smallest modal delay in seconds (whole picoseconds, at least 1); 0 without a CPL model.
template <class T> double CPLminDelay(CKTcircuit<T>* circuit);

// The full symmetric matrices per length of n conductors, row-major 16 x 16.
template <class R> using CplMatrix = std::array<std::array<R, kCplMaxConductors>, kCplMaxConductors>;

// The modal delays and fitted responses of a line of n conductors into `line`.
template <class R>
void CPLbuildResponses(int n, const CplMatrix<R>& r, const CplMatrix<R>& l, const CplMatrix<R>& g,
                       const CplMatrix<R>& c, R length, CplLine<R>& line);

// The DC two-port of a line of n conductors: with the currents I1 into end 1 and I2 into end 2,
// V2 = voltage V1 + drop I1 and I1 + returned I2 + leak V1 = 0 (each n x n).
template <class R> struct CplDcTwoPort { CplMatrix<R> voltage{}, drop{}, returned{}, leak{}; };
template <class R>
CplDcTwoPort<R> CPLdcTwoPort(int n, const CplMatrix<R>& r, const CplMatrix<R>& g, R length);

// The kernels of the modal analysis, open to tests.
// Eigenvalues d and eigenvectors (columns of s) of the symmetric n x n matrix a (destroyed);
// `precise` takes the off-diagonal entries down to rounding, not only below 1e-8.
template <class R>
void CplJacobiEigen(int n, CplMatrix<R>& a, std::array<R, kCplMaxConductors>& d, CplMatrix<R>& s,
                    bool precise = false);
// The modal analysis samples a line at these nodes t in [-1, 1] (those of the Chebyshev
// polynomial of degree kCplSamples), and the coefficients of t^0 to t^7 of the polynomial
// through the values at them stand for the Taylor series of the sampled function.
inline constexpr int kCplSamples = 16;
template <class R> std::array<R, kCplSamples> CplSampleNodes();
template <class R> std::array<R, 8> CplSeriesFromSamples(const std::array<R, kCplSamples>& samples);

} // namespace tarvex
