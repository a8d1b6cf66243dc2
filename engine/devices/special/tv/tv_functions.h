// What the special-function load hands to the functions it dispatches to.
// Included by the load and the function sources only.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/devices/special/tv/tv_records.h"

#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::uint32_t kTvOpModes = MODEDCOP | MODETRANOP | MODEINITJCT;

template <class T> struct TvLoadContext {
    CKTcircuit<T>* circuit;
    const TVmodel<T>& model;
    TVinstance<T>& here;
    std::uint32_t mode;
    typename T::Real vth; // the logic threshold
    bool p;               // the previous iteration's result
};

// A piecewise-linear table (x0 y0 x1 y1 ...): the value and slope at x, flat
// beyond both ends.
template <class R> struct TvPwlPoint {
    R y;
    R slope;
};
template <class R> TvPwlPoint<R> TvPwl(const std::vector<R>& table, R x) {
    const std::size_t n = table.size() / 2;
    if (n == 0) return {R(0), R(0)};
    if (x <= table[0]) return {table[1], R(0)};
    if (x >= table[2 * (n - 1)]) return {table[2 * n - 1], R(0)};
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const R x0 = table[2 * i], x1 = table[2 * i + 2];
        if (x >= x0 && x <= x1) {
            const R s = (table[2 * i + 3] - table[2 * i + 1]) / (x1 - x0);
            return {table[2 * i + 1] + s * (x - x0), s};
        }
    }
    return {table[2 * n - 1], R(0)};
}

// The undelayed result of a logic function (gates, Schmitt trigger, flip-flops).
template <class T> bool TVlogicResult(const TvLoadContext<T>& c);

// The two output levels of a function that drives them separately (both clamps act).
template <class R> struct TvLevels {
    R level7 = 0, level6 = 0;
};

// The levels of switchyard, modulator, counter, sample-and-hold and phase
// detector; the counter drives its pulse currents itself.
template <class T> TvLevels<typename T::Real> TVsequenceLevels(const TvLoadContext<T>& c, DeferredStamps<T>& s);

// The main output level of a DAC; dac5 sets the output resistance, the serial
// DACs drive their current into T5.
template <class T> typename T::Real TVdacLevel(const TvLoadContext<T>& c, DeferredStamps<T>& s);

// The levels of the switching controllers (on-time, external oscillator,
// pulse counting); the oscillator drives its timing capacitor itself.
template <class T> TvLevels<typename T::Real> TVcontrolLevels(const TvLoadContext<T>& c, DeferredStamps<T>& s);

// The level of an analog function (amp, ota, varistor); the ota and the
// varistor stamp their own transconductances into the main output.
template <class T> typename T::Real TVanalogLevel(const TvLoadContext<T>& c, DeferredStamps<T>& s);

} // namespace tarvex
