// In-place discrete Fourier transform of complex doubles of any length, in
// natural order: forward X[k] = sum x[n] e^(-j2pi kn/N), inverse with e^(+j...)
// and scaled by 1/N. Mixed radix: the length is split into its smallest factors
// (pairs of 2 taken as 4), each pass reading one buffer and writing the other.
// The two number types differ only in how they obtain the twiddle factors.
#pragma once

#include <complex>
#include <cstddef>

namespace tarvex {

// direction 0 is forward, any other value inverse. n of 0 or 1 leaves the data
// as it is. One allocation per call (the scratch buffer of n values).
template <class T> void ComplexFFT(std::complex<double>* data, int direction, std::size_t n);

} // namespace tarvex
