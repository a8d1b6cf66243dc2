/*
 * Turns file extensions into document type names, and type names into words, by searching one
 * constant table in row order. Lookups that match no row end as a netlist, so callers need no
 * failure case.
 */
#include "shell/document_types.h"

#include "platform/path_text.h"

#include <array>

namespace tarvex {

namespace {

struct DocumentTypeRow {
    const char* typeName;
    const wchar_t* extensions[3];
    const wchar_t* kindName;
};

// Null entries pad the extension lists and are skipped in the search. The netlist row lists no
// extensions because it is reached through the fallback.
constexpr std::array<DocumentTypeRow, 12> kDocumentTypeRows = {{
    {"ASCdocument", {L"asc", L"sch", nullptr}, L"schematic"},
    {"ASYdocument", {L"asy", L"sym", nullptr}, L"symbol"},
    {"RAWdocument", {L"raw", L"fft", L"imp"}, L"waveform"},
    {"RESdocument", {L"res", nullptr, nullptr}, L"resistor database"},
    {"CAPdocument", {L"cap", nullptr, nullptr}, L"capacitor database"},
    {"INDdocument", {L"ind", L"bead", nullptr}, L"inductor database"},
    {"BJTdocument", {L"bjt", nullptr, nullptr}, L"bipolar model database"},
    {"DIOdocument", {L"dio", nullptr, nullptr}, L"diode model database"},
    {"MOSdocument", {L"mos", nullptr, nullptr}, L"MOSFET model database"},
    {"JFTdocument", {L"jft", nullptr, nullptr}, L"JFET model database"},
    {"LOGdocument", {L"log", L"bom", L"eff"}, L"log"},
    {"CIRdocument", {nullptr, nullptr, nullptr}, L"netlist"},
}};

// ASCII letters only: an extension with other letters matches no row anyway.
bool SameExtension(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        // Only the first argument is folded, so the table's extensions must be lower case: "ASC"
        // matches "asc".
        const wchar_t x = (*a >= L'A' && *a <= L'Z') ? *a + 32 : *a;
        if (x != *b) return false;
        // The characters are equal here, so both strings end together.
        if (!*a) return true;
    }
}

} // namespace

std::string DocumentTypeForExtension(const wchar_t* extension) {
    if (!extension) return kNetlistDocument;
    for (const DocumentTypeRow& row : kDocumentTypeRows)
        for (const wchar_t* candidate : row.extensions)
            if (candidate && SameExtension(extension, candidate)) return row.typeName;
    return kNetlistDocument;
}

std::string DocumentTypeForFile(const std::filesystem::path& path) {
    const std::wstring name = platform::PathText(path.filename());
    // "a.verylongextension" is cut to "ylongextension", which has no dot and so counts as a
    // netlist.
    const std::wstring tail = name.size() > 14 ? name.substr(name.size() - 14) : name;
    const std::size_t dot = tail.find_last_of(L'.');
    if (dot == std::wstring::npos) return kNetlistDocument;
    return DocumentTypeForExtension(tail.c_str() + dot + 1);
}

// The result points into the caller's string and is valid only while that string lives unchanged.
// A dot in a folder name counts too: "/a.b/c" gives "b/c".
const wchar_t* TextAfterLastDot(const std::wstring& path) {
    const std::size_t dot = path.find_last_of(L'.');
    return dot == std::wstring::npos ? nullptr : path.c_str() + dot + 1;
}

std::wstring DocumentKindName(std::string_view typeName) {
    for (const DocumentTypeRow& row : kDocumentTypeRows)
        if (typeName == row.typeName) return row.kindName;
    return L"netlist";
}

} // namespace tarvex
