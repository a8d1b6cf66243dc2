// The FRA source's frequency plan. Passes of log-spaced frequencies (oct per
// octave, or one pass of wider ratio below one per octave) fill groups of
// simultaneous frequencies up to the group-size table's limit; below fcoarse
// only the first pass plays; fend and every flist value get groups of their
// own when not reached. The groups play from the highest frequencies down,
// each with a settling time and a measurement window of whole periods of its
// lowest frequency (at least tavgmin), guarded by four step limits. Also the
// stimulus of a group and how one group takes it over from the one before.
#include "engine/devices/special/spect/spect_device.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace tarvex {

namespace {

long long SpectRound(double x) { return static_cast<long long>(std::llround(x)); }

} // namespace

double SPECTtableValue(const std::vector<double>& table, double f) {
    const std::size_t pairs = table.size() / 2;
    if (pairs == 0) return table.empty() ? 0.0 : table[0];
    if (f <= table[0]) return table[1];
    if (f >= table[2 * (pairs - 1)]) return table[2 * (pairs - 1) + 1];
    std::size_t k = 1;
    while (k < pairs && !(table[2 * k] > f)) ++k;
    const double x0 = table[2 * (k - 1)], y0 = table[2 * (k - 1) + 1];
    const double x1 = table[2 * k], y1 = table[2 * k + 1];
    // A first point at frequency 0 has no logarithm: its value holds up to the next point.
    if (!(x0 > 0)) return y0;
    const double ly0 = std::log10(y0);
    return std::pow(10.0, ly0 + (std::log10(y1) - ly0) / (std::log10(x1) - std::log10(x0)) *
                                    (std::log10(f) - std::log10(x0)));
}

std::vector<SPECTgroup> SPECTbuildPlan(const SpectPlanInputs& in) {
    std::vector<SPECTgroup> plan;
    int passes = 1;
    double ratio = 2;
    if (in.oct >= 1) {
        passes = static_cast<int>(SpectRound(in.oct));
    } else {
        ratio = std::pow(2.0, static_cast<double>(SpectRound(1 / in.oct)));
    }
    double fmax = in.fstart;
    const double upper = in.fend * 1.0005;
    for (int k = 0; k < passes; ++k) {
        long long limit = INT_MAX;
        if (plan.empty() || !plan.back().freqs.empty()) plan.emplace_back();
        const double start = in.oct >= 1 ? in.fstart * std::pow(2.0, static_cast<double>(k) / passes) : in.fstart;
        for (double f = start; f <= upper; f *= ratio) {
            if (k > 0 && in.fcoarse >= in.fstart && f <= in.fcoarse) continue;
            const long long n = in.nmax.empty() ? INT_MAX : SpectRound(SPECTtableValue(in.nmax, f));
            if (std::min(limit, n) <= static_cast<long long>(plan.back().freqs.size())) {
                plan.emplace_back();
                limit = n;
            } else {
                limit = std::min(limit, n);
            }
            plan.back().freqs.push_back(f);
            fmax = std::max(fmax, f);
        }
    }
    if (!plan.empty() && plan.back().freqs.empty()) plan.pop_back();
    const auto alone = [&plan](double f) {
        plan.emplace_back();
        plan.back().freqs.push_back(f);
    };
    if (fmax < in.fend * 0.9995) alone(in.fend);
    for (const double f : in.flist) alone(f);
    std::stable_sort(plan.begin(), plan.end(),
                     [](const SPECTgroup& a, const SPECTgroup& b) { return a.freqs.front() > b.freqs.front(); });

    // Without a settling time of its own, a group waits ten periods of its
    // lowest frequency, and never less than ten periods of fend: a tone must
    // have settled in the circuit before its window opens, and one shared wait
    // of ten periods of the highest frequency is a fraction of a period of the
    // lowest ones.
    const double shortest = 10 / in.fend;
    double t = in.delay;
    for (SPECTgroup& group : plan) {
        const double settle = in.tsettleGiven ? in.tsettle : std::max(shortest, 10 / group.freqs.front());
        group.stepCap = 0.01 / group.freqs.back();
        group.tStart = t;
        group.tMeasStart = t + settle + 4 * group.stepCap;
        double window = 1 / group.freqs.front();
        if (window < in.tavgmin) window *= std::ceil(in.tavgmin / window);
        group.tMeasEnd = group.tMeasStart + window;
        group.tEnd = group.tMeasEnd + 4 * group.stepCap;
        t = group.tEnd;
    }
    return plan;
}

double SPECTgroupSum(const SPECTgroup& group, double tau) {
    double sum = 0;
    for (std::size_t i = 0; i < group.freqs.size(); ++i)
        sum += group.amps[i] * std::sin(2 * std::numbers::pi * group.freqs[i] * tau);
    return sum;
}

double SPECTgroupSlope(const SPECTgroup& group, double tau) {
    double slope = 0;
    for (std::size_t i = 0; i < group.freqs.size(); ++i) {
        const double w = 2 * std::numbers::pi * group.freqs[i];
        slope += group.amps[i] * w * std::cos(w * tau);
    }
    return slope;
}

double SPECTgroupCurrent(const SPECTgroup& group, double sinceStart) {
    double swell = 1;
    if (sinceStart < group.fadeIn) swell = 0.5 * (1 - std::cos(std::numbers::pi * sinceStart / group.fadeIn));
    return group.stimulusScale * swell * SPECTgroupSum(group, sinceStart + group.phaseTime);
}

std::vector<double> SPECTsampleGroup(const SPECTgroup& group, const std::function<void()>& beforeEach) {
    const double h = 0.01 / group.freqs.back();
    const double period = 1 / group.freqs.front();
    std::vector<double> samples;
    for (std::size_t k = 0;; ++k) {
        const double t = static_cast<double>(k) * h;
        if (t > period) break;
        if (beforeEach) beforeEach();
        samples.push_back(SPECTgroupSum(group, t));
    }
    return samples;
}

void SPECTcontinueGroup(const SPECTgroup& previous, SPECTgroup& next, const std::vector<double>& samples) {
    next.phaseTime = 0;
    next.fadeIn = 0;
    if (!(next.stimulusScale > 0) || samples.size() < 2) return;
    const double end = previous.tEnd - previous.tStart;
    const double target = SPECTgroupCurrent(previous, end) / next.stimulusScale;
    const bool rising = SPECTgroupSlope(previous, end + previous.phaseTime) >= 0;
    const double h = 0.01 / next.freqs.back();
    // The first sample interval in which the sum passes the target the same way.
    for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
        const double a = samples[j] - target;
        const double b = samples[j + 1] - target;
        if (rising ? (a <= 0 && b > 0) : (a >= 0 && b < 0)) {
            const double lo = static_cast<double>(j) * h;
            double tau = lo + h * a / (a - b);
            // Two Newton steps on the sines themselves, kept inside the interval.
            for (int n = 0; n < 2; ++n) {
                const double slope = SPECTgroupSlope(next, tau);
                if (slope == 0) break;
                tau = std::clamp(tau - (SPECTgroupSum(next, tau) - target) / slope, lo, lo + h);
            }
            next.phaseTime = tau;
            return;
        }
    }
    // The target lies beyond what the sum reaches: the nearest sample, one
    // moving the same way when there is one.
    std::size_t best = 0;
    bool bestMatches = false;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
        const bool matches = (samples[j + 1] >= samples[j]) == rising;
        const double distance = std::fabs(samples[j] - target);
        if ((matches && !bestMatches) || (matches == bestMatches && distance < bestDistance)) {
            best = j;
            bestMatches = matches;
            bestDistance = distance;
        }
    }
    next.phaseTime = static_cast<double>(best) * h;
}

double SPECTplanDuration(SpectPlanInputs in) {
    if (in.delay < 0 || in.fstart <= 0 || in.fend <= 0 || in.fend < in.fstart || in.oct <= 0 || in.fcoarse < 0 ||
        in.tavgmin < 0 || in.tsettle < 0)
        return -1;
    if (in.nmax.empty()) {
        in.nmax = {0, 1};
    } else {
        if (!(in.nmax[0] > 0)) return -1;
        if (in.nmax.size() == 1) {
            in.nmax = {0, in.nmax[0]};
        } else {
            if (in.nmax.size() % 2 != 0) return -1;
            for (std::size_t k = 2; k + 1 < in.nmax.size(); k += 2)
                if (!(in.nmax[k + 1] > 0) || !(in.nmax[k] > in.nmax[k - 2])) return -1;
        }
    }
    for (const double f : in.flist)
        if (!(f > 0)) return -1;
    const std::vector<SPECTgroup> plan = SPECTbuildPlan(in);
    return plan.empty() ? 0.0 : plan.back().tEnd;
}

} // namespace tarvex
