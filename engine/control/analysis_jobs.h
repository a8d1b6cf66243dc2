// Registering analysis jobs with a task and running the task's job: the
// options job (number 0) is the task itself; numbers 1-7 are analysis jobs.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace tarvex {

class JOB;
class TSKtask;

template <class T>
std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>& g, CKTcircuit<T>* ckt, int number, std::wstring_view name,
                                    std::shared_ptr<TSKtask> task, std::wstring_view cardName);

template <class T> using AnalysisFunction = std::uint32_t (*)(CKTcircuit<T>* ckt);

// Sets the circuit up for the task's job; the analysis function of the job, or null.
template <class T> AnalysisFunction<T> CKTdoJob(CKTcircuit<T>* ckt, std::shared_ptr<TSKtask> task);

} // namespace tarvex
