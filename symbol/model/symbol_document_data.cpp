// Reading a symbol document, its file names and the schematic of a block symbol.
#include "symbol/model/symbol_document_data.h"

#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_reader.h"
#include "schematic/model/symbol_table.h"
#include "symbol/model/symbol_editor.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tarvex {

namespace {

// Loads a symbol file into the document's record, derives related paths from the document's own
// path, and writes the record back. ForceSymbolExtension serves both the save path and the ".asc"
// lookup for a block symbol. Reading and saving report through result values with an ok flag, and
// the save touches the editor's modified mark only once the file is written.
constexpr std::size_t kMessageChars = 127;

std::wstring CutMessage(std::wstring text) {
    if (text.size() > kMessageChars) text.resize(kMessageChars);
    return text;
}

} // namespace

std::wstring ForceSymbolExtension(const std::wstring& path, const wchar_t* extension) {
    // Only a dot of the file's own name starts an extension: one in a folder name
    // would send the file into another folder (/a/v1.2/part into /a/v1.asy).
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    // With no dot in the file's own name the extension is appended, so /a/v1.2/part becomes
    // /a/v1.2/part.asy.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + extension;
    // A path such as part.ASY comes back unchanged, keeping the case the file already has.
    if (EqualsNoCase(path.c_str() + dot, extension)) return path;
    return path.substr(0, dot) + extension;
}

std::wstring NewSymbolFileName(const std::wstring& folder) {
    for (int n = 1;; ++n) {
        const std::wstring name = L"Symbol" + std::to_wstring(n) + L".asy";
        std::wstring path = name;
        if (!folder.empty()) path = folder + (folder.back() == L'/' ? L"" : L"/") + name;
        // An empty file does not hold its number, so the returned path may name an existing file
        // of size zero.
        if (!FileExistsNonEmpty(path.c_str())) return path;
    }
}

void InitNewSymbol(sSymbol& symbol) {
    // The contents must be freed before the memset, which wipes the pointers to them.
    FreeSymbolContents(&symbol);
    std::memset(&symbol, 0, sizeof symbol);
    symbol.type = kSymbolBlock;
    symbol.version = kNewSymbolVersion;
}

SymbolReadResult ReadSymbolDocument(const std::wstring& path, sSymbol& symbol,
                                    const std::wstring& libraryFolder) {
    SymbolReadResult result;
    // The old contents go before the file is opened, so a failed open leaves the record without
    // them but already renamed.
    FreeSymbolContents(&symbol);
    std::wstring name = PathFileName(path.c_str());
    const std::size_t dot = name.rfind(L'.');
    // The last dot splits the name: "amp.v2.asy" gives the extension ".asy" and the record name
    // "amp.v2".
    const std::wstring extension = dot == std::wstring::npos ? L"" : name.substr(dot);
    if (dot != std::wstring::npos) name.resize(dot);
    CopyToField(symbol.name, name.c_str());
    std::FILE* file = wfopen(path.c_str(), L"rb");
    if (!file) return result;
    if (EqualsNoCase(extension.c_str(), L".sym")) {
        // The older binary form is refused with the reader's own alert.
        ReadBinarySymbolFile(file, &symbol, 0, path.c_str());
        std::fclose(file);
        // The result still has ok false here, and its message is empty because the reader has
        // raised its own alert.
        return result;
    }
    ReadSymbolFile(file, &symbol,
                   !libraryFolder.empty() && StartsWithNoCase(libraryFolder.c_str(), path.c_str()));
    std::fclose(file);
    ReadTextLine(nullptr);
    result.ok = true;
    return result;
}

BlockSchematicTarget SchematicOfBlockSymbol(const sSymbol& symbol, const std::wstring& documentPath) {
    BlockSchematicTarget target;
    // Only the first character is tested and reported, in upper case: a Prefix of "x1" is shown as
    // 'X'.
    const wchar_t prefix = ToUpperLatin1(GetSymbolPrefix(&symbol)[0]);
    if (prefix) {
        target.message =
            CutMessage(std::wstring(L"Hierarchical symbols must have have an empty Prefix attribute.\n\n"
                                    L"This symbol has a Prefix attribute of '") +
                       prefix + L"'");
        return target;
    }
    const std::wstring schematic = ForceSymbolExtension(documentPath, L".asc");
    if (FileExists(schematic.c_str()))
        target.path = schematic;
    else
        target.message = CutMessage(L"Trouble finding schematic\n\n\"" + schematic + L"\"");
    return target;
}

SymbolSaveResult SaveSymbolDocument(const std::wstring& path, SymbolEditor& editor, bool lowerCapitals) {
    // An empty path stays empty; otherwise it would turn into a file named just ".asy".
    const std::wstring target = path.empty() ? path : ForceSymbolExtension(path);
    if (!editor.Symbol()) return {false, L"Trouble writing schematic to path: " + target, target};
    SymbolSaveResult result = SaveSymbolFile(target.c_str(), *editor.Symbol(), lowerCapitals);
    // Returning here keeps the modified mark set, so the unsaved changes still count as unsaved.
    if (!result.ok) return result;
    editor.SetModified(false);
    ReloadSymbolUsers(target.c_str());
    return result;
}

SymbolSaveResult SaveSymbolDocument(const std::wstring& path, SymbolEditor& editor) {
    return SaveSymbolDocument(path, editor, ModelNetlistLVS());
}

std::wstring TroubleOpeningSchematicMessage(const std::wstring& schematicPath) {
    return CutMessage(L"Trouble opening schematic\n\n\"" + schematicPath + L"\"");
}

} // namespace tarvex
