// The group delay of an interval from two raw (wrapped) phases.
#include "waveform/plot/plot_group_delay.h"

#include "engine/core/math_constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

TEST(PlotGroupDelay, ReducesThePhaseStepInStepsOfPi) {
    EXPECT_DOUBLE_EQ(GroupDelayFromPhase(0, 3.5 * kPi, 0, 1), -0.25);
    EXPECT_DOUBLE_EQ(GroupDelayFromPhase(0, -3.5 * kPi, 0, 1), 0.25);
    EXPECT_EQ(GroupDelayFromPhase(0, 1, 2, 2), 0.0);
    EXPECT_TRUE(std::isnan(GroupDelayFromPhase(0, std::nan(""), 0, 1)));
    EXPECT_TRUE(std::isfinite(GroupDelayFromPhase(0, 1e300, 0, 1)));
}

TEST(PlotGroupDelay, OfAPureDelayIsThatDelayAtEveryPoint) {
    const double tau = 1e-3;
    double previous = 0;
    for (int k = 1; k <= 50; ++k) {
        const double f0 = 10.0 * (k - 1), f1 = 10.0 * k;
        // The phase as atan2 gives it: wrapped into (-pi, pi].
        const double phase = std::remainder(-2 * kPi * f1 * tau, 2 * kPi);
        EXPECT_NEAR(GroupDelayFromPhase(previous, phase, f0, f1), tau, 1e-12) << k;
        previous = phase;
    }
}

} // namespace
} // namespace tarvex
