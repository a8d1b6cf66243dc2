// Version texts as dotted numbers: tokens of at most 15 characters between
// separators, each read by its leading decimal integer.
#include "engine/devices/registry/bsim_version_check.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarvex {

namespace {

bool IsVersionSeparator(wchar_t c) {
    return c == L'.' || c == L' ' || c == L'\t';
}

// The next token from `at`, which moves past it and the separators after it.
std::wstring_view NextVersionToken(std::wstring_view text, std::size_t& at) {
    while (at < text.size() && IsVersionSeparator(text[at]))
        ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsVersionSeparator(text[at]) && at - start < 15)
        ++at;
    const std::wstring_view token = text.substr(start, at - start);
    while (at < text.size() && IsVersionSeparator(text[at]))
        ++at;
    return token;
}

// The leading integer of a text (optional sign, U+2212 as minus); empty text
// is 0, text without a leading number none.
std::optional<std::int64_t> LeadingInteger(std::wstring_view text) {
    if (text.empty()) return 0;
    std::size_t k = 0;
    bool negative = false;
    if (text[0] == L'+' || text[0] == L'-' || text[0] == L'\u2212') {
        negative = text[0] != L'+';
        ++k;
    }
    if (k >= text.size() || text[k] < L'0' || text[k] > L'9') return std::nullopt;
    std::int64_t v = 0;
    for (; k < text.size() && text[k] >= L'0' && text[k] <= L'9'; ++k)
        if (v < (std::int64_t{1} << 40)) v = v * 10 + (text[k] - L'0');
    return negative ? -v : v;
}

} // namespace

bool BSIMversionCheck(std::wstring_view supported, std::wstring_view given) {
    if (given.empty()) return true;
    std::size_t s = 0, g = 0;
    const std::optional<std::int64_t> first = LeadingInteger(NextVersionToken(given, g));
    if (!first || *first != *LeadingInteger(NextVersionToken(supported, s))) return false;
    for (;;) {
        if (s >= supported.size()) {
            if (g >= given.size()) return true;
            const std::optional<std::int64_t> rest = LeadingInteger(given.substr(g));
            return rest && *rest == 0;
        }
        const std::int64_t want = *LeadingInteger(NextVersionToken(supported, s));
        const std::optional<std::int64_t> have = LeadingInteger(NextVersionToken(given, g));
        if (!have) return false;
        if (*have != want) return want > *have;
    }
}

} // namespace tarvex
