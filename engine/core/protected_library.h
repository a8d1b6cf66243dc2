// Protected model libraries: files that decks can include but users cannot read
// as text. Two forms exist. A signature-protected file starts with a 28-byte
// header (a 20-byte signature and two 32-bit numbers that select a key record)
// and its bytes are decoded one per character; its cards get origin 1. A
// block-protected file starts with two marker lines and a checked header line,
// and its content, hex groups of four bytes, is decoded group by group; its
// cards get origin 2. The scheme is obfuscation, not secrecy: the markers,
// signature and key records are settings (ProtectionSettings) whose defaults
// ship with the program, so anyone with the program can decode the files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvex {

struct ProtectionKeyRecord {
    std::uint32_t id1 = 0; // the two header numbers that select this record
    std::uint32_t id2 = 0;
    std::uint32_t key = 0;
    std::uint32_t seed = 0;
};

struct ProtectionSettings {
    std::string blockMarker1;                 // first line of a block-protected file
    std::string blockMarker2;                 // second line
    std::array<std::uint8_t, 20> signature{}; // first 20 bytes of a signature-protected file
    std::vector<ProtectionKeyRecord> keys;
};

// The process-wide settings, holding the defaults until the front end changes them.
ProtectionSettings& ProtectedLibrarySettings();
// The shipped defaults (markers, signature and 100 key records).
ProtectionSettings DefaultProtectionSettings();

constexpr std::uint32_t kSignatureHeaderLength = 28;

// Per-file state of the deck line reader: kind 0 not yet examined, 1
// signature-protected, 2 plain, 4 UTF-16 with a byte-order mark; `utf8` marks
// an 8-bit plain file whose bytes are valid UTF-8; the other fields belong to
// the signature decoder.
struct DeckLineState {
    std::uint32_t kind = 0;
    std::uint8_t utf8 = 0;
    std::uint32_t stream = 0;   // keystream state of the selected key record
    std::uint64_t position = 0; // characters decoded so far
    std::uint32_t lines = 0;    // line ends read so far
    // The last line ended at a carriage return: a line feed right after it
    // belongs to that line end.
    std::uint8_t afterCarriageReturn = 0;
    // The first line (from 1) of a plain file that holds a character no text
    // holds, so that the file is not a netlist; 0 while there is none.
    std::uint32_t notTextLine = 0;
    // The line (from 1) at which reading stopped because it grew past what the
    // memory budget allows one line, or 0.
    std::uint32_t longLine = 0;
    // Reading stopped at a cancel request.
    std::uint8_t cancelled = 0;
};

// Decoder state of a block-protected file: raw file bytes are buffered 1024 at
// a time; decoded bytes come in groups of four.
struct ProtectedBlockState {
    std::array<std::uint8_t, 1024> buffer{};
    std::size_t bufferLength = 0;
    std::size_t bufferPosition = 0;
    std::array<std::uint8_t, 4> group{};
    std::uint32_t groupLength = 0;
    std::uint32_t groupPosition = 0;
    std::uint32_t stream = 0;    // keystream state
    std::uint64_t remaining = 0; // payload bytes not yet delivered
    bool active = false;         // a header was read and the payload is being decoded
};

// 1 when the file carries the block-protected header (the state is then ready
// and the file positioned at the payload), else 0; the caller rewinds.
int ReadProtectedHeader(std::FILE* file, ProtectedBlockState* state);
// The next decoded byte of a block-protected file, or -1 at its end or on a
// damaged payload. Without a file, resets the group position and returns -1.
int ReadProtectedByte(std::FILE* file, ProtectedBlockState* state);
// The next line of a block-protected file as a new sized block, null at its end.
wchar_t* ReadBlockProtectedLine(std::FILE* file, ProtectedBlockState* state);

// 1 for a signature-protected file (kind 1, key fields set, headerLength set to
// 28, file after the header), else 0 (kind 2, file rewound).
int CheckProtectedLibraryHeader(std::FILE* file, DeckLineState& state, std::uint32_t* headerLength);
// The decoded character for a kind-1 state (advancing it); ch unchanged otherwise.
wchar_t DecodeProtectedChar(wchar_t ch, DeckLineState& state);

} // namespace tarvex
