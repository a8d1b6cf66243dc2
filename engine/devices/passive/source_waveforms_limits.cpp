// PULSE, SINE, EXP and SFFM after and between transient points: the one
// breakpoint a waveform posts when the simulation stands on a corner, and the
// ceilings it puts on the time step at the source's local time.
#include "engine/devices/passive/source_waveforms.h"

#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvex {

namespace {

// Keeps in *best the smallest candidate above floor, and returns whether *best holds one yet.
// Corners already passed give negative distances and fall out here, so callers can offer corners
// without first sorting out which lie ahead.
template <class R> bool Lower(R candidate, R floor, bool found, R* best) {
    if (candidate > floor && (!found || candidate < *best)) {
        *best = candidate;
        return true;
    }
    return found;
}

// Answers only when now stands within minBreak of a corner, or before the delay; between corners
// it posts nothing. With td 1, tr 1, ton 3, tf 1 and per 10, now = 6 is the end of the fall (u =
// 5) and posts 11, while now = 7 posts nothing.
template <class T> bool PulseBreakpoint(const RealOf<T>* c, std::size_t n, const WaveformClock<T>& clock, RealOf<T>* at) {
    using R = RealOf<T>;
    const waveform_detail::Pulse<T> p(c, n, clock);
    const R now = clock.now;
    const R tol = clock.minBreak;
    // A time short of td by no more than the tolerance counts as standing on td: u is then
    // slightly negative and the end of the first rise is posted below.
    if (now < p.td && std::fabs(now - p.td) > tol) {
        *at = p.td;
        return true;
    }
    R s, u;
    if (!waveform_detail::FoldPeriod(p, now, &s, &u)) return false;
    const R width = p.tr + p.ton + p.tf;
    // The rest between pulses, and the exact start of a period. When the fall ends together with
    // the period, the next start is the present point, so the end of the next rise is posted
    // instead.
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
    // The end of the top is tested before its start: with ton = 0 both match, and the start's
    // answer would be the present time again.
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
    // Inside the rise, a time just short of its end counts as on it. A top no longer than the
    // tolerance is skipped in favour of the end of the fall.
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
    // Only the falling edge is left, matched just after its start or just before its end.
    if (std::fabs(u - p.tr - p.ton) <= tol) {
        *at = s + width;
    } else if (std::fabs(u - width) <= tol) {
        *at = std::fabs(u - p.per) <= tol ? s + p.per + p.tr : s + p.per;
    } else {
        return false;
    }
    return true;
}

// Reads the delays straight from the list, without the defaults of Exp, so a delay the list does
// not give posts no breakpoint.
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
    const waveform_detail::ExpRepeat<R> rep(c, n);
    if (!rep.active) return false;
    const R burstSpan = static_cast<R>(rep.count - 1u) * rep.period;
    // A burst must outlast the starts of its own pulses: 3 pulses of period 2 span 4, so BURST has
    // to exceed 4 or repetition posts nothing.
    if (!(rep.burst > burstSpan)) return false;
    const R d = now - c[2];
    // With delays 1 and 2, period 5, count 2, burst 20 and now = 23, d is 22, so b = 1 and k = 0.
    // The corners 21 and 22 are past; the next pulse has offset 25 and posts 26.
    std::uint32_t b = waveform_detail::TruncUInt32(d / rep.burst);
    std::uint32_t k = waveform_detail::TruncUInt32((d - static_cast<R>(b) * rep.burst) / rep.period);
    // A corner within minBreak of now counts as reached, which keeps the same corner from being
    // posted twice.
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
        // k can start at or beyond count when now lies in the gap after a burst, hence the
        // comparison by >= before moving to the next burst.
        if (++k >= rep.count) {
            k = 0;
            ++b;
        }
    }
    return false;
}

// The ceiling is the distance from t to the nearest corner ahead. With no delay, tr 1, ton 3, tf 1
// and per 10, t = 7 gives 3, the distance to the next period.
template <class T>
bool PulseCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock, RealOf<T>* h) {
    using R = RealOf<T>;
    const waveform_detail::Pulse<T> p(c, n, clock);
    // Distances up to this floor are treated as zero. It grows with time because the rounding
    // error of a difference of two times does too.
    const R floor = std::max(R(1e6) * clock.delmin, R(1e-9) * clock.now);
    bool found = false;
    R best = 0;
    if (t < p.td) {
        found = Lower(p.td - t, floor, found, &best);
    } else {
        R s, u;
        if (!waveform_detail::FoldPeriod(p, t, &s, &u)) return false;
        const R width = p.tr + p.ton + p.tf;
        if (u <= R(0) || u >= width) {
            found = Lower(s + p.tr - t, floor, found, &best);
            found = Lower(s + p.per + p.tr - t, floor, found, &best);
            found = Lower(s + p.per - t, floor, found, &best);
            found = Lower(s - t, floor, found, &best);
        } else if (p.tr <= u && u <= p.tr + p.ton) {
            // At the very end of the top the second distance is zero and is dropped, leaving the
            // end of the fall as the ceiling.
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

// No ceiling before the delay, after the last cycle when c[6] is positive, or at zero frequency.
// *h is written only on success.
template <class T> bool SineCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, RealOf<T>* h) {
    using R = RealOf<T>;
    const R freq = waveform_detail::Coef(c, n, 2, R(0));
    const R u = t - waveform_detail::Coef(c, n, 3, R(0));
    if (u < R(0)) return false;
    if (n > 6 && c[6] > R(0) && u >= c[6] / freq) return false;
    if (freq == R(0)) return false;
    const R base = R(0.1) / std::fabs(freq);
    // The product c[4] * u selects the rule: below 10 the ceiling follows the phase, from 10 to 30
    // it is a flat tenth of a period, and from 30 on there is none.
    if (n >= 5 && c[4] * u >= R(10)) {
        if (c[4] * u >= R(30)) return false;
        *h = base;
        return true;
    }
    // The phase is given in degrees. The cosine makes the ceiling longest at zero crossings and
    // shortest at crests: at 1 kHz it runs from 0.115 ms down to 0.015 ms.
    const R phi = waveform_detail::Coef(c, n, 5, R(0)) * waveform_detail::kPiAs<R> / R(180);
    *h = base * (std::fabs(std::cos(R(2) * freq * u * waveform_detail::kPiAs<R> + phi)) + R(0.15));
    return true;
}

template <class T>
bool ExpCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock, RealOf<T>* h) {
    using R = RealOf<T>;
    const waveform_detail::Exp<T> e(c, n, clock);
    if (t < e.td1) return false;
    if (t <= e.td2) {
        // r is the exponent of the first exponential, falling from 0 as the response settles. With
        // tau1 = 2 us, 12 us after td1 gives r = -6 and a ceiling of 0.4 us.
        const R r = (e.td1 - t) / e.tau1;
        *h = r > R(-5) ? R(0.1) * e.tau1 : (r > R(-30) ? R(0.2) * e.tau1 : R(10) * e.tau1);
        return true;
    }
    // After td2 the second exponential alone sets the ceiling, until 100 time constants have
    // passed and it ends.
    const R r = (e.td2 - t) / e.tau2;
    if (r <= R(-100)) return false;
    *h = r > R(-10) ? R(0.2) * e.tau2 : (r > R(-30) ? e.tau2 : R(30) * e.tau2);
    return true;
}

// Follows the modulated phase as the sine's ceiling follows its own, but from a twentieth of a
// carrier period: 1 MHz gives between 7.5 ns and 57.5 ns.
template <class T> bool SffmCeiling(const RealOf<T>* c, std::size_t n, RealOf<T> t, RealOf<T>* h) {
    using R = RealOf<T>;
    const R twoPi = R(6.283185307179586);
    const R fc = waveform_detail::Coef(c, n, 2, R(0));
    if (fc == R(0)) return false;
    const R mdi = waveform_detail::Coef(c, n, 3, R(0));
    const R fs = waveform_detail::Coef(c, n, 4, R(0));
    *h = (R(0.05) / std::fabs(fc)) * (std::fabs(std::cos(twoPi * fc * t + mdi * std::sin(twoPi * fs * t))) + R(0.15));
    return true;
}

} // namespace

// *at is written only when the answer is true. Kinds without a case, SFFM among them, post no
// breakpoint here.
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

// Returns the ceiling at t as judged and the smallest one found over the next step as ahead;
// infinity means no limit.
template <class T>
SourceStepLimits SourceStepCeilings(int kind, const RealOf<T>* c, std::size_t n, std::size_t pwlLast, RealOf<T> t,
                                    RealOf<T> longestStep, const WaveformClock<T>& clock) {
    using R = RealOf<T>;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // PWL needs its last used point and is answered here, since WaveformStepCeiling has no case
    // for it.
    const auto ceilingAt = [&](R at, R* h) {
        if (kind == kWavePwl) return n >= 2 && PWLstepCeiling<T>(c[2 * pwlLast], at, clock.delmin, h);
        return WaveformStepCeiling<T>(kind, c, n, at, clock, h);
    };
    R h = 0;
    if (!ceilingAt(t, &h)) return {kNone, kNone};
    // A pulse's ceiling is a distance to a corner and shrinks as time advances, so sampling it
    // ahead would stop the step short of that corner. It limits only the next step.
    if (kind == kWavePulse) return {kNone, static_cast<double>(h)};
    // The next step ends within reach = min(h, longestStep): the ceiling is taken
    // over that span (at four points of it, enough for a ceiling that changes
    // little over one of its own steps), so that the step ends where it holds.
    const R reach = std::min(h, longestStep);
    R ahead = h;
    // For an undamped 1 kHz sine at a zero crossing h is 0.115 ms; the last point, 0.115 ms later,
    // gives about 0.090 ms, which becomes ahead. Points without a ceiling lower nothing.
    for (int k = 1; k <= 4; ++k) {
        R later = 0;
        if (ceilingAt(t + reach * R(k) / R(4), &later)) ahead = std::min(ahead, later);
    }
    return {static_cast<double>(h), static_cast<double>(ahead)};
}

// A lower bound on the ceilings, found without a cosine. It must stay in step with the constants
// in SineCeiling and SffmCeiling, or a source that does limit the step would be passed over.
template <class T> double SourceStepFloor(int kind, const RealOf<T>* c, std::size_t n) {
    using R = RealOf<T>;
    // A SINE or SFFM ceiling is its base, or the base times |cos| + 0.15: that
    // sum rounds to no less than 0.15, so the rounded product is never below
    // base * 0.15, nor is the smallest of several such ceilings.
    switch (kind) {
    case kWaveSine:
        // A zero or absent frequency divides to infinity, which agrees with SineCeiling giving no
        // ceiling then.
        return static_cast<double>(R(0.1) / std::fabs(waveform_detail::Coef(c, n, 2, R(0))) * R(0.15));
    case kWaveSffm:
        return static_cast<double>(R(0.05) / std::fabs(waveform_detail::Coef(c, n, 2, R(0))) * R(0.15));
    // Zero promises nothing, so these kinds are evaluated in full while the worker's limits are
    // positive.
    default:
        return 0;
    }
}

// The templates are defined in this source file, so each number type that other files use has to
// be instantiated here.
#define TARVEX_WAVEFORM_LIMITS_INSTANTIATE(T)                                                                \
    template SourceStepLimits SourceStepCeilings<T>(int, const RealOf<T>*, std::size_t, std::size_t, RealOf<T>, \
                                                    RealOf<T>, const WaveformClock<T>&);                      \
    template bool WaveformNextBreakpoint<T>(int, const RealOf<T>*, std::size_t, const WaveformClock<T>&,      \
                                            RealOf<T>*);                                                    \
    template bool WaveformStepCeiling<T>(int, const RealOf<T>*, std::size_t, RealOf<T>,                       \
                                         const WaveformClock<T>&, RealOf<T>*);                             \
    template double SourceStepFloor<T>(int, const RealOf<T>*, std::size_t);

TARVEX_WAVEFORM_LIMITS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_WAVEFORM_LIMITS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
