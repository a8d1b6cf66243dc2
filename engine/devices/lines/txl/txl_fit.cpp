// The responses of a lossy TXL line, each a third-order rational fit of its power series in
// 1/s: the characteristic admittance Y (three real poles), the propagation factor H without
// its pure delay (one real pole and two more or a complex pair) and their product Y.H (the
// poles of both). Residues come from the fitted numerator over the derivative of the
// denominator at each pole.
#include "engine/core/solver_traits.h"
#include "engine/devices/lines/line_fit_kernels.h"
#include "engine/devices/lines/txl/txl_device.h"

#include <array>
#include <cmath>
#include <complex>

namespace tarvex {

namespace {

template <class R> void FitAdmittance(R y, R x, R l, R c, TxlLine<R>& line) {
    line.admittanceDirect = std::sqrt(c / l);
    const R delta = x - y;
    // G/C = R/L: the admittance is sqrt(C/L) at every frequency; the terms stay empty
    // (coefficient 0 on a pole that only has to be finite).
    if (std::fabs(delta) <= R(1e-9) * std::fmax(x, y)) {
        for (auto& term : line.admittanceTerms)
            term.pole = -y;
        return;
    }
    const R h = delta / 2;
    const R A = (3 * y * y - 2 * x * y - x * x) / 2;
    const R B = h * A / delta;
    const R Cc = (x * x + 3 * y * y) * h;
    const R D = (A * B + h * Cc) / delta;
    const R E = 3 * x * x + 9 * y * y;
    const R F = ((3 * y * y - 3 * x * x) * h * h * h + E * h * B + A * D) / delta;
    const R G5 = (12 * x * x * h * h * h * h + (18 * y * y - 18 * x * x) * h * h * B + E * (B * B + h * D) +
                  Cc * D + A * F) /
                 delta;
    const R c1 = h, c2 = B / 2, c3 = D / 6, c4 = F / 24, c5 = G5 / 120;
    const R sigma = std::sqrt(x / y);
    const auto q = FitSolve3<R>({{{1 - sigma, c1, c2, -c3}, {c1, c2, c3, -c4}, {c2, c3, c4, -c5}}}, R(1e-16),
                                L"TXL: can not choose a pivot");
    const R z2 = q[2] + c1, z1 = q[1] + q[2] * c1 + c2, z0 = sigma * q[0];
    const CubicRoots<R> roots = FitCubicRoots(q[2], q[1], q[0]);
    if (roots.pair) RaiseTarvexErrorArgs(L"TXL: Two Imaginary Roots in Characteristic Admittance.");
    for (int k = 0; k < 3; ++k) {
        const R p = roots.x[k];
        line.admittanceTerms[k].pole = p;
        line.admittanceTerms[k].coefficient = FitResidue(z2 - q[2], z1 - q[1], z0 - q[0], q[2], q[1], p);
    }
}

// Returns whether H's terms 1 and 2 hold a complex pair.
template <class R>
bool FitPropagation(CubicRoots<R>* out, R y, R x, R l, R c, R rg, R len, TxlLine<R>& line) {
    const R s = std::sqrt(l * c);
    const R m = (y + x) / 2;
    const R k = x * y - m * m;
    line.delay = s * len;
    const R e0 = s * m * len;
    line.currentTransferDirect = std::exp(-e0);
    // A distortionless line only attenuates and delays: H has no terms.
    if (std::fabs(k) <= R(1e-18) * m * m) {
        for (auto& term : line.currentTransferTerms)
            term.pole = -m;
        *out = {{-m, -m, -m}, false};
        return false;
    }
    const R p3 = -3 * m * k;
    const R p4 = 12 * m * m * k - 3 * k * k;
    const R p5 = 30 * m * k * k - 5 * m * p4;
    const R p6 = -10 * p3 * p3 - 15 * k * p4 - 6 * m * p5;
    const std::array<R, 6> e = {e0,
                                s * s * k * len / 2,
                                s * s * s * p3 * len / 6,
                                s * s * s * s * p4 * len / 24,
                                s * s * s * s * s * p5 * len / 120,
                                s * s * s * s * s * s * p6 * len / 720};
    std::array<R, 6> b{};
    b[0] = 1;
    b[1] = -e[1];
    for (int n = 2; n <= 5; ++n) {
        R sum = 0;
        for (int i = 1; i <= n; ++i)
            sum += R(i) * -e[i] * b[n - i];
        b[n] = sum / R(n);
    }
    const R rho = std::exp(e0 - len * rg);
    const auto q =
        FitSolve3<R>({{{1 - rho, b[1], b[2], -b[3]}, {b[1], b[2], b[3], -b[4]}, {b[2], b[3], b[4], -b[5]}}},
                     R(1e-28), L"TXL: can not choose a pivot");
    const R d2 = q[2] / s, d1 = q[1] / (s * s), d0 = q[0] / (s * s * s);
    const R n2 = (b[1] + q[2]) / s, n1 = (b[2] + b[1] * q[2] + q[1]) / (s * s), n0 = q[0] * rho / (s * s * s);
    const CubicRoots<R> roots = FitCubicRoots(d2, d1, d0);
    *out = roots;
    auto& t = line.currentTransferTerms;
    t[0].pole = roots.x[0];
    t[0].coefficient = FitResidue(n2 - d2, n1 - d1, n0 - d0, d2, d1, roots.x[0]);
    if (!roots.pair) {
        for (int j = 1; j < 3; ++j) {
            t[j].pole = roots.x[j];
            t[j].coefficient = FitResidue(n2 - d2, n1 - d1, n0 - d0, d2, d1, roots.x[j]);
        }
        return false;
    }
    const std::complex<R> z =
        FitResidue(n2 - d2, n1 - d1, n0 - d0, d2, d1, std::complex<R>(roots.x[1], roots.x[2]));
    t[1] = {z.real(), roots.x[1], 0, 0};
    t[2] = {z.imag(), roots.x[2], 0, 0};
    return true;
}

// num / den, where a term of coefficient 0 adds nothing even on the pole it shares with a
// term of the other response (a distortionless line puts every pole of both at -R/L).
template <class R> R Share(R num, R den) {
    return num == 0 ? R(0) : num / den;
}

template <class R> void VoltageTransferTerms(TxlLine<R>& line) {
    line.voltageTransferDirect = line.currentTransferDirect * line.admittanceDirect;
    const auto& a = line.admittanceTerms;
    const auto& h = line.currentTransferTerms;
    auto& v = line.voltageTransferTerms;
    for (int i = 0; i < 3; ++i) {
        const R p = a[i].pole;
        R s = Share(h[0].coefficient, p - h[0].pole);
        if (line.complexPair) {
            const R dr = p - h[1].pole, im = h[2].pole;
            s += Share(2 * (h[1].coefficient * dr - h[2].coefficient * im), dr * dr + im * im);
        } else {
            s += Share(h[1].coefficient, p - h[1].pole) + Share(h[2].coefficient, p - h[2].pole);
        }
        v[i] = {a[i].coefficient * (1 + s), p, 0, 0};
    }
    const auto transfer = [&](int j) {
        R s = 0;
        for (int i = 0; i < 3; ++i)
            s += Share(a[i].coefficient, h[j].pole - a[i].pole);
        return h[j].coefficient * (1 + s);
    };
    v[3] = {transfer(0), h[0].pole, 0, 0};
    if (!line.complexPair) {
        v[4] = {transfer(1), h[1].pole, 0, 0};
        v[5] = {transfer(2), h[2].pole, 0, 0};
        return;
    }
    const R h1 = h[1].coefficient, h2 = h[2].coefficient, q1 = h[1].pole, q2 = h[2].pole;
    R re = h1, im = h2;
    for (int i = 0; i < 3; ++i) {
        const R d = q1 - a[i].pole;
        const R n = d * d + q2 * q2;
        re += Share(a[i].coefficient * (h2 * q2 + d * h1), n);
        im += Share(a[i].coefficient * (d * h2 - q2 * h1), n);
    }
    v[4] = {re, q1, 0, 0};
    v[5] = {im, q2, 0, 0};
}

} // namespace

template <class R> bool TXLfitLine(R r, R l, R g, R c, R len, TxlLine<R>& line) {
    const R y = r / l;
    const R x = g / c;
    FitAdmittance(y, x, l, c, line);
    CubicRoots<R> roots;
    line.complexPair = FitPropagation(&roots, y, x, l, c, std::sqrt(r * g), len, line);
    VoltageTransferTerms(line);
    line.delay *= R(1e12);
    R sum = 0;
    for (auto& term : line.admittanceTerms)
        sum += term.coefficient *= line.admittanceDirect;
    line.admittanceSum = sum;
    for (auto& term : line.currentTransferTerms)
        term.coefficient *= line.currentTransferDirect;
    for (auto& term : line.voltageTransferTerms)
        term.coefficient *= line.voltageTransferDirect;
    return line.complexPair;
}

template bool TXLfitLine(double, double, double, double, double, TxlLine<double>&);
template bool TXLfitLine(long double, long double, long double, long double, long double,
                         TxlLine<long double>&);

} // namespace tarvex
