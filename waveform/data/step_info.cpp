// The step information of a stepped run, read back from the ".step" lines the
// run writes to its log (" name=value" per dimension, a temperature with its
// unit: ".step r=1000 temp=27°C").
#include "waveform/data/step_info.h"

#include "engine/core/file_utils.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/core/text_line_reader.h"

#include <charconv>
#include <cstdio>
#include <cwchar>
#include <fmt/xchar.h>
#include <string_view>

namespace tarvex {

namespace {

// The number at the start of the text (a unit such as "°C" may follow); 0 when
// none. Read without the C locale.
double LeadingNumber(std::wstring_view text) {
    std::string ascii;
    for (wchar_t c : text) {
        if (c == 0x2212) c = L'-';
        if (c > 0x7F) break;
        ascii.push_back(static_cast<char>(c));
    }
    const char* first = ascii.data();
    if (!ascii.empty() && ascii.front() == '+') ++first;
    double value = 0.0;
    std::from_chars(first, ascii.data() + ascii.size(), value);
    return value;
}

// The name=value words of a ".step" line.
std::vector<std::pair<std::wstring, double>> StepWords(const wchar_t* line) {
    std::vector<std::pair<std::wstring, double>> words;
    const wchar_t* cursor = line;
    NextWordView(&cursor); // ".step"
    for (std::wstring_view word = NextWordView(&cursor); !word.empty(); word = NextWordView(&cursor)) {
        const std::size_t eq = word.rfind(L'=');
        if (eq == std::wstring_view::npos || eq == 0) continue;
        words.emplace_back(std::wstring(word.substr(0, eq)), LeadingNumber(word.substr(eq + 1)));
    }
    return words;
}

} // namespace

void AddStepInfoLine(sStepInfo** info, const wchar_t* line) {
    if (!info || !line) return;
    const auto words = StepWords(line);
    if (words.empty()) return;
    if (!*info) {
        *info = new sStepInfo;
        for (const auto& [name, value] : words)
            (*info)->names.push_back(name);
        (*info)->nParams = static_cast<std::int32_t>(words.size());
    }
    sStepInfo& s = **info;
    if (words.size() != static_cast<std::size_t>(s.nParams)) return;
    for (std::size_t p = 0; p < words.size(); ++p)
        if (!EqualsNoCaseSV(words[p].first, s.names[p])) return;
    for (const auto& [name, value] : words)
        s.values.push_back(value);
    ++s.nSteps;
}

sStepInfo* ReadStepInfoFromLog(const std::wstring& logPath) {
    std::FILE* file = FopenWideMode(logPath.c_str(), L"rb");
    if (!file) return nullptr;
    sStepInfo* info = nullptr;
    while (const wchar_t* line = ReadTextLineAnyEncoding(file)) {
        const wchar_t* text = SkipCardWhite(line);
        if (StartsWithNoCase(L".step", text) && IsCardWhite(text[5])) AddStepInfoLine(&info, text);
    }
    ReadTextLineAnyEncoding(nullptr);
    std::fclose(file);
    return info;
}

void FreeStepInfo(sStepInfo* info) {
    delete info;
}

std::wstring StepRunLabel(const InterfaceVars* /*settings*/, const sStepInfo* info, std::int64_t k) {
    if (!info || info->nParams <= 0) return {};
    std::wstring label;
    const bool known = k >= 0 && k < info->nSteps;
    for (std::int32_t p = 0; known && p < info->nParams; ++p) {
        if (p > 0) label += L' ';
        std::wstring name = info->names[static_cast<std::size_t>(p)];
        if (!name.empty()) name[0] = ToUpperLatin1(name[0]);
        label += name;
        label += fmt::format(L"={:g}", info->values[static_cast<std::size_t>(k * info->nParams + p)]);
    }
    label += fmt::format(L"  (Run: {:d}/{:d})", k + 1, info->nSteps);
    return label;
}

} // namespace tarvex
