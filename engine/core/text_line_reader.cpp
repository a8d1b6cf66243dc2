// Line reader for files of unknown encoding. Per thread it keeps the line
// buffer, whether the current file holds 16-bit units, and whether its bytes
// come from the protected-library decoder; ReadLogicalLine also keeps the
// one line it read ahead to find continuations.
#include "engine/core/text_line_reader.h"

#include "engine/core/dstring.h"
#include "engine/core/protected_library.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace tarvex {

namespace {

struct LineReaderState {
    std::wstring line;
    bool wideUnits = false;
    bool protectedBytes = false;
    ProtectedBlockState protectedState;
    long pendingUnit = -1; // a unit read after a lone high surrogate
};

LineReaderState& ReaderState() {
    thread_local LineReaderState state;
    return state;
}

// Next 16-bit unit, low byte first, -1 at the end (a trailing odd byte included).
long NextUtf16Unit(std::FILE* file) {
    const int a = std::getc(file);
    if (a == EOF) return -1;
    const int b = std::getc(file);
    if (b == EOF) return -1;
    return static_cast<long>(a) | (static_cast<long>(b) << 8);
}

// Next byte or character, -1 at the end. A surrogate pair of a 16-bit file is one
// character, so texts beyond U+FFFF read back as they were written.
long NextUnit(std::FILE* file, LineReaderState& s) {
    if (s.protectedBytes) return ReadProtectedByte(file, &s.protectedState);
    if (!s.wideUnits) {
        const int a = std::getc(file);
        return a == EOF ? -1 : a;
    }
    long unit = s.pendingUnit;
    s.pendingUnit = -1;
    if (unit < 0) unit = NextUtf16Unit(file);
    if (unit < 0xD800 || unit >= 0xDC00) return unit;
    const long low = NextUtf16Unit(file);
    if (low >= 0xDC00 && low < 0xE000) return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    s.pendingUnit = low;
    return unit;
}

// A DString freed when the scope ends (DString itself has no destructor).
struct ScopedDString {
    ScopedDString() = default;
    ScopedDString(const ScopedDString&) = delete;
    ScopedDString& operator=(const ScopedDString&) = delete;
    ~ScopedDString() { text.Set(nullptr); }
    DString text;
};

std::size_t FirstNonWhite(const std::wstring& text) {
    return SkipCardWhiteAt(text, 0);
}

} // namespace

bool HasNoNulWithin(const void* bytes, std::size_t n) {
    return n == 0 || std::memchr(bytes, 0, n) == nullptr;
}

bool IsPlainTextFile(std::FILE* file) {
    if (!file) return false;
    unsigned char head[4096];
    std::size_t n = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    return HasNoNulWithin(head, n);
}

wchar_t* ReadTextLineAnyEncoding(std::FILE* file) {
    LineReaderState& s = ReaderState();
    if (!file) {
        std::wstring().swap(s.line);
        return nullptr;
    }
    if (std::ftell(file) == 0) {
        s.wideUnits = !IsPlainTextFile(file);
        s.protectedBytes = false;
        s.pendingUnit = -1;
        if (!s.wideUnits) {
            s.protectedState = ProtectedBlockState();
            if (ReadProtectedHeader(file, &s.protectedState)) s.protectedBytes = true;
            else std::rewind(file);
        }
    }
    if (s.line.capacity() < 64) s.line.reserve(64);

    for (;;) {
        s.line.clear();
        long c;
        do c = NextUnit(file, s);
        while (c == L'\r' || c == L'\n');
        if (c < 0) return nullptr;
        while (c >= 0 && c != L'\n' && c != L'\r') {
            s.line.push_back(static_cast<wchar_t>(c));
            c = NextUnit(file, s);
        }
        std::size_t first = FirstNonWhite(s.line);
        if (first < s.line.size() && (s.line[first] == L'*' || s.line[first] == L';')) continue;
        return s.line.data();
    }
}

wchar_t* ReadTextLineTabs(std::FILE* file) {
    wchar_t* line = ReadTextLineAnyEncoding(file);
    if (!line) return nullptr;
    for (wchar_t* p = line; *p; ++p) {
        if (*p == L'\t') *p = L' ';
        else if (*p == L'\r' || *p == L'\n') {
            *p = 0;
            break;
        }
    }
    return line;
}

wchar_t* ReadLogicalLine(std::FILE* file) {
    struct LogicalState {
        std::wstring result;
        std::wstring ahead;
        std::FILE* aheadFile = nullptr;
    };
    thread_local LogicalState s;
    if (!file) {
        s = LogicalState();
        return nullptr;
    }

    ScopedDString line;
    // A stream back at its start is a new file, even at a reused address.
    if (s.aheadFile == file && std::ftell(file) != 0) {
        line.text.Set(s.ahead.c_str());
        s.aheadFile = nullptr;
    } else {
        s.aheadFile = nullptr;
        const wchar_t* first = ReadTextLineTabs(file);
        if (!first) return nullptr;
        line.text.Set(first);
    }
    line.text.StripComment();

    while (const wchar_t* raw = ReadTextLineTabs(file)) {
        const auto i = static_cast<std::size_t>(SkipCardWhite(raw) - raw);
        if (raw[i] != L'+') {
            s.ahead = raw;
            s.aheadFile = file;
            break;
        }
        ScopedDString next;
        next.text.Set(raw + i + 1);
        next.text.StripComment();
        line.text.AppendChar(L' ');
        line.text.Append(next.text.m_str);
    }
    line.text.CollapseBlanks();
    s.result.assign(line.text.m_str ? line.text.m_str : L"");
    return s.result.data();
}

} // namespace tarvex
