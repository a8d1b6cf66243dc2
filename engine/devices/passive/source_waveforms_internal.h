// Helpers shared by the source-waveform files: coefficient defaults, saturating
// truncations, and the PULSE and EXP parameter sets with their default rules.
// Included only by source_waveforms*.cpp.
#pragma once

#include "engine/devices/passive/source_waveforms.h"
#include "engine/expr/value_functions.h"

#include <cmath>
#include <cstdint>

namespace tarvex::waveform_detail {

// Pi in the circuit's number type; R(kPi) would give the wider type only a
// double's digits.
template <class R> constexpr R kPiAs = R(3.141592653589793238462643383279502884L);

template <class R> R Coef(const R* c, std::size_t n, std::size_t k, R absent) {
    return k < n ? c[k] : absent;
}

// A value truncated toward zero to an unsigned 32-bit integer, saturating where
// it does not fit; negative values are taken as their 32-bit two's complement
// (TruncateToInt32), as a count read from a card would be.
template <class R> std::uint32_t TruncUInt32(R x) {
    if (!(x == x) || x <= R(-2147483648.0)) return 0;
    if (x < R(0)) return static_cast<std::uint32_t>(TruncateToInt32(x));
    if (x >= R(4294967295.0)) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(x);
}

template <class T> struct Pulse {
    using R = RealOf<T>;
    R v1, v2, td, tr, tf, ton, per, ncyc;
    bool ncycLimit;

    Pulse(const R* c, std::size_t n, const WaveformClock<T>& clock) {
        v1 = Coef(c, n, 0, R(0));
        v2 = Coef(c, n, 1, R(0));
        td = Coef(c, n, 2, R(0));
        tr = Coef(c, n, 3, R(0));
        if (tr == R(0)) tr = clock.step;
        tf = Coef(c, n, 4, R(0));
        if (tf == R(0)) tf = clock.step;
        ton = Coef(c, n, 5, R(0));
        per = Coef(c, n, 6, R(0));
        if (per == R(0)) per = clock.finalTime;
        ncyc = Coef(c, n, 7, R(0));
        ncycLimit = n > 7 && ncyc > R(0);
    }
};

// Start of the present period and the time into it; false once the train has
// ended (more than NCYC periods).
template <class T> bool FoldPeriod(const Pulse<T>& p, RealOf<T> t, RealOf<T>* start, RealOf<T>* u) {
    using R = RealOf<T>;
    R into = t - p.td;
    R base = 0;
    if (p.per > R(0) && into >= p.per) {
        const R r = into / p.per;
        if (p.ncycLimit && r > p.ncyc) return false;
        base = p.per * std::floor(r);
        into -= base;
    }
    *start = p.td + base;
    *u = into;
    return true;
}

template <class T> struct Exp {
    using R = RealOf<T>;
    R v1, v2, td1, tau1, td2, tau2;

    Exp(const R* c, std::size_t n, const WaveformClock<T>& clock) {
        v1 = Coef(c, n, 0, R(0));
        // A one-number list has no target value; 0 like the other absent numbers.
        v2 = Coef(c, n, 1, R(0));
        td1 = Coef(c, n, 2, clock.step);
        tau1 = Coef(c, n, 3, R(0));
        if (tau1 == R(0)) tau1 = clock.step;
        td2 = Coef(c, n, 4, R(0));
        if (td2 == R(0)) td2 = td1 + clock.step;
        tau2 = Coef(c, n, 5, R(0));
        if (tau2 == R(0)) tau2 = clock.step;
    }

    // The response of one pulse at local time s.
    R At(R s) const {
        if (s <= td1) return v1;
        R v = v1 + (v2 - v1) * (R(1) - std::exp((td1 - s) / tau1));
        if (s > td2) v += (v1 - v2) * (R(1) - std::exp((td2 - s) / tau2));
        return v;
    }
};

// Repetition of EXP pulses: every PERIOD, COUNT to a burst, bursts every BURST.
template <class R> struct ExpRepeat {
    bool active = false;
    R period = 0;
    std::uint32_t count = 0xFFFFFFFFu;
    R burst = R(1e308);

    ExpRepeat(const R* c, std::size_t n) {
        if (n < 7 || !(c[6] > R(0))) return;
        period = c[6];
        if (n > 7) {
            if (TruncateToInt32(c[7]) == 0) return;
            count = TruncUInt32(c[7]);
        }
        if (n > 8 && c[8] != R(0)) burst = c[8];
        active = true;
    }
};

} // namespace tarvex::waveform_detail
