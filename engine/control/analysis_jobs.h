// Registering analysis jobs with a task: the options job (number 0) is the task
// itself; numbers 1-7 are analysis jobs.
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

} // namespace tarvex
