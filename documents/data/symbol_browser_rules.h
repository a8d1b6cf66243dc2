// The rules of the component browser over the symbol library, without a
// window: the order of its entries ("[folder]" entries and symbol paths
// relative to the library, '/' between components), the tree built from that
// one sorted list, the texts of its cells, the search that jumps to the closest
// symbol name (with the part-number rule for names that differ only in their
// letter prefix), the description escapes and the demonstration schematic of
// a part.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarvex {

using BrowserEntries = std::vector<std::wstring>;

bool IsFolderEntry(const std::wstring& entry);
// Fewer '/' first, then the texts compared ignoring case.
bool EntryBeforeByDepth(const std::wstring& a, const std::wstring& b);
void SortBrowserEntries(BrowserEntries& entries);
// "[Gates]" for "[Digital/Gates]", else the text after the last '/' or '\'.
std::wstring EntryDisplayText(const std::wstring& entry);
// The text after the last separator.
std::wstring EntryFileName(const std::wstring& entry);
// Whether the entry lies directly in the folder path (the folder entry without brackets).
bool IsDirectChildEntry(const std::wstring& entry, const std::wstring& folderPath);
// The indexes of the children of the entry at `parent` (-1: the top level), in list order.
std::vector<std::size_t> ChildEntries(const BrowserEntries& entries, long parent);
// The whole tree at once: each entry's parent (-1 for the top level) and
// children in list order, found through a table of the folder paths, so that
// a large library builds in one pass.
struct BrowserTree {
    std::vector<long> parent;
    std::vector<std::vector<std::size_t>> children; // per entry
    std::vector<std::size_t> top;
};
BrowserTree BuildBrowserTree(const BrowserEntries& entries);
// The names, without ".asy" (any case), of the regular .asy files directly in the folder.
BrowserEntries ListFolderSymbols(const std::wstring& folder);
// The description column of a folder with n children.
std::wstring FolderDescription(std::size_t children);

// The index of the best symbol entry for the query, -1 for none; `matchedName`
// receives the symbol's file name when the part-number rule found it, else empty.
long ClosestMatch(const BrowserEntries& entries, const std::wstring& query, std::wstring& matchedName);

// "\n" a line break (CR LF, or a blank with the flag), "\\" one backslash.
std::wstring DecodeDescriptionEscapes(const std::wstring& text, bool blankForBreak);
// The letters of the chip-family model prefix (QRCM, any case).
bool IsModelPrefixLetter(wchar_t c);
// <examples>/Applications/<name>.asc, else the same with the name's leading
// family letters removed; empty when neither exists. The examples folder is the
// one the library installer unpacks the bundled examples into.
std::wstring DemonstrationSchematic(const std::wstring& examplesFolder, const std::wstring& symbolName);
// The path cut to fit: "..." in front and characters removed after it while it is wider than `width`.
std::wstring ShortenPathToWidth(const std::wstring& path, double width,
                                const std::function<double(const std::wstring&)>& measure);

} // namespace tarvex
