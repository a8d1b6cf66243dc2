/*
 * Decides nesting from the current job's type and nest level; a null circuit, no job or a job of
 * another type gives false.
 */
#include "engine/output/dc_sweep_plot.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> bool DCsweepIsNested(const CKTcircuit<T>* ckt) {
    if (!ckt) return false;
    const auto* job = dynamic_cast<const TRCV<T>*>(ckt->CKTcurJob.get());
    return job && job->TRCVnestLevel > 0;
}

template bool DCsweepIsNested(const CKTcircuit<solver_traits::Binary64T>*);
template bool DCsweepIsNested(const CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
