// Scaffold: the stand-in job execution, replaced by the full one.
#include "engine/control/job_execution.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/task_job.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_topology_checks.h"
#include "engine/netlist/solver_globals.h"

#include <utility>

namespace tarvex {

template <class T> AnalysisFunction<T> CKTdoJob(CKTcircuit<T>* ckt, std::shared_ptr<TSKtask> task) {
    if (!task || !ckt) return nullptr;
    if (!ckt->matrix) CreateCircuitMatrix(*ckt);
    OwnerOf(ckt).sourceBranches.clear();
    int stateCount = 0;
    for (const DeviceDescriptor<T>* d : DeviceDescriptorTable<T>())
        if (d && d->setup) d->setup(ckt->matrix, ckt, &stateCount);
    TopologyCheck(ckt);
    // The analysis of the card the parser recorded, by its row in the analysis table.
    static constexpr std::pair<const wchar_t*, int> kRows[] = {
        {L".ac", 1}, {L".dc", 2}, {L".op", 3}, {L".tran", 4}, {L".tf", 5}, {L".noise", 6}};
    for (const auto& [name, row] : kRows) {
        if (ckt->analysisName != name) continue;
        const AnalysisDescriptor<T>* descriptor = AnalysisTable<T>()[row];
        if (descriptor && descriptor->analyse) return descriptor->analyse;
    }
    RaiseTarvexErrorStr(L"The analysis \"{:s}\" cannot run yet: the analyses are not available in this build.",
                        ckt->analysisName);
}

template AnalysisFunction<solver_traits::Binary64T> CKTdoJob(CKTcircuit<solver_traits::Binary64T>*,
                                                             std::shared_ptr<TSKtask>);
template AnalysisFunction<solver_traits::Binary80T> CKTdoJob(CKTcircuit<solver_traits::Binary80T>*,
                                                             std::shared_ptr<TSKtask>);

} // namespace tarvex
