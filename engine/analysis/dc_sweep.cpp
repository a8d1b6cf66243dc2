// The DC sweep: the card's sweeps normalised, the swept sources resolved, then
// one operating point per combination, each starting from its neighbour's
// solution (the full operating-point procedure is only the fallback).
#include "engine/analysis/dc_sweep.h"

#include "engine/analysis/current_job.h"
#include "engine/analysis/newton_iteration.h"
#include "engine/analysis/operating_point.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/task_job.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/circuit_temperature.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/dc_sweep_plot.h"
#include "engine/output/op_listing.h"
#include "engine/output/plot_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tarvex {

namespace {

// Marks a sweep of the circuit temperature in TRCVvType. Such a sweep has no instance, so code
// that sees this value must not touch TRCVvElt, which is null for it.
constexpr std::int32_t kTypeTemperature = -1;

// Sweep values are in degrees Celsius and ckt->temp is in kelvin; this offset is applied wherever
// one becomes the other.
constexpr double kKelvin = 273.15;

bool IsLog(std::int32_t kind) { return kind == kSweepDec || kind == kSweepOct; }

// Puts the sweep's card values in order: kinds, signs, defaults and the
// per-point increment or multiplier. Input that can give no finite sweep is refused.
template <class T> void NormaliseSweep(SolverGlobals<T>& g, TRCV<T>& job, int i) {
    // References into the job: the corrections below are what the end test, the stepping and the
    // plot direction read later.
    double& start = job.TRCVvStart[i];
    double& stop = job.TRCVvStop[i];
    double& step = job.TRCVvStep[i];
    std::int32_t& kind = job.TRCVsweepKind[i];
    const double d = stop - start;

    // A list needs no increment. Its ends stand in for start and stop, because the first value is
    // set from TRCVvStart and the plot direction comes from the difference of the two.
    if (kind == kSweepList) {
        if (job.TRCVvList[i].empty()) RaiseTarvexError(L"Missing points after LIST in .dc analysis.");
        start = job.TRCVvList[i].front();
        stop = job.TRCVvList[i].back();
        return;
    }
    if (IsLog(kind)) {
        if (step < 0) {
            LogWrite(g, L".dc sweep: number of steps per OCT/DEC was negative -- fixing...\n");
            step = -step;
        }
        // Serves as the default count per decade or octave and as the ratio that replaces a zero
        // end. On the first sweep, 0 to 10 becomes 0.1 to 10.
        const double defaultCount = i == 0 ? 100.0 : 10.0;
        if (step == 0) step = defaultCount;
        if (stop == 0)
            stop = start / defaultCount;
        else if (start == 0)
            start = stop / defaultCount;
        // A single zero end has been replaced by now, so a zero stop here means that both ends
        // were zero or that the division underflowed.
        if (stop == 0) RaiseTarvexError(L"Can't do log sweeps to/from zero.");
        // Two negative ends pass, since their ratio is positive: -1 to -10 is stepped by the same
        // multiplier as 1 to 10.
        if (stop / start < 0) RaiseTarvexError(L"Can't do log sweeps through zero.");
        if (step < 1) {
            LogWrite(g, FormatWide(kind == kSweepOct
                                       ? L"Increasing .dc sweep number of steps per octave from {:g} to 1.\n"
                                       : L"Increasing .dc sweep number of steps per decade from {:g} to 1.\n",
                                   step));
            step = 1;
        }
        // The multiplier that gives `step` points per decade or octave. With 10 per decade it is
        // about 1.259, and a sweep whose magnitude falls uses the reciprocal, about 0.794.
        double k = std::exp(std::log(kind == kSweepOct ? 2.0 : 10.0) / step);
        if (stop / start < 1) k = 1 / k;
        // A multiplier that rounds to 1 (or a ratio that is not finite) would never reach the stop.
        const double points = std::fabs(std::log(stop / start) / std::log(k));
        if (!std::isfinite(k) || k == 1 || !std::isfinite(points) || points > kDcSweepMaxPoints)
            RaiseTarvexErrorStr(L"The .dc sweep of {:s} would need too many points.", job.TRCVvName[i]);
        job.TRCVvDelta[i] = k;
        return;
    }

    // A kind that is neither list, dec nor oct becomes lin here, so the stepping functions can
    // rely on one of the four kinds.
    kind = kSweepLin;
    // The increment has to point from start to stop, or the stop would not be reached: 5 to 0 with
    // step 1 is run with -1.
    if (d * step < 0) {
        LogWrite(g, L".dc sweep increment has wrong sign -- fixing...\n");
        step = -step;
    }
    // A missing increment becomes a fraction of the span, finer for the inner sweep: 1000 steps
    // for the first, 10 for the second and 5 for the third. For 0 to 5 on the first sweep it is
    // 0.005.
    if (step == 0) {
        step = d * (i == 0 ? 0.001 : i == 1 ? 0.1 : 0.2);
    } else if (std::trunc(d / step + 1e-6) == 0) {
        // The 1e-6 in the test keeps a span just below one whole step through rounding from
        // counting as less than one. The sweep still runs: 0 to 1 by 2 solves 0 and then the
        // clamped stop 1.
        const wchar_t* text = L".dc: Increment so large that there's only one step.\n";
        if (i == 0)
            LogWriteNotice(g, text);
        else
            LogWrite(g, text);
    }
    double k = step;
    if (k == 0 && d == 0) {
        // Start equals stop: one point. Any increment that leaves the stop behind
        // in one step ends the sweep after it.
        k = std::max(std::fabs(stop), 1.0);
    }
    const double points = std::fabs(d / k);
    // A step too small to move the value (or no finite count at all) never ends.
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(points) || points > kDcSweepMaxPoints ||
        start + k == start || stop - k == stop)
        RaiseTarvexErrorStr(L"The .dc sweep of {:s} would need too many points.", job.TRCVvName[i]);
    // Kept apart from TRCVvStep: for a log sweep this is the multiplier while TRCVvStep stays the
    // count, and the stepping reads only this one.
    job.TRCVvDelta[i] = k;
}

// Points of a normalised sweep, for the check of the nested total.
template <class T> double NormalisedSweepPoints(const TRCV<T>& job, int i) {
    // An upper bound, returned as a double so that the product over the nested sweeps cannot
    // overflow an integer. For 0 to 1 by 0.3 it gives 3 + 2 = 5, the exact count; by 0.25 it gives
    // 6 for 5 points.
    const std::int32_t kind = job.TRCVsweepKind[i];
    if (kind == kSweepList) return static_cast<double>(job.TRCVvList[i].size());
    const double start = job.TRCVvStart[i];
    const double stop = job.TRCVvStop[i];
    const double k = job.TRCVvDelta[i];
    if (IsLog(kind)) return std::floor(std::fabs(std::log(stop / start) / std::log(k))) + 2;
    return std::floor(std::fabs((stop - start) / k)) + 2;
}

// The swept quantities: the source instances and the values they carry.
template <class T> struct SweepPoint {
    CKTcircuit<T>* ckt;
    TRCV<T>& job;
    std::array<double, 3> value{}; // current value of each sweep (temperature in degrees Celsius)
    std::wstring scratch;          // the parameter setter's error text (unused: "dc" always exists)

    // Records the value of sweep i and applies it to the circuit. TRCVvType and TRCVvElt of that
    // sweep must be filled in first, as DCtrCurv does before its first call.
    void Set(int i, double v) {
        value[i] = v;
        if (job.TRCVvType[i] == kTypeTemperature) {
            ckt->temp = v + kKelvin;
            // Has to follow the change of ckt->temp, so that the circuit is brought to the new
            // temperature before the next solve.
            CKTtemp(ckt);
            return;
        }
        // The same as the "dc" instance parameter: the value and its given mark.
        ParamVariant<T> dc = static_cast<typename T::Real>(v);
        INPpName(ckt, L"dc", 2, &dc, job.TRCVvType[i], job.TRCVvElt[i], scratch);
    }
};

// Looks only among instances of the given type, so a source of unknown kind takes two calls. Null
// means that this type has no instance of the name.
template <class T> GENinstance* FindSource(CKTcircuit<T>* ckt, const std::wstring& name, std::int32_t type) {
    DeviceTable<T>& devices = CircuitDevices(ckt);
    const InstanceHandle h = devices.FindInstance(name.data(), name.size(), type);
    return h == kNoInstance ? nullptr : devices.InstanceAt(h);
}

constexpr std::wstring_view kTempWarning =
    L"This circuit uses \"temp\" in it's parameterized netlist.  .dc temp analyses\ndo not re-evaluate these "
    L"expressions at each temperature so the simulation may\nbe in error.  \".dc temp\" is meant to be a fast solver "
    L"while trading flexibility\nin this regard.  Use the \".step temp\" command syntax to reevaluate expressions\nat "
    L"each data point.\n\n";

// The .savebias requests after a written point: those for no analysis or .op at
// the first point, those with dc values at the point nearest to them.
template <class T> void ServeSaveBias(CKTcircuit<T>* ckt, TRCV<T>& job, const SweepPoint<T>& p, bool firstWritten) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    if (!g.circuitDeck) return;
    for (SaveBiasRequest& r : g.circuitDeck->saveBiasRequests) {
        // The written flag makes each request produce at most one file per sweep, even when
        // several points would match it.
        if (r.flags & kSaveBiasWritten) continue;
        if (!SaveBiasRequestMatches(ckt, r)) continue;
        // Without a dc value there is nothing to compare, so such a request is served at the first
        // written point or passed over for the whole sweep.
        if (!(r.flags & kSaveBiasDc1Given)) {
            if (firstWritten && (r.analysis == 0 || r.analysis == 3)) {
                WriteSaveBias(ckt, r, kSaveBiasFromOp);
                r.flags |= kSaveBiasWritten;
            }
            continue;
        }
        if (r.analysis != 0 && r.analysis != 2) continue;
        bool match = DCsweepMatchesSaveBias(job, 0, p.value[0], r.dc1);
        // An outer value counts only if the card has that sweep: a second dc value on an unnested
        // sweep is ignored, and the first value alone decides.
        if (match && (r.flags & kSaveBiasDc2Given) && job.TRCVnestLevel >= 1)
            match = DCsweepMatchesSaveBias(job, 1, p.value[1], r.dc2);
        if (match && (r.flags & kSaveBiasDc3Given) && job.TRCVnestLevel >= 2)
            match = DCsweepMatchesSaveBias(job, 2, p.value[2], r.dc3);
        if (!match) continue;
        WriteSaveBias(ckt, r, kSaveBiasFromDcSweep);
        // Set after the write, so a request whose write throws is not marked as done.
        r.flags |= kSaveBiasWritten;
    }
}

// One point: 0 when solved.
template <class T> int SolvePoint(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    // Holds for this first attempt only. Every path out of it resets the flag, exceptions
    // included, and the fallback below runs with it off.
    g.tolerateSingular = 1;
    if (InspectLinearCircuit(ckt)) {
        try {
            LoadAtZeroSolution(ckt, 0);
        } catch (...) {
            g.tolerateSingular = 0;
            throw;
        }
        LogWrite(g, L".OP point found by inspection.\n");
        g.tolerateSingular = 0;
        return 0;
    }
    int result = 0;
    try {
        // Iterates in whatever mode the caller left: junction initialisation at the start of a
        // pass, prediction at the points that follow.
        result = NIiter(ckt, static_cast<unsigned>(ckt->CKTdcTrcvMaxIter));
    } catch (...) {
        g.tolerateSingular = 0;
        throw;
    }
    g.tolerateSingular = 0;
    if (result != 0) {
        // Only the UIC bit is carried into the full procedure; the other mode bits belong to the
        // attempt that failed.
        const std::uint32_t keep = ckt->mode & MODEUIC;
        result = CKTop(ckt, keep | MODEDCTRANCURVE | MODEINITJCT, keep | MODEDCTRANCURVE | MODEINITFLOAT,
                       ckt->CKTdcMaxIter);
        // Cleared so that the next point's direct iteration starts with no nodeset conductance.
        ckt->nodesetConductance = 0;
    }
    return result;
}

// Newest state vector first: the oldest one in use is recycled as vector 0.
template <class T> void RotateStates(CKTcircuit<T>* ckt) {
    // With a maximum order of 2 and enough vectors, `last` is 3 and a b c d becomes d a b c. At
    // least two state vectors are needed, because std::clamp requires its lower bound not to
    // exceed the upper.
    const int last = std::clamp(ckt->CKTmaxOrder + 1, 1, static_cast<int>(ckt->states.size()) - 1);
    std::rotate(ckt->states.begin(), ckt->states.begin() + last, ckt->states.begin() + last + 1);
}

// Describes the pass that has just ended: it is called before the outer sweeps advance, so p still
// holds their values for that pass. The innermost sweep is left out, being the x axis.
template <class T> void StepLine(CKTcircuit<T>* ckt, const TRCV<T>& job, const SweepPoint<T>& p) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    std::wstring text;
    for (int j = 1; j <= job.TRCVnestLevel; ++j) {
        if (job.TRCVvType[j] == kTypeTemperature)
            text += FormatWide(L" temp={:g}", ckt->temp - kKelvin);
        else
            text += FormatWide(L" {:s}={:g}", job.TRCVvElt[j]->name, p.value[j]);
    }
    if (g.stepJob) {
        // Inside a .step run, an empty description suppresses the whole line, the text of the
        // outer sweeps included.
        if (g.stepDescription.empty()) return;
        text += g.stepDescription;
    }
    LogWriteAlways(g, FormatWide(L".step{:s}\n", text));
    g.callBacks->StepUpdate(text);
}

// Installs a function that reads the current value each time it is called, so it has to be
// replaced only when the kind of swept quantity changes. DCtrCurv's `finish` removes it, since it
// keeps a pointer to g.
template <class T> void ShowSweepStatus(SolverGlobals<T>& g, std::int32_t type) {
    const SolverGlobalsCommon* shown = &g;
    const wchar_t* format = type == kTypeTemperature     ? L".DC analysis: T = {:g}\u00B0C"
                            : type == kCurrentSourceType ? L".DC analysis: I = {:g}"
                                                         : L".DC analysis: V = {:g}";
    StatusTextFunctionAssign(g, [shown, format] {
        return FormatWide(format, std::atomic_ref<const double>(shown->dcSweepValue).load(std::memory_order_relaxed));
    });
}

// The sweep proper, with the plot open; returns when the sweeps are done or the run is cancelled.
template <class T> void SweepLoop(CKTcircuit<T>* ckt, TRCV<T>& job, SweepPoint<T>& p, RunDesc<T>* plot) {
    // Works like an odometer, with i as the level being advanced. When level 0 has passed its
    // stop, i moves outward and that level takes its next value; if it is not done either, the
    // inner levels restart and solving goes on. For inner 0, 1 and outer 0, 1 the solved pairs are
    // (0,0), (1,0), (0,1), (1,1).
    SolverGlobals<T>& g = OwnerOf(ckt);
    int i = 0;
    bool firstTime = true;
    bool firstWritten = true;
    std::int32_t shownType = 0;
    while (!(g.cancelRequested.load(std::memory_order_relaxed) & 1)) {
        // Call this once per turn: for a finished list sweep the test also rewinds the list index,
        // which the next pass depends on.
        const bool done = DCsweepDone(job, i, p.value[i]);
        if (!done) {
            if (i > 0) {
                for (int j = i - 1; j >= 0; --j) p.Set(j, job.TRCVvStart[j]);
                i = 0;
            }
            RotateStates(ckt);
            const int result = SolvePoint(ckt);
            // The next point of the same pass starts from a prediction. This also drops mode bits
            // that the fallback may have left behind.
            ckt->mode = (ckt->mode & MODEUIC) | MODEDCTRANCURVE | MODEINITPRED;
            const std::int32_t type0 = job.TRCVvType[0];
            g.dcSweepVarType = type0 == kTypeTemperature     ? L"temperature"
                               : type0 == kCurrentSourceType ? L"current"
                                                             : L"voltage";
            const double x = type0 == kTypeTemperature ? ckt->temp - kKelvin : p.value[0];
            // A point that failed or was interrupted by escape is skipped and the sweep continues;
            // a cancel also ends the loop at its next test.
            if (result == 0 && !(g.escapePressed.load(std::memory_order_relaxed) & 1) &&
                !(g.cancelRequested.load(std::memory_order_relaxed) & 1)) {
                // Must come before the dump, which is to write the solution just found.
                NIsolutionToRhs(ckt);
                CKTdump(ckt, plot, x);
                ServeSaveBias(ckt, job, p, firstWritten);
                firstWritten = false;
            }
            g.escapePressed.store(0, std::memory_order_release);
            // After the first point of a pass, history vector 1 is overwritten with the new state.
            // The next rotation then leaves vectors 1 and 2 equal, so the second point sees a flat
            // history instead of the end of the previous pass.
            if (firstTime && ckt->states[0].size() == ckt->states[1].size())
                std::copy(ckt->states[0].begin(), ckt->states[0].end(), ckt->states[1].begin());
        } else {
            if (i == 0 && job.TRCVnestLevel > 0) StepLine(ckt, job, p);
            // A new pass jumps back to the start values, so its first point begins from junction
            // initialisation and not from a prediction.
            ckt->mode = (ckt->mode & MODEUIC) | MODEDCTRANCURVE | MODEINITJCT;
            // The outermost sweep is done, which ends the analysis.
            if (i >= job.TRCVnestLevel) break;
            ++i;
        }
        // Also runs when level i stands on its stop. The value beyond it is applied to the circuit
        // but not solved, because the next turn finds the sweep done.
        const double v = DCsweepNext(job, i, p.value[i]);
        std::atomic_ref<double>(g.dcSweepValue).store(v, std::memory_order_relaxed);
        p.Set(i, v);
        if (job.TRCVvType[i] != shownType) {
            shownType = job.TRCVvType[i];
            ShowSweepStatus(g, shownType);
        }
        // True when an outer level has just advanced, which makes the next solved point the first
        // of its pass.
        firstTime = done;
    }
}

} // namespace

template <class T> bool DCsweepDone(TRCV<T>& job, int i, double v) {
    const double k = job.TRCVvDelta[i];
    const double stop = job.TRCVvStop[i];
    switch (job.TRCVsweepKind[i]) {
    case kSweepList:
        if (job.TRCVlistIndex[i] < static_cast<std::int32_t>(job.TRCVvList[i].size())) return false;
        job.TRCVlistIndex[i] = 0;
        return true;
    case kSweepDec:
    case kSweepOct: {
        // The stop is widened by a thousandth of a step so that rounding does not drop the last
        // point. For stop 10 and multiplier 1.259 the limit is about 10.0026: 10 is still solved,
        // 12.59 is not. The ratio form also works for negative values.
        const double r = v / (stop * (1 + (k - 1) * 0.001));
        return k > 1 ? r > 1 : r < 1;
    }
    default: {
        // The same margin for an even step: stop 5 with step 0.5 gives 5.0005. A negative k moves
        // the limit below the stop.
        const double limit = stop + 0.001 * k;
        return k > 0 ? v > limit : v < limit;
    }
    }
}

template <class T> double DCsweepNext(TRCV<T>& job, int i, double v) {
    const double s = job.TRCVvStop[i];
    const double k = job.TRCVvDelta[i];
    switch (job.TRCVsweepKind[i]) {
    case kSweepDec:
    case kSweepOct: {
        const double w = v * k;
        // Standing exactly on the stop, the sweep steps past it, and that is how DCsweepDone
        // learns of the end. Clamping here would repeat the stop forever.
        if (v == s) return w;
        const double r = w / s;
        // A point within about a tenth of a step of the stop is replaced by it, which avoids two
        // nearly equal last points: with 10 per decade and stop 10, 9.8 becomes 10.
        if (std::fabs(r - 1) < std::fabs(k - 1) * 0.099999999999) return s;
        if (k > 1) return r > 1 ? s : w;
        return r < 1 ? s : w;
    }
    case kSweepLin: {
        const double w = v + k;
        if (v == s) return w;
        // Absorbs accumulated rounding: ten additions of 0.1 end just below 1, and without this
        // the sweep would solve that value and then 1 as well.
        if (std::fabs(w - s) < std::fabs(k * 0.001)) return s;
        return k > 0 ? std::min(w, s) : std::max(w, s);
    }
    case kSweepList: {
        const auto& list = job.TRCVvList[i];
        // The index may reach the list's size, which is the end mark DCsweepDone looks for; the
        // value returned then is the last entry again.
        job.TRCVlistIndex[i] += 1;
        if (list.empty()) return v;
        const auto at = std::min<std::size_t>(list.size() - 1, static_cast<std::size_t>(job.TRCVlistIndex[i]));
        return list[at];
    }
    default: return v;
    }
}

template <class T> bool DCsweepMatchesSaveBias(const TRCV<T>& job, int i, double v, double t) {
    const double d = std::fabs(t - v);
    const double k = job.TRCVvDelta[i];
    switch (job.TRCVsweepKind[i]) {
    case kSweepDec:
    case kSweepOct: {
        const double lo = v / k;
        const double hi = v * k;
        // The target must lie strictly between the neighbouring points v / k and v * k. The second
        // form covers falling multipliers and negative values, where lo is the larger of the two.
        return (lo < t && t < hi) || (hi < t && t < lo);
    }
    case kSweepLin:
        // Slightly more than half a step, so a target midway between two points is not lost to
        // rounding. For step 1 and target 2.5, the point 2 already matches.
        return std::fabs(d / job.TRCVvStep[i]) < 0.51;
    case kSweepList: {
        const auto& list = job.TRCVvList[i];
        const std::int64_t p = job.TRCVlistIndex[i];
        const std::int64_t count = static_cast<std::int64_t>(list.size());
        // Refuses this entry if a direct neighbour in list order is strictly closer. On a tie the
        // entry visited first wins: in 1, 2, 4 a target of 3 is matched at 2.
        if (p > 0 && p - 1 < count && std::fabs(t - list[p - 1]) < d) return false;
        if (p >= count - 1) return true;
        return !(std::fabs(t - list[p + 1]) < d);
    }
    default: return false;
    }
}

template <class T> std::uint32_t DCtrCurv(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    g.passThreads[1] = 0;
    g.passThreadCount[2] = 0;
    // Shares ownership for the whole run, so the reference taken from the current job below stays
    // valid even if the circuit's pointer changes.
    const std::shared_ptr<JOB> held = ckt->CKTcurJob;
    TRCV<T>& job = CurrentJobAs<TRCV<T>>(ckt);
    g.dcSweepVarName.clear();
    // A notice that the run may not go past ends it with the notice as the reason.
    if (!g.pendingNotice.empty() && !g.callBacks->AskContinueWithNotice(g.pendingNotice, L".dc"))
        throw TarvexError(g.pendingNotice);

    const int last = std::clamp(job.TRCVnestLevel, 0, 2);
    for (int i = 0; i <= last; ++i) {
        if (i == 0) g.dcSweepVarName = job.TRCVvName[0] == L"temp" ? L"temperature" : job.TRCVvName[0];
        // Checks each pair of names, so two temperature sweeps are refused as well.
        for (int j = i + 1; j <= last; ++j)
            if (job.TRCVvName[i] == job.TRCVvName[j])
                RaiseTarvexErrorStr(L"Duplicate source swept on .DC card: {:s}", job.TRCVvName[i]);
    }
    // Read before NormaliseSweep, which turns an unrecognised kind into lin; such a card therefore
    // gets no axis flag.
    const std::int32_t kind0 = job.TRCVsweepKind[0];
    const unsigned axis = IsLog(kind0)                                  ? kPlotLog
                          : (kind0 == kSweepLin || kind0 == kSweepList) ? kPlotLinear
                                                                        : 0u;

    double total = 1;
    for (int i = 0; i <= last; ++i) {
        NormaliseSweep(g, job, i);
        job.TRCVlistIndex[i] = 0;
        total *= NormalisedSweepPoints(job, i);
    }
    // Written as a negated comparison so that a total that is not a number is refused too.
    if (!(total <= kDcSweepMaxPoints))
        RaiseTarvexErrorStr(L"The .dc sweep of {:s} would need too many points.", job.TRCVvName[0]);

    ckt->CKTtime = 0;
    ckt->CKTdelta = 1.0;
    ckt->CKTdeltaOld.fill(1.0);
    ckt->order = 1;
    // Starting mode of the first point; of the earlier mode only the UIC bit is kept.
    ckt->mode = (ckt->mode & MODEUIC) | MODEDCTRANCURVE | MODEINITJCT;

    SweepPoint<T> p{ckt, job, {}, {}};
    for (int i = 0; i <= last; ++i) {
        const std::wstring& name = job.TRCVvName[i];
        // Voltage sources are tried first, then current sources, and only then the word "temp", so
        // a source of that name takes precedence over the temperature.
        GENinstance* source = FindSource(ckt, name, kVoltageSourceType);
        std::int32_t type = kVoltageSourceType;
        if (!source) {
            source = FindSource(ckt, name, kCurrentSourceType);
            type = kCurrentSourceType;
        }
        if (source) {
            job.TRCVvElt[i] = source;
            job.TRCVvType[i] = type;
            // Every sweep is put on its start value here, so SweepLoop can solve its first point
            // without setting anything.
            p.Set(i, job.TRCVvStart[i]);
            continue;
        }
        if (name != L"temp") RaiseTarvexErrorStr(L"DC sweep: Source \"{:s}\" not found", name);
        if (g.usesTempParam) {
            if (!g.callBacks->AskTempSweepWarning()) throw TarvexError(std::wstring(kTempWarning));
            LogWriteNotice(g, std::wstring(kTempWarning));
        }
        job.TRCVvElt[i] = nullptr;
        job.TRCVvType[i] = kTypeTemperature;
        p.Set(i, job.TRCVvStart[i]);
    }

    std::vector<std::wstring> names;
    CKTnames(names, ckt);
    const std::wstring scaleName = LookupHierName(g, L"", L"sweep");
    // Uses the normalised ends, so lists and replaced zero ends give the right direction; equal
    // ends count as forward.
    const unsigned direction = job.TRCVvStop[0] - job.TRCVvStart[0] >= 0 ? kPlotForward : kPlotReverse;
    RunDesc<T>* plot = BeginPlot(ckt, job.name, scaleName, names, kPlotReal | direction | axis, true);
    std::vector<std::wstring>().swap(names); // the plot holds its own copies: a large circuit's list goes now
    RemoveStaleOpRaw(g.rawPath);
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    // Shared by the normal and the error path. It also releases the list points, so the same job
    // cannot run a list sweep again until they are refilled.
    auto finish = [&] {
        StatusTextFunctionAssign(g, {});
        g.dcSweepVarType.clear();
        for (auto& list : job.TRCVvList) std::vector<double>().swap(list);
    };
    try {
        if (hooks.ASRCmaxTerms) hooks.ASRCmaxTerms(ckt);
        SweepLoop(ckt, job, p, plot);
    } catch (...) {
        // The points written so far stay readable; the sweep's error is the one to report.
        try {
            EndPlot(plot);
        } catch (...) {
        }
        finish();
        throw;
    }
    EndPlot(plot);
    finish();
    return 0;
}

// The templates are defined in this source file, so other units can link only against the two
// number types instantiated here.
#define TARVEX_DC_SWEEP(T)                                                                                    \
    template std::uint32_t DCtrCurv(CKTcircuit<T>*);                                                          \
    template bool DCsweepDone(TRCV<T>&, int, double);                                                         \
    template double DCsweepNext(TRCV<T>&, int, double);                                                       \
    template bool DCsweepMatchesSaveBias(const TRCV<T>&, int, double, double);
TARVEX_DC_SWEEP(solver_traits::Binary64T)
TARVEX_DC_SWEEP(solver_traits::Binary80T)
#undef TARVEX_DC_SWEEP

} // namespace tarvex
