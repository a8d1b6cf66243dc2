// The small shared rules of the schematic model, and the netlist's library list.
#include "schematic/model/schematic_helpers.h"

#include "engine/core/char_classes.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_search.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Tests net names and attribute texts, compares names in natural order, and keeps one process-wide
// list of library names. AddLibraryFile appends without looking for repeats. WriteLibraryLines
// sorts a copy with NaturalCompareNoCase and drops repeats while writing, so the list itself keeps
// its order of arrival. Names stay until ClearLibraryFiles runs, so a later write without it
// repeats the earlier ones.
std::vector<std::wstring>& NetlistLibraryFiles() {
    static std::vector<std::wstring> files;
    return files;
}

// The decimal number at the text (saturating), advancing past its digits.
std::uint64_t ReadNaturalNumber(const wchar_t*& p) {
    std::uint64_t value = 0;
    while (IsDigit(*p)) {
        // The test comes before the multiplication, so the value cannot wrap. Once at UINT64_MAX
        // it stays there, while p still moves past the remaining digits.
        value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + static_cast<std::uint64_t>(*p - L'0');
        ++p;
    }
    return value;
}

} // namespace

bool IsNoConnectNetName(const wchar_t* name) {
    if (!name) return true;
    // The digit test on name[3] makes a bare "NC_" fail; the loop below alone would accept it.
    if (!StartsWithNoCase(L"NC_", name) || !IsDigit(name[3])) return false;
    for (const wchar_t* p = name + 3; *p; ++p)
        if (!IsDigit(*p)) return false;
    return true;
}

wchar_t FlagGlyphChar(const sFlag& flag) {
    const wchar_t code = GlobalNetCode(flag.name);
    if (code == 0 || code == 32 || code == L' ') return 0;
    // dir is a set of bits compared for equality, so a label with wires on two sides (1 + 2 = 3)
    // gets no glyph.
    if (flag.dir == 1 && std::wcschr(L"abcdefghklop", code)) return code;
    if (flag.dir == 2 && std::wcschr(L"ijmnqr", code)) return code;
    return 0;
}

bool IsVisibleAttributeText(const wchar_t* text) {
    if (!text || !text[0] || text[0] == L'*' || text[0] == L';') return false;
    return !(text[0] == L'(' && text[1] == L'*');
}

bool IsNetlistValueText(const wchar_t* text) {
    if (!text || !text[0] || text[0] == L'*' || text[0] == L';' || std::wcscmp(text, L"0") == 0) return false;
    return !ModelQRCsimMode() || IsWellFormedExpression(ModelVars(), text);
}

void GlobalNetNames(DString& out) {
    out.Set(L"");
    bool first = true;
    for (const std::wstring& entry : GlobalNetList()) {
        // The name starts at the entry's second character, so an entry must hold at least one.
        const wchar_t* name = entry.c_str() + 1;
        if (EqualsNoCase(name, L"GND")) continue;
        if (!first) out.AppendChar(L' ');
        out.Append(name);
        first = false;
    }
}

void AddLibraryFile(const wchar_t* name) {
    if (name) NetlistLibraryFiles().push_back(name);
}

void ClearLibraryFiles() {
    // Swapping with a temporary also releases the storage, which clear() need not do.
    std::vector<std::wstring>().swap(NetlistLibraryFiles());
}

std::uint32_t LibraryFileCount() {
    return static_cast<std::uint32_t>(NetlistLibraryFiles().size());
}

void WriteLibraryLines(std::FILE* file) {
    std::vector<std::wstring> sorted = NetlistLibraryFiles();
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::wstring& a, const std::wstring& b) {
        return NaturalCompareNoCase(a.c_str(), b.c_str()) < 0;
    });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Sorting has made repeats neighbours, and the last of a run is written: "a.lib" added
        // before "A.lib" gives only "A.lib".
        if (i + 1 < sorted.size() && EqualsNoCase(sorted[i].c_str(), sorted[i + 1].c_str())) continue;
        FilePrintfUTF16(file, L".lib %ls\n", sorted[i].c_str());
    }
}

int NaturalCompareNoCase(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    for (;;) {
        if (IsDigit(*a) && IsDigit(*b)) {
            const wchar_t *pa = a, *pb = b;
            const std::uint64_t na = ReadNaturalNumber(pa), nb = ReadNaturalNumber(pb);
            // "X2" sorts before "X10" since 2 < 10. Equal values fall through to the character
            // comparison from the first digit, so "X01" sorts before "X1" and 0 means equal apart
            // from case.
            if (na != nb) return na < nb ? -1 : 1;
        }
        const wchar_t ua = ToUpperLatin1(*a), ub = ToUpperLatin1(*b);
        if (ua != ub) return ua < ub ? -1 : 1;
        if (!*a) return 0;
        ++a;
        ++b;
    }
}

std::size_t WideStringSize(const wchar_t* text) {
    return text ? std::wcslen(text) + 1 : 6;
}

// Compares addresses, not characters: a separate copy of a flag's name gives false.
bool IsFlagNameField(const sFlag* flags, std::uint32_t n, const wchar_t* text) {
    for (std::uint32_t i = 0; i < n; ++i)
        if (text == flags[i].name) return true;
    return false;
}

// A match points into the flags array, so it lasts only as long as that block.
const wchar_t* FlagNameFieldFor(const sFlag* flags, std::uint32_t n, const wchar_t* text) {
    if (!text) return text;
    for (std::uint32_t i = 0; i < n; ++i)
        if (std::wcscmp(flags[i].name, text) == 0) return flags[i].name;
    return text;
}

} // namespace tarvex
