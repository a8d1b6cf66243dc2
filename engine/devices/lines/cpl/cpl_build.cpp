// The modal analysis of a coupled line. With the Laplace variable s and the speed f of the
// fastest lossless mode, the sample variable x = f / s turns the admittance and impedance per
// length into Y = f C + x G and Z = f L + x R (x = 0 is the lossless limit). At each sample two
// symmetric eigen-decompositions split the line into modes, each sample's modes following the
// last one's. Samples close around x = 0, well inside the nearest singularity, give the Taylor
// series of every modal quantity; the mode eigenvalues give each mode's delay and the series of
// its propagation factor. Every response's series becomes a rational function of three poles
// that keeps the response's value at DC, which the line's DC two-port gives. Its poles and
// residues, in the reciprocal of the sample variable, become the exponential terms per second
// that the load convolves.
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/cpl/cpl_matrix.h"
#include "engine/devices/lines/line_fit_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace tarvex {

namespace {

template <class R> using Vec16 = std::array<R, kCplMaxConductors>;
template <class R> using Poly = std::array<R, 8>;

template <class R> R& Upper(CplMatrix<R>& a, int x, int y) {
    return x <= y ? a[x][y] : a[y][x];
}

template <class R> std::int32_t Scaled(R v) {
    return static_cast<std::int32_t>(std::fabs(v) * R(1e7));
}

// Rotates rows and columns p < q of the upper triangle so that a(p, q) becomes 0.
template <class R> void Rotate(int n, CplMatrix<R>& a, CplMatrix<R>& s, int p, int q) {
    const R apq = a[p][q], app = a[p][p], aqq = a[q][q];
    const R d = (app - aqq) / 2;
    const R r = std::sqrt(apq * apq + d * d);
    const R c = std::sqrt((std::fabs(d) + r) / (2 * r));
    const R sn = d >= 0 ? -apq / (2 * r * c) : apq / (2 * r * c);
    for (int k = 0; k < n; ++k) {
        if (k == p || k == q) continue;
        const R apk = Upper(a, p, k), aqk = Upper(a, q, k);
        Upper(a, p, k) = c * apk - sn * aqk;
        Upper(a, q, k) = sn * apk + c * aqk;
    }
    a[p][p] = c * c * app + sn * sn * aqq - 2 * sn * c * apq;
    a[q][q] = sn * sn * app + c * c * aqq + 2 * sn * c * apq;
    a[p][q] = 0;
    for (int k = 0; k < n; ++k) {
        const R skp = s[k][p], skq = s[k][q];
        s[k][p] = c * skp - sn * skq;
        s[k][q] = sn * skp + c * skq;
    }
}

template <class R> Poly<R> Product(const Poly<R>& a, const Poly<R>& b) {
    Poly<R> out{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; i + j < 8; ++j)
            out[i + j] += a[i] * b[j];
    return out;
}

// q's first six coefficients, those of a mode eigenvalue q0 (1 + a1 u + ...) in the sample
// variable, become the series of the mode's propagation factor without its delay, the
// exponential of -len (sqrt(q) - sqrt(q0)) / u; `length` is the line's length in the units of u.
template <class R> void PropagationSeries(Poly<R>& q, R length) {
    std::array<R, 6> a{};
    for (int m = 1; m <= 5; ++m)
        a[m] = q[m] / q[0];
    const R h = a[1] / 2;
    const R b = a[2] - h * h;
    const R t3 = 3 * a[3] - 3 * h * b;
    const R t4 = 12 * a[4] - 3 * b * b - 4 * h * t3;
    const R t5 = 60 * a[5] - 5 * h * t4 - 10 * b * t3;
    const R t6 = -6 * h * t5 - 10 * t3 * t3 - 15 * b * t4;
    const R w = std::sqrt(q[0]) * length;
    const std::array<R, 6> e = {0, -w * b / 2, -w * t3 / 6, -w * t4 / 24, -w * t5 / 120, -w * t6 / 720};
    std::array<R, 6> s{};
    s[0] = 1;
    s[1] = e[1];
    for (int m = 2; m <= 5; ++m) {
        R sum = 0;
        for (int j = 1; j <= m; ++j)
            sum += R(j) * e[j] * s[m - j];
        s[m] = sum / R(m);
    }
    const R decay = std::exp(-w * h);
    for (int m = 0; m <= 5; ++m)
        q[m] = decay * s[m];
}

template <class R> bool Finite(const CplResponse<R>& y) {
    bool finite = std::isfinite(y.direct) && std::isfinite(y.sum);
    for (const TxlTerm<R>& t : y.terms)
        finite = finite && std::isfinite(t.coefficient) && std::isfinite(t.pole);
    return finite;
}

// d + c / (s - p) from d at high frequency to `dc`, with the derivative `slope` at DC where
// that asks for a decaying term, else with the pole -rate.
template <class R> CplResponse<R> OneTerm(R d, R dc, R rate, const R* slope) {
    CplResponse<R> out;
    out.present = true;
    out.direct = d;
    R p = -rate;
    if (slope && *slope != 0 && (d - dc) / *slope > 0) p = -(d - dc) / *slope;
    out.terms[0] = {(d - dc) * p, p, 0, 0};
    out.terms[1].pole = out.terms[2].pole = p;
    out.sum = out.terms[0].coefficient;
    return out;
}

// The response d (1 + a_1 u + ...) as d plus three terms tending to d v at DC, u being the
// sample variable over its span; `perSecond` (f / span) turns its poles and residues from the
// reciprocal of u into per second. With `slope` the response also keeps that derivative at
// DC (per second) in place of the last condition on its series.
template <class R> CplResponse<R> Fit(R d, const Poly<R>& a, R v, R perSecond, const R* slope) {
    CplResponse<R> out;
    out.present = true;
    out.direct = d;
    // A response that keeps its value at every frequency (a distortionless line's) within the
    // rounding its series carry has no terms: their fit would only follow that rounding.
    R variation = std::fabs(1 - v);
    for (int k = 1; k <= 5; ++k)
        variation = std::max(variation, std::fabs(a[k]));
    if (variation < R(1e-7) && !slope) {
        for (TxlTerm<R>& t : out.terms)
            t.pole = -perSecond;
        return out;
    }
    // In y = 1 / u the fit is d (y^3 + p1 y^2 + p2 y + p3) / (y^3 + q1 y^2 + q2 y + q3), whose
    // derivative at y = 0 is d (p2 - v q2) / q3.
    const std::array<R, 4> last = slope ? std::array<R, 4>{-*slope * perSecond / d, 1 - v, a[1], -a[2]}
                                        : std::array<R, 4>{a[2], a[3], a[4], -a[5]};
    const auto u = FitSolve3<R>({{{1 - v, a[1], a[2], -a[3]}, {a[1], a[2], a[3], -a[4]}, last}}, R(1e-28),
                                L"CPL: can not choose a pivot");
    const R q3 = u[0], q2 = u[1], q1 = u[2];
    const R p1 = a[1] + q1, p2 = a[2] + a[1] * q1 + q2, p3 = v * q3;
    CubicRoots<R> y = FitCubicRoots(q1, q2, q3);
    out.complexPair = y.pair;
    const bool stable = y.x[0] < 0 && y.x[1] < 0 && (y.pair || y.x[2] < 0);
    if (stable) {
        const R scale = d * perSecond;
        const auto residue = [&](auto x) { return FitResidue(p1 - q1, p2 - q2, p3 - q3, q1, q2, x); };
        out.terms[0] = {scale * residue(y.x[0]), y.x[0] * perSecond, 0, 0};
        if (!y.pair) {
            for (int m = 1; m < 3; ++m)
                out.terms[m] = {scale * residue(y.x[m]), y.x[m] * perSecond, 0, 0};
            out.sum = out.terms[0].coefficient + out.terms[1].coefficient + out.terms[2].coefficient;
        } else {
            const std::complex<R> z = residue(std::complex<R>(y.x[1], y.x[2]));
            out.terms[1] = {scale * z.real(), y.x[1] * perSecond, 0, 0};
            out.terms[2] = {scale * z.imag(), y.x[2] * perSecond, 0, 0};
            out.sum = out.terms[0].coefficient + 2 * out.terms[1].coefficient;
        }
    } else {
        // A growing term would make the line a source: the poles in the right half-plane are
        // mirrored into the left, and the residues keep the value at DC, the first term of
        // the series, and its second term or the derivative at DC.
        const R least = R(1e-3);
        for (int m = 0; m < (y.pair ? 2 : 3); ++m)
            if (y.x[m] >= -least) y.x[m] = -std::max(std::fabs(y.x[m]), least);
        std::array<R, 3> p{};
        for (int m = 0; m < 3; ++m)
            p[m] = y.x[m] * perSecond;
        FitRows<R> rows{};
        if (!y.pair) {
            for (int m = 0; m < 3; ++m) {
                rows[0][m] = 1;
                rows[1][m] = -1 / p[m];
                rows[2][m] = slope ? -1 / (p[m] * p[m]) : p[m];
            }
        } else {
            // The pair's residue cr + i ci at alpha + i beta counts twice its real part.
            const R al = p[1], be = p[2], mag = al * al + be * be;
            rows[0] = {1, 2, 0, 0};
            rows[1] = {-1 / p[0], -2 * al / mag, -2 * be / mag, 0};
            rows[2] = slope ? std::array<R, 4>{-1 / (p[0] * p[0]), -2 * (al * al - be * be) / (mag * mag),
                                               -4 * al * be / (mag * mag), 0}
                            : std::array<R, 4>{p[0], 2 * al, -2 * be, 0};
        }
        rows[0][3] = d * a[1] * perSecond;
        rows[1][3] = d * (v - 1);
        rows[2][3] = slope ? *slope : d * a[2] * perSecond * perSecond;
        const auto c = FitSolve3<R>(rows, R(0), L"CPL: can not choose a pivot");
        for (int m = 0; m < 3; ++m)
            out.terms[m] = {c[m], p[m], 0, 0};
        out.sum = y.pair ? c[0] + 2 * c[1] : c[0] + c[1] + c[2];
    }
    return Finite(out) ? out : OneTerm(d, d * v, perSecond, slope);
}

// The derivative of a fitted response at DC (per second), -sum c / p^2.
template <class R> R DcSlope(const CplResponse<R>& y) {
    if (!y.present) return 0;
    const int realTerms = y.complexPair ? 1 : 3;
    R s = 0;
    for (int m = 0; m < realTerms; ++m)
        if (y.terms[m].coefficient != 0) s -= y.terms[m].coefficient / (y.terms[m].pole * y.terms[m].pole);
    if (y.complexPair) {
        const std::complex<R> c(y.terms[1].coefficient, y.terms[2].coefficient),
            p(y.terms[1].pole, y.terms[2].pole);
        s -= 2 * (c / (p * p)).real();
    }
    return s;
}

// The eigenvalues, eigenvectors (columns) and smallest eigenvalue of a symmetric matrix.
template <class R> struct Eigen {
    Vec16<R> value{};
    CplMatrix<R> vector{};
    R least = 0;
};

template <class R> Eigen<R> Eigenpairs(int n, CplMatrix<R> a) {
    Eigen<R> out;
    CplJacobiEigen(n, a, out.value, out.vector, true);
    out.least = *std::min_element(out.value.begin(), out.value.begin() + n);
    return out;
}

// q diag(w(value)) q^T.
template <class R, class F> CplMatrix<R> Spectral(int n, const Eigen<R>& e, F w) {
    CplMatrix<R> out{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R s = 0;
            for (int k = 0; k < n; ++k)
                s += e.vector[i][k] * w(e.value[k]) * e.vector[j][k];
            out[i][j] = s;
        }
    return out;
}

// The largest eigenvalue magnitude of b against the positive definite a (of a^-1/2 b a^-1/2);
// 0 when b is 0.
template <class R> R RelativeSize(int n, const CplMatrix<R>& a, const CplMatrix<R>& b) {
    const Eigen<R> ea = Eigenpairs(n, a);
    if (!(ea.least > 0)) return 0;
    const CplMatrix<R> half = Spectral(n, ea, [](R v) { return 1 / std::sqrt(v); });
    const Eigen<R> e = Eigenpairs(n, CplMultiply(n, CplMultiply(n, half, b), half));
    R largest = 0;
    for (int k = 0; k < n; ++k)
        largest = std::max(largest, std::fabs(e.value[k]));
    return largest;
}

// The line split into its modes at one sample: the eigenvalues lambda of W = Y^1/2 Z Y^1/2,
// its eigenvectors e (columns), the modal transform Ti = e^T Y^1/2 times a fixed scale, and
// M = diag(lambda)^-1/2 Ti Z with its inverse.
template <class R> struct Modes {
    Vec16<R> lambda{};
    CplMatrix<R> e{}, ti{}, m{}, minv{};
    R muMin = 0;
};

// Orders and signs the modes of `s` so that each one continues the mode of `previous` its
// eigenvector lies closest to.
template <class R> void FollowModes(int n, const CplMatrix<R>& previous, Modes<R>& s) {
    CplMatrix<R> overlap{};
    for (int c = 0; c < n; ++c)
        for (int k = 0; k < n; ++k) {
            R dot = 0;
            for (int i = 0; i < n; ++i)
                dot += previous[i][c] * s.e[i][k];
            overlap[c][k] = dot;
        }
    std::array<bool, kCplMaxConductors> rowTaken{}, columnTaken{};
    std::array<int, kCplMaxConductors> from{};
    std::array<R, kCplMaxConductors> sign{};
    for (int pass = 0; pass < n; ++pass) {
        int bc = -1, bk = -1;
        for (int c = 0; c < n; ++c)
            for (int k = 0; k < n; ++k)
                if (!rowTaken[c] && !columnTaken[k] &&
                    (bc < 0 || std::fabs(overlap[c][k]) > std::fabs(overlap[bc][bk])))
                    bc = c, bk = k;
        rowTaken[bc] = columnTaken[bk] = true;
        from[bc] = bk;
        sign[bc] = overlap[bc][bk] < 0 ? R(-1) : R(1);
    }
    const Modes<R> old = s;
    for (int c = 0; c < n; ++c) {
        s.lambda[c] = old.lambda[from[c]];
        for (int i = 0; i < n; ++i)
            s.e[i][c] = sign[c] * old.e[i][from[c]];
    }
}

// The modes of (y, z), following those of `previous` when given; the transform is scaled by
// `tiScale`, or by 1 / sqrt of the smallest eigenvalue of y when that is 0.
template <class R>
Modes<R> Decompose(int n, const CplMatrix<R>& y, const CplMatrix<R>& z, const CplMatrix<R>* previous,
                   R tiScale) {
    const Eigen<R> ey = Eigenpairs(n, y);
    if (ey.least < 0)
        RaiseTarvexErrorArgs(
            L"The capacitance matrix of the multiconductor system is not positive definite.");
    const CplMatrix<R> yh = Spectral(n, ey, [](R v) { return std::sqrt(v); });
    Modes<R> out;
    out.muMin = ey.least;
    const Eigen<R> ew = Eigenpairs(n, CplMultiply(n, CplMultiply(n, yh, z), yh));
    out.lambda = ew.value;
    out.e = ew.vector;
    if (!(ew.least > 0)) RaiseTarvexErrorArgs(L"A mode frequency is not positive.");
    if (previous) FollowModes(n, *previous, out);
    const R scale = tiScale > 0 ? tiScale : 1 / std::sqrt(ey.least);
    out.ti = CplMultiply(n, CplTransposed(n, out.e), yh);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out.ti[i][j] *= scale;
    out.m = CplMultiply(n, out.ti, z);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out.m[i][j] /= std::sqrt(out.lambda[i]);
    out.minv = CplInverse(n, out.m);
    return out;
}

// The losses as the lossless modes see them. In the modes' coordinates, where L and C are
// diagonal, R and G in general are not, and each mode's loss draws on the others: the split
// into modes then changes with frequency, and its parts have singularities in the right
// half-plane (where two modes meet) that no sum of decaying terms can follow, so that the
// fitted line grows without bound. Each mode keeps the losses of its own, the diagonal of R and
// G there (within a group of modes of one speed, after the turn among them that makes R
// diagonal: their delays allow any), and `r` and `g` become the losses of that line of
// independent modes. A line whose losses do not couple its modes (one conductor, a symmetric
// pair, equal losses on modes of one speed) keeps its own.
template <class R>
void KeepModesApart(int n, R f, const CplMatrix<R>& c, const CplMatrix<R>& rLine, const CplMatrix<R>& gLine,
                    Modes<R>& lossless, CplMatrix<R>& r, CplMatrix<R>& g) {
    CplMatrix<R> fc{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            fc[i][j] = f * c[i][j];
    const Eigen<R> ey = Eigenpairs(n, fc);
    const CplMatrix<R> half = Spectral(n, ey, [](R v) { return std::sqrt(v); });
    const CplMatrix<R> inverseHalf = Spectral(n, ey, [](R v) { return 1 / std::sqrt(v); });
    // e^T side a side e: R with Y^1/2 on both sides, G with Y^-1/2.
    const auto modal = [&](const CplMatrix<R>& a, const CplMatrix<R>& side) {
        return CplMultiply(
            n, CplMultiply(n, CplTransposed(n, lossless.e), CplMultiply(n, CplMultiply(n, side, a), side)),
            lossless.e);
    };
    const CplMatrix<R> rModal = modal(rLine, half);
    std::array<bool, kCplMaxConductors> grouped{};
    for (int k = 0; k < n; ++k) {
        if (grouped[k]) continue;
        std::array<int, kCplMaxConductors> group{};
        int size = 0;
        for (int j = k; j < n; ++j)
            if (std::fabs(lossless.lambda[j] - lossless.lambda[k]) <= R(1e-9) * lossless.lambda[k])
                group[size++] = j, grouped[j] = true;
        if (size < 2) continue;
        CplMatrix<R> block{};
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j)
                block[i][j] = rModal[group[i]][group[j]];
        const Eigen<R> turn = Eigenpairs(size, block);
        const CplMatrix<R> e = lossless.e;
        for (int row = 0; row < n; ++row)
            for (int j = 0; j < size; ++j) {
                R v = 0;
                for (int i = 0; i < size; ++i)
                    v += e[row][group[i]] * turn.vector[i][j];
                lossless.e[row][group[j]] = v;
            }
    }
    // Back to the conductors: side E diag E^T side.
    const auto back = [&](const CplMatrix<R>& m, const CplMatrix<R>& side) {
        CplMatrix<R> d{};
        for (int i = 0; i < n; ++i)
            d[i][i] = m[i][i];
        return CplMultiply(
            n,
            CplMultiply(n, side, CplMultiply(n, CplMultiply(n, lossless.e, d), CplTransposed(n, lossless.e))),
            side);
    };
    r = back(modal(rLine, half), inverseHalf);
    g = back(modal(gLine, inverseHalf), half);
}

} // namespace

// A row's largest entry in the Jacobi sweep's list. Outside the unnamed
// namespace: the list lives in a function every file may call.
template <class R> struct CplMaxEntry {
    int row;
    int column;
    R value;
};

template <class R>
void CplJacobiEigen(int n, CplMatrix<R>& a, std::array<R, kCplMaxConductors>& d, CplMatrix<R>& s,
                    bool precise) {
    R mmax = std::fabs(a[0][0]), mmin = mmax;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            const R v = std::fabs(a[i][j]);
            if (v > mmax)
                mmax = v;
            else if (v < mmin)
                mmin = v;
        }
    const R sigma = 2 / (mmax + mmin);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a[i][j] *= sigma;
    s = {};
    for (int i = 0; i < n; ++i)
        s[i][i] = 1;
    if (n >= 2) {
        // Per row below the last, the column of its largest entry with its magnitude then,
        // sorted by falling magnitude; only the rows a rotation touched are placed again.
        std::vector<CplMaxEntry<R>> list;
        const auto place = [&](int row) {
            int best = row + 1;
            for (int j = row + 2; j < n; ++j)
                if (Scaled(a[row][j]) > Scaled(a[row][best])) best = j;
            const CplMaxEntry<R> entry{row, best, std::fabs(a[row][best])};
            auto at = list.begin();
            while (at != list.end() && at->value >= entry.value)
                ++at;
            list.insert(at, entry);
        };
        for (int i = 0; i + 1 < n; ++i)
            place(i);
        const auto replace = [&](int row) {
            list.erase(std::find_if(list.begin(), list.end(),
                                    [&](const CplMaxEntry<R>& e) { return e.row == row; }));
            place(row);
        };
        while (list.front().value > R(1e-8)) {
            const CplMaxEntry<R> top = list.front();
            Rotate(n, a, s, top.row, top.column);
            replace(top.row);
            if (top.column != n - 1) replace(top.column);
        }
        // Cyclic sweeps take what is left of the off-diagonal entries down to rounding, so that
        // the eigenvectors of nearby matrices differ by no more than the matrices do.
        const R floor = 8 * std::numeric_limits<R>::epsilon();
        for (int sweep = 0; precise && sweep < 64; ++sweep) {
            bool rotated = false;
            for (int p = 0; p + 1 < n; ++p)
                for (int q = p + 1; q < n; ++q)
                    if (std::fabs(a[p][q]) > floor) {
                        Rotate(n, a, s, p, q);
                        rotated = true;
                    }
            if (!rotated) break;
        }
    }
    for (int i = 0; i < n; ++i)
        d[i] = a[i][i] / sigma;
}

template <class R> std::array<R, kCplSamples> CplSampleNodes() {
    std::array<R, kCplSamples> t{};
    for (int m = 0; m < kCplSamples; ++m)
        t[m] = std::cos(std::numbers::pi_v<R> * (R(m) + R(0.5)) / kCplSamples);
    return t;
}

template <class R> std::array<R, 8> CplSeriesFromSamples(const std::array<R, kCplSamples>& samples) {
    // The Chebyshev coefficients of the interpolating polynomial, then the coefficients of
    // t^0 to t^7 of each T_j (integers, by T_j+1 = 2 t T_j - T_j-1).
    std::array<R, kCplSamples> chebyshev{};
    for (int j = 0; j < kCplSamples; ++j) {
        R sum = 0;
        for (int m = 0; m < kCplSamples; ++m)
            sum += samples[m] * std::cos(std::numbers::pi_v<R> * R(j) * (R(m) + R(0.5)) / kCplSamples);
        chebyshev[j] = sum * (j == 0 ? R(1) : R(2)) / kCplSamples;
    }
    std::array<R, 8> out{};
    std::array<R, kCplSamples + 1> older{}, old{}, next{};
    older[0] = 1;
    old[1] = 1;
    out[0] = chebyshev[0];
    out[1] = chebyshev[1];
    for (int j = 2; j < kCplSamples; ++j) {
        next = {};
        for (int k = 0; k < j; ++k)
            next[k + 1] += 2 * old[k];
        for (int k = 0; k <= j - 2; ++k)
            next[k] -= older[k];
        for (int k = 0; k < 8 && k <= j; ++k)
            out[k] += chebyshev[j] * next[k];
        older = old;
        old = next;
    }
    return out;
}

namespace {

template <class R> using PolyTable = std::array<std::array<Poly<R>, kCplMaxConductors>, kCplMaxConductors>;

// One line's analysis, shared by its steps: the line's matrices, the speed that
// scales the sample variable, the losses the modes are sampled with, the span of
// the series, the modal series and delays, and the line's values at DC.
template <class R> struct LineBuild {
    int n;
    const CplMatrix<R>& rm;
    const CplMatrix<R>& lm;
    const CplMatrix<R>& gm;
    const CplMatrix<R>& cm;
    R length;
    R f = 1;
    CplMatrix<R> rs{}, gs{};
    Modes<R> lossless{};
    R tiScale = 0;
    bool conductance = false;
    R spanZ = 0, spanY = 0, span = 0;
    std::vector<PolyTable<R>> polys = std::vector<PolyTable<R>>(3); // minv, m, ti
    std::array<Poly<R>, kCplMaxConductors> lambdap{};
    Vec16<R> delay{};
    CplMatrix<R> dcAdmittance{}, dcVoltage{}, dcCurrent{};

    PolyTable<R>& minvp() { return polys[0]; }
    PolyTable<R>& mp() { return polys[1]; }
    PolyTable<R>& tip() { return polys[2]; }

    Modes<R> ModesWith(R x, const CplMatrix<R>& r, const CplMatrix<R>& g, const CplMatrix<R>* previous,
                       R scale) const {
        CplMatrix<R> y{}, z{};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                y[i][j] = f * cm[i][j] + x * g[i][j];
                z[i][j] = f * lm[i][j] + x * r[i][j];
            }
        return Decompose(n, y, z, previous, scale);
    }
};

// The lossless line: the speed of its fastest mode scales the sample variable.
template <class R> void LosslessModes(LineBuild<R>& b) {
    const int n = b.n;
    const Modes<R> unscaled = b.ModesWith(0, b.rs, b.gs, nullptr, 0);
    b.f = std::sqrt(1 / *std::min_element(unscaled.lambda.begin(), unscaled.lambda.begin() + n));
    b.lossless = b.ModesWith(0, b.rs, b.gs, nullptr, 0);
    b.tiScale = 1 / std::sqrt(b.lossless.muMin);
    KeepModesApart(n, b.f, b.cm, b.rm, b.gm, b.lossless, b.rs, b.gs);
}

// The series in x reach as far as Z or Y first becomes singular, at -f / (the largest
// eigenvalue of R against L, or of G against C).
template <class R> void SeriesSpan(LineBuild<R>& b) {
    const int n = b.n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            b.conductance = b.conductance || b.gm[i][j] != 0;
    const R resistive = RelativeSize(n, b.lm, b.rs);
    const R conductive = b.conductance ? RelativeSize(n, b.cm, b.gs) : R(0);
    b.spanZ = resistive > 0 ? b.f / resistive : R(1);
    b.spanY = conductive > 0 ? b.f / conductive : b.spanZ;
    b.span = std::min(b.spanZ, b.spanY);
}

// The samples stay within a tenth of the span, where the polynomial through them is
// the series to the rounding of the samples; the fits work in u = x / span, whose
// series have coefficients near 1. Each sample's modes follow the last one's.
template <class R> void ModalSeries(LineBuild<R>& b) {
    const int n = b.n;
    const R share = R(0.1);
    const std::array<R, kCplSamples> nodes = CplSampleNodes<R>();

    using Samples = std::array<R, kCplSamples>;
    using Table = std::array<std::array<Samples, kCplMaxConductors>, kCplMaxConductors>;
    std::vector<Table> tables(3); // minv, m, ti at the samples
    std::array<Samples, kCplMaxConductors> lambdas{};
    Modes<R> sample;
    for (int s = 0; s < kCplSamples; ++s) {
        sample =
            b.ModesWith(share * b.span * nodes[s], b.rs, b.gs, s == 0 ? &b.lossless.e : &sample.e, b.tiScale);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                tables[0][i][j][s] = sample.minv[i][j];
                tables[1][i][j][s] = sample.m[i][j];
                tables[2][i][j][s] = sample.ti[i][j];
            }
        for (int k = 0; k < n; ++k)
            lambdas[k][s] = sample.lambda[k];
    }
    // The series over the nodes in [-1, 1], then in u = share x node.
    const auto series = [&](const Samples& values) {
        Poly<R> p = CplSeriesFromSamples(values);
        R power = 1;
        for (R& v : p)
            v /= power, power *= share;
        return p;
    };
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                b.polys[t][i][j] = series(tables[t][i][j]);
    for (int k = 0; k < n; ++k) {
        b.lambdap[k] = series(lambdas[k]);
        b.delay[k] = std::sqrt(b.lambdap[k][0]) * b.length / b.f;
        PropagationSeries(b.lambdap[k], b.length / b.span);
    }
}

// DC, where x is infinite, far beyond both spans: the line is its R and G there, and its
// admittance and transfers are those of its DC two-port. Without conductance its admittance
// vanishes there and every current passes whole: then the two ends pass the same current
// whatever their voltages, and a state of the fitted line that sets them apart (a current
// round the line and its terminations) would stay. The line's DC values become instead
// those of the same two-port with a small share eps of the admittance at high frequency
// Y0 kept, Y = V = eps Y0 and I = 1 - eps Y0 len R: the ends still differ by len R times
// the current and leak none of it, and any such state fades.
template <class R> void DcValues(LineBuild<R>& b) {
    const int n = b.n;
    const R length = b.length;
    const R far = R(1e12) * (b.conductance ? std::max(b.spanZ, b.spanY) : b.spanZ);
    if (b.conductance) {
        const Modes<R> dc = b.ModesWith(far, b.rm, b.gm, nullptr, b.tiScale);
        for (int a = 0; a < n; ++a)
            for (int c = 0; c < n; ++c)
                for (int k = 0; k < n; ++k) {
                    const R pass = std::exp(-length * std::sqrt(dc.lambda[k]) / far);
                    b.dcAdmittance[a][c] += dc.minv[a][k] * dc.ti[k][c];
                    b.dcVoltage[a][c] += dc.minv[a][k] * dc.ti[k][c] * pass;
                    b.dcCurrent[a][c] += dc.minv[a][k] * dc.m[k][c] * pass;
                }
        return;
    }
    const PolyTable<R>& minvp = b.minvp();
    const PolyTable<R>& tip = b.tip();
    CplMatrix<R> y0{};
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c)
            for (int k = 0; k < n; ++k)
                y0[a][c] += minvp[a][k][0] * tip[k][c][0];
    CplMatrix<R> kept = CplMultiply(n, y0, b.rm);
    R largest = 1;
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c)
            largest = std::max(largest, std::fabs(kept[a][c] * length));
    // eps Y0 len R stays at most 0.02 beside 1.
    const R eps = R(0.02) / largest;
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c) {
            b.dcAdmittance[a][c] = b.dcVoltage[a][c] = eps * y0[a][c];
            b.dcCurrent[a][c] = (a == c ? R(1) : R(0)) - eps * kept[a][c] * length;
        }
}

// The fits of the responses: each mode takes the share of a transfer at DC that its
// projection at high frequency (the constant terms of its series) gives it, so that its
// part keeps the shape it has there.
template <class R> struct ResponseFit {
    LineBuild<R>& b;
    CplMatrix<R> ti0Inverse;
    R perSecond;

    R CurrentShare(const CplMatrix<R>& total, int a, int c, int m) {
        R s = 0;
        for (int k = 0; k < b.n; ++k)
            s += total[a][k] * b.minvp()[k][m][0] * b.mp()[m][c][0];
        return s;
    }
    R VoltageShare(const CplMatrix<R>& total, int a, int c, int m) {
        R s = 0;
        for (int k = 0; k < b.n; ++k)
            s += total[a][k] * ti0Inverse[k][m] * b.tip()[m][c][0];
        return s;
    }
    // A response whose value at high frequency is the rounding of a zero (that of two
    // conductors no mode couples) has none, unless it has one at DC.
    CplResponse<R> Of(const Poly<R>& p, R dc, R scale, const R* slope = nullptr) const {
        const R d = p[0];
        if (!(std::fabs(d) > R(1e-12) * scale)) {
            if (!(std::fabs(dc) > R(1e-12) * scale)) return CplResponse<R>{};
            return OneTerm(d, dc, perSecond, slope);
        }
        Poly<R> a = p;
        for (R& v : a)
            v /= d;
        return Fit(d, a, dc / d, perSecond, slope);
    }
    std::size_t Index(int a, int c, int m) const { return static_cast<std::size_t>((a * b.n + c) * b.n + m); }
};

template <class R> ResponseFit<R> StartFits(LineBuild<R>& b, CplLine<R>& line) {
    const int n = b.n;
    CplMatrix<R> ti0{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            ti0[i][j] = b.tip()[i][j][0];
    const auto nn = static_cast<std::size_t>(n);
    line.n = n;
    line.admittance.assign(nn * nn * nn, {});
    line.currentTransfer.assign(nn * nn * nn, {});
    line.voltageTransfer.assign(nn * nn * nn, {});
    for (int k = 0; k < n; ++k)
        line.modeDelay[k] = b.delay[k] * R(1e12);
    return ResponseFit<R>{b, CplInverse(n, ti0), b.f / b.span};
}

// A mode's part of the admittance is its voltage transfer without the propagation: the
// two keep the same poles, as a single line's do.
template <class R> void FitAdmittancesAndVoltages(ResponseFit<R>& fit, CplLine<R>& line) {
    LineBuild<R>& b = fit.b;
    const int n = b.n;
    const PolyTable<R>& minvp = b.minvp();
    const PolyTable<R>& tip = b.tip();
    R admittanceScale = 0;
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c) {
            R y = 0;
            for (int m = 0; m < n; ++m)
                y += minvp[a][m][0] * tip[m][c][0];
            admittanceScale = std::max(admittanceScale, std::fabs(y));
        }
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c)
            for (int m = 0; m < n; ++m)
                line.admittance[fit.Index(a, c, m)] =
                    fit.Of(Product(minvp[a][m], tip[m][c]), fit.VoltageShare(b.dcAdmittance, a, c, m),
                           admittanceScale);
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c)
            for (int m = 0; m < n; ++m)
                line.voltageTransfer[fit.Index(a, c, m)] =
                    fit.Of(Product(minvp[a][m], Product(tip[m][c], b.lambdap[m])),
                           fit.VoltageShare(b.dcVoltage, a, c, m), admittanceScale);
}

// Without conductance the values at DC hold the resistance at DC only; above it, up to the
// frequencies where the losses set in, the line stays that resistance through the
// responses' derivatives at DC: the current transfer's, delays included, must be
// -(length / 2) (Y' + V') R, Y' and V' those of the fitted admittances and voltage
// transfers. Each mode takes its share as above, and its delay adds delay times its part
// at DC.
template <class R> void FitCurrentTransfers(ResponseFit<R>& fit, CplLine<R>& line) {
    LineBuild<R>& b = fit.b;
    const int n = b.n;
    CplMatrix<R> wanted{};
    if (!b.conductance) {
        CplMatrix<R> open{};
        for (int a = 0; a < n; ++a)
            for (int c = 0; c < n; ++c) {
                R s = 0;
                for (int m = 0; m < n; ++m)
                    s += DcSlope(line.admittance[fit.Index(a, c, m)]) +
                         DcSlope(line.voltageTransfer[fit.Index(a, c, m)]);
                open[a][c] = -b.length / 2 * s;
            }
        wanted = CplMultiply(n, open, b.rm);
    }
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c)
            for (int m = 0; m < n; ++m) {
                const R dc = fit.CurrentShare(b.dcCurrent, a, c, m);
                const Poly<R> p = Product(b.minvp()[a][m], Product(b.mp()[m][c], b.lambdap[m]));
                const R slope = b.delay[m] * dc + fit.CurrentShare(wanted, a, c, m);
                line.currentTransfer[fit.Index(a, c, m)] =
                    fit.Of(p, dc, R(1), b.conductance ? nullptr : &slope);
            }
}

template <class R>
void BuildLine(int n, const CplMatrix<R>& rm, const CplMatrix<R>& lm, const CplMatrix<R>& gm,
               const CplMatrix<R>& cm, R length, CplLine<R>& line) {
    LineBuild<R> b{n, rm, lm, gm, cm, length};
    b.rs = rm;
    b.gs = gm;
    LosslessModes(b);
    SeriesSpan(b);
    ModalSeries(b);
    DcValues(b);
    ResponseFit<R> fit = StartFits(b, line);
    FitAdmittancesAndVoltages(fit, line);
    FitCurrentTransfers(fit, line);
}

template <class R, class W> CplResponse<R> Narrowed(const CplResponse<W>& wide) {
    CplResponse<R> out;
    out.present = wide.present;
    out.complexPair = wide.complexPair;
    out.direct = static_cast<R>(wide.direct);
    out.sum = static_cast<R>(wide.sum);
    for (std::size_t m = 0; m < out.terms.size(); ++m) {
        out.terms[m].coefficient = static_cast<R>(wide.terms[m].coefficient);
        out.terms[m].pole = static_cast<R>(wide.terms[m].pole);
    }
    return out;
}

} // namespace

// The series are the samples' polynomial divided by powers of the sample share, which
// magnifies the samples' rounding: the analysis runs in extended precision whatever the
// engine's number type.
template <class R>
void CPLbuildResponses(int n, const CplMatrix<R>& rm, const CplMatrix<R>& lm, const CplMatrix<R>& gm,
                       const CplMatrix<R>& cm, R length, CplLine<R>& line) {
    using W = long double;
    const auto widened = [](const CplMatrix<R>& a) {
        CplMatrix<W> out{};
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < a.size(); ++j)
                out[i][j] = static_cast<W>(a[i][j]);
        return out;
    };
    CplLine<W> wide;
    BuildLine(n, widened(rm), widened(lm), widened(gm), widened(cm), static_cast<W>(length), wide);
    line.n = wide.n;
    for (std::size_t k = 0; k < line.modeDelay.size(); ++k)
        line.modeDelay[k] = static_cast<R>(wide.modeDelay[k]);
    const auto narrow = [](const std::vector<CplResponse<W>>& from, std::vector<CplResponse<R>>& to) {
        to.clear();
        for (const CplResponse<W>& r : from)
            to.push_back(Narrowed<R>(r));
    };
    narrow(wide.admittance, line.admittance);
    narrow(wide.currentTransfer, line.currentTransfer);
    narrow(wide.voltageTransfer, line.voltageTransfer);
}

#define TARVEX_CPL_BUILD_INSTANTIATE(R)                                                                      \
    template void CplJacobiEigen(int, CplMatrix<R>&, std::array<R, kCplMaxConductors>&, CplMatrix<R>&,       \
                                 bool);                                                                      \
    template std::array<R, kCplSamples> CplSampleNodes<R>();                                                 \
    template std::array<R, 8> CplSeriesFromSamples(const std::array<R, kCplSamples>&);                       \
    template void CPLbuildResponses(int, const CplMatrix<R>&, const CplMatrix<R>&, const CplMatrix<R>&,      \
                                    const CplMatrix<R>&, R, CplLine<R>&);

TARVEX_CPL_BUILD_INSTANTIATE(double)
TARVEX_CPL_BUILD_INSTANTIATE(long double)

} // namespace tarvex
