// The .asy writer and the save of a symbol file.
#include "symbol/model/symbol_file_writer.h"

#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/symbol_table.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tarvex {

namespace {

// Turns a symbol record into the lines of a symbol file and puts them on disk. SymbolFileText
// builds the whole text in memory, and both output routes start from it: WriteSymbolFile sends it
// as 16-bit units to a stream the caller has opened, while SaveSymbolFile converts it to bytes
// that replace the target file. No state is kept between calls. ReloadSymbolUsers is a separate
// step that SaveSymbolFile does not run, so a caller that wants the loaded symbols refreshed calls
// it after a successful save.
void AppendNumbers(std::wstring& out, const sPoint* points, int count) {
    for (int i = 0; i < count; ++i) {
        out += L' ';
        out += std::to_wstring(points[i].x);
        out += L' ';
        out += std::to_wstring(points[i].y);
    }
}

// "KEYWORD Normal x1 y1 ... [style]\r\n": the style only when it is not 0.
void AppendShape(std::wstring& out, const wchar_t* keyword, const sPoint* points, int count,
                 std::int32_t style) {
    out += keyword;
    out += L" Normal";
    AppendNumbers(out, points, count);
    // A line from 0,0 to 16,0 gives "LINE Normal 0 0 16 0" with style 0 and "LINE Normal 0 0 16 0
    // 2" with style 2.
    if (style != 0) {
        out += L' ';
        out += std::to_wstring(style);
    }
    out += L"\r\n";
}

} // namespace

const wchar_t* SymbolTypeName(std::int32_t type) {
    static constexpr const wchar_t* kNames[] = {L"BLOCK", L"CELL",   L"COMPONENT", L"GATE",
                                                L"PIN",   L"MASTER", L"GRAPHIC"};
    // As unsigned, a negative type becomes a huge number (-1 turns into 4294967295), so the single
    // comparison below rejects values on both sides of the table.
    const auto code = static_cast<std::uint32_t>(type);
    return code < 7 ? kNames[code] : L"CELL";
}

const wchar_t* PinJustifyName(std::int32_t code) {
    // The V names are the four plain codes with bit 32 added: 33 is 32 + 1 and 40 is 32 + 8.
    switch (code) {
    case 1:
        return L"LEFT";
    case 2:
        return L"RIGHT";
    case 4:
        return L"TOP";
    case 8:
        return L"BOTTOM";
    case 33:
        return L"VTOP";
    case 34:
        return L"VBOTTOM";
    case 36:
        return L"VRIGHT";
    case 40:
        return L"VLEFT";
    default:
        return L"NONE";
    }
}

std::wstring SymbolFileText(const sSymbol& s) {
    std::wstring out;
    out += L"Version " + std::to_wstring(s.version) + L"\r\n";
    out += L"SymbolType " + std::wstring(SymbolTypeName(s.type)) + L"\r\n";
    for (std::uint32_t i = 0; i < s.nLines; ++i)
        AppendShape(out, L"LINE", s.line[i].pnt, 2, s.line[i].style);
    for (std::uint32_t i = 0; i < s.nRects; ++i)
        AppendShape(out, L"RECTANGLE", s.rect[i].pnt, 2, s.rect[i].style);
    for (std::uint32_t i = 0; i < s.nCircles; ++i)
        AppendShape(out, L"CIRCLE", s.circle[i].pnt, 2, s.circle[i].style);
    // An arc writes four points, the two box corners and then the two points that give its ends;
    // the other shapes write two.
    for (std::uint32_t i = 0; i < s.nArcs; ++i)
        AppendShape(out, L"ARC", s.arc[i].pnt, 4, s.arc[i].style);
    for (std::uint32_t i = 0; i < s.nTexts; ++i) {
        const sText& t = s.text[i];
        if (!t.text || !t.text[0]) continue;
        out += L"TEXT " + std::to_wstring(t.pnt.x) + L' ' + std::to_wstring(t.pnt.y) + L' ' +
               JustificationName(t.justify) + L' ' + std::to_wstring(t.font) + L' ' + t.text + L"\r\n";
    }
    for (std::uint32_t i = 0; i < s.nAttributes; ++i) {
        const sAttribute& a = s.attribute[i];
        // A negative justify marks a window that is not placed. It gets no WINDOW line, but the
        // attribute's value can still be written by the next loop.
        if (a.window.justify < 0) continue;
        out += L"WINDOW " + std::to_wstring(AttributeWindowNumber(a.id)) + L' ' +
               std::to_wstring(a.window.pnt.x) + L' ' + std::to_wstring(a.window.pnt.y) + L' ' +
               JustificationName(a.window.justify) + L' ' + std::to_wstring(a.window.font) + L"\r\n";
    }
    // A second pass over the same attributes keeps all WINDOW lines ahead of the first SYMATTR
    // line.
    for (std::uint32_t i = 0; i < s.nAttributes; ++i) {
        const sAttribute& a = s.attribute[i];
        // The instance's own attributes (our table has no RefName row) are never the symbol's to write.
        if (a.id == kAttrInstName || a.id == kAttrType) continue;
        const wchar_t* name = AttributeNameById(a.id);
        // An id without a name or an attribute without a value would give an incomplete line, so
        // both are left out.
        if (!name || !name[0] || !a.value || !a.value[0]) continue;
        out += L"SYMATTR " + std::wstring(name) + L' ' + a.value + L"\r\n";
    }
    for (std::uint32_t i = 0; i < s.nPins; ++i) {
        const sPin& p = s.pin[i];
        out += L"PIN " + std::to_wstring(p.pnt.x) + L' ' + std::to_wstring(p.pnt.y) + L' ' +
               PinJustifyName(p.justify) + L' ' + std::to_wstring(p.offset) + L"\r\n";
        // PINATTR lines carry no pin number, so they must directly follow their own PIN line. An
        // unnamed pin still gets its SpiceOrder.
        if (p.name[0]) out += L"PINATTR PinName " + std::wstring(p.name) + L"\r\n";
        out += L"PINATTR SpiceOrder " + std::to_wstring(static_cast<std::int32_t>(p.spiceOrder)) + L"\r\n";
    }
    return out;
}

std::string SymbolFileBytes(const std::wstring& text, bool lowerCapitals) {
    return WideTextFileBytes(text, lowerCapitals);
}

bool WriteSymbolFile(std::FILE* file, const sSymbol* symbol) {
    if (!file || !symbol) return false;
    const std::wstring text = SymbolFileText(*symbol);
    // The expected count is in 16-bit units, not characters, because a character above U+FFFF
    // takes two units.
    return WriteWideAsUTF16(text.c_str(), file) == WideToUtf16Units(text).size();
}

SymbolSaveResult SaveSymbolFile(const wchar_t* path, const sSymbol& symbol, bool lowerCapitals) {
    SymbolSaveResult result;
    // A null path is treated as an empty one: nothing is written, ok stays false and the failure
    // message ends after the colon.
    const std::wstring target = path ? path : L"";
    result.path = target;
    if (!target.empty()) {
        struct stat info {};
        // The mask drops the file-type bits that st_mode also holds, so 0100644 becomes 0644.
        const unsigned mode = wstat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
        result.ok = ReplaceFileAtomically(std::filesystem::path(WideToUTF8String(target)),
                                          SymbolFileBytes(SymbolFileText(symbol), lowerCapitals), mode);
    }
    if (!result.ok) result.message = L"Trouble writing schematic to path: " + target;
    return result;
}

int ReloadSymbolUsers(const wchar_t* savedPath) {
    if (!savedPath || !savedPath[0]) return 0;
    return ReloadSymbolsNamed(SymbolNameFromPath(savedPath));
}

} // namespace tarvex
