// The symbol table, the cached symbol file list and the pin-order rules. Each
// record's name is its file's path lower-cased (the key the search compares
// without case); the path as it was found is kept beside the table, so that a
// reload opens the same file on a case-sensitive file system.
#include "schematic/model/symbol_table.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/file_owner.h"
#include "engine/core/file_utils.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_reader.h"
#include "schematic/model/symbol_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tarvex {

namespace {

namespace fs = std::filesystem;

// The record array grows by this many at a time: the first record allocates room for 128, and the
// 129th makes the array grow and possibly move. Any sSymbol pointer taken before that can then be
// stale, while an index stays right.
constexpr std::uint32_t kSymbolTableGrowth = 128;

// The array and the paths run in parallel: paths[i] belongs to records[i], and NewSymbolRecord
// extends both together. The two views hold c_str pointers into the string lists beside them, so a
// list must not change while its view is in use.
struct SymbolTableState {
    sSymbol* records = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    std::vector<std::wstring> paths;  // the path each record was read from, as found
    bool fileListBuilt = false;
    std::vector<std::wstring> files;
    std::vector<const wchar_t*> fileView;
    bool namesBuilt = false;
    std::vector<std::wstring> names;
    std::vector<const wchar_t*> nameView;
};

SymbolTableState& SymbolTableStore() {
    static SymbolTableState state;
    return state;
}

// Appends a zeroed record and an empty path. The caller must fill paths.back() itself, because the
// reload functions open files by that path.
sSymbol* NewSymbolRecord() {
    SymbolTableState& t = SymbolTableStore();
    if (t.count >= t.capacity) {
        t.capacity += kSymbolTableGrowth;
        t.records = static_cast<sSymbol*>(xrealloc(t.records, (t.capacity + 1) * sizeof(sSymbol)));
    }
    sSymbol* record = &t.records[t.count++];
    // The zeroes matter: ReadIntoRecord frees a record's contents before it reads, and on a new
    // record that has to find null pointers and zero counts.
    std::memset(record, 0, sizeof *record);
    t.paths.emplace_back();
    return record;
}

bool HasExtensionNoCase(const wchar_t* path, const wchar_t* ext) {
    const wchar_t* dot = path ? std::wcsrchr(path, L'.') : nullptr;
    return dot && EqualsNoCase(dot, ext);
}

// Stores the lower-cased path but puts a drive letter back in upper case, so "C:\Lib\Cap.asy" is
// kept as "C:\lib\cap.asy".
void StoreKey(sSymbol* record, const wchar_t* path) {
    CopyToField(record->name, path);
    ToLowerInPlace(record->name);
    if (record->name[0] && record->name[1] == L':') record->name[0] = ToUpperLatin1(record->name[0]);
}

// Reads at most 32 bytes and rewinds, so whichever reader gets the file next starts at its first
// byte.
bool StartsWithBinarySignature(std::FILE* file) {
    unsigned char head[32];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    return HasBinarySymbolSignature(head, n);
}

// Reads the file into the record; false (record untouched) for a binary symbol.
bool ReadIntoRecord(std::FILE* file, sSymbol* record, const wchar_t* path) {
    // A .sym extension is enough to refuse the file, whatever it contains. The test comes before
    // anything is freed, so a refused reload leaves the old symbol usable.
    if (HasExtensionNoCase(path, L".sym") || StartsWithBinarySignature(file)) {
        ReadBinarySymbolFile(file, record, 0, path);
        return false;
    }
    FreeSymbolContents(record);
    StoreKey(record, path);
    const std::wstring& root = SchematicModel().symbolRoot;
    // The library test is a plain text comparison: the path has to begin with the symbol root in
    // any case. An empty root is ruled out first, since every path begins with an empty string.
    const bool fromLibrary = !root.empty() && StartsWithNoCase(root.c_str(), path);
    ReadSymbolFile(file, record, fromLibrary);
    // The name is copied out of the shared buffer before it is lower-cased. The type attribute is
    // set after the read, so it follows the file's name: "/lib/Cap.asy" gives "cap".
    std::wstring type = SymbolNameFromPath(path);
    ToLowerInPlace(type.data());
    SetSymbolAttribute(record, kAttrType, type.c_str());
    return true;
}

// Adds each folder before its own contents, depth first: a folder Misc holding bell.asy yields
// "Misc", then "Misc/bell.asy". Errors go to error codes, so a folder that can't be read adds no
// entries instead of throwing.
void ScanSymbolFolder(const fs::path& folder, const std::wstring& relative, std::vector<std::wstring>& out) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    // Directory iteration has no defined order; sorting gives the same list for the same files on
    // each scan.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        const std::wstring name = Utf8ToWide(entry.path().filename().string());
        if (name.empty()) continue;
        const std::wstring path = relative.empty() ? name : relative + L"/" + name;
        std::error_code kind;
        // Linked folders are neither listed nor entered, which keeps a link to a parent folder
        // from recursing without end. Linked files still count, because is_regular_file follows
        // the link.
        if (entry.is_directory(kind) && !entry.is_symlink(kind)) {
            if (name[0] == L'.') continue;
            out.push_back(path);
            ScanSymbolFolder(entry.path(), path, out);
        } else if (entry.is_regular_file(kind) && HasExtensionNoCase(name.c_str(), L".asy")) {
            out.push_back(path);
        }
    }
}

// Puts bracketed folder entries ahead of symbols, then orders each group without regard to case.
int CompareLibraryNames(const std::wstring& a, const std::wstring& b) {
    const bool fa = !a.empty() && a[0] == L'[', fb = !b.empty() && b[0] == L'[';
    if (fa != fb) return fa ? -1 : 1;
    return wcsicmp(a.c_str(), b.c_str());
}

// The largest pin count a prefix letter allows in the QRCsim mode.
std::uint32_t PinLimitOf(wchar_t letter) {
    if (letter == L'A') return 8;
    // wcschr also finds the terminating zero, so a zero letter would get the limit 2 here.
    // CheckQrcPinCount turns away an empty prefix before it calls this.
    if (std::wcschr(L"BCDFHILRVW", letter)) return 2;
    if (std::wcschr(L"EGMOQST", letter)) return 4;
    if (std::wcschr(L"JUZ", letter)) return 3;
    if (letter == L'X') return 0;
    return 1024;
}

// Sets the prefix attribute to null when the symbol has more pins than its letter allows and a
// block schematic exists for it. A prefix R with 3 pins exceeds its limit of 2; X has the limit 0,
// so one pin is enough. The file search comes last because it is the costly test.
void CheckQrcPinCount(sSymbol* symbol) {
    if (!ModelQRCsimMode() || symbol->nPins == 0) return;
    const wchar_t letter = ToUpperLatin1(GetSymbolPrefix(symbol)[0]);
    if (!letter || symbol->nPins <= PinLimitOf(letter)) return;
    if (FindBlockSchematic(symbol, nullptr)) SetSymbolAttribute(symbol, kAttrPrefix, nullptr);
}

// Needs exactly two pins, which the callers check. Only the first pin's name decides: "+" gives
// the orders 1 and 2, any other name gives 2 and 1, even when neither pin is called "+".
void ApplyTwoPinRule(sSymbol* s) {
    const bool plusFirst = s->pin[0].name[0] == L'+';
    s->pin[0].spiceOrder = plusFirst ? 1 : 2;
    s->pin[1].spiceOrder = plusFirst ? 2 : 1;
}

// The component's own values win. An attribute it lacks is taken over with its window; one it has
// with a null value gets only the value and keeps its own window. An empty string counts as a
// value and stays.
void CopySymbolAttributesInto(sComp& comp, const sSymbol& symbol) {
    for (std::uint32_t i = 0; i < symbol.nAttributes; ++i) {
        const sAttribute& from = symbol.attribute[i];
        if (from.id < 0) continue;
        sAttribute* own = FindCompAttribute(&comp, from.id);
        if (!own) {
            SetCompAttribute(&comp, from.id, from.value);
            FindCompAttribute(&comp, from.id)->window = from.window;
        } else if (!own->value) {
            own->value = SafeWcsdup(from.value);
        }
    }
}

// Copies the elements byte by byte, so strings they point to are still shared with the source
// until the caller duplicates them. An empty block gives null.
template <typename T>
T* DuplicateSymbolBlock(const T* block, std::uint32_t n) {
    if (!block || n == 0) return nullptr;
    T* copy = static_cast<T*>(xcalloc(n * sizeof(T)));
    std::memcpy(copy, block, n * sizeof(T));
    return copy;
}

// The dot is looked for in the file part only, so a dot in a folder name is ignored:
// "/a.b/cap.asy" gives "cap". Any other extension stays in the name. SymbolNameFromPath and
// SchematicNameFromPath share this one buffer, so a call of either can overwrite the other's
// result.
const wchar_t* NameWithoutExtension(const wchar_t* path, const wchar_t* a, const wchar_t* b) {
    if (!path) return nullptr;
    const wchar_t* file = LastPathSeparator(path);
    file = file ? file + 1 : path;
    const wchar_t* dot = std::wcsrchr(file, L'.');
    if (!dot || !(EqualsNoCase(dot, a) || EqualsNoCase(dot, b))) return file;
    thread_local wchar_t buffer[kSymbolNameChars];
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(dot - file), kSymbolNameChars - 1);
    std::wmemcpy(buffer, file, n);
    buffer[n] = 0;
    return buffer;
}

} // namespace

// Copies what fits with its terminator and tells whether that was all: with room for 4, "cap"
// fits, while "ind2" is stored as "ind" and returns false. The text may overlap the field, and
// null is stored as an empty string.
bool CopyToField(wchar_t* field, int room, const wchar_t* text) {
    if (room <= 0) return false;
    if (!text) text = L"";
    const std::size_t n = std::wcslen(text);
    const std::size_t kept = std::min<std::size_t>(n, static_cast<std::size_t>(room - 1));
    std::wmemmove(field, text, kept);
    field[kept] = 0;
    return kept == n;
}

std::uint32_t SymbolTableCount() {
    return SymbolTableStore().count;
}

// The -1 that unresolved components carry as their index gives null here.
sSymbol* SymbolAt(std::int32_t index) {
    SymbolTableState& t = SymbolTableStore();
    if (index < 0 || static_cast<std::uint32_t>(index) >= t.count) return nullptr;
    return &t.records[index];
}

// Works by address range, so a separate copy made by CopySymbol gives -1 even when its contents
// equal a table record.
std::int32_t SymbolIndexOf(const sSymbol* symbol) {
    SymbolTableState& t = SymbolTableStore();
    if (!symbol || t.count == 0 || symbol < t.records || symbol >= t.records + t.count) return -1;
    return static_cast<std::int32_t>(symbol - t.records);
}

void ClearSymbolTable() {
    SymbolTableState& t = SymbolTableStore();
    for (std::uint32_t i = 0; i < t.count; ++i) FreeSymbolContents(&t.records[i]);
    std::free(t.records);
    // Assigning a fresh state also drops the paths and both cached lists, so pointers handed out
    // from those lists end here too.
    t = SymbolTableState();
    ReadTextLine(nullptr);
}

const wchar_t* const* GetSymbolFileList(int drop) {
    SymbolTableState& t = SymbolTableStore();
    if (drop) {
        t.files.clear();
        t.fileView.clear();
        t.fileListBuilt = false;
        return nullptr;
    }
    if (!t.fileListBuilt) {
        const std::wstring& root = SchematicModel().symbolRoot;
        if (!root.empty()) ScanSymbolFolder(fs::path(WideToUTF8String(root)), L"", t.files);
        t.fileView.clear();
        // The view is built only after the scan has finished, because a growing vector moves its
        // strings and would leave earlier c_str pointers dangling. Without a symbol root the list
        // holds just the closing null.
        for (const std::wstring& f : t.files) t.fileView.push_back(f.c_str());
        t.fileView.push_back(nullptr);
        t.fileListBuilt = true;
    }
    return t.fileView.data();
}

// Dropping the names drops the file list as well, since the names are derived from it and both
// must be scanned again.
const wchar_t* const* GetSymbolLibraryNames(int drop) {
    SymbolTableState& t = SymbolTableStore();
    if (drop) {
        t.names.clear();
        t.nameView.clear();
        t.namesBuilt = false;
        return GetSymbolFileList(1);
    }
    if (!t.namesBuilt) {
        GetSymbolFileList(0);
        for (const std::wstring& f : t.files) {
            const std::size_t dot = f.find_last_of(L'.');
            // "Misc/bell.asy" becomes "Misc/bell", and the folder "Misc" becomes "[Misc]".
            if (dot != std::wstring::npos && EqualsNoCase(f.c_str() + dot, L".asy")) t.names.push_back(f.substr(0, dot));
            else t.names.push_back(L"[" + f + L"]");
        }
        std::stable_sort(t.names.begin(), t.names.end(), [](const std::wstring& a, const std::wstring& b) {
            return CompareLibraryNames(a, b) < 0;
        });
        for (const std::wstring& n : t.names) t.nameView.push_back(n.c_str());
        t.nameView.push_back(nullptr);
        t.namesBuilt = true;
    }
    return t.nameView.data();
}

// A new load does not look for an existing record of the same path; LookupSymbol does that first,
// and a direct call can add a second record for one file.
int LoadSymbolFile(const wchar_t* path, int reload) {
    if (!path || !path[0]) return -1;
    FileOwner file(wfopen(path, L"rb"));
    if (!file) return -1;
    SymbolTableState& t = SymbolTableStore();
    sSymbol* record = nullptr;
    if (reload) {
        for (std::uint32_t i = 0; i < t.count && !record; ++i)
            if (EqualsNoCase(t.records[i].name, path)) record = &t.records[i];
        if (!record) return -1;
        return ReadIntoRecord(file.get(), record, path) ? 0 : -1;
    }
    // Checked before a record is made, so a refused file leaves no empty entry in the table.
    if (HasExtensionNoCase(path, L".sym") || StartsWithBinarySignature(file.get())) {
        ReadBinarySymbolFile(file.get(), nullptr, 0, path);
        return -1;
    }
    record = NewSymbolRecord();
    t.paths.back() = path;
    ReadIntoRecord(file.get(), record, path);
    return 0;
}

sSymbol* LookupSymbol(const wchar_t* name, const wchar_t* searchContext) {
    const wchar_t* found = FindSymbolFile(name, searchContext);
    if (!found || !found[0] || !FileExists(found)) return nullptr;
    // The search result lives in a buffer that the next search replaces, so it is copied before it
    // is used further.
    const std::wstring path = found;
    SymbolTableState& t = SymbolTableStore();
    sSymbol* record = nullptr;
    // The resolved path is compared first and the name as given only afterwards, so a record of
    // the very file found takes precedence.
    for (std::uint32_t i = 0; i < t.count && !record; ++i)
        if (EqualsNoCase(t.records[i].name, path.c_str())) record = &t.records[i];
    for (std::uint32_t i = 0; i < t.count && !record; ++i)
        if (EqualsNoCase(t.records[i].name, name)) record = &t.records[i];
    if (!record) {
        if (LoadSymbolFile(path.c_str(), 0) != 0) return nullptr;
        // LoadSymbolFile appends, so the new record is the last one. It is fetched through the
        // state again because the load may have moved the array.
        record = &t.records[t.count - 1];
    }
    // Runs for records already in the table too: a reload rereads the attributes without this
    // check, and the next lookup applies it again.
    CheckQrcPinCount(record);
    return record;
}

bool LoadSchematicSymbols(sSchematic* sheet, const wchar_t* searchContext, int skipFlag) {
    if (!sheet) return false;
    const SchematicModelSettings& settings = SchematicModel();
    std::wstring message = L"Couldn't find symbol(s):";
    // These lookups only fill the table; their results are ignored, and a standard symbol that
    // isn't found raises no alert here.
    if (settings.preloadStandardSymbols && !ModelQRCsimMode() && !settings.symbolRoot.empty()) {
        for (const wchar_t* standard : {L"cap", L"polcap", L"diode", L"zener", L"Schottky", L"varactor", L"TVSdiode",
                                        L"LED", L"ind", L"ind2"}) {
            const std::wstring path = MakePath(settings.symbolRoot.c_str(), standard, nullptr);
            LookupSymbol(path.c_str(), searchContext);
        }
    }
    bool missing = false;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        sComp& comp = sheet->comp[i];
        // With skipFlag set nothing is looked up, so each component ends with index -1 and is
        // reported as missing.
        sSymbol* symbol = skipFlag ? nullptr : LookupSymbol(comp.symbolName, searchContext);
        if (!symbol && !skipFlag) {
            if (const wchar_t* separator = LastPathSeparator(comp.symbolName)) {
                // A copy is needed because the separator points into comp.symbolName, which is
                // overwritten below. When "Misc/bell" fails but "bell" is found, the component
                // keeps the short name from then on.
                const std::wstring filePart = separator + 1;
                symbol = LookupSymbol(filePart.c_str(), searchContext);
                if (symbol) CopyToField(comp.symbolName, filePart.c_str());
            }
        }
        if (!symbol) {
            wchar_t entry[1024];
            wsnprintf(entry, 1024, L"\n   %ls ", comp.symbolName[0] ? comp.symbolName : L"(unknown)");
            // Lists each missing name once. The line break in front and the blank behind belong to
            // the comparison, so "ind" isn't taken as already listed because "ind2" is.
            if (!wcsistr(message.c_str(), entry)) message += entry;
            comp.symIdx = -1;
            FreeSymbol(comp.tmpSym);
            // Cleared after the free so that the component doesn't keep a pointer to released
            // memory.
            comp.tmpSym = nullptr;
            missing = true;
            continue;
        }
        // Stored as an index because a later component in this loop may load a symbol and move the
        // table.
        comp.symIdx = SymbolIndexOf(symbol);
        CopySymbolAttributesInto(comp, *symbol);
    }
    // In the layout-check dialects too the program goes on: a missing symbol
    // stops the netlist, and ending the program here lost every unsaved window.
    if (missing) ShowModelAlert(message);
    return missing;
}

void ReloadAllSymbols() {
    GetSymbolLibraryNames(1);
    SymbolTableState& t = SymbolTableStore();
    for (std::uint32_t i = 0; i < t.count; ++i) {
        FileOwner file(wfopen(t.paths[i].c_str(), L"rb"));
        // A file that can't be opened, or is now a binary symbol, leaves its record as it was, so
        // components keep a symbol to refer to.
        if (file) ReadIntoRecord(file.get(), &t.records[i], t.paths[i].c_str());
    }
    ReadTextLine(nullptr);
}

int ReloadSymbolsNamed(const wchar_t* name) {
    if (!name || !name[0]) return 0;
    // The caller's name may itself point into the buffer that SymbolNameFromPath overwrites in the
    // loop, so it is copied first.
    const std::wstring wanted = name;
    SymbolTableState& t = SymbolTableStore();
    int reloaded = 0;
    for (std::uint32_t i = 0; i < t.count; ++i) {
        const std::wstring own = SymbolNameFromPath(t.paths[i].c_str());
        if (!EqualsNoCase(own.c_str(), wanted.c_str())) continue;
        FileOwner file(wfopen(t.paths[i].c_str(), L"rb"));
        if (file && ReadIntoRecord(file.get(), &t.records[i], t.paths[i].c_str())) ++reloaded;
    }
    ReadTextLine(nullptr);
    return reloaded;
}

const wchar_t* SymbolNameFromPath(const wchar_t* path) {
    return NameWithoutExtension(path, L".asy", L".sym");
}

const wchar_t* SchematicNameFromPath(const wchar_t* path) {
    return NameWithoutExtension(path, L".asc", L".sch");
}

void AssignImpliedSpiceOrders(sSymbol* s, bool fromLibrary) {
    // One numbered pin is enough to leave the whole symbol alone; the implied orders never fill
    // gaps between numbers that came from the file.
    for (std::uint32_t i = 0; i < s->nPins; ++i)
        if (s->pin[i].spiceOrder) return;
    const wchar_t letter = ToUpperLatin1(GetSymbolPrefix(s)[0]);
    const auto first = [&](std::uint32_t i) { return ToUpperLatin1(s->pin[i].name[0]); };
    // The order is the letter's position in the string plus one: in "DGSB" a pin starting with G
    // gets 2 and B gets 4. Unlisted letters leave 0, and two pins with the same first letter get
    // the same number. An empty pin name is skipped, since wcschr would match the terminator and
    // give 5.
    const auto byLetter = [&](const wchar_t* letters) {
        for (std::uint32_t i = 0; i < s->nPins; ++i)
            if (const wchar_t* at = first(i) ? std::wcschr(letters, first(i)) : nullptr)
                s->pin[i].spiceOrder = static_cast<std::uint32_t>(at - letters) + 1;
    };
    switch (letter) {
    case L'D':
        if (s->nPins != 2) break;
        // In the QRCsim mode a symbol from outside the library may name its first pin T1 or T2,
        // and that number then decides the order. Other names fall back to the "+" rule.
        if (ModelQRCsimMode() && !fromLibrary && EqualsNoCase(s->pin[0].name, L"T1")) {
            s->pin[0].spiceOrder = 1;
            s->pin[1].spiceOrder = 2;
        } else if (ModelQRCsimMode() && !fromLibrary && EqualsNoCase(s->pin[0].name, L"T2")) {
            s->pin[0].spiceOrder = 2;
            s->pin[1].spiceOrder = 1;
        } else {
            ApplyTwoPinRule(s);
        }
        break;
    case L'E': case L'G': case L'H':
        for (std::uint32_t i = 0; i < s->nPins; ++i) {
            const wchar_t c = first(i);
            // A pin named neither "+", N nor P gets 2, so "-" needs no case of its own.
            s->pin[i].spiceOrder = c == L'+' ? 1 : c == L'N' ? 4 : c == L'P' ? 3 : 2;
        }
        break;
    case L'F': case L'I': case L'V':
        if (s->nPins == 2) ApplyTwoPinRule(s);
        break;
    case L'J': case L'M': case L'Z': byLetter(L"DGSB"); break;
    case L'Q': byLetter(L"CBES"); break;
    case L'T':
        for (std::uint32_t i = 0; i < s->nPins; ++i) {
            static constexpr const wchar_t* kLinePins[4] = {L"I1", L"R1", L"I2", L"R2"};
            // The first two characters decide in any case: I1 gives 1, R1 gives 2, I2 gives 3 and
            // R2 gives 4. Pins with other names keep 0.
            for (std::uint32_t k = 0; k < 4; ++k)
                if (StartsWithNoCase(kLinePins[k], s->pin[i].name)) s->pin[i].spiceOrder = k + 1;
        }
        break;
    default: break;
    }
}

// Swaps neighbours only when the left order is strictly larger, so pins with equal orders keep
// their sequence. A pass without a swap ends the sort.
void SortPinsBySpiceOrder(sPin* pins, std::uint32_t n) {
    if (!pins || n < 2) return;
    for (std::uint32_t pass = 0; pass + 1 < n; ++pass) {
        bool swapped = false;
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            if (pins[i].spiceOrder > pins[i + 1].spiceOrder) {
                std::swap(pins[i], pins[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

// Expects pins sorted by SortPinsBySpiceOrder, because only neighbours are compared: 1, 1, 2
// returns 1, but 1, 2, 1 would return 0. Sorting also brings a zero to the front, so -1 is
// returned before any duplicate is seen. All zeros count as usable.
std::int32_t CheckSpiceOrder(const sPin* pins, std::uint32_t n) {
    bool any = false;
    for (std::uint32_t i = 0; i < n; ++i) any = any || pins[i].spiceOrder != 0;
    if (!any) return 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (pins[i].spiceOrder == 0) return -1;
        if (i > 0 && pins[i].spiceOrder == pins[i - 1].spiceOrder) return static_cast<std::int32_t>(pins[i].spiceOrder);
    }
    return 0;
}

void FreeSymbolAttributes(sSymbol* s) {
    for (std::uint32_t i = 0; i < s->nAttributes; ++i) FreeAttributeStrings(&s->attribute[i]);
    std::free(s->attribute);
    s->attribute = nullptr;
    s->nAttributes = 0;
}

void FreeCompAttributes(sComp* comp) {
    for (std::uint32_t i = 0; i < comp->nAttributes; ++i) FreeAttributeStrings(&comp->attribute[i]);
    std::free(comp->attribute);
    comp->attribute = nullptr;
    comp->nAttributes = 0;
}

// Leaves the record itself and its name in place, with null pointers and zero counts, so it can be
// filled again or freed twice without harm.
void FreeSymbolContents(sSymbol* s) {
    if (!s) return;
    FreeSymbolAttributes(s);
    for (std::uint32_t i = 0; i < s->nTexts; ++i) {
        // The strings are reached through the text block, so they have to go before the block
        // does.
        std::free(s->text[i].text);
        std::free(s->text[i].netlistText);
    }
    for (void* block : {static_cast<void*>(s->line), static_cast<void*>(s->rect), static_cast<void*>(s->circle),
                        static_cast<void*>(s->arc), static_cast<void*>(s->text), static_cast<void*>(s->pin)})
        std::free(block);
    s->line = s->rect = s->circle = nullptr;
    s->arc = nullptr;
    s->text = nullptr;
    s->pin = nullptr;
    s->nLines = s->nRects = s->nCircles = s->nArcs = s->nTexts = s->nPins = 0;
}

sSymbol* CopySymbol(const sSymbol* from) {
    if (!from) return nullptr;
    auto* copy = static_cast<sSymbol*>(xcalloc(sizeof(sSymbol)));
    // This copies the source's pointers too. Each owned block and string is then replaced by a
    // duplicate; a new pointer field in sSymbol needs the same step, or both records would free
    // the same memory.
    std::memcpy(copy, from, sizeof(sSymbol));
    copy->attribute = DuplicateSymbolBlock(from->attribute, from->nAttributes);
    for (std::uint32_t i = 0; i < copy->nAttributes; ++i) {
        sAttribute& a = copy->attribute[i];
        a.value = SafeWcsdup(a.value);
        a.computed = SafeWcsdup(a.computed);
        a.renamed = SafeWcsdup(a.renamed);
    }
    copy->line = DuplicateSymbolBlock(from->line, from->nLines);
    copy->rect = DuplicateSymbolBlock(from->rect, from->nRects);
    copy->circle = DuplicateSymbolBlock(from->circle, from->nCircles);
    copy->arc = DuplicateSymbolBlock(from->arc, from->nArcs);
    copy->pin = DuplicateSymbolBlock(from->pin, from->nPins);
    copy->text = DuplicateSymbolBlock(from->text, from->nTexts);
    for (std::uint32_t i = 0; i < copy->nTexts; ++i) {
        copy->text[i].text = SafeWcsdup(copy->text[i].text);
        copy->text[i].netlistText = SafeWcsdup(copy->text[i].netlistText);
    }
    return copy;
}

// Only for a record allocated on its own, as CopySymbol does. Table records sit inside one array
// and must not be passed to free singly.
void FreeSymbol(sSymbol* symbol) {
    if (!symbol) return;
    FreeSymbolContents(symbol);
    std::free(symbol);
}

} // namespace tarvex
