// Attributes of symbols and components: the table of attribute names with their
// ids and text-window numbers, and the access rules. A component's text for an
// attribute is its most derived string (renamed, else computed, else entered),
// falling back to its symbol's; values set are trimmed of blanks at both ends.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>

namespace tarvex {

// Ids of the attribute table's rows; a file may also name an attribute by a
// decimal id below 1024.
enum AttributeId : std::int32_t {
    kAttrInstName = 0,
    kAttrType,
    kAttrPrefix,
    kAttrValue,
    kAttrSpiceModel,
    kAttrValue2,
    kAttrSpiceLine,
    kAttrSpiceLine2,
    kAttrSpiceLine3,
    kAttrDescription,
    kAttrModelFile,
    kAttrDefSub,
    kAttrXDefSub,
    kAttrXDefTub,
    kAttrSimLevel,
    kAttrPWR,
    kAttrRTN,
    kAttrGateBP,
    kAttrGateBN,
    kAttrMulti,
    kAttrLength,
    kAttrWidth,
    kAttrArea,
    kAttrDArea,
    kAttrDPerim,
    kAttrImpedance,
    kAttrNRS,
    kAttrNRD,
    kAttrAS,
    kAttrAD,
    kAttrPS,
    kAttrPD,
    kAttrLvsType,
    kAttrLvsLdd,
    kAttrLvsValueDelta,
    kAttrLvsShort,
    kAttrLvsRemove,
    kAttrLvsLevel,
    kAttributeTableRows
};

// Builds the name table and its sorted index (start-up calls both; lookups
// build them on first use too).
void ParseAttributeTable();
void SortAttributeTable();

// The id of a name (case ignored, then ignoring '_' and blanks too), else a
// decimal number below 1024; -1 when none or for an empty name.
std::int32_t LookupAttributeId(const wchar_t* name);
const wchar_t* AttributeNameById(std::int32_t id);
// The window number of the id, -1 when the id is not in the table.
std::int32_t AttributeWindowNumber(std::int32_t id);
// Whether the QRCsim mode evaluates the attribute's expressions.
bool IsEvaluatedAttribute(std::int32_t id);

// The symbol a component draws: its table entry, else its own symbol; null when none.
const sSymbol* SymbolOfComp(const sComp* comp);

sAttribute* FindCompAttribute(const sComp* comp, std::int32_t id);
const wchar_t* GetCompAttribute(const sComp* comp, std::int32_t id);
const wchar_t* GetCompOwnAttribute(const sComp* comp, std::int32_t id);
const wchar_t* GetCompInstName(const sComp* comp);
const wchar_t* GetCompPrefix(const sComp* comp);
const wchar_t* GetSymbolPrefix(const sSymbol* symbol);
const wchar_t* GetSymbolAttribute(const sSymbol* symbol, std::int32_t id);
const sTextWindow* GetSymbolWindow(const sSymbol* symbol, std::int32_t id);
bool IsSymbolDefaultWindow(const sSymbol* symbol, const sTextWindow* window, std::int32_t id);

void SetCompAttribute(sComp* comp, std::int32_t id, const wchar_t* value);
void SetSymbolAttribute(sSymbol* symbol, std::int32_t id, const wchar_t* value);
void SetCompWindow(sComp* comp, std::int32_t windowNumber, std::int32_t x, std::int32_t y, std::int32_t justify,
                   std::int32_t font);
void SetSymbolWindowByNumber(sSymbol* symbol, std::int32_t windowNumber, std::int32_t x, std::int32_t y,
                             std::int32_t justify, std::int32_t font);

// Frees the computed strings of the component's attributes.
void RefreshCompAttributeValues(sComp* comp);
// Engineering suffix of the Value after its leading number, for prefixes C E F
// G H I L R V: "M" not before "eg" is milli, "meg" in any case "Meg", and N, P,
// U are lowered.
void NormalizeValueSuffix(sComp* comp);
bool IsValue2SubcktSymbol(const sSymbol* symbol);
bool IsOpCommand(const wchar_t* line);
// One byte per character (and a final 1): 0 for the '_' markers of an overbar,
// 1 plain, 2 under an overbar. An overbar opens with '_' at the start of a word
// and closes at the next '_' or at the end of the word.
void ComputeOverbarMask(const wchar_t* text, std::uint8_t* mask);

// Frees an attribute's three strings.
void FreeAttributeStrings(sAttribute* attribute);

} // namespace tarvex
