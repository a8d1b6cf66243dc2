// The options job is the task itself under the job's name. Analysis jobs and
// running a job belong to the simulation control, which is not built yet:
// reaching them stops the run with a clear message.
#include "engine/control/analysis_jobs.h"

#include "engine/circuit/task_job.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T>
std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>&, CKTcircuit<T>*, int number, std::wstring_view name,
                                    std::shared_ptr<TSKtask> task, std::wstring_view) {
    if (number == 0) return MakeOptionsJob(std::move(task), name);
    RaiseTarvexError(L"Analysis jobs cannot be made yet: the simulation control is not available.");
}

template <class T> AnalysisFunction<T> CKTdoJob(CKTcircuit<T>*, std::shared_ptr<TSKtask>) {
    RaiseTarvexError(L"Analyses cannot be run yet: the simulation control is not available.");
}

#define TARVEX_ANALYSIS_JOBS(T)                                                                              \
    template std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>&, CKTcircuit<T>*, int, std::wstring_view,  \
                                                 std::shared_ptr<TSKtask>, std::wstring_view);               \
    template AnalysisFunction<T> CKTdoJob(CKTcircuit<T>*, std::shared_ptr<TSKtask>);
TARVEX_ANALYSIS_JOBS(solver_traits::Binary64T)
TARVEX_ANALYSIS_JOBS(solver_traits::Binary80T)

} // namespace tarvex
