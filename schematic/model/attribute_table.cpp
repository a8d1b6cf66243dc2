// The attribute-name table and the attribute access rules of symbols and
// components. Window numbers 0 (InstName), 3 (Value), 38-40 (SpiceModel,
// SpiceLine, SpiceLine2) and 123 (Value2) are the ones symbol and schematic
// files carry in WINDOW lines; the others are numbered after them.
#include "schematic/model/attribute_table.h"

#include "engine/core/char_classes.h"
#include "engine/core/checked_alloc.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/analysis_commands.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace tarvex {

namespace {

struct AttributeRow {
    const wchar_t* name;
    // Must equal the row's position, because AttributeRowById indexes the list with the id instead
    // of searching it.
    std::int32_t id;
    // A separate numbering from the id: SpiceModel has id 4 and window 38, while window 4 belongs
    // to Description, id 9. SetWindowIn translates from one to the other.
    std::int32_t window;
    bool evaluated;
};

// The built-in list, in id order.
constexpr AttributeRow kAttributeRows[kAttributeTableRows] = {
    {L"InstName", kAttrInstName, 0, false},
    {L"Type", kAttrType, 1, false},
    {L"Prefix", kAttrPrefix, 2, false},
    {L"Value", kAttrValue, 3, true},
    {L"SpiceModel", kAttrSpiceModel, 38, false},
    {L"Value2", kAttrValue2, 123, true},
    {L"SpiceLine", kAttrSpiceLine, 39, true},
    {L"SpiceLine2", kAttrSpiceLine2, 40, true},
    {L"SpiceLine3", kAttrSpiceLine3, 41, true},
    {L"Description", kAttrDescription, 4, false},
    {L"ModelFile", kAttrModelFile, 5, false},
    {L"Def_Sub", kAttrDefSub, 6, false},
    {L"XDef_Sub", kAttrXDefSub, 7, false},
    {L"XDef_Tub", kAttrXDefTub, 8, false},
    {L"Sim_Level", kAttrSimLevel, 9, false},
    {L"PWR", kAttrPWR, 10, false},
    {L"RTN", kAttrRTN, 11, false},
    {L"GATE_BP", kAttrGateBP, 12, false},
    {L"GATE_BN", kAttrGateBN, 13, false},
    {L"Multi", kAttrMulti, 14, true},
    {L"Length", kAttrLength, 15, true},
    {L"Width", kAttrWidth, 16, true},
    {L"Area", kAttrArea, 17, true},
    {L"DArea", kAttrDArea, 18, true},
    {L"DPerim", kAttrDPerim, 19, true},
    {L"Impedance", kAttrImpedance, 20, true},
    {L"NRS", kAttrNRS, 21, true},
    {L"NRD", kAttrNRD, 22, true},
    {L"AS", kAttrAS, 23, true},
    {L"AD", kAttrAD, 24, true},
    {L"PS", kAttrPS, 25, true},
    {L"PD", kAttrPD, 26, true},
    {L"LVS_Type", kAttrLvsType, 27, false},
    {L"LVS_LDD", kAttrLvsLdd, 28, false},
    {L"LVS_Value_Delta", kAttrLvsValueDelta, 29, false},
    {L"LVS_Short", kAttrLvsShort, 30, false},
    {L"LVS_Remove", kAttrLvsRemove, 31, false},
    {L"LVS_Level", kAttrLvsLevel, 32, false},
};

struct AttributeTableState {
    bool parsed = false;
    // Cleared whenever ParseAttributeTable refills byName in id order, so that the next lookup
    // sorts again before its binary search.
    bool sorted = false;
    std::array<const AttributeRow*, kAttributeTableRows> byName{};
};

// The state is created on the first call, so lookups also work while other static objects are
// still being initialized.
AttributeTableState& AttributeTableStore() {
    static AttributeTableState state;
    return state;
}

const AttributeRow* AttributeRowById(std::int32_t id) {
    if (id < 0 || id >= kAttributeTableRows) return nullptr;
    return &kAttributeRows[id];
}

// Case-insensitive comparison that skips '_' and blanks on both sides.
bool LooseNameEquals(const wchar_t* a, const wchar_t* b) {
    const auto skip = [](const wchar_t*& p) {
        while (*p == L'_' || IsBlankChar(*p)) ++p;
    };
    // Skipping before each comparison, the last one included, also drops separators at the end:
    // "def sub_" equals "Def_Sub". The names match only if both run out together.
    for (;;) {
        skip(a);
        skip(b);
        if (!*a || !*b) return !*a && !*b;
        if (ToLowerLatin1(*a) != ToLowerLatin1(*b)) return false;
        ++a;
        ++b;
    }
}

// The caller owns the copy. Null stays null, but a value of blanks becomes an allocated empty
// string, and the getters treat the two differently.
wchar_t* TrimmedAttributeCopy(const wchar_t* value) {
    if (!value) return nullptr;
    while (IsBlankChar(*value)) ++value;
    std::size_t n = std::wcslen(value);
    while (n > 0 && IsBlankChar(value[n - 1])) --n;
    // Only n characters are copied below, so the terminator is the extra zeroed character of this
    // allocation.
    wchar_t* copy = xwcalloc(n + 1);
    std::wmemcpy(copy, value, n);
    return copy;
}

sAttribute* FindAttributeIn(sAttribute* list, std::uint32_t n, std::int32_t id) {
    for (std::uint32_t i = 0; i < n; ++i)
        if (list[i].id == id) return &list[i];
    return nullptr;
}

// Only null pointers are passed over; an empty renamed or computed string still wins over the
// entered value.
const wchar_t* MostDerivedText(const sAttribute* a) {
    if (!a) return nullptr;
    if (a->renamed) return a->renamed;
    if (a->computed) return a->computed;
    return a->value;
}

// Stores a trimmed copy of the value under the id, appending the attribute when missing.
sAttribute* SetAttributeIn(sAttribute*& list, std::uint32_t& n, std::int32_t id, const wchar_t* value) {
    sAttribute* a = FindAttributeIn(list, n, id);
    if (a) {
        // Drops the renamed and computed strings too, which would otherwise go on hiding the new
        // value in MostDerivedText. The value passed in must not be one of these strings, since it
        // is copied only afterwards.
        FreeAttributeStrings(a);
    } else {
        // The array may move here, so sAttribute and sTextWindow pointers fetched earlier from the
        // same list are invalid once an attribute has been appended.
        list = static_cast<sAttribute*>(xrealloc(list, (n + 1) * sizeof(sAttribute)));
        a = &list[n++];
        // The zeroed string pointers let a later FreeAttributeStrings run on an attribute that
        // never had a value.
        std::memset(a, 0, sizeof *a);
        a->id = id;
        a->window.justify = kWindowNotPlaced;
    }
    a->value = TrimmedAttributeCopy(value);
    return a;
}

void SetWindowIn(sAttribute*& list, std::uint32_t& n, std::int32_t windowNumber, sTextWindow window) {
    std::int32_t id = -1;
    for (const AttributeRow& row : kAttributeRows)
        if (row.window == windowNumber) id = row.id;
    // A window number without a table row is dropped silently, and the list stays unchanged.
    if (id < 0) return;
    sAttribute* a = FindAttributeIn(list, n, id);
    // An attribute created just for its window has a null value, so GetCompAttribute still falls
    // back to the symbol's text.
    if (!a) a = SetAttributeIn(list, n, id, nullptr);
    a->window = window;
}

} // namespace

void ParseAttributeTable() {
    AttributeTableState& s = AttributeTableStore();
    for (int i = 0; i < kAttributeTableRows; ++i) s.byName[i] = &kAttributeRows[i];
    s.parsed = true;
    s.sorted = false;
}

void SortAttributeTable() {
    AttributeTableState& s = AttributeTableStore();
    if (!s.parsed) ParseAttributeTable();
    // The order must come from the same comparison that LookupAttributeId gives to lower_bound, or
    // the binary search would miss names.
    std::sort(s.byName.begin(), s.byName.end(),
              [](const AttributeRow* a, const AttributeRow* b) { return wcsicmp(a->name, b->name) < 0; });
    s.sorted = true;
}

std::int32_t LookupAttributeId(const wchar_t* name) {
    if (!name || !name[0]) return -1;
    AttributeTableState& s = AttributeTableStore();
    if (!s.sorted) SortAttributeTable();
    const auto it = std::lower_bound(s.byName.begin(), s.byName.end(), name, [](const AttributeRow* row,
                                                                                const wchar_t* key) {
        return wcsicmp(row->name, key) < 0;
    });
    // lower_bound gives only the first row not less than the name, so equality has to be checked
    // separately.
    if (it != s.byName.end() && EqualsNoCase((*it)->name, name)) return (*it)->id;
    // Skipped characters do not fit the sorted order, so the loose match scans every row: "spice
    // model" finds SpiceModel this way.
    for (const AttributeRow& row : kAttributeRows)
        if (LooseNameEquals(row.name, name)) return row.id;
    std::int32_t id = 0;
    for (const wchar_t* p = name; *p; ++p) {
        if (!IsDigit(*p)) return -1;
        id = id * 10 + (*p - L'0');
        // Checking after each digit keeps id small enough that the next multiplication cannot
        // overflow. "205" goes 2, 20, 205; "1024" is refused at its last digit. Accepted numbers
        // from 38 up have no table row, so AttributeNameById gives null for them.
        if (id >= 1024) return -1;
    }
    return id;
}

const wchar_t* AttributeNameById(std::int32_t id) {
    const AttributeRow* row = AttributeRowById(id);
    return row ? row->name : nullptr;
}

std::int32_t AttributeWindowNumber(std::int32_t id) {
    const AttributeRow* row = AttributeRowById(id);
    return row ? row->window : -1;
}

bool IsEvaluatedAttribute(std::int32_t id) {
    const AttributeRow* row = AttributeRowById(id);
    return row && row->evaluated;
}

const sSymbol* SymbolOfComp(const sComp* comp) {
    if (!comp) return nullptr;
    if (comp->symIdx >= 0) return SymbolAt(comp->symIdx);
    return comp->tmpSym;
}

sAttribute* FindCompAttribute(const sComp* comp, std::int32_t id) {
    return comp ? FindAttributeIn(comp->attribute, comp->nAttributes, id) : nullptr;
}

const wchar_t* GetCompAttribute(const sComp* comp, std::int32_t id) {
    // An empty string of the component's own is not null, so it hides the symbol's text; only an
    // attribute that is missing or has no strings falls through.
    if (const wchar_t* own = MostDerivedText(FindCompAttribute(comp, id))) return own;
    const sSymbol* sym = SymbolOfComp(comp);
    return sym ? MostDerivedText(FindAttributeIn(sym->attribute, sym->nAttributes, id)) : nullptr;
}

// Gives the entered value alone, without renamed or computed strings and without the symbol
// fallback. The pointer belongs to the attribute and ends with the next set.
const wchar_t* GetCompOwnAttribute(const sComp* comp, std::int32_t id) {
    const sAttribute* a = FindCompAttribute(comp, id);
    return a ? a->value : nullptr;
}

const wchar_t* GetCompInstName(const sComp* comp) {
    const wchar_t* name = GetCompOwnAttribute(comp, kAttrInstName);
    return name ? name : L"";
}

const wchar_t* GetCompPrefix(const sComp* comp) {
    const wchar_t* own = GetCompOwnAttribute(comp, kAttrPrefix);
    // Here an empty own prefix does fall through to the symbol, unlike in GetCompAttribute.
    if (own && own[0]) return own;
    return GetSymbolPrefix(SymbolOfComp(comp));
}

// Turns a missing prefix into an empty string, so callers such as NormalizeValueSuffix can read
// the first character without a null check.
const wchar_t* GetSymbolPrefix(const sSymbol* symbol) {
    const wchar_t* prefix = GetSymbolAttribute(symbol, kAttrPrefix);
    return prefix ? prefix : L"";
}

const wchar_t* GetSymbolAttribute(const sSymbol* symbol, std::int32_t id) {
    if (!symbol) return nullptr;
    const sAttribute* a = FindAttributeIn(symbol->attribute, symbol->nAttributes, id);
    return a ? a->value : nullptr;
}

// The result points into the symbol's attribute array and lasts only until an attribute is
// appended to it.
const sTextWindow* GetSymbolWindow(const sSymbol* symbol, std::int32_t id) {
    if (!symbol) return nullptr;
    const sAttribute* a = FindAttributeIn(symbol->attribute, symbol->nAttributes, id);
    return a ? &a->window : nullptr;
}

// False when the symbol lacks the attribute or the window is null. The leading member of the
// window, which the two window setters fill with 0, is not compared.
bool IsSymbolDefaultWindow(const sSymbol* symbol, const sTextWindow* window, std::int32_t id) {
    const sTextWindow* own = GetSymbolWindow(symbol, id);
    return own && window && own->justify == window->justify && own->font == window->font &&
           own->pnt.x == window->pnt.x && own->pnt.y == window->pnt.y;
}

void SetCompAttribute(sComp* comp, std::int32_t id, const wchar_t* value) {
    if (comp) SetAttributeIn(comp->attribute, comp->nAttributes, id, value);
}

void SetSymbolAttribute(sSymbol* symbol, std::int32_t id, const wchar_t* value) {
    if (symbol) SetAttributeIn(symbol->attribute, symbol->nAttributes, id, value);
}

void SetCompWindow(sComp* comp, std::int32_t windowNumber, std::int32_t x, std::int32_t y, std::int32_t justify,
                   std::int32_t font) {
    if (comp) SetWindowIn(comp->attribute, comp->nAttributes, windowNumber, {0, {x, y}, justify, font});
}

void SetSymbolWindowByNumber(sSymbol* symbol, std::int32_t windowNumber, std::int32_t x, std::int32_t y,
                             std::int32_t justify, std::int32_t font) {
    if (symbol) SetWindowIn(symbol->attribute, symbol->nAttributes, windowNumber, {0, {x, y}, justify, font});
}

void RefreshCompAttributeValues(sComp* comp) {
    if (!comp) return;
    for (std::uint32_t i = 0; i < comp->nAttributes; ++i) {
        // The renamed and entered strings stay, so GetCompAttribute returns the entered text again
        // unless the attribute is renamed.
        std::free(comp->attribute[i].computed);
        comp->attribute[i].computed = nullptr;
    }
}

void NormalizeValueSuffix(sComp* comp) {
    const wchar_t* prefix = GetCompPrefix(comp);
    const wchar_t letter = ToUpperLatin1(prefix[0]);
    // The empty prefix must be ruled out first, because wcschr also finds the terminating zero and
    // would accept it.
    if (!letter || !std::wcschr(L"CEFGHILRV", letter)) return;
    sAttribute* a = FindCompAttribute(comp, kAttrValue);
    if (!a || !a->value) return;
    // The value is edited in place; each change below overwrites characters one for one, so its
    // length stays the same.
    wchar_t* p = a->value;
    while (IsBlankChar(*p)) ++p;
    if (*p == L'+' || *p == L'-' || *p == kMinusSign) ++p;
    const wchar_t* digits = p;
    while (IsDigit(*p) || *p == L'.') ++p;
    // A value without a leading number, such as "{Rload}", is left as it is.
    if (p == digits) return;
    // An exponent counts only with a digit after the 'e' or its sign. In "1e-3U" the scan passes
    // "e-3" and reaches 'U', which becomes 'u'.
    if ((*p == L'e' || *p == L'E') && (IsDigit(p[1]) || ((p[1] == L'-' || p[1] == L'+') && IsDigit(p[2])))) {
        p += 2;
        while (IsDigit(*p)) ++p;
    }
    // Has to be tested before the single letters, or "10MEG" would become "10mEG" instead of
    // "10Meg". "4.7M" fails this test and becomes "4.7m".
    if (ToLowerLatin1(p[0]) == L'm' && ToLowerLatin1(p[1]) == L'e' && ToLowerLatin1(p[2]) == L'g') {
        p[0] = L'M';
        p[1] = L'e';
        p[2] = L'g';
    } else if (*p == L'M' || *p == L'N' || *p == L'P' || *p == L'U') {
        *p = ToLowerLatin1(*p);
    }
}

// True for prefix X with a Value2 and no ModelFile, where an empty ModelFile counts as none. A
// null symbol has an empty prefix and gives false.
bool IsValue2SubcktSymbol(const sSymbol* symbol) {
    const wchar_t* prefix = GetSymbolPrefix(symbol);
    if (!EqualsNoCase(prefix, L"X")) return false;
    const wchar_t* value2 = GetSymbolAttribute(symbol, kAttrValue2);
    const wchar_t* modelFile = GetSymbolAttribute(symbol, kAttrModelFile);
    return value2 && value2[0] && (!modelFile || !modelFile[0]);
}

bool IsOpCommand(const wchar_t* line) {
    if (!line) return false;
    while (IsBlankChar(*line)) ++line;
    return AnalysisCommandKind(line) == kAnalysisOp;
}

// The mask needs room for the text length plus one byte. "_RST_ A" gives 0 2 2 2 0 1 1 and the
// final 1.
void ComputeOverbarMask(const wchar_t* text, std::uint8_t* mask) {
    if (!text) {
        mask[0] = 1;
        return;
    }
    bool open = false;
    std::size_t i = 0;
    for (; text[i]; ++i) {
        const wchar_t c = text[i];
        const bool wordStart = i == 0 || IsBlankChar(text[i - 1]) || text[i - 1] == L'\r' || text[i - 1] == L'\n';
        // An underscore inside a word with no open overbar is ordinary text, so "A_B" gives 1 1 1.
        if (c == L'_' && (open || wordStart)) {
            mask[i] = 0;
            open = !open;
            continue;
        }
        // Closing before the mask is written leaves the blank itself plain: "_AB C" gives 0 2 2 1
        // 1.
        if (IsBlankChar(c)) open = false;
        mask[i] = open ? 2 : 1;
    }
    mask[i] = 1;
}

void FreeAttributeStrings(sAttribute* a) {
    std::free(a->value);
    std::free(a->computed);
    std::free(a->renamed);
    // Nulling the pointers makes a second call harmless and lets SetAttributeIn reuse the
    // attribute.
    a->value = a->computed = a->renamed = nullptr;
}

} // namespace tarvex
