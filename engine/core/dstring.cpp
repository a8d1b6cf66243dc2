// DString operations and the engine's wide printf. Buffers come from the sized
// allocator; every growth goes through Reserve, which applies the capacity rule
// (64, 128, 256, ... characters) and keeps the old content.
#include "engine/core/dstring.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

namespace tarvex {

namespace {

// Texts longer than this many characters do not fit the 32-bit capacity rule.
constexpr std::size_t kMaxCapacity = std::size_t{1} << 31;

// Makes room for `needed` characters (terminator included).
void Reserve(DString& d, std::size_t needed) {
    // m_size counts the terminator, m_len does not, and a buffer is never shrunk here. Growing may
    // move the block, so pointers into the old one are dead afterwards.
    if (needed <= d.m_size) return;
    std::uint32_t capacity = DString::RoundCapacity(needed);
    d.m_str = SizedWrealloc(d.m_str, capacity);
    d.m_size = capacity;
}

// Appends n characters, which may lie inside the record's own buffer.
void AppendRun(DString& d, const wchar_t* text, std::size_t n) {
    if (n == 0) return;
    const bool inside = d.m_str && text >= d.m_str && text < d.m_str + d.m_size;
    // The offset is taken before Reserve, which may move the buffer; text is rebuilt from it
    // below. Without that, appending a record to itself could read freed memory.
    const std::size_t offset = inside ? static_cast<std::size_t>(text - d.m_str) : 0;
    Reserve(d, std::size_t{d.m_len} + n + 1);
    if (inside) text = d.m_str + offset;
    std::wmemmove(d.m_str + d.m_len, text, n);
    d.m_len += static_cast<std::uint32_t>(n);
    d.m_str[d.m_len] = 0;
}

void AppendView(DString& d, std::wstring_view text) {
    AppendRun(d, text.data(), text.size());
}

// Prints one value with fmt's printf (locale-independent). A conversion that
// printf cannot read is appended as written, so a faulty format stays visible.
template <class V>
void AppendConversion(DString& d, std::wstring_view cleaned, std::wstring_view original, V value) {
    std::wstring text;
    try {
        text = fmt::sprintf(std::wstring(cleaned), value);
    } catch (const fmt::format_error&) {
        text.assign(original);
    }
    AppendView(d, text);
}

bool IsFloatLetter(wchar_t c) {
    return std::wstring_view(L"aefgAEFG").find(c) != std::wstring_view::npos;
}

// The conversion without length letters and without '*' that take no argument;
// `precision` (when given) replaces the "*" of a leading "%.*", a negative one
// meaning no precision, as in C.
std::wstring CleanConversion(std::wstring_view conversion, bool starPrecision, int precision) {
    std::wstring out = L"%";
    std::size_t i = 1;
    if (starPrecision) {
        // With precision 3, "%.*f" becomes "%.3f": three characters are skipped and 'f' is copied.
        // Precision -1 gives "%f".
        if (precision >= 0) out += L'.' + std::to_wstring(precision);
        i = 3;
    }
    for (; i < conversion.size(); ++i)
        if (conversion[i] != L'l' && conversion[i] != L'*') out += conversion[i];
    return out;
}

struct VaListGuard {
    va_list& ap;
    ~VaListGuard() { va_end(ap); }
};

// The formatting loop: literal runs are appended as they are, each conversion
// takes its argument by the letter rule and is printed by AppendConversion.
void FormatInto(DString& d, const wchar_t* format, va_list ap) {
    // Gives the record a buffer even for an empty result or a null format; VFormat copies from it
    // without a null test.
    d.Set(L"");
    if (!format) return;
    const wchar_t* p = format;
    while (*p) {
        const wchar_t* literal = p;
        while (*p && *p != L'%')
            ++p;
        AppendRun(d, literal, p - literal);
        if (!*p) break;
        if (p[1] == L'%') {
            d.AppendChar(L'%');
            p += 2;
            continue;
        }
        const wchar_t* start = p++;
        // The *p test is needed because wcschr also finds the terminator of its list, so a NUL
        // would count as a match.
        while (*p && std::wcschr(L".0123456789l*", *p))
            ++p;
        const wchar_t letter = *p;
        if (letter == 0) { // a format ending inside a conversion: kept as written
            AppendRun(d, start, p - start);
            break;
        }
        ++p;
        const std::wstring_view conversion(start, p - start);

        if (letter == L's' || letter == L'b') {
            // Both letters take a wide string, appended directly instead of through fmt; a null
            // pointer adds nothing.
            d.Append(va_arg(ap, const wchar_t*));
        } else if (IsFloatLetter(letter)) {
            const bool starPrecision = conversion.starts_with(L"%.*");
            // The precision comes before the value in the argument list, so it must be read first.
            const int precision = starPrecision ? va_arg(ap, int) : 0;
            const double value = va_arg(ap, double);
            AppendConversion(d, CleanConversion(conversion, starPrecision, precision), conversion, value);
        } else if (letter == L'c') {
            const auto value = static_cast<wchar_t>(va_arg(ap, std::int32_t));
            AppendConversion(d, CleanConversion(conversion, false, 0), conversion, value);
        } else if (conversion.size() >= 3 && conversion[conversion.size() - 2] == L'l') {
            // An 'l' right before the letter, as in "%ld" or "%lld", selects a 64-bit argument.
            const auto value = static_cast<std::int64_t>(va_arg(ap, long long));
            AppendConversion(d, CleanConversion(conversion, false, 0), conversion, value);
        } else {
            const std::int32_t value = va_arg(ap, std::int32_t);
            AppendConversion(d, CleanConversion(conversion, false, 0), conversion, value);
        }
    }
}

} // namespace

std::uint32_t DString::RoundCapacity(std::size_t needed) {
    // Tested before the doubling: 2^31 + 1 characters would lead to 2^32, which the 32-bit result
    // cannot hold.
    if (needed > kMaxCapacity) CallOutOfMemoryHandler(needed * sizeof(wchar_t));
    std::size_t capacity = 64;
    while (capacity < needed)
        capacity *= 2;
    return static_cast<std::uint32_t>(capacity);
}

void DString::Set(const wchar_t* text) {
    // Null frees the buffer, whereas an empty text keeps one that holds just the terminator.
    if (!text) {
        SizedFree(m_str);
        m_str = nullptr;
        m_size = m_len = 0;
        return;
    }
    const std::size_t len = std::wcslen(text);
    // A text inside our own buffer is never longer than the buffer, so Reserve keeps it in place.
    Reserve(*this, len + 1);
    // The text may be a tail of this same buffer, so the ranges can overlap.
    std::wmemmove(m_str, text, len + 1);
    m_len = static_cast<std::uint32_t>(len);
}

const wchar_t* DString::SetNarrow(const char* text) {
    if (!text) {
        Set(nullptr);
        return L"";
    }
    const std::size_t len = std::strlen(text);
    Reserve(*this, len + 1);
    // Each byte widens as unsigned, so 0xB5 becomes U+00B5 and not a sign-extended value; the loop
    // includes the terminator.
    for (std::size_t i = 0; i <= len; ++i)
        m_str[i] = static_cast<unsigned char>(text[i]);
    m_len = static_cast<std::uint32_t>(len);
    return m_str;
}

void DString::SetChar(wchar_t ch) {
    if (ch == 0) {
        Set(nullptr);
        return;
    }
    if (m_size < 2) {
        m_str = SizedWrealloc(m_str, 64);
        m_size = 64;
    }
    m_str[0] = ch;
    m_str[1] = 0;
    m_len = 1;
}

void DString::Append(const wchar_t* text) {
    if (!text || !*text) return;
    if (!m_str || m_str[0] == 0) {
        Set(text);
        return;
    }
    AppendRun(*this, text, std::wcslen(text));
}

void DString::AppendChar(wchar_t ch) {
    // A NUL would be counted in m_len although the text ends before it.
    if (ch == 0) return;
    Reserve(*this, std::size_t{m_len} + 2);
    m_str[m_len++] = ch;
    m_str[m_len] = 0;
}

void DString::Prepend(const wchar_t* text) {
    if (!text || !*text) return;
    const std::size_t n = std::wcslen(text);
    const std::size_t total = std::size_t{m_len} + n + 1;
    const std::uint32_t capacity = std::max(RoundCapacity(total), m_size);
    // A new block is filled before the old one is freed, so text may point into this record. For
    // "ab" before "cde", total is 6 and m_len becomes 5.
    wchar_t* fresh = SizedWcalloc(capacity);
    std::wmemcpy(fresh, text, n);
    if (m_len) std::wmemcpy(fresh + n, m_str, m_len);
    fresh[total - 1] = 0;
    SizedFree(m_str);
    m_str = fresh;
    m_size = capacity;
    m_len = static_cast<std::uint32_t>(total - 1);
}

void DString::StripComment() {
    if (m_len == 0) return;
    auto cutAt = [this](std::size_t pos) {
        m_len = static_cast<std::uint32_t>(pos);
        m_str[pos] = 0;
    };
    // The cuts run from ';' over " $ " to a final " $", each on what the former left. A '$' counts
    // when it has a blank before it and a blank or the end behind it, so "a$b" stays; the blank
    // before it goes too.
    if (const wchar_t* semi = std::wcschr(m_str, L';')) {
        cutAt(semi - m_str);
        if (m_len == 0) return;
    }
    if (const wchar_t* dollar = std::wcsstr(m_str, L" $ ")) {
        cutAt(dollar - m_str);
        if (m_len == 0) return;
    }
    if (m_len >= 2 && m_str[m_len - 2] == L' ' && m_str[m_len - 1] == L'$') cutAt(m_len - 2);
}

void DString::TrimLeft() {
    if (m_len == 0) return;
    const auto n = static_cast<std::uint32_t>(SkipCardWhiteAt(std::wstring_view(m_str, m_len), 0));
    if (n == 0) return;
    std::wmemmove(m_str, m_str + n, m_len - n + 1);
    m_len -= n;
}

void DString::TrimRight() {
    if (m_len == 0) return;
    while (m_len > 0 && IsCardWhite(m_str[m_len - 1]))
        --m_len;
    m_str[m_len] = 0;
}

void DString::CollapseBlanks() {
    if (m_len == 0) return;
    std::uint32_t w = 0;
    for (std::uint32_t r = 0; r < m_len; ++r) {
        // A tab turns into a blank before the comparison, so "a \t b" becomes "a b". w never
        // passes r, which lets the text be rewritten in place.
        wchar_t c = m_str[r] == L'\t' ? L' ' : m_str[r];
        if (c == L' ' && w > 0 && m_str[w - 1] == L' ') continue;
        m_str[w++] = c;
    }
    m_str[w] = 0;
    m_len = w;
    TrimRight();
    TrimLeft();
}

void DString::TrimUnbracket() {
    TrimRight();
    TrimLeft();
    if (m_len >= 2 && m_str[0] == L'[' && m_str[m_len - 1] == L']') {
        // m_len now counts the inner characters alone, which is what the move needs. One pair goes
        // and the inside is not trimmed: "[ a ]" gives " a ".
        m_len -= 2;
        std::wmemmove(m_str, m_str + 1, m_len);
        m_str[m_len] = 0;
    }
}

void DString::Erase(std::uint32_t pos, std::uint32_t count) {
    if (count == 0 || pos >= m_len) return;
    // Summed in 64 bits so that a huge count cannot wrap around and instead cuts the whole tail.
    if (std::uint64_t{pos} + count >= m_len) {
        m_len = pos;
        m_str[pos] = 0;
        return;
    }
    // For "abcdef" with pos 1 and count 2, four characters move, "def" and the terminator, giving
    // "adef".
    std::wmemmove(m_str + pos, m_str + pos + count, m_len - pos - count + 1);
    m_len -= count;
}

void DString::InsertChar(wchar_t ch, std::uint32_t pos) {
    if (ch == 0) return; // a terminator in the middle would break m_len
    if (pos >= m_len) {
        AppendChar(ch);
        return;
    }
    Reserve(*this, std::size_t{m_len} + 2);
    std::wmemmove(m_str + pos + 1, m_str + pos, m_len - pos + 1);
    m_str[pos] = ch;
    ++m_len;
}

void DString::ReplaceChar(wchar_t from, wchar_t to) {
    for (std::uint32_t i = 0; i < m_len; ++i) {
        if (m_str[i] != from) continue;
        m_str[i] = to;
        if (to == 0) { // the text now ends here
            m_len = i;
            return;
        }
    }
}

void DString::ToLower() {
    for (std::uint32_t i = 0; i < m_len; ++i)
        m_str[i] = ToLowerLatin1(m_str[i]);
}

void DString::ToUpper() {
    for (std::uint32_t i = 0; i < m_len; ++i)
        m_str[i] = ToUpperLatin1(m_str[i]);
}

std::uint32_t DString::FindChar(wchar_t ch, std::uint32_t from) const {
    for (std::uint32_t i = from; i < m_len; ++i)
        if (m_str[i] == ch) return i;
    return npos;
}

std::uint32_t DString::Find(const wchar_t* needle) const {
    if (!m_str || !needle) return npos;
    // wcsstr finds an empty needle at once, so the result is then 0.
    const wchar_t* hit = std::wcsstr(m_str, needle);
    return hit ? static_cast<std::uint32_t>(hit - m_str) : npos;
}

std::uint32_t DString::FindLastChar(wchar_t ch) const {
    // i stays one above the index, so the unsigned counter can stop at 0.
    for (std::uint32_t i = m_len; i > 0; --i)
        if (m_str[i - 1] == ch) return i - 1;
    return npos;
}

wchar_t* DString::Detach() {
    // The caller takes over the block, which comes from the sized allocator, and may get null; the
    // record starts again without a buffer.
    wchar_t* buffer = m_str;
    m_str = nullptr;
    m_size = m_len = 0;
    return buffer;
}

std::wstring FormattedWString(const wchar_t* format, ...) {
    DString text;
    va_list args;
    va_start(args, format);
    text.VFormat(format, args);
    va_end(args);
    std::wstring result = text.m_str ? text.m_str : L"";
    text.Set(nullptr);
    return result;
}

void DString::VFormat(const wchar_t* format, va_list args) {
    // The text is built in a separate record, so arguments that point into this
    // record's own buffer stay readable until the end.
    struct Scratch {
        DString d;
        ~Scratch() { SizedFree(d.m_str); }
    } scratch;
    va_list ap;
    // Works on a copy, so the caller's list is not advanced and the caller still ends it.
    va_copy(ap, args);
    VaListGuard guard{ap};
    FormatInto(scratch.d, format, ap);

    DString& out = scratch.d;
    // Strictly less leaves room for the terminator. When the text fits, the record keeps its
    // buffer and its address; otherwise the buffers are swapped and Scratch frees the old one.
    if (m_str && out.m_len < m_size) {
        std::wmemcpy(m_str, out.m_str, out.m_len + 1);
        m_len = out.m_len;
    } else {
        std::swap(m_str, out.m_str);
        std::swap(m_size, out.m_size);
        std::swap(m_len, out.m_len);
    }
}

void DString::Format(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    VaListGuard guard{ap};
    VFormat(format, ap);
}

void CopyWString(wchar_t* destination, const wchar_t* source) {
    // The terminator is copied too, so the destination needs room for the source length plus one.
    while ((*destination++ = *source++) != 0) {
    }
}

} // namespace tarvex
