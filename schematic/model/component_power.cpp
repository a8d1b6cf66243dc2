// Component power data and the bill-of-materials helpers.
#include "schematic/model/component_power.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/power_averaging.h"
#include "frontend/base/numbers.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/net_merge.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Moves the power figures of a finished run from the engine's records into the components of a
// sheet, and answers small questions about a component for the parts list.
// CollectComponentPowerData clears a component, derives the engine's name for it, looks up its
// record and rating texts, and copies them; the first component without a match ends the walk. The
// copies belong to the component and are given up through ClearCompPowerData. The engine's records
// are cleared after the walk, so the copying has to come first. The counting helpers read
// attribute texts and leave the component as it is.
const NamedEfficiencyRecord* FindPowerRecord(const EfficiencyTables& tables, const std::wstring& key) {
    for (const NamedEfficiencyRecord& record : tables.records)
        if (EqualsNoCase(record.name.c_str(), key.c_str())) return &record;
    return nullptr;
}

// Returns null when no text carries the key, else a list one slot longer than the texts. That last
// slot is not written here, so the list's null end comes from the zeroed allocation.
wchar_t** RatingTextsFor(const SolverGlobalsCommon& engine, const std::wstring& key) {
    std::vector<const std::wstring*> texts;
    for (const auto& [element, text] : engine.ratingWarnings)
        if (EqualsNoCase(element.c_str(), key.c_str())) texts.push_back(&text);
    if (texts.empty()) return nullptr;
    auto** list = static_cast<wchar_t**>(xcalloc((texts.size() + 1) * sizeof(wchar_t*)));
    for (std::size_t i = 0; i < texts.size(); ++i) list[i] = SafeWcsdup(texts[i]->c_str());
    return list;
}

} // namespace

void ClearCompPowerData(sComp* comp) {
    if (!comp) return;
    std::free(comp->pwrLegInfo);
    comp->pwrLegInfo = nullptr;
    comp->nPwrLegs = 0;
    comp->dE = 0.0;
    comp->diss = 0.0;
    FreeRatingIssues(comp);
}

int CollectComponentPowerData(sSchematic* sheet, SolverGlobalsCommon& engine) {
    int allMatched = 1;
    if (sheet) {
        const EfficiencyTables& tables = EfficiencyOf(engine);
        std::uint32_t i = 0;
        for (; i < sheet->nComps; ++i) {
            sComp& comp = sheet->comp[i];
            ClearCompPowerData(&comp);
            const sSymbol* symbol = SymbolOfComp(&comp);
            if (comp.symIdx < 0 || !symbol || symbol->nPins == 0 || IsJumperResistor(&comp)) continue;
            std::wstring key = InstanceNetlistName(&comp);
            // Undoes the X that InstanceNetlistName puts before subcircuits: instance U1 becomes
            // XU1 there and is looked up as U1, while a resistor's R1 stays whole.
            if (!key.empty() && key[0] == L'X') key.erase(0, 1);
            sheet->powerInterval = tables.windowLength;
            bool matched = false;
            if (const NamedEfficiencyRecord* record = FindPowerRecord(tables, key)) {
                comp.diss = record->power;
                comp.dE = record->energy;
                comp.nPwrLegs = record->legCount;
                matched = true;
                if (record->legCount) {
                    comp.pwrLegInfo = static_cast<BranchStatistic*>(xcalloc(record->legCount * sizeof(BranchStatistic)));
                    for (std::uint32_t k = 0; k < record->legCount && k < record->legs.size(); ++k) {
                        const EfficiencyLegSlot& slot = record->legs[k];
                        // A leg's own copy goes before the shared entry; a leg with neither makes
                        // the component unmatched, and its partly filled figures are cleared
                        // below.
                        const PowerLegStats* entry = slot.copy ? slot.copy.get() : slot.entry;
                        if (entry) comp.pwrLegInfo[k].stats = *entry;
                        else matched = false;
                    }
                }
            } else {
                // A missing record is accepted when the pins share one net or there is nothing to
                // compare.
                matched = AllPinsOnOneNet(&comp);
            }
            comp.ratingIssues = RatingTextsFor(engine, key);
            if (!matched) {
                // What is not matched is not known: its old figures are not shown as current.
                ClearCompPowerData(&comp);
                allMatched = 0;
                break;
            }
        }
        // After a break i is the unmatched component, already cleared, so ++i starts behind it;
        // after a full walk the loop has nothing to do.
        for (++i; i < sheet->nComps; ++i) ClearCompPowerData(&sheet->comp[i]);
    }
    ClearViewStateOfOpenSchematics(true, false);
    ClearEfficiencyRecords(engine);
    return allMatched;
}

bool AllPinsOnOneNet(const sComp* comp) {
    const sSymbol* symbol = SymbolOfComp(comp);
    if (!comp || !comp->net || !symbol || symbol->nPins < 2 || !comp->net[0]) return true;
    for (std::uint32_t k = 1; k < symbol->nPins; ++k)
        if (comp->net[k] && !EqualsNoCase(comp->net[k], comp->net[0])) return false;
    return true;
}

bool IsReportedPartLetter(const sComp* comp) {
    const wchar_t letter = CompPrefixLetter(comp);
    // The zero letter is tested first because wcschr would find it, as the string's terminator.
    return letter && std::wcschr(L"RCLDJQMXZ", letter) != nullptr;
}

double InstanceCountFromText(const wchar_t* text) {
    if (!text || !text[0]) return 0.0;
    for (const wchar_t* p = text; *p;) {
        while (*p == L' ' || *p == L'\t') ++p;
        const wchar_t* word = p;
        while (*p && *p != L' ' && *p != L'\t') ++p;
        // The first word made of x and a digit wins: "BSS123 x4 x2" gives 4.
        if ((word[0] == L'X' || word[0] == L'x') && word[1] >= L'0' && word[1] <= L'9')
            return static_cast<double>(WideToInt(word + 1));
    }
    return 0.0;
}

double CompMultiplicity(const sComp* comp) {
    std::wstring joined;
    for (const std::int32_t id : {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2}) {
        const wchar_t* text = GetCompAttribute(comp, id);
        if (!joined.empty()) joined += L" ";
        joined += text ? text : L"";
    }
    for (const wchar_t* key : {L"m", L"mfact", L"mfactor"}) {
        const wchar_t* value = ModelAttributeValue(joined.c_str(), key);
        if (!value) continue;
        const double m = ParseSINumber(ModelVars(), value);
        // A zero or negative factor is passed over: "m=0 x3" falls through to the count and gives
        // 3.
        if (m > 0) return m;
    }
    return InstanceCountFromText(joined.c_str());
}

} // namespace tarvex
