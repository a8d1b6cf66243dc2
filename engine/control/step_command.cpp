// The .step card reader. The card is read as written, before any parameter
// substitution: ranges and list values are literal deck numbers. Each dimension's
// fields are set by keyword ("name2", "start3", ...) through the STEP analysis's
// parameter table, as the control-card parser sets every analysis's fields.
#include "engine/control/step_command.h"

#include "engine/control/step_params.h"
#include "engine/core/raise_format.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

// Turns a .step card into a StepJob with one to three dimensions. ParseStepCommand checks the
// first word, then lets StepCardReader read one dimension after another, all through a single
// cursor. The reader does not write the job's fields directly: Set passes each value to INPapName
// under a keyword ending in the dimension's digit, and STEPsetParm stores values by row id. A card
// that is not .step gives an empty pointer, while a malformed .step card raises an error.
constexpr std::int32_t kStepAnalysis = 7;

// What the messages about dimensions 2 and 3 add to the text of dimension 1.
constexpr std::array<std::wstring_view, 3> kDimensionSuffix = {L"", L"(2nd dimension)", L"(3rd dimension)"};

bool RestIsEmpty(const wchar_t* p) {
    return *SkipCardWhite(p) == 0;
}

// An optional sign, an optional '.', then a digit.
bool LooksNumeric(const wchar_t* p) {
    // Works on its own copy of the pointer, so the caller's cursor stays put. "-.5" passes, "+-5"
    // and ".x" do not.
    p = SkipCardWhite(p);
    // 0x2212 is the Unicode minus sign, accepted like the ASCII one.
    if (*p == L'+' || *p == L'-' || *p == 0x2212) ++p;
    if (*p == L'.') ++p;
    return *p >= L'0' && *p <= L'9';
}

// "list" followed by white space (so a bare "list" at the end is no list).
bool StartsList(const wchar_t* p) {
    p = SkipCardWhite(p);
    // The comparison stops at the first mismatch, so a shorter word is never read past its
    // terminating null.
    return p[0] == L'l' && p[1] == L'i' && p[2] == L's' && p[3] == L't' && IsCardWhite(p[4]);
}

// Looks at the first letter only, in lower case. Whether such a source exists in the deck is not
// checked here; StepApplySources raises the error when it is missing.
bool IsSourceName(const std::wstring& word) {
    return !word.empty() && (word[0] == L'v' || word[0] == L'i');
}

// Holds references to the job and the card, so both must outlive the reader. Every read starts
// where the previous one left the cursor, which makes the order of calls part of the syntax.
template <class T> class StepCardReader {
public:
    using R = RealOf<T>;

    StepCardReader(SolverGlobals<T>& g, StepJob<T>& job, Card& card, const wchar_t* cursor)
        : m_g(g), m_job(job), m_card(card), m_p(cursor) {}

    bool AtEnd() const { return RestIsEmpty(m_p); }

    // Dimension n (0, 1 or 2): quantity and range.
    void ReadDimension(int n) {
        const std::wstring_view suffix = kDimensionSuffix[static_cast<std::size_t>(n)];
        std::wstring t = Token();
        // The sweep word is optional and comes before the quantity. Its value 1 is only a filler,
        // because STEPsetParm picks the sweep type from the row alone.
        if (t == L"dec" || t == L"oct" || t == L"lin") {
            Set(t, n, ParamVariant<T>(std::int64_t{1}));
            t = Token();
        }
        std::wstring last; // the word the range messages name
        // Model types are tested before source names, since a type beginning with v or i would
        // otherwise be taken for a source.
        if (IsStepModelType(t.c_str(), t.size())) {
            Set(L"name", n, ParamVariant<T>(t));
            std::wstring model = Token();
            if (model.empty()) RaiseTarvexErrorStr(L"Missing model name in .step command{:s}", suffix);
            Set(L"model", n, ParamVariant<T>(std::move(model)));
            last = Token();
            if (last.empty()) RaiseTarvexErrorStr(L"Missing model parameter in .step command{:s}", suffix);
            Set(L"param", n, ParamVariant<T>(last));
            // Steps over the parenthesis that closes a model(param) form; left in place, it would
            // make the start value look non-numeric.
            while (*m_p == L')')
                ++m_p;
        } else if (t == L"param") {
            Set(L"name", n, ParamVariant<T>(t));
            last = Token();
            if (last.empty()) RaiseTarvexErrorStr(L"Missing parameter name in .step command{:s}", suffix);
            Set(L"param", n, ParamVariant<T>(last));
        } else if (t == L"temp" || IsSourceName(t)) {
            Set(L"name", n, ParamVariant<T>(t));
            // Moved only after Set has been given a copy. These quantities have no separate
            // parameter, so their own name appears in the range messages.
            last = std::move(t);
        } else {
            RaiseTarvexErrorStr(L"Syntax error in .STEP command{:s}.", suffix);
        }
        if (AtEnd()) RaiseTarvexErrorStr(L"Missing step range in .STEP command{:s}.", suffix);
        ReadRange(n, last);
    }

private:
    void ReadRange(int n, const std::wstring& last) {
        static constexpr std::wstring_view kSyntax = L"Syntax error in .STEP command.";
        if (StartsList(m_p)) {
            Token();
            std::vector<R> values;
            // The number of values is not known ahead: reading goes on until ParseCardValue
            // reports an error, and the value of that last attempt is dropped. "list 1 5 10" gives
            // three values.
            for (;;) {
                int error = 0;
                const R x = ParseCardValue(m_g, &m_p, &error, true, false);
                if (error) break;
                values.push_back(x);
            }
            // Set after any dec, oct or lin word, so the list wins as the sweep type.
            Set(L"list", n, ParamVariant<T>(std::move(values)));
            return;
        }
        if (!LooksNumeric(m_p))
            RaiseTarvexErrorStrStr(L"{:s}\nExpected sweep starting value of source \"{:s}\"", kSyntax, last);
        Set(L"start", n, ParamVariant<T>(Real()));
        if (!LooksNumeric(m_p))
            RaiseTarvexErrorStrStr(L"{:s}\nExpected sweep last value of source \"{:s}\"", kSyntax, last);
        Set(L"stop", n, ParamVariant<T>(Real()));
        // The step may be missing. In "temp 0 100 param x 1 5" the word after 100 is no number, so
        // the first dimension gets no step and "param" begins the second.
        if (LooksNumeric(m_p)) Set(L"step", n, ParamVariant<T>(Real()));
    }

    std::wstring Token() {
        std::wstring token;
        NextCardToken(&token, &m_p, true, nullptr);
        return token;
    }

    R Real() {
        // The error result is not looked at; callers test LooksNumeric first.
        int error = 0;
        return ParseCardValue(m_g, &m_p, &error, true, false);
    }

    // Sets the row named `keyword` followed by the dimension's digit.
    void Set(std::wstring_view keyword, int n, ParamVariant<T> value) {
        std::wstring name(keyword);
        // n counts from 0 and the digit from 1, so "start" with n = 2 becomes "start3".
        name.push_back(static_cast<wchar_t>(L'1' + n));
        INPapName<T>(nullptr, kStepAnalysis, &m_job, name.c_str(), name.size(), &value, m_card.message);
    }

    SolverGlobals<T>& m_g;
    StepJob<T>& m_job;
    Card& m_card;
    const wchar_t* m_p;
};

} // namespace

bool IsStepModelType(const wchar_t* word, std::size_t length) {
    if (!word) return false;
    const std::wstring_view w(word, length);
    return std::find(StepModelTypes.begin(), StepModelTypes.end(), w) != StepModelTypes.end();
}

int StepModelTypeIndex(const wchar_t* word) {
    if (!word) return 0;
    const auto it = std::find(StepModelTypes.begin(), StepModelTypes.end(), std::wstring_view(word));
    // Positions count from 1, which leaves 0 free to mean a null or unknown word.
    return it == StepModelTypes.end() ? 0 : static_cast<int>(it - StepModelTypes.begin()) + 1;
}

template <class T> StepJob<T>::~StepJob() = default;

template <class T> std::shared_ptr<StepJob<T>> ParseStepCommand(SolverGlobals<T>& g, Card* stepCard) {
    if (!stepCard || !stepCard->text) return {};
    const wchar_t* p = stepCard->text;
    std::wstring first;
    // Also moves p past the first word, so the reader begins at the first dimension.
    NextCardToken(&first, &p, true, nullptr);
    if (first != L".step") return {};

    // The job of a .step card belongs to no task and no circuit: the run of the
    // deck drives it pass by pass instead of running it as an analysis.
    auto job = std::make_shared<StepJob<T>>();
    job->type = kStepAnalysis;
    job->name = L".STEP Command";

    StepCardReader<T> reader(g, *job, *stepCard, p);
    if (reader.AtEnd()) RaiseTarvexError(L"Empty .step command");
    // The loop has no end condition; it is left by the return or by a raised error. Reaching n = 3
    // means text remains after the third dimension, and the test must come before ReadDimension,
    // which would index past the suffix table.
    for (int n = 0;; ++n) {
        if (n == 3) RaiseTarvexError(L"Only three dimensions can be .STEP'ed");
        reader.ReadDimension(n);
        if (reader.AtEnd()) return job;
    }
}

template <class T>
std::uint32_t STEPsetParm(CKTcircuit<T>*, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    constexpr std::uint32_t kUnknown = ~std::uint32_t{0};
    // A null job or one of another type gives null here, and the call is refused with nothing
    // stored.
    auto* step = dynamic_cast<StepJob<T>*>(job);
    if (!step) return kUnknown;
    // Dimension 1 has the ids 1-10, dimension 2 12-21 and dimension 3 22-31, each
    // in the order of dimension 1's rows.
    int d = 0;
    // Folds all dimensions onto the rows of the first: id 15 becomes row 4 with d = 1. Id 11 lies
    // between the ranges and is refused.
    std::int32_t row = id;
    if (id >= 12 && id <= 21) {
        d = 1;
        row = id - 11;
    } else if (id >= 22 && id <= 31) {
        d = 2;
        row = id - 21;
    } else if (id < 1 || id > 10) {
        return kUnknown;
    }
    const auto i = static_cast<std::size_t>(d);
    switch (static_cast<StepParamId>(row)) {
    case kStepParamName1:
        step->STEPname[i] = AsText(*value);
        break;
    case kStepParamModel1:
        step->STEPmodel[i] = AsText(*value);
        break;
    case kStepParamParam1:
        step->STEPparam[i] = AsText(*value);
        break;
    case kStepParamStart1:
        step->STEPstart[i] = static_cast<double>(AsReal(*value));
        break;
    case kStepParamStop1:
        step->STEPstop[i] = static_cast<double>(AsReal(*value));
        break;
    case kStepParamStep1:
        step->STEPstep[i] = static_cast<double>(AsReal(*value));
        break;
    case kStepParamLin1:
        step->STEPsweepType[i] = SWEEP_LIN;
        break;
    case kStepParamOct1:
        step->STEPsweepType[i] = SWEEP_OCT;
        break;
    case kStepParamDec1:
        step->STEPsweepType[i] = SWEEP_DEC;
        break;
    case kStepParamList1: {
        step->STEPsweepType[i] = SWEEP_LIST;
        const auto& list = AsRealList(*value);
        // assign replaces the earlier contents, so a repeated list does not add to the first.
        step->STEPvalues[i].assign(list.begin(), list.end());
        break;
    }
    default:
        return kUnknown;
    }
    // Keeps the highest dimension index set so far, so one dimension gives 0 and three give 2.
    // With max, setting a lower dimension later cannot shrink it, and refused ids never get this
    // far.
    step->STEPnestLevel = std::max(step->STEPnestLevel, d);
    return 0;
}

#define TARVEX_STEP_COMMAND(T)                                                                               \
    template class StepJob<T>;                                                                               \
    template std::shared_ptr<StepJob<T>> ParseStepCommand(SolverGlobals<T>&, Card*);                         \
    template std::uint32_t STEPsetParm(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);
// Both solver types need a line here, as the template bodies are visible only in this .cpp file.
TARVEX_STEP_COMMAND(solver_traits::Binary64T)
TARVEX_STEP_COMMAND(solver_traits::Binary80T)

} // namespace tarvex
