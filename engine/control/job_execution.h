// Running the task's job: options into the circuit, the set-up phases, and the
// analysis function of the job.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <memory>

namespace tarvex {

class TSKtask;

template <class T> using AnalysisFunction = std::uint32_t (*)(CKTcircuit<T>* ckt);

// Sets the circuit up for the task's job; the analysis function of the job, or null.
template <class T> AnalysisFunction<T> CKTdoJob(CKTcircuit<T>* ckt, std::shared_ptr<TSKtask> task);

} // namespace tarvex
