// Deck line reading. A line ends at a line feed, a carriage return or both in
// that order; runs of blanks and tabs become one blank; the rules for comment
// starts, ';' and " $ " comments, "..", ",model" and the "*!Tarvex: " marker
// follow. The line buffer of the solver state grows by doubling and is shared
// by all include levels.
#include "engine/netlist/deck/deck_lines.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

namespace tarvex {

namespace {

constexpr long kEnd = -1;
// Characters read between two looks at the cancel flag.
constexpr std::uint32_t kCancelCheckChars = 1u << 16;

// The file's next byte, taken straight from its stdio buffer: the reader holds
// the file's lock for a whole line (LockedFile), so the per-character call that
// takes and drops the lock is not needed. The file position stays that of the
// characters consumed.
int NextByte(std::FILE* f) { return getc_unlocked(f); }

// Holds a file's stdio lock while one line is read from it.
class LockedFile {
public:
    explicit LockedFile(std::FILE* f) : m_file(f) { flockfile(m_file); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile() { funlockfile(m_file); }

private:
    std::FILE* m_file;
};

// One UTF-8 sequence whose lead byte was already read; the file was validated,
// so a short sequence only happens when the file changed under us (U+FFFD then).
long DecodeUtf8(std::FILE* f, int lead) {
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0) return 0xFFFD;
    long cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        int b = NextByte(f);
        if (b == EOF || (b & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (b & 0x3F);
    }
    return cp;
}

// Signature-protected content is always read one byte per character.
long NextChar(std::FILE* f, DeckLineState& st, bool oneByte) {
    if (oneByte || st.kind == 1) {
        int b = NextByte(f);
        if (b == EOF) return kEnd;
        if (st.kind == 1) return DecodeProtectedChar(static_cast<wchar_t>(b), st);
        if (st.utf8 && b >= 0x80) return DecodeUtf8(f, b);
        return b;
    }
    int lo = NextByte(f);
    if (lo == EOF) return kEnd;
    int hi = NextByte(f);
    if (hi == EOF) return lo; // an odd last byte
    return lo | hi << 8;
}

void PushLineChar(SolverGlobalsCommon& g, std::uint32_t& len, wchar_t c) {
    if (len + 2 >= g.lineBufferCapacity) {
        std::uint32_t cap = g.lineBufferCapacity ? g.lineBufferCapacity * 2 : 64;
        while (len + 2 >= cap)
            cap *= 2;
        g.lineBuffer = SizedWrealloc(g.lineBuffer, cap);
        g.lineBufferCapacity = cap;
    }
    g.lineBuffer[len++] = c;
    g.lineBuffer[len] = 0;
}

// Characters that no netlist holds: NUL, the separators U+001C to U+001F and
// DEL; read as UTF-16 also a surrogate out of its pair and the non-characters
// U+FFFE and U+FFFF. The other control characters, U+0001 to U+001B, are read
// (the card reader turns all but escape into blanks), so a deck with a stray
// one in it still runs.
struct TextCheck {
    bool wide;
    bool afterHigh = false;
    bool Holds(long c) {
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        const bool broken = wide && (afterHigh != low || c == 0xFFFE || c == 0xFFFF);
        afterHigh = wide && high;
        if (broken) return false;
        if (c == 0x7F) return false;
        if (c >= 0x20) return true;
        return c >= 0x01 && c <= 0x1B;
    }
};

bool StartsWithText(const std::wstring& s, const wchar_t* prefix) {
    return s.compare(0, std::wcslen(prefix), prefix) == 0;
}

} // namespace

bool ReadsAsSixteenBitUnits(std::FILE* file) {
    unsigned char head[4096];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    std::size_t oddZeros = 0, evenZeros = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (head[i] == 0) ++(i % 2 ? oddZeros : evenZeros);
    const std::size_t units = n / 2;
    return units > 0 && 4 * oddZeros >= units && oddZeros > evenZeros;
}

void DetectUtf8(std::FILE* file, DeckLineState& state) {
    state.utf8 = 0;
    const long start = std::ftell(file);
    unsigned char buf[65536];
    int need = 0;                        // continuation bytes still expected
    unsigned lower = 0x80, upper = 0xBF; // range of the next continuation byte
    bool valid = true, nonAscii = false, first = true, bom = false;
    std::size_t n;
    while (valid && (n = std::fread(buf, 1, sizeof buf, file)) > 0) {
        std::size_t i = 0;
        if (first && n >= 3 && buf[0] == 0xEF && buf[1] == 0xBB && buf[2] == 0xBF) bom = true;
        first = false;
        for (; i < n && valid; ++i) {
            unsigned b = buf[i];
            if (need) {
                if (b < lower || b > upper) valid = false;
                lower = 0x80;
                upper = 0xBF;
                --need;
                continue;
            }
            if (b < 0x80) continue;
            nonAscii = true;
            if (b >= 0xC2 && b <= 0xDF)
                need = 1;
            else if (b >= 0xE0 && b <= 0xEF) {
                need = 2;
                if (b == 0xE0) lower = 0xA0;
                if (b == 0xED) upper = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                need = 3;
                if (b == 0xF0) lower = 0x90;
                if (b == 0xF4) upper = 0x8F;
            } else {
                valid = false;
            }
        }
    }
    if (need) valid = false;
    state.utf8 = (valid && nonAscii) ? 1 : 0;
    std::fseek(file, start < 0 ? 0 : start, SEEK_SET);
    if (state.utf8 && bom) std::fseek(file, (start < 0 ? 0 : start) + 3, SEEK_SET);
}

std::uint64_t MaxDeckLineLength(const SolverGlobalsCommon& g) {
    // The line buffer counts in 32 bits.
    constexpr std::uint64_t kLongestBuffered = std::uint64_t{1} << 30;
    return std::min(g.expansionMemoryBudget / kDeckLineBytesPerChar, kLongestBuffered);
}

wchar_t* ReadDeckLine(SolverGlobalsCommon& g, std::FILE* file, DeckLineState& state, bool oneByte) {
    if (state.kind == 0) {
        CheckProtectedLibraryHeader(file, state, nullptr);
        if (state.kind == 2 && oneByte) DetectUtf8(file, state);
    }
    const std::uint64_t maxLength = MaxDeckLineLength(g);
    std::uint32_t untilCancelCheck = kCancelCheckChars;
    const LockedFile locked(file);
    std::wstring t;
    for (;;) {
        std::uint32_t len = 0;
        if (g.lineBuffer) g.lineBuffer[0] = 0;
        bool sawAny = false, sawFeed = false;
        TextCheck text{!oneByte};
        for (;;) {
            long c = NextChar(file, state, oneByte);
            if (c == kEnd) break;
            if (state.afterCarriageReturn) {
                state.afterCarriageReturn = 0;
                if (c == L'\n') continue;
            }
            if (--untilCancelCheck == 0) {
                untilCancelCheck = kCancelCheckChars;
                if (g.cancelRequested.load(std::memory_order_relaxed) & 1) {
                    state.cancelled = 1;
                    return nullptr;
                }
            }
            if (len >= maxLength) {
                state.longLine = state.lines + 1;
                return nullptr;
            }
            sawAny = true;
            if (state.kind != 1 && state.notTextLine == 0 && !text.Holds(c)) state.notTextLine = state.lines + 1;
            // A carriage return ends the line: decks with the line ends of old
            // Macintosh files hold no line feed at all.
            if (c == L'\r') {
                c = L'\n';
                state.afterCarriageReturn = 1;
            }
            if (c == L'\n') ++state.lines;
            if (c == 0) continue;
            if (c == L'\t') c = L' ';
            if (c == L' ' && len > 0 && g.lineBuffer[len - 1] == L' ') continue;
            PushLineChar(g, len, static_cast<wchar_t>(c));
            if (c == L'\n') {
                sawFeed = true;
                break;
            }
        }
        if (!sawAny || (len == 0 && !sawFeed)) return nullptr;
        if (len == 1 && g.lineBuffer[0] == L'\n') {
            if (g.titleLinePending) return SizedWcsdup(L"*");
            continue;
        }
        t.assign(g.lineBuffer, len);
        break;
    }

    std::size_t lead = 0;
    while (lead < t.size() && t[lead] == L' ')
        ++lead;
    t.erase(0, lead);
    if (!t.empty()) {
        if (t[0] == L'#' || t[0] == L'$')
            t[0] = L'*';
        else if (t[0] == L',')
            t[0] = L'.';
        if (t.size() >= 2 && t[0] == L'.' && t[1] == L'.') t.erase(0, 1);
    }
    std::size_t semi = t.find(L';');
    if (semi != std::wstring::npos) t.resize(semi);

    wchar_t prev = L' ';
    for (std::size_t i = 0; i < t.size(); ++i) {
        wchar_t c = t[i];
        if (c >= 1 && c <= 0x1A) c = t[i] = L' ';
        if (c == L'$' && (prev == L' ' || prev == L',')) {
            const wchar_t next = i + 1 < t.size() ? t[i + 1] : 0;
            if (next == 0 || next == L' ' || next == L',' || next == L'\n' || next == L'\r') {
                t.resize(i);
                break;
            }
        }
        prev = c;
    }
    while (!t.empty() && IsCardWhite(t.back()))
        t.pop_back();

    static const wchar_t kMarker[] = L"*!Tarvex: ";
    if (StartsWithText(t, kMarker)) {
        t.erase(0, SkipCardWhiteAt(t, std::wcslen(kMarker)));
    }
    if (EqualsNoCaseSV(t.c_str(), t.size(), L".end", 4)) return SizedWcsdup(L".end");
    return SizedWcsdup(t.c_str());
}

} // namespace tarvex
