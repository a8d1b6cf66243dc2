// Which job the devices are set up for. The circuit's own current job is attached
// only after the set-up, so the job the run is about to start (the solver
// state's current job) decides as well.
#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> TRANan<T>* ImpulseTransientJob(CKTcircuit<T>* circuit) {
    if (auto* job = dynamic_cast<TRANan<T>*>(circuit->CKTcurJob.get())) return job;
    if (circuit->CKTcurJob || !circuit->owner) return nullptr;
    return dynamic_cast<TRANan<T>*>(OwnerOf(circuit).currentJob.get());
}

template TRANan<solver_traits::Binary64T>* ImpulseTransientJob(CKTcircuit<solver_traits::Binary64T>*);
template TRANan<solver_traits::Binary80T>* ImpulseTransientJob(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
