// The DC two-port of a coupled line. At DC the end-1 quantities V1, I1 (into the line) and
// the end-2 ones V2, -I2 follow from the telegrapher equations V' = -R I, I' = -G V as the
// chain [V2; -I2] = exp(len [[0, -R], [-G, 0]]) [V1; I1], whose blocks are the even and odd
// power series of R G and G R. Without conductance it is the series resistance len R.
#include "engine/core/solver_traits.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/cpl/cpl_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvex {

namespace {

template <class R> R Largest(int n, const CplMatrix<R>& a) {
    R m = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m = std::max(m, std::fabs(a[i][j]));
    return m;
}

// sum_k (a len^2)^k / (2k + odd)!: odd 0 gives cosh(len sqrt(a)), odd 1 sinh(len sqrt(a)) over
// len sqrt(a).
template <class R> CplMatrix<R> Series(int n, const CplMatrix<R>& a, R len, int odd) {
    CplMatrix<R> sum{}, term{};
    for (int i = 0; i < n; ++i)
        sum[i][i] = term[i][i] = 1;
    for (int k = 1; k < 400; ++k) {
        term = CplMultiply(n, term, a);
        const R factor = len * len / (R(2 * k - 1 + odd) * R(2 * k + odd));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                term[i][j] *= factor;
                sum[i][j] += term[i][j];
            }
        if (Largest(n, term) <= std::numeric_limits<R>::epsilon() * Largest(n, sum)) break;
    }
    return sum;
}

template <class R> CplMatrix<R> Scaled(int n, CplMatrix<R> a, R factor) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] *= factor;
    return a;
}

} // namespace

template <class R>
CplDcTwoPort<R> CPLdcTwoPort(int n, const CplMatrix<R>& r, const CplMatrix<R>& g, R length) {
    const CplMatrix<R> rg = CplMultiply(n, r, g), gr = CplMultiply(n, g, r);
    CplDcTwoPort<R> out;
    out.voltage = Series(n, rg, length, 0);
    out.drop = Scaled(n, CplMultiply(n, Series(n, rg, length, 1), r), -length);
    // The current row -I2 = T21 V1 + T22 I1, over T22 (a cosh series, never singular).
    out.returned = CplInverse(n, Series(n, gr, length, 0));
    out.leak = Scaled(n, CplMultiply(n, out.returned, CplMultiply(n, Series(n, gr, length, 1), g)), -length);
    return out;
}

template CplDcTwoPort<double> CPLdcTwoPort(int, const CplMatrix<double>&, const CplMatrix<double>&, double);
template CplDcTwoPort<long double> CPLdcTwoPort(int, const CplMatrix<long double>&,
                                                const CplMatrix<long double>&, long double);

} // namespace tarvex
