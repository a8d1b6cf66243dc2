// Decoders of the two protected library forms. Both use a 32-bit xorshift
// keystream seeded from the selected key record; the block form's header line
// carries a CRC-32 over the markers and its own fields so that an ordinary
// text file that happens to start with the marker lines is not mistaken for one.
#include "engine/core/protected_library.h"
#include "engine/core/dstring.h"
#include "engine/core/platform_shims.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"

#include <cstring>
#include <cwchar>

namespace tarvex {

namespace {

std::uint32_t XorShift(std::uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

std::uint32_t NonZero(std::uint32_t s) {
    return s ? s : 0x9E3779B9u;
}

std::uint32_t Mix(std::uint32_t x) {
    x += 0x9E3779B9u;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}

const ProtectionKeyRecord* FindKey(const ProtectionSettings& s, std::uint32_t id1, std::uint32_t id2) {
    for (const ProtectionKeyRecord& k : s.keys)
        if (k.id1 == id1 && k.id2 == id2) return &k;
    return nullptr;
}

std::uint32_t ReadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads one header line (without CR and LF) of at most `limit` bytes; false when
// the line is longer or the file ends before a line feed.
bool ReadHeaderLine(std::FILE* f, std::string& line, std::size_t limit) {
    line.clear();
    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) return false;
        if (c == '\n') return true;
        if (c == '\r') continue;
        if (line.size() >= limit) return false;
        line.push_back(static_cast<char>(c));
    }
}

int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex32(const char* p, std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 8; ++i) {
        int v = HexValue(static_cast<unsigned char>(p[i]));
        if (v < 0) return false;
        out = out << 4 | static_cast<std::uint32_t>(v);
    }
    return true;
}

// The next raw payload byte through the 1024-byte buffer, or -1 at the end of the file.
int NextRawByte(std::FILE* f, ProtectedBlockState& s) {
    if (s.bufferPosition >= s.bufferLength) {
        s.bufferLength = std::fread(s.buffer.data(), 1, s.buffer.size(), f);
        s.bufferPosition = 0;
        if (s.bufferLength == 0) return -1;
    }
    return s.buffer[s.bufferPosition++];
}

// Decodes the next group of four bytes; false at the end of the payload or on damage.
bool NextGroup(std::FILE* f, ProtectedBlockState& s) {
    if (s.remaining == 0) return false;
    std::uint8_t raw[4];
    int nibbles = 0;
    while (nibbles < 8) {
        int c = NextRawByte(f, s);
        if (c < 0) return false;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        int v = HexValue(c);
        if (v < 0) return false;
        if (nibbles % 2 == 0)
            raw[nibbles / 2] = static_cast<std::uint8_t>(v << 4);
        else
            raw[nibbles / 2] |= static_cast<std::uint8_t>(v);
        ++nibbles;
    }
    s.stream = XorShift(s.stream);
    for (int i = 0; i < 4; ++i)
        s.group[i] = raw[i] ^ static_cast<std::uint8_t>(s.stream >> (8 * i));
    s.groupLength = s.remaining < 4 ? static_cast<std::uint32_t>(s.remaining) : 4u;
    s.remaining -= s.groupLength;
    s.groupPosition = 0;
    return true;
}

} // namespace

ProtectionSettings DefaultProtectionSettings() {
    ProtectionSettings s;
    s.blockMarker1 = "* Tarvex encoded model library";
    s.blockMarker2 = "* Encoded content follows; do not edit.";
    static const char kSignature[21] = "TARVEX-PROTECTED-LIB";
    std::memcpy(s.signature.data(), kSignature, 20);
    s.keys.reserve(100);
    for (std::uint32_t i = 0; i < 100; ++i) {
        ProtectionKeyRecord k;
        k.id1 = i + 1;
        k.id2 = Mix(0x5441u + i);
        k.key = Mix(k.id2 ^ 0x7A3Du);
        k.seed = Mix(k.key + i);
        s.keys.push_back(k);
    }
    return s;
}

ProtectionSettings& ProtectedLibrarySettings() {
    static ProtectionSettings settings = DefaultProtectionSettings();
    return settings;
}

int ReadProtectedHeader(std::FILE* file, ProtectedBlockState* statePointer) {
    if (!statePointer) return 0;
    ProtectedBlockState& state = *statePointer;
    state = ProtectedBlockState{};
    if (!file) return 0;
    const ProtectionSettings& s = ProtectedLibrarySettings();
    if (s.blockMarker1.empty()) return 0;
    std::string l1, l2, l3;
    if (!ReadHeaderLine(file, l1, 1024) || l1 != s.blockMarker1) return 0;
    if (!ReadHeaderLine(file, l2, 1024) || l2 != s.blockMarker2) return 0;
    if (!ReadHeaderLine(file, l3, 64) || l3.size() != 32) return 0;
    std::uint32_t id1, id2, length, crc;
    if (!ParseHex32(l3.c_str(), id1) || !ParseHex32(l3.c_str() + 8, id2) ||
        !ParseHex32(l3.c_str() + 16, length) || !ParseHex32(l3.c_str() + 24, crc))
        return 0;
    std::string checked = l1 + "\n" + l2 + "\n" + l3.substr(0, 24);
    if (Crc32(0, checked.data(), checked.size()) != crc) return 0;
    const ProtectionKeyRecord* k = FindKey(s, id1, id2);
    if (!k) return 0;
    state.stream = NonZero(k->key ^ k->seed ^ (length * 0x9E3779B1u));
    state.remaining = length;
    state.active = true;
    return 1;
}

int ReadProtectedByte(std::FILE* file, ProtectedBlockState* state) {
    if (!state) return -1;
    if (!file) {
        state->groupPosition = state->groupLength = 0;
        return -1;
    }
    if (!state->active) return -1;
    if (state->groupPosition >= state->groupLength && !NextGroup(file, *state)) {
        state->active = false;
        return -1;
    }
    return state->group[state->groupPosition++];
}

wchar_t* ReadBlockProtectedLine(std::FILE* file, ProtectedBlockState* state) {
    DString line;
    for (;;) {
        line.Set(L"");
        bool ended = false;
        for (;;) {
            int c = ReadProtectedByte(file, state);
            if (c < 0) {
                ended = true;
                break;
            }
            if (c == '\r') continue;
            if (c == '\t') c = ' ';
            if (c == ' ' && line.m_len > 0 && line.m_str[line.m_len - 1] == L' ') continue;
            line.AppendChar(static_cast<wchar_t>(c));
            if (c == '\n') break;
        }
        if (ended && line.m_len == 0) {
            line.Set(nullptr);
            return nullptr;
        }
        line.StripComment();
        line.TrimRight();
        line.TrimLeft();
        if (line.m_len == 0 || line.m_str[0] == L'#') {
            if (ended) {
                line.Set(nullptr);
                return nullptr;
            }
            continue;
        }
        if (line.m_str[0] == L',') line.m_str[0] = L'.';
        if (line.m_len >= 2 && line.m_str[0] == L'.' && line.m_str[1] == L'.') line.Erase(0, 1);
        if (EqualsNoCaseSV(line.m_str, line.m_len, L".end", 4)) {
            line.Set(nullptr);
            return SizedWcsdup(L".end");
        }
        return line.Detach();
    }
}

int CheckProtectedLibraryHeader(std::FILE* file, DeckLineState& state, std::uint32_t* headerLength) {
    std::uint8_t header[kSignatureHeaderLength];
    const ProtectionSettings& s = ProtectedLibrarySettings();
    if (file && std::fread(header, 1, sizeof header, file) == sizeof header &&
        std::memcmp(header, s.signature.data(), s.signature.size()) == 0) {
        if (const ProtectionKeyRecord* k = FindKey(s, ReadLE32(header + 20), ReadLE32(header + 24))) {
            state.kind = 1;
            state.stream = NonZero(k->key ^ (k->seed << 16 | k->seed >> 16));
            state.position = 0;
            if (headerLength) *headerLength = kSignatureHeaderLength;
            return 1;
        }
    }
    state.kind = 2;
    if (file) std::rewind(file);
    return 0;
}

wchar_t DecodeProtectedChar(wchar_t ch, DeckLineState& state) {
    if (state.kind != 1) return ch;
    state.stream = XorShift(state.stream);
    ++state.position;
    return static_cast<wchar_t>((static_cast<std::uint32_t>(ch) ^ (state.stream >> 24)) & 0xFFu);
}

} // namespace tarvex
