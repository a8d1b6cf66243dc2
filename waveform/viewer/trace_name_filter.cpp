/*
 * Decides whether a trace name passes the filter typed in a picker. MatchesTraceFilter walks the
 * pattern literal by literal from left to right and hands each comparison to the two helpers,
 * which ignore case.
 */
#include "waveform/viewer/trace_name_filter.h"

#include <cwctype>

namespace tarvex {

namespace {

bool SameLetter(wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); }

// The literal at `at` of the name.
bool LiteralAt(std::wstring_view name, std::size_t at, std::wstring_view literal) {
    // Keeps the loop below inside the name; a literal that would run past its end does not match.
    if (at + literal.size() > name.size()) return false;
    for (std::size_t k = 0; k < literal.size(); ++k)
        if (!SameLetter(name[at + k], literal[k])) return false;
    return true;
}

// The first place at or after `from` where the literal occurs; npos when none.
std::size_t FindLiteral(std::wstring_view name, std::size_t from, std::wstring_view literal) {
    for (std::size_t at = from; at + literal.size() <= name.size(); ++at)
        if (LiteralAt(name, at, literal)) return at;
    return std::wstring_view::npos;
}

} // namespace

bool MatchesTraceFilter(std::wstring_view name, std::wstring_view pattern) {
    if (pattern.empty() || pattern == L"*") return true;
    if (pattern.find_first_of(L"*?") == std::wstring_view::npos)
        return FindLiteral(name, 0, pattern) != std::wstring_view::npos;
    // Here p is the place reached in the name and q the place in the pattern. For "n?2" on "Vn12",
    // "n" is found at 1, p becomes 2, '?' moves it to 3, and "2" must then stand exactly there.
    std::size_t p = 0, q = 0;
    // When set, the next literal must start at p; otherwise it may start anywhere from p on.
    bool anchored = false;
    for (;;) {
        const std::size_t wild = pattern.find_first_of(L"*?", q);
        const std::wstring_view literal = pattern.substr(q, wild == std::wstring_view::npos ? pattern.size() - q : wild - q);
        if (wild == std::wstring_view::npos) {
            // The pattern ended in a wildcard, so whatever is left of the name is free.
            if (literal.empty()) return true;
            return anchored ? LiteralAt(name, p, literal) : FindLiteral(name, p, literal) != std::wstring_view::npos;
        }
        if (!literal.empty()) {
            if (anchored) {
                if (!LiteralAt(name, p, literal)) return false;
            } else {
                const std::size_t at = FindLiteral(name, p, literal);
                if (at == std::wstring_view::npos) return false;
                p = at;
            }
            p += literal.size();
        }
        if (pattern[wild] == L'?') {
            // A '?' stands for one real character, so it fails at the end of the name.
            if (p >= name.size()) return false;
            ++p;
            anchored = true;
        } else if (!literal.empty()) {
            anchored = false;
        }
        q = wild + 1;
    }
}

} // namespace tarvex
