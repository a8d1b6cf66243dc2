// One real variable of a data set read sample by sample, whichever width the
// file stores it in: the plotter and the trace integration walk the same
// columns and interpolate between samples the same way.
#pragma once

#include "waveform/data/raw_data_set.h"
#include "waveform/data/trace_interpolation.h"

#include <cstdint>

namespace tarvex {

struct RealColumn {
    const double* d = nullptr;
    const float* f = nullptr;
    double operator[](std::uint64_t i) const { return d ? d[i] : static_cast<double>(f[i]); }
    bool Present() const { return d || f; }
    // The value at abscissa t of the interval from sample i, curved segments
    // included (x is the raw axis with its marks).
    double Between(const double* x, std::uint64_t i, std::uint64_t n, double t) const {
        return d ? InterpolateDoubleTrace(x, d, i, n, t) : InterpolateFloatTrace(x, f, i, n, t);
    }
};

// Variable 0 is the axis itself.
inline RealColumn ColumnOf(CRawSimDataSet* set, std::uint32_t var) {
    RealColumn c;
    if (var == 0) c.d = set->AxisValues();
    else if (set->IsDouble()) c.d = set->DoubleValues(var);
    else c.f = set->FloatValues(var);
    return c;
}

} // namespace tarvex
