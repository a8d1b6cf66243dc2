// A .meas statement printed back as a card: what the log shows for a refused
// statement, and the names of the measurement kinds.
#include "engine/control/meas_statement.h"

namespace tarvex {

namespace {

// Prints a parsed .meas record as one card line: analysis, name, items with their kinds, then the
// conditions. MeasStatementText drives this and calls MeasConditionText for each condition that
// has a type. It ends by running CheckMeasStatement on the same record, so the reason shown
// matches the record as it stands. Condition expressions that the card left out print as "(null)",
// which lets half-filled records be printed too.
void AppendOrNull(std::wstring& out, const std::optional<std::wstring>& text) {
    out += text ? std::wstring_view(*text) : std::wstring_view(L"(null)");
}

} // namespace

std::wstring_view MeasKindName(std::int32_t kind) {
    static constexpr std::wstring_view kNames[] = {L"", L"AVG", L"MAX",  L"MIN",   L"PP", L"RMS",  L"INTEG",
                                                   L"", L"",    L"FIND", L"DERIV", L"",   L"PARAM"};
    if (kind < 1 || kind > 12) return L"";
    // The kind is the index itself, so the table has 13 entries, with empty names at 0, 7, 8 and
    // 11.
    return kNames[kind];
}

std::wstring MeasConditionText(std::int32_t keyword, const MeasCondition& c) {
    if (c.type == kMeasDataStart || c.type == kMeasDataEnd) return L" (default)";
    std::wstring out;
    if (c.type == kMeasAt) {
        out = keyword == kMeasTrigKeyword ? L" FROM " : keyword == kMeasTargKeyword ? L" TO " : L" AT ";
        AppendOrNull(out, c.atExpr);
        return out;
    }
    out = keyword == kMeasTrigKeyword   ? L" TRIG "
          : keyword == kMeasTargKeyword ? L" TARG "
          : keyword == kMeasWhenKeyword ? L" WHEN "
                                        : L" ???? ";
    AppendOrNull(out, c.expr1);
    out += L'=';
    AppendOrNull(out, c.expr2);
    if (c.td) out += L" TD=" + *c.td;
    // A CROSS count of "0" matches no branch and prints nothing, while RISE=0 and FALL=0 are
    // printed.
    if (c.count) {
        if (c.type == kMeasCross && *c.count != L"0")
            out += L" CROSS=" + *c.count;
        else if (c.type == kMeasRise)
            out += L" RISE=" + *c.count;
        else if (c.type == kMeasFall)
            out += L" FALL=" + *c.count;
    }
    return out;
}

std::wstring MeasStatementText(const MeasRecord& r) {
    static constexpr std::wstring_view kAnalyses[] = {L" AC", L" DC", L" OP", L" TRAN", L" TF", L" NOISE"};
    std::wstring out = L".meas";
    if (r.analysis >= 1 && r.analysis <= 6) out += kAnalyses[r.analysis - 1];
    out += L' ';
    out += r.name;
    for (const MeasItem& item : r.items) {
        out += L' ';
        out += MeasKindName(static_cast<std::int32_t>(item.kind));
        out += L' ';
        out += item.expr;
    }
    // Only the first item decides: after a leading PARAM no condition is printed. The empty() test
    // must come first, because front() needs an item.
    if (r.items.empty() || r.items.front().kind != kMeasParam) {
        if (r.trig.type != kMeasNoCondition) out += MeasConditionText(kMeasTrigKeyword, r.trig);
        if (r.targ.type != kMeasNoCondition) out += MeasConditionText(kMeasTargKeyword, r.targ);
        if (r.when.type != kMeasNoCondition) out += MeasConditionText(kMeasWhenKeyword, r.when);
    }
    if (const wchar_t* message = CheckMeasStatement(r)) {
        out += L"; ERROR: ";
        out += message;
    }
    return out;
}

} // namespace tarvex
