// The options job is the task itself under the job's name. Analysis jobs and
// running a job belong to the simulation control, which is not built yet: a job
// that would run sets the circuit's devices up, checks the topology and hands
// back the analysis of the table row the analysis card names; while that row has
// no analysis, the run stops with a clear message.
#include "engine/control/analysis_jobs.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/task_job.h"
#include "engine/devices/registry/device_topology_checks.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

#include <utility>

namespace tarvex {

template <class T>
std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>&, CKTcircuit<T>*, int number, std::wstring_view name,
                                    std::shared_ptr<TSKtask> task, std::wstring_view) {
    if (number == 0) return MakeOptionsJob(std::move(task), name);
    RaiseTarvexError(L"Analysis jobs cannot be made yet: the simulation control is not available.");
}

#define TARVEX_ANALYSIS_JOBS(T)                                                                              \
    template std::shared_ptr<JOB> AddAnalysisJob(SolverGlobals<T>&, CKTcircuit<T>*, int, std::wstring_view,  \
                                                 std::shared_ptr<TSKtask>, std::wstring_view);
TARVEX_ANALYSIS_JOBS(solver_traits::Binary64T)
TARVEX_ANALYSIS_JOBS(solver_traits::Binary80T)

} // namespace tarvex
