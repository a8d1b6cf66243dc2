// Lossy line convolution weights. The stored port values are taken as piecewise linear, so a
// convolution with an impulse response becomes a weighted sum of the samples: with G the
// response integrated twice from its start, the newest (still open) interval weighs G(h)/h and
// each stored point the difference of the slopes of G over its two neighbouring intervals.
// The modified Bessel functions come from the classic polynomial fits (split at |x| = 3.75);
// their scaled forms fold the exponential in before it can overflow.
#include "engine/devices/lines/ltra/ltra_coeffs.h"

#include "engine/core/math_constants.h"

#include <cmath>

namespace tarvex {

namespace {

// Computes the weights with which the transient load convolves stored port values, plus the
// interpolation weights for reading them at a delayed time. The RC and RLC builders start at the
// newest stored point and walk back in time, carrying the last slope along because a point's
// weight is the change between two slopes. They leave the open interval's weight in the model's
// First fields and the stored points' weights in the Coeffs vectors, whose entry 0 is not written.
// The Bessel helpers serve the RLC responses, whose growing and decaying exponentials have to be
// combined before evaluation.
template <class R> R LtraSmallI0(R x) {
    const R t = (x / R(3.75)) * (x / R(3.75));
    return 1 + t * (R(3.5156229) +
                    t * (R(3.0899424) +
                         t * (R(1.2067492) + t * (R(0.2659732) + t * (R(0.0360768) + t * R(0.0045813))))));
}
// I1(x)/x rather than I1(x): with the factor x divided out the value at x = 0 is simply 0.5, and
// no caller has to divide by zero.
template <class R> R LtraSmallI1x(R x) {
    const R t = (x / R(3.75)) * (x / R(3.75));
    return R(0.5) +
           t * (R(0.87890594) +
                t * (R(0.51498869) +
                     t * (R(0.15084934) + t * (R(0.02658733) + t * (R(0.00301532) + t * R(0.00032411))))));
}
// sqrt(x) e^-x I0(x) and sqrt(x) e^-x I1(x) for x >= 3.75.
template <class R> R LtraLargeI0(R x) {
    // u runs from 1 at x = 3.75 down towards 0, where the fit tends to 0.39894228, that is
    // 1/sqrt(2 pi). LtraLargeI1 has the same limit.
    const R u = R(3.75) / x;
    return R(0.39894228) +
           u * (R(0.01328592) +
                u * (R(0.00225319) +
                     u * (R(-0.00157565) +
                          u * (R(0.00916281) +
                               u * (R(-0.02057706) +
                                    u * (R(0.02635537) + u * (R(-0.01647633) + u * R(0.00392377))))))));
}
template <class R> R LtraLargeI1(R x) {
    const R u = R(3.75) / x;
    return R(0.39894228) +
           u * (R(-0.03988024) +
                u * (R(-0.00362018) +
                     u * (R(0.00163801) +
                          u * (R(-0.01031555) +
                               u * (R(0.02282967) +
                                    u * (R(-0.02895312) + u * (R(0.01787654) + u * R(-0.00420059))))))));
}

// e^s I0(x) and e^s I1(x)/x.
template <class R> R LtraScaledI0(R x, R s) {
    const R a = std::abs(x);
    if (a < R(3.75)) return std::exp(s) * LtraSmallI0(a);
    // The exponents are added before exp is called: with a = 800 and s = -801, exp(800) would
    // overflow a double, while exp(-1) is harmless.
    return std::exp(a + s) / std::sqrt(a) * LtraLargeI0(a);
}
template <class R> R LtraScaledI1x(R x, R s) {
    const R a = std::abs(x);
    if (a < R(3.75)) return std::exp(s) * LtraSmallI1x(a);
    return std::exp(a + s) / (a * std::sqrt(a)) * LtraLargeI1(a);
}
// e^-x (I0(x) + I1(x)) for x >= 0.
template <class R> R LtraDecayedI0PlusI1(R x) {
    // The value falls from 1 at x = 0 towards 0. Beyond 3.75 the factor e^-x cancels against the
    // growth of the Bessel functions, so no exponential is left to evaluate.
    if (x < R(3.75)) return std::exp(-x) * (LtraSmallI0(x) + x * LtraSmallI1x(x));
    return (LtraLargeI0(x) + LtraLargeI1(x)) / std::sqrt(x);
}

// The double integral over [a, b], from a, of the straight line from (a, ya) to (b, yb).
template <class R> R LtraCoeffL(R a, R b, R ya, R yb) {
    // The early value counts twice because it is integrated over a longer remaining stretch. From
    // (0, 1) to (2, 4) this gives 4 * (2 + 4) / 6 = 4.
    return (b - a) * (b - a) * (2 * ya + yb) / 6;
}

// False for NaN too, since both comparisons then fail; the overflow guard in LtraRlcCoefficients
// relies on this.
template <class R> bool LtraWithin(R v, R limit) {
    return v >= -limit && v <= limit;
}

} // namespace

template <class R> R LtraH2(R t, R td, R alpha, R beta) {
    // The test is strict because the response starts with a jump: at t = td the root is 0 and the
    // result is alpha^2 td / 2 * e^(-beta td), not 0. It also keeps the root's argument from going
    // negative.
    if (t < td || alpha == 0) return 0;
    const R y = alpha * std::sqrt(t * t - td * td);
    return alpha * alpha * td * LtraScaledI1x(y, -beta * t);
}

// Lagrange weights. For times 0, 1, 2 and x = 1.5 they are -0.125, 0.75 and 0.375, which add up to
// 1. A weight can be negative, so the interpolated value may leave the range of the samples.
template <class R> void LtraQuadCoeffs(R x, R t1, R t2, R t3, R& q1, R& q2, R& q3) {
    if (x == t1) {
        q1 = 1, q2 = 0, q3 = 0;
    } else if (x == t2) {
        q1 = 0, q2 = 1, q3 = 0;
    } else if (x == t3) {
        q1 = 0, q2 = 0, q3 = 1;
    } else if (t1 != t2 && t2 != t3 && t1 != t3) {
        q1 = (x - t2) * (x - t3) / ((t1 - t2) * (t1 - t3));
        q2 = (x - t1) * (x - t3) / ((t2 - t1) * (t2 - t3));
        q3 = (x - t1) * (x - t2) / ((t3 - t1) * (t3 - t2));
    }
}

template <class R> void LtraLinCoeffs(R x, R t1, R t2, R& w1, R& w2) {
    if (t1 == t2) return;
    if (x == t1) {
        w1 = 1, w2 = 0;
    } else if (x == t2) {
        w1 = 0, w2 = 1;
    } else {
        // For t1 = 1, t2 = 3 and x = 1.5, w2 is 0.25 and w1 is 0.75. Taking w1 as the complement
        // keeps the sum at 1, so a constant history is reproduced.
        w2 = (x - t1) / (t2 - t1);
        w1 = 1 - w2;
    }
}

template <class T>
void LtraRcCoefficients(LTRAmodel<T>& m, const std::vector<double>& tp, int n, double now) {
    using R = typename T::Real;
    const R time = static_cast<R>(now);
    const R h = time - static_cast<R>(tp[static_cast<std::size_t>(n)]);
    // h is a divisor below, and the negated form turns away NaN as well as a zero or negative
    // step.
    if (!(h > 0)) return;
    const R pi = R(kPi);
    const R rclSq = m.rclSq;
    const R cByR = m.cByR;
    const auto g1 = [&](R x) { return std::sqrt(4 * cByR * x / pi); };
    const auto q = [&](R x) { return rclSq / (4 * x); };
    const auto e = [&](R x) {
        const R qx = q(x);
        // erfc(10) is about 2e-45, so the term is dropped from there on.
        return qx >= 100 ? R(0) : std::erfc(std::sqrt(qx));
    };
    const auto g2 = [&](R x) {
        if (x == 0) return R(0);
        return (rclSq / 2 + x) * e(x) - std::sqrt(x * rclSq / pi) * std::exp(-q(x));
    };
    const auto g3 = [&](R x) {
        if (x == 0) return R(0);
        // The far end's voltage enters through the line's admittance sqrt(s c / r) as well.
        return std::sqrt(cByR) * (2 * std::sqrt(x / pi) * std::exp(-q(x)) - std::sqrt(rclSq) * e(x));
    };
    m.h1dashFirst = g1(h) / h;
    m.h2First = g2(h) / h;
    m.h3dashFirst = g3(h) / h;
    R s1 = m.h1dashFirst, s2 = m.h2First, s3 = m.h3dashFirst;
    R a1 = g1(h), a2 = g2(h), a3 = g3(h); // G at d_k
    // Worked case for the first response: with cByR = pi/4, g1(x) is sqrt(x). At time 4 with
    // stored times 0 and 3, the open interval weighs 1/1 = 1, the next slope is (2 - 1)/3 = 1/3,
    // and point 1 gets 1/3 - 1 = -2/3. Stored times must rise strictly, since span divides.
    for (int k = n; k >= 1; --k) {
        const R dPrev = time - static_cast<R>(tp[static_cast<std::size_t>(k - 1)]);
        const R span = static_cast<R>(tp[static_cast<std::size_t>(k)] - tp[static_cast<std::size_t>(k - 1)]);
        const R b1 = g1(dPrev), b2 = g2(dPrev), b3 = g3(dPrev);
        const R n1 = (b1 - a1) / span, n2 = (b2 - a2) / span, n3 = (b3 - a3) / span;
        const auto at = static_cast<std::size_t>(k);
        m.h1dashCoeffs[at] = n1 - s1;
        m.h2Coeffs[at] = n2 - s2;
        m.h3dashCoeffs[at] = n3 - s3;
        s1 = n1, s2 = n2, s3 = n3;
        a1 = b1, a2 = b2, a3 = b3;
    }
}

template <class T>
void LtraRlcCoefficients(LTRAmodel<T>& m, const std::vector<double>& tp, int n, double now) {
    using R = typename T::Real;
    const R time = static_cast<R>(now);
    const R h = time - static_cast<R>(tp[static_cast<std::size_t>(n)]);
    if (!(h > 0)) return;
    const R td = m.td, alpha = m.alpha, beta = m.beta;
    const auto d = [&](int k) { return time - static_cast<R>(tp[static_cast<std::size_t>(k)]); };

    int a = 0;
    bool delayed = true;
    if (td == 0) {
        a = n;
    } else if (time - td <= 0) {
        delayed = false;
    } else {
        // Looks for the newest point strictly older than td, so that d(a) - td can be a divisor.
        // At time 10 with stored times 0, 2, 5, 7, 9 and td = 3, point 3 has age exactly 3, so a
        // becomes 2, whose age is 5.
        a = -1;
        for (int k = n; k >= 0; --k) {
            if (d(k) == td) {
                a = k - 1;
                break;
            }
            if (d(k) > td) {
                a = k;
                break;
            }
        }
    }
    // With point 0 or none behind the delay there is no interval to convolve; a = 0 then makes the
    // load's sums over these weights empty.
    if (a <= 0) delayed = false;
    if (!delayed) a = 0;

    const auto y = [&](R x) { return LtraH2(x, td, alpha, beta); };
    // The response integrated once, with the subtracted constant making it 0 at td. Averaging its
    // two end values over an interval therefore gives the slope of the double integral there, and
    // the first interval needs just h3(da) / 2.
    const auto h3 = [&](R x) {
        if (!(x > td) || beta == 0) return R(0);
        const R r = alpha * std::sqrt(x * x - td * td);
        return LtraScaledI0(r, -beta * x) - std::exp(-beta * td);
    };
    if (delayed) {
        const R da = d(a);
        m.h2First = LtraCoeffL(td, da, y(td), y(da)) / (da - td);
        m.h3dashFirst = h3(da) / 2;
    } else {
        m.h2First = 0;
        m.h3dashFirst = 0;
    }
    const auto g1 = [&](R x) {
        if (beta == 0) return x;
        if (x == 0) return R(0);
        return x * (LtraDecayedI0PlusI1(beta * x) - 1);
    };
    m.h1dashFirst = beta == 0 ? R(1) : g1(h) / h;

    bool on1 = true, on2 = true, on3 = true;
    R s1 = m.h1dashFirst, p2 = m.h2First, p3 = m.h3dashFirst;
    R gk = g1(h);
    for (int k = n; k >= 1; --k) {
        const auto at = static_cast<std::size_t>(k);
        const R dk = d(k), dPrev = d(k - 1);
        const R span = static_cast<R>(tp[at] - tp[at - 1]);
        R w1 = 0, w2 = 0, w3 = 0;
        const R gPrev = g1(dPrev);
        const R slope = (gPrev - gk) / span;
        if (on1) w1 = slope - s1;
        s1 = slope;
        gk = gPrev;
        if (k <= a) {
            const R quotient = LtraCoeffL(dk, dPrev, y(dk), y(dPrev)) / span;
            // LtraCoeffL starts afresh in every interval, so the area gathered across the newer
            // neighbouring interval must be added to the difference of quotients. With a response
            // of 1, td = 1 and ages 2 and 4, the weight is 1 - 0.5 + 1 = 1.5, half the combined
            // width of the two intervals.
            const R trapezoid =
                k == a ? (dk - td) * (y(td) + y(dk)) / 2 : (dk - d(k + 1)) * (y(d(k + 1)) + y(dk)) / 2;
            if (on2) w2 = quotient - p2 + trapezoid;
            p2 = quotient;
            const R mean3 = (h3(dk) + h3(dPrev)) / 2;
            if (on3) w3 = mean3 - p3;
            p3 = mean3;
        }
        // One weight out of range or NaN zeroes all three here and, through the flags, for every
        // older point, so that the history sums stay finite.
        if (!LtraWithin(w1, R(1e300)) || !LtraWithin(w3, R(1e300)) || !LtraWithin(w2, R(1e308))) {
            w1 = w2 = w3 = 0;
            on1 = on2 = on3 = false;
        }
        m.h1dashCoeffs[at] = w1;
        if (k <= a) {
            m.h2Coeffs[at] = w2;
            m.h3dashCoeffs[at] = w3;
        }
    }
    // Entries of h2Coeffs and h3dashCoeffs above this index were not written for the present time,
    // so sums over them have to stop here.
    m.auxIndex = a;
}

#define TARVEX_LTRA_COEFFS_REAL(R)                                                                           \
    template R LtraH2<R>(R, R, R, R);                                                                        \
    template void LtraQuadCoeffs<R>(R, R, R, R, R&, R&, R&);                                                 \
    template void LtraLinCoeffs<R>(R, R, R, R&, R&);
#define TARVEX_LTRA_COEFFS(T)                                                                                \
    template void LtraRcCoefficients<T>(LTRAmodel<T>&, const std::vector<double>&, int, double);             \
    template void LtraRlcCoefficients<T>(LTRAmodel<T>&, const std::vector<double>&, int, double);

TARVEX_LTRA_COEFFS_REAL(double)
TARVEX_LTRA_COEFFS_REAL(long double)
TARVEX_LTRA_COEFFS(solver_traits::Binary64T)
TARVEX_LTRA_COEFFS(solver_traits::Binary80T)

} // namespace tarvex
