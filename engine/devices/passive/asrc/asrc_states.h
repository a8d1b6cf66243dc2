// The commit of a behavioural expression's state functions after an accepted
// time point (integrals accumulate, delays record their argument) and the
// upkeep of a delay's history: straight stretches are thinned to their ends and
// the points no delay can reach any more are dropped, so a long run keeps a
// bounded history.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <utility>

namespace tarvex {

template <class T> struct StateRecord;
template <class T> struct DelayBuffer;

// A delay's history is thinned once this many points have come in since the last thinning.
inline constexpr std::uint64_t kDelayCompressTail = 257;
// Room kept free behind the newest point when the history storage grows.
inline constexpr std::uint64_t kDelayGrowthMargin = 256;
// The longest straight run (in points between its two ends) that one thinning
// step tests; it keeps the cost per accepted point constant on long ramps.
inline constexpr std::uint64_t kDelayLongestRun = 1024;

// Commits one state record at the circuit's present time (CKTtime).
template <class T> void ASRCcommitState(CKTcircuit<T>* circuit, StateRecord<T>& record);

// Thins the points from `start` to the newest into greedy straight runs, then trims.
template <class T> void DelayHistoryCompress(CKTcircuit<T>* circuit, DelayBuffer<T>& history);

// Whether every point strictly between `first` and `last` lies on their chord
// within the circuit's relative and voltage tolerances.
template <class T>
bool DelayRunIsStraight(CKTcircuit<T>* circuit, const std::pair<RealOf<T>, RealOf<T>>* first,
                        const std::pair<RealOf<T>, RealOf<T>>* last);

// Drops the points older than the last one before the oldest time a delay can
// still read.
template <class T> void DelayHistoryTrim(CKTcircuit<T>* circuit, DelayBuffer<T>& history);

} // namespace tarvex
