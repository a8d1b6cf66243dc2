// The transient's time loop: accepted points and their output, the choice of
// the next step around breakpoints, the attempts with the Newton iteration, the
// truncation-error test with the order change, and Def Con when the step cannot
// be made small enough.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> class DCTranState;

// Mode bits every new transient mode keeps: uic, startup and the job's flag bits.
inline constexpr std::uint32_t kTranKeptModeBits = 0x3c30000;

// Runs the loop from the top for the present (accepted) point until the run
// ends; `resumed` marks a call that continues a run stopped early, whose
// present point has been written already. The result is DCtran's.
template <class T> int TransientTimeLoop(CKTcircuit<T>* ckt, DCTranState<T>& state, double stopTime, bool resumed);

} // namespace tarvex
