// Option values into the task and the solver state. The options descriptor's
// rows give each option's type and id; conversions follow the row type, and
// the setter reads the variant alternative that type implies.
#include "engine/netlist/options/option_setter.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/task_job.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/options/option_number.h"
#include "engine/netlist/options/option_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/code_generator.h"
#include "engine/sparse/compiled_code.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

namespace tarvex {

namespace {

// Each name carries the line break that ends the type error message, which ApplyOptionValue builds
// from several log writes.
const wchar_t* ExpectedTypeName(std::uint32_t type) {
    switch (type) {
    case kOptionTypeFlag:
        return L"flag.\n";
    case kOptionTypeInteger:
        return L"integer.\n";
    case kOptionTypeReal:
        return L"real.\n";
    case kOptionTypeString:
        return L"string.\n";
    default:
        return L"something strange.\n";
    }
}

// Rounds toward zero and saturates: 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647. NaN has
// to be caught before the cast, because converting it to an integer is undefined behaviour.
std::int64_t TruncateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483648LL;
    return static_cast<std::int64_t>(std::trunc(v));
}

// Wraps instead of saturating: 4294967297 becomes 1. Reals have been limited by TruncateToInt32
// before they get here, so this matters only for values that arrived as integers.
std::int32_t Low32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

constexpr double kCelsiusToKelvin = 273.15;

// Option reals are stored in double whichever number type the run uses.
template <class T> double RealOption(const ParamVariant<T>& v) {
    return static_cast<double>(AsReal(v));
}

// The operators promote both operands to int, hence the casts back to 16 bits.
void SetTaskFlag(TSKtask& task, std::uint16_t bit, bool on) {
    if (on)
        task.flags = static_cast<std::uint16_t>(task.flags | bit);
    else
        task.flags = static_cast<std::uint16_t>(task.flags & ~bit);
}

} // namespace

// Turns "v(out)" into "out" and passes a text without the lower-case "v(" through as it is. The
// last closing parenthesis is the one that counts, so a name that contains parentheses survives:
// "v(a(1))" gives "a(1)". Text after it is dropped, and an opening without any closing raises an
// error.
std::wstring StripVoltageProbe(const std::wstring& value) {
    if (value.size() >= 2 && value[0] == L'v' && value[1] == L'(') {
        const std::size_t close = value.rfind(L')');
        if (close == std::wstring::npos || close < 2) RaiseTarvexErrorStr(L"Bad node name: {:s}", value);
        return value.substr(2, close - 2);
    }
    return value;
}

namespace {
// Acts only when the opening mark is the very first character. It takes the text up to the first
// closing mark, or all the rest when there is none: "(a)b" gives "a" and "(ab" gives "ab".
std::wstring StripEnclosed(const std::wstring& s, wchar_t open, wchar_t close) {
    if (s.empty() || s[0] != open) return s;
    // The search starts at 1 because backquotes use the same character on both sides; from 0 it
    // would find the opening mark again.
    const std::size_t end = s.find(close, 1);
    return s.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
}
} // namespace

std::wstring StripParentheses(const std::wstring& s) {
    return StripEnclosed(s, L'(', L')');
}

std::wstring StripBackquotes(const std::wstring& s) {
    return StripEnclosed(s, L'`', L'`');
}

// Works in three stages: find the row, convert the value to the alternative the row's type
// implies, then hand it to the setter of the current task's descriptor. An unknown name or a
// refusal by the setter raises an error, while a value of the wrong kind is only logged and gives
// 0. The result is 1 when the value was accepted.
template <class T> int ApplyOptionValue(CKTcircuit<T>* ckt, const wchar_t* name, const OptionValue* value) {
    // The options descriptor's rows are the option keyword table.
    const ParameterRow* row = FindOptionRow(name);
    if (!row) RaiseTarvexErrorCStr(L"Unknown option {:s}", name);

    ParamVariant<T> converted;
    bool typeError = false;
    // Each branch must leave the variant in the alternative the setter will read for this row
    // type, so a new type needs a branch here and an entry in ExpectedTypeName.
    switch (row->valueType) {
    // An integer goes through as given; a value of any other kind counts as 1.
    case kOptionTypeFlag:
        converted = value->kind == kOptionInteger ? value->integer : std::int64_t{1};
        break;
    // ParseOptionWords delivers every number as a real, so an integer option written as 100.7
    // comes through the real branch and is stored as 100. Flags, texts and lists are type errors.
    case kOptionTypeInteger:
        if (value->kind == kOptionInteger)
            converted = value->integer;
        else if (value->kind == kOptionReal)
            converted = TruncateToInt32(value->real);
        else
            typeError = true;
        break;
    case kOptionTypeReal:
        if (value->kind == kOptionInteger)
            converted = static_cast<RealOf<T>>(value->integer);
        else if (value->kind == kOptionReal)
            converted = static_cast<RealOf<T>>(value->real);
        else
            typeError = true;
        break;
    // Numbers are not turned into text: a string option takes a text value only.
    case kOptionTypeString:
        if (value->kind == kOptionText)
            converted = value->text;
        else
            typeError = true;
        break;
    default:
        RaiseInternalError(115);
    }

    if (typeError) {
        // The log is reached through the circuit's owner; without one the mismatch shows only in
        // the return value.
        if (ckt && ckt->owner) {
            SolverGlobalsCommon& g = OwnerOf(ckt);
            LogWriteNotice(g,
                           FormatWide(L"Error: bad type given for option {:s} --\n\ttype given was ", name));
            LogWrite(g, OptionValueKindName(value->kind));
            LogWriteNotice(g, L", type expected was ");
            LogWrite(g, ExpectedTypeName(row->valueType));
            if (value->kind == kOptionFlag)
                LogWrite(g, L"\t(Note that you must use an '=' to separate option name and value.)\n");
        }
        return 0;
    }
    // Without a circuit the call is a pure check: the name exists and the value fits its type, but
    // nothing is stored.
    if (!ckt) return 1;

    JOB* task = nullptr;
    // The value goes to the task of the deck being read, so a current task must exist before
    // options are applied; otherwise internal error 115 is raised.
    if (ckt->owner && OwnerOf(ckt).circuitDeck) task = OwnerOf(ckt).circuitDeck->currentTask.get();
    if (!task) RaiseInternalError(115);
    // The task's type picks the descriptor. All ones from its setter means refused, which is
    // raised as an error here so that a setting is not lost in silence.
    const AnalysisDescriptor<T>* descriptor = AnalysisTable<T>()[task->type];
    if (!descriptor || !descriptor->setParam ||
        descriptor->setParam(ckt, task, static_cast<std::int32_t>(row->id), &converted) == ~std::uint32_t{0})
        RaiseTarvexErrorCStr(L".option syntax error: You can't set a value to parameter \"{:s}\"", name);
    return 1;
}

namespace {

// The steps of SetTaskOption, one per group of options. Each answers true when
// the id is one of its group (and then stores the value), false to let the next
// step try; the ids of the groups do not overlap.

// The reals the task keeps as given.
constexpr std::pair<std::int32_t, double TSKtask::*> kPlainRealOptions[] = {
    {kOptGmin, &TSKtask::gmin},
    {kOptReltol, &TSKtask::reltol},
    {kOptAbstol, &TSKtask::abstol},
    {kOptVntol, &TSKtask::vntol},
    {kOptTrtol, &TSKtask::trtol},
    {kOptChgtol, &TSKtask::chgtol},
    {kOptPivtol, &TSKtask::pivtol},
    {kOptPivrel, &TSKtask::pivrel},
    {kOptDefl, &TSKtask::defl},
    {kOptDefw, &TSKtask::defw},
    {kOptDefad, &TSKtask::defad},
    {kOptDefas, &TSKtask::defas},
    {kOptGmax, &TSKtask::gmax},
    {kOptMinbreak, &TSKtask::minbreak},
    {kOptStepslewrate, &TSKtask::stepslewrate},
    {kOptFraamp, &TSKtask::fraamp},
    {kOptFravref, &TSKtask::fravref},
    {kOptBaudrate, &TSKtask::baudrate},
    {kOptDelay, &TSKtask::delay},
    {kOptMaxstep, &TSKtask::maxstep},
    {kOptPrintstep, &TSKtask::printstep},
    {kOptEffstart, &TSKtask::effstart},
    {kOptEffstop, &TSKtask::effstop},
    {kOptTseed, &TSKtask::tseed},
    {kOptPlotreltol, &TSKtask::plotreltol},
    {kOptPlotvntol, &TSKtask::plotvntol},
    {kOptPlotabstol, &TSKtask::plotabstol},
    {kOptRsercshunt, &TSKtask::rsercshunt},
    {kOptCshunt, &TSKtask::cshunt},
    {kOptCshuntintern, &TSKtask::cshuntintern},
    {kOptGshunt, &TSKtask::gshunt},
    {kOptZcrit, &TSKtask::zcrit},
    {kOptPtrantau, &TSKtask::ptrantau},
    {kOptPtranramp, &TSKtask::ptranramp},
    {kOptPtranmax, &TSKtask::ptranmax},
    {kOptGfloat, &TSKtask::gfloat},
    {kOptGfarad, &TSKtask::gfarad},
};

// The whole numbers the task keeps as given (the low 32 bits).
constexpr std::pair<std::int32_t, std::int32_t TSKtask::*> kPlainIntegerOptions[] = {
    {kOptItl1, &TSKtask::itl1},
    {kOptItl2, &TSKtask::itl2},
    {kOptItl4, &TSKtask::itl4},
    {kOptSrcsteps, &TSKtask::srcsteps},
    {kOptGminsteps, &TSKtask::gminsteps},
    {kOptBypass, &TSKtask::bypass},
    {kOptMinclocks, &TSKtask::minclocks},
    {kOptOversample, &TSKtask::oversample},
    {kOptPlotwinsize, &TSKtask::plotwinsize},
    {kOptOptimize, &TSKtask::optimize},
    {kOptSoaaccounting, &TSKtask::soaaccounting},
};

// Tolerances, conductances, default sizes, times and limits that the task keeps
// as given, as a magnitude, or (temperatures) converted from Celsius to kelvin.
template <class T>
bool SetTaskRealOption(TSKtask& task, SolverGlobals<T>& g, std::int32_t id, const ParamVariant<T>& value) {
    // An option stored unchanged needs only a row in the table. The switch below is for values
    // that are altered on the way in.
    for (const auto& [realId, field] : kPlainRealOptions) {
        if (realId == id) {
            task.*field = RealOption(value);
            return true;
        }
    }

    switch (id) {
    // From here to mindeltagmin the sign is dropped: -0.01 is stored as 0.01.
    case kOptSstol:
        task.sstol = std::fabs(RealOption(value));
        return true;
    case kOptFrastop:
        task.frastop = std::fabs(RealOption(value));
        return true;
    case kOptFrastart:
        task.frastart = std::fabs(RealOption(value));
        return true;
    case kOptMindeltagmin:
        task.mindeltagmin = std::fabs(RealOption(value));
        return true;
    // Temperatures are given in Celsius and kept in kelvin, so 27 is stored as 300.15. Code that
    // reads these fields must not add the offset again.
    case kOptTnom:
        task.tnom = RealOption(value) + kCelsiusToKelvin;
        return true;
    case kOptTemp:
        task.temp = RealOption(value) + kCelsiusToKelvin;
        return true;
    case kOptTrapdamp: {
        const double v = RealOption(value);
        task.trapdamp = v < 0 ? 0.0 : v; // a NaN stays NaN
        // The value is held between 0 and 0.1: -1 becomes 0 without a word, 0.5 is logged and
        // becomes 0.1. A NaN fails this comparison too and is not limited.
        if (task.trapdamp > 0.1) {
            static constexpr std::wstring_view kLimit = L"Limiting TrapDamp to .1";
            LogPrint(g, kLimit.data(), kLimit.size());
            task.trapdamp = 0.1;
        }
        return true;
    }
    default:
        return false;
    }
}

// Iteration limits, step counts and the other whole numbers of the task.
template <class T> bool SetTaskIntegerOption(TSKtask& task, std::int32_t id, const ParamVariant<T>& value) {
    for (const auto& [integerId, field] : kPlainIntegerOptions) {
        if (integerId == id) {
            task.*field = Low32(AsInteger(value));
            return true;
        }
    }

    switch (id) {
    case kOptMaxord:
        // Two orders exist: anything below 2, negative values included, gives 1, and anything from
        // 2 up gives 2.
        task.maxord = AsInteger(value) < 2 ? 1 : 2;
        return true;
    case kOptTolvifix:
        // Clamped while still 64 bits wide. Narrowing first would turn 4294967296 into 0 instead
        // of the upper limit 2.
        task.tolvifix = static_cast<std::int32_t>(std::clamp<std::int64_t>(AsInteger(value), 0, 2));
        return true;
    default:
        return false;
    }
}

// The task's switches: some follow the value given, the others a bare keyword turns on.
template <class T> bool SetTaskSwitchOption(TSKtask& task, std::int32_t id, const ParamVariant<T>& value) {
    // The ids in this first group can switch their bit off as well as on: 0 clears it and any
    // other integer sets it.
    switch (id) {
    case kOptGmincurrents:
        SetTaskFlag(task, kTaskGminCurrents, AsInteger(value) != 0);
        return true;
    case kOptThevInduc:
        SetTaskFlag(task, kTaskThevInduc, AsInteger(value) != 0);
        return true;
    case kOptDampinductors:
        SetTaskFlag(task, kTaskDampInductors, AsInteger(value) != 0);
        return true;
    case kOptTrytocompact:
        SetTaskFlag(task, kTaskTryToCompact, AsInteger(value) != 0);
        return true;
    case kOptAutognd:
        SetTaskFlag(task, kTaskAutoGnd, AsInteger(value) != 0);
        return true;

    // From here on the value is not read: naming the option sets the bit, and this function offers
    // no way to clear it again.
    case kOptNoopiter:
        SetTaskFlag(task, kTaskNoOpIter, true);
        return true;
    case kOptFlagloads:
        SetTaskFlag(task, kTaskFlagLoads, true);
        return true;
    case kOptFastaccess:
        SetTaskFlag(task, kTaskFastAccess, true);
        return true;
    case kOptAcct:
        SetTaskFlag(task, kTaskAcct, true);
        return true;
    case kOptNoachack:
        SetTaskFlag(task, kTaskNoAcHack, true);
        return true;
    case kOptStepgmin:
        task.stepgmin = 1;
        return true;
    default:
        return false;
    }
}

// The task's texts: the integration method, the FRA probes and the reference node.
template <class T> bool SetTaskTextOption(TSKtask& task, std::int32_t id, const ParamVariant<T>& value) {
    switch (id) {
    case kOptMethod: {
        const std::wstring& m = AsText(value);
        // Any text that begins with "trap" is taken, so "trapezoidal" works too, but "gear" has to
        // match in full. Both tests are case-sensitive. An unknown method raises before
        // task.method is written, so the earlier choice stands.
        if (m.compare(0, 4, L"trap") == 0 && m.size() >= 4)
            task.method = 1;
        else if (m == L"gear")
            task.method = 2;
        else
            RaiseTarvexError(L"Unknown integration method");
        return true;
    }
    case kOptFrain:
        // The probe is kept as a bare name, so "v(out)" and "out" mean the same.
        task.frain = StripVoltageProbe(AsText(value));
        return true;
    case kOptFraout:
        task.fraout = StripVoltageProbe(AsText(value));
        return true;
    case kOptReferencenode:
        task.referencenode = AsText(value);
        // Parentheses come off before backquotes, so "(`n1`)" gives "n1". The other nesting,
        // "`(n1)`", loses only its backquotes and keeps the parentheses.
        if (!task.referencenode.empty())
            task.referencenode = StripBackquotes(StripParentheses(task.referencenode));
        return true;
    default:
        return false;
    }
}

// Listings and result files: what the solver state prints and writes.
template <class T> bool SetOutputOption(SolverGlobals<T>& g, std::int32_t id, const ParamVariant<T>& value) {
    switch (id) {
    case kOptList:
        g.PrintListing = 1;
        return true;
    case kOptNomarch:
        g.marchState = 0;
        return true;
    case kOptDebugop:
        g.debugOp = 1;
        return true;
    case kOptLoginternals:
        g.logInternals = 1;
        return true;
    case kOptFlatnetlist:
        g.flatNetlistPath = StripBackquotes(StripParentheses(AsText(value)));
        return true;
    case kOptTopologycheck:
        g.topologyCheck = static_cast<std::uint32_t>(Low32(AsInteger(value)));
        return true;
    case kOptNumdgt: {
        // Only the threshold is kept, not the number of digits: 6 gives 0 and 7 gives 1.
        const std::uint8_t wanted = AsInteger(value) > 6 ? 1 : 0;
        if (g.rawFile != nullptr) {
            // A waveform file is being written: its precision cannot change.
            if (wanted != g.highPrecisionRaw)
                LogWriteNoticeAlways(g, L"numdgt can not be changed within the same .raw file.\n");
        } else {
            g.highPrecisionRaw = wanted;
        }
        // True even when the change was turned down, because the id belongs to this group. False
        // would pass it to the next step and end as a refused option.
        return true;
    }
    case kOptMeasdgt:
        g.measDgt = static_cast<std::uint32_t>(Low32(AsInteger(value)));
        return true;
    // The formats are compared in lower case and in full, and an unknown one raises an error, in
    // contrast to the angle option below, which only logs.
    case kOptMeascplxfmt: {
        const std::wstring& f = AsText(value);
        if (f == L"polar")
            g.measCplxFmt = 1;
        else if (f == L"cartesian")
            g.measCplxFmt = 2;
        else if (f == L"bode")
            g.measCplxFmt = 3;
        else
            RaiseTarvexError(
                L"Unknown complex number format, should be one of \"polar\", \"Cartesian\", or \"Bode\".");
        return true;
    }
    case kOptOptionAngle: {
        // The first letter alone decides, so "d", "deg" and "degrees" are equal. Any other text,
        // an empty one included, is logged and leaves the angle unit as it was.
        const std::wstring& a = AsText(value);
        if (!a.empty() && a[0] == L'd')
            g.RadianMeasure = 0;
        else if (!a.empty() && a[0] == L'r')
            g.RadianMeasure = 1;
        else
            LogWriteNotice(g, L".option option_angle should be Degree or Raidan");
        return true;
    }
    default:
        return false;
    }
}

// How the solver runs: source stepping, Thevenin limits, the compiled matrix
// passes, threads, the stamp cache and the steady-state delay.
template <class T> bool SetSolverOption(SolverGlobals<T>& g, std::int32_t id, const ParamVariant<T>& value) {
    switch (id) {
    case kOptSrcstepmethod:
        // The sense is inverted on storing: option value 0 is kept as 1, and every other value as
        // 0.
        g.srcStepMethod = AsInteger(value) == 0 ? 1 : 0;
        return true;
    case kOptThevlim:
        g.thevlim = RealOption(value);
        return true;
    case kOptFloatthevlim:
        g.floatthevlim = RealOption(value);
        return true;
    case kOptCompilematrix1:
        // Negative values give 0 and large ones the highest method. That limit is 2 when the
        // number type has kExtended set and 3 otherwise, so the same card can select different
        // methods in the two kinds of run.
        SetFactorMethodOption(g, ClampToLimit(AsInteger(value), T::kExtended ? 2 : 3));
        return true;
    case kOptCompilematrix2:
        SetSolveMethodOption(g, ClampToLimit(AsInteger(value), 2));
        return true;
    case kOptThreads:
        // The count has to be stored first, since SetSolverThreads is given nothing but the solver
        // state.
        g.solverThreads = static_cast<std::uint32_t>(Low32(AsInteger(value)));
        SetSolverThreads(g);
        return true;
    case kOptThreads1:
    case kOptThreads2:
    case kOptThreads3:
    case kOptThreads4:
        // The slot is the distance from kOptThreads1, so the ids of these options must stay
        // consecutive. Counts are held to 1 through 32: 0 gives 1 and 100 gives 32.
        g.passThreads[static_cast<std::size_t>(id - kOptThreads1)] =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(AsInteger(value), 1, 32));
        return true;
    case kOptCache:
        SetStampCacheOption(g, Low32(AsInteger(value)));
        return true;
    case kOptStstdelay:
        g.stStDelay = RealOption(value);
        return true;
    default:
        return false;
    }
}

} // namespace

// `job` must really be a TSKtask, since the cast is not checked, and the circuit needs an owner.
// Returns 0 when the option was taken and all ones when it was refused. A bad text, such as an
// unknown integration method, raises an error from within a step instead.
template <class T>
std::uint32_t SetTaskOption(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    constexpr std::uint32_t kRefused = ~std::uint32_t{0};
    // Ids outside these bounds are refused before the job or the circuit is touched. An option
    // added below the first or above the last id stays refused until the bounds move with it.
    if (id < kOptGmin || id > kOptLoginternals) return kRefused;
    TSKtask& task = *static_cast<TSKtask*>(job);
    SolverGlobals<T>& g = OwnerOf(ckt);

    // Accepted for compatibility; they change nothing.
    if (id == kOptOldlimit || id == kOptKeepopinfo) return 0;
    // The chain stops at the first step that answers true. An id that no step knows falls through
    // to the refusal below, so a new option needs a table row or a case in one of them.
    if (SetTaskRealOption(task, g, id, *value) || SetTaskIntegerOption(task, id, *value) ||
        SetTaskSwitchOption(task, id, *value) || SetTaskTextOption(task, id, *value) ||
        SetOutputOption(g, id, *value) || SetSolverOption(g, id, *value))
        return 0;
    return kRefused; // run figures and the rows without a setting
}

// Answers from the circuit and not from the task, whose parameter is unused: a value just stored
// by SetTaskOption does not show here until the circuit itself holds it. An id without an answer
// gives all ones and leaves *value alone.
template <class T>
std::uint32_t QueryTaskOption(CKTcircuit<T>* ckt, JOB*, std::int32_t id, ParamVariant<T>* value) {
    switch (id) {
    // The offset added on setting is taken off again, so 300.15 kelvin is reported as 27.
    case kOptTnom:
        *value = static_cast<RealOf<T>>(ckt->tnom - kCelsiusToKelvin);
        return 0;
    case kOptTemp:
        *value = static_cast<RealOf<T>>(ckt->temp - kCelsiusToKelvin);
        return 0;
    // The index is the distance from kOptTotiter, so these ids must keep the order of the
    // iterationCounts array.
    case kOptTotiter:
    case kOptTraniter:
    case kOptTranpoints:
    case kOptAccept:
    case kOptRejected:
        *value = static_cast<std::int64_t>(ckt->iterationCounts[static_cast<std::size_t>(id - kOptTotiter)]);
        return 0;
    case kOptMethod:
        // Method 1 has two names, told apart by modifiedTrap; every other number is reported as
        // "Gear". The explicit wstring makes the variant hold its text alternative.
        if (ckt->method == 1)
            *value = std::wstring(ckt->modifiedTrap ? L"modified trap" : L"trap");
        else
            *value = std::wstring(L"Gear");
        return 0;
    case kOptMatrixSize:
    case kOptFillins:
        // A circuit that has not been set up has no matrix: size and fill-ins are 0.
        if (!ckt->matrix)
            *value = std::int64_t{0};
        else
            *value =
                static_cast<std::int64_t>(id == kOptMatrixSize ? ckt->matrix->Size : ckt->matrix->Fillins);
        return 0;
    default:
        return ~std::uint32_t{0};
    }
}

// Only the functions called from elsewhere are listed. The step templates are local to this source
// and are instantiated through SetTaskOption.
#define TARVEX_OPTION_SETTER(T)                                                                              \
    template int ApplyOptionValue(CKTcircuit<T>*, const wchar_t*, const OptionValue*);                       \
    template std::uint32_t SetTaskOption(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);              \
    template std::uint32_t QueryTaskOption(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);
TARVEX_OPTION_SETTER(solver_traits::Binary64T)
TARVEX_OPTION_SETTER(solver_traits::Binary80T)

} // namespace tarvex
