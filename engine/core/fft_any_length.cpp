// Each pass of radix r over L already combined points and m = rem / r
// remaining ones computes, for q = 0..r-1, j = 0..L-1, k = 0..m-1,
//   out[(q L + j) m + k] = sum_p in[(j r + p) m + k] w^p,  w = e^(-+j2pi (qL + j)/(rL)),
// by Horner's rule from the highest p down. Alternating buffers leave the
// result in natural order without a bit-reversal pass. A large prime factor r
// would make its pass cost r^2 per block; above kDirectRadixLimit the pass is
// written as pre-twiddles, w^p = e^(+-j2pi pj/(rL)) e^(+-j2pi pq/r), followed by
// an r-point transform done as a chirp convolution of power-of-two length
// (Bluestein), so every length costs O(n log n).
#include "engine/core/fft_any_length.h"
#include "engine/core/solver_traits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tarvex {

namespace {

// Up to this radix the direct pass is cheaper than the chirp convolution.
constexpr std::size_t kDirectRadixLimit = 64;

std::size_t SmallestDivisorFrom(std::size_t n, std::size_t from) {
    for (std::size_t d = from; d <= n / d; ++d)
        if (n % d == 0) return d;
    return n;
}

// e^(sign j 2pi c / period), computed from the counter alone.
template <class T> std::complex<double> ExactTwiddle(double sign, std::size_t c, std::size_t period) {
    using R = RealOf<T>;
    const R angle = sign * 2 * std::numbers::pi_v<R> * static_cast<R>(c) / static_cast<R>(period);
    return {static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle))};
}

template <class T>
void RadixPass(const std::complex<double>* in, std::complex<double>* out, std::size_t r, std::size_t L,
               std::size_t m, double sign) {
    const std::size_t period = r * L;
    // Double precision advances the twiddle by one fixed rotation per counter
    // step and starts again from the exact value every 1024 steps, which bounds
    // the drift; extended precision takes every twiddle exactly.
    const std::complex<double> step = ExactTwiddle<T>(sign, 1, period);
    std::complex<double> w(1.0, 0.0);
    std::size_t c = 0;
    for (std::size_t q = 0; q < r; ++q) {
        for (std::size_t j = 0; j < L; ++j, ++c) {
            if constexpr (T::kExtended) {
                w = ExactTwiddle<T>(sign, c, period);
            } else {
                if (c % 1024 == 0) w = ExactTwiddle<T>(sign, c, period);
            }
            const std::complex<double>* block = in + j * r * m;
            std::complex<double>* target = out + (q * L + j) * m;
            for (std::size_t k = 0; k < m; ++k) {
                std::complex<double> acc = block[(r - 1) * m + k];
                for (std::size_t p = r - 1; p-- > 0;)
                    acc = acc * w + block[p * m + k];
                target[k] = acc;
            }
            if constexpr (!T::kExtended) w *= step;
        }
    }
}

template <class T>
void BluesteinPass(const std::complex<double>* in, std::complex<double>* out, std::size_t r, std::size_t L,
                   std::size_t m, double sign) {
    // X_q = c_q sum_p (x_p c_p) conj(c_(q-p)) with c_n = e^(sign j pi n^2 / r),
    // since pq = (p^2 + q^2 - (q-p)^2) / 2; n^2 is reduced modulo 2r first.
    std::size_t M = 1;
    while (M < 2 * r - 1)
        M *= 2;
    std::vector<std::complex<double>> chirp(r);
    for (std::size_t n = 0; n < r; ++n)
        chirp[n] = ExactTwiddle<T>(sign, (n * n) % (2 * r), 2 * r);
    std::vector<std::complex<double>> kernel(M);
    kernel[0] = std::conj(chirp[0]);
    for (std::size_t n = 1; n < r; ++n)
        kernel[n] = kernel[M - n] = std::conj(chirp[n]);
    ComplexFFT<T>(kernel.data(), 0, M);
    const double scale = 1.0 / static_cast<double>(M);
    std::vector<std::complex<double>> work(M);
    std::vector<std::complex<double>> weight(r); // pre-twiddle times chirp, the same for every k of a block
    const std::size_t period = r * L;
    for (std::size_t j = 0; j < L; ++j) {
        for (std::size_t p = 0; p < r; ++p)
            weight[p] = ExactTwiddle<T>(sign, (p * j) % period, period) * chirp[p];
        const std::complex<double>* block = in + j * r * m;
        for (std::size_t k = 0; k < m; ++k) {
            for (std::size_t p = 0; p < r; ++p)
                work[p] = block[p * m + k] * weight[p];
            std::fill(work.begin() + static_cast<std::ptrdiff_t>(r), work.end(), std::complex<double>());
            ComplexFFT<T>(work.data(), 0, M);
            for (std::size_t i = 0; i < M; ++i)
                work[i] *= kernel[i];
            // The inverse without its 1/M, which the output scale carries.
            for (std::size_t i = 0; i < M; ++i)
                work[i] = std::conj(work[i]);
            ComplexFFT<T>(work.data(), 0, M);
            for (std::size_t q = 0; q < r; ++q)
                out[(q * L + j) * m + k] = std::conj(work[q]) * scale * chirp[q];
        }
    }
}

} // namespace

template <class T> void ComplexFFT(std::complex<double>* data, int direction, std::size_t n) {
    if (n <= 1 || !data) return;
    const double sign = direction == 0 ? -1.0 : 1.0;
    std::vector<std::complex<double>> scratch(n);
    std::complex<double>* in = data;
    std::complex<double>* out = scratch.data();
    std::size_t L = 1;
    std::size_t rem = n;
    std::size_t previous = 1;
    while (rem > 1) {
        const std::size_t found = SmallestDivisorFrom(rem, std::max<std::size_t>(previous, 2));
        std::size_t r = found;
        std::size_t q = rem / r;
        if (r == 2 && q % 2 == 0) {
            r = 4;
            q /= 2;
        }
        if (r > kDirectRadixLimit)
            BluesteinPass<T>(in, out, r, L, q, sign);
        else
            RadixPass<T>(in, out, r, L, q, sign);
        std::swap(in, out);
        L *= r;
        rem = q;
        previous = found;
    }
    if (in != data) std::copy(in, in + n, data);
    if (direction != 0) {
        const double scale = 1.0 / static_cast<double>(n);
        for (std::size_t i = 0; i < n; ++i)
            data[i] *= scale;
    }
}

template void ComplexFFT<solver_traits::Binary64T>(std::complex<double>*, int, std::size_t);
template void ComplexFFT<solver_traits::Binary80T>(std::complex<double>*, int, std::size_t);

} // namespace tarvex
