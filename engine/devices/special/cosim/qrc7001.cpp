// The QRC7001 controller's logic: four gate outputs (terminals 12 to 15) that
// follow their requests after a delay, requests set by the edges of the run
// signal (terminal 2) and, while running, by a current comparator on the sense
// voltage (terminals 7 and 8) with slope compensation (terminal 3) against the
// control level (terminal 4, limited by the soft start on terminal 5). The
// operating region follows terminal 6 against terminal 10; terminal 1 enables.
#include "engine/core/solver_traits.h"
#include "engine/devices/special/cosim/chip_frame.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvex {

namespace {

// Works out the controller's next state from a previous state and the terminal inputs. Next copies
// s into n, lets the run signal pick Rising, Falling or Running, then lets SoftStartPin override
// the requests, derives the gates from the requests and updates the region last. Throughout, s
// answers what held before and n what this step has already decided, so exchanging the two changes
// the logic. Currents turns the gates into output currents.
template <class R> struct QRC7001fields {
    std::array<std::uint8_t, 4> gate{};
    std::array<std::uint8_t, 4> req{};
    std::uint8_t running = 0;
    std::uint8_t side = 0;
    std::uint8_t pastBlank = 0;
    std::uint8_t swapPending = 0;
    std::uint8_t t5High = 0;
    std::uint8_t altPhase = 0;
    std::uint8_t senseSeen = 0;
    std::uint32_t cycleCount = 0;
    std::uint32_t region = 0;
    std::uint8_t lowVoltage = 0;
    R toggleTime = 0;
    std::array<R, 4> reqTime{};
    R cycleStart = 0;

    void Requests(bool a, bool b, bool c, bool d) { req = {a, b, c, d}; }

    // Everything a reset or a change of region clears.
    void ClearSwitching() {
        // region has to survive: Next compares it with the previous one, and a reset to 0 would
        // make region 1 or 2 look new at every step and clear again. With the requests at 0, a
        // later request counts as new and gets a fresh reqTime.
        gate = {};
        req = {};
        running = side = swapPending = t5High = altPhase = senseSeen = lowVoltage = 0;
        cycleCount = 0;
    }

    static QRC7001fields Next(const QRC7001fields& s, const ChipInputs<R>& in);

    static bool Differs(const QRC7001fields& a, const QRC7001fields& b) {
        return a.gate != b.gate || a.req != b.req || a.running != b.running || a.pastBlank != b.pastBlank ||
               a.region != b.region || a.lowVoltage != b.lowVoltage || a.t5High != b.t5High ||
               a.altPhase != b.altPhase || a.senseSeen != b.senseSeen;
    }

    void Currents(std::array<R, 32>& out) const {
        for (std::size_t k = 0; k < 4; ++k)
            out[12 + k] = gate[k] ? R(0.001) : R(-0.001);
    }
};

// The comparator of a switching cycle: armed from its first check on; the
// first crossing of a cycle asks for the other side next cycle; `action` runs
// at every crossing.
template <class R, class Action>
void Compare(QRC7001fields<R>& n, const QRC7001fields<R>& s, R x, Action action) {
    n.pastBlank = 1;
    // Looks at s.pastBlank because n's flag was just set. x = 0.1 at the first check asks for a
    // swap and runs the action; x = -0.1 there and 0.1 later only runs the action.
    if (x >= 0 && !s.pastBlank) n.swapPending = 1;
    if (x >= 0) action();
}

template <class R> void Rising(QRC7001fields<R>& n, const QRC7001fields<R>& s, const ChipInputs<R>& in) {
    n.cycleStart = in.stamp;
    if (s.swapPending) {
        n.side = !n.side;
        n.swapPending = n.lowVoltage = n.senseSeen = 0;
    }
    if (!n.side) {
        n.Requests(0, 1, 0, 1);
    } else if (n.region == 1) {
        const bool f = n.lowVoltage;
        n.Requests(!f, f, !f, 0);
    } else {
        n.Requests(1, 0, 1, 0);
    }
    n.pastBlank = n.senseSeen = 0;
}

template <class R> void Falling(QRC7001fields<R>& n, const ChipInputs<R>& in) {
    n.cycleStart = in.stamp;
    if (n.side) {
        if (n.region == 0) {
            n.Requests(1, 0, 0, 1);
        } else if (n.region == 1) {
            const bool x = !n.lowVoltage && n.req[2];
            n.Requests(x, !x, 0, x);
        }
        n.pastBlank = n.senseSeen = 0;
        if (!n.lowVoltage) {
            // The old count is tested: from 0, nine falling edges leave 1 to 9, and the tenth sees
            // 9, restarts the count and turns the first pair to 0,1. Both sides advance the same
            // count.
            const std::uint32_t before = n.cycleCount++;
            if (before >= 9) {
                n.cycleCount = 0;
                n.req[0] = 0;
                n.req[1] = 1;
            }
        }
    } else {
        // senseSeen is read here before it is cleared below; with the clearing moved up, region 1
        // would request gate 0 at every such edge.
        if (n.region == 1)
            n.Requests(!n.senseSeen, 0, 0, 1);
        else
            n.Requests(1, 0, 0, 1);
        n.pastBlank = n.senseSeen = 0;
        const std::uint32_t before = n.cycleCount++;
        if (before >= 9) {
            n.cycleCount = 0;
            n.req[2] = 1;
            n.req[3] = 0;
        }
    }
}

template <class R>
void Running(QRC7001fields<R>& n, const QRC7001fields<R>& s, const ChipInputs<R>& in, R level, R sense) {
    const auto& u = in.u;
    const R slope = u[3] > 0 ? R(0.5555555555555555) * u[3] * u[3] : R(0);
    // Half of in.d makes a time limit count as reached slightly early: with in.d = 2e-8, the
    // 2.8e-7 limit passes from 2.7e-7 after cycleStart.
    const R e = in.t - n.cycleStart + R(0.5) * in.d;
    if (n.side) {
        const R x = slope + sense - level + R(0.75);
        if (n.region == 0) {
            if (e >= R(2.8e-7)) Compare(n, s, x, [&] { n.req[2] = 0, n.req[3] = 1; });
        } else if (n.region == 2) {
            if (e >= R(2.8e-7)) Compare(n, s, x, [&] { n.req[2] = 0, n.req[3] = u[4] > R(1.2); });
        } else {
            // The band from 1.05 to 1.1 keeps lowVoltage from chattering. The comparator below
            // needs the flag clear in both s and n, so it rests in the step where the flag
            // changes.
            if (s.lowVoltage && u[4] > R(1.1)) n.lowVoltage = 0;
            if (!s.lowVoltage && u[4] < R(1.05)) {
                n.lowVoltage = 1;
                n.Requests(0, 1, 0, 0);
                n.cycleCount = 0;
            }
            if (!s.lowVoltage && !n.lowVoltage && s.gate[2] && s.req[2] && e >= R(2.8e-7))
                Compare(n, s, x, [&] { n.req[2] = 0, n.req[3] = 1; });
        }
        return;
    }
    const R x = slope + sense + level - R(0.7);
    if (n.region == 0) {
        if (e >= R(2.6e-7)) Compare(n, s, x, [&] { n.req[0] = 1, n.req[1] = 0; });
    } else if (n.region == 2) {
        if (e >= R(2.6e-7)) {
            Compare(n, s, x, [&] { n.req[0] = 1, n.req[1] = 0; });
            if (x >= 0 && !s.pastBlank && u[4] < R(1.2)) n.req[3] = 0;
            if (sense > R(0.05)) n.req[1] = 0;
        }
    } else {
        // senseSeen latches: once sense has passed -0.15, req[1] stays off even if sense drops
        // back, and a falling edge in this region then leaves req[0] off too.
        if (e >= R(1.8e-7)) {
            if (sense > R(-0.15)) {
                n.senseSeen = 1;
                n.req[1] = 0;
            } else if (n.senseSeen) {
                n.req[1] = 0;
            }
        }
        if (e >= R(4.4e-7)) {
            Compare(n, s, x, [&] { n.req[0] = 1, n.req[1] = 0; });
            if (sense > 0) n.req[1] = 0;
        }
    }
}

template <class R>
void SoftStartPin(QRC7001fields<R>& n, const QRC7001fields<R>& s, const ChipInputs<R>& in, R sense) {
    // The pin's present and previous states give four cases: staying high alternates the pairs,
    // going high starts with 0,1,0,1, going low sets one pair according to the side, and staying
    // low leaves the requests alone.
    n.t5High = in.u[5] > R(0.86);
    if (n.t5High && s.t5High) {
        if (in.t - n.toggleTime + R(0.5) * in.d >= R(2.6e-7) && sense >= R(1.3)) {
            n.altPhase = !n.altPhase;
            n.toggleTime = in.stamp;
        }
        const bool a = n.altPhase;
        n.Requests(a, !a, a, !a);
        n.lowVoltage = 0;
    } else if (n.t5High) {
        n.side = n.altPhase = 0;
        n.Requests(0, 1, 0, 1);
        n.toggleTime = in.stamp;
        n.lowVoltage = 0;
    } else if (s.t5High) {
        if (n.side) {
            n.req[0] = 1;
            n.req[1] = 0;
        } else {
            n.req[2] = 0;
            n.req[3] = 1;
        }
    }
}

template <class R> QRC7001fields<R> QRC7001fields<R>::Next(const QRC7001fields& s, const ChipInputs<R>& in) {
    const auto& u = in.u;
    QRC7001fields n = s;
    R level = u[4];
    // With u[5] = 0.28 the cap is 1.2; at 0.14 the formula gives 0.6 and the floor makes it 0.8. A
    // lower u[4] still wins.
    if (u[5] < R(0.56) && u[9] > R(2.4)) level = std::min(u[4], std::max(R(0.8), R(2.4) * u[5] / R(0.56)));
    if (u[1] < R(0.5)) {
        n.ClearSwitching();
    } else {
        const R sense = R(10.8) * (u[8] - u[7]);
        const bool run = u[2] > R(0.5);
        n.running = run;
        if (!s.running && run)
            Rising(n, s, in);
        else if (s.running && !run)
            Falling(n, in);
        else if (s.running && run)
            Running(n, s, in, level, sense);
        SoftStartPin(n, s, in, sense);
        for (std::size_t k = 0; k < 4; ++k) {
            // Only a request that was off in s restarts its delay. Dropping a request drops its
            // gate at once, so turn-on alone is delayed.
            if (n.req[k] && !s.req[k]) n.reqTime[k] = in.stamp;
            const R delay = (k == 1 && !n.side && n.region == 1) ? R(2.6e-7) : R(8e-8);
            n.gate[k] = n.req[k] && in.t - n.reqTime[k] + R(0.5) * in.d >= delay;
        }
    }
    // With u[10] = 5, region 1 covers u[6] from 0.8 up to 4.2; with u[10] at 1.6 or below it is
    // empty.
    n.region = u[6] < R(0.8) ? 0u : (u[6] < u[10] - R(0.8) ? 1u : 2u);
    // Comes after the gates, so a change of region also wipes those just computed. running falls
    // to 0 as well, so a run signal still high counts as a rising edge in the next step.
    if (n.region != s.region) n.ClearSwitching();
    return n;
}

} // namespace

template <class T> ChipModelRow<T> QRC7001row() {
    return ChipFrame<T, QRC7001fields<typename T::Real>>::Row(L"QRC7001");
}

template ChipModelRow<solver_traits::Binary64T> QRC7001row<solver_traits::Binary64T>();
template ChipModelRow<solver_traits::Binary80T> QRC7001row<solver_traits::Binary80T>();

} // namespace tarvex
