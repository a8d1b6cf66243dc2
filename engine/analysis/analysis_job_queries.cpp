// Questions other code asks of the analysis jobs.
#include "engine/analysis/analysis_job_queries.h"

#include "engine/devices/registry/analysis_device_hooks.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Small queries that spare callers the layout of the job classes. The first three cast the job
// they are given. The first two of them return a reference to the job's own field, so a write
// through it changes the job. The last two start from the circuit and treat an absent hook or job
// as an ordinary answer, not an error.
template <class T> double& TRANanCast(JOB& job) {
    return dynamic_cast<TRANan<T>&>(job).TRANmaxStep;
}

template <class T> double& TRANanFinalTime(JOB& job) {
    return dynamic_cast<TRANan<T>&>(job).TRANfinalTime;
}

template <class T> double TRCVfirstStep(JOB& job) {
    return dynamic_cast<TRCV<T>&>(job).TRCVvStep[0];
}

template <class T> bool SPECTacStimulusPresent(CKTcircuit<T>* ckt) {
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    // Without the hook the answer is false, the same as for a circuit with no such source.
    return hooks.SPECThasAcStimulus && hooks.SPECThasAcStimulus(ckt);
}

template <class T> bool NOISEnodeNotOutput(CKTcircuit<T>* ckt, std::wstring_view name) {
    // With no current job the cast yields null, and the next test answers true, so no node is held
    // back.
    const auto* noise = dynamic_cast<const NOISEAN<T>*>(OwnerOf(ckt).currentJob.get());
    if (!noise || noise->type != 6) return true;
    // Node 0 is skipped, so a noise output referred to ground never matches through its reference.
    for (const CKTnode<T>* node : {noise->Noutput, noise->NoutputRef})
        if (node && node->number != 0 && EqualsNoCaseSV(name, node->name)) return false;
    return true;
}

#define TARVEX_ANALYSIS_JOB_QUERIES(T)                                                                       \
    template double& TRANanCast<T>(JOB&);                                                                    \
    template double& TRANanFinalTime<T>(JOB&);                                                               \
    template double TRCVfirstStep<T>(JOB&);                                                                  \
    template bool SPECTacStimulusPresent(CKTcircuit<T>*);                                                    \
    template bool NOISEnodeNotOutput(CKTcircuit<T>*, std::wstring_view);
TARVEX_ANALYSIS_JOB_QUERIES(solver_traits::Binary64T)
TARVEX_ANALYSIS_JOB_QUERIES(solver_traits::Binary80T)

} // namespace tarvex
