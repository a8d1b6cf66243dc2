// Value lists of the .step dimensions. A `lin` sweep adds its increment, a `dec`
// or `oct` sweep multiplies by 10 or 2 to the power 1/(points per interval); both
// land exactly on the stop value, dropping a last interval shorter than a small
// fraction of the regular one. A list is sorted when it both rises and falls, and
// loses repeated neighbours.
#include "engine/control/step_sweep.h"

#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

constexpr std::size_t kMaxGeneratedPoints = 100000; // after the start: at most 100001 values

// The start and the points of a walk towards the stop: `next` makes each point
// from the one before; a point for which `overshoot` holds becomes the stop and
// is the last one. The walk does not start when `beyond` holds at the start.
// `cut` is set when the cap ended the walk before the stop was reached.
template <class Next, class Beyond, class Overshoot>
std::vector<double> Walk(double start, double stop, Next next, Beyond beyond, Overshoot overshoot, bool& cut) {
    auto run = [&](auto emit) {
        double x = start;
        bool done = false;
        std::size_t count = 0;
        while (count < kMaxGeneratedPoints && !done && !beyond(x)) {
            x = next(x);
            if (overshoot(x)) {
                x = stop;
                done = true;
            }
            emit(x);
            ++count;
        }
        // At the cap the walk was cut short unless its next point would have been the stop.
        cut = !done && !beyond(x) && !overshoot(next(x));
        return count;
    };
    std::vector<double> values;
    values.reserve(run([](double) {}) + 1);
    values.push_back(start);
    run([&values](double x) { values.push_back(x); });
    return values;
}

// A dimension whose two ends are equal is one point, which the list checks refuse
// (walking from it would never reach the stop).
std::vector<double> LinearValues(double start, double stop, double increment, bool& cut) {
    cut = false;
    if (start == stop) return {start};
    const bool rising = stop > start;
    auto past = [rising, stop](double x) { return rising ? x > stop : x < stop; };
    std::vector<double> values = Walk(
        start, stop, [increment](double x) { return x + increment; }, past, past, cut);
    const std::size_t n = values.size();
    if (n >= 2 && std::fabs(values[n - 1] - values[n - 2]) < 0.001 * std::fabs(increment)) values.pop_back();
    return values;
}

std::vector<double> LogValues(double start, double stop, double factor, bool& cut) {
    cut = false;
    if (start == stop) return {start};
    const bool rising = stop / start > 1;
    std::vector<double> values = Walk(
        start, stop, [factor](double x) { return x * factor; },
        [rising, stop](double x) { return rising ? x > stop : x < stop; },
        [rising, stop](double x) { return rising ? x / stop > 1 : x / stop < 1; }, cut);
    const std::size_t n = values.size();
    if (n >= 2 && std::fabs(1 - values[n - 1] / values[n - 2]) < 0.01 * std::fabs(1 - factor))
        values.pop_back();
    return values;
}

// A sweep that the cap cut short runs only its first points: the log says so.
template <class T> void NoteCutSweep(SolverGlobals<T>& g, const StepJob<T>& job, std::size_t d, bool cut) {
    if (!cut) return;
    LogWrite(g, FormatWide(L".STEP \"{:s}\" has more than {:d} points -- only the first {:d} are stepped.\n",
                           StepDimensionLabel(&job, static_cast<int>(d)), kMaxGeneratedPoints + 1,
                           kMaxGeneratedPoints + 1));
}

template <class T> void SetUpLinear(SolverGlobals<T>& g, StepJob<T>& job, std::size_t d) {
    double& step = job.STEPstep[d];
    const double start = job.STEPstart[d];
    const double stop = job.STEPstop[d];
    const double range = stop - start;
    if (range * step < 0) {
        LogWrite(g, L".STEP increment has wrong sign -- fixing...\n");
        step = -step;
    }
    if (step == 0)
        step = (d == 0 ? 0.1 : 0.2) * range;
    else if (std::trunc(range / step + 1e-6) == 0)
        RaiseTarvexError(L".STEP increment so large that there's only one step.");
    job.STEPfactor[d] = step;
    bool cut = false;
    job.STEPvalues[d] = LinearValues(start, stop, step, cut);
    NoteCutSweep(g, job, d, cut);
}

template <class T> void SetUpLogarithmic(SolverGlobals<T>& g, StepJob<T>& job, std::size_t d) {
    double& step = job.STEPstep[d];
    double& start = job.STEPstart[d];
    double& stop = job.STEPstop[d];
    if (step < 0) {
        LogWrite(g, L".STEP: number of steps per OCT/DEC was negative -- fixing...\n");
        step = -step;
    }
    if (step == 0) step = 5;
    if (stop == 0)
        stop = start / 5;
    else if (start == 0)
        start = stop / 5;
    if (stop == 0) RaiseTarvexError(L"Can't do log sweeps to/from zero.");
    const double ratio = stop / start;
    if (ratio < 0) RaiseTarvexError(L"Can't do log sweeps through zero.");
    double factor = std::exp((job.STEPsweepType[d] == SWEEP_DEC ? kLn10 : kLn2) / step);
    if (ratio < 1) factor = 1 / factor;
    job.STEPfactor[d] = factor;
    bool cut = false;
    job.STEPvalues[d] = LogValues(start, stop, factor, cut);
    NoteCutSweep(g, job, d, cut);
}

template <class T> void SetUpList(SolverGlobals<T>& g, StepJob<T>& job, std::size_t d) {
    std::vector<double>& values = job.STEPvalues[d];
    if (values.empty()) RaiseTarvexError(L"Missing points after LIST in .STEP statement.");
    std::size_t rises = 0, falls = 0;
    for (std::size_t k = 0; k + 1 < values.size(); ++k) {
        if (values[k] < values[k + 1])
            ++rises;
        else if (values[k] > values[k + 1])
            ++falls;
    }
    // Only a list that goes both ways is put in order; the way most of it goes wins.
    if (rises && falls) {
        if (falls > rises)
            std::sort(values.begin(), values.end(), std::greater<double>());
        else
            std::sort(values.begin(), values.end());
    }
    const auto last = std::unique(values.begin(), values.end());
    if (last != values.end()) {
        values.erase(last, values.end());
        if (values.size() < 2) RaiseTarvexError(L"Only duplicate values listed in .step statement");
        LogWrite(g, L"Removed duplicate values listed in .step statement");
    }
    job.STEPstart[d] = values.front();
    job.STEPstop[d] = values.back();
}

bool SameQuantity(const auto& job, std::size_t i, std::size_t j) {
    return job.STEPname[i] == job.STEPname[j] && job.STEPmodel[i] == job.STEPmodel[j] &&
           job.STEPparam[i] == job.STEPparam[j];
}

} // namespace

template <class T> std::uint32_t StepSweepSetup(SolverGlobals<T>& g, StepJob<T>* job) {
    if (!job) return 0;
    const std::size_t dimensions = static_cast<std::size_t>(std::clamp(job->STEPnestLevel, 0, 2)) + 1;
    std::uint64_t steps = 1;
    for (std::size_t d = 0; d < dimensions; ++d) {
        std::uint32_t& type = job->STEPsweepType[d];
        if (type == 0) type = SWEEP_LIN;
        if (type == SWEEP_LIN)
            SetUpLinear(g, *job, d);
        else if (type == SWEEP_DEC || type == SWEEP_OCT)
            SetUpLogarithmic(g, *job, d);
        else
            SetUpList(g, *job, d);
        type = SWEEP_LIST;

        const std::size_t count = job->STEPvalues[d].size();
        if (count == 0)
            RaiseTarvexErrorStr(L".step \"{:s}\" contains no data points.",
                                StepDimensionLabel(job, static_cast<int>(d)));
        if (count == 1)
            RaiseTarvexErrorStr(L".step \"{:s}\" has only one data point.",
                                StepDimensionLabel(job, static_cast<int>(d)));
        steps *= count; // at most 100001 per dimension: no overflow in 64 bits
    }
    for (std::size_t i = 0; i < dimensions; ++i)
        for (std::size_t j = i + 1; j < dimensions; ++j)
            if (SameQuantity(*job, i, j))
                RaiseTarvexErrorStrStrStr(L"Duplicate  dimensions in .STEP: {:s} {:s} {:s}", job->STEPname[i],
                                          job->STEPmodel[i], job->STEPparam[i]);
    // Three long dimensions can hold more passes than a 32-bit count: the count
    // then stays at the largest one, which no run finishes anyway.
    constexpr std::uint64_t kMaxSteps = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::uint32_t>(std::min(steps, kMaxSteps));
}

template <class T> void NormalizeFirstStepSweep(SolverGlobals<T>& g) {
    StepJob<T>* job = g.stepJob.get();
    if (!job || !(job->STEPstop[0] < job->STEPstart[0])) return;
    std::swap(job->STEPstart[0], job->STEPstop[0]);
    job->STEPfactor[0] = std::fabs(job->STEPfactor[0]);
    std::sort(job->STEPvalues[0].begin(), job->STEPvalues[0].end());
}

template <class T> bool StepAdvance(StepJob<T>* job) {
    if (!job || job->STEPvalues[0].empty()) return false;
    for (std::size_t d = 0; d < 3; ++d) {
        const auto size = static_cast<std::int64_t>(job->STEPvalues[d].size());
        if (d > 0 && size == 0) return false;
        if (++job->STEPindex[d] < size) return true;
        job->STEPindex[d] = 0;
    }
    return false;
}

template <class T> std::wstring StepDimensionLabel(const StepJob<T>* job, int d) {
    if (!job || d < 0 || d > 2) return {};
    const auto i = static_cast<std::size_t>(d);
    std::wstring label = job->STEPname[i];
    if (!job->STEPmodel[i].empty()) {
        label += L' ';
        label += job->STEPmodel[i];
        if (!job->STEPparam[i].empty()) label += L'(' + job->STEPparam[i] + L')';
    } else if (!job->STEPparam[i].empty()) {
        label += L' ';
        label += job->STEPparam[i];
    }
    return label;
}

#define TARVEX_STEP_SWEEP(T)                                                                                 \
    template std::uint32_t StepSweepSetup(SolverGlobals<T>&, StepJob<T>*);                                   \
    template void NormalizeFirstStepSweep(SolverGlobals<T>&);                                                \
    template bool StepAdvance(StepJob<T>*);                                                                  \
    template std::wstring StepDimensionLabel(const StepJob<T>*, int);
TARVEX_STEP_SWEEP(solver_traits::Binary64T)
TARVEX_STEP_SWEEP(solver_traits::Binary80T)

} // namespace tarvex
