// The knee equation of a current-limited piecewise-diode segment, with
// u = a*(width - x):  f(x) = a*L*width/(2 cosh^2 u) + width*g0/2 - L*tanh u = 0,
// f'(x) = (a*L/cosh^2 u)*(a*width*tanh u + 1). Steps are damped to a factor 1.1
// and kept inside (0, width).
#include "engine/devices/bipolar/dio/dio_device.h"

#include <cmath>

namespace tarvex {

template <class R> R DIOpiecewiseKneeShift(R width, R limit, R g0, R a) {
    constexpr int kMaxSteps = 100;
    constexpr R kLargestU = 100; // beyond it cosh^2 u dwarfs every other term
    R x = width / R(2);
    for (int step = 0; step < kMaxSteps; ++step) {
        R u = a * (width - x);
        R xc = x;
        if (step == 0 && u > kLargestU) {
            u = kLargestU;
            xc = width - kLargestU / a;
        }
        const R c = std::cosh(u);
        const R sech2 = R(1) / (c * c);
        const R th = std::tanh(u);
        const R f = a * limit * width * sech2 / R(2) + width * g0 / R(2) - limit * th;
        const R fp = a * limit * sech2 * (a * width * th + R(1));
        R next = xc - f / fp;
        const R r = R(2) * std::fabs(f / fp) / (std::fabs(xc) + std::fabs(next));
        if (r > R(0.5)) {
            if (next > xc)
                next = R(1.1) * xc;
            else if (next < xc)
                next = xc / R(1.1);
        } else if (r < R(1e-15)) {
            return next;
        }
        if (next >= width) next = (width + xc) / R(2);
        x = next <= R(0) ? xc / R(2) : next;
    }
    return width / R(2);
}

template double DIOpiecewiseKneeShift<double>(double, double, double, double);
template long double DIOpiecewiseKneeShift<long double>(long double, long double, long double, long double);

} // namespace tarvex
