// The FRA source's frequency plan. Passes of log-spaced frequencies (oct per
// octave, or one pass of wider ratio below one per octave) fill groups of
// simultaneous frequencies up to the group-size table's limit; below fcoarse
// only the first pass plays; fend and every flist value get groups of their
// own when not reached. The groups play from the highest frequencies down,
// each with a settling time and a measurement window of whole periods of its
// lowest frequency (at least tavgmin), guarded by four step limits.
#include "engine/devices/special/spect/spect_device.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

    const double settle = in.tsettleGiven ? in.tsettle : 10 / in.fend;
    double t = in.delay;
    for (SPECTgroup& group : plan) {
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
