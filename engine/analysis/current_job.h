// The job an analysis runs, as its own class: each analysis reads its settings
// from the job the task made current, and a job of another class there is an
// internal fault, never a run on the wrong settings.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class Job, class T> Job& CurrentJobAs(CKTcircuit<T>* ckt) {
    auto* job = dynamic_cast<Job*>(ckt->CKTcurJob.get());
    if (!job) RaiseInternalError(0);
    return *job;
}

} // namespace tarvex
