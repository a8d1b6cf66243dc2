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
#include <variant>

namespace tarvex {

namespace {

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

std::int64_t TruncateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483648LL;
    return static_cast<std::int64_t>(std::trunc(v));
}

std::int32_t Low32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

template <class T> double RealOfVariant(ParamVariant<T>* v) {
    return static_cast<double>(AsReal(*v));
}
template <class T> std::int64_t IntOfVariant(ParamVariant<T>* v) {
    return AsInteger(*v);
}
template <class T> const std::wstring& TextOfVariant(ParamVariant<T>* v) {
    return AsText(*v);
}

void SetTaskFlag(TSKtask& task, std::uint16_t bit, bool on) {
    if (on)
        task.flags = static_cast<std::uint16_t>(task.flags | bit);
    else
        task.flags = static_cast<std::uint16_t>(task.flags & ~bit);
}

} // namespace

std::wstring StripVoltageProbe(const std::wstring& value) {
    if (value.size() >= 2 && value[0] == L'v' && value[1] == L'(') {
        const std::size_t close = value.rfind(L')');
        if (close == std::wstring::npos || close < 2) RaiseTarvexErrorStr(L"Bad node name: {:s}", value);
        return value.substr(2, close - 2);
    }
    return value;
}

namespace {
std::wstring StripEnclosed(const std::wstring& s, wchar_t open, wchar_t close) {
    if (s.empty() || s[0] != open) return s;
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

template <class T> int ApplyOptionValue(CKTcircuit<T>* ckt, const wchar_t* name, const OptionValue* value) {
    // The options descriptor's rows are the option keyword table.
    const ParameterRow* row = FindOptionRow(name);
    if (!row) RaiseTarvexErrorCStr(L"Unknown option {:s}", name);

    ParamVariant<T> converted;
    bool typeError = false;
    switch (row->valueType) {
    case kOptionTypeFlag:
        converted = value->kind == kOptionInteger ? value->integer : std::int64_t{1};
        break;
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
    if (!ckt) return 1;

    JOB* task = nullptr;
    if (ckt->owner && OwnerOf(ckt).circuitDeck) task = OwnerOf(ckt).circuitDeck->currentTask.get();
    if (!task) RaiseInternalError(115);
    const AnalysisDescriptor<T>* descriptor = AnalysisTable<T>()[task->type];
    if (!descriptor || !descriptor->setParam ||
        descriptor->setParam(ckt, task, static_cast<std::int32_t>(row->id), &converted) == ~std::uint32_t{0})
        RaiseTarvexErrorCStr(L".option syntax error: You can't set a value to parameter \"{:s}\"", name);
    return 1;
}

template <class T>
std::uint32_t SetTaskOption(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    constexpr std::uint32_t kRefused = ~std::uint32_t{0};
    if (id < kOptGmin || id > kOptLoginternals) return kRefused;
    TSKtask& task = *static_cast<TSKtask*>(job);
    SolverGlobals<T>& g = OwnerOf(ckt);

    switch (id) {
    case kOptGmin:
        task.gmin = RealOfVariant<T>(value);
        break;
    case kOptReltol:
        task.reltol = RealOfVariant<T>(value);
        break;
    case kOptAbstol:
        task.abstol = RealOfVariant<T>(value);
        break;
    case kOptVntol:
        task.vntol = RealOfVariant<T>(value);
        break;
    case kOptTrtol:
        task.trtol = RealOfVariant<T>(value);
        break;
    case kOptChgtol:
        task.chgtol = RealOfVariant<T>(value);
        break;
    case kOptPivtol:
        task.pivtol = RealOfVariant<T>(value);
        break;
    case kOptPivrel:
        task.pivrel = RealOfVariant<T>(value);
        break;
    case kOptDefl:
        task.defl = RealOfVariant<T>(value);
        break;
    case kOptDefw:
        task.defw = RealOfVariant<T>(value);
        break;
    case kOptDefad:
        task.defad = RealOfVariant<T>(value);
        break;
    case kOptDefas:
        task.defas = RealOfVariant<T>(value);
        break;
    case kOptGmax:
        task.gmax = RealOfVariant<T>(value);
        break;
    case kOptMinbreak:
        task.minbreak = RealOfVariant<T>(value);
        break;
    case kOptStepslewrate:
        task.stepslewrate = RealOfVariant<T>(value);
        break;
    case kOptFraamp:
        task.fraamp = RealOfVariant<T>(value);
        break;
    case kOptFravref:
        task.fravref = RealOfVariant<T>(value);
        break;
    case kOptBaudrate:
        task.baudrate = RealOfVariant<T>(value);
        break;
    case kOptDelay:
        task.delay = RealOfVariant<T>(value);
        break;
    case kOptMaxstep:
        task.maxstep = RealOfVariant<T>(value);
        break;
    case kOptPrintstep:
        task.printstep = RealOfVariant<T>(value);
        break;
    case kOptEffstart:
        task.effstart = RealOfVariant<T>(value);
        break;
    case kOptEffstop:
        task.effstop = RealOfVariant<T>(value);
        break;
    case kOptTseed:
        task.tseed = RealOfVariant<T>(value);
        break;
    case kOptPlotreltol:
        task.plotreltol = RealOfVariant<T>(value);
        break;
    case kOptPlotvntol:
        task.plotvntol = RealOfVariant<T>(value);
        break;
    case kOptPlotabstol:
        task.plotabstol = RealOfVariant<T>(value);
        break;
    case kOptRsercshunt:
        task.rsercshunt = RealOfVariant<T>(value);
        break;
    case kOptCshunt:
        task.cshunt = RealOfVariant<T>(value);
        break;
    case kOptCshuntintern:
        task.cshuntintern = RealOfVariant<T>(value);
        break;
    case kOptGshunt:
        task.gshunt = RealOfVariant<T>(value);
        break;
    case kOptZcrit:
        task.zcrit = RealOfVariant<T>(value);
        break;
    case kOptPtrantau:
        task.ptrantau = RealOfVariant<T>(value);
        break;
    case kOptPtranramp:
        task.ptranramp = RealOfVariant<T>(value);
        break;
    case kOptPtranmax:
        task.ptranmax = RealOfVariant<T>(value);
        break;
    case kOptGfloat:
        task.gfloat = RealOfVariant<T>(value);
        break;
    case kOptGfarad:
        task.gfarad = RealOfVariant<T>(value);
        break;

    case kOptSstol:
        task.sstol = std::fabs(RealOfVariant<T>(value));
        break;
    case kOptFrastop:
        task.frastop = std::fabs(RealOfVariant<T>(value));
        break;
    case kOptFrastart:
        task.frastart = std::fabs(RealOfVariant<T>(value));
        break;
    case kOptMindeltagmin:
        task.mindeltagmin = std::fabs(RealOfVariant<T>(value));
        break;

    case kOptTnom:
        task.tnom = RealOfVariant<T>(value) + 273.15;
        break;
    case kOptTemp:
        task.temp = RealOfVariant<T>(value) + 273.15;
        break;

    case kOptTrapdamp: {
        const double v = RealOfVariant<T>(value);
        task.trapdamp = v < 0 ? 0.0 : v; // a NaN stays NaN
        if (task.trapdamp > 0.1) {
            static constexpr std::wstring_view kLimit = L"Limiting TrapDamp to .1";
            LogPrint(g, kLimit.data(), kLimit.size());
            task.trapdamp = 0.1;
        }
        break;
    }

    case kOptItl1:
        task.itl1 = Low32(IntOfVariant<T>(value));
        break;
    case kOptItl2:
        task.itl2 = Low32(IntOfVariant<T>(value));
        break;
    case kOptItl4:
        task.itl4 = Low32(IntOfVariant<T>(value));
        break;
    case kOptSrcsteps:
        task.srcsteps = Low32(IntOfVariant<T>(value));
        break;
    case kOptGminsteps:
        task.gminsteps = Low32(IntOfVariant<T>(value));
        break;
    case kOptBypass:
        task.bypass = Low32(IntOfVariant<T>(value));
        break;
    case kOptMinclocks:
        task.minclocks = Low32(IntOfVariant<T>(value));
        break;
    case kOptOversample:
        task.oversample = Low32(IntOfVariant<T>(value));
        break;
    case kOptPlotwinsize:
        task.plotwinsize = Low32(IntOfVariant<T>(value));
        break;
    case kOptOptimize:
        task.optimize = Low32(IntOfVariant<T>(value));
        break;
    case kOptSoaaccounting:
        task.soaaccounting = Low32(IntOfVariant<T>(value));
        break;
    case kOptMaxord:
        task.maxord = IntOfVariant<T>(value) < 2 ? 1 : 2;
        break;
    case kOptTolvifix:
        task.tolvifix = static_cast<std::int32_t>(std::clamp<std::int64_t>(IntOfVariant<T>(value), 0, 2));
        break;

    case kOptGmincurrents:
        SetTaskFlag(task, kTaskGminCurrents, IntOfVariant<T>(value) != 0);
        break;
    case kOptThevInduc:
        SetTaskFlag(task, kTaskThevInduc, IntOfVariant<T>(value) != 0);
        break;
    case kOptDampinductors:
        SetTaskFlag(task, kTaskDampInductors, IntOfVariant<T>(value) != 0);
        break;
    case kOptTrytocompact:
        SetTaskFlag(task, kTaskTryToCompact, IntOfVariant<T>(value) != 0);
        break;
    case kOptAutognd:
        SetTaskFlag(task, kTaskAutoGnd, IntOfVariant<T>(value) != 0);
        break;

    case kOptNoopiter:
        SetTaskFlag(task, kTaskNoOpIter, true);
        break;
    case kOptFlagloads:
        SetTaskFlag(task, kTaskFlagLoads, true);
        break;
    case kOptFastaccess:
        SetTaskFlag(task, kTaskFastAccess, true);
        break;
    case kOptAcct:
        SetTaskFlag(task, kTaskAcct, true);
        break;
    case kOptNoachack:
        SetTaskFlag(task, kTaskNoAcHack, true);
        break;
    case kOptStepgmin:
        task.stepgmin = 1;
        break;

    case kOptMethod: {
        const std::wstring& m = TextOfVariant<T>(value);
        if (m.compare(0, 4, L"trap") == 0 && m.size() >= 4)
            task.method = 1;
        else if (m == L"gear")
            task.method = 2;
        else
            RaiseTarvexError(L"Unknown integration method");
        break;
    }
    case kOptFrain:
        task.frain = StripVoltageProbe(TextOfVariant<T>(value));
        break;
    case kOptFraout:
        task.fraout = StripVoltageProbe(TextOfVariant<T>(value));
        break;
    case kOptReferencenode:
        task.referencenode = TextOfVariant<T>(value);
        if (!task.referencenode.empty())
            task.referencenode = StripBackquotes(StripParentheses(task.referencenode));
        break;

    case kOptList:
        g.PrintListing = 1;
        break;
    case kOptNomarch:
        g.marchState = 0;
        break;
    case kOptDebugop:
        g.debugOp = 1;
        break;
    case kOptLoginternals:
        g.logInternals = 1;
        break;
    case kOptFlatnetlist:
        g.flatNetlistPath = StripBackquotes(StripParentheses(TextOfVariant<T>(value)));
        break;
    case kOptTopologycheck:
        g.topologyCheck = static_cast<std::uint32_t>(Low32(IntOfVariant<T>(value)));
        break;
    case kOptNumdgt: {
        const std::uint8_t wanted = IntOfVariant<T>(value) > 6 ? 1 : 0;
        if (g.rawFile != nullptr) {
            // A waveform file is being written: its precision cannot change.
            if (wanted != g.highPrecisionRaw)
                LogWriteNoticeAlways(g, L"numdgt can not be changed within the same .raw file.\n");
        } else {
            g.highPrecisionRaw = wanted;
        }
        break;
    }
    case kOptMeasdgt:
        g.measDgt = static_cast<std::uint32_t>(Low32(IntOfVariant<T>(value)));
        break;
    case kOptMeascplxfmt: {
        const std::wstring& f = TextOfVariant<T>(value);
        if (f == L"polar")
            g.measCplxFmt = 1;
        else if (f == L"cartesian")
            g.measCplxFmt = 2;
        else if (f == L"bode")
            g.measCplxFmt = 3;
        else
            RaiseTarvexError(
                L"Unknown complex number format, should be one of \"polar\", \"Cartesian\", or \"Bode\".");
        break;
    }
    case kOptSrcstepmethod:
        g.srcStepMethod = IntOfVariant<T>(value) == 0 ? 1 : 0;
        break;
    case kOptThevlim:
        g.thevlim = RealOfVariant<T>(value);
        break;
    case kOptFloatthevlim:
        g.floatthevlim = RealOfVariant<T>(value);
        break;
    case kOptCompilematrix1:
        SetFactorMethodOption(g, ClampToLimit(IntOfVariant<T>(value), T::kExtended ? 2 : 3));
        break;
    case kOptCompilematrix2:
        SetSolveMethodOption(g, ClampToLimit(IntOfVariant<T>(value), 2));
        break;
    case kOptThreads:
        g.solverThreads = static_cast<std::uint32_t>(Low32(IntOfVariant<T>(value)));
        SetSolverThreads(g);
        break;
    case kOptThreads1:
    case kOptThreads2:
    case kOptThreads3:
    case kOptThreads4:
        g.passThreads[static_cast<std::size_t>(id - kOptThreads1)] =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(IntOfVariant<T>(value), 1, 32));
        break;
    case kOptCache:
        SetStampCacheOption(g, Low32(IntOfVariant<T>(value)));
        break;
    case kOptOptionAngle: {
        const std::wstring& a = TextOfVariant<T>(value);
        if (!a.empty() && a[0] == L'd')
            g.RadianMeasure = 0;
        else if (!a.empty() && a[0] == L'r')
            g.RadianMeasure = 1;
        else
            LogWriteNotice(g, L".option option_angle should be Degree or Raidan");
        break;
    }
    case kOptStstdelay:
        g.stStDelay = RealOfVariant<T>(value);
        break;
    case kOptOldlimit:
    case kOptKeepopinfo:
        break;
    default:
        return kRefused; // run figures and the rows without a setting
    }
    return 0;
}

template <class T>
std::uint32_t QueryTaskOption(CKTcircuit<T>* ckt, JOB*, std::int32_t id, ParamVariant<T>* value) {
    switch (id) {
    case kOptTnom:
        *value = static_cast<RealOf<T>>(ckt->tnom - 273.15);
        return 0;
    case kOptTemp:
        *value = static_cast<RealOf<T>>(ckt->temp - 273.15);
        return 0;
    case kOptTotiter:
    case kOptTraniter:
    case kOptTranpoints:
    case kOptAccept:
    case kOptRejected:
        *value = static_cast<std::int64_t>(ckt->iterationCounts[static_cast<std::size_t>(id - kOptTotiter)]);
        return 0;
    case kOptMethod:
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

#define TARVEX_OPTION_SETTER(T)                                                                              \
    template int ApplyOptionValue(CKTcircuit<T>*, const wchar_t*, const OptionValue*);                       \
    template std::uint32_t SetTaskOption(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);              \
    template std::uint32_t QueryTaskOption(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);
TARVEX_OPTION_SETTER(solver_traits::Binary64T)
TARVEX_OPTION_SETTER(solver_traits::Binary80T)

} // namespace tarvex
