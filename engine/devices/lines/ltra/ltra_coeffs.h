// The lossy line's convolution weights and impulse responses, and the interpolation weights
// with which its load reads the stored port values at the delayed time. Pure numerics.
#pragma once

#include "engine/devices/lines/ltra/ltra_records.h"

#include <vector>

namespace tarvex {

// The RC and RLC lines' weights at `time` over the stored points tp[0..n] (the vectors hold
// at least n + 1 entries); the RLC form also sets auxIndex. A present step of 0 keeps them.
template <class T>
void LtraRcCoefficients(LTRAmodel<T>& model, const std::vector<double>& tp, int n, double time);
template <class T>
void LtraRlcCoefficients(LTRAmodel<T>& model, const std::vector<double>& tp, int n, double time);
template <class R> R LtraH2(R t, R td, R alpha, R beta);
// Weights of the samples at t1, t2, t3 (t1, t2) for the value at x; left as they were when
// two of the times coincide.
template <class R> void LtraQuadCoeffs(R x, R t1, R t2, R t3, R& q1, R& q2, R& q3);
template <class R> void LtraLinCoeffs(R x, R t1, R t2, R& w1, R& w2);

} // namespace tarvex
