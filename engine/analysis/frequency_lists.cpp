// Frequency lists of the AC and noise jobs. A decade or octave sweep multiplies
// by a fixed factor, a lin sweep adds a fixed step; the point that passes the
// stop frequency is clamped to it, and a last point that lies closer to its
// neighbour than a small part of a step is merged into the stop frequency. The
// points are counted before they are stored, so the list is allocated once.
// A sweep that cannot reach its stop frequency within the counting bound (a
// step lost to rounding, or an absurd point count) is refused rather than cut short.
#include "engine/analysis/frequency_lists.h"

#include "engine/circuit/task_job.h"
#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

// Additions or multiplications counted at most before a sweep counts as endless.
constexpr std::int64_t kCountingBound = 99999999;
// Multiplications of an AC decade or octave sweep, and points of an AC lin sweep.
constexpr std::int64_t kAcLogMultiplications = 262140;
constexpr std::int64_t kAcLinPoints = 262140;
constexpr std::int64_t kMaxAcSteps = 2147483648LL;

enum SweepKind : std::int64_t { kDecade = 1, kOctave = 2, kLinear = 3, kList = 4 };

struct PointCount {
    std::int64_t points = 1;
    bool reached = false;
};

// A geometric sweep ends at the first point whose ratio to the stop frequency
// reaches 1 (the AC list) or passes it (the noise list).
bool PastStopLog(double f, double f1, bool strict) {
    const double r = f / f1;
    return strict ? r > 1.0 : r >= 1.0;
}

PointCount CountLog(double f0, double f1, double factor, std::int64_t bound, bool strict) {
    PointCount c;
    double f = f0;
    for (std::int64_t i = 0; i < bound; ++i) {
        f *= factor;
        ++c.points;
        if (PastStopLog(f, f1, strict)) {
            c.reached = true;
            break;
        }
    }
    return c;
}

void FillLog(std::vector<double>& list, std::int64_t points, double f0, double f1, double factor,
             bool strict) {
    list.clear();
    list.reserve(static_cast<std::size_t>(points));
    list.push_back(f0);
    double f = f0;
    for (std::int64_t i = 1; i < points; ++i) {
        f *= factor;
        if (PastStopLog(f, f1, strict)) {
            list.push_back(f1);
            break;
        }
        list.push_back(f);
    }
    const std::size_t k = list.size() - 1;
    if (k >= 1 && std::fabs(1.0 - list[k] / list[k - 1]) < 0.01 * std::fabs(1.0 - factor)) list.pop_back();
    list.back() = f1;
}

// An evenly spaced sweep ends at the first sum greater than the stop frequency;
// a sum equal to it is followed by a clamped duplicate, which the merge removes.
PointCount CountLinear(double f0, double f1, double step) {
    PointCount c;
    double f = f0;
    for (std::int64_t i = 0; i < kCountingBound; ++i) {
        f += step;
        ++c.points;
        if (f > f1) {
            c.reached = true;
            break;
        }
    }
    return c;
}

void FillLinear(std::vector<double>& list, std::int64_t points, double f0, double f1, double step) {
    list.clear();
    list.reserve(static_cast<std::size_t>(points));
    list.push_back(f0);
    double f = f0;
    for (std::int64_t i = 1; i < points; ++i) {
        f += step;
        if (f > f1) {
            list.push_back(f1);
            break;
        }
        list.push_back(f);
    }
    const std::size_t k = list.size() - 1;
    if (k >= 1 && std::fabs(list[k] - list[k - 1]) < 0.001 * std::fabs(step)) list.pop_back();
    list.back() = f1;
}

void SortUnique(std::vector<double>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

std::uint32_t PlotFlagsOf(std::int64_t kind) {
    return kind == kLinear || kind == kList ? 1024u : 2048u;
}

[[noreturn]] void RaiseTooManyPoints(std::wstring_view statement) {
    RaiseTarvexErrorStr(L"Too many frequency points in {:s} statement.", statement);
}

} // namespace

template <class T> std::int64_t ACfreqSetup(ACAN<T>& job, SolverGlobals<T>& g) {
    std::int64_t n = job.ACnumberSteps;
    if (n < 1 || n > kMaxAcSteps) n = n == 0 ? 10 : std::min(n < 0 ? -n : n, kMaxAcSteps);
    job.ACnumberSteps = n;

    if (job.ACstepType == 0) job.ACstepType = kOctave;
    const std::int64_t kind = job.ACstepType;
    job.ACplotFlags = PlotFlagsOf(kind);
    if (job.ACstartFreq > job.ACstopFreq) std::swap(job.ACstartFreq, job.ACstopFreq);
    const double f0 = job.ACstartFreq;
    const double f1 = job.ACstopFreq;
    std::vector<double>& list = job.ACfreqList;

    if (kind == kDecade || kind == kOctave) {
        if (f0 == f1) {
            list.assign(1, f0);
        } else {
            const double c = kind == kDecade ? kLn10 : kLn2;
            const std::int64_t given = n;
            double factor = 0;
            PointCount count;
            for (;;) {
                factor = std::exp(c / static_cast<double>(n));
                count = CountLog(f0, f1, factor, kAcLogMultiplications, false);
                if (count.reached || n < 16) break;
                n -= n / 16;
            }
            if (!count.reached) RaiseTooManyPoints(L".AC");
            job.ACnumberSteps = n;
            job.ACfreqFactor = factor;
            if (n != given)
                LogWrite(g, FormatWide(L"Number of points per {:s} reduced from {:d} to {:d}.\n",
                                       kind == kDecade ? L"decade" : L"octave", given, n));
            FillLog(list, count.points, f0, f1, factor, false);
        }
    } else if (kind == kLinear) {
        if (f0 == f1) {
            job.ACnumberSteps = 1;
            list.assign(1, f0);
        } else if (n == 1) {
            list.assign(1, f0);
        } else {
            if (n > kAcLinPoints) {
                LogWrite(g, FormatWide(L"Number of points reduced from {:d} to {:d}.\n", n, kAcLinPoints));
                n = kAcLinPoints;
                job.ACnumberSteps = n;
            }
            const double step = (f1 - f0) / static_cast<double>(n - 1);
            const PointCount count = CountLinear(f0, f1, step);
            if (!count.reached) RaiseTooManyPoints(L".AC");
            FillLinear(list, count.points, f0, f1, step);
        }
    } else if (kind == kList) {
        SortUnique(list);
    } else {
        RaiseInternalError(82);
    }

    job.ACstepType = kList;
    if (!list.empty()) {
        job.ACstartFreq = list.front();
        job.ACstopFreq = list.back();
    }
    return static_cast<std::int64_t>(list.size());
}

template <class T> std::int64_t NOISEfreqSetup(NOISEAN<T>& job, SolverGlobals<T>&) {
    if (job.NstepType == 0) job.NstepType = kOctave;
    const std::int64_t kind = job.NstepType;
    std::int64_t n = job.NnumSteps;
    if (kind != kList) {
        // A negative count never reaches the stop frequency: every point of such
        // a sweep would lie below its start.
        if (n < 0) RaiseTarvexError(L"Number of points must be positive for .NOISE analysis");
        if (n == 0) job.NnumSteps = n = 10;
    }
    job.NplotFlags = PlotFlagsOf(kind);
    if (job.NstartFreq > job.NstopFreq) std::swap(job.NstartFreq, job.NstopFreq);
    const double f0 = job.NstartFreq;
    const double f1 = job.NstopFreq;
    std::vector<double>& list = job.NfreqList;

    if (kind == kDecade || kind == kOctave) {
        const double factor = std::exp((kind == kDecade ? kLn10 : kLn2) / static_cast<double>(n));
        job.NfreqFactor = factor;
        const PointCount count = CountLog(f0, f1, factor, kCountingBound, true);
        if (!count.reached) RaiseTooManyPoints(L".NOISE");
        FillLog(list, count.points, f0, f1, factor, true);
    } else if (kind == kLinear) {
        if (f0 == f1) {
            job.NnumSteps = 1;
            list.assign(1, f0);
        } else if (n == 1) {
            list.assign(1, f0);
        } else {
            const double step = (f1 - f0) / static_cast<double>(n - 1);
            const PointCount count = CountLinear(f0, f1, step);
            if (!count.reached) RaiseTooManyPoints(L".NOISE");
            FillLinear(list, count.points, f0, f1, step);
        }
    } else if (kind == kList) {
        SortUnique(list);
    } else {
        RaiseInternalError(82);
    }

    job.NstepType = kList;
    if (!list.empty()) {
        job.NstartFreq = list.front();
        job.NstopFreq = list.back();
    }
    return static_cast<std::int64_t>(list.size());
}

#define TARVEX_FREQUENCY_LISTS(T)                                                                            \
    template std::int64_t ACfreqSetup(ACAN<T>&, SolverGlobals<T>&);                                          \
    template std::int64_t NOISEfreqSetup(NOISEAN<T>&, SolverGlobals<T>&);
TARVEX_FREQUENCY_LISTS(solver_traits::Binary64T)
TARVEX_FREQUENCY_LISTS(solver_traits::Binary80T)

} // namespace tarvex
