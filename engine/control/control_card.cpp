// The control-card parser: analysis cards become the task's analysis job, with
// their values set by keyword through the analysis's parameter table; .ic and
// .nodeset cards go to their readers; cards that other stages handle are passed
// over; any other dot card is reported in the card's messages. Syntax faults of
// some cards are only reported there (the run goes on); every other fault
// raises and ends the run of the deck.
#include "engine/analysis/analysis_params.h"
#include "engine/analysis/frequency_lists.h"
#include "engine/analysis/net_analysis.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/control/analysis_jobs.h"
#include "engine/control/control_card_keywords.h"
#include "engine/control/control_card_reader.h"
#include "engine/control/keyword_values.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

#include <cwchar>

namespace tarvex {

namespace {

// The same number goes to `AddAnalysisJob`, where it selects the job to create, and to `Set`,
// where it goes along with the job and the keyword. The two uses must agree for a job.
enum AnalysisNumber : std::int32_t { kAc = 1, kDc = 2, kOp = 3, kTran = 4, kTf = 5, kNoise = 6 };

// The placeholder takes one of the syntax lines below, so the readers of .ac and .noise share this
// text and differ only in its first line.
constexpr std::wstring_view kKeywordExpected =
    L"{:s}\nExpected one of \"oct\", \"dec\", \"lin\", or \"list\"";
constexpr std::wstring_view kAcSyntax = L"Syntax error in .AC command.";
constexpr std::wstring_view kNoiseSyntax = L"Syntax error in .NOISE command.";
constexpr std::wstring_view kDcSyntax = L"Syntax error in .DC command.";
constexpr std::wstring_view kNetSyntaxV = L"Bad .net syntax: .net V(out) <Vin|Iin> [Rin=50] [Rout=50]\n";
constexpr std::wstring_view kNetSyntaxI = L"Bad .net syntax: .net I(Rout) <Vin|Iin> [Rin=50] [Rout=50]\n";

template <class T> ParamVariant<T> FlagValue() {
    // A flag is stored as the 64-bit integer 1, the same alternative of the variant that the point
    // count uses, not as a bool or a real.
    return ParamVariant<T>(std::int64_t{1});
}
template <class T> ParamVariant<T> RealValue(RealOf<T> x) {
    return ParamVariant<T>(x);
}
template <class T> ParamVariant<T> NodeValue(const CKTnode<T>* node) {
    // Stores the node's number, not the pointer. The node is dereferenced untested, so callers
    // must pass one that exists.
    return ParamVariant<T>(node->number);
}
template <class T> ParamVariant<T> TextValue(std::wstring text) {
    return ParamVariant<T>(std::move(text));
}

template <class T> void RequirePreviousAnalysisAbsent(CKTcircuit<T>* ckt) {
    if (!ckt->analysisName.empty())
        RaiseTarvexErrorStr(L"Previous analysis already found: {:s}", ckt->analysisName);
}

template <class T>
std::shared_ptr<JOB> MakeJob(ControlCardReader<T>& r, int number, std::wstring_view name,
                             std::shared_ptr<TSKtask>& task) {
    // The whole card text, not just the part after the cursor, becomes the circuit's analysis
    // name, which later cards are compared with and which error messages quote.
    const wchar_t* text = r.TheCard()->text;
    return AddAnalysisJob(r.Globals(), r.Circuit(), number, name, task, text ? std::wstring_view(text) : L"");
}

// The sweep of .ac and .noise: a kind keyword with count, start and stop, or a list.
template <class T>
void ReadFrequencySweep(ControlCardReader<T>& r, int number, JOB* job, std::wstring_view syntax) {
    // Reads from the cursor in fixed order. "dec 10 1 1000" sets dec = 1, numsteps = 10, start = 1
    // and stop = 1000.
    const std::wstring kind = r.Token();
    if (kind == L"list") {
        // A list stands in place of count, start and stop, so none of those is set.
        r.Set(number, job, L"list", ParamVariant<T>(r.ReadRealList()));
        return;
    }
    if (kind != L"dec" && kind != L"oct" && kind != L"lin") RaiseTarvexErrorStr(kKeywordExpected, syntax);
    // The accepted word is itself the parameter's keyword, which is why it is checked against the
    // three spellings before it gets here.
    r.Set(number, job, kind, FlagValue<T>());
    std::int64_t points = 0;
    // `IsNumberStart` is asked first, so that a word in this place is reported as a missing number
    // without a read being tried.
    if (!IsNumberStart(r.Cursor()) || !r.ReadInteger(points))
        RaiseTarvexErrorStr(L"{:s}\nExpected the number of points", syntax);
    r.Set(number, job, L"numsteps", ParamVariant<T>(points));
    RealOf<T> f = 0;
    if (!IsNumberStart(r.Cursor()) || !r.ReadReal(f))
        RaiseTarvexErrorStr(L"{:s}\nExpected start frequency", syntax);
    r.Set(number, job, L"start", RealValue<T>(f));
    // `f` is used again for the stop value; the start must already be stored by then.
    if (!IsNumberStart(r.Cursor()) || !r.ReadReal(f))
        RaiseTarvexErrorStr(L"{:s}\nExpected stop frequency", syntax);
    r.Set(number, job, L"stop", RealValue<T>(f));
}

template <class T> void ReadTranCard(ControlCardReader<T>& r, std::shared_ptr<TSKtask>& task) {
    RequirePreviousAnalysisAbsent(r.Circuit());
    std::shared_ptr<JOB> job = MakeJob(r, kTran, L"Transient Analysis", task);
    // .tran and .fra both set this pointer, so either card supplies the circuit's transient job.
    r.Circuit()->CKTtranJob = job;
    // What the first number means depends on whether a second one follows, so it is held back
    // until that is known. ".tran 5" sets tstop = 5; ".tran 1 5 2 0.1" sets tstep = 1, tstop = 5,
    // tstart = 2 and dtmax = 0.1.
    RealOf<T> first = 0;
    if (r.AtEnd() || !r.ReadReal(first)) RaiseTarvexError(L"Missing stop time for transient analysis");
    RealOf<T> second = 0;
    if (!r.ReadReal(second)) {
        r.Set(kTran, job.get(), L"tstop", RealValue<T>(first));
    } else {
        r.Set(kTran, job.get(), L"tstep", RealValue<T>(first));
        r.Set(kTran, job.get(), L"tstop", RealValue<T>(second));
        RealOf<T> x = 0;
        // The reads are nested because the values are positional: dtmax can be given only after a
        // tstart.
        if (r.ReadReal(x)) {
            r.Set(kTran, job.get(), L"tstart", RealValue<T>(x));
            if (r.ReadReal(x)) r.Set(kTran, job.get(), L"dtmax", RealValue<T>(x));
        }
    }
    // Whatever follows the numbers must be flag words, each set under its own name; an empty token
    // ends the card.
    for (std::wstring word = r.Token(); !word.empty(); word = r.Token()) {
        if (!IsTranFlagKeyword(word)) RaiseTarvexErrorStr(L"Unknown parameter on .tran card: \"{:s}\"", word);
        r.Set(kTran, job.get(), word, FlagValue<T>());
    }
}

template <class T> void ReadFraCard(ControlCardReader<T>& r, std::shared_ptr<TSKtask>& task) {
    RequirePreviousAnalysisAbsent(r.Circuit());
    std::shared_ptr<JOB> job = MakeJob(r, kTran, L"Transient Analysis", task);
    r.Circuit()->CKTtranJob = job;
    // A .fra card becomes a transient job marked with this flag. It has no positional numbers: its
    // values come as a keyword followed by a number, in whatever order, and no stop time is
    // demanded here.
    r.Set(kTran, job.get(), L"fra", FlagValue<T>());
    for (std::wstring word = r.Token(); !word.empty(); word = r.Token()) {
        // Flag words are tried first and take no value; a word from the value table must be
        // followed directly by its number.
        if (IsTranFlagKeywordShort(word)) {
            r.Set(kTran, job.get(), word, FlagValue<T>());
        } else if (IsTranValueKeyword(word)) {
            RealOf<T> x = 0;
            if (!IsNumberStart(r.Cursor()) || !r.ReadReal(x))
                RaiseTarvexErrorStr(L"Missing value for parameter on .fra card: \"{:s}\"", word);
            r.Set(kTran, job.get(), word, RealValue<T>(x));
        } else {
            RaiseTarvexErrorStr(L"Unknown parameter on .fra card: \"{:s}\"", word);
        }
    }
}

template <class T> void ReadAcCard(ControlCardReader<T>& r, std::shared_ptr<TSKtask>& task) {
    RequirePreviousAnalysisAbsent(r.Circuit());
    std::shared_ptr<JOB> job = MakeJob(r, kAc, L"AC Analysis", task);
    if (r.AtEnd()) RaiseTarvexErrorStr(kKeywordExpected, kAcSyntax);
    ReadFrequencySweep(r, kAc, job.get(), kAcSyntax);
    // Must follow the sweep, since the setup works on the values just stored in the job. The cast
    // to a reference throws `std::bad_cast` if the job created for this number is of another
    // class.
    r.Globals().acPointCount = ACfreqSetup(dynamic_cast<ACAN<T>&>(*job), r.Globals());
}

template <class T> void ReadNoiseCard(ControlCardReader<T>& r, std::shared_ptr<TSKtask>& task) {
    RequirePreviousAnalysisAbsent(r.Circuit());
    std::shared_ptr<JOB> job = MakeJob(r, kNoise, L"Noise Analysis", task);
    // Comes after `MakeJob`, so the analysis name holds the text as it stood before this call, and
    // before the next `Token`, so that the probe is read in its normalized form.
    if (wchar_t* rest = r.MutableCursor()) NormalizeBracketProbe(rest, r.TheCard());
    if (r.Token() != L"v") {
        r.Message(L"Bad .noise syntax: .noise V(<out>[,<ref>]) <src> <oct, dec, lin> Npoints StartFreq "
                  L"<EndFreq>\n");
        return;
    }
    static constexpr std::wstring_view kUnknownNode = L"Unknown node in .NOISE card: {:s}";
    const CKTnode<T>* out = r.ExistingNode(r.PlainToken(), kUnknownNode);
    r.Set(kNoise, job.get(), L"output", NodeValue<T>(out));
    // "V(out)" measures against ground; in "V(out,ref)" the cursor is not yet at the parenthesis
    // and a second node is read.
    const CKTnode<T>* ref = r.At(L')') ? r.Ground() : r.ExistingNode(r.PlainToken(), kUnknownNode);
    r.Set(kNoise, job.get(), L"outputref", NodeValue<T>(ref));
    std::wstring input = r.Token();
    r.Set(kNoise, job.get(), L"input", TextValue<T>(std::move(input)));
    if (r.AtEnd()) RaiseTarvexErrorStr(kKeywordExpected, kNoiseSyntax);
    ReadFrequencySweep(r, kNoise, job.get(), kNoiseSyntax);
    // As for .ac, the points can be set up only once the sweep's values are in the job.
    r.Globals().noisePointCount = NOISEfreqSetup(dynamic_cast<NOISEAN<T>&>(*job), r.Globals());
}

// A name may start with a letter, '$', '_', U+00B0, U+00B5, a Latin-1 letter or
// any character above U+00FF.
bool IsNameStart(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'$' || c == L'_') return true;
    if (c == 0xB0 || c == 0xB5) return true;
    // 0xD7 and 0xF7 are the multiplication and division signs, which lie among the Latin-1
    // letters.
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    return c > 0xFF;
}

// Reads up to three nested or single sweeps, one per pass, each a name followed by a list or by
// start, stop and an optional step. A kind word may precede the name.
template <class T> void ReadDcCard(ControlCardReader<T>& r, std::shared_ptr<TSKtask>& task) {
    RequirePreviousAnalysisAbsent(r.Circuit());
    std::shared_ptr<JOB> job = MakeJob(r, kDc, L"DC transfer characteristic", task);
    if (r.AtEnd()) RaiseTarvexErrorStr(L"{:s}\nExpected name of a source to sweep", kDcSyntax);
    for (wchar_t k = L'1'; k <= L'3'; ++k) {
        // Parameters of a sweep carry its digit. ".dc v1 0 5 1 v2 1 3" sets name1 = v1, start1 =
        // 0, stop1 = 5, step1 = 1, then name2 = v2, start2 = 1, stop2 = 3 and no step2.
        auto keyword = [k](std::wstring_view word) { return std::wstring(word) + k; };
        std::wstring name = r.Token();
        if (name == L"dec" || name == L"oct" || name == L"lin") {
            r.Set(kDc, job.get(), keyword(name), FlagValue<T>());
            // The kind word took the name's place, so the name is the next token.
            name = r.Token();
        }
        // The empty test must come first, because the next one looks at the first character. A
        // digit is no name start, so a number where the name belongs is refused.
        if (name.empty() || !IsNameStart(name[0]))
            RaiseTarvexErrorStrStr(L"{:s}\n   \"{:s}\" is not the name of an independent source or \"temp\".",
                                   kDcSyntax, name);
        r.Set(kDc, job.get(), keyword(L"name"), TextValue<T>(name));
        if (StartsWithListKeyword(r.Cursor())) {
            // The test above only looked ahead; this drops the word "list" so that the reading of
            // values starts behind it.
            r.Token();
            r.Set(kDc, job.get(), keyword(L"list"), ParamVariant<T>(r.ReadRealList()));
        } else {
            RealOf<T> x = 0;
            if (!IsNumberStart(r.Cursor()) || !r.ReadReal(x))
                RaiseTarvexErrorStrStr(L"{:s}\nExpected sweep starting value of source \"{:s}\"", kDcSyntax,
                                       name);
            r.Set(kDc, job.get(), keyword(L"start"), RealValue<T>(x));
            if (!IsNumberStart(r.Cursor()) || !r.ReadReal(x))
                RaiseTarvexErrorStrStr(L"{:s}\nExpected sweep last value of source \"{:s}\"", kDcSyntax,
                                       name);
            r.Set(kDc, job.get(), keyword(L"stop"), RealValue<T>(x));
            // A missing step is no error. The look ahead tells a step from the name of the next
            // sweep's source, which is left for the next pass.
            if (IsNumberStart(r.Cursor()) && r.ReadReal(x))
                r.Set(kDc, job.get(), keyword(L"step"), RealValue<T>(x));
        }
        // Ends after one or two sweeps; without it the next pass would find no name and raise.
        if (r.AtEnd()) break;
    }
}

template <class T> void ReadTfCard(ControlCardReader<T>& r, std::shared_ptr<TSKtask>& task) {
    RequirePreviousAnalysisAbsent(r.Circuit());
    std::shared_ptr<JOB> job = MakeJob(r, kTf, L"Transfer Function", task);
    const std::wstring kind = r.PlainToken();
    if (kind == L"v") {
        static constexpr std::wstring_view kUnknownNode = L"Unknown node in .tf card: {:s}";
        const std::wstring a = r.PlainToken();
        r.Set(kTf, job.get(), L"outpos", NodeValue<T>(r.ExistingNode(a, kUnknownNode)));
        // The output's display name is built along with its nodes: "V(a)" with ground as the
        // negative node, or "V(a,b)" with both.
        if (r.At(L')')) {
            r.Set(kTf, job.get(), L"outneg", NodeValue<T>(r.Ground()));
            r.Set(kTf, job.get(), L"outname", TextValue<T>(FormatWide(L"V({:s})", a)));
        } else {
            const std::wstring b = r.PlainToken();
            r.Set(kTf, job.get(), L"outneg", NodeValue<T>(r.ExistingNode(b, kUnknownNode)));
            r.Set(kTf, job.get(), L"outname", TextValue<T>(FormatWide(L"V({:s},{:s})", a, b)));
        }
    } else if (kind == L"i") {
        std::wstring source = r.PlainToken();
        // A current output is kept as the source's name and is not looked up here, unlike the
        // nodes of a voltage output, which go through `ExistingNode`.
        r.Set(kTf, job.get(), L"outsrc", TextValue<T>(std::move(source)));
    } else {
        r.Message(L"Syntax error: voltage or current expected.\n");
        return;
    }
    // The input source follows the output in both forms, so it is read once, after the branches
    // have consumed theirs.
    std::wstring input = r.Token();
    r.Set(kTf, job.get(), L"insrc", TextValue<T>(std::move(input)));
}

// The value after the word `keyword` anywhere in `text` (0 when the word is
// absent); a quoted or braced value is read without its marks.
double NetImpedance(const InterfaceVars& vars, const wchar_t* text, const wchar_t* keyword) {
    const std::wstring value = GetKeywordValueText(keyword, text);
    std::wstring_view v(value);
    // At least two characters are needed, so that a lone quote is not taken for both an opening
    // and a closing mark. The marks must match: '50' becomes 50, while a text with only one mark
    // is passed on whole.
    if (v.size() >= 2 && ((v.front() == L'\'' && v.back() == L'\'') ||
                          (v.front() == L'"' && v.back() == L'"') || (v.front() == L'{' && v.back() == L'}')))
        v = v.substr(1, v.size() - 2);
    // The view points into `value` and may end before its closing mark, so the length goes along
    // with the pointer.
    return INPevaluate(vars, v.data(), v.size());
}

template <class T> void ReadNetCard(ControlCardReader<T>& r) {
    const std::wstring kind = r.Token();
    if (kind.empty()) {
        r.Message(kNetSyntaxV);
        return;
    }
    SolverGlobals<T>& g = r.Globals();
    // Both searches start at the reader's cursor but do not move it, so they can run before or
    // after the source is read, and rin and rout may come in either order.
    auto impedances = [&r, &g](double& rin, double& rout) {
        rin = NetImpedance(g, r.Cursor(), L"rin");
        rout = NetImpedance(g, r.Cursor(), L"rout");
    };
    double rin = 0;
    double rout = 0;
    // The exact words "v" and "i" are the probe forms and must be tested before the first-letter
    // test below, which they would also meet. A longer word such as "v1" is a source named without
    // a probe.
    if (kind == L"v") {
        static constexpr std::wstring_view kUnknownNode = L"Unknown node in .NET card: {:s}";
        const std::wstring out = r.PlainToken();
        // Called for its check alone: the statement is given the node's name, not the node.
        r.ExistingNode(out, kUnknownNode);
        // With a single node in the probe, the reference stays node "0".
        std::wstring ref = L"0";
        if (!r.At(L')')) {
            ref = r.PlainToken();
            r.ExistingNode(ref, kUnknownNode);
        }
        impedances(rin, rout);
        const std::wstring source = r.Token();
        // The arguments are source, output node, reference node and element. The voltage form
        // leaves the element empty, the current form both nodes, and a bare source all three.
        NETaddStatement<T>(source, out, ref, L"", g, rin, rout);
    } else if (kind == L"i") {
        const std::wstring element = r.PlainToken();
        // A current probe takes exactly one element name, so the parenthesis must close here.
        if (!r.At(L')')) {
            r.Message(kNetSyntaxI);
            return;
        }
        const std::wstring source = r.Token();
        if (source.empty()) {
            r.Message(kNetSyntaxI);
            return;
        }
        impedances(rin, rout);
        NETaddStatement<T>(source, L"", L"", element, g, rin, rout);
    } else if (kind[0] == L'v' || kind[0] == L'i') {
        impedances(rin, rout);
        NETaddStatement<T>(kind, L"", L"", L"", g, rin, rout);
    } else {
        r.Message(kNetSyntaxV);
    }
}

bool StartsWith(std::wstring_view word, std::wstring_view prefix) {
    // `substr` clamps, so a word shorter than the prefix is simply unequal.
    return word.substr(0, prefix.size()) == prefix;
}

} // namespace

// The first token picks the reader, which goes on from the same cursor. `task` is this function's
// own copy of the pointer: the registration empties the pointer it is given for job number 0,
// which is not used here, and the caller's would remain in any case.
template <class T>
void ParseControlCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, std::shared_ptr<TSKtask> task,
                      CKTnode<T>* ground) {
    ControlCardReader<T> r(ckt, tables, card, ground);
    const std::wstring name = r.Token();

    // Cards that other stages read (models, parameters, functions, output requests).
    if (name == L".model" || StartsWith(name, L".par") || StartsWith(name, L".func") || name == L".width" ||
        name == L".print" || name == L".plot")
        return;
    if (name == L".temp") {
        r.Message(L" Warning: .TEMP card obsolete -- use .options TEMP and TNOM\n");
        return;
    }
    if (name == L".op") {
        const wchar_t* text = card->text;
        // Registers without `RequirePreviousAnalysisAbsent`, so a second .op card is passed over,
        // while .op after another analysis raises with both texts. The result may therefore be
        // empty; it is not used, as no values are set for .op.
        AddAnalysisJob(r.Globals(), ckt, kOp, L"Operating Point", task, text ? std::wstring_view(text) : L"");
        return;
    }
    if (name == L".nodeset") return ReadNodesetCard(r);
    if (name == L".disto") RaiseTarvexError(L"Distortion analysis is not supported.");
    if (name == L".noise") return ReadNoiseCard(r, task);
    if (name == L".watch" || name == L".title") return;
    if (name == L".ic") return ReadIcCard(r);
    if (name == L".ac") return ReadAcCard(r, task);
    if (name == L".dc") return ReadDcCard(r, task);
    if (name == L".tf") return ReadTfCard(r, task);
    // A prefix test again: ".transient" is read as .tran.
    if (StartsWith(name, L".tran")) return ReadTranCard(r, task);
    if (StartsWith(name, L".fra")) return ReadFraCard(r, task);
    if (name == L".sens") RaiseTarvexError(L"Sensitivity Analysis not supported");
    if (name == L".net") return ReadNetCard(r);
    if (name == L".timedomain") return;
    // ".softstart" has ten characters; the comparison covers just those, ignoring case, so a
    // longer word that begins with them is passed over too.
    if (name.size() >= 10 && EqualsNoCaseSV(std::wstring_view(name).substr(0, 10), L".softstart")) return;
    r.Message(L" Unknown control card\n");
}

template void ParseControlCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                               Card*, std::shared_ptr<TSKtask>, CKTnode<solver_traits::Binary64T>*);
template void ParseControlCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                               Card*, std::shared_ptr<TSKtask>, CKTnode<solver_traits::Binary80T>*);

} // namespace tarvex
