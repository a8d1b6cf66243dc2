// FRA source set-up: rpar of every source is checked; in an FRA analysis every
// enabled source's parameters, its group-size and amplitude tables are checked
// and resolved and its plan is built, logged and normalised (the sum of a
// group's sines, sampled over its slowest period, sets the scale that makes the
// stimulus swing by the largest amplitude from peak to peak, and each group is
// fitted to the stimulus the one before leaves); then the
// reference and internal nodes and the matrix elements. Also the plan queries
// of the transient.
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/spect/spect_device.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Checks the sources' parameters and prepares everything the transient needs before its first
// load. SPECTsetup computes the conductance first, because BuildSpectPlan scales voltage stimuli
// with it; the plan is then built from checked tables and normalised group by group in playing
// order. Bad input ends the set-up by raising an error, so later steps can rely on the ranges
// tested before them. The queries at the end read the finished instances, and SPECTfraEndTime
// gives a useful time only once the plans exist.
[[noreturn]] void RaiseSpectRange(const std::wstring& instance, std::wstring_view parameter) {
    RaiseTarvexErrorArgs(L"Instance {}: Parameter \"{}\" out of range.", instance, parameter);
}

[[noreturn]] void RaiseSpectMissing(const std::wstring& instance, std::wstring_view parameter) {
    RaiseTarvexErrorArgs(L"Instance {}: Missing parameter \"{}\".", instance, parameter);
}

// A table of more than one number: pairs of positive values over increasing frequencies.
void CheckSpectTable(const std::vector<double>& table, const std::wstring& prefix, const std::wstring& yMessage) {
    // A lone number has odd length and would be refused, so both callers turn it into a constant
    // table before this check.
    if (table.size() % 2 != 0) RaiseTarvexErrorArgs(L"{}Table length must be multiple of 2.", prefix);
    for (std::size_t k = 0; k + 1 < table.size(); k += 2) {
        // SPECTtableValue takes the logarithm of these values, so 0 is refused as well. Writing
        // the test as a negated comparison makes a NaN fail too.
        if (!(table[k + 1] > 0)) RaiseTarvexErrorArgs(L"{}", yMessage);
        // Equal frequencies are refused because the interpolation divides by the difference of
        // their logarithms. The first frequency is not tested here, as it may be 0.
        if (k >= 2 && !(table[k] > table[k - 2])) RaiseTarvexErrorArgs(L"{}X-values must be increasing monotonically.", prefix);
    }
}

// The plan is computed in double for both number types, so wider values are rounded here.
template <class R> std::vector<double> AsDoubles(const std::vector<R>& v) { return std::vector<double>(v.begin(), v.end()); }

template <class T> std::vector<double> GroupSizeTable(const SPECTinstance<T>& here) {
    const std::wstring& name = here.name;
    std::vector<double> table = AsDoubles(here.nmax);
    // One pair holds for all frequencies, so without nmax each group gets a single frequency.
    if (table.empty()) return {0, 1};
    // For a lone number this tests the group size, for a table its first frequency. It has to come
    // before the rewrite below, which puts a 0 in that place.
    if (!(table[0] > 0)) RaiseSpectRange(name, L"NMAX");
    if (table.size() == 1) table = {0, table[0]};
    else
        CheckSpectTable(table, FormatWide(L"Instance {}, NMAX: ", name),
                        FormatWide(L"Instance {}, NMAX: Y-values must be positive.", name));
    // A group must hold at least one frequency: a size that rounds below 1
    // would leave groups without any.
    for (std::size_t k = 1; k < table.size(); k += 2)
        if (std::llround(table[k]) < 1) RaiseSpectRange(name, L"NMAX");
    return table;
}

// Picks the first form that applies: pp, then the full ramp, then pp0 alone as a constant, then a
// constant 0.001 if nothing was given. Other mixtures, such as f0 without f1, raise an error.
template <class T> std::vector<double> AmplitudeTable(SolverGlobals<T>& g, const SPECTinstance<T>& here) {
    const std::wstring& name = here.name;
    const bool f0 = here.Has(kSpectF0Given), f1 = here.Has(kSpectF1Given);
    const bool pp0 = here.Has(kSpectPp0Given), pp1 = here.Has(kSpectPp1Given);
    if (here.Has(kSpectPpGiven)) {
        if (f0 || f1 || pp0 || pp1)
            LogWriteNotice(g, FormatWide(L"Instance {}: PP PWL, and PP0/PP1/F0/F1 specified. Using PP.\n", name));
        std::vector<double> table = AsDoubles(here.pp);
        if (table.size() == 1) {
            if (!(table[0] > 0)) RaiseSpectRange(name, L"pp");
            return {0, table[0]};
        }
        // A pp given without values stays empty, and NormaliseGroup then uses 0.001 for each
        // frequency.
        if (!table.empty())
            CheckSpectTable(table, FormatWide(L"Instance {}, PP: ", name),
                            FormatWide(L"Instance {}, PP: Y-values must be positive.", name));
        return table;
    }
    if (f0 && f1 && pp0 && pp1) {
        if (!(here.f0 > 0)) RaiseSpectRange(name, L"f0");
        if (!(here.f1 > here.f0)) RaiseSpectRange(name, L"f1");
        if (!(here.pp0 > 0)) RaiseSpectRange(name, L"pp0");
        if (!(here.pp1 > 0)) RaiseSpectRange(name, L"pp1");
        // Two points make a straight line on logarithmic axes, held constant outside them. From
        // 0.01 at 1 kHz to 0.001 at 100 kHz, the value at 10 kHz is about 0.00316.
        return {double(here.f0), double(here.pp0), double(here.f1), double(here.pp1)};
    }
    if (pp0 && !pp1 && !f0 && !f1) return {0, double(here.pp0)};
    if (!f0 && !f1 && !pp0 && !pp1) return {0, 0.001};
    RaiseTarvexErrorArgs(L"Instance {}, Incomplete PP0/PP1/F0/F1 specified.", name);
}

template <class T> void CheckSpectParameters(SPECTinstance<T>& here) {
    const std::wstring& name = here.name;
    if (!here.Has(kSpectFstartGiven)) RaiseSpectMissing(name, L"fstart");
    if (!(here.fstart > 0)) RaiseSpectRange(name, L"fstart");
    if (!here.Has(kSpectFendGiven)) RaiseSpectMissing(name, L"fend");
    if (!(here.fend > here.fstart)) RaiseSpectRange(name, L"fend");
    // The plan divides by oct when it is below 1, so 0 cannot be let through.
    if (!(here.oct > 0)) RaiseSpectRange(name, L"oct");
    if (!(here.fcoarse >= 0)) RaiseSpectRange(name, L"fcoarse");
    if (!(here.tavgmin >= 0)) RaiseSpectRange(name, L"tavgmin");
    if (!(here.delay >= 0)) RaiseSpectRange(name, L"delay");
    if (here.Has(kSpectTsettleGiven) && !(here.tsettle >= 0)) RaiseSpectRange(name, L"tsettle");
    // Sorting comes first because unique only drops neighbours that are equal. Each remaining
    // value gets a group of its own, so {1k, 5k, 1k} must become {1k, 5k} or 1k would be played
    // twice.
    std::sort(here.flist.begin(), here.flist.end());
    here.flist.erase(std::unique(here.flist.begin(), here.flist.end()), here.flist.end());
    for (const auto f : here.flist)
        if (!(f > 0)) RaiseSpectRange(name, L"flist");
}

// The group's amplitudes and the factor that turns the sum of its sines into
// the injected current; the samples of the sum it took.
template <class T>
std::vector<double> NormaliseGroup(SolverGlobals<T>& g, const SPECTinstance<T>& here,
                                   const std::vector<double>& pp, SPECTgroup& group) {
    double maxAmp = 0;
    group.amps.clear();
    for (const double f : group.freqs) {
        group.amps.push_back(pp.empty() ? 0.001 : SPECTtableValue(pp, f));
        maxAmp = std::max(maxAmp, group.amps.back());
    }
    // The sum is sampled at a hundredth of the fastest period over one slowest period, so a group
    // from 1 kHz to 1 MHz takes about 100000 samples. That can be slow, hence the look at the
    // cancel flag before each one; the error passes through BuildSpectPlan, which puts the status
    // text back.
    const std::vector<double> samples = SPECTsampleGroup(group, [&g] {
        if (g.cancelRequested.load(std::memory_order_relaxed) & 1) RaiseTarvexError(L"");
    });
    // Starting from 0 loses nothing, since the first sample is at time 0, where all sines are 0.
    double smax = 0, smin = 0;
    for (const double s : samples) {
        smax = std::max(smax, s);
        smin = std::min(smin, s);
    }
    // A single tone of amplitude 0.01 swings from -0.01 to 0.01, so the factor is 0.01 / 0.02 =
    // 0.5 and the result swings by 0.01. A sum without any swing gets 0, which also makes
    // SPECTcontinueGroup leave its phase at 0.
    group.stimulusScale = smax > smin ? maxAmp / (smax - smin) : 0.0;
    // A voltage amplitude becomes the current that produces it across rpar: 1 mV at 0.001 ohm, or
    // 1000 S, is 1 A.
    if (!here.currentMode) group.stimulusScale *= static_cast<double>(here.conductance);
    return samples;
}

// The stimulus never jumps: a jump at a group change would kick the circuit
// into ringing that the next windows measure along with the tone. The first
// group swells in over its settling time from the rest the circuit starts in;
// every later one takes the current up where the one before left it.
template <class T>
void NormalisePlan(SolverGlobals<T>& g, const SPECTinstance<T>& here, const std::vector<double>& pp,
                   std::vector<SPECTgroup>& plan) {
    // The order matters: SPECTcontinueGroup works out the current at the end of the previous group
    // from its scale, phaseTime and fadeIn, so that group must be finished first.
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const std::vector<double> samples = NormaliseGroup(g, here, pp, plan[k]);
        if (k == 0) {
            plan[k].phaseTime = 0;
            // This spans the settling time plus four step limits, so the swell is complete when
            // the measurement window opens.
            plan[k].fadeIn = plan[k].tMeasStart - plan[k].tStart;
        } else {
            SPECTcontinueGroup(plan[k - 1], plan[k], samples);
        }
    }
}

std::wstring JoinFrequencies(const std::vector<double>& freqs) {
    std::wstring text;
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        if (i) text += L", ";
        text += FormatWide(L"{}", freqs[i]);
    }
    return text;
}

template <class T> void BuildSpectPlan(SolverGlobals<T>& g, SPECTinstance<T>& here) {
    // Comes first because it sorts flist before it is copied below and makes sure fend is positive
    // before the division by it.
    CheckSpectParameters(here);
    SpectPlanInputs in;
    in.nmax = GroupSizeTable(here);
    const std::vector<double> pp = AmplitudeTable(g, here);
    in.flist = AsDoubles(here.flist);
    in.tsettleGiven = here.Has(kSpectTsettleGiven);
    // Kept in the instance only; with tsettleGiven false, SPECTbuildPlan works out a wait for each
    // group from its own lowest frequency and ignores this value.
    if (!in.tsettleGiven) here.tsettle = typename T::Real(10) / here.fend;
    in.delay = static_cast<double>(here.delay);
    in.fstart = static_cast<double>(here.fstart);
    in.fend = static_cast<double>(here.fend);
    in.oct = static_cast<double>(here.oct);
    in.fcoarse = static_cast<double>(here.fcoarse);
    in.tavgmin = static_cast<double>(here.tavgmin);
    in.tsettle = static_cast<double>(here.tsettle);

    const std::wstring name = here.name;
    // The name is captured by value, so the text function does not depend on this call's
    // variables. The earlier function is kept because both the normal and the failing way out must
    // put it back.
    std::function<std::wstring()> previous = ExchangeStatusText(g, [name] {
        return FormatWide(L"Preparing instance {}. If this takes too long, reduce maximum number of simultaneous "
                          L"frequencies.",
                          name);
    });
    g.callBacks->StatusChanged();
    try {
        here.plan = SPECTbuildPlan(in);
        if (here.plan.empty()) RaiseTarvexErrorArgs(L"Instance {}: The FRA frequency plan is empty.", name);
        // Logged before the sampling, so the groups can be read even if that is slow or gets
        // cancelled.
        for (const SPECTgroup& group : here.plan)
            LogWriteAlways(g, FormatWide(L"FRA {}", name) +
                                  FormatWide(L" - Simultaneous Frequencies: [{}]\n", JoinFrequencies(group.freqs)));
        NormalisePlan(g, here, pp, here.plan);
    } catch (...) {
        StatusTextFunctionAssign(g, std::move(previous));
        g.callBacks->StatusChanged();
        throw;
    }
    StatusTextFunctionAssign(g, std::move(previous));
    g.callBacks->StatusChanged();
}

template <class T> std::int32_t SpectNode(CKTcircuit<T>* circuit, const std::wstring& instance, const std::wstring& node,
                                          const wchar_t* format) {
    const std::uint32_t number = CKTnodeNumberByName(circuit, node);
    // Tested while still unsigned, before the conversion to the signed type used for node fields.
    if (number == kNoNodeNumber) RaiseTarvexErrorArgs(format, instance, node);
    return static_cast<std::int32_t>(number);
}

} // namespace

template <class T> void SPECTsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    // Cleared once ahead of the loop, so entries of an earlier set-up do not survive and the
    // instances below can each add their own.
    g.fra.extraOutputs.clear();
    const bool fra = CKTisFraAnalysis(circuit);
    for (auto& entry : SPECTmodels(circuit)) {
        for (SPECTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // Disabled sources are checked too, since the load stamps their conductance all the
            // same.
            if (!(here.rpar > R(0))) RaiseSpectRange(here.name, L"rpar");
            here.conductance = R(1) / here.rpar;
            if (fra && here.enabled) BuildSpectPlan(g, here);
            // No simulated time is negative, so the first FRA load at time 0 differs from this and
            // evaluates the stimulus.
            here.lastTime = -1;
            if (!here.refNodeName.empty())
                here.refNode = SpectNode(circuit, here.name, here.refNodeName, L"Instance {}, Unknown REFNODE \"{}\".");
            if (!here.intNodeName.empty()) {
                here.intNode = SpectNode(circuit, here.name, here.intNodeName, L"Instance {}, Unknown INTNODE \"{}\".");
                g.fra.extraOutputs[here.name] = here.intNodeName;
            }
            const std::int32_t p = here.PosNode();
            const std::int32_t n = here.NegNode();
            // The elements are fetched for ground terminals as well; the load skips those when it
            // stamps.
            here.posPos = spGetElement(*matrix, p, p);
            here.negNeg = spGetElement(*matrix, n, n);
            here.posNeg = spGetElement(*matrix, p, n);
            here.negPos = spGetElement(*matrix, n, p);
            CKTconnectNodes(g, p, n);
        }
    }
}

// True as soon as a model exists, even if none of its instances is live or enabled.
template <class T> bool SPECTpresent(CKTcircuit<T>* circuit) { return !SPECTmodels(circuit).empty(); }

// Being mentioned is enough: a source with acmag 0 still counts.
template <class T> bool SPECThasAcStimulus(CKTcircuit<T>* circuit) {
    for (auto& entry : SPECTmodels(circuit))
        for (const SPECTinstance<T>& here : entry.instances)
            if (here.IsLive() && here.enabled && here.Has(kSpectAcMentioned)) return true;
    return false;
}

template <class T> double SPECTfraEndTime(CKTcircuit<T>* circuit) {
    double end = 0;
    for (auto& entry : SPECTmodels(circuit))
        for (const SPECTinstance<T>& here : entry.instances)
            if (here.IsLive() && here.enabled && !here.plan.empty()) end = std::max(end, here.plan.back().tEnd);
    return end;
}

#define TARVEX_SPECT_SETUP(T)                                                                                \
    template double SPECTfraEndTime<T>(CKTcircuit<T>*);
TARVEX_SPECT_SETUP(solver_traits::Binary64T)
TARVEX_SPECT_SETUP(solver_traits::Binary80T)
#undef TARVEX_SPECT_SETUP
TARVEX_INSTANTIATE_SLOT(SetupSlot, SPECTsetup)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, SPECTpresent)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, SPECThasAcStimulus)

} // namespace tarvex
