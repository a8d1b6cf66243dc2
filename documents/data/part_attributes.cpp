/*
 * Moves the values of schematic parts between plain structs and two text attributes of the
 * component: the value, and a SpiceLine of key=value pairs. The getters look up known keys and
 * copy their text; the setters build a new line from the struct and replace the old one, so a pair
 * that no field carries is lost on writing. Inductors and capacitors share one table-driven reader
 * and writer, while the analyser part has its own. The number helpers turn doubles into text with
 * SI suffixes, and global netlist dialect flags choose between "u" and the micro sign.
 */
#include "documents/data/part_attributes.h"

#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "frontend/base/start_up_state.h"
#include "engine/netlist/solver_globals.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_records.h"
#include "schematic/model/symbol_table.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cwchar>

namespace tarvex {

namespace {

bool IsPairWhite(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }

// The flags are read at each call, so the spelling follows the dialect in force when the text is
// made.
bool MicroAsU() { return g_netlistLVS || g_netlistASSURA || g_netlistAPT; }

std::wstring FormattedValue(const wchar_t* format, double value) {
    DString text;
    text.Format(format, value);
    // The text is copied out before the DString is set to null; a null m_str becomes an empty
    // string.
    std::wstring result = text.m_str ? text.m_str : L"";
    text.Set(nullptr);
    return result;
}

// Turns a missing attribute into empty text, because the callers assign the result to a
// std::wstring or walk along it, and neither may be done with a null pointer.
const wchar_t* CompValueText(const sComp* comp, std::int32_t id) {
    const wchar_t* text = GetCompAttribute(comp, id);
    return text ? text : L"";
}

// The key where a pair of the list begins: at the start or after white space,
// outside a quoted value, and ended by '=' or white space. A key is never read
// from inside another pair's value (a maker's name holding a 'v' is no voltage).
const wchar_t* PairStart(const wchar_t* line, const wchar_t* key) {
    const std::size_t n = std::wcslen(key);
    bool inQuote = false;
    for (const wchar_t* p = line; *p; ++p) {
        if (*p == L'"') {
            inQuote = !inQuote;
            continue;
        }
        // With key "V", the line mfg="V 1" V=25 skips the V inside the quotes and returns the last
        // one.
        if (inQuote || (p > line && !IsPairWhite(p[-1]))) continue;
        // p[n] is read only after n characters have matched, so it is at most the terminator. The
        // test after the key keeps "Rser" from matching "Rser2=1".
        if (wcsnicmp(p, key, n) == 0 && (p[n] == L'=' || IsPairWhite(p[n]))) return p;
    }
    return nullptr;
}

// PairStart finds the place and GetKeyValue then searches from there, so its first match is that
// same key. A missing key, or an identity without its opening quote, empties the field, so a
// reused struct keeps nothing old.
void ReadKey(const wchar_t* spiceLine, const wchar_t* key, bool quoted, bool spaced, std::wstring& out) {
    const wchar_t* at = PairStart(spiceLine, key);
    const wchar_t* value = at ? GetKeyValue(at, key, quoted, spaced) : nullptr;
    out = value ? value : L"";
}

// The identity texts: a placeholder is no identity.
const wchar_t* IdentityText(const std::wstring& text) {
    // The pointer leads into `text` itself, so the string has to outlive its use.
    return IsIdentityPlaceholder(text.c_str()) ? L"" : text.c_str();
}

// Replaces both attributes together. A null value leaves the value cleared without setting it
// again, which the analyser part uses, and the list is emptied for the caller.
void WriteValueAndList(sComp* comp, const wchar_t* value, DString& list) {
    ClearCompAttribute(comp, kAttrValue);
    ClearCompAttribute(comp, kAttrSpiceLine);
    if (value) SetCompAttribute(comp, kAttrValue, value);
    SetCompAttribute(comp, kAttrSpiceLine, list.m_str ? list.m_str : L"");
    list.Set(nullptr);
}

bool SameTypeNoCase(const wchar_t* a, const wchar_t* b) { return wcsicmp(a, b) == 0; }

// A library capacitor symbol changes to the one its dielectric calls for.
void ChooseCapacitorSymbol(sComp* comp, const std::wstring& type) {
    if (type.empty()) return;
    const wchar_t* target = IsPolarizedCapType(type.c_str()) ? L"polcap"
                            : IsCeramicCapType(type.c_str()) ? L"cap"
                                                             : nullptr;
    // A type in neither list leaves the symbol as it is.
    if (!target) return;
    const std::wstring folder = g_libSymPath;
    const auto libraryPath = [&](const wchar_t* name) { return folder + L"/" + name; };
    const wchar_t* current = comp->symbolName;
    const bool bare = SameTypeNoCase(current, L"polcap") || SameTypeNoCase(current, L"cap");
    // A bare "cap" or "polcap" must also pass IsLibrarySymbolComp, while a full name has to equal
    // the library path. Any other symbol stays untouched.
    const bool qualifies = (bare && IsLibrarySymbolComp(comp)) ||
                           SameTypeNoCase(current, libraryPath(L"polcap").c_str()) ||
                           SameTypeNoCase(current, libraryPath(L"cap").c_str());
    if (!qualifies) return;
    const std::wstring path = libraryPath(target);
    sSymbol* symbol = LookupSymbol(path.c_str(), nullptr);
    // Nothing has been changed yet, so a failed lookup leaves name and index agreeing with each
    // other.
    if (!symbol) return;
    // The new name keeps the form of the old one, bare or with its folder.
    const std::wstring name = bare ? std::wstring(target) : path;
    std::wcsncpy(comp->symbolName, name.c_str(), kSymbolNameChars - 1);
    // wcsncpy writes no terminator when the name fills the space.
    comp->symbolName[kSymbolNameChars - 1] = 0;
    comp->symIdx = SymbolIndexOf(symbol);
}

// The order is tied to octaveIndex: SetFraAttributes writes the entry at that index, and the
// limits in GetFraAttributes have to lead each of these numbers back to it.
constexpr const wchar_t* kOctaveTexts[] = {L"0.25", L"0.5", L"1", L"2", L"3", L"4"};

// Appends key=value, after a blank when the list holds pairs already, the value in
// double quotes when `quoted`; nothing for an empty key or value.
void AppendPair(DString& list, const wchar_t* key, const wchar_t* value, bool quoted) {
    if (!key || !*key || !value || !*value) return;
    if (list.m_len) list.AppendChar(L' ');
    list.Append(key);
    list.AppendChar(L'=');
    if (quoted) list.AppendChar(L'"');
    list.Append(value);
    if (quoted) list.AppendChar(L'"');
}

} // namespace

// The result points into `text`. An empty pattern gives null, unlike wcsstr, so callers need not
// guard against a match of no length.
const wchar_t* StrStrNoCase(const wchar_t* text, const wchar_t* pattern) {
    if (!text || !pattern || !*text || !*pattern) return nullptr;
    const std::size_t n = std::wcslen(pattern);
    const wchar_t first = ToUpperLatin1(pattern[0]);
    for (const wchar_t* p = text; *p; ++p)
        if (ToUpperLatin1(*p) == first && wcsnicmp(p, pattern, n) == 0) return p;
    return nullptr;
}

std::wstring FormatSINumberMicro(double value, bool microAsU) {
    // Without this, zero would land in the first row and come out as "0f".
    if (value == 0) return L"0";
    struct Row {
        double below, scale;
        const wchar_t* format;
    };
    // The rows must rise, as the first limit above the size wins: 4.7e-6 passes 1e-6, stops at
    // 1e-3 and is scaled by 1e6 to 4.7. Mega is spelt "Meg" because SPICE reads "M" as milli. The
    // row is chosen before %g rounds to six digits, so 999.9999 prints as "1000" and not "1K".
    const Row rows[] = {
        {1e-12, 1e15, L"%gf"}, {1e-9, 1e12, L"%gp"},  {1e-6, 1e9, L"%gn"},
        {1e-3, 1e6, microAsU ? L"%gu" : L"%g\u00B5"}, {1, 1e3, L"%gm"}, {1000, 1, L"%g"},
        {1e6, 1e-3, L"%gK"},   {1e9, 1e-6, L"%gMeg"}, {1e12, 1e-9, L"%gG"},
    };
    // Only the choice of the row uses the size; the value printed keeps its sign.
    const double a = std::fabs(value);
    for (const Row& row : rows)
        if (a < row.below) return FormattedValue(row.format, value * row.scale);
    return FormattedValue(L"%gT", value * 1e-12);
}

std::wstring FormatSINumber(double value) { return FormatSINumberMicro(value, MicroAsU()); }

void FormatSINumber(DString* out, double value) {
    if (out) out->Set(FormatSINumber(value).c_str());
}

std::wstring SINumberString(double value) { return FormatSINumber(value); }

// Finds the first occurrence of the key, even inside another word, which is why ReadKey passes
// text that starts at the pair. Null means no key or quotes that do not fit; a key with nothing
// after it can give empty text. The result lives in one static buffer that the next call
// overwrites, so it must be used or copied first.
const wchar_t* GetKeyValue(const wchar_t* text, const wchar_t* key, bool quoted, bool spaced) {
    static std::wstring buffer;
    if (!text || !key || !*text || !*key) return nullptr;
    const wchar_t* p = StrStrNoCase(text, key);
    if (!p) return nullptr;
    p += std::wcslen(key);
    if (quoted) {
        while (*p == L'=' || IsPairWhite(*p)) ++p;
        if (*p != L'"') return nullptr;
        ++p;
    } else {
        // One opening quote is allowed though not required. A second one before any value means an
        // empty pair of quotes, and the answer is null.
        bool quote = false;
        for (; *p == L'=' || IsPairWhite(*p) || *p == L'"'; ++p) {
            if (*p != L'"') continue;
            if (quote) return nullptr;
            quote = true;
        }
    }
    buffer.clear();
    if (!spaced) {
        // A quote ends the value in both modes, white space only in the unquoted one: pn="AB 12"
        // read as quoted gives AB 12.
        for (; *p && *p != L'"' && (quoted || !IsPairWhite(*p)); ++p) buffer.push_back(*p);
        return buffer.c_str();
    }
    while (*p && *p != L'"') {
        if (!IsPairWhite(*p)) {
            buffer.push_back(*p++);
            continue;
        }
        while (IsPairWhite(*p)) ++p;
        const wchar_t next = *p;
        // A spaced value runs on over white space while the next word looks like a number or a
        // brace expression. From "flist=1K 2K 5K nmax=9" comes "1K 2K 5K", since the 'n' ends it.
        // The text's end stops it too.
        const bool goesOn = (next >= L'0' && next <= L'9') || next == L'+' || next == L'-' || next == L'.' ||
                            next == L'{';
        if (!goesOn) break;
        // Of a run of white space only the last character is kept, so the numbers stay apart by
        // one.
        if (!buffer.empty()) buffer.push_back(p[-1]);
    }
    return buffer.c_str();
}

const wchar_t* GetKeyValuePlain(const wchar_t* text, const wchar_t* key) {
    return GetKeyValue(text, key, false, false);
}

// Meant for a word that may stand without a value. It has to follow the start, a blank, a tab or a
// parenthesis, and be followed by white space or '='; the result points just past that following
// character.
const wchar_t* FindPairKeyword(const wchar_t* text, const wchar_t* key) {
    if (!text || !key || !*key) return nullptr;
    const std::size_t n = std::wcslen(key);
    const wchar_t* from = text;
    while (const wchar_t* at = StrStrNoCase(from, key)) {
        const wchar_t before = at > text ? at[-1] : 0;
        const bool initial = at == from || before == L' ' || before == L'(' || before == L')' || before == L'\t';
        if (!initial) {
            from = at + 1;
            continue;
        }
        const wchar_t after = at[n];
        if (after && (IsPairWhite(after) || after == L'=')) return at + n + 1;
        from = at + n;
    }
    return nullptr;
}

void AppendKeyValue(DString& list, const wchar_t* key, const wchar_t* value) {
    AppendPair(list, key, value, false);
}

void AppendQuotedKeyValue(DString& list, const wchar_t* key, const wchar_t* value) {
    AppendPair(list, key, value, true);
}

bool IsIdentityPlaceholder(const wchar_t* text) {
    if (!text) return false;
    while (IsPairWhite(*text)) ++text;
    // Leading white space is ignored but trailing is not: " ---" is a placeholder, "--- " is not.
    return std::wcscmp(text, L"---") == 0;
}

void ClearCompAttribute(sComp* comp, std::int32_t id) {
    if (!comp) return;
    // The loop does not stop at the first match, so duplicates of an id are cleared as well. The
    // entries stay in the array and the count is unchanged.
    for (std::uint32_t i = 0; i < comp->nAttributes; ++i)
        if (comp->attribute[i].id == id) FreeAttributeStrings(&comp->attribute[i]);
}

namespace {

// One key of a part's SpiceLine and the field it fills; an identity (maker, part number,
// type) is quoted, and a placeholder there is written as no identity.
template <class Attributes> struct PartLineKey {
    const wchar_t* key;
    std::wstring Attributes::*field;
    bool identity;
};

// The keys of the inductor's and the capacitor's SpiceLine, in the order they are written.
constexpr PartLineKey<InductorAttributes> kInductorKeys[] = {
    {L"Ipk", &InductorAttributes::Ipk, false},   {L"Rser", &InductorAttributes::Rser, false},
    {L"Rpar", &InductorAttributes::Rpar, false}, {L"Cpar", &InductorAttributes::Cpar, false},
    {L"mfg", &InductorAttributes::mfg, true},    {L"pn", &InductorAttributes::pn, true},
};
constexpr PartLineKey<CapacitorAttributes> kCapacitorKeys[] = {
    {L"V", &CapacitorAttributes::V, false},       {L"Irms", &CapacitorAttributes::Irms, false},
    {L"Rser", &CapacitorAttributes::Rser, false}, {L"Lser", &CapacitorAttributes::Lser, false},
    {L"Rpar", &CapacitorAttributes::Rpar, false}, {L"Cpar", &CapacitorAttributes::Cpar, false},
    {L"mfg", &CapacitorAttributes::mfg, true},    {L"pn", &CapacitorAttributes::pn, true},
    {L"type", &CapacitorAttributes::type, true},
};

// N comes from the table, so a row added there is both read and written with no change to the
// loops.
template <class Attributes, std::size_t N>
void ReadPartLine(const wchar_t* line, const PartLineKey<Attributes> (&keys)[N], Attributes& out) {
    for (const PartLineKey<Attributes>& k : keys)
        ReadKey(line, k.key, k.identity, false, out.*k.field);
}

template <class Attributes, std::size_t N>
void AppendPartLine(DString& list, const PartLineKey<Attributes> (&keys)[N], const Attributes& in) {
    for (const PartLineKey<Attributes>& k : keys) {
        if (k.identity)
            AppendQuotedKeyValue(list, k.key, IdentityText(in.*k.field));
        else
            AppendKeyValue(list, k.key, (in.*k.field).c_str());
    }
}

} // namespace

void GetInductorAttributes(const sComp* comp, InductorAttributes& out) {
    out.L = CompValueText(comp, kAttrValue);
    ReadPartLine(CompValueText(comp, kAttrSpiceLine), kInductorKeys, out);
}

void GetCapacitorAttributes(const sComp* comp, CapacitorAttributes& out) {
    out.C = CompValueText(comp, kAttrValue);
    ReadPartLine(CompValueText(comp, kAttrSpiceLine), kCapacitorKeys, out);
}

void GetResistorAttributes(const sComp* comp, std::wstring& R) { R = CompValueText(comp, kAttrValue); }

void GetFraAttributes(const sComp* comp, FraAttributes& out) {
    const wchar_t* line = CompValueText(comp, kAttrSpiceLine);
    // `spaced` is set for the two keys whose values may hold several numbers; the others end at
    // the first white space.
    const struct {
        const wchar_t* key;
        std::wstring* field;
        bool spaced;
    } keys[] = {
        {L"delay", &out.delay, false},     {L"fstart", &out.fstart, false}, {L"fend", &out.fend, false},
        {L"fcoarse", &out.fcoarse, false}, {L"flist", &out.flist, true},    {L"nmax", &out.nmax, true},
        {L"pp0", &out.pp0, false},         {L"pp1", &out.pp1, false},       {L"f0", &out.f0, false},
        {L"f1", &out.f1, false},           {L"tavgmin", &out.tavgmin, false}, {L"tsettle", &out.tsettle, false},
        {L"intnode", &out.intnode, false},
    };
    for (const auto& k : keys) ReadKey(line, k.key, false, k.spaced, *k.field);
    // Index 2, the text "1", stands when the key is missing or its number is not above zero.
    out.octaveIndex = 2;
    if (const wchar_t* oct = GetKeyValuePlain(line, L"oct")) {
        // The number is taken at once because `oct` points into the static buffer that the lookup
        // of "enabled" below reuses.
        const double v = ParseFieldNumber(oct);
        if (v > 0)
            out.octaveIndex = v <= 0.35 ? 0 : v < 0.71 ? 1 : v < 1.414 ? 2 : v < 2.45 ? 3 : v <= 3.46 ? 4 : 5;
    }
    const wchar_t* enabled = GetKeyValuePlain(line, L"enabled");
    // A missing or empty key leaves the part enabled, matching the setter, which writes the key
    // only to disable.
    out.disabled = enabled && *enabled && WideAtoi(enabled) == 0;
    // A flag without a value, so its presence alone counts.
    out.zm = FindPairKeyword(line, L"zm") != nullptr;
}

void SetInductorAttributes(sComp* comp, const InductorAttributes& in) {
    if (!comp) return;
    DString list;
    AppendPartLine(list, kInductorKeys, in);
    WriteValueAndList(comp, in.L.c_str(), list);
}

void SetCapacitorAttributes(sComp* comp, const CapacitorAttributes& in) {
    if (!comp) return;
    DString list;
    AppendPartLine(list, kCapacitorKeys, in);
    WriteValueAndList(comp, in.C.c_str(), list);
    // IdentityText turns the placeholder into empty text, for which the symbol is left alone.
    ChooseCapacitorSymbol(comp, IdentityText(in.type));
}

// Null arguments are allowed: a null text writes no pair and a null R writes an empty value.
// Placeholders for maker and part number are dropped as in the tables.
void SetResistorAttributes(sComp* comp, const wchar_t* R, const wchar_t* tol, const wchar_t* pwr,
                           const wchar_t* mfg, const wchar_t* pn) {
    if (!comp) return;
    DString list;
    AppendKeyValue(list, L"tol", tol);
    AppendKeyValue(list, L"pwr", pwr);
    AppendQuotedKeyValue(list, L"mfg", IsIdentityPlaceholder(mfg) ? L"" : mfg);
    AppendQuotedKeyValue(list, L"pn", IsIdentityPlaceholder(pn) ? L"" : pn);
    WriteValueAndList(comp, R ? R : L"", list);
}

void SetFraAttributes(sComp* comp, const FraAttributes& in) {
    if (!comp) return;
    DString list;
    // FindPairKeyword needs white space or '=' after the flag. The oct pair below is always
    // written, so a blank always follows.
    if (in.zm) list.Append(L"zm");
    AppendKeyValue(list, L"delay", in.delay.c_str());
    AppendKeyValue(list, L"fstart", in.fstart.c_str());
    AppendKeyValue(list, L"fend", in.fend.c_str());
    // An index out of range falls back to 2, the same default the getter uses.
    const int oct = in.octaveIndex >= 0 && in.octaveIndex <= 5 ? in.octaveIndex : 2;
    AppendKeyValue(list, L"oct", kOctaveTexts[oct]);
    AppendKeyValue(list, L"fcoarse", in.fcoarse.c_str());
    // Written without quotes even when it holds blanks; the spaced reading stops at the letter
    // that begins the next key.
    AppendKeyValue(list, L"flist", in.flist.c_str());
    AppendKeyValue(list, L"nmax", in.nmax.c_str());
    AppendKeyValue(list, L"pp0", in.pp0.c_str());
    AppendKeyValue(list, L"pp1", in.pp1.c_str());
    AppendKeyValue(list, L"f0", in.f0.c_str());
    AppendKeyValue(list, L"f1", in.f1.c_str());
    AppendKeyValue(list, L"tavgmin", in.tavgmin.c_str());
    AppendKeyValue(list, L"tsettle", in.tsettle.c_str());
    if (!in.intnode.empty()) {
        // Text that already holds a quote goes in as it is, so a second pair is never put around
        // it: V(out) becomes "V(out)" with quotes, and read back it has none.
        const bool hasQuote = in.intnode.find(L'"') != std::wstring::npos;
        const std::wstring node = hasQuote ? in.intnode : L"\"" + in.intnode + L"\"";
        AppendKeyValue(list, L"intnode", node.c_str());
    }
    if (in.disabled) AppendKeyValue(list, L"enabled", L"0");
    // The null value clears the part's value attribute, as all its settings are in the SpiceLine.
    WriteValueAndList(comp, nullptr, list);
}

// Touches the value alone and leaves the SpiceLine, unlike the setters that go through
// WriteValueAndList.
void SetCompValue(sComp* comp, const wchar_t* value) {
    if (!comp) return;
    ClearCompAttribute(comp, kAttrValue);
    SetCompAttribute(comp, kAttrValue, value ? value : L"");
}

void SetInductorValue(sComp* comp, double L) {
    if (!comp) return;
    const bool u = MicroAsU();
    std::wstring text;
    // The decimals depend on the range: 4.7e-6 gives 4.7 micro with one decimal, 47e-6 gives 47
    // with none, and 3.3e-3 gives "3.3m".
    if (L < 1e-6) text = FormattedValue(L"%.0fn", L * 1e9);
    else if (L < 1e-5) text = FormattedValue(u ? L"%.1fu" : L"%.1f\u00B5", L * 1e6);
    else if (L < 1e-3) text = FormattedValue(u ? L"%.0fu" : L"%.0f\u00B5", L * 1e6);
    else if (L < 1e-2) text = FormattedValue(L"%.1fm", L * 1e3);
    else if (L < 1) text = FormattedValue(L"%.0fm", L * 1e3);
    else text = FormattedValue(L"%gH", L);
    // The empty list wipes the SpiceLine, so series resistance, maker and part number written for
    // the former value do not stay with the new one.
    DString none;
    WriteValueAndList(comp, text.c_str(), none);
}

void SetValueWithRser(sComp* comp, double v, double rser) {
    if (!comp) return;
    // 0.5 becomes "500m" and 3.3 stays "3.3". Negative numbers are below the limit too, so -5
    // becomes "-5000m", which is the same amount.
    const std::wstring text = v < 0.999 ? FormattedValue(L"%gm", v * 1000) : FormattedValue(L"%g", v);
    DString list;
    // A zero resistance writes no pair, but the old SpiceLine is still replaced by an empty one.
    if (rser != 0) list.Set(FormattedValue(L"Rser=%g", rser).c_str());
    WriteValueAndList(comp, text.c_str(), list);
}

void SetCurrentValue(sComp* comp, double i) {
    // The same limit of 0.999 with the unit added: 0.25 becomes "250mA" and 2 becomes "2A".
    SetCompValue(comp, (i < 0.999 ? FormattedValue(L"%gmA", i * 1000) : FormattedValue(L"%gA", i)).c_str());
}

void SetResistanceValue(sComp* comp, double r) {
    // K is the largest suffix used here, so 4700 gives "4.7K" and 2200000 gives "2200K".
    SetCompValue(comp, (r < 1000 ? FormattedValue(L"%g", r) : FormattedValue(L"%gK", r * 0.001)).c_str());
}

double GetCompValueNumber(const sComp* comp) { return ParseFieldNumber(CompValueText(comp, kAttrValue)); }

double ParseFieldNumber(const wchar_t* text) {
    // The parser that takes the interface variables is used once they exist; before that the plain
    // one reads the text, so the pointer is never followed while null.
    return g_interfaceVars ? ParseSINumber(*g_interfaceVars, text) : ParseSINumber(text, false);
}

bool IsPolarizedCapType(const wchar_t* type) {
    if (!type) return false;
    // The whole name has to match, apart from letter case; a longer text that merely contains one
    // of these does not count.
    for (const wchar_t* name : {L"Al electrolytic", L"Tantalum", L"POSCAP"})
        if (SameTypeNoCase(type, name)) return true;
    return false;
}

bool IsCeramicCapType(const wchar_t* type) {
    if (!type) return false;
    // No name stands in both lists, so the order of the two tests in ChooseCapacitorSymbol does
    // not matter.
    for (const wchar_t* name : {L"X7R", L"X5R", L"X8R", L"Z5U", L"Y5V", L"X7S", L"C0G", L"NP0"})
        if (SameTypeNoCase(type, name)) return true;
    return false;
}

} // namespace tarvex
