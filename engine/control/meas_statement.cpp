// Reading .meas statements: the words of the statement one by one, each
// expression cut out by the statement item splitter, and the combinations of
// conditions and measurements that can not be evaluated refused with a reason.
#include "engine/control/meas_statement.h"

#include "engine/core/ident_letter.h"
#include "engine/core/interface_vars.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/statement_items.h"

#include <cwchar>

namespace tarvex {

namespace {

// Spaces, tabs and '=': what lies between a keyword and its value.
const wchar_t* SkipBlanks(const wchar_t* p) {
    while (*p == L' ' || *p == L'\t' || *p == L'=')
        ++p;
    return p;
}

// `word` at p, in any case, followed by white space or (with assignAllowed) '='.
bool AtKeyword(const wchar_t* p, std::wstring_view word, bool assignAllowed = true) {
    // The null test comes first in each comparison, so a text shorter than the word ends the loop
    // before anything past its end is read.
    for (std::size_t i = 0; i < word.size(); ++i)
        if (p[i] == 0 || ToLowerLatin1(p[i]) != ToLowerLatin1(word[i])) return false;
    const wchar_t after = p[word.size()];
    // The character after the word decides: AT= and AT with a space behind it match, ATTEN does
    // not. A keyword that ends the text does not match either.
    return (after != 0 && IsCardWhite(after)) || (assignAllowed && after == L'=');
}

// The word of a statement keyword: identifier letters, or, when the text does
// not start with one, everything up to white space.
std::wstring_view ReadMeasKeyword(const wchar_t*& p) {
    p = SkipCardWhite(p);
    const wchar_t* start = p;
    if (IsExprIdentLetter(*p)) {
        while (IsExprIdentLetter(*p))
            ++p;
    } else {
        // Taking any other text up to the next white space moves the cursor on, which lets the
        // loop in ParseMeasBody get past text that is no keyword.
        while (*p && !IsCardWhite(*p))
            ++p;
    }
    return {start, static_cast<std::size_t>(p - start)};
}

void AddMeasItem(MeasRecord& r, std::uint32_t kind, std::optional<std::wstring> expr) {
    if (!expr || expr->empty()) return;
    r.items.push_back({kind, std::move(*expr), {}});
}

// The kind of a measurement keyword, 0 for other words.
std::uint32_t ItemKindOf(std::wstring_view word) {
    static constexpr struct {
        std::wstring_view word;
        std::uint32_t kind;
    } kKinds[] = {{L"AVG", kMeasAvg},        {L"MAX", kMeasMax},   {L"MIN", kMeasMin},
                  {L"PP", kMeasPp},          {L"RMS", kMeasRms},   {L"INTEG", kMeasInteg},
                  {L"INTEGRAL", kMeasInteg}, {L"FIND", kMeasFind}, {L"DERIV", kMeasDeriv}};
    for (const auto& k : kKinds)
        if (EqualsNoCaseSV(word, k.word)) return k.kind;
    return 0;
}

// 1..6 for the analysis names a statement may start with, 0 otherwise.
std::uint32_t AnalysisOf(std::wstring_view word) {
    // The index plus one is the number PlotAnalysisKind uses, TRAN at index 3 giving 4, and
    // EvaluateMeasStatements compares the two, so the order must not change.
    static constexpr std::wstring_view kNames[] = {L"AC", L"DC", L"OP", L"TRAN", L"TF", L"NOISE"};
    for (std::uint32_t i = 0; i < 6; ++i)
        if (EqualsNoCaseSV(word, kNames[i])) return i + 1;
    return 0;
}

const wchar_t* ReservedNameMessage(std::wstring_view name) {
    if (EqualsNoCaseSV(name, L"e")) return L"\"e\" is a reserved constant name.";
    if (EqualsNoCaseSV(name, L"pi")) return L"\"pi\" is a reserved constant name.";
    if (EqualsNoCaseSV(name, L"k")) return L"\"k\" is a reserved constant name.";
    if (EqualsNoCaseSV(name, L"q")) return L"\"q\" is a reserved constant name.";
    return nullptr;
}

// TD and the crossing count after a condition, in any order, each as often as written.
void ParseConditionOptions(const InterfaceVars& vars, MeasCondition& c, const wchar_t*& p) {
    static constexpr struct {
        std::wstring_view word;
        std::uint32_t type;
    } kCounts[] = {{L"CROSS", kMeasCross}, {L"RISE", kMeasRise}, {L"FALL", kMeasFall}};
    for (;;) {
        p = SkipBlanksTabs(p);
        if (AtKeyword(p, L"TD")) {
            p = SkipBlanks(p + 2);
            c.td = CopyTrimmedToken(vars, &p);
            continue;
        }
        bool matched = false;
        for (const auto& k : kCounts) {
            if (!AtKeyword(p, k.word)) continue;
            // Replaces the type ParseMeasCondition has set, so the options have to be read after
            // it. The last one written wins: RISE=2 FALL=1 leaves FALL with the count 1.
            c.type = k.type;
            p = SkipBlanks(p + k.word.size());
            // The count stays text because LAST is allowed as well as a number; MeasCountValue
            // does the conversion.
            c.count = std::wstring(NextWordView(&p));
            matched = true;
            break;
        }
        if (!matched) return;
    }
}

// The measurement keywords and conditions after the result name.
void ParseMeasBody(const InterfaceVars& vars, MeasRecord& r, const wchar_t* p) {
    while (*p) {
        p = SkipBlanks(p);
        if (AtKeyword(p, L"PARAM")) {
            p = SkipBlanks(p + 5);
            // PARAM takes the place of a point condition, so CheckMeasStatement refuses it when a
            // TRIG or TARG was read before it.
            r.when.type = kMeasParamCondition;
            AddMeasItem(r, kMeasParam, CopyTrimmedToken(vars, &p));
            return; // the rest of the card is ignored
        }
        if (AtKeyword(p, L"AT")) {
            p = SkipBlanks(p + 2);
            r.when.atExpr = CopyTrimmedToken(vars, &p);
            r.when.type = kMeasAt;
            continue;
        }
        const std::wstring_view word = ReadMeasKeyword(p);
        p = SkipBlanksTabs(p);
        // TRIG and FROM fill the same condition, as do TARG and TO; the keyword passed on selects
        // how the text is read.
        if (EqualsNoCaseSV(word, L"TRIG")) {
            ParseMeasCondition(vars, r.trig, &p, kMeasTrigKeyword);
        } else if (EqualsNoCaseSV(word, L"TARG")) {
            ParseMeasCondition(vars, r.targ, &p, kMeasTargKeyword);
        } else if (EqualsNoCaseSV(word, L"WHEN")) {
            ParseMeasCondition(vars, r.when, &p, kMeasWhenKeyword);
        } else if (EqualsNoCaseSV(word, L"FROM")) {
            ParseMeasCondition(vars, r.trig, &p, kMeasFromKeyword);
        } else if (EqualsNoCaseSV(word, L"TO")) {
            ParseMeasCondition(vars, r.targ, &p, kMeasToKeyword);
        } else if (const std::uint32_t kind = ItemKindOf(word)) {
            AddMeasItem(r, kind, CopyTrimmedToken(vars, &p));
        } else if (EqualsNoCaseSV(word, L"GOAL") || EqualsNoCaseSV(word, L"MINVAL") ||
                   EqualsNoCaseSV(word, L"WEIGHT")) {
            p = SkipBlanks(p); // the value is then read as an unknown word
        }
    }
}

// The first item of the given kinds, or null.
const MeasItem* FirstItemOf(const MeasRecord& r, std::uint32_t lowest, std::uint32_t highest) {
    // The range test relies on the numeric order of the kinds, FIND to DERIV and AVG to INTEG. The
    // pointer leads into r.items and lasts only until that vector changes.
    for (const MeasItem& item : r.items)
        if (item.kind >= lowest && item.kind <= highest) return &item;
    return nullptr;
}

} // namespace

void ParseMeasCondition(const InterfaceVars& vars, MeasCondition& c, const wchar_t** cursor,
                        std::int32_t keyword) {
    const wchar_t* p = SkipBlanks(*cursor);
    c.type = kMeasCross;
    // FROM and TO take one axis value and return at once, so TD and the crossing counts are not
    // read as their options.
    if (keyword == kMeasFromKeyword || keyword == kMeasToKeyword) {
        c.atExpr = CopyTrimmedToken(vars, &p);
        c.type = kMeasAt;
        *cursor = p;
        return;
    }
    if (keyword == kMeasWhenKeyword) {
        c.expr1 = CopyTrimmedToken(vars, &p);
        p = SkipBlanks(p);
        c.expr2 = CopyTrimmedToken(vars, &p);
        c.type = kMeasWhen;
    } else if (AtKeyword(p, L"at")) {
        p = SkipBlanks(p + 2);
        c.atExpr = CopyTrimmedToken(vars, &p);
        c.type = kMeasAt;
    } else if (AtKeyword(p, L"when", false)) {
        p += 4;
        c.expr1 = CopyTrimmedToken(vars, &p);
        p = SkipBlanks(p);
        c.expr2 = CopyTrimmedToken(vars, &p);
    } else {
        c.expr1 = CopyTrimmedToken(vars, &p);
        p = SkipBlanksTabs(p);
        // The word val is optional: V(a) VAL=1 and V(a) 1 give the same two expressions.
        if (AtKeyword(p, L"val")) p = SkipBlanks(p + 3);
        c.expr2 = CopyTrimmedToken(vars, &p);
    }
    ParseConditionOptions(vars, c, p);
    *cursor = p;
}

bool ParseMeasStatement(const InterfaceVars& vars, const wchar_t* text, MeasRecord& record,
                        std::wstring& error, std::uint32_t keepInvalid) {
    error.clear();
    // This resets the whole record, complexFormat included, so the default format has to be set
    // afterwards.
    FreeMeasStatement(record);
    record.complexFormat = vars.measCplxFmt;
    // Only bit 0 counts. When it is set, an empty statement and a missing name are reported, and a
    // statement that fails the check is kept: the result is then true with a non-empty error, so
    // such a caller has to look at both.
    const bool keep = (keepInvalid & 1) != 0;
    const wchar_t* p = text ? text : L"";
    std::wstring_view word = NextWordView(&p);
    if (word.empty()) {
        if (keep) error = L"Empty .meas statement.";
        return false;
    }
    // An analysis name is recognised only as the first word: tran peak MAX V(a) gives analysis 4
    // and the name peak. A result can therefore be called tran only behind an analysis name.
    if (const std::uint32_t analysis = AnalysisOf(word)) {
        record.analysis = analysis;
        word = NextWordView(&p);
        if (word.empty()) {
            if (keep) error = L"Missing result name.";
            FreeMeasStatement(record);
            return false;
        }
    }
    if (const wchar_t* reserved = ReservedNameMessage(word)) {
        error = reserved;
        FreeMeasStatement(record);
        return false;
    }
    record.name = std::wstring(word);
    ParseMeasBody(vars, record, p);
    if (const wchar_t* message = CheckMeasStatement(record)) {
        error = message;
        if (keep) return true;
        FreeMeasStatement(record);
        return false;
    }
    return true;
}

bool ParseMeasCard(const InterfaceVars& vars, const wchar_t* card, MeasRecord& record, std::wstring& error) {
    error.clear();
    if (!card) return false;
    const wchar_t* p = card;
    const std::wstring_view keyword = NextWordView(&p);
    auto startsWith = [&keyword](std::wstring_view prefix) {
        return StartsWithNoCaseSV(prefix.data(), prefix.size(), keyword.data(), keyword.size());
    };
    if (keyword.empty() || !(startsWith(L".meas") || startsWith(L",meas") || startsWith(L"..meas")))
        return false;
    // 'expr' and {expr} are read as (expr); a quote without a partner stays.
    std::wstring text(p);
    // Quotes are paired from the left and first become braces, so that the next loop turns both
    // notations into parentheses: 'a+b' becomes {a+b} and then (a+b). Of three quotes the third is
    // left alone.
    for (std::size_t open = text.find(L'\''); open != std::wstring::npos;) {
        const std::size_t close = text.find(L'\'', open + 1);
        if (close == std::wstring::npos) break;
        text[open] = L'{';
        text[close] = L'}';
        open = text.find(L'\'', close + 1);
    }
    for (wchar_t& c : text) {
        if (c == L'{')
            c = L'(';
        else if (c == L'}')
            c = L')';
    }
    // With 0 a statement that fails the check comes back as false with an emptied record. The
    // local text may go away afterwards because the record holds copies of its words.
    return ParseMeasStatement(vars, text.c_str(), record, error, 0);
}

// Null means accepted; otherwise the message is a string literal, which the caller must not free.
const wchar_t* CheckMeasStatement(const MeasRecord& r) {
    if (r.name.empty()) return L"Missing name for result.";
    // No point condition means an interval. An interval without items passes, while FIND and DERIV
    // need a point.
    if (r.when.type == kMeasNoCondition) {
        const MeasItem* point = FirstItemOf(r, kMeasFind, kMeasDeriv);
        if (!point) return nullptr;
        return point->kind == kMeasFind ? L"FIND can not be evaluated over an interval."
                                        : L"DERIV can not be evaluated over an interval.";
    }
    if (r.trig.type != kMeasNoCondition) return L"Both a point and interval trigger are specified.";
    if (r.targ.type != kMeasNoCondition) return L"Both a point and interval target are specified.";
    // WHEN without an item passes because the position found is the result; for AT the position is
    // already given, so something has to be measured there.
    if (r.items.empty() && r.when.type == kMeasAt)
        return L"Measurement type must be specified for the AT condition.";
    // Indexed by kind minus kMeasAvg, so the messages must stay in the numeric order of the kinds,
    // AVG first and INTEG last.
    static constexpr const wchar_t* kSpanOnly[] = {
        L"AVG can not be measured at a point.", L"MAX can not be measured at a point.",
        L"MIN can not be measured at a point.", L"PP can not be measured at a point.",
        L"RMS can not be measured at a point.", L"INTEG can not be measured at a point."};
    if (const MeasItem* span = FirstItemOf(r, kMeasAvg, kMeasInteg)) return kSpanOnly[span->kind - kMeasAvg];
    return nullptr;
}

void FreeMeasStatement(MeasRecord& r) {
    r = MeasRecord{};
}

bool IsDescending(const double* v, std::uint64_t n) {
    if (!v || n < 2) return false;
    // The first value that differs from v[0] decides and the rest is not looked at: 5, 5, 3, 9
    // counts as descending because 3 is below 5. If all values are equal the result is false.
    for (std::uint64_t i = 1; i < n; ++i)
        if (v[i] != v[0]) return v[i] < v[0];
    return false;
}

} // namespace tarvex
