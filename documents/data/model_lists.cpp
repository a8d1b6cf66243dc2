#include "documents/data/model_lists.h"

#include "engine/core/dstring.h"
#include "engine/core/protected_library.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "frontend/base/start_up_state.h"
#include "schematic/model/schematic_line_reader.h"

#include <cwchar>

namespace tarvex {

namespace {

bool IsModelLineWhite(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }

bool ModelLineContains(const std::wstring& text, const wchar_t* word) {
    return wcsistr(text.c_str(), word) != nullptr;
}

const wchar_t* SkipModelWhite(const wchar_t* p) {
    while (*p && IsModelLineWhite(*p)) ++p;
    return p;
}
const wchar_t* SkipModelToken(const wchar_t* p) {
    while (*p && !IsModelLineWhite(*p)) ++p;
    return p;
}

bool IsTypeChar(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'$' || c == L'_' || code == 0xB0 ||
           code == 0xB5 || (code >= 0xC0 && code <= 0xD6) || (code >= 0xD8 && code <= 0xF6) ||
           (code >= 0xF8 && code <= 0xFF) || code > 0xFF;
}

// The text after ".model", the name and the type word: where the parameters are.
const wchar_t* AfterTypeToken(const wchar_t* line) {
    const wchar_t* p = SkipModelWhite(line);
    p += 6; // ".model"
    p = SkipModelWhite(SkipModelToken(SkipModelWhite(p)));
    for (int n = 0; n < 31 && *p && IsTypeChar(*p); ++n) ++p;
    return p;
}

std::wstring NthModelToken(const std::wstring& line, int n) {
    const wchar_t* p = line.c_str();
    for (int i = 0; i < n; ++i) p = SkipModelToken(SkipModelWhite(p));
    p = SkipModelWhite(p);
    return std::wstring(p, SkipModelToken(p));
}

std::wstring ModelTextAttribute(const wchar_t* params, const wchar_t* key) {
    const wchar_t* value = ModelAttributeValue(params, key);
    return value ? value : L"";
}
double ModelNumberAttribute(const wchar_t* params, const wchar_t* key) {
    const wchar_t* value = ModelAttributeValue(params, key);
    return value ? ParseSINumber(value, false) : 0;
}

// What tells the kinds apart: their file, types, polarity and initial capacity.
template <class Rec>
struct ModelKind;

template <>
struct ModelKind<CBjtRec> {
    static constexpr std::size_t fileIndex = 0;
    static constexpr std::size_t capacity = 256;
    static bool Accepts(const std::wstring& type) { return !wcsicmp(type.c_str(), L"NPN") || !wcsicmp(type.c_str(), L"PNP"); }
    static wchar_t Polarity(const std::wstring& line) { return ModelLineContains(line, L"pnp") ? L'P' : L'N'; }
};
template <>
struct ModelKind<CDiodeRec> {
    static constexpr std::size_t fileIndex = 1;
    static constexpr std::size_t capacity = 32;
    static bool Accepts(const std::wstring& type) { return !wcsicmp(type.c_str(), L"D"); }
    static wchar_t Polarity(const std::wstring&) { return 0; }
};
template <>
struct ModelKind<CJfetRec> {
    static constexpr std::size_t fileIndex = 2;
    static constexpr std::size_t capacity = 64;
    static bool Accepts(const std::wstring& type) { return !wcsicmp(type.c_str(), L"NJF") || !wcsicmp(type.c_str(), L"PJF"); }
    static wchar_t Polarity(const std::wstring& line) { return ModelLineContains(line, L"pjf") ? L'P' : L'N'; }
};
template <>
struct ModelKind<CMosfetRec> {
    static constexpr std::size_t fileIndex = 3;
    static constexpr std::size_t capacity = 1024;
    static bool Accepts(const std::wstring& type) {
        return !wcsicmp(type.c_str(), L"NMOS") || !wcsicmp(type.c_str(), L"PMOS") || !wcsicmp(type.c_str(), L"VDMOS");
    }
    static wchar_t Polarity(const std::wstring& line) { return MosPolarityText(line)[0]; }
};

struct ContinuedLineState {
    DString buffer;
    std::wstring ahead;
    bool hasAhead = false;
};
ContinuedLineState& LineState() {
    static ContinuedLineState state;
    return state;
}

bool ReadAhead(std::FILE* file, ContinuedLineState& state) {
    const wchar_t* line = ReadTextLineTabsToBlanks(file);
    state.hasAhead = line != nullptr;
    state.ahead = line ? line : L"";
    return state.hasAhead;
}

} // namespace

const wchar_t* ReadContinuedLine(std::FILE* file) {
    ContinuedLineState& state = LineState();
    if (!file) {
        ReadTextLine(nullptr);
        state.buffer.Set(nullptr);
        state.ahead.clear();
        state.hasAhead = false;
        return nullptr;
    }
    if (!state.hasAhead || state.ahead.empty())
        if (!ReadAhead(file, state)) return nullptr;
    state.buffer.Set(state.ahead.c_str());
    ReadAhead(file, state);
    while (state.hasAhead) {
        const wchar_t* p = SkipModelWhite(state.ahead.c_str());
        if (*p != L'+') break;
        state.buffer.StripComment();
        ++p;
        if (!IsModelLineWhite(*p)) state.buffer.AppendChar(L' ');
        state.buffer.Append(p);
        ReadAhead(file, state);
    }
    state.buffer.CollapseBlanks();
    return state.buffer.m_str ? state.buffer.m_str : L"";
}

std::wstring ModelTypeToken(const wchar_t* afterModel) {
    const wchar_t* p = SkipModelWhite(SkipModelToken(SkipModelWhite(afterModel)));
    const wchar_t* start = p;
    for (int n = 0; n < 31 && *p && IsTypeChar(*p); ++n) ++p;
    return std::wstring(start, p);
}

const wchar_t* MosPolarityText(const std::wstring& line) {
    const std::wstring token = NthModelToken(line, 2);
    const wchar_t first = token.empty() ? 0 : ToUpperLatin1(token[0]);
    if (first == L'P') return L"P-chan";
    if (first == L'N') return L"N-chan";
    if (wcsnicmp(token.c_str(), L"vdmos", 5) != 0) return L"";
    const std::size_t at = line.find(token);
    return ModelLineContains(line.substr(at == std::wstring::npos ? 0 : at), L"pchan") ? L"P-chan" : L"N-chan";
}

bool IsProtectedFile(const wchar_t* path) {
    std::FILE* file = wfopen(path, L"rb");
    if (!file) return false;
    ProtectedBlockState block;
    bool protectedForm = ReadProtectedHeader(file, &block) == 1;
    if (!protectedForm) {
        std::rewind(file);
        DeckLineState deck;
        std::uint32_t headerLength = 0;
        protectedForm = CheckProtectedLibraryHeader(file, deck, &headerLength) == 1;
    }
    std::fclose(file);
    return protectedForm;
}

template <>
CBjtRec ModelList<CBjtRec>::ParseModelRecord(const std::wstring& line) {
    CBjtRec rec;
    const wchar_t* params = AfterTypeToken(line.c_str());
    rec.name = NthModelToken(line, 1);
    rec.line = line;
    rec.mfg = ModelTextAttribute(params, L"mfg");
    rec.polarity = ModelLineContains(line, L"pnp") ? L"pnp" : L"npn";
    rec.Vceo = ModelNumberAttribute(params, L"Vceo");
    rec.Ic = ModelNumberAttribute(params, L"IcRating");
    return rec;
}

template <>
CDiodeRec ModelList<CDiodeRec>::ParseModelRecord(const std::wstring& line) {
    CDiodeRec rec;
    const wchar_t* params = AfterTypeToken(line.c_str());
    rec.name = NthModelToken(line, 1);
    rec.line = line;
    rec.type = ModelTextAttribute(params, L"type");
    rec.mfg = ModelTextAttribute(params, L"mfg");
    rec.Iave = ModelNumberAttribute(params, L"Iave");
    rec.Vpk = ModelNumberAttribute(params, L"Vpk");
    return rec;
}

template <>
CJfetRec ModelList<CJfetRec>::ParseModelRecord(const std::wstring& line) {
    CJfetRec rec;
    rec.name = NthModelToken(line, 1);
    rec.line = line;
    rec.mfg = ModelTextAttribute(AfterTypeToken(line.c_str()), L"mfg");
    rec.polarity = ModelLineContains(line, L"pjf") ? L"pjf" : L"njf";
    return rec;
}

template <>
CMosfetRec ModelList<CMosfetRec>::ParseModelRecord(const std::wstring& line) {
    CMosfetRec rec;
    const wchar_t* params = AfterTypeToken(line.c_str());
    rec.name = NthModelToken(line, 1);
    rec.line = line;
    rec.mfg = ModelTextAttribute(params, L"mfg");
    rec.polarity = MosPolarityText(line);
    rec.Vds = ModelNumberAttribute(params, L"Vds");
    rec.Ron = ModelNumberAttribute(params, L"Ron");
    rec.Qg = ModelNumberAttribute(params, L"Qg");
    return rec;
}

template <class Rec>
void ModelList<Rec>::ReadModelListFile() {
    if (IsProtectedFile(m_path.c_str())) return;
    std::FILE* file = wfopen(m_path.c_str(), L"rb");
    if (!file) return;
    m_records.reserve(ModelKind<Rec>::capacity);
    ReadContinuedLine(nullptr);
    while (const wchar_t* logical = ReadContinuedLine(file)) {
        if (wcsnicmp(logical, L".model", 6) != 0) continue;
        const std::wstring line = logical;
        if (!ModelKind<Rec>::Accepts(ModelTypeToken(line.c_str() + 6))) continue;
        if (m_polarity && ModelKind<Rec>::Polarity(line) != m_polarity) continue;
        m_records.push_back(ParseModelRecord(line));
    }
    std::fclose(file);
    ReadContinuedLine(nullptr);
}

template <class Rec>
void ModelList<Rec>::Load() {
    if (m_loaded) return;
    m_records.clear();
    if (m_path.empty()) m_path = g_standardFilePaths[ModelKind<Rec>::fileIndex];
    ReadModelListFile();
    m_loaded = true;
}

template <class Rec>
std::vector<Rec> ModelList<Rec>::CopyModelRecords(wchar_t polarity) {
    polarity = ToUpperLatin1(polarity);
    if (polarity != m_polarity) {
        m_polarity = polarity;
        m_loaded = false;
    }
    Load();
    std::vector<Rec> copy;
    copy.reserve(m_records.size());
    for (const Rec& rec : m_records) copy.push_back(ParseModelRecord(rec.line));
    return copy;
}

template <class Rec>
const Rec* ModelList<Rec>::FindModelRecord(const std::wstring& name) {
    Load();
    if (name.empty()) return nullptr;
    for (const Rec& rec : m_records)
        if (!wcsicmp(rec.name.c_str(), name.c_str())) return &rec;
    return nullptr;
}

template <class Rec>
const Rec* ModelList<Rec>::FindModelRecordWithPolarity(const std::wstring& name, wchar_t polarity) {
    if (polarity != m_polarity) {
        m_polarity = polarity;
        m_loaded = false;
    }
    return FindModelRecord(name);
}

template <class Rec>
void ModelList<Rec>::ResetModelList() {
    m_records.clear();
    m_polarity = 0;
    m_loaded = false;
}

template class ModelList<CBjtRec>;
template class ModelList<CDiodeRec>;
template class ModelList<CJfetRec>;
template class ModelList<CMosfetRec>;

ModelList<CBjtRec>& BjtModelList() {
    static ModelList<CBjtRec> list;
    return list;
}
ModelList<CDiodeRec>& DiodeModelList() {
    static ModelList<CDiodeRec> list;
    return list;
}
ModelList<CJfetRec>& JfetModelList() {
    static ModelList<CJfetRec> list;
    return list;
}
ModelList<CMosfetRec>& MosfetModelList() {
    static ModelList<CMosfetRec> list;
    return list;
}

const CDiodeRec* LookupDiodeModel(const std::wstring& name) { return DiodeModelList().FindModelRecord(name); }

} // namespace tarvex
