/*
 * Loads a whole zip archive into memory, lists its entries and unpacks them on request. Opening
 * finds the end record at the back of the file, follows it to the central directory and turns each
 * directory record into an entry. Extraction goes from an entry to its local header, then to the
 * packed data, and compares the result with the directory's size and checksum. Entries refer to
 * the loaded bytes by offset, so an entry belongs with the archive that listed it. Offsets and
 * lengths from the file are compared with the real bounds before they are used.
 */
#include "frontend/install/zip_archive.h"

#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace tarvex {

namespace {

constexpr std::uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;

// Zip fields are little-endian: the bytes 34 12 (hex) read as 0x1234. The casts to unsigned char
// stop bytes above 127 from being sign-extended. The caller must have checked that the bytes
// exist.
std::uint16_t ZipU16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t ZipU32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(ZipU16(b, at)) | static_cast<std::uint32_t>(ZipU16(b, at + 2)) << 16;
}

// Position of the end-of-directory record, searched back over the largest comment.
std::optional<std::size_t> FindEndOfDirectory(const std::string& b) {
    if (b.size() < kEndOfDirectorySize) return std::nullopt;
    const std::size_t last = b.size() - kEndOfDirectorySize;
    // The comment's length is a 16-bit field, so the record starts at most 0xFFFF bytes before its
    // position in an archive without a comment.
    const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    // Starting at last + 1 and decrementing inside the test visits last down to first inclusive,
    // and ends properly when first is 0, where an unsigned counter would otherwise wrap. The
    // record and its comment must end exactly at the end of the file, which rules out most chance
    // matches of the signature.
    for (std::size_t at = last + 1; at-- > first;)
        if (ZipU32(b, at) == kEndOfDirectorySignature && at + kEndOfDirectorySize + ZipU16(b, at + 20) == b.size())
            return at;
    return std::nullopt;
}

// Unpacks into a buffer of exactly the recorded size. Extract limits both sizes to kMaxEntrySize
// beforehand, so the casts to uInt lose nothing and the allocation is bounded.
bool Inflate(const std::string& in, std::size_t size, std::string& out) {
    out.assign(size, '\0');
    z_stream z{};
    // Negative window bits select raw deflate data, since zip entries carry no zlib header or
    // trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int status = inflate(&z, Z_FINISH);
    // One byte more of room tells a stream that ends where it should from one that would go on.
    char extra = 0;
    // With the buffer full, zlib may not yet have read the end marker. For a size of 5, a stream
    // of 5 bytes now ends with total_out 5, while a longer one writes into extra and reaches 6,
    // which the test below refuses.
    if (status == Z_BUF_ERROR && z.avail_out == 0) {
        z.next_out = reinterpret_cast<Bytef*>(&extra);
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
    }
    const bool ok = status == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return ok;
}

} // namespace

std::optional<ZipArchive> ZipArchive::Open(const std::filesystem::path& path, std::string& error) {
    // Entries hold offsets and copied names, not pointers into m_bytes, so they stay valid when
    // the archive is moved into the returned optional.
    ZipArchive archive;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot be read";
            return std::nullopt;
        }
        archive.m_bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (in.bad()) {
            error = "cannot be read";
            return std::nullopt;
        }
    }
    const std::string& b = archive.m_bytes;
    const std::optional<std::size_t> end = FindEndOfDirectory(b);
    if (!end) {
        error = "is not a zip archive";
        return std::nullopt;
    }
    const std::uint16_t count = ZipU16(b, *end + 10);
    const std::uint32_t directorySize = ZipU32(b, *end + 12);
    const std::uint32_t directoryOffset = ZipU32(b, *end + 16);
    // The two disk numbers must be 0, and the entry count for this disk must equal the total
    // count.
    if (ZipU16(b, *end + 4) != 0 || ZipU16(b, *end + 6) != 0 || count != ZipU16(b, *end + 8)) {
        error = "spans several disks";
        return std::nullopt;
    }
    // The all-ones values are how Zip64 archives mark fields stored elsewhere. The sum is made in
    // 64 bits because in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass.
    if (count == 0xFFFF || directoryOffset == 0xFFFFFFFFu || std::uint64_t{directoryOffset} + directorySize > *end) {
        error = "has a directory this reader does not understand";
        return std::nullopt;
    }
    std::size_t at = directoryOffset;
    for (std::uint16_t i = 0; i < count; ++i) {
        // The fixed part must fit before its fields are read; the variable part is checked further
        // down, once its three lengths are known.
        if (at + kDirectoryEntrySize > *end || ZipU32(b, at) != kDirectoryEntrySignature) {
            error = "has a damaged directory";
            return std::nullopt;
        }
        ZipEntry e;
        const std::uint16_t madeBy = ZipU16(b, at + 4);
        const std::uint16_t flags = ZipU16(b, at + 8);
        e.method = ZipU16(b, at + 10);
        e.crc32 = ZipU32(b, at + 16);
        e.compressedSize = ZipU32(b, at + 20);
        e.size = ZipU32(b, at + 24);
        const std::size_t nameLength = ZipU16(b, at + 28);
        const std::size_t extraLength = ZipU16(b, at + 30);
        const std::size_t commentLength = ZipU16(b, at + 32);
        const std::uint32_t external = ZipU32(b, at + 38);
        e.localHeaderOffset = ZipU32(b, at + 42);
        if (at + kDirectoryEntrySize + nameLength + extraLength + commentLength > *end) {
            error = "has a damaged directory";
            return std::nullopt;
        }
        e.name = b.substr(at + kDirectoryEntrySize, nameLength);
        e.encrypted = (flags & 1) != 0;
        // The high byte names the system that made the entry, 3 being Unix. Only then does the
        // upper half of the external attributes hold a file mode: 0xA1FF0000 gives 0xA1FF, a
        // symbolic link with mode 0777.
        e.madeOnUnix = (madeBy >> 8) == 3;
        if (e.madeOnUnix) e.unixMode = external >> 16;
        // For entries not made on Unix, 0x10 is the DOS directory attribute.
        e.isDirectory = (!e.name.empty() && e.name.back() == '/') || (e.madeOnUnix && S_ISDIR(e.unixMode)) ||
                        (!e.madeOnUnix && (external & 0x10) != 0);
        e.isSymlink = e.madeOnUnix && S_ISLNK(e.unixMode);
        if (e.compressedSize == 0xFFFFFFFFu || e.size == 0xFFFFFFFFu || e.localHeaderOffset == 0xFFFFFFFFu) {
            error = "holds entries larger than this reader takes";
            return std::nullopt;
        }
        archive.m_entries.push_back(std::move(e));
        // The next record follows directly after the name, extra field and comment of this one.
        at += kDirectoryEntrySize + nameLength + extraLength + commentLength;
    }
    return archive;
}

// On every failure content is left empty, so unpacked data that fails its check is not handed out.
bool ZipArchive::Extract(const ZipEntry& entry, std::string& content, std::string& error) const {
    content.clear();
    if (entry.encrypted) {
        error = "is encrypted";
        return false;
    }
    // Comes before anything is copied or allocated, as both sizes are just claims of the archive.
    if (entry.size > kMaxEntrySize || entry.compressedSize > kMaxEntrySize) {
        error = "is too large";
        return false;
    }
    const std::string& b = m_bytes;
    const std::uint64_t at = entry.localHeaderOffset;
    if (at + kLocalHeaderSize > b.size() || ZipU32(b, at) != kLocalHeaderSignature) {
        error = "has a damaged header";
        return false;
    }
    // The name and extra lengths are read again from the local header, because its extra field may
    // differ in length from the directory's. With a header at 0, a 5-byte name and no extra field,
    // the data starts at 35.
    const std::uint64_t data = at + kLocalHeaderSize + ZipU16(b, at + 26) + ZipU16(b, at + 28);
    if (data + entry.compressedSize > b.size()) {
        error = "is cut short";
        return false;
    }
    const std::string packed = b.substr(data, entry.compressedSize);
    if (entry.method == 0) {
        // Stored data is not packed, so both sizes must agree.
        if (entry.compressedSize != entry.size) {
            error = "has a damaged header";
            return false;
        }
        content = packed;
    } else if (entry.method == 8) {
        if (!Inflate(packed, entry.size, content)) {
            error = "cannot be unpacked";
            content.clear();
            return false;
        }
    } else {
        error = "uses a compression method this reader does not know";
        return false;
    }
    // The inner call with Z_NULL returns zlib's starting value for the checksum.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()),
                            static_cast<uInt>(content.size()));
    if (crc != entry.crc32) {
        error = "does not match its checksum";
        content.clear();
        return false;
    }
    return true;
}

} // namespace tarvex
