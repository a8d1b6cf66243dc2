// A deck run of special-function (A card) circuits that reads the written
// plot back: traces by name and the times at which a trace crosses a level.
#pragma once

#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::test_support {

// An expected value of a trace at a time.
struct TimedValue {
    double time;
    double value;
};

class SpecialFunctionRun : public PlotRunFixture {
protected:
    // The first written time at which the trace has passed the level upwards
    // (downwards when `rising` is false) at or after t0; NaN when it never does.
    double Crossing(std::wstring_view name, double level, bool rising, double t0 = 0) const {
        const std::vector<double>& v = Trace(name);
        for (std::size_t k = 1; k < v.size(); ++k)
            if (plot.columns[0][k] >= t0 && (rising ? v[k] >= level : v[k] <= level))
                return plot.columns[0][k];
        return std::nan("");
    }
    // The written time just before that crossing.
    double Before(double t) const {
        double last = std::nan("");
        for (double x : plot.columns[0])
            if (x < t) last = x;
        return last;
    }
    // How many times the trace rises through the level.
    int RisingCount(std::wstring_view name, double level) const {
        const std::vector<double>& v = Trace(name);
        int n = 0;
        for (std::size_t k = 1; k < v.size(); ++k) n += v[k - 1] < level && v[k] >= level ? 1 : 0;
        return n;
    }
};

} // namespace tarvex::test_support
