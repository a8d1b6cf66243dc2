// After every accepted time point the transient commits the state functions of
// every behavioural source: an integral takes its step's increment (or restarts
// from its initial value), every call remembers its argument as the previous
// one, idtmod folds its integral back into [0, modulus], and a delay appends
// (time, argument) to its history. The history is thinned only when its
// storage is nearly full and enough new points have come in, so each accepted
// point costs constant time on average.
#include "engine/devices/passive/asrc/asrc_states.h"

#include "engine/circuit/circuit.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/state_functions.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The oldest time a delay of this history can still read after a commit at
// `now`. The delay function reads `delay` back, but never less than two steps
// back; the step after this one is taken as at most twice the last, so the two
// last steps stay readable even for a delay that is zero or not known.
template <class T> double OldestReadableTime(const CKTcircuit<T>* circuit, const DelayBuffer<T>& history) {
    const double reach = std::max(static_cast<double>(history.maxDelay), 2.0 * circuit->CKTdelta);
    return reach > 0 ? circuit->CKTtime - reach : circuit->CKTtime;
}

template <class T> void AppendDelayPoint(CKTcircuit<T>* circuit, DelayBuffer<T>& h, RealOf<T> value) {
    // A delay that was asked for at this point bounds what later points may read.
    if (h.requestedDelay > h.maxDelay) h.maxDelay = h.requestedDelay;
    if (h.capacity < h.samples.size()) h.capacity = h.samples.size();
    if (h.count + 1 >= h.capacity) {
        if (h.count - h.start >= kDelayCompressTail) DelayHistoryCompress(circuit, h);
        if (h.count + kDelayGrowthMargin > h.capacity) {
            h.capacity = std::max<std::uint64_t>(2 * h.capacity, h.count + kDelayGrowthMargin);
            h.samples.resize(h.capacity);
        }
    }
    if (h.samples.size() <= h.count) h.samples.resize(h.count + 1);
    h.samples[h.count] = {static_cast<RealOf<T>>(circuit->CKTtime), value};
    ++h.count;
}

} // namespace

template <class T> void ASRCcommitState(CKTcircuit<T>* circuit, StateRecord<T>& record) {
    record.accumulated += record.increment;
    if (record.icPending) {
        record.icPending = 0;
        record.accumulated = record.initialCondition;
        record.increment = 0;
    }
    record.previousInput = record.input;
    if (record.opcode == OP_DELAY && record.history) AppendDelayPoint(circuit, *record.history, record.input);
    if (record.opcode == OP_IDTMOD && record.modulus > 0)
        record.accumulated = ReduceByModulus(record.accumulated, record.modulus);
}

template <class T>
bool DelayRunIsStraight(CKTcircuit<T>* circuit, const std::pair<RealOf<T>, RealOf<T>>* first,
                        const std::pair<RealOf<T>, RealOf<T>>* last) {
    using R = RealOf<T>;
    const R span = last->first - first->first;
    if (last - first < 2) return true;
    if (!(span > 0)) return false;
    const R slope = (last->second - first->second) / span;
    const R reltol = static_cast<R>(circuit->CKTreltol);
    const R vtol = static_cast<R>(circuit->CKTvoltTol);
    for (const auto* p = first + 1; p != last; ++p) {
        const R line = first->second + slope * (p->first - first->first);
        if (!(std::fabs(line - p->second) <= reltol * (std::fabs(line) + std::fabs(p->second)) + vtol))
            return false;
    }
    return true;
}

template <class T> void DelayHistoryCompress(CKTcircuit<T>* circuit, DelayBuffer<T>& h) {
    if (h.count > h.start + 2) {
        auto* s = h.samples.data();
        const std::uint64_t end = h.count; // one past the newest point
        std::uint64_t anchor = h.start;
        std::uint64_t out = h.start + 1; // the anchor at start stays where it is
        // Kept points move down in order; a point is written only to a place at
        // or before its own, after every test that reads the places it covers.
        while (anchor + 1 < end) {
            std::uint64_t good = anchor + 1;
            while (good + 1 < end && good + 1 - anchor <= kDelayLongestRun &&
                   DelayRunIsStraight<T>(circuit, s + anchor, s + good + 1))
                ++good;
            s[out++] = s[good];
            anchor = good;
        }
        h.count = out;
    }
    h.start = h.count;
    h.searchIndex = h.count / 2;
    DelayHistoryTrim(circuit, h);
}

template <class T> void DelayHistoryTrim(CKTcircuit<T>* circuit, DelayBuffer<T>& h) {
    if (h.count == 0) return;
    const double cut = OldestReadableTime(circuit, h);
    if (!(cut < circuit->CKTtime)) return;
    auto* s = h.samples.data();
    const auto* at = std::lower_bound(s, s + h.count, static_cast<RealOf<T>>(cut),
                                      [](const auto& point, RealOf<T> time) { return point.first < time; });
    const auto i = static_cast<std::uint64_t>(at - s);
    if (i < 2) return;
    // One point older than the cut stays, so a read at the cut still interpolates.
    const std::uint64_t drop = i - 1;
    std::move(s + drop, s + h.count, s);
    h.count -= drop;
    h.start = h.count;
    h.searchIndex = h.count / 2;
}

template <class T> void ASRCadvanceStates(CKTcircuit<T>* circuit) {
    for (auto& entry : ASRCmodels(circuit)) {
        for (ASRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !here.expression) continue;
            for (const auto& record : here.expression->stateRecords)
                if (record) ASRCcommitState(circuit, *record);
        }
    }
}

#define TARVEX_ASRC_STATES(T)                                                                                \
    template void ASRCcommitState<T>(CKTcircuit<T>*, StateRecord<T>&);                                       \
    template bool DelayRunIsStraight<T>(CKTcircuit<T>*, const std::pair<RealOf<T>, RealOf<T>>*,              \
                                        const std::pair<RealOf<T>, RealOf<T>>*);                             \
    template void DelayHistoryCompress<T>(CKTcircuit<T>*, DelayBuffer<T>&);                                  \
    template void DelayHistoryTrim<T>(CKTcircuit<T>*, DelayBuffer<T>&);

TARVEX_ASRC_STATES(solver_traits::Binary64T)
TARVEX_ASRC_STATES(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ASRCadvanceStates)

} // namespace tarvex
