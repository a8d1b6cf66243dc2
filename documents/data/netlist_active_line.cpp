#include "documents/data/netlist_active_line.h"

#include "engine/core/path_expand.h"
#include "engine/core/string_utils.h"
#include "schematic/model/symbol_search.h"

namespace tarvex {

namespace {

bool IsIncludeLineWhite(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }
bool IsIncludeLineBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The start of the line that holds p once p has stepped back over an LF
// under it (always, or only before the last character).
std::size_t CursorLineStartFrom(std::wstring_view text, std::size_t selection, bool alwaysStepOffLf) {
    const std::size_t len = text.size();
    std::size_t p = std::min(selection, len - 1);
    if (p > 0) {
        if (text[p] == L'\n' && (alwaysStepOffLf || p < len - 1)) --p;
        while (p > 0 && text[p] != L'\n') --p;
    }
    return text[p] == L'\n' ? p + 1 : p;
}

// The text between the first two of a quote character, when there are two.
bool TakeQuotedName(std::wstring& name, wchar_t quote) {
    const std::size_t a = name.find(quote);
    if (a == std::wstring::npos) return false;
    const std::size_t b = name.find(quote, a + 1);
    if (b == std::wstring::npos) return false;
    name = name.substr(a + 1, b - a - 1);
    return true;
}

std::wstring ExistingIncludeIn(const std::wstring& folder, const std::wstring& name) {
    std::wstring path = folder.empty() || folder.back() == L'/' ? folder + name : folder + L'/' + name;
    // Linux names are case-sensitive; decks often name files in another case.
    return ResolveFileCase(path) ? path : std::wstring();
}

} // namespace

ActiveLineBounds FindActiveLine(std::wstring_view text, std::size_t selection) {
    ActiveLineBounds bounds;
    if (text.empty()) return bounds;
    bounds.start = CursorLineStartFrom(text, selection, false);
    std::size_t end = text.find(L'\n', bounds.start);
    bounds.end = end == std::wstring_view::npos ? text.size() : end;
    bounds.line.assign(text.substr(bounds.start, bounds.end - bounds.start));
    return bounds;
}

std::size_t CursorLineTextStart(std::wstring_view text, std::size_t selection) {
    if (text.empty()) return 0;
    std::size_t p = CursorLineStartFrom(text, selection, true);
    while (p + 1 < text.size() && IsIncludeLineBlank(text[p])) ++p;
    return p;
}

bool IncludeLineFileName(std::wstring_view text, std::size_t selection, std::wstring* name) {
    if (name) name->clear();
    if (text.empty()) return false;
    std::size_t p = CursorLineTextStart(text, selection);
    if (text[p] != L'.') return false;
    ++p;
    const std::size_t keyword = p;
    while (p < text.size() && p - keyword < 7 && !IsIncludeLineWhite(text[p])) ++p;
    const std::wstring_view word = text.substr(keyword, p - keyword);
    if (word.size() < 3 || !(EqualsNoCaseSV(word.substr(0, 3), L"inc") || EqualsNoCaseSV(word.substr(0, 3), L"lib")))
        return false;
    while (p < text.size() && IsIncludeLineBlank(text[p])) ++p;
    if (p >= text.size() || text[p] == L'\n') return false;
    std::size_t q = p;
    while (q < text.size() && text[q] != L'\r' && text[q] != L'\n' && text[q] != 0) ++q;
    if (!name) return true;
    std::wstring found(text.substr(p, q - p));
    while (!found.empty() && IsIncludeLineWhite(found.back())) found.pop_back();
    // The include editor quotes a name holding a blank in double quotes.
    if (!TakeQuotedName(found, L'\'')) TakeQuotedName(found, L'"');
    *name = found;
    return true;
}

bool CursorLineIsSubckt(std::wstring_view text, std::size_t selection) {
    if (text.empty()) return false;
    const std::size_t p = CursorLineTextStart(text, selection);
    return text.size() - p >= 7 && EqualsNoCaseSV(text.substr(p, 7), L".subckt");
}

std::wstring ReplaceActiveLine(std::wstring_view text, const ActiveLineBounds& bounds, std::wstring_view line) {
    std::wstring out(text.substr(0, std::min(bounds.start, text.size())));
    out += line;
    if (bounds.end < text.size()) out += text.substr(bounds.end);
    return out;
}

std::wstring FindIncludeFile(const std::wstring& name, const std::wstring& netlistFolder,
                             const std::vector<std::wstring>& libraryFolders) {
    if (name.empty()) return {};
    const std::wstring withVars = ExpandEnvVars(name.c_str());
    std::wstring home;
    const std::wstring expanded = ExpandTilde(withVars.c_str(), home);
    if (!expanded.empty() && expanded[0] == L'/') return ExistingIncludeIn({}, expanded);
    for (const std::wstring& folder : libraryFolders)
        if (!folder.empty())
            if (std::wstring found = ExistingIncludeIn(folder, expanded); !found.empty()) return found;
    return ExistingIncludeIn(netlistFolder, expanded);
}

} // namespace tarvex
