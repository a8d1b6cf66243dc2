/*
 * Reads the text of a release record and recognises and unpacks the data that comes with it.
 * ParseReleaseRecord and ReleaseRecordSerial both walk the text through ForEachRecordLine and pass
 * over lines they cannot use instead of failing. A digest comes on a comment line ahead of its
 * entry and is carried forward to it. IsHtmlErrorPage, IsGzipData and GunzipBounded work on raw
 * bytes and keep no state between calls.
 */
#include "frontend/install/release_record.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>

namespace tarvex {

namespace {

// The carriage return counts as blank, so a record with CRLF line ends splits into the same
// fields.
bool IsRecordBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

int RecordHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the next field of the line: false when the line has no more.
bool NextRecordField(std::string_view line, std::size_t& at, std::string_view& field) {
    while (at < line.size() && IsRecordBlank(line[at])) ++at;
    if (at >= line.size()) return false;
    const std::size_t start = at;
    while (at < line.size() && !IsRecordBlank(line[at])) ++at;
    field = line.substr(start, at - start);
    return true;
}

// Accepts digits with an optional minus sign, but a negative number only when it is zero: "-0"
// gives 0, "-5" and "-" fail. On failure value may already hold the leading digits, so callers
// must not use it.
bool ParseRecordDecimal(std::string_view field, std::uint64_t& value) {
    std::size_t i = field.empty() || field[0] != '-' ? 0 : 1;
    if (i >= field.size()) return false;
    value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return false;
        // Checked before multiplying, with room for the largest digit, so the next step cannot
        // wrap. The largest number accepted is 18446744073709551609, slightly below the type's
        // maximum.
        if (value > (UINT64_MAX - 9) / 10) return false;
        value = value * 10 + static_cast<std::uint64_t>(field[i] - '0');
    }
    return field[0] != '-' || value == 0;
}

// Entries left out of the parsed list. The two text files are matched exactly, the extensions in
// either case; the path must already use '/'.
bool SkippedByExtension(std::string_view path) {
    if (path == "./Changelog.txt" || path == "./ReadMe.txt") return true;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(path.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return extension == "exe" || extension == "dll" || extension == "chm";
}

// The first field after a comment line's tag ("#sha256 <field>"); false for a
// line with another tag or with nothing after it.
bool TaggedField(std::string_view line, std::string_view tag, std::string_view& field) {
    // Compares the prefix alone and does not ask for a blank after the tag; ReleaseRecordSerial
    // tests for that itself.
    if (line.substr(0, tag.size()) != tag) return false;
    std::size_t at = tag.size();
    return NextRecordField(line, at, field);
}

// The digest of a "#sha256 <hex>" line; empty for any other line.
std::string DigestOfLine(std::string_view line) {
    std::string_view hex;
    if (!TaggedField(line, "#sha256", hex) || hex.size() != 64) return {};
    std::string digest;
    for (char c : hex) {
        if (RecordHexDigit(c) < 0) return {};
        // Lower case gives each digest one spelling, so that it can be compared as plain text.
        digest.push_back(static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c));
    }
    return digest;
}

// A line is seven blank-separated fields and then the path: size, compressed flag, four
// hexadecimal checksums and a field that must be present but is not used. "1200 1 0x1A 2B 3C 4D x
// ./lib/My Part.asy" gives size 1200, compressed, a = 26 and the path "./lib/My Part.asy".
std::optional<ReleaseEntry> ParseEntryLine(std::string_view line) {
    std::size_t at = 0;
    std::string_view fields[7];
    for (std::string_view& field : fields)
        if (!NextRecordField(line, at, field)) return std::nullopt;
    while (at < line.size() && IsRecordBlank(line[at])) ++at;
    // The path is the whole remainder, not an eighth field, because file names may contain blanks.
    std::string_view rest = line.substr(at);
    while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    if (rest.empty()) return std::nullopt;

    ReleaseEntry entry;
    std::uint64_t flag = 0;
    if (!ParseRecordDecimal(fields[0], entry.fingerprint.size) || !ParseRecordDecimal(fields[1], flag))
        return std::nullopt;
    entry.compressed = flag != 0;
    entry.fingerprint.a = ParseRecordHex(fields[2]);
    entry.fingerprint.b = ParseRecordHex(fields[3]);
    entry.fingerprint.c = ParseRecordHex(fields[4]);
    entry.fingerprint.d = ParseRecordHex(fields[5]);
    // Backslashes become '/' here, before any check of the path, so later checks and prefix tests
    // see one kind of separator.
    entry.path.assign(rest);
    for (char& c : entry.path)
        if (c == '\\') c = '/';
    return entry;
}

// Calls `line` with each line of the record (without its line feed); stops
// early when it returns true.
template <class LineFunction> void ForEachRecordLine(std::string_view text, LineFunction line) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line feed; start then moves past the end of the text and the
        // loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view current = text.substr(start, end - start);
        start = end + 1;
        if (line(current)) return;
    }
}

} // namespace

// Reads up to the first character that is not a digit and cannot fail. One 'x' is allowed while
// only zeros have been seen: "0x1F" and "1F" give 31, "1x5" stops at 1. With more than eight
// digits the lowest 32 bits remain.
std::uint32_t ParseRecordHex(std::string_view text) {
    std::uint32_t value = 0;
    bool prefixAllowed = true;
    for (char c : text) {
        if ((c == 'x' || c == 'X') && prefixAllowed) {
            prefixAllowed = false;
            continue;
        }
        const int digit = RecordHexDigit(c);
        if (digit < 0) break;
        if (digit != 0) prefixAllowed = false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::vector<ReleaseEntry> ParseReleaseRecord(std::string_view text) {
    std::vector<ReleaseEntry> entries;
    std::string digest;
    ForEachRecordLine(text, [&](std::string_view line) {
        std::size_t first = 0;
        while (first < line.size() && IsRecordBlank(line[first])) ++first;
        if (first == line.size()) return false;
        if (line[0] == '#') {
            // Any other comment line clears a pending digest, while blank lines leave it in place.
            digest = DigestOfLine(line);
            return false;
        }
        std::optional<ReleaseEntry> entry = ParseEntryLine(line);
        if (!entry) return false;
        entry->sha256 = std::move(digest);
        // A moved-from string has no defined content. Clearing it makes sure that the next entry,
        // if it has no digest line, gets an empty digest and not this one.
        digest.clear();
        if (!SkippedByExtension(entry->path)) entries.push_back(std::move(*entry));
        return false;
    });
    return entries;
}

std::uint64_t ReleaseRecordSerial(std::string_view text) {
    // The first serial line counts; a malformed one gives 0, the oldest.
    std::uint64_t serial = 0;
    ForEachRecordLine(text, [&](std::string_view line) {
        constexpr std::string_view kTag = "#serial";
        std::string_view field;
        // The blank after the tag is required, so "#serial7" or "#serialnumber 7" is not taken for
        // the serial line.
        if (line.size() <= kTag.size() || !IsRecordBlank(line[kTag.size()]) || !TaggedField(line, kTag, field))
            return false;
        // The parser may have stored part of the number: "12x" leaves 12 behind, which must not
        // count as a serial.
        if (!ParseRecordDecimal(field, serial)) serial = 0;
        return true;
    });
    return serial;
}

namespace {

// Where `word` stands in `text` with ASCII letters matched without regard to case; npos when nowhere.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from = 0) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Adding to the position, not subtracting from the text's length, keeps the unsigned bound
    // right when the word is longer than the text.
    for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < word.size() && lower(text[at + i]) == lower(word[i])) ++i;
        if (i == word.size()) return at;
    }
    return std::string_view::npos;
}

// An opening tag's line: it begins with '<' and holds `word` with a '>' after it.
bool IsTagLine(std::string_view line, std::string_view word) {
    if (line.empty() || line[0] != '<') return false;
    const std::size_t at = FindNoCase(line, word);
    return at != std::string_view::npos && line.find('>', at + word.size()) != std::string_view::npos;
}

} // namespace

// The first line that is not blank must be an HTML tag line, so an ordinary model file is
// dismissed at once. After that the first title line decides: "<title>404 Not Found</title>" is an
// error page, "<title>Not Found</title>" is not, as it has neither a code nor "Error".
bool IsHtmlErrorPage(std::string_view bytes) {
    constexpr std::size_t kLongestLine = 1023;  // a longer line is read as several
    constexpr int kLinesLookedAt = 50;
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    bool opened = false;
    int looked = 0;
    for (std::size_t at = 0; at < bytes.size() && looked < kLinesLookedAt;) {
        std::size_t end = std::min(bytes.size(), at + kLongestLine);
        const std::size_t newline = bytes.substr(at, end - at).find('\n');
        if (newline != std::string_view::npos) end = at + newline + 1;
        std::string_view line = bytes.substr(at, end - at);
        at = end;
        while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
        while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
        if (line.empty()) continue;
        if (!opened) {
            if (!IsTagLine(line, "HTML")) return false;
            opened = true;
            continue;
        }
        // Blank lines and the opening tag line do not use up the 50 lines.
        ++looked;
        if (!IsTagLine(line, "title")) continue;
        if (FindNoCase(line, "Page Not Found") != std::string_view::npos) return true;
        if (FindNoCase(line, "Not Found") == std::string_view::npos) return false;
        return line.find("400") != std::string_view::npos || line.find("404") != std::string_view::npos ||
               FindNoCase(line, "Error") != std::string_view::npos;
    }
    return false;
}

bool IsGzipData(std::string_view bytes) {
    // Tests the gzip signature, method 8 (deflate) and that the reserved flag bits are zero. It
    // looks at the header only; damage further on shows up in GunzipBounded.
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B && bytes[2] == 8 && (static_cast<unsigned char>(bytes[3]) & 0xE0) == 0;
}

std::optional<std::string> GunzipBounded(std::string_view bytes, std::uint64_t maxSize, std::string& error) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept the gzip format only, not a bare zlib stream.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        error = "the decompressor could not start";
        return std::nullopt;
    }
    std::string out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    // The length must fit in zlib's uInt; the update's limits of 64 and 256 MiB keep it well
    // within that.
    z.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(buffer, sizeof buffer - z.avail_out);
        // Checked after each block, so a small input that expands enormously is stopped at most 64
        // KiB past the limit.
        if (out.size() > maxSize) {
            inflateEnd(&z);
            error = "its content is larger than the release record says";
            return std::nullopt;
        }
        // With the input used up and room left in the buffer no more output can come, so the
        // stream is cut short. A full buffer may mean that output is still waiting, and then the
        // loop runs again.
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) status = Z_BUF_ERROR;
    }
    const std::string message = z.msg ? z.msg : "the compressed data is damaged";
    inflateEnd(&z);
    // Success requires the end of the stream, where zlib has also checked the CRC and length in
    // the gzip trailer.
    if (status != Z_STREAM_END) {
        error = message;
        return std::nullopt;
    }
    return out;
}

} // namespace tarvex
