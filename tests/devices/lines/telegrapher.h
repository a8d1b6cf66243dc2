// The closed form of a uniform line of R, L, G, C per length between a source resistance and a
// load resistance, for the line tests: its end voltages at DC, and their response to a unit
// step at time 0. With gamma = sqrt((R + sL)(G + sC)) and Zc = sqrt((R + sL) / (G + sC)) the end
// voltages are sums of waves, each delayed by an odd (far end) or even (near end) number of
// line delays and otherwise smooth in time; each wave is turned back into time by the fixed
// Talbot contour (Abate and Valko), evaluated only after it has arrived.
#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace tarvex::test_support {

struct UniformLine {
    double r, l, g, c, length;
};

struct LineEnds {
    double nearEnd, farEnd;
};

// The inverse Laplace transform of f at t > 0, for f analytic right of the negative real axis.
inline double InverseLaplace(const std::function<std::complex<double>(std::complex<double>)>& f, double t) {
    constexpr int kPoints = 32;
    const double r = 2.0 * kPoints / (5.0 * t);
    double sum = 0.5 * (f(r) * std::exp(r * t)).real();
    for (int k = 1; k < kPoints; ++k) {
        const double theta = k * std::numbers::pi / kPoints;
        const double cot = 1 / std::tan(theta);
        const std::complex<double> s = r * theta * std::complex<double>(cot, 1);
        const double sigma = theta + (theta * cot - 1) * cot;
        sum += (std::exp(s * t) * f(s) * std::complex<double>(1, sigma)).real();
    }
    return r / kPoints * sum;
}

// The step response of both ends of the line driven through `source` Ohm into `load` Ohm.
inline LineEnds StepResponse(const UniformLine& k, double source, double load, double t) {
    const double delay = k.length * std::sqrt(k.l * k.c);
    // sqrt(s + R/L) sqrt(s + G/C): the branch cut runs between the two points only.
    const auto roots = [&](std::complex<double> s) {
        return std::make_pair(std::sqrt(s + k.r / k.l), std::sqrt(s + k.g / k.c));
    };
    const auto wave = [&](std::complex<double> s, int passes, bool far) {
        const auto [a, b] = roots(s);
        const std::complex<double> zc = std::sqrt(k.l / k.c) * a / b;
        const std::complex<double> gammaLen = delay * a * b;
        const std::complex<double> toLine = zc / (source + zc);
        const std::complex<double> gs = (source - zc) / (source + zc), gl = (load - zc) / (load + zc);
        // exp(-passes (gamma len - s delay)): the wave without its pure delay.
        const std::complex<double> e = std::exp(-double(passes) * (gammaLen - s * delay));
        std::complex<double> factor;
        if (far) {
            const int n = (passes - 1) / 2;
            factor = toLine * (1.0 + gl) * std::pow(gs * gl, n);
        } else if (passes == 0) {
            factor = toLine;
        } else {
            const int m = passes / 2;
            factor = toLine * gl * (1.0 + gs) * std::pow(gs * gl, m - 1);
        }
        return factor * e / s;
    };
    LineEnds out{0, 0};
    for (int passes = 0; passes * delay < t; ++passes) {
        const double after = t - passes * delay;
        const bool far = passes % 2 == 1;
        const double v = InverseLaplace([&](std::complex<double> s) { return wave(s, passes, far); }, after);
        (far ? out.farEnd : out.nearEnd) += v;
    }
    return out;
}

// The DC end voltages of the line driven by 1 V through `source` Ohm into `load` Ohm.
inline LineEnds DcResponse(const UniformLine& k, double source, double load) {
    const double x = std::sqrt(k.r * k.g) * k.length;
    // The chain V1 = a V2 + b I2, I1 = c V2 + a I2, with I2 = V2 / load.
    const double a = std::cosh(x);
    const double b = k.g > 0 ? std::sqrt(k.r / k.g) * std::sinh(x) : k.r * k.length;
    const double c = k.g > 0 ? std::sqrt(k.g / k.r) * std::sinh(x) : 0;
    const double v2 = 1 / (a + b / load + source * (c + a / load));
    return {v2 * (a + b / load), v2};
}

} // namespace tarvex::test_support
