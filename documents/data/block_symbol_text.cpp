/*
 * Turns a .subckt line into the text of a block symbol. ParseSubcktLine fills a SubcktHeader,
 * cutting the parameters off before it splits the name and ports, since a parameter left in place
 * would count as a port. BlockSymbolText takes that header and sizes a rectangle from the longest
 * port names and the fuller side, then writes the pins along its two edges. The helpers for the
 * file name and the ModelFile value work on strings alone, and no state is kept between calls.
 */
#include "documents/data/block_symbol_text.h"

#include "engine/core/string_utils.h"

#include <algorithm>
#include <cstddef>

namespace tarvex {

namespace {

bool IsSubcktWhite(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }

void TrimSubcktLeft(std::wstring& s) {
    std::size_t i = 0;
    while (i < s.size() && IsSubcktWhite(s[i])) ++i;
    s.erase(0, i);
}
void TrimSubcktRight(std::wstring& s) {
    while (!s.empty() && IsSubcktWhite(s.back())) s.pop_back();
}

bool SubcktEndsWithNoCase(const std::wstring& s, std::wstring_view tail) {
    // This test must come first: the sizes are unsigned, so the subtraction below would wrap for a
    // text shorter than the tail.
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (ToLowerLatin1(s[s.size() - tail.size() + i]) != ToLowerLatin1(tail[i])) return false;
    return true;
}

bool SubcktBeginsWithNoCase(std::wstring_view s, std::wstring_view head) {
    if (s.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (ToLowerLatin1(s[i]) != ToLowerLatin1(head[i])) return false;
    return true;
}

// Cuts the parameter list "name=value ..." that begins with the first
// parameter's name off the end of the text.
std::wstring CutSubcktParams(std::wstring& text) {
    // The first '=' marks the first parameter; from there the scan goes back over blanks and '='
    // and then over the name. "amp in out gain=2 bw=1" leaves "amp in out" in the text and returns
    // "gain=2 bw=1". Without an '=', or with one at the very start, the text stays as it is.
    const std::size_t e = text.find(L'=');
    if (e == std::wstring::npos || e == 0) return {};
    std::size_t p = e;
    while (p > 0 && (IsSubcktWhite(text[p]) || text[p] == L'=')) --p;
    while (p > 0 && !IsSubcktWhite(text[p])) --p;
    // The scan stops either on the blank before the name, which stays behind for the trim, or at
    // index 0, where the name itself begins.
    const std::size_t from = IsSubcktWhite(text[p]) ? p + 1 : p;
    std::wstring params = text.substr(from);
    text.erase(from);
    TrimSubcktRight(text);
    return params;
}

// Covers the half-open range from..to and gives 0 when it is empty, as the right side is for a
// single port.
std::size_t LongestPortName(const std::vector<std::wstring>& ports, std::size_t from, std::size_t to) {
    std::size_t w = 0;
    for (std::size_t i = from; i < to; ++i) w = std::max(w, ports[i].size());
    return w;
}

void AppendSymbolLine(std::wstring& out, const std::wstring& line) {
    out += line;
    out += L'\n';
}

std::wstring SymbolNumber(long long v) { return std::to_wstring(v); }

} // namespace

std::wstring CleanSubcktParams(std::wstring_view params) {
    std::wstring s(params);
    std::replace(s.begin(), s.end(), L'\t', L' ');
    TrimSubcktLeft(s);
    TrimSubcktRight(s);
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        // Looks at both neighbours of a blank: the next input character and the last one kept. "a
        // = 1" loses both blanks here and becomes "a=1".
        if (c == L' ' && ((i + 1 < s.size() && s[i + 1] == L'=') || (!out.empty() && out.back() == L'='))) continue;
        if (c == L'=' && !out.empty() && out.back() == L'=') continue;
        if (c == L' ' && !out.empty() && out.back() == L' ') continue;
        out.push_back(c);
    }
    // A blank before '=' that came from a run of blanks is gone only now.
    for (std::size_t k; (k = out.find(L" =")) != std::wstring::npos;) out.erase(k, 1);
    return out;
}

bool ParseSubcktLine(std::wstring_view line, SubcktHeader& header, std::wstring& message) {
    // Cleared before the first test, so a caller that gets false holds an empty header and not the
    // values of an earlier line.
    header = SubcktHeader();
    std::wstring text(line);
    TrimSubcktLeft(text);
    TrimSubcktRight(text);
    if (!SubcktBeginsWithNoCase(text, L".subckt")) {
        message = kNotOnSubcktLine;
        return false;
    }
    if (const std::size_t semicolon = text.find(L';'); semicolon != std::wstring::npos) text.erase(semicolon);
    TrimSubcktLeft(text);
    // Drops the seven characters of the keyword and the one after it; the bound covers a line that
    // is the bare keyword.
    text.erase(0, std::min<std::size_t>(8, text.size()));
    TrimSubcktLeft(text);
    const std::wstring params = CutSubcktParams(text);
    // Cutting the parameters leaves their label at the end of the ports: "amp in out PARAMS:"
    // becomes "amp in out". Left there, it would be read as a third port.
    while (text.size() > 7 && SubcktEndsWithNoCase(text, L"PARAMS:")) {
        text.resize(text.size() - 7);
        TrimSubcktRight(text);
    }
    // Parentheses around the ports count as blanks. The parameters are already cut off, so
    // parentheses in their values survive.
    std::replace(text.begin(), text.end(), L'(', L' ');
    std::replace(text.begin(), text.end(), L')', L' ');
    std::vector<std::wstring> tokens;
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && IsSubcktWhite(text[i])) ++i;
        std::size_t j = i;
        while (j < text.size() && !IsSubcktWhite(text[j])) ++j;
        if (j > i) tokens.emplace_back(text.substr(i, j - i));
        i = j;
    }
    // The first token is the name, so at least one more is needed for a port.
    if (tokens.size() < 2) {
        message = kSubcktWithoutPorts;
        return false;
    }
    header.name = tokens[0];
    header.ports.assign(tokens.begin() + 1, tokens.end());
    header.params = CleanSubcktParams(params);
    return true;
}

std::wstring BlockSymbolFileName(const std::wstring& name) {
    // A separator left in the name would turn the result into a path through a folder.
    std::wstring file = name;
    std::replace(file.begin(), file.end(), L'/', L'_');
    std::replace(file.begin(), file.end(), L'\\', L'_');
    return file + L".asy";
}

std::wstring BlockSymbolModelFile(const std::wstring& netlistPath, const std::vector<std::wstring>& libraryFolders) {
    for (std::wstring folder : libraryFolders) {
        if (folder.empty()) continue;
        // The closing '/' makes the match end at a folder boundary: "/lib" must not match
        // "/library/a.sub". With "/lib", "/lib/amps/a.sub" gives "amps/a.sub".
        if (folder.back() != L'/') folder += L'/';
        if (SubcktBeginsWithNoCase(netlistPath, folder)) return netlistPath.substr(folder.size());
    }
    return netlistPath;
}

std::wstring BlockSymbolText(const SubcktHeader& header, const std::wstring& modelFile) {
    const std::size_t n = header.ports.size();
    // An odd port goes to the right, so five ports split 2 and 3; a single port goes to the left.
    const long long lc = n == 1 ? 1 : static_cast<long long>(n / 2);
    const long long rc = static_cast<long long>(n) - lc;
    const long long wL = static_cast<long long>(LongestPortName(header.ports, 0, lc));
    const long long wR = static_cast<long long>(LongestPortName(header.ports, lc, n));
    const long long W = 16 * (wL + wR) + 32;
    // The whole division keeps both edges on multiples of 16. Longest names of 2 and 3 characters
    // give W = 112 and h = 3, so the edges lie at -48 and 64 and the middle at 8.
    const long long h = W / 32;
    const long long xL = -16 * h, xR = W - 16 * h, xM = W / 2 - 16 * h;
    const long long R = std::max(lc, rc);
    const long long yT = -16 * R - 8, yB = 16 * R + 8;
    // Moves the shorter side down by half the pin pitch per missing pin, which centres it. With 2
    // left and 3 right pins, the left ones lie at -16 and 16, the right ones at -32, 0 and 32.
    const long long leftOffset = rc > lc ? 16 * (rc - lc) : 0;
    const long long rightOffset = lc > rc ? 16 * (lc - rc) : 0;
    const bool hasParams = !header.params.empty();

    std::wstring out;
    AppendSymbolLine(out, L"Version 4");
    AppendSymbolLine(out, L"SymbolType BLOCK");
    AppendSymbolLine(out, L"RECTANGLE Normal " + SymbolNumber(xL) + L" " + SymbolNumber(yT) + L" " + SymbolNumber(xR) + L" " + SymbolNumber(yB));
    AppendSymbolLine(out, L"WINDOW 0 " + SymbolNumber(xM) + L" " + SymbolNumber(yT) + L" Bottom 2");
    AppendSymbolLine(out, L"SYMATTR Prefix X");
    AppendSymbolLine(out, L"SYMATTR Value " + header.name);
    AppendSymbolLine(out, L"SYMATTR ModelFile " + modelFile);
    if (hasParams) AppendSymbolLine(out, L"SYMATTR SpiceLine " + header.params);
    AppendSymbolLine(out, L"WINDOW 3 " + SymbolNumber(xM) + L" " + SymbolNumber(yB) + L" Top 2");
    if (hasParams) AppendSymbolLine(out, L"WINDOW 39 " + SymbolNumber(xM) + L" " + SymbolNumber(16 * R + 32) + L" Top 2");
    for (long long i = 0; i < lc; ++i) {
        AppendSymbolLine(out, L"PIN " + SymbolNumber(xL) + L" " + SymbolNumber(-16 * R + 16 + 32 * i + leftOffset) + L" LEFT 8");
        AppendSymbolLine(out, L"PINATTR PinName " + header.ports[i]);
        AppendSymbolLine(out, L"PINATTR SpiceOrder " + SymbolNumber(i + 1));
    }
    for (long long j = 0; j < rc; ++j) {
        AppendSymbolLine(out, L"PIN " + SymbolNumber(xR) + L" " + SymbolNumber(-16 * R + 16 + 32 * j + rightOffset) + L" RIGHT 8");
        AppendSymbolLine(out, L"PINATTR PinName " + header.ports[lc + j]);
        // The numbering runs on from the left side, so SpiceOrder equals the port's position in
        // the .subckt line, counted from 1.
        AppendSymbolLine(out, L"PINATTR SpiceOrder " + SymbolNumber(lc + 1 + j));
    }
    return out;
}

std::vector<std::wstring> ExpandedListingArguments(const std::wstring& deck, const std::wstring& listing) {
    return {L"-b", deck, L"-ParseOnly", listing};
}

} // namespace tarvex
