// The QRC7002 controller's logic: two request pairs (gates on terminals 12 to
// 15) worked alternately by the edges of the run signal (terminal 2), a cycle
// counter that skips pulses, comparators on terminal 8 with a quadratic slope
// of the cycle time scaled by terminal 9, and a second phase in cycles that
// swap sides. Terminal 11 carries a current set by the slope latched at the
// last comparator event; terminal 1 enables.
#include "engine/core/solver_traits.h"
#include "engine/devices/special/cosim/chip_frame.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvex {

namespace {

// Gates follow their requests after this delay (s).
constexpr double kGateDelay = 4.5e-8;

// Steps the controller from a previous state s to n. A rising run edge goes to Rising, a signal
// that stays high to Running, and a falling or idle one to NotRunning; the gates then follow from
// the requests. The slope that Next computes from the time since cycleStart feeds the comparators
// and is kept in slopeLatch when a pulse ends. swapPending ties cycles together: once set it leads
// to a second phase, and if still set at the next rising edge it changes side.
template <class R> struct QRC7002fields {
    std::array<std::uint8_t, 4> gate{};
    std::array<std::uint8_t, 4> req{};
    std::uint8_t running = 0;
    std::uint8_t side = 0;
    std::uint8_t pastBlank = 0;
    std::uint8_t pastBlank2 = 0;
    std::uint8_t swapPending = 0;
    std::uint8_t gateEnable = 0;
    std::uint8_t phase2 = 0;
    std::uint8_t prevPhase2 = 0;
    std::uint32_t cycleCount = 0;
    std::array<R, 4> reqTime{};
    R cycleStart = 0;
    R slopeLatch = 0;

    static QRC7002fields Next(const QRC7002fields& s, const ChipInputs<R>& in);

    static bool Differs(const QRC7002fields& a, const QRC7002fields& b) {
        return a.gate != b.gate || a.req != b.req || a.running != b.running || a.side != b.side ||
               a.pastBlank != b.pastBlank || a.pastBlank2 != b.pastBlank2 || a.swapPending != b.swapPending ||
               a.gateEnable != b.gateEnable || a.phase2 != b.phase2;
    }

    void Currents(std::array<R, 32>& out) const {
        for (std::size_t k = 0; k < 4; ++k)
            out[12 + k] = gate[k] ? R(0.001) : R(-0.001);
        out[11] = side ? R(0.001) * (slopeLatch + R(2.6662)) : R(0.001) * (R(2.228) - slopeLatch);
    }
};

template <class R> void Rising(QRC7002fields<R>& n, const QRC7002fields<R>& s, const ChipInputs<R>& in) {
    const auto& u = in.u;
    n.cycleStart = in.stamp;
    if (s.swapPending) {
        n.side = !n.side;
        n.swapPending = 0;
    }
    if (n.side) {
        n.gateEnable = u[18] < R(0.8) || (u[6] > R(0.5) && R(0.85) * u[17] > u[16]);
        // While u[3] stays at or below 3.6, a count of 0 gives the requests 0,1 and sets the count
        // to 1; the next three edges give 1,0 and take it through 2 and 3 back to 0. The other
        // side advances the same count.
        if (n.cycleCount != 0 || u[3] > R(3.6)) {
            n.req[0] = 1, n.req[1] = 0, n.cycleCount = (n.cycleCount + 1) % 4;
        } else {
            n.req[0] = 0, n.req[1] = 1, n.cycleCount = 1;
        }
        if (!n.gateEnable || R(8.33) * u[8] < u[4] - R(1.5)) n.req[2] = 1, n.req[3] = 0;
    } else {
        n.gateEnable = u[18] < R(0.8) || (u[6] > R(0.5) && R(0.85) * u[16] > u[17]);
        if (n.cycleCount != 0 || u[10] > R(3.6)) {
            n.req[2] = 0, n.req[3] = 1, n.cycleCount = (n.cycleCount + 1) % 4;
        } else {
            n.req[2] = 1, n.req[3] = 0, n.cycleCount = 1;
        }
        if (!(n.gateEnable && !n.req[0])) n.req[0] = 0, n.req[1] = 1;
    }
    // Saved before the next line clears phase2; Running uses it to widen the swap test in the
    // cycle after a second phase.
    n.prevPhase2 = n.phase2;
    n.pastBlank = n.pastBlank2 = n.swapPending = n.phase2 = 0;
}

template <class R>
void NotRunning(QRC7002fields<R>& n, const QRC7002fields<R>& s, const ChipInputs<R>& in, R slope) {
    const auto& u = in.u;
    if (s.running) { // falling edge
        if (n.side) {
            // Latched only while the request is still on, so a slope stored earlier by the
            // comparator is not overwritten at the edge.
            if (n.req[2]) n.slopeLatch = slope, n.req[2] = 0, n.req[3] = 1;
        } else {
            if (n.req[1]) n.slopeLatch = slope, n.req[1] = 0;
            if (!n.gateEnable) n.req[0] = 1;
        }
        return;
    }
    if (!n.gateEnable) return; // idle
    if (n.side) {
        if (u[7] < 0) n.req[3] = 0;
    } else if (!(!n.req[1] && n.req[0])) {
        if (slope <= u[4] - R(1.4))
            n.req[0] = 1, n.req[1] = 0;
        else if (u[8] > 0)
            n.req[1] = 0;
    }
}

template <class R>
void Running(QRC7002fields<R>& n, const QRC7002fields<R>& s, const ChipInputs<R>& in, R e, R slope) {
    const auto& u = in.u;
    const R p = std::max(u[5], R(0));
    // With u[9] = 1, period is about 2.5e-7, t1 is 1e-6 and blank about 2.95e-7. Doubling u[9]
    // halves the first two, but the gate delay within blank stays fixed.
    const R period = R(1) / (R(3999996) * u[9]);
    const R t1 = R(1e-6) / u[9];
    const R blank = period + R(kGateDelay);
    if (n.cycleCount == 1 && e >= period) {
        if (n.side)
            n.req[0] = 1, n.req[1] = 0;
        else
            n.req[2] = 0, n.req[3] = 1;
    }
    // The second-phase comparator's ramp.
    const auto ramp = [&] {
        const R x = R(333333) * u[9] * (e - R(1e-6));
        return R(1.2) * x * x;
    };
    if (n.side) {
        // With u[18] above 0.8, p = 0 lowers the level by 0.83 and p = 0.275 by 0.415; from 0.55
        // on nothing is taken off.
        const R level = (p < R(0.55) && u[18] > R(0.8)) ? u[4] - R(0.83) * (R(1) - p / R(0.55)) : u[4];
        if (n.swapPending) {
            if (e < t1) return;
            // The step that enters the second phase only flips the pair; comparing waits for a
            // later step, at least blank after t1.
            if (!n.phase2) {
                n.phase2 = 1, n.req[0] = 0, n.req[1] = 1;
            } else if (e >= t1 + blank) {
                n.pastBlank2 = 1;
                if (R(-9.2) * u[8] - ramp() <= level - R(1.4)) {
                    n.req[0] = 1, n.req[1] = 0;
                    // A crossing already there at the phase's first check cancels the swap, so the
                    // next rising edge stays on this side.
                    if (!s.pastBlank2) n.swapPending = 0;
                }
            }
        } else if (e >= blank) {
            n.pastBlank = 1;
            const bool up = R(8.33) * u[8] + slope >= level - R(1.5);
            // A swap is asked for by a crossing at the first check or, after a cycle with a second
            // phase, by one up to about 7.95e-7 at u[9] = 1. The second test reads req[2], so it
            // has to run before the comparator clears it below.
            if (up && !s.pastBlank)
                n.swapPending = 1;
            else if (n.prevPhase2 && up && n.req[2] && e <= R(3) * period + R(kGateDelay))
                n.swapPending = 1;
            if (n.req[2] && up) n.slopeLatch = slope, n.req[2] = 0, n.req[3] = 1;
            if (!n.req[2] && n.gateEnable && u[7] < 0) n.req[3] = 0;
            // Runs last so that it overrides a swap asked for just above.
            if (n.gateEnable && u[18] > R(0.8)) n.swapPending = 0;
        }
        return;
    }
    const R level = (p < R(0.25) && u[18] > R(0.8)) ? u[4] - R(0.414) * (R(1) - R(4) * p) : u[4];
    if (n.swapPending) {
        if (e < t1) return;
        if (!n.phase2) {
            n.phase2 = 1, n.req[2] = 1, n.req[3] = 0;
        } else if (e >= t1 + blank) {
            n.pastBlank2 = 1;
            if (R(8.33) * u[8] + ramp() >= level - R(1.5)) {
                n.req[2] = 0, n.req[3] = 1;
                if (!s.pastBlank2) n.swapPending = 0;
            }
        }
    } else if (e >= blank) {
        n.pastBlank = 1;
        const bool c = R(-9.2) * u[8] - slope <= level - R(1.4);
        if (c && !s.pastBlank)
            n.swapPending = 1;
        else if (n.prevPhase2 && c && n.req[0] && e <= R(3) * period + R(kGateDelay))
            n.swapPending = 1;
        if (!n.gateEnable) {
            if (n.req[1] && c) n.slopeLatch = slope, n.req[0] = 1, n.req[1] = 0;
        } else {
            if (c) n.req[0] = 1;
            // req[1] can end without the comparator here: u[8] > 0 is enough, and req[0] then
            // waits for c.
            if (c || u[8] > 0) {
                if (n.req[1]) n.slopeLatch = slope;
                n.req[1] = 0;
            }
        }
    }
}

template <class R> QRC7002fields<R> QRC7002fields<R>::Next(const QRC7002fields& s, const ChipInputs<R>& in) {
    const auto& u = in.u;
    // Drops everything, the count, the times and slopeLatch included. running becomes 0, so a run
    // signal already high at re-enable counts as a rising edge.
    if (u[1] < R(0.5)) return QRC7002fields{};
    QRC7002fields n = s;
    const bool run = u[2] > R(0.5);
    n.running = run;
    if (!s.running && run) {
        Rising(n, s, in);
    } else {
        const R e = in.t - n.cycleStart;
        const R scaled = R(333333) * u[9] * e;
        // With u[9] = 1 and e = 1.5e-6, scaled is about 0.5 and slope about 0.3.
        const R slope = R(1.2) * scaled * scaled;
        if (run)
            Running(n, s, in, e, slope);
        else
            NotRunning(n, s, in, slope);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        if (n.req[k] && !s.req[k]) n.reqTime[k] = in.stamp;
        n.gate[k] = n.req[k] && in.t - n.reqTime[k] + R(0.5) * in.d >= R(kGateDelay);
    }
    return n;
}

} // namespace

template <class T> ChipModelRow<T> QRC7002row() {
    return ChipFrame<T, QRC7002fields<typename T::Real>>::Row(L"QRC7002");
}

// The chip-model table in cosim_slots.cpp calls this function, whose body is visible only here, so
// both number types must be instantiated in this file.
template ChipModelRow<solver_traits::Binary64T> QRC7002row<solver_traits::Binary64T>();
template ChipModelRow<solver_traits::Binary80T> QRC7002row<solver_traits::Binary80T>();

} // namespace tarvex
