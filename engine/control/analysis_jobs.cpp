// Registering analysis jobs with a task and the circuit.
#include "engine/control/analysis_jobs.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/solver_globals.h"

#include <utility>

namespace tarvex {

namespace {

// Creates the job for `number`, names it and puts it at the head of the task's list. The circuit
// learns of the card only when a task is given, so a job registered without one leaves
// `analysisName` as it was and does not count as the circuit's analysis.
template <class T>
std::shared_ptr<JOB> RegisterJob(CKTcircuit<T>* ckt, int number, std::wstring_view name,
                                 std::shared_ptr<TSKtask>& task, std::wstring_view card) {
    std::shared_ptr<JOB> job = createJob<T>(number);
    job->name.assign(name);
    job->type = number;
    if (task) {
        // The old head must be saved in `next` before `jobs` is overwritten, or the earlier jobs
        // would be lost. With job A in the list, registering B gives B -> A.
        job->next = task->jobs;
        task->jobs = job;
        if (ckt) ckt->analysisName.assign(card);
    } else {
        job->next.reset();
    }
    return job;
}

} // namespace

bool IsDotOpName(std::wstring_view text) {
    // `substr` clamps, so a text shorter than three characters compares unequal instead of
    // failing.
    if (text.substr(0, 3) != L".op") return false;
    // The size test comes first and guards the index: ".op" passes by its length, ".op 1" by the
    // blank, and ".options" fails on its 't'.
    return text.size() == 3 || IsCardWhite(text[3]);
}

bool IsDotOpCard(const wchar_t* text) {
    // The comparisons stop at the first mismatch, so a terminator met early ends the test before
    // anything behind it is read.
    if (!text || text[0] != L'.' || text[1] != L'o' || text[2] != L'p') return false;
    return text[3] == 0 || IsCardWhite(text[3]);
}

template <class T>
std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>&, CKTcircuit<T>* ckt, int number, std::wstring_view name,
                                    std::shared_ptr<TSKtask>& task, std::wstring_view card) {
    // This branch precedes the check for an earlier analysis, so an options job is accepted
    // whatever analysis the circuit already has.
    if (number == 0) {
        if (!task) RaiseInternalError(0);
        task->name.assign(name);
        task->type = 0;
        return std::move(task);
    }
    if (ckt && !ckt->analysisName.empty()) {
        if (ckt->analysisName == card) return {};
        // The card text is terminated in the deck; a view of it may not be.
        if (IsDotOpName(ckt->analysisName) && IsDotOpName(card)) return {};
        RaiseTarvexErrorStrStr(L"Multiple analyses requested:\n    {:s}\n    {:s}", ckt->analysisName, card);
    }
    return RegisterJob(ckt, number, name, task, card);
}

template <class T>
std::shared_ptr<JOB> AddAnalysisJobUnchecked(SolverGlobals<T>&, CKTcircuit<T>* ckt, int number,
                                             std::wstring_view name, std::shared_ptr<TSKtask>& task,
                                             std::wstring_view card) {
    if (number == 0) RaiseInternalError(0);
    return RegisterJob(ckt, number, name, task, card);
}

#define TARVEX_ANALYSIS_JOBS(T)                                                                              \
    template std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>&, CKTcircuit<T>*, int, std::wstring_view,  \
                                                 std::shared_ptr<TSKtask>&, std::wstring_view);              \
    template std::shared_ptr<JOB> AddAnalysisJobUnchecked(SolverGlobals<T>&, CKTcircuit<T>*, int,            \
                                                          std::wstring_view, std::shared_ptr<TSKtask>&,      \
                                                          std::wstring_view);
// The templates are defined in this source file, so each scalar type that uses them needs a line
// here.
TARVEX_ANALYSIS_JOBS(solver_traits::Binary64T)
TARVEX_ANALYSIS_JOBS(solver_traits::Binary80T)

} // namespace tarvex
