// The modal analysis of a coupled line. The admittance Y = f C + x G and impedance Z = f L + x R
// per length are sampled at eight values of x (x = 0 is the lossless limit); at each sample
// two symmetric eigen-decompositions split the line into modes. The samples become
// polynomials of degree 7 in x, the mode eigenvalues give each mode's delay and the series of
// its propagation factor, and every response's series is replaced by a rational function of
// three poles whose limit for large x is fixed; its poles and residues are the exponential
// terms the load convolves.
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/line_fit_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

template <class R> using Vec16 = std::array<R, kCplMaxConductors>;
template <class R> using Poly = std::array<R, 8>;

template <class R> R& Upper(CplMatrix<R>& a, int x, int y) { return x <= y ? a[x][y] : a[y][x]; }

template <class R> std::int32_t Scaled(R v) { return static_cast<std::int32_t>(std::fabs(v) * R(1e7)); }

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

// Gauss-Jordan inverse of the n x n matrix m.
template <class R> CplMatrix<R> Inverse(int n, const CplMatrix<R>& m) {
    std::array<std::array<R, 2 * kCplMaxConductors>, kCplMaxConductors> a{};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) a[i][j] = m[i][j];
        a[i][n + i] = 1;
    }
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
        if (!(std::fabs(a[pivot][k]) >= R(1e-88)))
            RaiseTarvexErrorArgs(L"Can not choose a pivot in Gaussian_Elimination2()");
        std::swap(a[pivot], a[k]);
        const R p = a[k][k];
        for (int j = k + 1; j < 2 * n; ++j) a[k][j] /= p;
        a[k][k] = 1;
        for (int i = 0; i < n; ++i) {
            if (i == k) continue;
            const R f = a[i][k];
            a[i][k] = 0;
            for (int j = k + 1; j < 2 * n; ++j) a[i][j] -= f * a[k][j];
        }
    }
    CplMatrix<R> inv{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) inv[i][j] = a[i][n + j];
    return inv;
}

// Neville's scheme: the value at x of the polynomial through the points.
template <class R> R Interpolate(const std::vector<R>& xa, const std::vector<R>& ya, R x) {
    const int count = static_cast<int>(xa.size());
    std::vector<R> c(ya), d(ya);
    int ns = 0;
    R nearest = std::fabs(x - xa[0]);
    for (int i = 1; i < count; ++i)
        if (std::fabs(x - xa[i]) < nearest) nearest = std::fabs(x - xa[i]), ns = i;
    R y = ya[ns];
    --ns; // 0-based: the index just below the last used point
    for (int m = 1; m < count; ++m) {
        for (int i = 0; i < count - m; ++i) {
            const R ho = xa[i] - x, hp = xa[i + m] - x;
            const R w = c[i + 1] - d[i];
            R den = ho - hp;
            if (den == 0) RaiseTarvexErrorArgs(L"Error in routine POLINT");
            den = w / den;
            d[i] = hp * den;
            c[i] = ho * den;
        }
        // With 1-based ns' = ns + 1: dy = c(ns' + 1) when 2 ns' < N - m, else d(ns') and ns' - 1.
        const R dy = 2 * (ns + 1) < count - m ? c[ns + 1] : d[ns--];
        y += dy;
    }
    return y;
}

template <class R> Poly<R> Product(const Poly<R>& a, const Poly<R>& b) {
    Poly<R> out{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; i + j < 8; ++j) out[i + j] += a[i] * b[j];
    return out;
}

// The delay of a mode whose eigenvalue has the coefficients q; q's first six coefficients
// become the series of the mode's propagation factor.
template <class R> R PropagationSeries(Poly<R>& q, R length, R f) {
    std::array<R, 6> a{};
    for (int m = 1; m <= 5; ++m) a[m] = q[m] / q[0];
    const R h = a[1] / 2;
    const R b = a[2] - h * h;
    const R t3 = 3 * a[3] - 3 * h * b;
    const R t4 = 12 * a[4] - 3 * b * b - 4 * h * t3;
    const R t5 = 60 * a[5] - 5 * h * t4 - 10 * b * t3;
    const R t6 = -6 * h * t5 - 10 * t3 * t3 - 15 * b * t4;
    const R tau = std::sqrt(q[0]) * length / f;
    const std::array<R, 6> e = {0, -tau * b / 2, -tau * t3 / 6, -tau * t4 / 24, -tau * t5 / 120, -tau * t6 / 720};
    std::array<R, 6> s{};
    s[0] = 1;
    s[1] = e[1];
    for (int m = 2; m <= 5; ++m) {
        R sum = 0;
        for (int j = 1; j <= m; ++j) sum += R(j) * e[j] * s[m - j];
        s[m] = sum / R(m);
    }
    const R decay = std::exp(-tau * h);
    for (int m = 0; m <= 5; ++m) q[m] = decay * s[m];
    return tau;
}

// The response d (1 + a_1 x + ...) as d plus three terms tending to d v for large x.
template <class R> CplResponse<R> Fit(R d, const Poly<R>& a, R v) {
    CplResponse<R> out;
    if (d == 0) return out;
    const auto u = FitSolve3<R>({{{1 - v, a[1], a[2], -a[3]}, {a[1], a[2], a[3], -a[4]}, {a[2], a[3], a[4], -a[5]}}},
                                R(1e-28), L"CPL: can not choose a pivot");
    const R q3 = u[0], q2 = u[1], q1 = u[2];
    const R p1 = a[1] + q1, p2 = a[2] + a[1] * q1 + q2, p3 = v * q3;
    CubicRoots<R> y = FitCubicRoots(q1, q2, q3);
    out.present = true;
    out.direct = d;
    out.complexPair = y.pair;
    const auto residue = [&](auto x) { return FitResidue(p1 - q1, p2 - q2, p3 - q3, q1, q2, x); };
    out.terms[0].pole = y.x[0];
    out.terms[0].coefficient = d * residue(y.x[0]);
    if (!y.pair) {
        for (int m = 1; m < 3; ++m) {
            out.terms[m].pole = y.x[m];
            out.terms[m].coefficient = d * residue(y.x[m]);
        }
        out.sum = out.terms[0].coefficient + out.terms[1].coefficient + out.terms[2].coefficient;
        return out;
    }
    const std::complex<R> z = residue(std::complex<R>(y.x[1], y.x[2]));
    out.terms[1] = {d * z.real(), y.x[1], 0, 0};
    out.terms[2] = {d * z.imag(), y.x[2], 0, 0};
    out.sum = out.terms[0].coefficient + 2 * out.terms[1].coefficient;
    return out;
}

// One sample of the modal decomposition at x with the scale f.
template <class R> struct Sample {
    Vec16<R> lambda{};
    CplMatrix<R> ti{};
    R muMin = 0;
};

template <class R>
Sample<R> Decompose(int n, const CplMatrix<R>& y, const CplMatrix<R>& z) {
    CplMatrix<R> work = y, q{};
    Vec16<R> mu{};
    CplJacobiEigen(n, work, mu, q);
    R muMin = mu[0];
    for (int k = 1; k < n; ++k) muMin = std::min(muMin, mu[k]);
    if (muMin < 0)
        RaiseTarvexErrorArgs(L"The capacitance matrix of the multiconductor system is not positive definite.");
    CplMatrix<R> yh{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R s = 0;
            for (int k = 0; k < n; ++k) s += q[i][k] * std::sqrt(mu[k]) * q[j][k];
            yh[i][j] = s;
        }
    CplMatrix<R> t{}, w{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R s = 0;
            for (int k = 0; k < n; ++k) s += yh[i][k] * z[k][j];
            t[i][j] = s;
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R s = 0;
            for (int k = 0; k < n; ++k) s += t[i][k] * yh[k][j];
            w[i][j] = s;
        }
    Sample<R> out;
    CplMatrix<R> e{};
    CplJacobiEigen(n, w, out.lambda, e);
    const R scale = 1 / std::sqrt(muMin);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R s = 0;
            for (int k = 0; k < n; ++k) s += e[k][i] * yh[k][j];
            out.ti[i][j] = s * scale;
        }
    out.muMin = muMin;
    return out;
}

} // namespace

// A row's largest entry in the Jacobi sweep's list. Outside the unnamed
// namespace: the list lives in a function every file may call.
template <class R> struct CplMaxEntry {
    int row;
    int column;
    R value;
};

template <class R> void CplJacobiEigen(int n, CplMatrix<R>& a, std::array<R, kCplMaxConductors>& d, CplMatrix<R>& s) {
    R mmax = std::fabs(a[0][0]), mmin = mmax;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            const R v = std::fabs(a[i][j]);
            if (v > mmax) mmax = v;
            else if (v < mmin) mmin = v;
        }
    const R sigma = 2 / (mmax + mmin);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) a[i][j] *= sigma;
    s = {};
    for (int i = 0; i < n; ++i) s[i][i] = 1;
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
            while (at != list.end() && at->value >= entry.value) ++at;
            list.insert(at, entry);
        };
        for (int i = 0; i + 1 < n; ++i) place(i);
        const auto replace = [&](int row) {
            list.erase(std::find_if(list.begin(), list.end(), [&](const CplMaxEntry<R>& e) { return e.row == row; }));
            place(row);
        };
        while (list.front().value > R(1e-8)) {
            const CplMaxEntry<R> top = list.front();
            Rotate(n, a, s, top.row, top.column);
            replace(top.row);
            if (top.column != n - 1) replace(top.column);
        }
    }
    for (int i = 0; i < n; ++i) d[i] = a[i][i] / sigma;
}

template <class R> void CplPolynomialCoefficients(const std::array<R, 8>& x, std::array<R, 8>& y) {
    std::vector<R> xs(x.begin(), x.end()), ys(y.begin(), y.end());
    for (int j = 0; j < 8; ++j) {
        const R cj = Interpolate(xs, ys, R(0));
        y[j] = cj;
        std::size_t smallest = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (xs[i] != 0) ys[i] = (ys[i] - cj) / xs[i];
            if (std::fabs(xs[i]) < std::fabs(xs[smallest])) smallest = i;
        }
        xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(smallest));
        ys.erase(ys.begin() + static_cast<std::ptrdiff_t>(smallest));
        if (xs.empty()) break;
    }
}

template <class R>
void CPLbuildResponses(int n, const CplMatrix<R>& rm, const CplMatrix<R>& lm, const CplMatrix<R>& gm,
                       const CplMatrix<R>& cm, R length, CplLine<R>& line) {
    using Table = std::array<std::array<Poly<R>, kCplMaxConductors>, kCplMaxConductors>;
    std::vector<Table> tables(4); // y0, minv, m, ti samples, later coefficients
    Table& y0p = tables[0];
    Table& minvp = tables[1];
    Table& mp = tables[2];
    Table& tip = tables[3];
    std::array<Poly<R>, kCplMaxConductors> lambdap{};
    Poly<R> xs{};
    R f = 1;

    const auto form = [&](R x, CplMatrix<R>& y, CplMatrix<R>& z) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                y[i][j] = f * cm[i][j] + x * gm[i][j];
                z[i][j] = f * lm[i][j] + x * rm[i][j];
            }
    };
    const auto finish = [&](int m, const Sample<R>& s, const CplMatrix<R>& z) {
        CplMatrix<R> mm{};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                R sum = 0;
                for (int k = 0; k < n; ++k) sum += s.ti[i][k] * z[k][j];
                mm[i][j] = sum / std::sqrt(s.lambda[i]);
            }
        const CplMatrix<R> minv = Inverse(n, mm);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                R sum = 0;
                for (int k = 0; k < n; ++k) sum += minv[i][k] * s.ti[k][j];
                y0p[i][j][m] = sum;
                minvp[i][j][m] = minv[i][j];
                mp[i][j][m] = mm[i][j];
                tip[i][j][m] = s.ti[i][j];
            }
        for (int k = 0; k < n; ++k) lambdap[k][m] = s.lambda[k];
    };

    CplMatrix<R> y{}, z{};
    form(0, y, z);
    Sample<R> first = Decompose(n, y, z);
    R lmin = first.lambda[0];
    for (int k = 1; k < n; ++k) lmin = std::min(lmin, first.lambda[k]);
    if (!(lmin > 0)) RaiseTarvexErrorArgs(L"A mode frequency is not positive.");
    f = std::sqrt(1 / lmin);
    for (int k = 0; k < n; ++k) first.lambda[k] /= lmin;
    for (int m = 0; m < 8; ++m) xs[m] = 8 * R(m) * length;
    form(0, y, z);
    finish(0, first, z);
    for (int m = 1; m < 8; ++m) {
        form(xs[m], y, z);
        finish(m, Decompose(n, y, z), z);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            CplPolynomialCoefficients(xs, minvp[i][j]);
            CplPolynomialCoefficients(xs, mp[i][j]);
            CplPolynomialCoefficients(xs, tip[i][j]);
        }
    Vec16<R> delay{};
    for (int k = 0; k < n; ++k) {
        CplPolynomialCoefficients(xs, lambdap[k]);
        delay[k] = PropagationSeries(lambdap[k], length, f);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) CplPolynomialCoefficients(xs, y0p[i][j]);

    const auto nn = static_cast<std::size_t>(n);
    line.n = n;
    line.admittance.assign(nn * nn, {});
    line.currentTransfer.assign(nn * nn * nn, {});
    line.voltageTransfer.assign(nn * nn * nn, {});
    for (int k = 0; k < n; ++k) line.modeDelay[k] = delay[k] * R(1e12);
    const auto normalised = [](Poly<R> p, R d) {
        if (d != 0)
            for (R& v : p) v /= d;
        return p;
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const R d = y0p[i][j][0];
            const R v = i == j && d != 0 ? std::sqrt(gm[i][i] / rm[i][i]) / d : R(0);
            line.admittance[static_cast<std::size_t>(i * n + j)] = Fit(d, normalised(y0p[i][j], d), v);
        }
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int c = 0; c < n; ++c) {
                const std::size_t at = static_cast<std::size_t>((a * n + b) * n + c);
                const bool same = a == b && b == c;
                const R decay = std::exp(-length * std::sqrt(gm[a][a] * rm[a][a]));
                const Poly<R> ip = Product(minvp[a][c], Product(mp[c][b], lambdap[c]));
                const Poly<R> vp = Product(minvp[a][c], Product(tip[c][b], lambdap[c]));
                const R di = ip[0], dv = vp[0];
                line.currentTransfer[at] = Fit(di, normalised(ip, di), same && di != 0 ? decay / di : R(0));
                line.voltageTransfer[at] =
                    Fit(dv, normalised(vp, dv), same && dv != 0 ? std::sqrt(gm[a][a] / rm[a][a]) * decay / dv : R(0));
            }
}

#define TARVEX_CPL_BUILD_INSTANTIATE(R)                                                                      \
    template void CplJacobiEigen(int, CplMatrix<R>&, std::array<R, kCplMaxConductors>&, CplMatrix<R>&);       \
    template void CplPolynomialCoefficients(const std::array<R, 8>&, std::array<R, 8>&);                     \
    template void CPLbuildResponses(int, const CplMatrix<R>&, const CplMatrix<R>&, const CplMatrix<R>&,      \
                                    const CplMatrix<R>&, R, CplLine<R>&);

TARVEX_CPL_BUILD_INSTANTIATE(double)
TARVEX_CPL_BUILD_INSTANTIATE(long double)

} // namespace tarvex
