// Analysis commands and directive lines.
#include "schematic/model/analysis_commands.h"

#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_line_reader.h"

#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

bool IsDirectiveLineEnd(wchar_t c) {
    return c == 0 || c == L'\n' || c == L'\r';
}

// A blank or ';' also ends the keyword, so ".op;note" is read as "op".
bool IsKeywordEnd(wchar_t c) {
    return IsDirectiveLineEnd(c) || IsBlankChar(c) || c == L';';
}

// Calls visit(line) for the start of every line of every directive text.
template <typename Visit>
void ForEachDirectiveLine(const sSchematic& sheet, Visit visit) {
    for (std::uint32_t t = 0; t < sheet.nTexts; ++t) {
        const sText& text = sheet.text[t];
        if (!text.isDirective || !text.text) continue;
        // The inner loops step over a whole run of CR and LF, so a CRLF pair is one break and
        // empty lines between others are not visited. A text that begins with a line break still
        // gets one visit, with an empty line.
        for (const wchar_t* line = text.text; *line;) {
            visit(line);
            while (!IsDirectiveLineEnd(*line)) ++line;
            while (*line == L'\n' || *line == L'\r') ++line;
        }
    }
}

} // namespace

int AnalysisCommandKind(const wchar_t* line) {
    if (!line) return kAnalysisNone;
    while (*line == L'\t' || *line == 11 || *line == 12 || *line == L' ' || *line == 0x2028) ++line;
    if (*line == L'.') {
        ++line;
        // "..tran" and ",tran" are classed like ".tran", yet IsBlockDirectiveLine rejects both
        // spellings.
        if (*line == L'.') ++line;
    } else if (*line == L',') {
        ++line;
    } else {
        return kAnalysisNone;
    }
    const wchar_t* end = line;
    while (!IsKeywordEnd(*end)) ++end;
    // The order must follow AnalysisKind, because the result is the index plus one: "tran" at
    // index 4 gives 5, kAnalysisTran.
    static constexpr const wchar_t* kKeywords[] = {L"ac", L"dc", L"noise", L"op", L"tran", L"tf", L"fra"};
    for (int k = 0; k < 7; ++k)
        if (EqualsNoCaseSV(line, static_cast<std::size_t>(end - line), kKeywords[k], std::wcslen(kKeywords[k])))
            return k + 1;
    return kAnalysisNone;
}

std::vector<const wchar_t*> CollectAnalysisCommands(const sSchematic* sheet) {
    std::vector<const wchar_t*> all, others;
    if (!sheet) return all;
    const wchar_t* firstOp = nullptr;
    ForEachDirectiveLine(*sheet, [&](const wchar_t* line) {
        if (AnalysisCommandKind(line) == kAnalysisNone) return;
        if (IsOpCommand(line)) {
            if (!firstOp) firstOp = line;
        } else {
            others.push_back(line);
        }
    });
    if (!others.empty()) return others;
    if (firstOp) all.push_back(firstOp);
    return all;
}

const wchar_t* CheckSingleAnalysisCommand(const sSchematic* sheet) {
    // Op lines add at most one to the count: two ".op" lines give 1, ".op" with ".tran" gives 1,
    // and ".ac" with ".tran" gives 2.
    const std::size_t n = CollectAnalysisCommands(sheet).size();
    if (n == 0) return kNoAnalysisCommandMessage;
    return n == 1 ? nullptr : kNoUniqueAnalysisMessage;
}

bool IsBlockDirectiveLine(const wchar_t* line) {
    if (!line || !line[0]) return false;
    while (*line == L' ' || *line == L'\t') ++line;
    // Letters sort above ';', so a line such as "R1 a b 1k" passes here without a keyword test.
    if (*line > L';') return true;
    if (*line == L'*' || *line == L',' || *line == L';') return false;
    if (*line != L'.') return true;
    if (line[1] == L'.') return false;
    // The entries are matched as prefixes, so ".par" also admits ".param". A dot line that matches
    // none of them, such as ".tran", is refused.
    for (const wchar_t* keyword : {L".func", L".par", L".glo", L".ic", L".inc", L".lib", L".model", L".node",
                                   L".subckt", L".ends", L".mach", L".state", L".rule", L".output", L".endmach"})
        if (StartsWithNoCase(keyword, line)) return true;
    return false;
}

void WriteDirectiveLine(std::FILE* file, const wchar_t* line, bool filter) {
    if (!line || !line[0]) return;
    const wchar_t* end = line;
    while (!IsDirectiveLineEnd(*end)) ++end;
    while (end > line && IsBlankChar(end[-1])) --end;
    while (line < end && IsBlankChar(*line)) ++line;
    if (line == end) return;
    // The line is usually followed by more of the directive text, so a terminated copy is needed
    // for the filter and for "%ls".
    const std::wstring text(line, end);
    if (filter && !IsBlockDirectiveLine(text.c_str())) return;
    FilePrintfUTF16(file, L"%ls\n", text.c_str());
}

} // namespace tarvex
