/*
 * Writes text and raw values to a stream while adding the bytes handed over to the caller's
 * `unflushed` count, which RawFlush zeroes and RawSeek clears by flushing first. Short writes and
 * failed flushes or seeks end in RaiseRawWriteFailure, which never returns.
 */
#include "engine/output/raw_text.h"

#include "engine/core/raise_format.h"

#include <fmt/xchar.h>

#include <cstring>

namespace tarvex {

void RaiseRawWriteFailure(std::int64_t bytes) {
    RaiseTarvexErrorArgs(L"Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?", bytes);
}

void RawTextUnits(std::wstring_view text, std::vector<unsigned char>& out) {
    out.resize(text.size() * 2);
    // Low byte first: U+20AC is stored as AC 20.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<std::uint32_t>(text[i]);
        out[2 * i] = static_cast<unsigned char>(unit & 0xFF);
        out[2 * i + 1] = static_cast<unsigned char>((unit >> 8) & 0xFF);
    }
}

void RawWriteText(std::FILE* file, std::wstring_view text, std::vector<unsigned char>& scratch,
                  std::int64_t& unflushed) {
    RawTextUnits(text, scratch);
    if (scratch.empty()) return;
    const std::size_t written = std::fwrite(scratch.data(), 1, scratch.size(), file);
    if (written != scratch.size()) RaiseRawWriteFailure(static_cast<std::int64_t>(scratch.size() - written));
    unflushed += static_cast<std::int64_t>(written);
}

void RawWriteValues(std::FILE* file, const unsigned char* bytes, std::size_t size,
                    const std::vector<std::uint8_t>& valueSizes, std::int64_t& unflushed) {
    if (size == 0) return;
    const std::size_t written = std::fwrite(bytes, 1, size, file);
    if (written != size) {
        // The value that did not go out whole names the size in the message.
        std::size_t end = 0;
        // With sizes 8, 4, 4 and 10 bytes written, the running ends are 8 and 12, so the second
        // value is the broken one and 4 is reported.
        for (std::uint8_t s : valueSizes) {
            end += s;
            if (end > written) RaiseRawWriteFailure(s);
        }
        // Reached only when the listed sizes add up to no more than what was written.
        RaiseRawWriteFailure(static_cast<std::int64_t>(size - written));
    }
    unflushed += static_cast<std::int64_t>(written);
}

void RawFlush(std::FILE* file, std::int64_t& unflushed) {
    // The count is zeroed only after success, so the message can still report it.
    if (std::fflush(file) != 0 || std::ferror(file)) RaiseRawWriteFailure(unflushed);
    unflushed = 0;
}

void RawSeek(std::FILE* file, std::int64_t position, std::int64_t& unflushed) {
    RawFlush(file, unflushed);
    // The flush has already zeroed the count, hence 0 here.
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) RaiseRawWriteFailure(0);
}

std::int64_t RawTell(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

std::wstring RawCountField(std::int64_t count, double offset) {
    // Padding keeps the text 46 characters long for counts of up to 12 digits.
    return fmt::format(L"{:12d}\nOffset: {:25.16e}", count, offset);
}

void RawEscapeAsciiName(std::wstring& out, std::wstring_view name) {
    // `name` must not view `out`, which is emptied first.
    out.clear();
    for (wchar_t c : name) {
        if (static_cast<std::uint32_t>(c) > 0xFE)
            fmt::format_to(std::back_inserter(out), L"(U+{:04X})", static_cast<std::uint32_t>(c));
        else
            out.push_back(c);
    }
}

} // namespace tarvex
