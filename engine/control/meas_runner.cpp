// The measurement runner and its result lines. Results go straight into the
// run log as 16-bit units, whatever the log's step mask, since they are
// written once, after the last step; each line ends with "\r\n".
#include "engine/control/meas_runner.h"

#include "engine/control/meas_evaluation.h"
#include "engine/control/post_processing_support.h"
#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"

#include <cmath>
#include <fmt/xchar.h>
#include <functional>
#include <memory>

namespace tarvex {

namespace {

// fmt::runtime moves the format check to the moment of writing: a placeholder that does not fit
// its argument still compiles and throws fmt::format_error during the run.
template <class... Args> void MeasWriteFmt(std::FILE* log, std::wstring_view format, const Args&... args) {
    FWriteUTF16(log, fmt::format(fmt::runtime(format), args...));
}

bool IsComplexData(const CRawSimDataSet* set) {
    return set->IsComplex();
}

// The printed value of step s: complex data in the statement's format.
std::wstring StepValue(InterfaceVars& vars, const CRawSimDataSet* set, const MeasRecord& r, std::uint64_t s) {
    if (!IsComplexData(set)) return FormatMeasValue(vars, r.values[s]);
    const bool spanWithItems = r.when.type == kMeasNoCondition && !r.items.empty();
    const std::uint32_t kind = spanWithItems ? r.items[0].kind : 9;
    if (r.items.empty()) return FormatMeasValue(vars, r.values[2 * s]);
    return FormatMeasComplex(vars, kind, r.complexFormat, r.values[2 * s], r.values[2 * s + 1]);
}

// Complex data take two neighbouring slots per step, real part first: step 3 has its parts in
// values[6] and values[7]. For real data step 3 is values[3].
double RealSlot(const CRawSimDataSet* set, const MeasRecord& r, std::uint64_t s) {
    return r.values[IsComplexData(set) ? 2 * s : s];
}

// The shape depends on whether a point condition is set and whether there is an item. Without a
// point condition the trig and targ positions are printed as FROM and TO. Only step 0 and the
// first item are read.
void PrintOneStep(InterfaceVars& vars, std::FILE* log, const CRawSimDataSet* set, const MeasRecord& r) {
    const auto F = [&](double x) { return FormatMeasValue(vars, x); };
    const bool span = r.when.type == kMeasNoCondition;
    if (span && r.items.empty()) {
        MeasWriteFmt(log, L"{:s}={:s} FROM {:s} TO {:s}\r\n", r.name, F(RealSlot(set, r, 0)), F(r.trig.results[0]),
                     F(r.targ.results[0]));
    } else if (span) {
        MeasWriteFmt(log, L"{:s}: {:s}({:s})={:s} FROM {:s} TO {:s}\r\n", r.name, MeasKindName(r.items[0].kind),
                     StripOuterParens(r.items[0].expr), StepValue(vars, set, r, 0), F(r.trig.results[0]),
                     F(r.targ.results[0]));
    } else if (r.when.type == kMeasParamCondition) {
        MeasWriteFmt(log, L"{:s}: {:s}={:s}\r\n", r.name, r.items.empty() ? L"" : r.items[0].expr,
                     StepValue(vars, set, r, 0));
    } else if (r.items.empty()) {
        // A WHEN without an item has the position itself as its value, so it is taken from values
        // and not from when.results.
        MeasWriteFmt(log, L"{:s}: {:s}={:s} AT {:s}\r\n", r.name, r.when.expr1.value_or(L""),
                     r.when.expr2.value_or(L""), F(RealSlot(set, r, 0)));
    } else {
        MeasWriteFmt(log, L"{:s}: {:s}={:s} at {:s}\r\n", r.name, r.items[0].expr, StepValue(vars, set, r, 0),
                     F(r.when.results[0]));
    }
}

// Decides between the same five cases as PrintOneStep, once for the heading and again for each
// row; a case changed in one place has to be changed in the other or the columns no longer match.
void PrintTable(InterfaceVars& vars, std::FILE* log, const CRawSimDataSet* set, const MeasRecord& r,
                std::uint64_t steps) {
    const auto F = [&](double x) { return FormatMeasValue(vars, x); };
    MeasWriteFmt(log, L"\r\nMeasurement: {:s}\r\n", r.name);
    const bool span = r.when.type == kMeasNoCondition;
    if (span && r.items.empty())
        MeasWriteFmt(log, L"  step\t{:s}\tFROM\tTO\r\n", r.name);
    else if (span)
        MeasWriteFmt(log, L"  step\t{:s}({:s})\tFROM\tTO\r\n", MeasKindName(r.items[0].kind),
                     StripOuterParens(r.items[0].expr));
    else if (r.when.type == kMeasParamCondition)
        MeasWriteFmt(log, L"  step\t{:s}\r\n", r.items.empty() ? L"" : r.items[0].expr);
    else if (r.items.empty())
        MeasWriteFmt(log, L"  step\t{:s}={:s}\r\n", r.when.expr1.value_or(L""), r.when.expr2.value_or(L""));
    else
        MeasWriteFmt(log, L"  step\t{:s}\tat\r\n", r.items[0].expr);
    for (std::uint64_t s = 0; s < steps; ++s) {
        const std::uint64_t number = s + 1;
        if (span)
            MeasWriteFmt(log, L"{:6d}\t{:s}\t{:s}\t{:s}\r\n", number,
                         r.items.empty() ? F(RealSlot(set, r, s)) : StepValue(vars, set, r, s),
                         F(r.trig.results[s]), F(r.targ.results[s]));
        else if (r.when.type == kMeasParamCondition)
            MeasWriteFmt(log, L"{:6d}\t{:s}\r\n", number, StepValue(vars, set, r, s));
        else if (r.items.empty())
            MeasWriteFmt(log, L"{:6d}\t{:s}\r\n", number, F(RealSlot(set, r, s)));
        else
            MeasWriteFmt(log, L"{:6d}\t{:s}\t{:s}\r\n", number, StepValue(vars, set, r, s), F(r.when.results[s]));
    }
}

} // namespace

std::wstring FormatMeasValue(InterfaceVars& vars, double x) {
    // The lowering is written back to vars, hence the non-const reference. Below 7 the setting is
    // ignored and six digits are printed: 0.123456789 gives 0.123457 with a setting of 6 and
    // 0.1234568 with 7.
    if (vars.measDgt > 12) vars.measDgt = 12;
    if (vars.measDgt < 7) return fmt::format(L"{:g}", x);
    return fmt::format(L"{:.{}g}", x, static_cast<int>(vars.measDgt));
}

std::wstring FormatMeasComplex(InterfaceVars& vars, std::uint32_t kind, std::uint32_t format, double re, double im) {
    if (kind != kMeasMax && kind != kMeasMin && kind != kMeasPp && kind != kMeasFind) return FormatMeasValue(vars, re);
    const double magnitude = std::sqrt(re * re + im * im);
    // atan2 keeps the quadrant and accepts re = 0; the factor turns radians into degrees. For re =
    // 0 and im = 1 the magnitude is 1 and the phase 90, printed as (1,90°) in format 1, (0,1) in
    // format 2 and (0dB,90°) otherwise.
    const double phase = std::atan2(im, re) * 57.29577951308232;
    if (format == 1) return L"(" + FormatMeasValue(vars, magnitude) + L"," + FormatMeasValue(vars, phase) + L"\u00B0)";
    if (format == 2) return L"(" + FormatMeasValue(vars, re) + L"," + FormatMeasValue(vars, im) + L")";
    // Every format other than 1 and 2 ends here. A magnitude of 0 raises no error: its logarithm
    // is minus infinity, printed as -inf.
    return L"(" + FormatMeasValue(vars, 20 * std::log10(magnitude)) + L"dB," + FormatMeasValue(vars, phase) +
           L"\u00B0)";
}

std::wstring StripOuterParens(const std::wstring& text) {
    if (text.size() >= 2 && text.front() == L'(') {
        // The pair goes only when the partner of the first parenthesis is the last character:
        // (V(a)) becomes V(a), while (a)+(b) stays because its first pair closes in the middle.
        const wchar_t* close = FindClosingBracket(text.c_str());
        if (close == text.c_str() + text.size() - 1) return text.substr(1, text.size() - 2);
    }
    return text;
}

std::wstring EvaluateMeasStatements(InterfaceVars& vars, std::FILE* log, CRawSimDataSet* set,
                                    std::vector<MeasRecord>& records,
                                    std::vector<std::vector<ParamTableElement>>* paramTables) {
    if (records.empty()) return L"No .measure statements";
    // Names are compared in any case, so Gain and GAIN collide. The test runs before anything is
    // evaluated or printed, and one duplicate refuses the whole set.
    for (std::size_t i = 0; i < records.size(); ++i)
        for (std::size_t j = i + 1; j < records.size(); ++j)
            if (EqualsNoCaseSV(records[i].name, records[j].name))
                return fmt::format(L"Multiply defined .measure result:  {:s}   \n\n  Each .measure statement needs a "
                                   L"unique result name.",
                                   records[i].name);
    const std::uint32_t kind = PlotAnalysisKind(set);
    const bool complex = set->IsComplex();
    const std::uint64_t steps = MeasStepCount(set);
    const std::size_t slots = complex ? 2 * steps : steps;
    for (MeasRecord& r : records) {
        // Everything is sized before the first step because the printing reads by step index.
        // Three steps of complex data give 6 value slots but 3 results and 3 valid flags. assign
        // also clears what an earlier evaluation of the same records left.
        r.trig.results.assign(steps, 0.0);
        r.targ.results.assign(steps, 0.0);
        r.when.results.assign(steps, 0.0);
        r.values.assign(slots, 0.0);
        r.valid.assign(steps, 0);
        for (MeasItem& item : r.items)
            item.values.assign(slots, 0.0);
    }
    const auto count = static_cast<std::uint32_t>(records.size());
    for (std::uint64_t s = 0; s < steps; ++s) {
        std::vector<ParamTableElement>* table = nullptr;
        // A step beyond the kept tables falls back on the first one: with one table and four
        // steps, all four use table 0. Without tables the evaluation gets a null pointer.
        if (paramTables && !paramTables->empty())
            table = s < paramTables->size() ? &(*paramTables)[s] : &paramTables->front();
        EvaluateMeasStep(set, s, records.data(), count, table);
    }
    for (const MeasRecord& r : records) {
        // A statement for another analysis is passed over without even a failure line; 0 means
        // that the statement named no analysis.
        if (r.analysis != 0 && r.analysis != kind) continue;
        bool any = false;
        for (std::uint8_t v : r.valid)
            any = any || v;
        if (!any)
            MeasWriteFmt(log, L"\r\nMeasurement \"{:s}\" FAIL'ed\r\n", r.name);
        else if (steps >= 2)
            PrintTable(vars, log, set, r, steps);
        else
            PrintOneStep(vars, log, set, r);
    }
    return {};
}

template <class T> void DoMeasureCommands(const std::filesystem::path& raw, SolverGlobals<T>& sg) {
    if (!sg.logFile || !sg.circuitDeck || !sg.circuitDeck->circuit) return;
    SavedStatusText saved(sg);
    StatusTextFunctionAssign(sg, [] { return std::wstring(L"Processing .MEASURE commands."); });
    sg.callBacks->StatusChanged();
    std::vector<MeasRecord> records;
    // The .meas cards are among the deck's output requests, in deck order.
    for (const WordNode* w = sg.circuitDeck->outputRequests; w; w = w->next) {
        if (!w->word || !StartsWithNoCase(L".meas", w->word)) continue;
        MeasRecord record;
        std::wstring error;
        // A refused card does not stop the others. False with an empty error, as for a card
        // without a result name, drops the card without a message.
        if (ParseMeasCard(sg, w->word, record, error))
            records.push_back(std::move(record));
        else if (!error.empty())
            LogWrite(sg, fmt::format(L"{:s}\n  Error: {:s}\n", QuotedForMessage(w->word), error));
    }
    if (records.empty()) return;
    RawReadBusy busy(sg);
    // A waveform file that cannot be read is said in the log: the measurements
    // would otherwise vanish without a word.
    std::unique_ptr<CRawSimDataSet> set =
        ReadRunWaveform(sg, raw, L"Error: Could not open raw file for .meas statement processing\n",
                        L"Error: Trouble opening raw file for .meas statement processing\n", true);
    if (!set) return;
    // Both number types attach the step information from the run's log.
    std::filesystem::path log = sg.outputFileWritePath;
    // Without an output path the log is looked for beside the waveform file: run1.raw leads to
    // run1.log.
    if (log.empty()) {
        log = raw;
        log.replace_extension(".log");
    }
    // The step information is read back from the log on disk, where lines still in the stream's
    // buffer would be missing.
    if (sg.logFile) std::fflush(sg.logFile);
    set->m_stepInfo = ReadStepInfoFromLog(Utf8ToWide(log.string()));
    FWriteUTF16(sg.logFile, L"\n");
    if (sg.backAnnotate) sg.callBacks->AnnotatePinNames(set.get(), sg.logFile);
    // The tables are picked by step number, so measParamTables has to be in pass order, which
    // holds as long as ParamTableWithTemp appends once per pass.
    const std::wstring message = EvaluateMeasStatements(sg, sg.logFile, set.get(), records, &sg.measParamTables);
    if (!message.empty()) LogWriteNoticeAlways(sg, message);
    FWriteUTF16(sg.logFile, L"\n");
}

// The template's body is in this file, so other files can link only against the number types
// instantiated here; a further type needs its own line.
#define TARVEX_MEAS_RUNNER(T) template void DoMeasureCommands(const std::filesystem::path&, SolverGlobals<T>&);
TARVEX_MEAS_RUNNER(solver_traits::Binary64T)
TARVEX_MEAS_RUNNER(solver_traits::Binary80T)

} // namespace tarvex
