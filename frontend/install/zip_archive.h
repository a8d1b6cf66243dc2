// Reading zip archives (the bundled library and examples): the central
// directory is read from the end of the file, and each entry, stored or
// deflated, is unpacked in memory and checked against its CRC-32 and size.
// Zip64 archives, encryption and other methods are refused with a message.
// This reader only parses: which names and kinds of entries are acceptable is
// the installer's decision.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {

struct ZipEntry {
    std::string name;              // as stored (UTF-8 or CP437 bytes), '/'-separated
    std::uint32_t unixMode = 0;    // st_mode bits when the archive was made on Unix, else 0
    bool madeOnUnix = false;
    bool isDirectory = false;      // a name ending in '/' or a folder mode
    bool isSymlink = false;        // a link mode (never unpacked as a file)
    bool encrypted = false;
    std::uint16_t method = 0;      // 0 stored, 8 deflated
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeaderOffset = 0;
};

class ZipArchive {
public:
    // Reads the archive's directory; none (with the reason in error) when the
    // file cannot be read or is not a zip archive this reader understands.
    static std::optional<ZipArchive> Open(const std::filesystem::path& path, std::string& error);

    const std::vector<ZipEntry>& entries() const { return m_entries; }

    // The entry's content; false (with the reason in error) when it cannot be
    // unpacked or does not match its recorded size and CRC-32.
    bool Extract(const ZipEntry& entry, std::string& content, std::string& error) const;

    // Entries larger than this are refused, whatever the archive says.
    static constexpr std::uint64_t kMaxEntrySize = std::uint64_t{256} << 20;

private:
    std::string m_bytes;
    std::vector<ZipEntry> m_entries;
};

} // namespace tarvex
