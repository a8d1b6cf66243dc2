// Registering analysis jobs with a task. The options job (number 0) is the task
// itself; numbers 1-7 are analysis jobs, linked newest first into the task's
// list. A deck may request one analysis: a second analysis card is refused
// unless it repeats the first card's text, or both are `.op` cards.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace tarvex {

class JOB;
class TSKtask;

// The new job; the task itself for number 0 (the caller's pointer is then left
// empty); an empty pointer when `card` repeats the analysis the circuit already
// runs. `ckt` may be null (no circuit is told), `task` may be empty (the job is
// linked nowhere). With a task and a circuit, `card` becomes the circuit's analysis.
// Another analysis card raises "Multiple analyses requested:\n    {:s}\n    {:s}".
template <class T>
std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>& g, CKTcircuit<T>* ckt, int number,
                                    std::wstring_view name, std::shared_ptr<TSKtask>& task,
                                    std::wstring_view card);
// The same registration without the check against an earlier analysis; number 0
// is an internal error.
template <class T>
std::shared_ptr<JOB> AddAnalysisJobUnchecked(SolverGlobals<T>& g, CKTcircuit<T>* ckt, int number,
                                             std::wstring_view name, std::shared_ptr<TSKtask>& task,
                                             std::wstring_view card);

// ".op" alone or followed by card white (case-sensitive).
bool IsDotOpName(std::wstring_view text);
// The same on a terminated text, where the terminator also ends the word; false for null.
bool IsDotOpCard(const wchar_t* text);

} // namespace tarvex
