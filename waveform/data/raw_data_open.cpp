// Opening a waveform file: the header keys, the variable lines with their names
// rewritten and classified by type word, then the data that are read at once.
// A header whose counts promise more than the file holds is refused before
// anything is sized by them, with one message to the user.
#include "waveform/data/raw_data_set.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "waveform/data/raw_data_open_values.h"
#include "waveform/data/raw_read_support.h"

#include <fmt/xchar.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

constexpr std::size_t kRewrittenNameLimit = 63;

// The list stays null-terminated; it starts with 8 entries and doubles whenever
// fewer than two are free.
void AppendBackannotation(CRawSimDataSet& set, const wchar_t* value) {
    if (set.m_backannotationCap < set.m_nBackannotation + 2) {
        const std::uint32_t cap = set.m_backannotationCap ? 2 * set.m_backannotationCap : 8;
        auto** list = new wchar_t*[cap]();
        for (std::uint32_t k = 0; k < set.m_nBackannotation; ++k)
            list[k] = set.m_backannotation[k];
        delete[] set.m_backannotation;
        set.m_backannotation = list;
        set.m_backannotationCap = cap;
    }
    set.m_backannotation[set.m_nBackannotation++] = DupWideString(value);
    set.m_backannotation[set.m_nBackannotation] = nullptr;
}

// Header lines up to "Variables:"; false unless the header ends there with
// both counts read and not zero.
bool ReadHeaderKeys(CRawSimDataSet& set, std::FILE* file, wchar_t* line) {
    for (;;) {
        if (!ReadRawHeaderLine(line, kRawLineCapacity, file, set.m_asciiHeader)) return false;
        wchar_t* value = line;
        std::uint64_t count = 0;
        const int key = ParseRawHeaderKeyword(&value);
        if (ApplyHeaderValue(set, key, value)) continue;
        switch (key) {
        case kRawKeyNone:
            return false;
        case kRawKeyVariables:
            return set.m_nVariables != 0 && set.m_nPoints != 0;
        case kRawKeyFlags:
            set.m_flags = ParseRawFlags(value);
            break;
        case kRawKeyVariableCount:
            if (!ParseHeaderCount(value, UINT32_MAX, count)) return false;
            set.m_nVariables = static_cast<std::uint32_t>(count);
            break;
        case kRawKeyPointCount:
            if (!ParseHeaderCount(value, INT64_MAX, count)) return false;
            set.m_nPoints = count;
            break;
        case kRawKeyBackannotation:
            AppendBackannotation(set, value);
            break;
        default:
            break; // "Command" and keys of other writers
        }
    }
}

// vampmeter_ prefixes go; "#branch" and "#internal" tails become I(...) and
// Int(...) wrappers. A rewritten name keeps at most 63 characters.
std::wstring RewriteName(std::wstring_view name) {
    bool rewritten = false;
    if (StartsWithNoCaseSV(L"vampmeter_", 10, name.data(), name.size())) {
        name.remove_prefix(10);
        rewritten = true;
    }
    std::wstring out(name);
    const std::size_t hash = name.rfind(L'#');
    if (hash != std::wstring_view::npos) {
        const std::wstring_view base = name.substr(0, hash);
        const std::wstring_view tail = name.substr(hash);
        if (tail.substr(0, 9) == L"#internal") {
            const std::wstring_view rest = tail.substr(9);
            out = rest.empty() ? fmt::format(L"Int({})", base) : fmt::format(L"Int{}({})", rest, base);
            rewritten = true;
        } else if (tail == L"#branch") {
            out = fmt::format(L"I({})", base);
            rewritten = true;
        }
    }
    if (rewritten && out.size() > kRewrittenNameLimit) out.resize(kRewrittenNameLimit);
    return out;
}

// The variable count must fit the file: every variable line takes at least two
// characters, and the data marker follows them.
bool VariableLinesFit(const CRawSimDataSet& set, std::FILE* file) {
    std::uint64_t left = 0;
    if (!BytesLeftInFile(file, left)) return false;
    const std::uint64_t unit = set.m_asciiHeader ? 1 : 2;
    return (2 * std::uint64_t{set.m_nVariables} + 7) * unit <= left;
}

// The variable lines, each beginning with its index. The table is made once all
// lines are read, so a file that breaks off early never sizes it.
bool ReadVariableLines(CRawSimDataSet& set, std::FILE* file, wchar_t* line) {
    std::vector<std::pair<std::wstring, std::wstring>> lines;
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k) {
        if (!ReadRawHeaderLine(line, kRawLineCapacity, file, set.m_asciiHeader)) return false;
        if (set.m_asciiHeader) DecodeUnicodeEscapes(line);
        const wchar_t* cursor = line;
        const std::wstring index(NextWordView(&cursor));
        std::uint64_t read = 0;
        if (!ParseHeaderCount(index.c_str(), UINT32_MAX, read) || read != k) return false;
        std::wstring name = RewriteName(NextWordView(&cursor));
        lines.emplace_back(std::move(name), std::wstring(NextWordView(&cursor)));
    }
    set.m_vars = new sVariableProperties[std::size_t{set.m_nVariables} + 5];
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k) {
        set.m_vars[k].m_name = DupWideString(lines[k].first.c_str());
        set.m_vars[k].m_type = DupWideString(lines[k].second.c_str());
    }
    return true;
}

struct TypeWord {
    const wchar_t* word;
    std::uint32_t flags;
    const wchar_t* units;
};

constexpr TypeWord kTypeWords[] = {
    {L"time", kVarTime, L"s"},
    {L"voltage", kVarVoltage, L"V"},
    {L"current", kVarCurrent, L"A"},
    {L"device_voltage", kVarDevice | kVarVoltage, L"V"},
    {L"device_current", kVarDevice | kVarCurrent, L"A"},
    {L"subckt_current", kVarSubckt | kVarCurrent, L"A"},
    {L"subckt_voltage", kVarSubckt | kVarVoltage, L"V"},
    {L"frequency", kVarFrequency, L"Hz"},
    {L"Temperature", kVarTemperature, L"\u00B0C"},
    {L"impedance", kVarImpedance, L"ohm"},
    {L"conductance", kVarConductance, L"ohm-1"},
    {L"transfer", kVarTransfer, L""},
    {L"S-parameter", kVarNetParam, L""},
    {L"H-parameter", kVarNetParam, L""},
};

// The bare name (V(Out) gives out), the quantity bits and the units; the
// classification replaces the whole flags word.
void Classify(sVariableProperties& v) {
    const wchar_t* name = v.m_name ? v.m_name : L"";
    std::wstring bare = name;
    if (bare.size() >= 2 && bare[1] == L'(') {
        bare.erase(0, 2);
        const std::size_t close = bare.rfind(L')');
        if (close != std::wstring::npos) bare.erase(close, 1);
    }
    delete[] v.m_bareName;
    v.m_bareName = DupWideString(bare.c_str());
    ToLowerInPlace(v.m_bareName);
    ClassifyTypeWord(v.m_type, v.m_flags, v.m_units);
}

void ForgetEarlierRead(CRawSimDataSet& set) {
    ReleaseAllValues(set);
    if (set.m_vars) {
        for (std::uint32_t k = 0; k < set.m_nVariables + 5; ++k) {
            delete[] set.m_vars[k].m_bareName;
            delete[] set.m_vars[k].m_name;
            delete[] set.m_vars[k].m_type;
            delete[] set.m_vars[k].m_reserved;
        }
        delete[] set.m_vars;
        set.m_vars = nullptr;
    }
    for (std::uint32_t k = 0; k < set.m_nBackannotation; ++k)
        delete[] set.m_backannotation[k];
    delete[] set.m_backannotation;
    set.m_backannotation = nullptr;
    set.m_nBackannotation = set.m_backannotationCap = 0;
}

} // namespace

void ClassifyTypeWord(const wchar_t* word, std::uint32_t& flags, const wchar_t*& units) {
    flags = 0;
    units = L"";
    for (const TypeWord& t : kTypeWords)
        if (EqualsNoCase(word, t.word)) {
            flags = t.flags;
            units = t.units;
            return;
        }
}

bool CRawSimDataSet::ReadRawFile(std::FILE* file) {
    if (!file) return false;
    ForgetEarlierRead(*this);
    m_runStarts = {};
    m_nVariables = 0;
    m_nPoints = 0;
    m_capacity = 0;
    m_flags = kRawFlagReal;
    m_asciiHeader = IsRawHeaderAscii(file);

    wchar_t line[kRawLineCapacity];
    if (!ReadHeaderKeys(*this, file, line)) return false;
    if (!VariableLinesFit(*this, file)) {
        AlertPromisesTooMuch(*this);
        return false;
    }
    if (!ReadVariableLines(*this, file, line)) return false;
    bool binary = false;
    if (!ReadRawHeaderLine(line, kRawLineCapacity, file, m_asciiHeader) || !IsDataMarker(line, binary))
        return false;
    if (!ReadOpenTimeData(*this, file, binary)) return false;
    for (std::uint32_t k = 0; k < m_nVariables; ++k)
        Classify(m_vars[k]);
    return true;
}

} // namespace tarvex
