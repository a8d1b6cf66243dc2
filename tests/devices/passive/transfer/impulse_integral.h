// The integral of an impulse response, which the tests compare with the step
// response of the transfer function.
#pragma once

#include "engine/core/impulse_numeric.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tarvex::test_support {

// The integral of the straight segments from 0 up to t.
inline double IntegralUpTo(const std::vector<SamplePoint>& h, double t) {
    double sum = 0.0;
    for (std::size_t i = 1; i < h.size() && h[i - 1].x < t; ++i) {
        const double t1 = std::min(h[i].x, t);
        const double y1 = h[i - 1].y + (h[i].y - h[i - 1].y) * (t1 - h[i - 1].x) / (h[i].x - h[i - 1].x);
        sum += (t1 - h[i - 1].x) * (h[i - 1].y + y1) / 2;
    }
    return sum;
}

} // namespace tarvex::test_support
