/*
 * Collects entries in call order and turns them into a complete zip archive in memory. Content is
 * compressed and checksummed when an entry is added, so building the archive only lays out headers
 * around finished data. Each entry yields a local header with its data and, in a second buffer, a
 * directory record holding the same values; the directory and a closing record follow the last
 * entry. The flag and checksum modifiers change the entry added last, so they must come straight
 * after it in a chain.
 */
#include "tests/frontend/install/test_zip_writer.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace tarvex::test_support {

namespace {

// Writes the low byte first, as zip fields require: 0x1234 goes out as 34 12. Bits above the
// lowest 16 are dropped.
void ZipTestPutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void ZipTestPutU32(std::string& out, std::uint32_t v) {
    ZipTestPutU16(out, v & 0xFFFF);
    ZipTestPutU16(out, v >> 16);
}

std::string ZipTestDeflate(const std::string& in) {
    z_stream z{};
    // Negative window bits make zlib emit a raw deflate stream without its own header and trailer,
    // which is the form zip method 8 expects.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the largest size the result can have, so one Z_FINISH call has room to
    // end the stream; the buffer is then cut to the bytes written.
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::uint32_t ZipTestCrc(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace

TestZipWriter& TestZipWriter::File(const std::string& name, const std::string& content, std::uint32_t mode,
                                   bool deflate) {
    // Checksum and size describe the content before compression, while the entry keeps the bytes
    // as stored. The compressed size is taken later from those stored bytes.
    Entry e{name, deflate ? ZipTestDeflate(content) : content, mode, ZipTestCrc(content),
            static_cast<std::uint32_t>(content.size()), static_cast<std::uint16_t>(deflate ? 8 : 0), 0};
    m_entries.push_back(std::move(e));
    return *this;
}

// The directory type bits are in the mode; the name is used as given, so a trailing slash has to
// come from the caller.
TestZipWriter& TestZipWriter::Folder(const std::string& name) { return File(name, "", 040755); }

TestZipWriter& TestZipWriter::Symlink(const std::string& name, const std::string& target) {
    return File(name, target, 0120777);
}

// Needs at least one entry, since back() on an empty vector is undefined.
TestZipWriter& TestZipWriter::WithFlags(std::uint16_t flags) {
    m_entries.back().flags = flags;
    return *this;
}

TestZipWriter& TestZipWriter::WithWrongChecksum() {
    // XOR with a nonzero constant is sure to change the value; a second call would restore it.
    m_entries.back().crc32 ^= 0x5A5A5A5Au;
    return *this;
}

std::string TestZipWriter::Bytes() const {
    std::string out;
    std::string directory;
    for (const Entry& e : m_entries) {
        // Taken before the local header is written, because the directory record must point at
        // that header's first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        ZipTestPutU32(out, 0x04034b50);
        ZipTestPutU16(out, 20);
        ZipTestPutU16(out, e.flags);
        ZipTestPutU16(out, e.method);
        ZipTestPutU16(out, 0);      // time
        ZipTestPutU16(out, 0x5A21); // date
        ZipTestPutU32(out, e.crc32);
        ZipTestPutU32(out, static_cast<std::uint32_t>(e.content.size()));
        ZipTestPutU32(out, e.size);
        ZipTestPutU16(out, static_cast<std::uint32_t>(e.name.size()));
        ZipTestPutU16(out, 0);
        out += e.name;
        out += e.content;

        ZipTestPutU32(directory, 0x02014b50);
        ZipTestPutU16(directory, (3u << 8) | 20); // made on Unix
        ZipTestPutU16(directory, 20);
        ZipTestPutU16(directory, e.flags);
        ZipTestPutU16(directory, e.method);
        ZipTestPutU16(directory, 0);
        ZipTestPutU16(directory, 0x5A21);
        ZipTestPutU32(directory, e.crc32);
        ZipTestPutU32(directory, static_cast<std::uint32_t>(e.content.size()));
        ZipTestPutU32(directory, e.size);
        ZipTestPutU16(directory, static_cast<std::uint32_t>(e.name.size()));
        // Four empty fields: extra data length, comment length, disk number and internal
        // attributes.
        ZipTestPutU16(directory, 0);
        ZipTestPutU16(directory, 0);
        ZipTestPutU16(directory, 0);
        ZipTestPutU16(directory, 0);
        // Unix readers look for the mode in the upper half: 0100644 is 0x81A4 and is stored as
        // 0x81A40000.
        ZipTestPutU32(directory, e.mode << 16);
        ZipTestPutU32(directory, offset);
        directory += e.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    ZipTestPutU32(out, 0x06054b50);
    ZipTestPutU16(out, 0);
    ZipTestPutU16(out, 0);
    // Entries on this disk and entries in total, equal because the archive is a single volume.
    ZipTestPutU16(out, static_cast<std::uint32_t>(m_entries.size()));
    ZipTestPutU16(out, static_cast<std::uint32_t>(m_entries.size()));
    ZipTestPutU32(out, static_cast<std::uint32_t>(directory.size()));
    ZipTestPutU32(out, directoryOffset);
    ZipTestPutU16(out, 0);
    return out;
}

void TestZipWriter::WriteTo(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    const std::string bytes = Bytes();
    // The temporary stream closes at the end of this statement, so the file is flushed before the
    // method returns.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace tarvex::test_support
