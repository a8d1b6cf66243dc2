#include "frontend/install/file_fingerprint.h"

#include "engine/core/file_owner.h"
#include "engine/core/protected_library.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace tarvex {

namespace {

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final inversion.
std::uint16_t Crc16ArcStep(std::uint16_t crc, unsigned char byte) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    return crc;
}

std::uint32_t RotateLeft(std::uint32_t value, std::uint32_t bits) {
    return bits == 0 ? value : (value << bits) | (value >> (32 - bits));
}

// Shifts right with the sign propagated, as the record's maker computed B.
std::uint32_t ShiftRightSigned(std::uint32_t value, int bits) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> bits);
}

bool HasSubExtension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.size() < 4) return false;
    const std::string tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 's' && (tail[2] | 0x20) == 'u' && (tail[3] | 0x20) == 'b';
}

// Feeds the bytes `next` yields (a negative value ends them) to the builder in
// pieces of 64 KiB.
template <class NextByte> void AddRestoredBytes(FingerprintBuilder& builder, NextByte next) {
    std::string restored;
    for (int byte; (byte = next()) >= 0;) {
        restored.push_back(static_cast<char>(byte));
        if (restored.size() >= 65536) {
            builder.Add(restored);
            restored.clear();
        }
    }
    builder.Add(restored);
}

// The restored content of a protected ".sub" library, fed to the builder; false
// when the file is in neither protected form (it is then rewound).
bool AddProtectedContent(std::FILE* file, FingerprintBuilder& builder) {
    ProtectedBlockState block;
    if (ReadProtectedHeader(file, &block) != 0) {
        AddRestoredBytes(builder, [&] { return ReadProtectedByte(file, &block); });
        return true;
    }
    std::rewind(file);
    DeckLineState state;
    std::uint32_t headerLength = 0;
    if (CheckProtectedLibraryHeader(file, state, &headerLength) != 0) {
        AddRestoredBytes(builder, [&] {
            const int byte = std::fgetc(file);
            return byte == EOF ? -1 : static_cast<int>(DecodeProtectedChar(static_cast<wchar_t>(byte), state) & 0xFF);
        });
        return true;
    }
    std::rewind(file);
    return false;
}

} // namespace

void FingerprintBuilder::AddBlock(const unsigned char* block, std::size_t length) {
    std::uint32_t words = 0;
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4)
        words ^= static_cast<std::uint32_t>(block[i]) | static_cast<std::uint32_t>(block[i + 1]) << 8 |
                 static_cast<std::uint32_t>(block[i + 2]) << 16 | static_cast<std::uint32_t>(block[i + 3]) << 24;
    for (; i < length; ++i) words ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(block[i])));
    m_b ^= words ^ ShiftRightSigned(words, 8) ^ ShiftRightSigned(words, 16) ^ ShiftRightSigned(words, 24);

    for (std::size_t k = 0; k < length; ++k) {
        if (k & 1) m_crcOdd = Crc16ArcStep(m_crcOdd, block[k]);
        else m_crcEven = Crc16ArcStep(m_crcEven, block[k]);
        m_c += RotateLeft(block[k], m_rotation);
        m_rotation = (m_rotation + 1) & 31;
    }
    if (!m_crc32Started) {
        m_crc32 = crc32(0L, Z_NULL, 0);
        m_crc32Started = true;
    }
    m_crc32 = crc32(m_crc32, block, static_cast<uInt>(length));
    m_size += length;
}

void FingerprintBuilder::Add(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::size_t take = std::min(left, kBlockSize - m_pendingLength);
        std::memcpy(m_pending + m_pendingLength, data, take);
        m_pendingLength += take;
        data += take;
        left -= take;
        if (m_pendingLength == kBlockSize) {
            AddBlock(m_pending, kBlockSize);
            m_pendingLength = 0;
        }
    }
}

FileFingerprint FingerprintBuilder::Finish() {
    if (m_pendingLength > 0) AddBlock(m_pending, m_pendingLength);
    m_pendingLength = 0;
    if (!m_crc32Started) m_crc32 = crc32(0L, Z_NULL, 0);
    FileFingerprint print;
    print.size = m_size;
    print.a = static_cast<std::uint32_t>(m_crcOdd) + (static_cast<std::uint32_t>(m_crcEven) << 16);
    print.b = m_b;
    print.c = m_c;
    print.d = static_cast<std::uint32_t>(m_crc32);
    return print;
}

FileFingerprint FingerprintOfBytes(std::string_view bytes) {
    FingerprintBuilder builder;
    builder.Add(bytes);
    return builder.Finish();
}

std::optional<FileFingerprint> FingerprintOfFile(const std::filesystem::path& path) {
    FileOwner file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    FingerprintBuilder builder;
    if (HasSubExtension(path) && AddProtectedContent(file.get(), builder)) return builder.Finish();
    char buffer[FingerprintBuilder::kBlockSize];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0) builder.Add(std::string_view(buffer, got));
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return builder.Finish();
}

} // namespace tarvex
