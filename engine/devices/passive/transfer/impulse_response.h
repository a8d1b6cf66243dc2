// The impulse response of a transfer function (a laplace= expression in s, or a
// frequency-response table) as (time, value) points read as straight segments,
// computed once per instance when a transient run sets its devices up. Two
// methods: a band search with inverse FFTs over a growing window (the default),
// or direct integration over a fixed logarithmic grid (method 2).
#pragma once

#include "engine/core/impulse_numeric.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> struct CompiledExpression;
template <class T> class TRANan;

// An impulse response: x is the time (from 0, strictly increasing), y the value.
using ImpulseResponse = std::vector<SamplePoint>;

// The smallest power of two p >= min(max(n, 4), 131072), compared as unsigned
// 64-bit values (a negative n counts as very large).
std::int64_t NextPow2Clamped(std::int64_t n);

// "{name}: Calculating the impulse response from the Laplacian..." (the name is
// left out when it is longer than 99 characters).
std::wstring ImpulseStatusText(std::wstring_view name);

// The transient job of the run whose devices are being set up, or null when the
// run is not a transient (the devices then only need the DC gain).
template <class T> TRANan<T>* ImpulseTransientJob(CKTcircuit<T>* circuit);

// Thins (t, v) pairs: runs that a straight segment (at most 10000 points long)
// represents within rel * max(|v_a|, |v_e|) + abs keep only their end points.
void ReduceImpulsePairs(ImpulseResponse& pairs, double rel, double abs);

// The whole computation for one instance. `table` (when not null and not empty)
// wins over `expression`. In/out: `window` (span actually covered on return),
// `cache` (a negative value becomes 0). Out: `dcGain` (Re H(0)) and `minSpacing`
// (smallest time step of the result, times `cache` when positive). Lowers the
// transient job's dtmax to minSpacing, writes the "Laplace(name): Window=...
// Nfft=..." log line (FFT method, when not fixed by window and nfft) and the
// `impulsePath` file when not empty. Raises "{:s}: Bad Laplace expression", the
// evaluators' singularity messages, and the empty error of a cancelled run.
template <class T>
ImpulseResponse ComputeImpulseResponse(CKTcircuit<T>* circuit, const CompiledExpression<T>* expression,
                                       std::int64_t nfft, double& window, double& dcGain, double& minSpacing,
                                       std::int64_t& cache, double mtol, std::wstring_view name,
                                       std::wstring_view impulsePath, const std::vector<double>* table,
                                       std::int32_t method);

// ComputeImpulseResponse with the run's status text showing ImpulseStatusText of
// the name meanwhile; the previous status text is put back, also on an error.
template <class T>
ImpulseResponse ComputeImpulseResponseShowing(CKTcircuit<T>* circuit, const CompiledExpression<T>* expression,
                                              std::int64_t nfft, double& window, double& dcGain,
                                              double& minSpacing, std::int64_t& cache, double mtol,
                                              std::wstring_view name, std::wstring_view impulsePath,
                                              const std::vector<double>* table, std::int32_t method);

} // namespace tarvex
