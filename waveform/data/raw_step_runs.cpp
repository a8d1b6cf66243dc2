// Runs of a stepped data set and the direction of its axis. A stepped file
// holds one run per .step value, one after the other; a new run starts where
// the axis steps backwards (for a forward axis) or forwards (for a reverse
// one). Complex data read the axis from the rows and are always forward; a
// transient without steps is read with the magnitudes of its times, since a
// negative time only marks a sample of a curved segment.
#include "waveform/data/raw_data_set.h"

#include <cmath>
#include <cwchar>

namespace tarvex {

namespace {

// The axis as the run queries read it; empty when the data are missing.
class AxisReader {
public:
    explicit AxisReader(const CRawSimDataSet* set) : set_(set) {
        if (set->IsComplex()) {
            rows_ = set->ComplexRows();
            stride_ = 2 * static_cast<std::uint64_t>(set->m_nVariables);
        } else {
            axis_ = set->AxisValues();
            magnitude_ = !set->IsStepped() && set->m_plotname &&
                         std::wcscmp(set->m_plotname, kTransientPlotName) == 0;
        }
    }
    bool Present() const { return (rows_ || axis_) && set_->m_nPoints > 0; }
    std::uint64_t Size() const { return set_->m_nPoints; }
    double operator[](std::uint64_t p) const {
        if (rows_) return rows_[p * stride_];
        return magnitude_ ? std::fabs(axis_[p]) : axis_[p];
    }

private:
    const CRawSimDataSet* set_;
    const double* rows_ = nullptr;
    const double* axis_ = nullptr;
    std::uint64_t stride_ = 0;
    bool magnitude_ = false;
};

// Loads the axis of real data when it is missing (through its request bit).
void EnsureAxis(CRawSimDataSet* set) {
    if (set->IsComplex() || set->AxisValues() || !set->m_vars || set->m_nVariables == 0) return;
    set->m_vars[0].m_flags |= kVarLoadRequest;
    LoadRequestedTraces(set, 0);
}

// Direction from the first two different axis values: false when the axis
// falls there (a reverse axis).
bool ForwardByValues(const AxisReader& axis) {
    for (std::uint64_t p = 1; p < axis.Size(); ++p)
        if (axis[p] != axis[0]) return axis[p] > axis[0];
    return true;
}

// Whether the step from point p - 1 to point p starts a new run.
bool StartsRun(const AxisReader& axis, std::uint64_t p, bool forward) {
    return forward ? axis[p] < axis[p - 1] : axis[p] > axis[p - 1];
}

bool HasSteppedData(const CRawSimDataSet* set) {
    return set && set->IsStepped() && set->m_nPoints > 0;
}

// The number of points q in 1..p (p below the point count) where a run starts,
// going on from the count kept in the set when it reaches no further than p. A
// point before the kept one is answered without moving the count back (a view
// that follows a run asks for the first new point and then for the last): from
// the kept count down, or from the start, whichever walks fewer points.
std::uint64_t RunStartsThrough(CRawSimDataSet* set, const AxisReader& axis, std::uint64_t p, bool forward) {
    CRawSimDataSet::RunStartCount& kept = set->m_runStarts;
    if (!kept.valid || kept.forward != forward || kept.through >= axis.Size()) kept = {true, forward, 0, 0};
    if (kept.through > p) {
        std::uint64_t starts = 0;
        if (kept.through - p <= p) {
            starts = kept.starts;
            for (std::uint64_t q = p + 1; q <= kept.through; ++q)
                if (StartsRun(axis, q, forward)) --starts;
        } else {
            for (std::uint64_t q = 1; q <= p; ++q)
                if (StartsRun(axis, q, forward)) ++starts;
        }
        return starts;
    }
    for (std::uint64_t q = kept.through + 1; q <= p; ++q)
        if (StartsRun(axis, q, forward)) ++kept.starts;
    kept.through = p;
    return kept.starts;
}

} // namespace

bool IsAxisForward(CRawSimDataSet* set) {
    if (!set || set->IsComplex() || (set->m_flags & kRawFlagForward)) return true;
    if (set->m_flags & kRawFlagReverse) return false;
    const AxisReader axis(set);
    if (!axis.Present() || axis.Size() < 2) return true;
    return ForwardByValues(axis);
}

std::uint64_t CountStepRuns(CRawSimDataSet* set) {
    if (!set || !set->IsStepped() || set->m_nPoints == 0) return 0;
    EnsureAxis(set);
    const AxisReader axis(set);
    if (!axis.Present()) return 0;
    if (axis.Size() < 2) return 1;
    return 1 + RunStartsThrough(set, axis, axis.Size() - 1, IsAxisForward(set));
}

std::uint64_t StepOfPoint(CRawSimDataSet* set, std::uint64_t p) {
    if (p == 0 || !HasSteppedData(set) || p >= set->m_nPoints) return 0;
    const AxisReader axis(set);
    if (!axis.Present()) return 0;
    return RunStartsThrough(set, axis, p, IsAxisForward(set));
}

std::uint64_t FirstPointOfStep(CRawSimDataSet* set, std::uint64_t k) {
    if (k == 0 || !HasSteppedData(set) || set->m_nPoints < 3) return 0;
    EnsureAxis(set);
    const AxisReader axis(set);
    if (!axis.Present()) return 0;
    const bool forward = ForwardByValues(axis);
    std::uint64_t run = 0, start = 0;
    for (std::uint64_t p = 1; p < axis.Size(); ++p) {
        if (!StartsRun(axis, p, forward)) continue;
        start = p;
        if (++run == k) break;
    }
    // A run that begins with repeated axis values starts at the last of them.
    while (start + 1 < axis.Size() && axis[start + 1] == axis[start])
        ++start;
    return start;
}

std::uint64_t LastPointOfStep(CRawSimDataSet* set, std::uint64_t p) {
    if (!set || set->m_nPoints == 0) return 0;
    const std::uint64_t last = set->m_nPoints - 1;
    if (!HasSteppedData(set) || set->m_nPoints <= 2 || p >= last) return last;
    EnsureAxis(set);
    const AxisReader axis(set);
    if (!axis.Present()) return last;
    const bool forward = ForwardByValues(axis);
    for (std::uint64_t i = p + 1; i < axis.Size(); ++i)
        if (StartsRun(axis, i, forward)) return i - 1;
    return last;
}

std::uint64_t FirstPointOfRun(CRawSimDataSet* set, std::uint64_t p) {
    if (!set || p == 0) return 0;
    const AxisReader axis(set);
    if (!axis.Present() || axis.Size() < 2) return 0;
    if (p >= axis.Size()) p = axis.Size() - 1;
    const bool forward = IsAxisForward(set);
    while (p > 0 && !StartsRun(axis, p, forward))
        --p;
    return p;
}

std::uint64_t LastPointOfRun(CRawSimDataSet* set, std::uint64_t p) {
    if (!set) return 0;
    const AxisReader axis(set);
    if (!axis.Present() || axis.Size() < 2) return 0;
    const std::uint64_t last = axis.Size() - 1;
    if (p >= last) return last;
    const bool forward = IsAxisForward(set);
    while (p < last && !StartsRun(axis, p + 1, forward))
        ++p;
    return p;
}

std::int64_t StepRunBounds(CRawSimDataSet* set, std::int64_t k, std::uint64_t* first, std::uint64_t* last) {
    if (!HasSteppedData(set)) return 0;
    EnsureAxis(set);
    const AxisReader axis(set);
    if (!axis.Present()) return 0;
    const bool forward = IsAxisForward(set);
    const std::int64_t wanted = k < 1 ? 1 : k;
    std::int64_t run = 1;
    std::uint64_t start = 0;
    for (std::uint64_t p = 1; p < axis.Size() && run < wanted; ++p)
        if (StartsRun(axis, p, forward)) {
            start = p;
            ++run;
        }
    std::uint64_t end = start;
    while (end + 1 < axis.Size() && !StartsRun(axis, end + 1, forward))
        ++end;
    if (first) *first = start;
    if (last) *last = end;
    if (k <= 1) return k < 1 ? k : 1;
    return run;
}

} // namespace tarvex
