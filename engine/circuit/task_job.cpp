// The task's option defaults and the job factories. Each number type keeps its
// own table of seven factories, built once on first use; a factory makes its
// job together with the shared-ownership record in one block.
#include "engine/circuit/task_job.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/tarvex_error.h"

#include <functional>

namespace tarvex {

JOB::~JOB() = default;
TSKtask::~TSKtask() = default;
// The template destructors are defined only here, so code elsewhere that destroys one of these
// jobs links against the explicit instantiations at the end of the file.
template <class T> ACAN<T>::~ACAN() = default;
template <class T> TRCV<T>::~TRCV() = default;
OP::~OP() = default;
template <class T> TRANan<T>::~TRANan() = default;
template <class T> TFan<T>::~TFan() = default;
template <class T> NOISEAN<T>::~NOISEAN() = default;
template <class T> STEP<T>::~STEP() = default;

// Builds a fresh task from fixed values and from the defaults held by the circuit's owner. The
// defaults are copied at the time of the call, so they must be set beforehand; changing them later
// does not alter a task already made.
template <class T>
std::shared_ptr<TSKtask> MakeTask(CKTcircuit<T>* ckt, const wchar_t* name, std::size_t length) {
    // Both pointers are checked before the owner is dereferenced, and the left operand guards the
    // right.
    if (!ckt || !ckt->owner) RaiseInternalError(0);
    const CircuitCommonState& g = *ckt->owner;

    auto task = std::make_shared<TSKtask>();
    TSKtask& t = *task;
    // The name is taken by length, so it needs no terminator. With a null name the length is
    // ignored and the task name is empty.
    t.taskName.assign(name ? name : L"", name ? length : 0);
    t.temp = 300.15;
    t.tnom = 300.15;
    t.maxord = 2;
    t.method = g.TrapIntegration ? 1 : 2;
    t.bypass = g.BypassDefault;
    t.itl1 = 50;
    t.itl2 = 50;
    t.itl4 = 10;
    t.srcsteps = 33;
    t.gminsteps = g.SkipGminStepping ? 0 : 10;
    t.stepgmin = 0;
    t.tolvifix = 0;
    t.trapdamp = 0;
    t.minbreak = 0;
    t.abstol = g.TSKabstol;
    t.pivtol = 1e-13;
    t.pivrel = 1e-3;
    t.reltol = g.TSKreltol;
    t.chgtol = g.TSKchgtol;
    t.vntol = g.TSKvntol;
    t.zcrit = 1.4142135623730951;
    t.gmin = g.TSKgmin;
    t.mindeltagmin = g.TSKmindeltagmin;
    t.gmax = 0;
    t.maxstep = 0;
    t.ptrantau = 0.1;
    t.ptranramp = 0;
    t.ptranmax = 0;
    t.gfloat = 1e-12;
    t.gfarad = 1e-12;
    t.trtol = g.TSKtrtol;
    t.sstol = g.TSKsstol;
    t.effstart = 0;
    t.effstop = 0;
    t.defl = g.defLDefault;
    t.defw = g.defWDefault;
    t.defad = 0;
    t.defas = 0;
    t.stepslewrate = g.stepSlewRateDefault;
    t.printstep = g.printStepDefault;
    t.tseed = 0;
    t.baudrate = 0;
    t.delay = 0;
    t.frastart = 0;
    t.frastop = 0;
    t.fraamp = 0;
    t.fravref = 0;
    t.rsercshunt = 0;
    t.cshunt = 0;
    t.cshuntintern = -1;
    t.gshunt = 0;
    t.plotreltol = g.plotRelTol;
    t.plotvntol = g.plotVnTol;
    t.plotabstol = g.plotAbsTol;
    // The default is narrowed to a signed 32-bit value here and has to fit that range.
    t.plotwinsize = static_cast<std::int32_t>(g.plotWinSize);
    t.oversample = 4;
    t.soaaccounting = 0;
    t.minclocks = 10;
    t.optimize = 1;
    t.auxCount = g.auxCountDefault;

    // Lossy-line history compaction stays off unless the deck asks for it: dropping the points
    // that lie within reltol of a chord moves a lossy line's DC level by far more than reltol.
    std::uint16_t flags = 0;
    // Each switch adds its own bit. With only GminCurrentsDefault and NoOpIter set, the result is
    // kTaskGminCurrents | kTaskNoOpIter, and the other bits stay clear.
    if (g.GminCurrentsDefault) flags |= kTaskGminCurrents;
    if (g.InductorRserDefaultZero) flags |= kTaskThevInduc;
    if (g.DampInductors) flags |= kTaskDampInductors;
    if (g.NoOpIter) flags |= kTaskNoOpIter;
    t.flags = flags;
    return task;
}

namespace {

// The shared record remembers J, so releasing the last JOB pointer destroys the full J. The common
// return type lets all the factories sit in one table.
template <class J> std::shared_ptr<JOB> MakeJob() {
    return std::make_shared<J>();
}

// The order of the entries is the job numbering: createJob picks entry number - 1, so moving an
// entry changes which job a number makes. The table is static, so the returned reference stays
// valid after the call.
template <class T> const std::array<std::function<std::shared_ptr<JOB>()>, 7>& JobFactories() {
    static const std::array<std::function<std::shared_ptr<JOB>()>, 7> factories{
        &MakeJob<ACAN<T>>, &MakeJob<TRCV<T>>,    &MakeJob<OP>,      &MakeJob<TRANan<T>>,
        &MakeJob<TFan<T>>, &MakeJob<NOISEAN<T>>, &MakeJob<STEP<T>>,
    };
    return factories;
}

} // namespace

// Makes a new job on every call; T must be named, since no argument reveals it. Number 4 picks
// index 3, a TRANan<T>.
template <class T> std::shared_ptr<JOB> createJob(int number) {
    // The array index is unchecked, and 0 would wrap to a huge one after the cast. The upper bound
    // must match the table's size.
    if (number < 1 || number > 7) RaiseInternalError(0);
    return JobFactories<T>()[static_cast<std::size_t>(number - 1)]();
}

// A further number type needs its own line below. JOB, TSKtask and OP are not templates and need
// no entry.
#define TARVEX_TASK_JOB(T)                                                                                   \
    template class ACAN<T>;                                                                                  \
    template class TRCV<T>;                                                                                  \
    template class TRANan<T>;                                                                                \
    template class TFan<T>;                                                                                  \
    template class NOISEAN<T>;                                                                               \
    template class STEP<T>;                                                                                  \
    template std::shared_ptr<TSKtask> MakeTask(CKTcircuit<T>*, const wchar_t*, std::size_t);                 \
    template std::shared_ptr<JOB> createJob<T>(int);
TARVEX_TASK_JOB(solver_traits::Binary64T)
TARVEX_TASK_JOB(solver_traits::Binary80T)

std::shared_ptr<JOB> MakeOptionsJob(std::shared_ptr<TSKtask> task, std::wstring_view name) {
    // Relabels the caller's task in place and returns the same object as a JOB, so other holders
    // of the task see the new name and type. The task must not be null; its taskName is left
    // alone.
    task->name.assign(name);
    task->type = 0;
    return task;
}

} // namespace tarvex
