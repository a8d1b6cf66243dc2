// The hysteretic core: major-loop curves, the reversal state machine with its
// minor loops, and the field strength of a gapped core by fixed-point
// iteration. Nothing here allocates; trial evaluations run on a stack copy.
#include "engine/devices/passive/ind/hysteresis_core.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

// Turns a winding current into field strength, flux density and incremental inductance, and keeps
// the reversal history between calls. Update finds the field and passes it to Step, which picks a
// curve from the direction of travel and has BuildMinorLoop fit a new one at some reversals;
// InductanceFor then converts the slope. Evaluate takes the same path on a copy. The material and
// geometry fields must be set before Reset, which derives K from them; a positive K keeps the
// branch denominators above zero.
template <class T> auto HysteresisCore<T>::Ascending(Real h) const -> Real {
    const Real u = h - Hc;
    // K fixes the crossing at zero field: for h = 0 the fraction is -Bs * Hc / (Hc * Bs / Br) =
    // -Br, and Descending gives +Br.
    return Bs * u / (std::abs(u) + K) + muSat * h;
}

template <class T> auto HysteresisCore<T>::AscendingSlope(Real h) const -> Real {
    const Real d = std::abs(h - Hc) + K;
    return Bs * K / (d * d) + muSat;
}

template <class T> auto HysteresisCore<T>::Descending(Real h) const -> Real {
    const Real u = h + Hc;
    return Bs * u / (std::abs(u) + K) + muSat * h;
}

template <class T> auto HysteresisCore<T>::DescendingSlope(Real h) const -> Real {
    const Real d = std::abs(h + Hc) + K;
    return Bs * K / (d * d) + muSat;
}

template <class T> auto HysteresisCore<T>::Mean(Real h) const -> Real {
    return (Ascending(h) + Descending(h)) / 2;
}

template <class T> auto HysteresisCore<T>::MeanSlope(Real h) const -> Real {
    return (AscendingSlope(h) + DescendingSlope(h)) / 2;
}

// The two pieces join at h = 0, where both are 0 because Ascending(0) is -Br; their slopes agree
// there too, by symmetry.
template <class T> auto HysteresisCore<T>::Upper(Real h) const -> Real {
    return h >= 0 ? Mean(h) : Br + Ascending(h);
}

template <class T> auto HysteresisCore<T>::UpperSlope(Real h) const -> Real {
    return h >= 0 ? MeanSlope(h) : AscendingSlope(h);
}

template <class T> auto HysteresisCore<T>::Lower(Real h) const -> Real {
    return h > 0 ? Descending(h) - Br : Mean(h);
}

template <class T> auto HysteresisCore<T>::LowerSlope(Real h) const -> Real {
    return h > 0 ? DescendingSlope(h) : MeanSlope(h);
}

template <class T> auto HysteresisCore<T>::InductanceFor(Real s) const -> Real {
    // Without a gap this is N * N * A * s / Lm. With one, a steep slope cannot lift the result
    // above N * N * A * mu0 / Lg.
    return N * N * A * s / (Lm + Lg * s * static_cast<Real>(kInvMu0));
}

template <class T> void HysteresisCore<T>::Reset() {
    K = Hc * (Bs / Br - 1);
    scale = offset = gPrev = 0;
    mode = direction = 0;
    onMean = false;
    B = H = lastCurrent = g = 0;
    // Has to follow K, which MeanSlope uses.
    slope = MeanSlope(0);
    inductance = InductanceFor(slope);
    fluxPerTurn = 0;
}

template <class T> void HysteresisCore<T>::BuildMinorLoop(Real H0, Real B0) {
    // Step overwrites g once this returns, so the offset of the branch being left is saved here
    // for its later comparison with the minor curve.
    gPrev = g;
    const Real bd0 = Descending(H0);
    const Real ba0 = Ascending(H0);
    const bool upper = B0 > (bd0 + ba0) / 2;
    const Real third = static_cast<Real>(0.333333333);
    Real w, x, fallback;
    if (upper) {
        // w is the loop width to look for: twice the distance from the reversal to the nearer
        // branch. The root x is where Descending(x) - Ascending(x) equals w, sought at positive
        // field here and at negative field in the other case.
        w = 2 * (bd0 - B0);
        x = third * Hc;
        fallback = Hc;
    } else {
        w = 2 * (B0 - ba0);
        x = -third * Hc;
        fallback = -Hc;
    }
    // Widen the search until the major loop is no wider than the reversal's.
    while (w + Ascending(x) - Descending(x) < 0)
        x = static_cast<Real>(1.5) * x;

    const Real tolerance = Hc * static_cast<Real>(1e-14);
    Real xNew = x;
    for (int pass = 0;; ++pass) {
        const Real r = w + Ascending(x) - Descending(x);
        const Real rSlope = AscendingSlope(x) - DescendingSlope(x);
        // A Newton step that keeps 2% of the old x as damping. The slope difference is 0 at x = 0,
        // where the fallback avoids a division by zero.
        xNew =
            rSlope == 0 ? fallback : static_cast<Real>(0.98) * (x - r / rSlope) + static_cast<Real>(0.02) * x;
        if (std::abs(x - xNew) < tolerance || pass > 99 || r == 0) break;
        x = xNew;
    }
    tipH = xNew;

    const Real bt = Mean(tipH);
    const Real s0 = upper ? Upper(H0) : Lower(H0);
    // Makes the curve pass through both points. With B0 = 0.5, s0 = 0.2 and bt = 1, scale is 0.5 /
    // 0.8 = 0.625 and offset 0.375, giving 0.5 at H0 and 0.625 + 0.375 = 1 at the tip.
    scale = (bt - B0) / (bt - s0);
    offset = B0 - scale * s0;
}

template <class T> void HysteresisCore<T>::Step(Real h) {
    // An unchanged field is no reversal; without this return it would fall into the rising case
    // below.
    if (h == H) return;
    const Real hp = H;
    const Real bp = B;
    const Real bd = Descending(h);
    const Real ba = Ascending(h);
    const Real bmid = (ba + bd) / 2;
    // A branch offset just above Br by rounding alone is still the major loop.
    const Real up = static_cast<Real>(1.00000000000001);
    const Real down = static_cast<Real>(0.99999999999999);

    bool followMean = false;
    if (h < hp) {
        if (direction == -1 && onMean) {
            followMean = true;
        } else {
            // A reversal, or the first move after Reset. From H = B = 0, gNew is Br, so no minor
            // loop is built; for h < 0 the copy bd - Br lies under the mean curve, and the core
            // follows the mean.
            if (direction != -1) {
                Real gNew = Descending(hp) - bp;
                if (hp < 0 || (gNew > Br && Br * up - gNew * down < 0)) {
                    BuildMinorLoop(hp, bp);
                    mode = -1;
                } else {
                    mode = 0;
                    gNew = std::min(gNew, Br);
                }
                g = gNew;
                onMean = false;
                direction = -1;
            }
            if (mode != 0 && tipH < h) {
                const Real bMinor = scale * Lower(h) + offset;
                const Real bPrev = gPrev + ba;
                // The falling curve may not drop below the rising branch left earlier. Mode 2 is
                // still nonzero, so the next step compares the two again.
                if (bMinor >= bPrev) {
                    slope = scale * LowerSlope(h);
                    mode = -1;
                    B = bMinor;
                } else {
                    slope = AscendingSlope(h);
                    mode = 2;
                    B = bPrev;
                }
                onMean = false;
            } else {
                mode = 0;
                B = bd - g;
                // After a reversal in the lower half, g exceeds half the loop width at the tip, so
                // past the tip this test moves the core onto the mean curve without a jump.
                if (h <= 0 && B < bmid) {
                    slope = MeanSlope(h);
                    onMean = true;
                    B = bmid;
                } else {
                    slope = DescendingSlope(h);
                    onMean = false;
                }
            }
        }
    } else {
        // Mirror image of the falling case: g is measured up from Ascending, and the earlier
        // branch is a ceiling instead of a floor.
        if (direction == 1 && onMean) {
            followMean = true;
        } else {
            if (direction != 1) {
                Real gNew = bp - Ascending(hp);
                if (hp > 0 || (gNew > Br && Br * up - gNew * down < 0)) {
                    BuildMinorLoop(hp, bp);
                    mode = 1;
                } else {
                    mode = 0;
                    gNew = std::min(gNew, Br);
                }
                g = gNew;
                onMean = false;
                direction = 1;
            }
            if (mode != 0 && h < tipH) {
                const Real bMinor = scale * Upper(h) + offset;
                const Real bPrev = bd - gPrev;
                if (bMinor <= bPrev) {
                    slope = scale * UpperSlope(h);
                    mode = 1;
                    B = bMinor;
                } else {
                    slope = DescendingSlope(h);
                    mode = 2;
                    B = bPrev;
                }
                onMean = false;
            } else {
                mode = 0;
                B = ba + g;
                slope = AscendingSlope(h);
                onMean = false;
                if (h >= 0 && B > bmid) {
                    slope = MeanSlope(h);
                    onMean = true;
                    B = bmid;
                }
            }
        }
    }
    if (followMean) {
        slope = MeanSlope(h);
        B = bmid;
    }
    H = h;
    inductance = InductanceFor(slope);
    fluxPerTurn = A * B;
}

template <class T> void HysteresisCore<T>::Update(Real current) {
    if (Lg == 0) {
        Step(N * current / Lm);
    } else {
        // Ampere's law N i = H Lm + (B / mu0) Lg, iterated on the B-H
        // linearisation; every pass steps from the same committed state so a
        // trial field leaves no reversal behind.
        const HysteresisCore kept = *this;
        const Real gm = Lg * static_cast<Real>(kInvMu0);
        const Real ni = N * current;
        const Real tolerance = Hc * static_cast<Real>(1e-15);
        const Real eps = static_cast<Real>(1e-15);
        // Puts B + slope * (h - H) into Ampere's law and solves for h, starting from the committed
        // point.
        Real hk = (ni - gm * (B - slope * H)) / (Lm + gm * slope);
        for (int count = 0;; ++count) {
            *this = kept;
            Step(hk);
            const Real hn = (ni - gm * (B - slope * hk)) / (Lm + gm * slope);
            const Real delta = std::abs(hn - hk);
            Real next, reference;
            // After 21 full passes the step is halved, which damps an iteration that jumps between
            // two fields.
            if (count > 20) {
                next = (hk + hn) / 2;
                reference = std::abs(next);
                if (count > 99) break;
            } else {
                next = hn;
                reference = std::abs(hn);
            }
            hk = next;
            // The negated test also ends the loop when delta is NaN. The state kept is that of the
            // last Step, not of the newly computed field.
            if (!(delta > tolerance + reference * eps)) break;
        }
    }
    // Set after the loop, since restoring kept in a pass would bring back the previous current.
    lastCurrent = current;
    inductance = InductanceFor(slope);
    fluxPerTurn = A * B;
}

template <class T>
void HysteresisCore<T>::Evaluate(Real current, Real* inductanceOut, Real* fluxLinkageOut) const {
    // The copy carries the reversal history, so the trial sees the same loops as Update would, and
    // is then dropped.
    HysteresisCore trial = *this;
    trial.Update(current);
    *inductanceOut = trial.inductance;
    *fluxLinkageOut = N * trial.fluxPerTurn;
}

template class HysteresisCore<solver_traits::Binary64T>;
template class HysteresisCore<solver_traits::Binary80T>;

} // namespace tarvex
