// A small zip writer for the installer tests: stored or deflated entries with
// any name, Unix mode and flags, so that tests can build well-formed and
// hostile archives alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex::test_support {

class TestZipWriter {
public:
    // A file entry; mode is the full st_mode (type bits included).
    TestZipWriter& File(const std::string& name, const std::string& content, std::uint32_t mode = 0100644,
                        bool deflate = false);
    TestZipWriter& Folder(const std::string& name);
    // A symbolic-link entry whose content is the link's target.
    TestZipWriter& Symlink(const std::string& name, const std::string& target);
    // The last entry gets these general-purpose flags (bit 0: encrypted) or a wrong CRC-32.
    TestZipWriter& WithFlags(std::uint16_t flags);
    TestZipWriter& WithWrongChecksum();

    std::string Bytes() const;
    void WriteTo(const std::filesystem::path& path) const;

private:
    struct Entry {
        std::string name;
        std::string content; // as stored in the archive
        std::uint32_t mode = 0;
        std::uint32_t crc32 = 0;
        std::uint32_t size = 0;
        std::uint16_t method = 0;
        std::uint16_t flags = 0;
    };
    std::vector<Entry> m_entries;
};

} // namespace tarvex::test_support
