// Checks of a MOSFET's four terminal currents (Id, Ig, Ib, Is of one instance)
// as a run writes them: at an operating point they close, and through a
// transient they close at every point while the gate carries its charging current.
#pragma once

#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace tarvex::test_support {

// Id, Ig, Ib and Is of an operating point (in that order): the drain current
// flows into the drain with `sign` (1 or -1), above 10 uA, and the four add up
// to zero within `relative` of it.
inline void ExpectLegsClose(const std::vector<double>& legs, double sign, double relative) {
    ASSERT_EQ(legs.size(), 4u);
    EXPECT_GT(sign * legs[0], 1e-5);
    EXPECT_NEAR(legs[0] + legs[1] + legs[2] + legs[3], 0, relative * std::fabs(legs[0]));
}

// The legs of instance `name` through a transient close within 1e-6 of their
// magnitudes (and 1e-12 A) at every point but the last, which the waveform file
// writes again at the end of the run from other states (so for every MOSFET);
// the gate's largest current goes to `largestGate`.
inline void ExpectTransientLegsClose(const RawPlot& plot, const std::wstring& name, double& largestGate) {
    const std::vector<double>* id = plot.Column(L"Id(" + name + L")");
    const std::vector<double>* ig = plot.Column(L"Ig(" + name + L")");
    const std::vector<double>* ib = plot.Column(L"Ib(" + name + L")");
    const std::vector<double>* is = plot.Column(L"Is(" + name + L")");
    ASSERT_TRUE(id && ig && ib && is);
    largestGate = 0;
    for (std::size_t k = 0; k + 1 < id->size(); ++k) {
        const double scale = std::fabs((*id)[k]) + std::fabs((*ig)[k]) + std::fabs((*ib)[k]) + std::fabs((*is)[k]);
        EXPECT_NEAR((*id)[k] + (*ig)[k] + (*ib)[k] + (*is)[k], 0, 1e-12 + 1e-6 * scale) << k;
        largestGate = std::max(largestGate, std::fabs((*ig)[k]));
    }
}

} // namespace tarvex::test_support
