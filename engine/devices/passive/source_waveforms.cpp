// PULSE, SINE, EXP and SFFM: values at a time and the set-up edits of PULSE and
// EXP lists. Everything is computed in the circuit's number type; coefficient k
// is "given" when k < n, and absent coefficients take the defaults each function
// names (several fall back to the transient's print step or stop time).
#include "engine/devices/passive/source_waveforms.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/source_waveforms_internal.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarvex {

// Later periods are folded back onto the first, then the piece of the pulse that holds u is
// picked.
template <class T> RealOf<T> PULSEvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock) {
    using R = RealOf<T>;
    const waveform_detail::Pulse<T> p(c, n, clock);
    R u = t - p.td;
    if (p.per > R(0) && u > p.per) {
        // With per = 10 and u = 23, r is 2.3 and u becomes 3. The unfolded ratio r also counts the
        // periods run, so a limit of 2 cycles gives v1 from here on.
        const R r = u / p.per;
        u -= p.per * std::trunc(r);
        if (p.ncycLimit && r > p.ncyc) return p.v1;
    }
    // The order of these tests keeps zero edges from dividing by zero: with tr = 0 a positive u
    // never reaches the rise formula, and with tf = 0 every u below the pulse's end is already
    // caught by the v2 test.
    if (u <= R(0) || u >= p.tr + p.ton + p.tf) return p.v1;
    if (p.tr <= u && u <= p.tr + p.ton) return p.v2;
    if (u < p.tr) return p.v1 + (p.v2 - p.v1) * u / p.tr;
    return p.v2 + (p.v1 - p.v2) * (u - p.tr - p.ton) / p.tf;
}

template <class T> RealOf<T> SINEvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t) {
    using R = RealOf<T>;
    const R vo = waveform_detail::Coef(c, n, 0, R(0));
    const R va = waveform_detail::Coef(c, n, 1, R(0));
    const R freq = waveform_detail::Coef(c, n, 2, R(0));
    R u = t - waveform_detail::Coef(c, n, 3, R(0));
    const R phi = waveform_detail::Coef(c, n, 5, R(0)) * waveform_detail::kPiAs<R> / R(180);
    // Up to the delay the source holds the value the sine starts from, so a phase other than 0
    // causes no jump when the delay ends.
    if (u <= R(0)) return vo + va * std::sin(phi);
    // Coefficient 6 is a number of cycles. Holding u at the end of the last one freezes both sine
    // and damping: 3 cycles at 1 kHz hold the value reached 3 ms after the delay.
    if (n > 6 && c[6] > R(0) && u >= c[6] / freq) u = c[6] / freq;
    R v = va * std::sin(R(2) * freq * u * waveform_detail::kPiAs<R> + phi);
    if (n >= 5) v *= std::exp(-c[4] * u);
    return vo + v;
}

// A repeated EXP is the sum of its pulses, found by walking back from t, one earlier start at a
// time. Each pulse passed adds only its excess over v1, so the base level counts once.
template <class T> RealOf<T> EXPvalue(const RealOf<T>* c, std::size_t n, RealOf<T> t, const WaveformClock<T>& clock) {
    using R = RealOf<T>;
    if (n == 0) return R(0);
    const waveform_detail::Exp<T> e(c, n, clock);
    const waveform_detail::ExpRepeat<R> rep(c, n);
    if (!rep.active) return e.At(t);
    // The gap runs from the last pulse start of a burst to the first of the next. With period 10,
    // count 3 and burst 50 it is 30, and pulses start at 0, 10, 20, 50, 60 and so on.
    const R gap = rep.burst - static_cast<R>(rep.count - 1u) * rep.period;
    R s = t;
    R sum = 0;
    std::uint32_t count = 0;
    for (;;) {
        const R v = e.At(s);
        // Bursts that leave no positive gap are not summed: the value is that of a single pulse at
        // t.
        if (gap <= R(0)) return v;
        ++count;
        R shift;
        // For the same numbers and t = 55, s takes the values 55, 45 and 35; the third pulse
        // completes the burst, so the step is then the gap, 30, and the walk ends at s = 5.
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
    const R vo = waveform_detail::Coef(c, n, 0, R(0));
    const R va = waveform_detail::Coef(c, n, 1, R(0));
    const R fc = waveform_detail::Coef(c, n, 2, R(0));
    const R mdi = waveform_detail::Coef(c, n, 3, R(0));
    const R fs = waveform_detail::Coef(c, n, 4, R(0));
    // The inner sine shifts the carrier's phase by at most mdi radians either way. Absent
    // coefficients are 0, so without fs this is a plain sine.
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
    // kWavePwl lands here too, so this function does not interpolate a PWL list.
    default:
        return RealOf<T>(0);
    }
}

// Edits the list in place, and only entries it already has: 2 to 6 are delay, rise, fall, on time
// and period. The steps build on each other, since the edge length is chosen from clipped times
// and the stretched period.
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
    // The factors leave the period a hair above the sum. A period equal to the sum is therefore
    // stretched too, but the message appears only when the relative change exceeds 1e-6: a sum of
    // 10 against a period of 9 is reported, against 10 it is not.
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

    // The replacement edge is a tenth of the on time or of the idle rest of the period, whichever
    // is smaller and positive: ton = 8 and per = 10 with zero edges give 0.2. If neither helps, a
    // tenth of the other edge, 1% of the period and finally 1e-8 are tried.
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

    // The replaced edges may no longer fit, so the pulse is measured against the period again. A
    // nonzero per means the list has entry 6, and so entry 5 as well.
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
    // A fall delay of 0 leaves the list alone, as do equal delays.
    if (!(R(0) < c[4] && c[4] < c[2])) return;
    std::swap(c[2], c[4]);
    if (c.size() > 5) std::swap(c[3], c[5]);
    // Exchanging the edges reverses the pulse's direction, so v2 is mirrored about v1: levels 0
    // and 5 with delays 3 and 1 become 0 and -5 with delays 1 and 3.
    c[1] = c[0] - (c[1] - c[0]);
}

#define TARVEX_WAVEFORMS_INSTANTIATE(T)                                                                      \
    template RealOf<T> WaveformValue<T>(int, const RealOf<T>*, std::size_t, RealOf<T>, const WaveformClock<T>&); \
    template RealOf<T> PULSEvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>, const WaveformClock<T>&);      \
    template RealOf<T> SINEvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>);                              \
    template RealOf<T> EXPvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>, const WaveformClock<T>&);        \
    template RealOf<T> SFFMvalue<T>(const RealOf<T>*, std::size_t, RealOf<T>);                              \
    template void PULSEcheck<T>(SolverGlobalsCommon&, std::wstring_view, std::vector<RealOf<T>>&);            \
    template void EXPswapEdges<T>(std::vector<RealOf<T>>&);

TARVEX_WAVEFORMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_WAVEFORMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
