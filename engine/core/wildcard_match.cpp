/*
 * Matches a pattern against a text in one forward walk with two indices, i in the pattern and j in
 * the text, neither of which ever moves back. Single characters and '?' advance both by one, while
 * a '*' jumps to the next literal run, located by WildcardLiteralRun and FindWildcardRun. Whether
 * a ':' is still ahead in the text decides which of two branches handles the '*'.
 */
#include "engine/core/wildcard_match.h"

#include "engine/core/string_utils.h"

#include <cstddef>

namespace tarvex {

namespace {

bool WildcardCharsEqual(wchar_t a, wchar_t b) { return ToUpperLatin1(a) == ToUpperLatin1(b); }

// First occurrence of `run` in `text` at or after `from`, ignoring case.
std::size_t FindWildcardRun(std::wstring_view text, std::wstring_view run, std::size_t from) {
    if (run.size() > text.size()) return std::wstring_view::npos;
    // The bound keeps text[i + k] inside the text for every k of the run.
    for (std::size_t i = from; i + run.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < run.size() && WildcardCharsEqual(text[i + k], run[k])) ++k;
        if (k == run.size()) return i;
    }
    return std::wstring_view::npos;
}

// The literal run of the pattern at `i`: up to the next '*', '?' or the end.
std::wstring_view WildcardLiteralRun(std::wstring_view pattern, std::size_t i) {
    std::size_t end = i;
    while (end < pattern.size() && pattern[end] != L'*' && pattern[end] != L'?') ++end;
    return pattern.substr(i, end - i);
}

} // namespace

bool WildcardMatch(std::wstring_view p, std::wstring_view t) {
    if (p.empty() || t.empty()) return false;
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        if (i == p.size()) return j == t.size();
        const wchar_t pc = p[i];
        if (pc == L'?') {
            if (j == t.size()) return false;
            ++i;
            ++j;
            continue;
        }
        if (pc != L'*') {
            if (j == t.size() || !WildcardCharsEqual(pc, t[j])) return false;
            ++i;
            ++j;
            continue;
        }
        while (i < p.size() && p[i] == L'*') ++i;
        const std::size_t colon = t.find(L':', j);
        // A level separator is still ahead, so the '*' may cover text only up to it.
        if (colon != std::wstring_view::npos) {
            if (i < p.size() && p[i] != L'?') {
                const std::wstring_view run = WildcardLiteralRun(p, i);
                const std::size_t at = FindWildcardRun(t, run, j);
                // A run starting exactly at the colon is allowed, as the run may itself begin with
                // ':'. With "*:b" and "a:b" the run ":b" is found at 1, equal to colon, and the
                // match succeeds.
                if (at == std::wstring_view::npos || at > colon) return false;
                j = at + run.size();
                i += run.size();
            } else {
                // With no literal next, the '*' takes the rest of the level; "*" alone then fails
                // on "a:b", because j stops at 1.
                j = colon;
            }
            continue;
        }
        std::size_t skip = 0;
        // In the last level, mixed stars and question marks reduce to a minimum number of
        // characters to skip.
        while (i < p.size() && (p[i] == L'*' || p[i] == L'?')) {
            if (p[i] == L'?') ++skip;
            ++i;
        }
        if (t.size() - j < skip) return false;
        j += skip;
        // A trailing '*' takes whatever is left.
        if (i == p.size()) return true;
        const std::wstring_view run = WildcardLiteralRun(p, i);
        const std::size_t at = FindWildcardRun(t, run, j);
        if (at == std::wstring_view::npos) return false;
        // Taking the first occurrence means "*ab" fails on "abab": j becomes 2 at the pattern's
        // end, short of 4.
        j = at + run.size();
        i += run.size();
    }
}

} // namespace tarvex
