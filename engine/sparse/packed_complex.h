// Complex products on SSE2 pairs [re, im] for the binary64 back substitution.
// Each lane does the operations of the scalar forms
//   re = ar * br - ai * bi,  im = ar * bi + ai * br
// with the difference taken as a sum with the negated product, which IEEE
// arithmetic makes the same number; there is no fused multiply-add. So a pair
// holds the same bits as the two scalars would, in about half the instructions.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace tarvex {

#define TARVEX_PACKED_COMPLEX 1

// A factor a prepared for repeated products: [ar, ar] and [-ai, ai].
struct PackedFactor {
    __m128d Re;
    __m128d ImSigned;
};

inline PackedFactor PrepareFactor(__m128d a) {
    const __m128d negateLow = _mm_set_pd(0.0, -0.0);
    return {_mm_unpacklo_pd(a, a), _mm_xor_pd(_mm_unpackhi_pd(a, a), negateLow)};
}

// a * b: [ar * br + (-ai) * bi, ar * bi + ai * br].
inline __m128d PackedMultiply(const PackedFactor& a, __m128d b) {
    return _mm_add_pd(_mm_mul_pd(a.Re, b), _mm_mul_pd(a.ImSigned, _mm_shuffle_pd(b, b, 1)));
}

// A pair read from or stored to a Real followed by its Imag.
inline __m128d LoadPair(const double* p) { return _mm_loadu_pd(p); }
inline void StorePair(double* p, __m128d v) { _mm_storeu_pd(p, v); }

} // namespace tarvex
#endif
