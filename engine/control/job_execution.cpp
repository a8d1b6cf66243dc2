// Running the task's job. The options live in the task while the deck is read and
// are copied into the circuit here, at every job, with the few rules that keep
// their values usable (a zero zcrit, an impossible gmax, a pseudo-transient
// without a time constant); the analyses read only the circuit's copies. The
// three set-up phases each show their text before they start, so a front end
// that polls the status sees where a long set-up spends its time.
#include "engine/control/job_execution.h"

#include "engine/analysis/circuit_setup.h"
#include "engine/analysis/initial_conditions.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/task_job.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/thread_timing.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/circuit_temperature.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tarvex {

namespace {

// Task flag bit -> circuit flag bit; the circuit keeps bit 4 for its node sets.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 10> kFlagMap{{
    {kTaskGminCurrents, kCktGminCurrents},
    {kTaskThevInduc, kCktThevInduc},
    {kTaskDampInductors, kCktDampInductors},
    {kTaskFlagLoads, kCktFlagLoads},
    {kTaskNoOpIter, kCktNoOpIter},
    {kTaskTryToCompact, kCktTryToCompact},
    {kTaskFastAccess, kCktFastAccess},
    {kTaskAcct, kCktAcct},
    {kTaskNoAcHack, kCktNoAcHack},
    {kTaskAutoGnd, kCktAutoGnd},
}};

template <class T> void CopyOptionFlags(CKTcircuit<T>* ckt, const TSKtask& t) {
    std::uint16_t flags = 0;
    for (const auto& [task, circuit] : kFlagMap)
        if (t.flags & task) flags |= circuit;
    if (t.stepgmin) flags |= kCktNoOpIter;
    ckt->CKToptFlags = flags;
    ckt->autognd = (t.flags & kTaskAutoGnd) ? 1 : 0;
}

// gmax below 0.999 S cannot be meant: the default 1/gmin takes its place, with a
// notice unless the option was simply left at 0.
template <class T> void CopyGmax(CKTcircuit<T>* ckt, const TSKtask& t, InterfaceVars& vars) {
    ckt->CKTgmax = t.gmax;
    if (t.gmax > 0.999) return;
    const double fallback = 1.0 / std::max(t.gmin, 1e-50);
    if (t.gmax != 0)
        LogWriteNotice(vars, fmt::format(L"Invalid Gmax: {:g}     Reseting to default: {:g}\n\n", t.gmax, fallback));
    ckt->CKTgmax = fallback;
}

template <class T> void CopyPseudoTransient(CKTcircuit<T>* ckt, const TSKtask& t) {
    ckt->CKTptranTau = t.ptrantau > 0 ? t.ptrantau : 0.5;
    ckt->CKTptranMax = t.ptranmax > 0 ? t.ptranmax : 1000.0 * std::max(t.ptrantau, t.ptranramp);
    ckt->CKTptranRamp = t.ptranramp > 0 ? t.ptranramp : ckt->CKTptranTau * 1e-4;
}

// The smaller of the value and gmin; gmin when the two do not compare (a NaN).
double NoLargerThanGmin(double value, double gmin) {
    if (value < gmin) return value;
    return gmin;
}

template <class T> void CopyOptions(CKTcircuit<T>* ckt, const TSKtask& t, InterfaceVars& vars) {
    ckt->CKTsoa = t.soaaccounting;
    ckt->CKToptimize = t.optimize;
    ckt->CKTtrapDamp = t.trapdamp;
    ckt->CKTtolviFix = t.tolvifix;
    ckt->referenceNode = t.referencenode;
    ckt->CKTeffStart = t.effstart;
    ckt->CKTeffStop = t.effstop;
    ckt->temp = t.temp;
    ckt->tnom = t.tnom;
    ckt->CKTmaxOrder = t.maxord;
    ckt->method = t.method;
    ckt->CKTbypass = t.bypass;
    ckt->CKTdcMaxIter = t.itl1;
    ckt->CKTdcTrcvMaxIter = t.itl2;
    ckt->CKTtranMaxIter = t.itl4;
    ckt->CKTzcrit = std::max(t.zcrit, 0.001);
    ckt->CKTgmin = t.gmin;
    CopyGmax(ckt, t, vars);
    ckt->CKTminDeltaGmin = std::max(std::fabs(t.mindeltagmin), 3e-16);
    ckt->CKTabstol = t.abstol;
    ckt->CKTreltol = t.reltol;
    ckt->CKTchgtol = t.chgtol;
    ckt->CKTvoltTol = t.vntol;
    CopyPseudoTransient(ckt, t);
    ckt->CKTgfloat = NoLargerThanGmin(t.gfloat, t.gmin);
    ckt->CKTgfarad = NoLargerThanGmin(t.gfarad, t.gmin);
    ckt->CKTtseed = t.tseed;
    ckt->CKTtrtol = t.trtol;
    ckt->CKTsstol = t.sstol;
    ckt->CKTpivotAbsTol = t.pivtol;
    ckt->CKTpivotRelTol = t.pivrel;
    ckt->CKTdefaultMosL = t.defl;
    ckt->CKTdefaultMosW = t.defw;
    ckt->CKTdefaultMosAD = t.defad;
    ckt->CKTdefaultMosAS = t.defas;
    ckt->CKTmaxStep = t.maxstep;
    ckt->CKTnumSrcSteps = t.srcsteps;
    ckt->CKTnumGminSteps = (t.stepgmin && t.gminsteps == 0) ? 10 : t.gminsteps;
    ckt->CKTminBreak = t.minbreak;
    ckt->CKTprintStep = t.printstep;
    ckt->CKTstepSlewRate = t.stepslewrate;
    ckt->CKTfraIn = t.frain;
    ckt->CKTfraOut = t.fraout;
    ckt->CKTfraStart = t.frastart;
    ckt->CKTfraStop = t.frastop;
    ckt->CKTfraAmp = t.fraamp;
    ckt->CKTfraVref = t.fravref;
    ckt->CKToversample = static_cast<std::uint32_t>(t.oversample);
    ckt->CKTminClocks = t.minclocks;
    ckt->CKTbaudRate = t.baudrate;
    ckt->CKTdelay = t.delay;
    ckt->CKTplotReltol = t.plotreltol;
    ckt->CKTplotVntol = t.plotvntol;
    ckt->CKTplotAbstol = t.plotabstol;
    ckt->CKTplotWinSize = t.plotwinsize;
    ckt->rsercshunt = t.rsercshunt;
    ckt->cshunt = t.cshunt;
    ckt->gshunt = t.gshunt;
    ckt->cshuntintern = t.cshuntintern == -1 ? t.cshunt : t.cshuntintern;
}

template <class T> void ResetRunValues(CKTcircuit<T>* ckt) {
    ckt->troubleNode = nullptr;
    ckt->CKTtroubleElt = 0;
    ckt->CKTdiscardBeforeSteady = 0;
    ckt->CKTsteadyKinds = 0;
    ckt->CKTtime = 0;
    ckt->CKTdelta = 0;
    ckt->CKTsetupMode = 0;
    ckt->CKTunitFactor = 1.0;
}

// SOA accounting is decided by the first step of a run and may not change later.
void CheckSoaAcrossSteps(CircuitCommonState& g, const TSKtask& t) {
    if (g.soaStepState == 0) {
        g.soaStepState = t.soaaccounting ? 2 : 1;
        return;
    }
    if ((g.soaStepState == 1) == (t.soaaccounting != 0)) RaiseTarvexError(L"SOA accounting can not be steped.");
}

void ShowPhase(InterfaceVars& vars, const wchar_t* text) {
    ShowStatusText(vars, [text] { return std::wstring(text); });
}

} // namespace

template <class T> AnalysisFunction<T> CKTdoJob(CKTcircuit<T>* ckt, std::shared_ptr<TSKtask> task) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    if (!task) {
        g.currentJob.reset();
        return nullptr;
    }
    const TSKtask& t = *task;
    g.currentJob = t.jobs;
    CheckSoaAcrossSteps(g, t);
    CopyOptionFlags(ckt, t);
    if (ckt->CKTnodes.size() < 2)
        RaiseTarvexError(L"This circuit does not contain a node other than node \"0\" (GND)");
    CopyOptions(ckt, t, g);
    ResetRunValues(ckt);

    const std::shared_ptr<JOB> job = t.jobs;
    const std::int32_t type = job ? job->type : 0;
    if (type < 0 || type >= kAnalysisCount) RaiseInternalError(0);

    ShowPhase(g, L"Initializing circuit matrix...");
    if (type == 6 || type == 1) ckt->CKTsetupMode = 4;
    CKTsetup(ckt);
    if (g.circuitDeck) g.circuitDeck->ReleaseParseState();
    ShowPhase(g, L"Initializing circuit elements for temperature...");
    CKTtemp(ckt);
    ShowPhase(g, L"Starting analysis run...");
    SetSolverThreads(g);
    // Each job searches its own best thread count for every kind of pass, starting
    // from the run's count.
    InitAllTimings(g.threadTimings, g.solverThreads);

    // Operating-point debugging (and the alert it enables) stays on only for .op runs.
    if (type != 3) g.debugOp = 0;
    ckt->CKTcurJob = job;
    const AnalysisDescriptor<T>* row = AnalysisTable<T>()[type];
    if (!row) return nullptr;
    if (row->initialise) row->initialise(ckt, job.get());
    if (row->initialConditions) CKTic(ckt);
    return row->analyse;
}

template AnalysisFunction<solver_traits::Binary64T> CKTdoJob(CKTcircuit<solver_traits::Binary64T>*,
                                                             std::shared_ptr<TSKtask>);
template AnalysisFunction<solver_traits::Binary80T> CKTdoJob(CKTcircuit<solver_traits::Binary80T>*,
                                                             std::shared_ptr<TSKtask>);

} // namespace tarvex
