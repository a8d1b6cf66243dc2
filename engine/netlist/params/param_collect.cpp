// .param and .func line parsing and the collection of a step's table.
#include "engine/netlist/params/param_collect.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cwchar>
#include <unordered_map>

namespace tarvex {

namespace {

// The text after the card's first word (the keyword).
const wchar_t* AfterKeyword(const wchar_t* t) {
    // Called for its effect on t, which it moves past the keyword; the word itself is not needed.
    NextWordView(&t);
    return SkipCardWhite(t);
}

// With `errorText` this returns, so the caller must be able to go on parsing after a problem.
void Problem(std::wstring* errorText, const std::wstring& message) {
    if (!errorText) throw TarvexError(message);
    *errorText = message;
}

// Parameters and functions share one name space here, so a .param and a .func of the same name are
// duplicates. Names a, b, b, a give first index 0 and last index 1: a raised error names a, a
// stored one names b.
void ReportDuplicates(const std::vector<ParamTableElement>& table, std::wstring* errorText) {
    std::unordered_map<std::wstring, std::vector<std::size_t>> where;
    for (std::size_t i = 0; i < table.size(); ++i)
        where[table[i].name].push_back(i);
    // Pairs are met in the order (i, j), i < j: the first pair is the one with
    // the smallest first index, the last one that with the largest i that still
    // has a later duplicate.
    bool found = false;
    std::size_t firstAt = table.size(), lastAt = 0;
    for (const auto& entry : where) {
        const std::vector<std::size_t>& at = entry.second;
        if (at.size() < 2) continue;
        // The map has no fixed order, so the minimum and maximum are what make the reported entry
        // independent of it.
        firstAt = std::min(firstAt, at.front());
        lastAt = found ? std::max(lastAt, at[at.size() - 2]) : at[at.size() - 2];
        found = true;
    }
    if (!found) return;
    const ParamTableElement& e = table[errorText ? lastAt : firstAt];
    const std::wstring message =
        FormatWide(L"Duplicate definitions for {:s}", MessageText(e.origin, e.name.c_str()));
    if (!errorText) throw TarvexError(message);
    *errorText = message;
}

} // namespace

namespace {

// Reads one assignment and returns where the next begins. A null `entry` only measures, and
// CollectParams relies on both modes finding the same ends, so the expression's limits are settled
// before `entry` is looked at.
const wchar_t* ParseParamLineFrom(SolverGlobalsCommon& g, const wchar_t* p, ParamTableElement* entry,
                                  std::wstring* errorText, std::int32_t origin) {
    // The card text from this assignment on, for messages only: a long card read
    // assignment by assignment would otherwise copy its rest once per assignment.
    const auto from = [&] { return MessageText(origin, p); };
    const wchar_t* q = p;
    while (*q && (IsCardWhite(*q) || *q == L','))
        ++q;
    const wchar_t* nameStart = q;
    while (*q && !IsCardWhite(*q) && *q != L'=')
        ++q;
    const std::wstring name(nameStart, static_cast<std::size_t>(q - nameStart));
    q = SkipCardWhite(q);
    // The equals sign is optional: "x 5" reads the same as "x=5".
    if (*q == L'=') q = SkipCardWhite(q + 1);

    const wchar_t* exprStart = q;
    const wchar_t* exprEnd = nullptr; // one past the last character
    if (*q == L'{') {
        exprEnd = MatchClosingBracket(q) + 1;
    } else if (*q) {
        // The expression ends where the next assignment's name begins, so the search goes back
        // from the next equals sign. In "a=1+2, b=3" it starts at the '=' after b, steps over "b",
        // then over the blank and comma, and leaves "1+2".
        if (const wchar_t* eq = FindAssignEquals(q)) {
            const wchar_t* r = eq;
            while (r > exprStart && (IsCardWhite(r[-1]) || r[-1] == L'='))
                --r;
            while (r > exprStart && !IsCardWhite(r[-1]) && r[-1] != L',')
                --r;
            while (r > exprStart && (IsCardWhite(r[-1]) || r[-1] == L','))
                --r;
            exprEnd = r;
        } else {
            exprEnd = exprStart + std::wcslen(exprStart);
            while (exprEnd > exprStart && (IsCardWhite(exprEnd[-1]) || exprEnd[-1] == L','))
                --exprEnd;
        }
    }
    // Also catches "a= b=3": the way back from the second '=' passes over "b" to the start, which
    // leaves nothing for a.
    if (!exprEnd || exprEnd <= exprStart) {
        const std::wstring message = FormatWide(L"Missing expression in \"{:s}\"", from());
        if (!errorText) throw TarvexError(message);
        *errorText = message;
        return nullptr;
    }
    const wchar_t* next = SkipCardWhite(exprEnd);
    if (!entry) return next;

    entry->name = name;
    entry->expression.assign(exprStart, static_cast<std::size_t>(exprEnd - exprStart));
    StripOuterBraces(entry->expression);
    // The limits alone do not ensure a usable row: "=5" has an expression but an empty name.
    if (entry->name.empty() || entry->expression.empty()) {
        if (g.currentTextCard && *g.currentTextCard)
            RaiseTarvexErrorStrStr(L".param line parsing problem in \"{:s}\"\nLine: \"{:s}\"", from(),
                                   MessageText(origin, g.currentTextCard));
        RaiseTarvexErrorStr(L".param line parsing problem in \"{:s}\"", from());
    }
    entry->value = 0.0;
    entry->isFunction = 0;
    entry->counter = 0;
    entry->origin = origin;
    return next;
}

void ParseFuncLineFrom(const wchar_t* p, ParamTableElement& entry, std::wstring* errorText,
                       std::int32_t origin) {
    // Built before parsing because each failure below reports the same text.
    const std::wstring problem =
        FormatWide(L".func line parsing problem in \"{:s}\"", MessageText(origin, p));
    const wchar_t* q = p;
    // The name ends at a blank or '(', and the formals may be separated by blanks as well as
    // commas: "f(a b)" has two.
    while (*q && (IsCardWhite(*q) || *q == L','))
        ++q;
    const wchar_t* nameStart = q;
    while (*q && !IsCardWhite(*q) && *q != L'(')
        ++q;
    entry.name.assign(nameStart, static_cast<std::size_t>(q - nameStart));
    entry.isFunction = 1;
    entry.arguments.clear();
    q = SkipCardWhite(q);
    if (*q != L'(') {
        Problem(errorText, problem);
    } else {
        q = SkipCardWhite(q + 1);
        if (*q == L')') {
            ++q;
        } else {
            for (;;) {
                q = SkipCardWhite(q);
                // A comma where a name should start, as in "(a,,b)", is a problem. When the
                // message is only stored, stepping over the comma keeps the loop moving.
                if (*q == L',') {
                    Problem(errorText, problem);
                    ++q;
                    continue;
                }
                const wchar_t* a = q;
                while (*q && !IsCardWhite(*q) && *q != L',' && *q != L')')
                    ++q;
                // Nothing is added when no name was read, as at the end of the text.
                if (q > a) entry.arguments.emplace_back(a, static_cast<std::size_t>(q - a));
                q = SkipCardWhite(q);
                if (*q == L',') q = SkipCardWhite(q + 1);
                if (*q == L')') {
                    ++q;
                    break;
                }
                // Without this exit a list that is never closed would loop forever at the
                // terminator.
                if (!*q) {
                    Problem(errorText, problem);
                    break;
                }
            }
        }
    }
    q = SkipCardWhite(q);
    if (*q == L'=') ++q;
    q = SkipCardWhite(q);
    // The definition takes the whole rest of the line, so a .func card holds one function, whereas
    // a .param card may hold several assignments.
    entry.expression = q;
    StripOuterBraces(entry.expression);
    entry.value = 0.0;
    entry.counter = 0;
    entry.origin = origin;
    if (entry.name.empty() || entry.expression.empty()) throw TarvexError(problem);
}

} // namespace

const wchar_t* ParseParamLine(SolverGlobalsCommon& g, const wchar_t* p, ParamTableElement* entry,
                              std::wstring* errorText) {
    // Origin 0 is passed because the caller gives no card.
    return ParseParamLineFrom(g, p, entry, errorText, 0);
}

void ParseFuncLine(const wchar_t* p, ParamTableElement& entry, std::wstring* errorText) {
    ParseFuncLineFrom(p, entry, errorText, 0);
}

// Works in two runs over the .param cards: the first counts assignments and stops at the first
// error, the second fills a table sized once. With ".param a=1 b=2" and one .func card the table
// has three rows, and the function is at index 2. When a message is stored the table is left
// empty, so a caller does not see part of it.
void CollectParams(std::vector<ParamTableElement>& table, SolverGlobalsCommon& g, const Card* paramCards,
                   const Card* funcCards, std::wstring* errorText) {
    table.clear();
    if (errorText) errorText->clear();
    std::size_t count = 0;
    for (const Card* c = paramCards; c; c = c->next) {
        if (!c->text) continue;
        // A stored error makes p null, which ends this loop; the test in the loop then leaves the
        // function.
        for (const wchar_t* p = AfterKeyword(c->text); p && *p;) {
            p = ParseParamLineFrom(g, p, nullptr, errorText, c->origin);
            ++count;
            if (errorText && !errorText->empty()) return;
        }
    }
    std::size_t functions = 0;
    // Counts cards, including any without text, because the loop below fills one row per card.
    for (const Card* c = funcCards; c; c = c->next)
        ++functions;
    if (count == 0 && functions == 0) return;

    table.resize(count + functions);
    std::size_t filled = 0;
    for (const Card* c = paramCards; c; c = c->next) {
        if (!c->text) continue;
        // The bound on `filled` protects table[filled] should the two runs disagree; the check
        // after the loops covers the opposite case.
        for (const wchar_t* p = AfterKeyword(c->text); p && *p && filled < count;) {
            p = ParseParamLineFrom(g, p, &table[filled], errorText, c->origin);
            ++filled;
            if (errorText && !errorText->empty()) {
                table.clear();
                return;
            }
        }
    }
    if (filled != count) {
        Problem(errorText, L".param count error");
        table.clear();
        return;
    }
    std::size_t next = count;
    for (const Card* c = funcCards; c; c = c->next) {
        // A card without text is parsed as an empty line and therefore fails as a .func problem
        // instead of being skipped.
        ParseFuncLineFrom(c->text ? AfterKeyword(c->text) : L"", table[next++], errorText, c->origin);
        if (errorText && !errorText->empty()) {
            table.clear();
            return;
        }
    }
    // Runs last because it needs the names of both parameters and functions.
    ReportDuplicates(table, errorText);
    if (errorText && !errorText->empty()) table.clear();
}

} // namespace tarvex
