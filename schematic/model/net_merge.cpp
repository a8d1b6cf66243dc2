// Net merging and the renames that follow it.
#include "schematic/model/net_merge.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/dstring.h"
#include "engine/core/string_utils.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Gives electrically joined nets one name and carries it into wires, pins, V() references and
// state-machine texts. MergeShortedNets drops the results of the pass before, notes which
// components and texts can hold references, then merges the first two pins of jumpers and after
// them the sheet's bridges. MergePair lets PreferSecondNetName pick the surviving name, and
// RenameLoser applies it. Rewritten texts go into separate strings that serve as the source of the
// next rename, so several merges in a pass build on each other.
std::wstring MergeTrimmed(const wchar_t* begin, const wchar_t* end) {
    while (begin < end && IsBlankChar(*begin)) ++begin;
    while (end > begin && IsBlankChar(end[-1])) --end;
    return std::wstring(begin, end);
}

// Texts get 0 for ground, whatever the case of GND; RenameLoser still gives wires and pins the
// winner's own name.
const wchar_t* MergeReplacementFor(const wchar_t* newName) {
    return EqualsNoCase(newName, L"GND") ? L"0" : newName;
}

bool IsUsableJumperText(const wchar_t* text) {
    if (!text || !text[0] || text[0] == L'*' || text[0] == L';') return false;
    return !(text[0] == L'(' && text[1] == L'*');
}

// What a rename can rewrite besides nets: the components with a V() reference
// in a value and the state-machine texts, found once per merge pass.
struct RenameTargets {
    // Indices into the sheet's comp and text arrays, so neither array may be reordered or resized
    // during a merge pass.
    std::vector<std::uint32_t> comps;
    std::vector<std::uint32_t> texts;
};

RenameTargets FindRenameTargets(const sSchematic& sheet) {
    RenameTargets targets;
    for (std::uint32_t c = 0; c < sheet.nComps; ++c) {
        const sComp& comp = sheet.comp[c];
        if (!SymbolOfComp(&comp)) continue;
        for (std::uint32_t i = 0; i < comp.nAttributes; ++i)
            if (comp.attribute[i].value && wcsistr(comp.attribute[i].value, L"V(")) {
                targets.comps.push_back(c);
                // One V( is enough; without the break a component with two such attributes would
                // be listed and rewritten twice.
                break;
            }
    }
    for (std::uint32_t t = 0; t < sheet.nTexts; ++t)
        if (sheet.text[t].text && wcsistr(sheet.text[t].text, L".mach")) targets.texts.push_back(t);
    return targets;
}

void RenameLoser(sSchematic& sheet, const RenameTargets& targets, const wchar_t* loser, const wchar_t* winner) {
    for (std::uint32_t i = 0; i < sheet.nWires; ++i) {
        const wchar_t* net = sheet.wire[i].net;
        if (net && std::wcscmp(net, L"-1") != 0 && EqualsNoCase(net, loser)) sheet.wire[i].net = winner;
    }
    for (std::uint32_t c = 0; c < sheet.nComps; ++c) {
        sComp& comp = sheet.comp[c];
        const sSymbol* symbol = SymbolOfComp(&comp);
        if (!symbol || !comp.net) continue;
        for (std::uint32_t k = 0; k < symbol->nPins; ++k)
            if (comp.net[k] && EqualsNoCase(comp.net[k], loser)) comp.net[k] = winner;
    }
    for (const std::uint32_t c : targets.comps) RenameNetInCompAttributes(&sheet.comp[c], loser, winner);
    for (const std::uint32_t t : targets.texts) RenameNetInMachText(&sheet.text[t], loser, winner);
}

void MergePair(sSchematic& sheet, const RenameTargets& targets, const wchar_t* a, const wchar_t* b) {
    if (!a || !b) return;
    if (PreferSecondNetName(&sheet, a, b)) RenameLoser(sheet, targets, a, b);
    else RenameLoser(sheet, targets, b, a);
}

} // namespace

// Copies the text and rebuilds V() references argument by argument, trimming blanks around the
// names. With oldName B and replacement 0, "v(a, b)+1" becomes "V(a,0)+1": the v is written as a
// capital, a is kept, and b matches without regard to case. The caller frees the result.
wchar_t* RenameNetInVoltageRefs(const wchar_t* text, const wchar_t* oldName, const wchar_t* replacement) {
    if (!text || !oldName || !replacement || !wcsistr(text, L"V(")) return nullptr;
    std::wstring out;
    bool replaced = false;
    for (const wchar_t* p = text; *p;) {
        if (!((*p == L'V' || *p == L'v') && p[1] == L'(')) {
            out.push_back(*p++);
            continue;
        }
        out += L"V(";
        p += 2;
        for (;;) {
            const wchar_t* end = p;
            while (*end && *end != L',' && *end != L')') ++end;
            // An argument list without a closing bracket has its last part copied unchanged, even
            // if that part equals oldName.
            if (!*end) {
                out.append(p, end);
                p = end;
                break;
            }
            const std::wstring argument = MergeTrimmed(p, end);
            if (EqualsNoCase(argument.c_str(), oldName)) {
                out += replacement;
                replaced = true;
            } else {
                out += argument;
            }
            out.push_back(*end);
            p = end + 1;
            if (*end == L')') break;
        }
    }
    return replaced ? SafeWcsdup(out.c_str()) : nullptr;
}

void RenameNetInCompAttributes(sComp* comp, const wchar_t* oldName, const wchar_t* newName) {
    if (!comp || !oldName || !oldName[0] || !newName || !newName[0]) return;
    const wchar_t* replacement = MergeReplacementFor(newName);
    for (std::uint32_t i = 0; i < comp->nAttributes; ++i) {
        sAttribute& a = comp->attribute[i];
        if (!a.value || !a.value[0]) continue;
        // Starts from the earlier result, so with a renamed to b and then b to c, V(a) ends as
        // V(c).
        const wchar_t* source = a.renamed && a.renamed[0] ? a.renamed : a.value;
        if (wchar_t* renamed = RenameNetInVoltageRefs(source, oldName, replacement)) {
            // source may point into the old string, so it is freed after the new one is built.
            std::free(a.renamed);
            a.renamed = renamed;
        }
    }
}

void RenameNetInMachText(sText* text, const wchar_t* oldName, const wchar_t* newName) {
    if (!text || !oldName || !oldName[0] || !newName || !newName[0]) return;
    const wchar_t* source = text->netlistText && text->netlistText[0] ? text->netlistText : text->text;
    if (!source || !wcsistr(source, L".mach")) return;
    const wchar_t* replacement = MergeReplacementFor(newName);
    std::vector<std::wstring> lines;
    bool changed = false;
    for (const wchar_t* p = source; *p;) {
        const wchar_t* end = p;
        while (*end && *end != L'\r' && *end != L'\n') ++end;
        std::wstring line = MergeTrimmed(p, end);
        p = end;
        while (*p == L'\r' || *p == L'\n') ++p;
        if (line.empty()) continue;
        if (StartsWithNoCase(L".out", line.c_str())) {
            std::size_t rest = 0;
            while (rest < line.size() && !IsBlankChar(line[rest])) ++rest;
            while (rest < line.size() && IsBlankChar(line[rest])) ++rest;
            // Output lines may hold a bracketed net without the V, so one is borrowed for the
            // rename and skipped by result + 1. For a renamed to b, ".out (a)" becomes "V(a)",
            // then "V(b)", and is stored as ".output (b)".
            const std::wstring prefixed = L"V" + line.substr(rest);
            if (wchar_t* result = RenameNetInVoltageRefs(prefixed.c_str(), oldName, replacement)) {
                line = std::wstring(L".output ") + (result + 1);
                std::free(result);
                changed = true;
            }
        } else if (StartsWithNoCase(L".rule", line.c_str())) {
            if (wchar_t* result = RenameNetInVoltageRefs(line.c_str(), oldName, replacement)) {
                line = result;
                std::free(result);
                changed = true;
            }
        }
        lines.push_back(line);
    }
    // Without a match nothing is stored, so the netlist text stays as it was; with one, the
    // trimmed lines are joined without the blank ones.
    if (!changed) return;
    std::wstring joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += L"\r\n";
        joined += lines[i];
    }
    std::free(text->netlistText);
    text->netlistText = SafeWcsdup(joined.c_str());
}

// Outside the QRCsim mode a part with prefix R is judged by its value alone: the usable texts,
// joined and freed of comments, must read exactly 0, so 0.0 or "0 tc=1" is no jumper. Other parts,
// and R parts in the QRCsim mode, are judged by the symbol's name.
bool IsJumperResistor(const sComp* comp) {
    const sSymbol* symbol = SymbolOfComp(comp);
    if (!symbol) return false;
    const wchar_t* prefix = GetCompPrefix(comp);
    if (!ModelQRCsimMode() && (prefix[0] == L'R' || prefix[0] == L'r')) {
        DString joined;
        joined.Set(L"");
        bool any = false;
        for (const std::int32_t id : {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2}) {
            const wchar_t* text = GetCompAttribute(comp, id);
            if (!IsUsableJumperText(text)) continue;
            if (any) joined.AppendChar(L' ');
            joined.Append(text);
            any = true;
        }
        joined.StripComment();
        joined.TrimLeft();
        joined.TrimRight();
        const bool jumper = joined.m_str && std::wcscmp(joined.m_str, L"0") == 0;
        joined.Set(nullptr);
        return jumper;
    }
    const std::wstring name = symbol->name;
    const auto endsWithJumper = [&](std::size_t stem) {
        // "jumper" ends at stem, with a separator before it (or nothing but the extension).
        if (stem < 6 || !EqualsNoCase(name.substr(stem - 6, 6).c_str(), L"jumper")) return false;
        return stem == 6 || name[stem - 7] == L'/' || name[stem - 7] == L'\\';
    };
    // Ten characters are jumper plus a dot and a three-letter extension; the test also keeps
    // size() - 4 from wrapping below zero. In lib/jumper.sym the stem ends at 10 and the slash
    // stands at 3.
    if (name.size() < 10) return false;
    if (endsWithJumper(name.size())) return true;
    return name[name.size() - 4] == L'.' && endsWithJumper(name.size() - 4);
}

void MergeShortedNets(sSchematic* sheet) {
    if (!sheet) return;
    for (std::uint32_t c = 0; c < sheet->nComps; ++c)
        for (std::uint32_t i = 0; i < sheet->comp[c].nAttributes; ++i) {
            // Old results must go first: the renames prefer them as their source and would
            // otherwise carry names over from the previous pass.
            std::free(sheet->comp[c].attribute[i].renamed);
            sheet->comp[c].attribute[i].renamed = nullptr;
        }
    for (std::uint32_t t = 0; t < sheet->nTexts; ++t) {
        std::free(sheet->text[t].netlistText);
        sheet->text[t].netlistText = nullptr;
    }
    const RenameTargets targets = FindRenameTargets(*sheet);
    for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
        const sComp& comp = sheet->comp[c];
        const sSymbol* symbol = SymbolOfComp(&comp);
        if (!symbol || symbol->nPins < 2 || !comp.net || !comp.net[0] || !comp.net[1]) continue;
        if (!IsJumperResistor(&comp)) continue;
        // Nets are read afresh here, so a chain works: after a jumper joins a and b under a, the
        // next one drawn from b to c reads a and c.
        MergePair(*sheet, targets, comp.net[0], comp.net[1]);
    }
    for (std::uint32_t b = 0; b < sheet->nBridges; ++b)
        MergePair(*sheet, targets, sheet->bridge[b].name[0], sheet->bridge[b].name[1]);
}

} // namespace tarvex
