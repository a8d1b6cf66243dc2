// The .asc writer. The text is made whole in memory first, so that a save can
// go to a temporary file and replace the old file only once every byte is on
// the disk: a failed save leaves the old file as it was and says so.
#include "schematic/model/schematic_file.h"

#include "engine/core/dstring.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>

namespace tarvex {

namespace {

// Turns a schematic held in memory into its line-based text form and puts that text on disk.
// SchematicFileText builds the whole text by appending records through AppendFormat, with the
// helpers for components and shapes adding theirs, and it does no file access. SchematicFileBytes
// encodes that text, and SaveSchematicFile hands the bytes to an atomic replace.
// WriteSchematicFile instead sends the same text as UTF-16 to a stream its caller has opened. Text
// that could break a record, such as line breaks or blanks in symbol names, passes through the
// escape functions first.
void AppendFormat(std::wstring& out, const wchar_t* format, ...) {
    DString piece;
    va_list args;
    va_start(args, format);
    piece.VFormat(format, args);
    va_end(args);
    if (piece.m_str) out.append(piece.m_str, piece.m_len);
    piece.Set(nullptr);
}

// Writes the SYMBOL record, then its WINDOW records, then its SYMATTR records. The last two hold
// differences from the symbol: what the symbol already supplies gets no line, so a later change to
// the symbol's defaults reaches components that did not override them.
void AppendComponent(std::wstring& out, const sComp& comp) {
    const sSymbol* symbol = comp.symIdx >= 0 ? SymbolAt(comp.symIdx) : nullptr;
    const std::wstring name = EscapeSymbolName(LibraryRelativeSymbolName(comp.symbolName));
    AppendFormat(out, L"SYMBOL %ls %d %d %ls\n", name.c_str(), comp.rotation[kTx], comp.rotation[kTy],
                 comp.mirRotStr);
    for (std::uint32_t i = 0; i < comp.nAttributes; ++i) {
        const sAttribute& a = comp.attribute[i];
        const wchar_t* attrName = AttributeNameById(a.id);
        // An id without a name has no keyword to write. A window that matches the symbol's default
        // is left out too.
        if (!attrName || !attrName[0] || IsSymbolDefaultWindow(symbol, &a.window, a.id)) continue;
        // A hidden window is worth a line where the symbol itself shows that attribute. For
        // example, a symbol window with justification 1 and a component window with -1 gives a
        // WINDOW line saying Invisible; if the symbol has none or hides its own, there is nothing
        // to override.
        if (a.window.justify < 0) {
            const sTextWindow* own = GetSymbolWindow(symbol, a.id);
            if (!own || own->justify < 0) continue;
        }
        AppendFormat(out, L"WINDOW %d %d %d %ls %d\n", AttributeWindowNumber(a.id), a.window.pnt.x, a.window.pnt.y,
                     JustificationName(a.window.justify), a.window.font);
    }
    for (std::uint32_t i = 0; i < comp.nAttributes; ++i) {
        const sAttribute& a = comp.attribute[i];
        const wchar_t* attrName = AttributeNameById(a.id);
        if (!attrName || !attrName[0]) continue;
        const wchar_t* given = GetSymbolAttribute(symbol, a.id);
        if (a.value && a.value[0]) {
            // Letter case is ignored here, so a value that differs from the symbol's in case alone
            // writes no line.
            if (!(given && EqualsNoCase(given, a.value))) AppendFormat(out, L"SYMATTR %ls %ls\n", attrName, a.value);
        } else if (given && given[0]) {
            // The component's value is empty but the symbol has one. The explicit pair of quotes
            // records the clearing, since with no line at all the symbol's value would apply
            // again.
            AppendFormat(out, L"SYMATTR %ls \"\"\n", attrName);
        }
    }
}

// Lines, rectangles and circles share this form because each is stored as two points. A style of 0
// is left off: a line from (0, 0) to (16, 0) gives "LINE Normal 0 0 16 0", and style 2 adds " 2".
// The newline is pushed last because the style is optional.
void AppendShapes(std::wstring& out, const wchar_t* keyword, const sLine* items, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        const sLine& s = items[i];
        AppendFormat(out, L"%ls Normal %d %d %d %d", keyword, s.pnt[0].x, s.pnt[0].y, s.pnt[1].x, s.pnt[1].y);
        if (s.style) AppendFormat(out, L" %d", s.style);
        out.push_back(L'\n');
    }
}

// The encoding depends on a model setting as well as on the text, so the same sheet can give
// different bytes when that setting changes.
std::string FileBytesOfText(const std::wstring& text) {
    return WideTextFileBytes(text, ModelNetlistLVS());
}

} // namespace

// Keeps a text on one line of the file, where a real line break would end the record. Doubling the
// backslash keeps a typed backslash followed by n distinct from a break: the first becomes \\n,
// the second \n. Null gives an empty string.
std::wstring EscapeTextForFile(const wchar_t* text) {
    std::wstring out;
    if (!text) return out;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'\\') {
            out += L"\\\\";
        } else if (*p == L'\r' || *p == L'\n') {
            out += L"\\n";
            // CR LF and LF CR are one break; two of the same kind are two.
            if ((p[1] == L'\r' || p[1] == L'\n') && p[1] != *p) ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

std::wstring EscapeSymbolName(const wchar_t* name) {
    std::wstring out;
    if (!name) return out;
    for (const wchar_t* p = name; *p; ++p) {
        if (*p == L' ' || *p == L'\\') out.push_back(L'\\');
        out.push_back(*p);
    }
    return out;
}

// Builds the full text in a fixed record order: header, wires, flags, data flags, bus taps,
// components, texts, shapes. A null sheet gives an empty string, not a header.
std::wstring SchematicFileText(const sSchematic* sheet) {
    std::wstring out;
    if (!sheet) return out;
    AppendFormat(out, L"Version 4\nSHEET 1 %d %d\n", sheet->sheetSize.x, sheet->sheetSize.y);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        const sWire& w = sheet->wire[i];
        AppendFormat(out, L"WIRE %d %d %d %d\n", w.pnt[0].x, w.pnt[0].y, w.pnt[1].x, w.pnt[1].y);
    }
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) {
        const sFlag& f = sheet->flag[i];
        AppendFormat(out, L"FLAG %d %d %ls\n", f.pnt.x, f.pnt.y, f.name);
        static constexpr const wchar_t* kKinds[] = {nullptr, L"In", L"Out", L"BiDir"};
        // An IOPIN record follows the FLAG it belongs to and repeats its point. The range test
        // keeps the index inside kKinds and off its null first entry; other kinds write the flag
        // alone.
        if (f.ioKind >= 1 && f.ioKind <= 3) AppendFormat(out, L"IOPIN %d %d %ls\n", f.pnt.x, f.pnt.y, kKinds[f.ioKind]);
    }
    for (std::uint32_t i = 0; i < sheet->nDataFlags; ++i) {
        const sDataFlag& f = sheet->dataFlag[i];
        AppendFormat(out, L"DATAFLAG %d %d \"%ls\"\n", f.pnt.x, f.pnt.y, f.expr ? f.expr : L"");
    }
    for (std::uint32_t i = 0; i < sheet->nTaps; ++i) {
        const sTap& t = sheet->tap[i];
        AppendFormat(out, L"BUSTAP %d %d %d %d\n", t.pnt[0].x, t.pnt[0].y, t.pnt[1].x, t.pnt[1].y);
    }
    // A component whose symbol is missing keeps its place and attributes in the
    // file, so that a save does not lose it.
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) AppendComponent(out, sheet->comp[i]);
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i) {
        const sText& t = sheet->text[i];
        // The mark before the text tells a directive (!) from a plain comment (;). The escaped
        // string is a temporary that lives until the call ends, which is long enough for its c_str
        // pointer.
        AppendFormat(out, L"TEXT %d %d %ls %d %c%ls\n", t.pnt.x, t.pnt.y, JustificationName(t.justify), t.font,
                     t.isDirective ? L'!' : L';', EscapeTextForFile(t.text).c_str());
    }
    AppendShapes(out, L"LINE", sheet->line, sheet->nLines);
    AppendShapes(out, L"RECTANGLE", sheet->rect, sheet->nRects);
    AppendShapes(out, L"CIRCLE", sheet->circle, sheet->nCircles);
    for (std::uint32_t i = 0; i < sheet->nArcs; ++i) {
        const sArc& a = sheet->arc[i];
        AppendFormat(out, L"ARC Normal %d %d %d %d %d %d %d %d", a.pnt[0].x, a.pnt[0].y, a.pnt[1].x, a.pnt[1].y,
                     a.pnt[2].x, a.pnt[2].y, a.pnt[3].x, a.pnt[3].y);
        if (a.style) AppendFormat(out, L" %d", a.style);
        out.push_back(L'\n');
    }
    return out;
}

std::string SchematicFileBytes(const sSchematic* sheet) {
    return FileBytesOfText(SchematicFileText(sheet));
}

// The caller keeps ownership of the stream and must close it. Flushing here makes buffered write
// errors show up now, and ferror also catches one that an earlier write left on the stream.
bool WriteSchematicFile(std::FILE* file, const sSchematic* sheet) {
    if (!file) return false;
    const std::wstring text = SchematicFileText(sheet);
    WriteWideAsUTF16(text.c_str(), file);
    return std::fflush(file) == 0 && !std::ferror(file);
}

// Returns true once the file has been replaced. On failure it fills error if one was given; on
// success error is left untouched.
bool SaveSchematicFile(const wchar_t* path, const sSchematic* sheet, std::wstring* error) {
    if (!path || !path[0] || !sheet) {
        if (error) *error = L"There is no file name to save the schematic under.";
        return false;
    }
    // A file the user made read-only stays so: its mode is kept, never widened.
    unsigned mode = 0644;
    struct stat info;
    // Keeps the permission and special bits of an existing file; a new file, or one that cannot be
    // examined, gets 0644.
    if (wstat(path, &info) == 0) mode = info.st_mode & 07777;
    const std::string bytes = SchematicFileBytes(sheet);
    if (ReplaceFileAtomically(std::filesystem::path(WideToUTF8String(path)), bytes, mode)) return true;
    if (error) {
        // The reason is fetched before the message is put together, because building strings and
        // other calls may change errno. EIO stands in when errno is zero, so that the message does
        // not report success.
        const char* reason = std::strerror(errno ? errno : EIO);
        *error = std::wstring(L"Trouble saving \"") + path + L"\":  " + std::wstring(reason, reason + std::strlen(reason)) +
                 L"\n\nThe file on the disk was left as it was.";
    }
    return false;
}

} // namespace tarvex
