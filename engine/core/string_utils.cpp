// Latin-1 comparisons, in-place trims and the small text classifiers of the engine.
#include "engine/core/string_utils.h"

#include "engine/core/interface_vars.h"
#include "engine/core/text_cursor.h"

#include <array>
#include <cstring>
#include <cwchar>

namespace tarvex {

namespace {

// Folds plain ASCII and leaves any other byte alone, so the bytes of a multi-byte UTF-8 character
// must match exactly. 'A' (65) becomes 'a' (97).
char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Tries each start where the whole needle still fits. An empty needle matches at index 0, even in
// an empty text.
bool ContainsNoCase(std::wstring_view text, std::wstring_view needle) {
    if (needle.size() > text.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (EqualsNoCaseSV(text.substr(i, needle.size()), needle)) return true;
    return false;
}

// Entries must stay lower-case, because IsInductorParam compares without folding. The array size
// must follow the list: a size that is too large leaves empty views at the end, and an empty name
// would then match.
constexpr std::array<std::wstring_view, 33> kInductorParamNames{
    L"inductance", L"ic",   L"rser", L"rpar",       L"cpar",        L"m",           L"mfact",
    L"mfactor",    L"flux", L"ipk",  L"mfg",        L"pn",          L"hc",          L"bs",
    L"br",         L"a",    L"lm",   L"lg",         L"n",           L"relmusat",    L"temp",
    L"t_abs",      L"tnom", L"tref", L"t_measured", L"t_rel_local", L"t_rel_gobal", L"tc1",
    L"tc2",        L"thc",  L"tbs",  L"tbr",        L"noiseless"};

} // namespace

bool EqualsNoCase(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    for (;; ++a, ++b) {
        if (ToLowerLatin1(*a) != ToLowerLatin1(*b)) return false;
        // The folded characters are equal here and folding turns nothing but 0 into 0, so both
        // texts end together. With "ab" and "abc" the line above has already failed on 0 against
        // 'c'.
        if (*a == 0) return true;
    }
}

bool EqualsNoCaseSV(const wchar_t* a, std::size_t n, const wchar_t* b, std::size_t m) {
    // Folding maps one character to one character, so texts of different lengths can never be
    // equal. A 0 inside either range counts as an ordinary character.
    if (n != m) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (ToLowerLatin1(a[i]) != ToLowerLatin1(b[i])) return false;
    return true;
}

bool StartsWithCStr(const wchar_t* prefix, const wchar_t* text) {
    if (!text) return false;
    if (!prefix) return true;
    // No separate end test for text is needed: its terminator differs from the non-zero prefix
    // character, so the loop returns before reading past it.
    for (; *prefix; ++prefix, ++text)
        if (*prefix != *text) return false;
    return true;
}

bool StartsWithSV(const wchar_t* prefix, std::size_t n, const wchar_t* text, std::size_t m) {
    if (m < n) return false;
    // An empty view may carry a null pointer, which must not reach wmemcmp, hence the test of n
    // first.
    return n == 0 || std::wmemcmp(prefix, text, n) == 0;
}

bool StartsWithNoCase(const wchar_t* prefix, const wchar_t* text) {
    if (!text) return false;
    if (!prefix) return true;
    for (; *prefix; ++prefix, ++text)
        if (ToLowerLatin1(*prefix) != ToLowerLatin1(*text)) return false;
    return true;
}

bool StartsWithNoCaseSV(const wchar_t* prefix, std::size_t n, const wchar_t* text, std::size_t m) {
    if (n > m) return false;
    // Passing n for both lengths cuts text to the prefix length. The check above guarantees that
    // text has that many characters.
    return EqualsNoCaseSV(prefix, n, text, n);
}

const wchar_t* wcsistr(const wchar_t* text, const wchar_t* needle) {
    if (!text || !needle || !*text || !*needle) return nullptr;
    for (; *text; ++text)
        if (StartsWithNoCase(needle, text)) return text;
    return nullptr;
}

const char* StrCaseStrNarrow(const char* text, const char* needle) {
    if (!text || !needle) return nullptr;
    for (;; ++text) {
        std::size_t i = 0;
        // The needle's end is tested first, and the terminator of text never equals a non-zero
        // needle character, so text[i] stays within the text.
        while (needle[i] && ToLowerAscii(text[i]) == ToLowerAscii(needle[i]))
            ++i;
        if (!needle[i]) return text;
        // Tested after the comparison, so the position of the terminator is tried too and an empty
        // needle is found in an empty text.
        if (!*text) return nullptr;
    }
}

void ToUpperWString(std::wstring& out, const wchar_t* text, std::size_t n) {
    // The result is built in a separate string and moved in at the end, so text may point into out
    // itself.
    std::wstring upper(n, L'\0');
    for (std::size_t i = 0; i < n; ++i)
        upper[i] = ToUpperLatin1(text[i]);
    out = std::move(upper);
}

void ToUpperCopy(wchar_t* destination, const wchar_t* source) {
    // The test looks at the character just stored, so the terminator is copied before the loop
    // ends. Both pointers must be non-null.
    while ((*destination++ = ToUpperLatin1(*source++)) != 0) {
    }
}

void ToUpperInPlace(wchar_t* text) {
    if (!text) return;
    for (; *text; ++text)
        *text = ToUpperLatin1(*text);
}

void ToLowerInPlace(wchar_t* text) {
    if (!text) return;
    for (; *text; ++text)
        *text = ToLowerLatin1(*text);
}

void TrimRightInPlace(wchar_t* text) {
    if (!text) return;
    std::size_t n = std::wcslen(text);
    while (n > 0 && IsCardWhite(text[n - 1]))
        --n;
    text[n] = 0;
}

void TrimWhitespaceInPlace(wchar_t* text) {
    if (!text) return;
    TrimRightInPlace(text);
    const auto lead = static_cast<std::size_t>(SkipCardWhite(text) - text);
    // The ranges overlap, which wmemmove allows, and the + 1 carries the terminator along. For "
    // ab " the right trim leaves "  ab", lead is 2 and three characters move down.
    if (lead) std::wmemmove(text, text + lead, std::wcslen(text + lead) + 1);
}

const wchar_t* ContinuationText(const wchar_t* text) {
    if (!text) return nullptr;
    text = SkipAsciiWhite(text);
    // A card holding just "+" gives a pointer to its terminator, so an empty continuation differs
    // from null, which means no continuation.
    return *text == L'+' ? text + 1 : nullptr;
}

const wchar_t* LastPathSeparator(const wchar_t* path) {
    if (!path) return nullptr;
    const wchar_t* back = std::wcsrchr(path, L'\\');
    const wchar_t* slash = std::wcsrchr(path, L'/');
    if (!back) return slash;
    if (!slash) return back;
    // Both pointers lie in the same text, so the greater one is the later separator: in "a\b/c"
    // the slash at index 3 wins over the backslash at 1.
    return back > slash ? back : slash;
}

bool IsGroundNodeName(const InterfaceVars& vars, std::wstring_view name) {
    if (name == L"0") return true;
    const bool qrc = vars.QRCsimMode != 0;
    if (EqualsNoCaseSV(name, L"gnd") && (!qrc || vars.acceptGndInQRCsim)) return true;
    // Since "gnd" contains itself, acceptAnyGndInQRCsim admits the plain name even when
    // acceptGndInQRCsim is off. Outside the QRC flow a name such as "agnd" is not ground.
    return qrc && vars.acceptAnyGndInQRCsim && ContainsNoCase(name, L"gnd");
}

int GetAnalysisCardType(const wchar_t* card) {
    if (!card) return 0;
    const wchar_t* p = card;
    // Carriage return and newline are not in this list, so a card that begins with one of them
    // gets 0.
    while (*p == L'\t' || *p == L' ' || *p == 11 || *p == 12 || *p == 0x2028)
        ++p;
    if (*p == L'.') {
        ++p;
        // One or two dots, or a single comma, may introduce the card. A third dot stays in the
        // word and matches no kind.
        if (*p == L'.') ++p;
    } else if (*p == L',') {
        ++p;
    } else {
        return 0;
    }
    p = SkipCardWhite(p);
    const wchar_t* start = p;
    // A ';' ends the word as white space does, so ".op;note" still reads as "op".
    while (*p && !IsCardWhite(*p) && *p != L';')
        ++p;
    const std::wstring_view word(start, p - start);

    // The position in this list is the return value minus one, so the order is part of the
    // interface. ".TRAN 1m" matches index 4 and returns 5.
    static constexpr std::array<std::wstring_view, 7> kKinds{L"ac",   L"dc", L"noise", L"op",
                                                             L"tran", L"tf", L"fra"};
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (EqualsNoCaseSV(word, kKinds[i])) return static_cast<int>(i) + 1;
    return 0;
}

bool InductorParamNameExact(const wchar_t* name) {
    return name && IsInductorParam(name, std::wcslen(name));
}

bool IsInductorParam(const wchar_t* text, std::size_t n) {
    const std::wstring_view word(text, n);
    for (std::wstring_view candidate : kInductorParamNames)
        if (word == candidate) return true;
    return false;
}

bool ParseParenNumber(const wchar_t* text, std::uint64_t& value) {
    if (!text) return false;
    const wchar_t* open = std::wcschr(text, L'(');
    if (!open) return false;
    const wchar_t* close = std::wcschr(open + 1, L')');
    if (!close || close == open + 1) return false;
    std::uint64_t v = 0;
    for (const wchar_t* p = open + 1; p < close; ++p) {
        if (*p < L'0' || *p > L'9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(*p - L'0');
        // Tests whether v * 10 + digit would exceed the 64-bit maximum without computing it. With
        // v = 1844674407370955161, digit 5 still fits and digit 6 is refused.
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // Written on success alone; after any false return the caller's value is unchanged.
    value = v;
    return true;
}

bool IsNumberedNetName(const wchar_t* name) {
    if (!name) return false;
    const wchar_t* p;
    // With a colon the net name starts after the last one, as in I(X1:NC_01). Without one, two
    // characters such as "V(" are skipped, once both are known to exist.
    if (const wchar_t* colon = std::wcsrchr(name, L':')) {
        p = colon + 1;
    } else {
        if (!name[0] || !name[1]) return false;
        p = name + 2;
    }
    if (*p != L'n' && *p != L'N') return false;
    ++p;
    // N001 needs three digits, but after "NC_" two are enough. V(N01) is therefore refused and
    // I(X1:NC_01) accepted.
    std::size_t minDigits = 3;
    if ((*p == L'c' || *p == L'C') && p[1] == L'_') {
        p += 2;
        minDigits = 2;
    }
    std::size_t digits = 0;
    while (*p >= L'0' && *p <= L'9') {
        ++p;
        ++digits;
    }
    // The digits must run right up to a ')'. Whatever follows that bracket is not looked at.
    return digits >= minDigits && *p == L')';
}

void PushNamedValue(NamedValue*& head, const wchar_t* name, double value) {
    // The old head is read into the new node before head is reassigned. The list therefore runs
    // from the newest entry to the oldest.
    head = new NamedValue{value, name ? std::wstring(name) : std::wstring(), head};
}

void FreeNamedValueList(NamedValue*& head) {
    while (head) {
        // The link is saved before the node that holds it is deleted. Head ends as null, so the
        // list can be filled or freed again.
        NamedValue* next = head->next;
        delete head;
        head = next;
    }
}

} // namespace tarvex
