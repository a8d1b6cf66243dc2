// The update server's release record: a text of one entry per line (size,
// compressed flag, checksums A-D in hexadecimal, an unused integer and the
// path "./..." running to the end of the line; '\' reads as '/'). Empty lines
// and lines beginning with '#' are skipped, and so are the entries of programs
// and help files. A line "#sha256 <64 hex digits>" gives the SHA-256 of the
// entry that follows it: readers that do not know it take it for a comment.
// So does a line "#serial <decimal number>", which orders the records a server
// publishes: a newer record carries a larger number, and it is signed with the
// rest of the record.
#pragma once

#include "frontend/install/file_fingerprint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

struct ReleaseEntry {
    FileFingerprint fingerprint;  // size and checksums A-D of the file as installed
    bool compressed = false;      // the server holds it as path + ".gz"
    std::string path;             // "./lib/...", '/'-separated
    std::string sha256;           // lower-case hex digits; empty when the record gives none
};

// The hexadecimal number at the start of the text: 0-9, A-F, a-f; one 'x' or
// 'X' is taken while no digit other than 0 has been read; any other character
// ends the number.
std::uint32_t ParseRecordHex(std::string_view text);

// The entries of the record, in order; lines that are not entries are passed over.
std::vector<ReleaseEntry> ParseReleaseRecord(std::string_view text);

// The number of the record's first "#serial" line; 0 (older than any record
// that has one) when there is none or its number is not a plain decimal.
std::uint64_t ReleaseRecordSerial(std::string_view text);

// A server's HTML error page sent in place of a file: the first non-empty line
// opens an HTML document and, within the next 50 non-empty lines, the first title
// line says "Page Not Found", or "Not Found" with "400", "404" or "Error".
bool IsHtmlErrorPage(std::string_view bytes);

// The file the server's data is: gzip's magic, method 8, no reserved flag bits.
bool IsGzipData(std::string_view bytes);
// Gzip data decompressed; none (with the reason in error) when it is damaged or
// its content would exceed maxSize bytes.
std::optional<std::string> GunzipBounded(std::string_view bytes, std::uint64_t maxSize, std::string& error);

} // namespace tarvex
