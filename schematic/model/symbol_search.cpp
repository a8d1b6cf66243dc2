// The symbol-file search, the block-schematic search, the include-file search
// and the configured global nets and constants.
#include "schematic/model/symbol_search.h"

#include "engine/core/path_expand.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace tarvex {

namespace {

namespace fs = std::filesystem;

// Resolves the name of a symbol, block schematic or include file to an existing path by probing
// folders in a fixed order, the first hit winning. Each public Find function prepares the name,
// tries places through JoinSearchFolder and ResolveFileCase, and returns its result through a
// per-thread buffer. Symbol candidates are mostly tested by content too, so that a stray file with
// the right extension does not end the search. Separately, ReadGlobalNets fills a process-wide
// list that GlobalNetCode consults, so it has to run before configured names are recognised.
constexpr std::size_t kLongestSymbolName = 1023;
// How much of a .asy the presence test reads.
constexpr std::size_t kProbeBytes = 1 << 16;

// Slot 0 holds the symbol result, 1 the schematic and 2 the include file, so a search of one kind
// leaves the others' results intact. The slot must lie in 0 to 3.
std::wstring& SearchResultBuffer(int slot) {
    thread_local std::wstring buffers[4];
    return buffers[slot];
}

// The pointer lasts until the next successful search of the same slot on the same thread. A caller
// that compares two schematic paths has to copy the first.
const wchar_t* SearchResult(int slot, const std::wstring& path) {
    SearchResultBuffer(slot) = path;
    return SearchResultBuffer(slot).c_str();
}

// Paths reach the file system as UTF-8; ResolveFileCase converts directory entries back in the
// same way.
fs::path SearchFsPath(const std::wstring& path) {
    return fs::path(WideToUTF8String(path));
}

// An empty folder returns the name alone, which is then relative to the current directory. A
// trailing separator of either kind is not doubled: "lib/" and "res" give "lib/res".
std::wstring JoinSearchFolder(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    if (folder.back() == L'/' || folder.back() == L'\\') return folder + name;
    return folder + L"/" + name;
}

bool EndsWithNoCase(const std::wstring& text, const wchar_t* ending) {
    // The length is compared first because the subtraction below would wrap for a text shorter
    // than the ending.
    const std::size_t n = std::wcslen(ending);
    return text.size() >= n && EqualsNoCase(text.c_str() + text.size() - n, ending);
}

// Whether the bytes begin with "Version " and hold a "SymbolType " line; either encoding.
bool LooksLikeTextSymbol(const std::wstring& path) {
    std::ifstream in(SearchFsPath(path), std::ios::binary);
    if (!in) return false;
    std::string bytes(kProbeBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A zero byte early in the file is taken as the sign of 16-bit text, since plain 8-bit text
    // has none.
    const bool wide = bytes.find('\0') != std::string::npos && bytes.find('\0') < 4096;
    std::wstring text;
    if (wide) {
        // Pairs are read low byte first; an odd last byte is dropped.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    } else {
        for (char c : bytes) text.push_back(static_cast<unsigned char>(c));
    }
    if (text.compare(0, 8, L"Version ") != 0) return false;
    // Walks line by line; the empty line seen between a CR and its LF does no harm. A "SymbolType
    // " line beyond the first 65536 bytes is not seen, and both words must match in exact case.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos) end = text.size();
        std::size_t first = pos;
        while (first < end && IsBlankChar(text[first])) ++first;
        if (text.compare(first, 11, L"SymbolType ") == 0) return true;
        pos = end + 1;
    }
    return false;
}

// On failure the time is left as it was, so the caller has to initialise it.
bool ModificationTime(const std::wstring& path, struct timespec& when) {
    struct stat info;
    if (wstat(path.c_str(), &info) != 0) return false;
    when = info.st_mtim;
    return true;
}

// Strictly newer: equal times give false in both directions, which is what lets the caller settle
// a tie.
bool IsNewer(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// folder/base.asy or folder/base.sym, whichever is present; the newer of both, the .sym on a tie.
bool TrySymbolPair(const std::wstring& base, std::wstring& found) {
    std::wstring asy = base + L".asy", sym = base + L".sym";
    // ResolveFileCase may rewrite the path to the spelling on disk, so it has to run before the
    // content test opens that path.
    const bool asyOk = ResolveFileCase(asy) && LooksLikeTextSymbol(asy);
    const bool symOk = ResolveFileCase(sym) && IsBinarySymbolFile(sym.c_str());
    if (asyOk && symOk) {
        // Zeroed so that a file whose time cannot be read counts as very old.
        struct timespec ta {}, ts {};
        ModificationTime(asy, ta);
        ModificationTime(sym, ts);
        found = IsNewer(ta, ts) ? asy : sym;
        return true;
    }
    if (asyOk) found = asy;
    else if (symOk) found = sym;
    return asyOk || symOk;
}

// Folder order is priority order. Empty entries are skipped because joining one would search the
// current directory.
bool TryFolders(const std::vector<std::wstring>& folders, const std::wstring& name, std::wstring& found) {
    for (const std::wstring& folder : folders)
        if (!folder.empty() && TrySymbolPair(JoinSearchFolder(folder, name), found)) return true;
    return false;
}

// Both endings must be four characters long, as the cut is fixed. One ending at most is removed:
// "a.asy.sym" becomes "a.asy".
std::wstring WithoutExtension(const std::wstring& name, const wchar_t* a, const wchar_t* b) {
    if (EndsWithNoCase(name, a) || EndsWithNoCase(name, b)) return name.substr(0, name.size() - 4);
    return name;
}

// Cuts at either kind of separator. A path that ends in one gives an empty string, which
// SearchSymbol has to reject.
std::wstring SearchFilePart(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"/\\");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The expansion may point into the local buffer, so it is copied out; a null expansion falls back
// to the path as given.
std::wstring ExpandHome(const std::wstring& path) {
    std::wstring buffer;
    const wchar_t* expanded = ExpandTilde(path.c_str(), buffer);
    return expanded ? std::wstring(expanded) : path;
}

// The symbol search for a name without extension.
bool SearchSymbol(std::wstring name, const wchar_t* schematicFolder, std::wstring& found) {
    const SchematicModelSettings& settings = SchematicModel();
    // An absolute name is tried as it stands, then reduced to its file part, so "/old/lib/res" can
    // still be found as "res" in the folders below.
    if (IsAbsolutePath(name.c_str())) {
        if (TrySymbolPair(ExpandHome(name), found)) return true;
        name = SearchFilePart(name);
        if (name.empty()) return false;
    }
    // The order sets which of several equal names wins: the schematic's own folder, user folders,
    // library folders, the symbol root, then the configured folders.
    if (schematicFolder && schematicFolder[0] && TrySymbolPair(JoinSearchFolder(schematicFolder, name), found))
        return true;
    if (TryFolders(settings.userSymbolFolders, name, found)) return true;
    if (TryFolders(settings.librarySymbolFolders, name, found)) return true;
    // In the root only the .asy form is considered, first directly under it and then through the
    // symbol file list.
    if (!settings.symbolRoot.empty()) {
        std::wstring asy = JoinSearchFolder(settings.symbolRoot, name) + L".asy";
        if (ResolveFileCase(asy) && LooksLikeTextSymbol(asy)) {
            found = asy;
            return true;
        }
        const std::wstring wanted = name + L".asy";
        // The list ends with a null entry and its paths are relative to the root. Only file parts
        // are compared, so the bare name "res" finds "Misc/res.asy", while a name that itself
        // holds a folder cannot match here.
        if (const wchar_t* const* list = GetSymbolFileList(0)) {
            for (; *list; ++list) {
                if (!EqualsNoCase(SearchFilePart(*list).c_str(), wanted.c_str())) continue;
                std::wstring candidate = JoinSearchFolder(settings.symbolRoot, *list);
                if (ResolveFileCase(candidate)) {
                    found = candidate;
                    return true;
                }
            }
        }
    }
    // The configured folders come last and are left out in QRCsim mode.
    return !ModelQRCsimMode() && TryFolders(settings.configuredSymbolFolders, name, found);
}

// base.asc or base.sch in one place.
bool TrySchematicPair(const std::wstring& base, std::wstring& found) {
    // The .asc wins whenever it is present; unlike for symbols, file times play no part.
    for (const wchar_t* ext : {L".asc", L".sch"}) {
        std::wstring candidate = base + ext;
        if (ResolveFileCase(candidate)) {
            found = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

// Tries the path as spelled, then scans its folder for a name equal but for case. Only the last
// component is corrected, so the folder itself must be spelled as on disk. The path is changed
// only on success.
bool ResolveFileCase(std::wstring& path) {
    if (path.empty()) return false;
    if (FileExists(path.c_str())) return true;
    const std::size_t cut = path.find_last_of(L'/');
    // A file directly under the root keeps the slash as its folder, "/a.asy" giving "/"; a bare
    // name is looked up in ".".
    const std::wstring folder = cut == std::wstring::npos ? L"." : path.substr(0, cut == 0 ? 1 : cut);
    const std::wstring file = cut == std::wstring::npos ? path : path.substr(cut + 1);
    if (file.empty()) return false;
    // With the error code a missing or unreadable folder ends the scan as not found instead of
    // throwing.
    std::error_code ec;
    fs::directory_iterator it(SearchFsPath(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::wstring entry = Utf8ToWide(it->path().filename().string());
        // When several entries differ only in case, the first usable one in directory order is
        // taken, and that order is unspecified.
        if (!EqualsNoCase(entry.c_str(), file.c_str())) continue;
        // The caller's spelling of the folder is kept: "lib/RES.ASY" becomes "lib/res.asy" when
        // that is the entry.
        std::wstring candidate = cut == std::wstring::npos ? entry : path.substr(0, cut + 1) + entry;
        if (FileExists(candidate.c_str())) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// Two marks are recognised, each in either byte order. Fewer than 32 bytes never count as a match.
bool HasBinarySymbolSignature(const unsigned char* b, std::size_t n) {
    if (n < 32) return false;
    return (b[0] == 'W' && b[1] == 0xAC) || (b[0] == 0xAC && b[1] == 'W') || (b[0] == 'U' && b[1] == 0xAA) ||
           (b[0] == 0xAA && b[1] == 'U');
}

bool IsBinarySymbolFile(const wchar_t* path) {
    std::ifstream in(SearchFsPath(path), std::ios::binary);
    unsigned char head[32];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file that cannot be opened or is shorter than 32 bytes puts the stream in a failed state,
    // so the buffer is examined only when it was filled.
    return in && HasBinarySymbolSignature(head, static_cast<std::size_t>(in.gcount()));
}

const wchar_t* FindSymbolFile(const wchar_t* name, const wchar_t* schematicFolder) {
    // Null, empty and overlong names give null before any disk access.
    if (!name || !name[0] || std::wcslen(name) > kLongestSymbolName) return nullptr;
    const std::wstring base = WithoutExtension(name, L".asy", L".sym");
    // A name that is nothing but an extension, such as ".asy", leaves nothing to search for.
    if (base.empty()) return nullptr;
    std::wstring found;
    return SearchSymbol(base, schematicFolder, found) ? SearchResult(0, found) : nullptr;
}

// The extension is dropped first, so a block named "amp.sch" may resolve to "amp.asc". As with
// symbols, an absolute name that is not found goes on as its bare file part.
const wchar_t* FindSchematicFile(const wchar_t* blockName, const wchar_t* topFolder) {
    if (!blockName || !blockName[0] || std::wcslen(blockName) > kLongestSymbolName) return nullptr;
    const SchematicModelSettings& settings = SchematicModel();
    std::wstring name = WithoutExtension(blockName, L".asc", L".sch");
    std::wstring found;
    if (IsAbsolutePath(name.c_str())) {
        if (TrySchematicPair(ExpandHome(name), found)) return SearchResult(1, found);
        name = SearchFilePart(name);
    }
    // The places are listed in priority order, the same order as for symbols. The symbol root is
    // tried directly, without looking into its subfolders.
    std::vector<std::wstring> places;
    if (topFolder && topFolder[0]) places.push_back(topFolder);
    places.insert(places.end(), settings.userSymbolFolders.begin(), settings.userSymbolFolders.end());
    places.insert(places.end(), settings.librarySymbolFolders.begin(), settings.librarySymbolFolders.end());
    if (!settings.symbolRoot.empty()) places.push_back(settings.symbolRoot);
    if (!ModelQRCsimMode())
        places.insert(places.end(), settings.configuredSymbolFolders.begin(), settings.configuredSymbolFolders.end());
    for (const std::wstring& place : places)
        if (TrySchematicPair(JoinSearchFolder(place, name), found)) return SearchResult(1, found);
    return nullptr;
}

// The name is tried with its folder first and then bare: "blocks/amp.asy" looks for "blocks/amp",
// then "amp", in each place.
const wchar_t* FindBlockSchematic(const sSymbol* symbol, const wchar_t* topFolder) {
    if (!symbol || !symbol->name[0]) return nullptr;
    const std::wstring base = WithoutExtension(symbol->name, L".asy", L".sym");
    if (const wchar_t* path = FindSchematicFile(base.c_str(), topFolder)) return path;
    return FindSchematicFile(SearchFilePart(base).c_str(), topFolder);
}

// The name is used with its own extension and nothing is appended. The given folder comes first,
// then the project library folders, then the model library folders.
const wchar_t* FindFileInSearchPaths(const wchar_t* fileName, const wchar_t* folder) {
    if (!fileName || !fileName[0]) return nullptr;
    std::wstring candidate;
    if (folder && folder[0]) {
        candidate = JoinSearchFolder(folder, fileName);
        if (ResolveFileCase(candidate)) return SearchResult(2, candidate);
    }
    const SchematicModelSettings& settings = SchematicModel();
    for (const auto* folders : {&settings.projectLibraryFolders, &settings.modelLibraryFolders}) {
        for (const std::wstring& place : *folders) {
            candidate = JoinSearchFolder(place, fileName);
            if (ResolveFileCase(candidate)) return SearchResult(2, candidate);
        }
    }
    return nullptr;
}

// Returns a pointer into the caller's string, never a copy, so it lives only as long as that
// string. With the root "/lib/sym", the name "/lib/sym/Misc/res" gives "Misc/res".
const wchar_t* LibraryRelativeSymbolName(const wchar_t* name) {
    if (!name) return nullptr;
    const std::wstring& root = SchematicModel().symbolRoot;
    if (!root.empty() && StartsWithNoCase(root.c_str(), name)) {
        const wchar_t* rest = name + root.size();
        while (*rest == L'/' || *rest == L'\\') ++rest;
        return rest;
    }
    // A name that already leads to an .asy below the root keeps its folder part; any other name is
    // cut to what follows its last separator.
    if (!root.empty()) {
        std::wstring candidate = JoinSearchFolder(root, name) + L".asy";
        if (FileExists(candidate.c_str())) return name;
    }
    const wchar_t* separator = FindLastPathSeparator(name);
    return separator ? separator + 1 : name;
}

const wchar_t* FindLastPathSeparator(const wchar_t* path) {
    return path ? LastPathSeparator(path) : nullptr;
}

// Only a leading '~' is expanded, and a failed or unchanged expansion leaves the string alone. The
// same object is returned so that calls can be chained.
DString& ExpandTildeInPlace(DString& path) {
    if (path.m_str && path.m_str[0] == L'~') {
        std::wstring buffer;
        const wchar_t* expanded = ExpandTilde(path.m_str, buffer);
        if (expanded && expanded != path.m_str) {
            // Copied first, so the argument to Set cannot point into storage that Set replaces.
            const std::wstring copy = expanded;
            path.Set(copy.c_str());
        }
    }
    return path;
}

namespace {

// Built on first use, so it is ready whatever the order of static initialisation. All threads
// share this one list.
std::vector<std::wstring>& GlobalNetStore() {
    static std::vector<std::wstring> list;
    return list;
}

} // namespace

// Replaces the whole list, so a null or empty value leaves no configured nets. Each entry is
// stored as one code character followed by the name.
void ReadGlobalNets(const wchar_t* configValue) {
    std::vector<std::wstring>& list = GlobalNetStore();
    list.clear();
    if (!configValue) return;
    std::wstring entry;
    const auto flush = [&] {
        if (entry.empty()) return;
        wchar_t code = L' ';
        std::wstring name = entry;
        // A prefix from 'a' to 'r' with a colon sets the code: "b:VCC" is stored as "bVCC" and
        // plain "VDD" as " VDD". "x:VCC" stays whole as a name with the blank code, and so does
        // "b:", which has no name after the colon.
        if (entry.size() > 2 && entry[1] == L':' && entry[0] >= L'a' && entry[0] <= L'r') {
            code = entry[0];
            name = entry.substr(2);
        }
        if (!name.empty()) list.push_back(std::wstring(1, code) + name);
        entry.clear();
    };
    for (const wchar_t* p = configValue; *p; ++p) {
        // Runs of blanks and commas are harmless, since flush ignores an empty entry.
        if (IsBlankChar(*p) || *p == L',') flush();
        else entry.push_back(*p);
    }
    // The last entry has no separator after it to flush it.
    flush();
}

// The first character of an entry is its code, so the name starts at index 1. The next
// ReadGlobalNets changes the list behind this reference.
const std::vector<std::wstring>& GlobalNetList() {
    return GlobalNetStore();
}

// 0 means not global. The first entry that matches without regard to case gives the code: with
// "bVCC" stored, "vcc" returns 'b'.
wchar_t GlobalNetCode(const wchar_t* name) {
    if (!name || !name[0]) return 0;
    // 32 is the blank, the code of an entry without a prefix. This test comes first, so a code
    // configured for a "$G_" name has no effect here.
    if (StartsWithNoCase(L"$G_", name)) return 32;
    for (const std::wstring& entry : GlobalNetStore())
        if (EqualsNoCase(entry.c_str() + 1, name)) return entry[0];
    return 0;
}

// The first constant with the name wins, case ignored. The text belongs to the settings and must
// not be kept across a change to them.
const wchar_t* GlobalConstantValue(const wchar_t* name) {
    if (!name) return nullptr;
    for (const auto& constant : SchematicModel().globalConstants)
        if (EqualsNoCase(constant.first.c_str(), name)) return constant.second.c_str();
    return nullptr;
}

} // namespace tarvex
