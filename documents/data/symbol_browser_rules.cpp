/*
 * Sorts a flat list of folder and symbol entries, derives the folder tree from it and searches it
 * by name. Entries are referred to by their index in that list, so sorting comes first and an
 * index holds only while the list stays as it is. ChildEntries scans for the children of one
 * folder; BuildBrowserTree finds the same relation for the whole list and shares the direct-child
 * test. The functions keep no state between calls.
 */
#include "documents/data/symbol_browser_rules.h"

#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace tarvex {

namespace {

// Folds A-Z and the Latin-1 capitals 0xC0 to 0xDE by adding 32, so 0xC4 becomes 0xE4. 0xD7 is the
// multiplication sign, not a letter, and stays as it is.
wchar_t LowerForEntryOrder(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<wchar_t>(c + 32);
    return c;
}

std::size_t EntrySlashes(const std::wstring& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), L'/')); }

bool EntryStartsNoCase(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && wcsnicmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}
bool EntryEqualsNoCase(const std::wstring& a, const std::wstring& b) { return wcsicmp(a.c_str(), b.c_str()) == 0; }

bool IsEntryDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsEntryLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The part-number reading of a query: its family letter (0 for none) and its number text.
bool ParsePartNumber(const std::wstring& query, wchar_t& family, std::wstring& number) {
    const wchar_t first = query.empty() ? 0 : ToUpperLatin1(query[0]);
    family = first == L'Q' ? L'Q' : first == L'V' ? L'V' : 0;
    std::size_t at = 0;
    // Letters are skipped only after a family letter: "qrc1234a" gives family Q and number
    // "1234a", "1234" gives no family, and "LT1234" fails the digit test below.
    if (family)
        while (at < query.size() && IsEntryLetter(query[at])) ++at;
    for (std::size_t k = 0; k < 4; ++k)
        if (at + k >= query.size() || !IsEntryDigit(query[at + k])) return false;
    number = query.substr(at);
    return true;
}

// The name after its leading capitals A-Z, when its first character fits the family.
bool PartNumberRest(const std::wstring& name, wchar_t family, std::wstring& rest) {
    if (name.empty() || (family && name[0] != family)) return false;
    std::size_t at = 0;
    while (at < name.size() && name[at] >= L'A' && name[at] <= L'Z') ++at;
    rest = name.substr(at);
    return true;
}

} // namespace

bool IsFolderEntry(const std::wstring& entry) { return !entry.empty() && entry[0] == L'['; }

bool EntryBeforeByDepth(const std::wstring& a, const std::wstring& b) {
    const std::size_t sa = EntrySlashes(a), sb = EntrySlashes(b);
    if (sa != sb) return sa < sb;
    const std::size_t n = std::min(a.size(), b.size());
    // The opening bracket takes part in the comparison: '[' sorts after digits and before
    // lower-case letters, so "[Misc]" comes before "cap".
    for (std::size_t i = 0; i < n; ++i)
        if (LowerForEntryOrder(a[i]) != LowerForEntryOrder(b[i])) return LowerForEntryOrder(a[i]) < LowerForEntryOrder(b[i]);
    return a.size() < b.size();
}

// Entries that differ only in case compare equal, and the stable sort keeps their order.
void SortBrowserEntries(BrowserEntries& entries) { std::stable_sort(entries.begin(), entries.end(), EntryBeforeByDepth); }

std::wstring EntryFileName(const std::wstring& entry) { return PathFileName(entry.c_str()); }

std::wstring EntryDisplayText(const std::wstring& entry) {
    if (IsFolderEntry(entry)) {
        const std::size_t slash = entry.find_last_of(L'/');
        if (slash != std::wstring::npos) return L"[" + entry.substr(slash + 1);
    }
    return EntryFileName(entry);
}

bool IsDirectChildEntry(const std::wstring& entry, const std::wstring& folderPath) {
    const std::size_t p = folderPath.size();
    if (!IsFolderEntry(entry)) {
        return entry.size() > p + 1 && EntryStartsNoCase(entry, folderPath) && entry[p] == L'/' &&
               entry.find(L'/', p + 1) == std::wstring::npos;
    }
    // The shortest child adds two brackets, a slash and one character to the folder path, hence p
    // + 4.
    if (entry.size() < p + 4) return false;
    const std::wstring q = entry.substr(1, entry.size() >= 2 && entry.back() == L']' ? entry.size() - 2 : entry.size() - 1);
    // The slash test at p keeps "[Digital2/Gates]" out of the folder "Digital".
    return EntryStartsNoCase(q, folderPath) && !EntryEqualsNoCase(q, folderPath) && q.size() > p && q[p] == L'/' &&
           q.find(L'/', p + 1) == std::wstring::npos;
}

std::vector<std::size_t> ChildEntries(const BrowserEntries& entries, long parent) {
    std::vector<std::size_t> children;
    if (parent < 0) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].find(L'/') == std::wstring::npos) children.push_back(i);
        return children;
    }
    const std::wstring& folder = entries[static_cast<std::size_t>(parent)];
    if (!IsFolderEntry(folder)) return children;
    const std::wstring path = folder.substr(1, folder.size() >= 2 ? folder.size() - 2 : 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (IsDirectChildEntry(entries[i], path)) children.push_back(i);
    return children;
}

namespace {

std::wstring LowerPath(const std::wstring& text) {
    std::wstring lower;
    for (wchar_t c : text) lower.push_back(LowerForEntryOrder(c));
    return lower;
}

} // namespace

BrowserTree BuildBrowserTree(const BrowserEntries& entries) {
    BrowserTree tree;
    tree.parent.assign(entries.size(), -1);
    tree.children.resize(entries.size());
    std::unordered_map<std::wstring, std::size_t> folders;
    // The folders are recorded before any child is looked up, so a child may stand ahead of its
    // folder in the list. Of two folder paths that differ only in case the first one counts.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (IsFolderEntry(entries[i]) && entries[i].size() >= 2)
            folders.emplace(LowerPath(entries[i].substr(1, entries[i].size() - 2)), i);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring& entry = entries[i];
        const std::wstring path = IsFolderEntry(entry) ? entry.substr(1, entry.size() >= 2 ? entry.size() - 2 : 0) : entry;
        const std::size_t slash = path.find_last_of(L'/');
        if (entry.find(L'/') == std::wstring::npos) {
            tree.top.push_back(i);
            continue;
        }
        if (slash == std::wstring::npos || slash == 0) continue;
        const auto folder = folders.find(LowerPath(path.substr(0, slash)));
        // An entry whose folder is not listed stays out of top and of every children list while
        // its parent stays -1, so top tells the top level and the -1 alone does not.
        if (folder == folders.end() || !IsDirectChildEntry(entry, entries[folder->second].substr(1, slash))) continue;
        tree.parent[i] = static_cast<long>(folder->second);
        tree.children[folder->second].push_back(i);
    }
    return tree;
}

BrowserEntries ListFolderSymbols(const std::wstring& folder) {
    BrowserEntries names;
    std::error_code error;
    // The error_code overloads report instead of throwing: an unreadable folder gives an empty
    // list, and a failed step ends the list with the names found so far.
    for (std::filesystem::directory_iterator it(std::filesystem::path(folder), error), end; !error && it != end;
         it.increment(error)) {
        // A failed test skips this entry alone, since a successful increment clears the error
        // again.
        if (!it->is_regular_file(error)) continue;
        const std::wstring name = it->path().filename().wstring();
        // A file named just ".asy" would have no name left and is passed over.
        if (name.size() > 4 && EntryEqualsNoCase(name.substr(name.size() - 4), L".asy"))
            names.push_back(name.substr(0, name.size() - 4));
    }
    return names;
}

std::wstring FolderDescription(std::size_t children) {
    if (children == 0) return L"     <an empty directory>";
    const std::wstring number = std::to_wstring(children);
    std::wstring fill;
    // Two blanks stand for each digit short of four, so 12 gets four of them.
    for (std::size_t i = number.size(); i < 4; ++i) fill += L"  ";
    return L"     <directory with " + fill + number + L" entries>";
}

long ClosestMatch(const BrowserEntries& entries, const std::wstring& query, std::wstring& matchedName) {
    matchedName.clear();
    if (query.empty()) return -1;
    std::vector<std::pair<std::size_t, std::wstring>> symbols;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!IsFolderEntry(entries[i])) symbols.emplace_back(i, EntryFileName(entries[i]));
    // Each pass runs over the whole list before a looser one starts: with "res2" ahead of
    // "Misc/res", the query "res" still finds the latter.
    for (const auto& [index, name] : symbols)
        if (EntryEqualsNoCase(name, query)) return static_cast<long>(index);
    for (const auto& [index, name] : symbols)
        if (EntryStartsNoCase(name, query)) return static_cast<long>(index);
    wchar_t family;
    std::wstring number;
    if (!ParsePartNumber(query, family, number)) return -1;
    std::wstring rest;
    for (const auto& [index, name] : symbols)
        if (PartNumberRest(name, family, rest) && EntryEqualsNoCase(rest, number)) {
            matchedName = name;
            return static_cast<long>(index);
        }
    // Last, the number may be only the start of the rest: "1234" finds "QRC1234A", whose rest is
    // "1234A".
    for (const auto& [index, name] : symbols) {
        if (!PartNumberRest(name, family, rest) || rest.size() < 4) continue;
        if (!std::all_of(rest.begin(), rest.begin() + 4, IsEntryDigit) || !EntryStartsNoCase(rest, number)) continue;
        matchedName = name;
        return static_cast<long>(index);
    }
    return -1;
}

std::wstring DecodeDescriptionEscapes(const std::wstring& text, bool blankForBreak) {
    std::wstring out;
    // Both characters of an escape are consumed at once, so an escaped backslash followed by n
    // stays a backslash and an n. A backslash before any other character, or at the end, is
    // copied.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            out += blankForBreak ? L" " : L"\r\n";
            ++i;
        } else if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'\\') {
            out.push_back(L'\\');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool IsModelPrefixLetter(wchar_t c) {
    const wchar_t upper = ToUpperLatin1(static_cast<wchar_t>(c & 0xFF));
    return upper == L'Q' || upper == L'R' || upper == L'C' || upper == L'M';
}

std::wstring DemonstrationSchematic(const std::wstring& examplesFolder, const std::wstring& symbolName) {
    std::wstring folder = examplesFolder;
    if (!folder.empty() && folder.back() != L'/') folder.push_back(L'/');
    folder += L"Applications/";
    std::wstring path = folder + symbolName + L".asc";
    if (FileExists(path.c_str())) return path;
    // One letter is always left: "QRC1234" becomes "1234", and "MRC" becomes "C".
    std::wstring name = symbolName;
    while (name.size() >= 2 && IsModelPrefixLetter(name[0])) name.erase(0, 1);
    path = folder + name + L".asc";
    return FileExists(path.c_str()) ? path : std::wstring();
}

std::wstring ShortenPathToWidth(const std::wstring& path, double width,
                                const std::function<double(const std::wstring&)>& measure) {
    if (measure(path) <= width || path.empty()) return path;
    std::wstring text = L"..." + path.substr(1);
    do {
        // Erasing at index 4 keeps the dots and one character after them; the loop ends below
        // seven characters even if the text is still too wide. "/home/a.asc" shrinks at most to
        // "...hsc".
        if (text.size() > 4) text.erase(4, 1);
    } while (text.size() >= 7 && measure(text) > width);
    return text;
}

} // namespace tarvex
