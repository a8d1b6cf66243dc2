// The fingerprint a release record gives for each library file: its size and
// four checksums of its content, read in blocks of 8191 bytes. A is two
// CRC-16/ARC values (one over the bytes at odd, one over those at even
// positions within each block) as odd + even * 65536; B folds each block's
// exclusive-or of 32-bit little-endian words; C sums the bytes rotated left by
// 1, 2, ... 31, 0, 1, ... bits; D is the zlib CRC-32 of the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tarvex {

struct FileFingerprint {
    std::uint64_t size = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    std::uint32_t d = 0;
    bool operator==(const FileFingerprint&) const = default;
};

// Takes a file's content in pieces of any length; the blocks are formed here.
class FingerprintBuilder {
public:
    static constexpr std::size_t kBlockSize = 8191;

    void Add(std::string_view bytes);
    FileFingerprint Finish();

private:
    void AddBlock(const unsigned char* block, std::size_t length);

    unsigned char m_pending[kBlockSize] = {};
    std::size_t m_pendingLength = 0;
    std::uint16_t m_crcOdd = 0;
    std::uint16_t m_crcEven = 0;
    std::uint32_t m_b = 0;
    std::uint32_t m_c = 0;
    std::uint32_t m_rotation = 1;
    unsigned long m_crc32 = 0;
    std::uint64_t m_size = 0;
    bool m_crc32Started = false;
};

FileFingerprint FingerprintOfBytes(std::string_view bytes);
// The fingerprint of a file as the library update compares it: a ".sub" file in
// a protected library form over the content its reader restores, any other file
// over its bytes. None when the file cannot be read.
std::optional<FileFingerprint> FingerprintOfFile(const std::filesystem::path& path);

} // namespace tarvex
