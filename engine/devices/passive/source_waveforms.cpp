// PULSE, SINE, EXP and SFFM: values, breakpoints, step ceilings and set-up
// edits. Everything is computed in the circuit's number type; coefficient k is
// "given" when k < n, and absent coefficients take the defaults each function
// names (several fall back to the transient's print step or stop time).
#include "engine/devices/passive/source_waveforms.h"

#include "engine/core/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvex {

namespace {

template <class R> constexpr R kPi = R(3.141592653589793238462643383279502884L);

template <class R> R Coef(const R* c, std::size_t n, std::size_t k, R absent) {
    return k < n ? c[k] : absent;
}

// A value truncated toward zero to a signed 32-bit integer, saturating where
// the value does not fit (where a plain conversion would be undefined).
template <class R> std::int32_t TruncInt32(R x) {
    if (!(x == x)) return 0;
    if (x >= R(2147483647)) return std::numeric_limits<std::int32_t>::max();
    if (x <= R(-2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// Same for an unsigned 32-bit integer; negative values are taken as their
// 32-bit two's complement, as a count read from a card would be.
template <class R> std::uint32_t TruncUInt32(R x) {
    if (!(x == x) || x <= R(-2147483648.0)) return 0;
    if (x < R(0)) return static_cast<std::uint32_t>(TruncInt32(x));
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
            if (TruncInt32(c[7]) == 0) return;
            count = TruncUInt32(c[7]);
        }
        if (n > 8 && c[8] != R(0)) burst = c[8];
        active = true;
    }
};

template <class R> bool Lower(R candidate, R floor, bool found, R* best) {
    if (candidate > floor && (!found || candidate < *best)) {
        *best = candidate;
        return true;
    }
    return found;
}

template <class T> bool PulseBreakpoint(const RealOf<T>* c, std::size_t n, const WaveformClock<T>& clock, RealOf<T>* at) {
    using R = RealOf<T>;
    const Pulse<T> p(c, n, clock);
    const R now = clock.now;
    const R tol = clock.minBreak;
    if (now < p.td && std::fabs(now - p.td) > tol) {
        *at = p.td;
        return true;
    }
    R s, u;
    if (!FoldPeriod(p, now, &s, &u)) return false;
    const R width = p.tr + p.ton + p.tf;
    if (u <= R(0) || u >= width) {
        if (std::fabs(u) <= tol) {
            *at = s + p.tr;
        } else if (std::fabs(width - u) <= tol) {
            *at = std::fabs(u - p.per) <= tol ? s + p.per + p.tr : s + p.per;
        } else if (std::fabs(p.td + u) <= tol) {
            *at = s;
        } else if (std::fabs(p.per - u) <= tol) {
            *at = s + p.per + p.tr;
        } else {
            return false;
        }
        return true;
    }
    if (p.tr <= u && u <= p.tr + p.ton) {
        if (std::fabs(p.tr + p.ton - u) <= tol) {
            *at = s + width;
        } else if (std::fabs(u - p.tr) <= tol) {
            *at = s + p.tr + p.ton;
        } else {
            return false;
        }
        return true;
    }
    if (u < p.tr) {
        if (std::fabs(u) <= tol) {
            *at = s + p.tr;
        } else if (std::fabs(u - p.tr) <= tol) {
            *at = p.ton <= tol ? s + width : s + p.tr + p.ton;
        } else {
            return false;
        }
        return true;
    }
    if (std::fabs(u - p.tr - p.ton) <= tol) {
        *at = s + width;
    } else if (std::fabs(u - width) <= tol) {
        *at = std::fabs(u - p.per) <= tol ? s + p.per + p.tr : s + p.per;
    } else {
        return false;
    }
    return true;
}

template <class T> bool ExpBreakpoint(const RealOf<T>* c, std::size_t n, const WaveformClock<T>& clock, RealOf<T>* at) {
    using R = RealOf<T>;
    const R now = clock.now;
    if (n >= 3 && now < c[2]) {
        *at = c[2];
        return true;
    }
    if (n >= 5 && now < c[4]) {
        *at = c[4];
        return true;
    }
    const ExpRepeat<R> rep(c, n);
    if (!rep.active) return false;
    const R burstSpan = static_cast<R>(rep.count - 1u) * rep.period;
    if (!(rep.burst > burstSpan)) return false;
    const R d = now - c[2];
    std::uint32_t b = TruncUInt32(d / rep.burst);
    std::uint32_t k = TruncUInt32((d - static_cast<R>(b) * rep.burst) / rep.period);
    const R limit = now + clock.minBreak;
    // The walk starts at the pulse in progress, so a few steps reach the next
    // edge; the bound only guards against periods far below the tolerance.
    for (int steps = 0; steps < 1 << 20; ++steps) {
        const R offset = static_cast<R>(k) * rep.period + static_cast<R>(b) * rep.burst;
        if (c[2] + offset > limit) {
            *at = c[2] + offset;
            return true;
        }
        if (c[4] + offset > limit) {
            *at = c[4] + offset;
            return true;
        }
        if (++k >= rep.count) {
            k = 0;
            ++b;
        }
    }
    return false;
}

template <class T>
bool PulseCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock, RealOf<T>* h) {
    using R = RealOf<T>;
    const Pulse<T> p(c, n, clock);
    const R floor = std::max(R(1e6) * clock.delmin, R(1e-9) * clock.now);
    bool found = false;
    R best = 0;
    if (t < p.td) {
        found = Lower(p.td - t, floor, found, &best);
    } else {
        R s, u;
        if (!FoldPeriod(p, t, &s, &u)) return false;
        const R width = p.tr + p.ton + p.tf;
        if (u <= R(0) || u >= width) {
            found = Lower(s + p.tr - t, floor, found, &best);
            found = Lower(s + p.per + p.tr - t, floor, found, &best);
            found = Lower(s + p.per - t, floor, found, &best);
            found = Lower(s - t, floor, found, &best);
        } else if (p.tr <= u && u <= p.tr + p.ton) {
            found = Lower(s + width - t, floor, found, &best);
            found = Lower(s + p.tr + p.ton - t, floor, found, &best);
        } else if (u < p.tr) {
            found = Lower(s + p.tr - t, floor, found, &best);
            found = Lower(s + p.tr + p.ton - t, floor, found, &best);
            found = Lower(s + width - t, floor, found, &best);
        } else {
            found = Lower(s + width - t, floor, found, &best);
            found = Lower(s + p.per + p.tr - t, floor, found, &best);
            found = Lower(s + p.per - t, floor, found, &best);
        }
    }
    if (!found || !(best > R(10) * clock.delmin)) return false;
    *h = best;
    return true;
}

template <class T> bool SineCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, RealOf<T>* h) {
    using R = RealOf<T>;
    const R freq = Coef(c, n, 2, R(0));
    const R u = t - Coef(c, n, 3, R(0));
    if (u < R(0)) return false;
    if (n > 6 && c[6] > R(0) && u >= c[6] / freq) return false;
    if (freq == R(0)) return false;
    const R base = R(0.1) / std::fabs(freq);
    if (n >= 5 && c[4] * u >= R(10)) {
        if (c[4] * u >= R(30)) return false;
        *h = base;
        return true;
    }
    const R phi = Coef(c, n, 5, R(0)) * kPi<R> / R(180);
    *h = base * (std::fabs(std::cos(R(2) * freq * u * kPi<R> + phi)) + R(0.15));
    return true;
}

template <class T>
bool ExpCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock, RealOf<T>* h) {
    using R = RealOf<T>;
    const Exp<T> e(c, n, clock);
    if (t < e.td1) return false;
    if (t <= e.td2) {
        const R r = (e.td1 - t) / e.tau1;
        *h = r > R(-5) ? R(0.1) * e.tau1 : (r > R(-30) ? R(0.2) * e.tau1 : R(10) * e.tau1);
        return true;
    }
    const R r = (e.td2 - t) / e.tau2;
    if (r <= R(-100)) return false;
    *h = r > R(-10) ? R(0.2) * e.tau2 : (r > R(-30) ? e.tau2 : R(30) * e.tau2);
    return true;
}

template <class T> bool SffmCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, RealOf<T>* h) {
    using R = RealOf<T>;
    const R twoPi = R(6.283185307179586);
    const R fc = Coef(c, n, 2, R(0));
    if (fc == R(0)) return false;
    const R mdi = Coef(c, n, 3, R(0));
    const R fs = Coef(c, n, 4, R(0));
    *h = (R(0.05) / std::fabs(fc)) * (std::fabs(std::cos(twoPi * fc * t + mdi * std::sin(twoPi * fs * t))) + R(0.15));
    return true;
}

} // namespace

template <class T> RealOf<T> PULSEvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock) {
    using R = RealOf<T>;
    const Pulse<T> p(c, n, clock);
    R u = t - p.td;
    if (p.per > R(0) && u > p.per) {
        const R r = u / p.per;
        u -= p.per * std::trunc(r);
        if (p.ncycLimit && r > p.ncyc) return p.v1;
    }
    if (u <= R(0) || u >= p.tr + p.ton + p.tf) return p.v1;
    if (p.tr <= u && u <= p.tr + p.ton) return p.v2;
    if (u < p.tr) return p.v1 + (p.v2 - p.v1) * u / p.tr;
    return p.v2 + (p.v1 - p.v2) * (u - p.tr - p.ton) / p.tf;
}

template <class T> RealOf<T> SINEvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t) {
    using R = RealOf<T>;
    const R vo = Coef(c, n, 0, R(0));
    const R va = Coef(c, n, 1, R(0));
    const R freq = Coef(c, n, 2, R(0));
    R u = t - Coef(c, n, 3, R(0));
    const R phi = Coef(c, n, 5, R(0)) * kPi<R> / R(180);
    if (u <= R(0)) return vo + va * std::sin(phi);
    if (n > 6 && c[6] > R(0) && u >= c[6] / freq) u = c[6] / freq;
    R v = va * std::sin(R(2) * freq * u * kPi<R> + phi);
    if (n >= 5) v *= std::exp(-c[4] * u);
    return vo + v;
}

template <class T> RealOf<T> EXPvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock) {
    using R = RealOf<T>;
    if (n == 0) return R(0);
    const Exp<T> e(c, n, clock);
    const ExpRepeat<R> rep(c, n);
    if (!rep.active) return e.At(t);
    const R gap = rep.burst - static_cast<R>(rep.count - 1u) * rep.period;
    R s = t;
    R sum = 0;
    std::uint32_t count = 0;
    for (;;) {
        const R v = e.At(s);
        if (gap <= R(0)) return v;
        ++count;
        R shift;
        if (s > rep.period && count < rep.count) {
            shift = rep.period;
        } else {
            if (s <= gap) return v + sum;
            count = 0;
            shift = gap;
        }
        sum += v - e.v1;
        // A period below the resolution of s would never move the walk on.
        if (s - shift == s) return e.v1 + sum;
        s -= shift;
    }
}

template <class T> RealOf<T> SFFMvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t) {
    using R = RealOf<T>;
    const R twoPi = R(6.283185307179586);
    const R vo = Coef(c, n, 0, R(0));
    const R va = Coef(c, n, 1, R(0));
    const R fc = Coef(c, n, 2, R(0));
    const R mdi = Coef(c, n, 3, R(0));
    const R fs = Coef(c, n, 4, R(0));
    return vo + va * std::sin(twoPi * fc * t + mdi * std::sin(twoPi * fs * t));
}

template <class T>
RealOf<T> WaveformValue(int kind, const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock) {
    switch (kind) {
    case kWavePulse:
        return PULSEvalue<T>(c, n, t, clock);
    case kWaveSine:
        return SINEvalue<T>(c, n, t);
    case kWaveExp:
        return EXPvalue<T>(c, n, t, clock);
    case kWaveSffm:
        return SFFMvalue<T>(c, n, t);
    default:
        return RealOf<T>(0);
    }
}

template <class T>
bool WaveformNextBreakpoint(int kind, const RealOf<T>* c, std::size_t n, const WaveformClock<T>& clock,
                            RealOf<T>* at) {
    switch (kind) {
    case kWavePulse:
        return PulseBreakpoint<T>(c, n, clock, at);
    case kWaveSine:
        if (n >= 4 && clock.now < c[3]) {
            *at = c[3];
            return true;
        }
        return false;
    case kWaveExp:
        return ExpBreakpoint<T>(c, n, clock, at);
    default:
        return false;
    }
}

template <class T>
bool WaveformStepCeiling(int kind, const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock,
                         RealOf<T>* ceiling) {
    switch (kind) {
    case kWavePulse:
        return PulseCeiling<T>(c, n, t, clock, ceiling);
    case kWaveSine:
        return SineCeiling<T>(c, n, t, ceiling);
    case kWaveExp:
        return ExpCeiling<T>(c, n, t, clock, ceiling);
    case kWaveSffm:
        return SffmCeiling<T>(c, n, t, ceiling);
    default:
        return false;
    }
}

template <class T> void PULSEcheck(SolverGlobalsCommon& g, std::wstring_view sourceName, std::vector<RealOf<T>>& c) {
    using R = RealOf<T>;
    std::wstring name;
    HierVarNameCap(name, sourceName);
    const std::size_t n = c.size();
    if (n < 5)
        RaiseTarvexErrorArgs(L"{:s}: requires a minimum of 5 parameters.  Only {:d} specified.\n", name,
                             static_cast<int>(n));
    const bool tonGiven = n > 5;
    const bool perGiven = n > 6;
    auto clip = [&](std::size_t k, const wchar_t* format) {
        if (c[k] < R(0)) {
            c[k] = R(0);
            LogWriteNotice(g, FormatWide(format, name));
        }
    };
    clip(2, L"WARNING: Negative Tdelay given for {:s}, setting to zero\n");
    clip(3, L"WARNING: Negative Trise given for {:s}, setting to zero\n");
    clip(4, L"WARNING: Negative Tfall given for {:s}, setting to zero\n");
    if (tonGiven) clip(5, L"WARNING: Negative Ton given for {:s}, setting to zero\n");
    if (perGiven) clip(6, L"WARNING: Negative period given for {:s}, setting to zero\n");

    R tr = c[3];
    R tf = c[4];
    R ton = tonGiven ? c[5] : R(0);
    R per = perGiven ? c[6] : R(0);

    const R sum = tr + tf + ton;
    if (perGiven && sum > per * R(0.999999999999998)) {
        const R stretched = sum * R(1.000000000000002);
        const R old = c[6];
        c[6] = stretched;
        if (std::fabs(old - stretched) / (stretched + old) > R(1e-6))
            LogWrite(g, FormatWide(L"WARNING: Specified period is not longer than the sum of Trise, Tfall, and Ton "
                                   L"for {:s}.  Increasing period to {:g}\n",
                                   name, static_cast<double>(stretched)));
        per = stretched;
    }

    R edge = R(0.1) * ton;
    const R rest = per - ton - tr - tf;
    if (rest > R(0) && (R(0.1) * rest < edge || edge == R(0))) edge = R(0.1) * rest;
    if (edge <= R(0)) {
        if (tr == R(0))
            edge = R(0.1) * tf;
        else if (tf == R(0))
            edge = R(0.1) * tr;
    }
    if (edge <= R(0) && per > R(0)) edge = R(0.01) * per;
    if (edge <= R(0)) edge = R(1e-8);

    if (tr == R(0)) {
        c[3] = edge;
        tr = edge;
        LogWrite(g, FormatWide(L"Limiting rise time of source {:s} to {:g}\n", name, static_cast<double>(edge)));
    }
    if (tf == R(0)) {
        c[4] = edge;
        tf = edge;
        LogWrite(g, FormatWide(L"Limiting fall time of source {:s} to {:g}\n", name, static_cast<double>(edge)));
    }

    if (per != R(0)) {
        if (per <= tr) {
            c[3] = per;
            if (tonGiven) c[5] = R(0);
            c[4] = R(0);
        } else if (per - tr <= ton) {
            if (tonGiven) c[5] = per - tr;
        } else {
            const R x = per - tr - ton - tf;
            if (x < R(0) && ton > std::fabs(x) && tonGiven) c[5] = ton - std::fabs(x);
        }
    }
}

template <class T> void EXPswapEdges(std::vector<RealOf<T>>& c) {
    using R = RealOf<T>;
    if (c.size() < 5) return;
    if (!(R(0) < c[4] && c[4] < c[2])) return;
    std::swap(c[2], c[4]);
    if (c.size() > 5) std::swap(c[3], c[5]);
    c[1] = c[0] - (c[1] - c[0]);
}

#define TARVEX_WAVEFORMS_INSTANTIATE(T)                                                                      \
    template RealOf<T> WaveformValue<T>(int, const RealOf<T>*, std::size_t, RealOf<T>, const WaveformClock<T>&); \
    template RealOf<T> PULSEvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>, const WaveformClock<T>&);      \
    template RealOf<T> SINEvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>);                              \
    template RealOf<T> EXPvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>, const WaveformClock<T>&);        \
    template RealOf<T> SFFMvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>);                              \
    template bool WaveformNextBreakpoint<T>(int, const RealOf<T>*, std::size_t, const WaveformClock<T>&,      \
                                            RealOf<T>*);                                                    \
    template bool WaveformStepCeiling<T>(int, const RealOf<T>*, std::size_t, RealOf<T>,                       \
                                         const WaveformClock<T>&, RealOf<T>*);                              \
    template void PULSEcheck<T>(SolverGlobalsCommon&, std::wstring_view, std::vector<RealOf<T>>&);            \
    template void EXPswapEdges<T>(std::vector<RealOf<T>>&);

TARVEX_WAVEFORMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_WAVEFORMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
