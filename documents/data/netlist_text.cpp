/*
 * Turns the raw bytes of a netlist file into wide text and back, and derives the names of the
 * files that go with it. Reading looks for zero bytes first: UTF-16 units are joined as they
 * stand, while 8-bit text loses its CRs and trailing blanks before its encoding is chosen. Saving
 * picks the encoding from the characters alone, so what was found on reading plays no part. The
 * name functions work on strings, and the caller supplies the test for a name already taken.
 */
#include "documents/data/netlist_text.h"

#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

namespace {

// Valid UTF-8 (no overlong forms, no surrogates) with at least one sequence
// beyond ASCII: only then is an 8-bit file read as UTF-8.
bool NetlistBytesAreUtf8(std::string_view bytes) {
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0, minimum = 0;
        if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F, minimum = 0x80;
        else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F, minimum = 0x800;
        else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07, minimum = 0x10000;
        else return false;
        // The last byte of the sequence stands at i + extra, so a sequence cut off by the end of
        // the text makes the whole text not UTF-8.
        if (i + extra >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The minimum catches overlong forms: the bytes C0 80 decode to 0, which is below 0x80.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        wide = true;
        i += extra + 1;
    }
    return wide;
}

bool IsNetlistTrailingBlank(char c) { return c == ' ' || c == '\t'; }

// The names must be given in lower case and with their dot, since only the extension's letters are
// lowered before the comparison.
bool HasNetlistExtension(std::wstring_view extension, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) {
        const std::size_t n = std::char_traits<wchar_t>::length(name);
        if (extension.size() != n) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) same = ToLowerLatin1(extension[i]) == name[i];
        if (same) return true;
    }
    return false;
}

} // namespace

bool IsEightBitText(std::string_view bytes) {
    if (bytes.size() <= 1) return true;
    if (bytes[0] == 0) return false;
    // The last byte is left out, so an 8-bit text that closes with a single zero byte still counts
    // as 8-bit.
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0) return false;
    return true;
}

void NormalizeLineEnds(std::string& bytes) {
    // The first pass only finds out whether both CR and LF occur; the second needs that answer
    // before its first CR, to know whether to drop it or turn it into LF.
    bool sawCr = false, sawLf = false, both = false;
    for (std::size_t i = 0; i < bytes.size() && !both; ++i) {
        if (bytes[i] == '\r') {
            if (sawLf) both = true;
            sawCr = true;
        } else if (bytes[i] == '\n') {
            if (sawCr) both = true;
            sawLf = true;
        }
    }
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (c == '\r') {
            if (both) continue;
            c = '\n'; // CR only
        }
        // The blanks are taken from the output, so a CR dropped between them and the LF does not
        // hide them: "a \r\n" becomes "a\n". The LF of the line before stops the loop.
        if (c == '\n')
            while (!out.empty() && IsNetlistTrailingBlank(out.back())) out.pop_back();
        out.push_back(c);
    }
    while (!out.empty() && IsNetlistTrailingBlank(out.back())) out.pop_back();
    bytes.swap(out);
}

std::wstring DecodeNetlistBytes(std::string_view bytes) {
    std::wstring text;
    if (!IsEightBitText(bytes)) {
        text.reserve(bytes.size() / 2);
        // An odd last byte has no partner and is dropped.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
            // A surrogate pair is one character of the wide text.
            if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
                const char32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                                     (static_cast<unsigned char>(bytes[i + 3]) << 8);
                if (low >= 0xDC00 && low < 0xE000) {
                    // For example the units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                    // U+1F600. The extra step of i passes over the low unit.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }
    std::string clean(bytes);
    // Cleaning before decoding is possible because CR, LF, blank and tab never occur inside a
    // multi-byte UTF-8 sequence.
    NormalizeLineEnds(clean);
    if (NetlistBytesAreUtf8(clean)) return Utf8ToWide(clean);
    text.reserve(clean.size());
    for (char c : clean) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return text;
}

std::string EncodeNetlistText(std::wstring_view text, bool lowerCapitals) {
    bool narrow = true;
    for (wchar_t c : text)
        if (static_cast<std::uint32_t>(c) >= 0x100) narrow = false;
    std::string bytes;
    if (narrow) {
        bytes.reserve(text.size());
        for (wchar_t c : text) {
            // These capitals lie 32 below their small letters. 0xD7 is the multiplication sign,
            // and adding 32 would turn it into the division sign.
            const bool capital = (c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
            bytes.push_back(static_cast<char>(lowerCapitals && capital ? c + 32 : c));
        }
        return bytes;
    }
    return EncodeUtf16Le(text);
}

std::string EncodeUtf16Le(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    auto unit = [&bytes](std::uint32_t u) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    for (wchar_t c : text) {
        const auto cp = static_cast<std::uint32_t>(c);
        // The reverse of the pairing in DecodeNetlistBytes: U+1F600 less 0x10000 is 0xF600, whose
        // upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
        if (cp > 0xFFFF && cp <= 0x10FFFF) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return bytes;
}

NetlistFileNames ComputeNetlistFileNames(const std::wstring& path) {
    NetlistFileNames names;
    std::wstring stem = path;
    const std::size_t dot = path.find_last_of(L'.');
    // A dot in a folder name does no harm, as what follows it then matches no extension.
    // "deck.cir" gives "deck.raw", while "deck.txt" gives "deck.txt.raw" and keeps noRun set.
    if (dot != std::wstring::npos &&
        HasNetlistExtension(std::wstring_view(path).substr(dot), {L".cir", L".net", L".sp"})) {
        names.noRun = false;
        stem.resize(dot);
    }
    names.raw = stem + L".raw";
    names.log = stem + L".log";
    return names;
}

std::wstring ExpandedListingName(const std::wstring& path) {
    std::wstring stem = path;
    if (path.size() >= 5 &&
        HasNetlistExtension(std::wstring_view(path).substr(path.size() - 4), {L".net", L".cir", L".spi", L".txt"}))
        stem.resize(path.size() - 4);
    return stem + L".sp";
}

std::wstring FreeListingName(const std::wstring& listing, const std::function<bool(const std::wstring&)>& taken) {
    if (!taken(listing)) return listing;
    // The listing must end in ".sp", as ExpandedListingName makes it, since three characters are
    // cut without a look: "deck.sp" leads to "deck-2.sp".
    const std::wstring stem = listing.substr(0, listing.size() - 3);
    for (int n = 2; n < 1000; ++n) {
        std::wstring candidate = stem + L"-" + std::to_wstring(n) + L".sp";
        if (!taken(candidate)) return candidate;
    }
    return {};
}

} // namespace tarvex
