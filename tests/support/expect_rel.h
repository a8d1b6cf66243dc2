// A value of either number type checked against a closed form to a relative
// tolerance; `floor` is added as an absolute tolerance for values near zero.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex::test_support {

template <class R> void ExpectRel(R got, double want, double tol = 1e-12, double floor = 0) {
    EXPECT_NEAR(static_cast<double>(got), want, tol * std::fabs(want) + floor) << "want " << want;
}

} // namespace tarvex::test_support
