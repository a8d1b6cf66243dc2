/*
 * Walks the points once, looking at each neighbouring pair for two events: the gain falling
 * through 1 and, from that same interval onward, the phase passing -180 degrees. Each event is
 * recorded once, and the second is not looked for until the first is found. Phases stay in radians
 * until the phase margin is stored.
 */
#include "engine/output/bode_margins.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace tarvex {

BodeMargins FindBodeMargins(std::span<const double> frequencies, std::span<const std::complex<double>> gains) {
    constexpr double kPiValue = std::numbers::pi;
    constexpr double kDegreesPerRadian = 57.29577951308232;
    BodeMargins result;
    bool crossoverFound = false;
    const std::size_t n = frequencies.size() < gains.size() ? frequencies.size() : gains.size();
    double fp = -1;
    std::complex<double> gp;
    for (std::size_t k = 0; k < n; ++k) {
        const double fc = frequencies[k];
        const std::complex<double> gc = gains[k];
        // The starting fp of -1 makes the first point only a predecessor. A point at 0 Hz is
        // stored too, so no interval touching it is examined.
        if (!(fp > 0) || !(fc > 0)) {
            fp = fc;
            gp = gc;
            continue;
        }
        const double phc = std::atan2(gc.imag(), gc.real());
        const double php = std::atan2(gp.imag(), gp.real());
        const double lf = std::log10(fc);
        const double lpf = std::log10(fp);
        if (!crossoverFound && std::abs(gc) <= 1 && std::abs(gp) > 1) {
            const double lm = std::log10(std::abs(gc));
            const double lpm = std::log10(std::abs(gp));
            // Gain 10 at 10 Hz and 0.1 at 1000 Hz give a slope of -1 and f0 = 10^(1 + 1) = 100 Hz.
            const double f0 = std::pow(10.0, lpf - lpm / ((lm - lpm) / (lf - lpf)));
            const double unwrapped = (phc > -kPiValue && phc - php >= kPiValue && php < 0) ? phc - 2 * kPiValue : phc;
            const double phase = php + (unwrapped - php) / (lf - lpf) * (std::log10(f0) - lpf);
            result.crossoverFrequency = f0;
            result.phaseMargin = phase * kDegreesPerRadian + 180;
            crossoverFound = true;
        }
        if (crossoverFound && !result.gainMarginFound &&
            ((php < 0 && phc - php >= kPiValue) || (phc <= -kPiValue && php > -kPiValue))) {
            const double lpm = std::log10(std::abs(gp));
            const double s = (lpm - std::log10(std::abs(gc))) / (lpf - lf);
            const double below = phc > -kPiValue ? phc - 2 * kPiValue : phc;
            const double t = (php - below) / (lpf - lf);
            // Solves the phase line for -180 degrees: in degrees, -170 at 10 Hz and 170 (taken as
            // -190) at 1000 Hz give l = 2, so 100 Hz.
            const double l = (-kPiValue - (php - t * lpf)) / t;
            result.gainMargin = -20 * (lpm + s * (l - lpf));
            result.phaseCrossoverFrequency = std::pow(10.0, l);
            result.gainMarginFound = true;
        }
        fp = fc;
        gp = gc;
    }
    return result;
}

} // namespace tarvex
