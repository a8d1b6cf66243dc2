// What the behavioural source's per-iteration operations share: the room of
// the parallel load's instances in the deferred stamps, which follows the
// expression's size, the per-thread evaluation buffers, the start-up rule of the initial
// value, and the transfer-function output the load takes for a laplace= or
// freq= source.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/passive/asrc/asrc_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// A laplace= expression or the marker of a freq= table.
template <class T> bool AsrcHasTransfer(const ASRCinstance<T>& here) {
    return here.laplace.IsMarker() || here.laplace.get() != nullptr;
}

// The instance's name as messages show it.
std::wstring AsrcDisplayName(const std::wstring& name);

// The behavioural source's use of the deferred stamps: the room an instance
// is begun with follows its expression's size, and inside the instance
// `Ensure` keeps room for the next few entries, so that an expression of any
// length fits a list of any capacity. The room the variable walk keeps before
// each variable, and an instance's records besides its variables (incidence,
// value, parallel conductance):
inline constexpr std::size_t kAsrcStampsPerVariable = 8;
inline constexpr std::size_t kAsrcFixedStamps = 6;

// Per-thread room for the variable values and the partial derivatives of one
// evaluation; it grows to the longest expression met and is then reused, so a
// load allocates nothing once every expression has been seen.
template <class R> struct AsrcBuffers {
    R* values;
    R* partials;
};
template <class R> AsrcBuffers<R> AsrcThreadBuffers(std::size_t count) {
    thread_local std::vector<R> room;
    if (room.size() < 2 * count) room.resize(2 * count);
    return {room.data(), room.data() + count};
}

// The initial-value rule on `output` when `ic` is given: the value itself in
// either operating point, then in a transient held until half the ramp time and
// blended into the expression's value by one and a half ramp times. Answers
// whether it applied.
template <class T>
bool AsrcApplyIc(const ASRCinstance<T>& here, const CKTcircuit<T>& circuit, typename T::Real& output);

// The convergence test's weight of a source value during the start-up ramp.
template <class T> double AsrcRampWeight(const CKTcircuit<T>& circuit);

// The output of a source with a transfer function for the expression's value
// (already scaled by the source factor): the DC gain rule, or in a transient the
// convolution of the input history. Scales the partials (when `partials` is not
// null) and answers in `newton` whether the Newton correction applies.
template <class T>
typename T::Real AsrcTransferOutput(CKTcircuit<T>* circuit, ASRCinstance<T>& here, typename T::Real value,
                                    typename T::Real* partials, std::size_t count, bool& newton);

// Makes sure the hold flag of the integrators follows the predictor steps of
// the run: the load pass sets it once on the simulation thread, before the
// solver threads evaluate any expression.
template <class T> void AsrcInstallLoadPrepass(CircuitState<T>& g);

} // namespace tarvex
