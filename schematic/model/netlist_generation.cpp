// The netlist of a hierarchy: title, the top sheet's element lines, one
// subcircuit per block symbol (breadth first, each once), the subcircuit
// definition files of the QRCsim mode, the default device models, the sheet's
// texts, library lines, global nets and the end.
#include "engine/core/checked_alloc.h"
#include "engine/core/dstring.h"
#include "engine/core/file_owner.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/analysis_commands.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/bus_names.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_helpers.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// The hook is a function-local static, so it is constructed on first use and can be set even while
// globals of other files are still being initialised.
std::function<void(bool, bool)>& ViewStateHook() {
    static std::function<void(bool, bool)> hook;
    return hook;
}

void PutText(std::FILE* file, const std::wstring& text) {
    WriteWideAsUTF16(text.c_str(), file);
}

// The sheet's pins as ports: each a copy of a pin name with an empty second text.
void ReplacePortsByPins(sSchematic& sheet, const sSymbol& symbol) {
    // Both strings of a port are owned by the sheet, so they are freed before the array that holds
    // them. The pointer and the count are then set together, so a symbol without pins leaves a
    // null array with a count of zero.
    for (std::uint32_t i = 0; i < sheet.nPorts; ++i) {
        std::free(sheet.port[i].name);
        std::free(sheet.port[i].extra);
    }
    std::free(sheet.port);
    sheet.port = nullptr;
    sheet.nPorts = symbol.nPins;
    if (symbol.nPins == 0) return;
    sheet.port = static_cast<sPort*>(xcalloc(symbol.nPins * sizeof(sPort)));
    for (std::uint32_t i = 0; i < symbol.nPins; ++i) {
        sheet.port[i].name = SafeWcsdup(symbol.pin[i].name);
        sheet.port[i].extra = SafeWcsdup(L"");
    }
}

// " name" per pin of the symbol, bus pins expanded (over the bridges of the sheet when given).
std::wstring PinListText(const sSymbol& symbol, const sSchematic* bridges) {
    // Each name carries its own leading space, so the result can be appended straight to a header:
    // pins IN and OUT give " IN OUT", and a symbol without pins gives an empty string.
    std::wstring out;
    for (std::uint32_t i = 0; i < symbol.nPins; ++i) {
        const wchar_t* name = symbol.pin[i].name;
        if (IsBusNetName(name)) {
            for (const std::wstring& member : ExpandBusNetNames(bridges, name)) out += L" " + member;
        } else {
            out += L" " + std::wstring(name);
        }
    }
    return out;
}

// The text is appended to the .SUBCKT line itself, so leading blanks and continuation plus signs
// are dropped: "+ W=1u" becomes " W=1u". A missing attribute, or one with nothing left after the
// skip, adds nothing.
std::wstring SpiceLine2Tail(const sSymbol& symbol) {
    const wchar_t* text = GetSymbolAttribute(&symbol, kAttrSpiceLine2);
    if (!text) return std::wstring();
    while (*text == L' ' || *text == L'\t' || *text == L'+') ++text;
    return *text ? L" " + std::wstring(text) : std::wstring();
}

// The sheet texts of the top sheet: comments on one line each, directives line
// by line, and of the analysis commands only the chosen one and one other op.
void WriteSheetTexts(std::FILE* file, const sSchematic& sheet) {
    const std::vector<const wchar_t*> chosen = CollectAnalysisCommands(&sheet);
    // The chosen command is a pointer into the text of one of the sheet's texts, not a copy. The
    // code below relies on this to tell, by address, which text and which line it came from.
    const wchar_t* analysis = chosen.empty() ? nullptr : chosen.front();
    // The end of the line is found first because the text usually runs on past it. Both blank
    // loops stop where start and end meet, so a line of blanks gives an empty string.
    const auto trimmedLine = [](const wchar_t* line) {
        const wchar_t* end = line;
        while (*end && *end != L'\r' && *end != L'\n') ++end;
        while (line < end && IsBlankChar(*line)) ++line;
        while (end > line && IsBlankChar(end[-1])) --end;
        return std::wstring(line, end);
    };
    // Declared outside the loop over the texts, so the limit of one further op command holds for
    // the whole sheet and not for each text.
    bool otherOpWritten = false;
    for (std::uint32_t t = 0; t < sheet.nTexts; ++t) {
        const sText& text = sheet.text[t];
        if (!text.isDirective) {
            FilePrintfUTF16(file, L"* %ls\n", EscapeCommentText(text.text).c_str());
            continue;
        }
        const bool rewritten = text.netlistText && text.netlistText[0];
        const wchar_t* body = rewritten ? text.netlistText : text.text;
        if (!body) continue;
        // A rewritten text holds the chosen command (if it was in this text) as the same line.
        const bool chosenHere = analysis && text.text && analysis >= text.text &&
                                analysis < text.text + std::wcslen(text.text);
        bool chosenWritten = false;
        // A run of carriage returns and line feeds counts as one line break, so empty lines
        // between directives are not passed on.
        for (const wchar_t* line = body; *line;) {
            const int kind = AnalysisCommandKind(line);
            bool write = true;
            // Ordinary directives are always written, and when no analysis was chosen the analysis
            // commands are not filtered at all.
            if (kind != kAnalysisNone && analysis) {
                bool isChosen = line == analysis;
                // In a rewritten text the line has another address than the chosen command, so the
                // two are compared by content without outer blanks. Once one line has matched, a
                // second identical one is treated as not chosen and falls under the op rule.
                if (rewritten && chosenHere && !chosenWritten && trimmedLine(line) == trimmedLine(analysis))
                    isChosen = true;
                if (isChosen) {
                    chosenWritten = true;
                } else {
                    // With a .tran chosen and two .op lines elsewhere on the sheet, the .tran and
                    // the first .op are written and the second .op is left out. Other kinds that
                    // were not chosen are dropped.
                    write = kind == kAnalysisOp && !otherOpWritten;
                    if (write) otherOpWritten = true;
                }
            }
            if (write) WriteDirectiveLine(file, line, false);
            while (*line && *line != L'\r' && *line != L'\n') ++line;
            while (*line == L'\r' || *line == L'\n') ++line;
        }
    }
}

void WriteDefaultModels(std::FILE* file, const NetlistRecord& record) {
    const SchematicModelSettings& s = SchematicModel();
    // Each kind of part the sheet uses: its default models, then its library when that file exists.
    const struct {
        bool used;
        const wchar_t* models;
        const std::wstring& library;
    } kinds[] = {
        {record.diode, L".model D D\n", s.standardDiodes},
        {record.bipolar, L".model NPN NPN\n.model PNP PNP\n", s.standardBipolars},
        {record.jfet, L".model NJF NJF\n.model PJF PJF\n", s.standardJFETs},
        {record.mosfet, L".model NMOS NMOS\n.model PMOS PMOS\n", s.standardMOSFETs},
    };
    // The built-in models go out even when the library is missing. An unset or absent library is
    // skipped without a message, so the netlist never names a file that was not there at this
    // moment.
    for (const auto& kind : kinds) {
        if (!kind.used) continue;
        PutText(file, kind.models);
        if (!kind.library.empty() && FileExists(kind.library.c_str()))
            FilePrintfUTF16(file, L".lib %ls\n", kind.library.c_str());
    }
}

std::wstring LvsDefinitionExtension() {
    return SchematicModel().netlistASSURA ? L".a" : L".l";
}

void WriteDefinitionFiles(std::FILE* file, const wchar_t* topFolder, const NetlistRecord& record) {
    if (record.subcktSymbols.empty()) return;
    PutText(file, L"\n* subcircuit definitions\n");
    std::vector<std::wstring> missing;
    // The dialect decides which definition file is looked for: .p in the normal one, .l or .a in
    // the layout-check ones.
    const bool lvs = ModelNetlistLVS();
    for (const std::int32_t index : record.subcktSymbols) {
        const sSymbol* symbol = SymbolAt(index);
        if (!symbol) continue;
        const std::wstring base = SymbolNameFromPath(symbol->name);
        std::wstring name = base + (lvs ? LvsDefinitionExtension() : L".p");
        const wchar_t* found = FindFileInSearchPaths(name.c_str(), topFolder);
        // With the ASSURA setting a second search is made with the last letter of the name
        // swapped, so opamp.a is followed by opamp.l. If that fails too, the error line names the
        // second file.
        if (!found && SchematicModel().netlistASSURA) {
            name.back() = L'l';
            found = FindFileInSearchPaths(name.c_str(), topFolder);
        }
        if (!found) {
            // A name is reported once, compared without regard to case, even if several symbols
            // lead to it. A missing file does not stop the netlist; the error stays in it as a
            // comment line.
            bool seen = false;
            for (const std::wstring& m : missing) seen = seen || EqualsNoCase(m.c_str(), name.c_str());
            if (!seen) {
                missing.push_back(name);
                FilePrintfUTF16(file, L"* ERROR:  Couldn't find subcircuit definition file, %ls, for symbol: %ls\n",
                                name.c_str(), base.c_str());
                std::fflush(file);
            }
            continue;
        }
        // The result is copied because the returned pointer is not owned here.
        const std::wstring path = found;
        FilePrintfUTF16(file, L"\n* %ls\n", path.c_str());
        FileOwner in(wfopen(path.c_str(), L"rb"));
        if (!in) continue;
        ReadTextLine(nullptr);
        while (const wchar_t* raw = ReadTextLine(in.get())) {
            std::wstring line = raw;
            // Tabs become spaces first, since both the search for the global prefix and the
            // trimming below look for spaces only.
            for (wchar_t& c : line)
                if (c == L'\t') c = L' ';
            // Outside the layout-check dialects the prefix is cut from global net names: three
            // characters after the space are erased, so "R1 $G_VDD out 1k" becomes "R1 VDD out
            // 1k". The space itself stays as separator, and the search goes on behind it, so
            // several names on one line are handled.
            if (!lvs)
                for (std::size_t at = line.find(L" $G_"); at != std::wstring::npos; at = line.find(L" $G_", at + 1))
                    line.erase(at + 1, 3);
            while (!line.empty() && (line.back() == L' ' || line.back() == L'\r' || line.back() == L'\n')) line.pop_back();
            std::size_t first = 0;
            while (first < line.size() && line[first] == L' ') ++first;
            line.erase(0, first);
            if (!line.empty()) FilePrintfUTF16(file, L"%ls\n", line.c_str());
        }
        ReadTextLine(nullptr);
    }
    if (!missing.empty()) PutText(file, L"\n");
}

// The top sheet as a subcircuit, in the layout-check dialects.
int WriteLvsTopSheet(const wchar_t* topFolder, std::FILE* file, sSchematic& sheet, NetlistRecord& record) {
    // The path without its extension is used to look for a symbol of the same name beside the
    // sheet. A sheet without a path has an empty base and takes the branch without a symbol.
    std::wstring base = sheet.path ? sheet.path : L"";
    for (const wchar_t* ext : {L".sch", L".asc"})
        if (base.size() >= 4 && EqualsNoCase(base.c_str() + base.size() - 4, ext)) base.resize(base.size() - 4);
    const sSymbol* symbol = nullptr;
    if (!base.empty() && (FileExists((base + L".asy").c_str()) || FileExists((base + L".sym").c_str())))
        symbol = LookupSymbol(base.c_str(), topFolder);
    std::wstring name, header;
    // With a symbol, the pins set the ports and their order in the header. The ports are replaced
    // before the connectivity is updated, so that the update works on the new ports.
    if (symbol) {
        ReplacePortsByPins(sheet, *symbol);
        UpdateConnectivity(&sheet);
        name = SymbolNameFromPath(symbol->name);
        header = L".SUBCKT " + name + PinListText(*symbol, nullptr) + SpiceLine2Tail(*symbol);
    } else {
        UpdateConnectivity(&sheet);
        name = sheet.path ? SchematicNameFromPath(sheet.path) : L"IC";
        header = L".SUBCKT " + name;
        bool any = false;
        // The flags are walked from last to first, and the header lists them in that order. The
        // test decrements after comparing, so the unsigned index ends correctly at zero and a
        // sheet without flags skips the loop.
        for (std::uint32_t i = sheet.nFlags; i-- > 0;)
            if (sheet.flag[i].ioKind != kFlagPlain) {
                header += L" " + std::wstring(sheet.flag[i].name);
                any = true;
            }
        if (!any && sheet.nFlags == 0) ShowModelAlertFormat(L"%ls: No nets are flagged as Inputs or Outputs.", name.c_str());
    }
    PutText(file, header + L"\n");
    const int result = NetlistComponents(topFolder, file, &sheet, record, false);
    PutText(file, L".ENDS " + name + L"\n");
    return result;
}

// The walk over the block symbols; the list grows while blocks are written.
int WriteBlockDefinitions(const wchar_t* topFolder, std::FILE* file, const sSchematic& top, NetlistRecord& record) {
    if (record.blockSymbols.empty()) return 0;
    const bool lvs = ModelNetlistLVS();
    const bool qrc = ModelQRCsimMode();
    PutText(file, L"\n* block symbol definitions\n");
    std::vector<std::wstring> missing;
    // The entry is fetched by index and the size read again on each pass, because netlisting a
    // block can append to the list, which would invalidate iterators. If the top sheet uses A and
    // B, and A uses C, the order is A, B, C.
    for (std::size_t b = 0; b < record.blockSymbols.size(); ++b) {
        const sSymbol* symbol = SymbolAt(record.blockSymbols[b]);
        if (!symbol) continue;
        // The name is copied here, before the block is opened, so it stays valid if the symbol
        // table moves during reading.
        const std::wstring name = SymbolNameFromPath(symbol->name) ? SymbolNameFromPath(symbol->name) : L"";
        const wchar_t* found = FindBlockSchematic(symbol, topFolder);
        // In the normal dialect the walk continues past a missing block, so that the alert at the
        // end can list all of them at once. The function still returns 3 then, although the text
        // is already in the file.
        if (!found) {
            bool listed = false;
            for (const std::wstring& m : missing) listed = listed || EqualsNoCase(m.c_str(), name.c_str());
            if (!listed) missing.push_back(name);
            FilePrintfUTF16(file, L"\n>>> ERROR: Couldn't find schematic for symbol: %ls\n\n", name.c_str());
            std::fflush(file);
            // The layout-check dialects stop at the first missing block; the caller reports it.
            if (lvs) break;
            continue;
        }
        const std::wstring path = found;
        int errorFlag = 0;
        // The ending picks the reader: .sch in any case is opened as binary, everything else as a
        // text schematic.
        const bool binary = path.size() >= 4 && EqualsNoCase(path.c_str() + path.size() - 4, L".sch");
        sSchematic* block = binary ? OpenBinarySchematicFile(topFolder, path.c_str(), &errorFlag, 0)
                                   : OpenSchematicFile(topFolder, path.c_str(), &errorFlag, 0);
        if (!block) return 3;
        // Symbol lookups while reading may have moved the table: look the block's symbol up again.
        symbol = SymbolAt(record.blockSymbols[b]);
        ReplacePortsByPins(*block, *symbol);
        // Must follow the port replacement and come before the port check, which compares the pins
        // with the net names of the block.
        UpdateConnectivity(block);
        std::wstring header = (lvs ? L".SUBCKT " : L".subckt ") + name;
        std::wstring gateBP, gateBN;
        // Subcircuit nodes are matched by position, so the order here is fixed: PWR, RTN, the two
        // gate nets, then the pins. An instance line that passes nodes in another order would
        // connect the wrong nets.
        if (qrc) {
            const auto value = [&](std::int32_t id) {
                const wchar_t* v = GetSymbolAttribute(symbol, id);
                return StripDollarBrackets(v ? v : L"");
            };
            // PWR and RTN are written under these fixed names, whatever the attribute holds; its
            // value only decides whether the node exists. The gate nets go in under their own
            // stripped values, and an attribute of "$[]" counts as absent.
            if (!value(kAttrPWR).empty()) header += L" PWR";
            if (!value(kAttrRTN).empty()) header += L" RTN";
            gateBP = value(kAttrGateBP);
            gateBN = value(kAttrGateBN);
            if (!gateBP.empty()) header += L" " + gateBP;
            if (!gateBN.empty()) header += L" " + gateBN;
        }
        bool portError = false;
        std::wstring messages;
        for (std::uint32_t i = 0; i < symbol->nPins; ++i) {
            const wchar_t* pin = symbol->pin[i].name;
            // Bus pins are expanded into their members and are not run through the port check;
            // single pins are.
            if (IsBusNetName(pin)) {
                for (const std::wstring& member : ExpandBusNetNames(&top, pin)) header += L" " + member;
            } else {
                header += L" " + std::wstring(pin);
                CheckBlockPort(block, portError, messages, pin);
            }
        }
        if (lvs) {
            header += SpiceLine2Tail(*symbol);
        } else if (qrc) {
            const wchar_t* line2 = GetSymbolAttribute(symbol, kAttrSpiceLine2);
            if (line2 && line2[0]) header += L" params: " + std::wstring(line2);
        }
        PutText(file, header + L"\n");
        const int result = NetlistComponents(topFolder, file, block, record, false, gateBP.c_str(), gateBN.c_str());
        // The sheet is freed before the result is looked at, so the error return does not leak it.
        FreeSchematic(block, true);
        if (result) return result;
        PutText(file, (lvs ? L".ENDS " : L".ends ") + name + L"\n\n");
        // Messages are collected over all pins and shown once per block. A shorted port ends the
        // run with 3, while unused ports alone give a warning and the walk goes on.
        if (!messages.empty()) {
            if (portError) {
                ShowModelAlertFormat(L"Netlist Error(s) in block \"%ls\":\n%ls", name.c_str(), messages.c_str());
                return 3;
            }
            ShowModelAlertFormat(L"Netlist Warning(s) in block \"%ls\":\n%ls", name.c_str(), messages.c_str());
        }
    }
    if (!missing.empty()) {
        std::wstring text = L"Missing schematic(s) of the hierarchy:";
        for (const std::wstring& m : missing) text += L"\r\n     " + m;
        ShowModelAlert(text);
        return 3;
    }
    return 0;
}

} // namespace

// Replaces any earlier hook. An empty function switches the notification off, as the caller tests
// the hook before using it.
void SetClearViewStateHook(std::function<void(bool, bool)> hook) {
    ViewStateHook() = std::move(hook);
}

// Returns true only when the ports were really replaced, so a caller can use the result as a sign
// of change. A saved symbol that does not belong to this sheet leaves it untouched.
bool ReReadPortInfo(sSchematic* sheet, const wchar_t* savedSymbolPath) {
    if (!sheet || !sheet->path || !savedSymbolPath) return false;
    std::wstring own = sheet->path;
    const std::size_t dot = own.rfind(L'.');
    const std::size_t slash = own.find_last_of(L"/\\");
    // A dot counts as the start of an extension only behind the last separator. So "lib.v2/amp"
    // keeps its folder name and becomes "lib.v2/amp.asy", while "lib/amp.asc" becomes
    // "lib/amp.asy".
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) own.resize(dot);
    own += L".asy";
    if (!EqualsNoCase(own.c_str(), savedSymbolPath)) return false;
    const sSymbol* symbol = LookupSymbol(savedSymbolPath, nullptr);
    if (!symbol) return false;
    // Unequal counts settle the matter and keep the loop from starting, so the pin array is never
    // indexed beyond its end. Names are compared with regard to case: a pin renamed from in to IN
    // counts as a change.
    bool differ = symbol->nPins != sheet->nPorts;
    for (std::uint32_t i = 0; i < sheet->nPorts && !differ; ++i)
        differ = !sheet->port[i].name || std::wcscmp(sheet->port[i].name, symbol->pin[i].name) != 0;
    if (differ) ReplacePortsByPins(*sheet, *symbol);
    return differ;
}

void ClearViewStateOfOpenSchematics(bool clear, bool renetlist) {
    // Without a hook the call does nothing.
    if (ViewStateHook()) ViewStateHook()(clear, renetlist);
}

std::wstring StripDollarBrackets(const wchar_t* value) {
    if (!value) return std::wstring();
    const std::size_t n = std::wcslen(value);
    // For "$[VDD]" the length is 6, so three characters from index 2 are taken: "VDD". The
    // shortest match, "$[]", gives an empty string; a value without the full wrapping is returned
    // unchanged.
    if (n >= 3 && value[0] == L'$' && value[1] == L'[' && value[n - 1] == L']') return std::wstring(value + 2, n - 3);
    return value;
}

std::wstring EscapeCommentText(const wchar_t* text) {
    return EscapeTextForFile(text);
}

// Looks for the port among the nets of component pins, then among wire nets, and returns silently
// at the first match. Only when both fail does it look for a reason and add a message. The error
// flag is set but never cleared, so the caller can collect over several pins with one flag.
void CheckBlockPort(const sSchematic* sheet, bool& errorFlag, std::wstring& messages, const wchar_t* port) {
    if (!sheet || !port || !port[0]) return;
    for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
        const sComp& comp = sheet->comp[c];
        const sSymbol* symbol = SymbolOfComp(&comp);
        // A component whose symbol is not found, or which has no nets assigned, cannot prove that
        // a port is used and is passed over.
        if (!symbol || !comp.net) continue;
        for (std::uint32_t k = 0; k < symbol->nPins; ++k) {
            const wchar_t* net = comp.net[k];
            if (!net) continue;
            if (EqualsNoCase(net, port)) return;
            // A pin on a bus uses every member of it, so the port may match one expanded name
            // although the bus name itself differs.
            if (IsBusNetName(net))
                for (const std::wstring& member : ExpandBusNetNames(sheet, net))
                    if (EqualsNoCase(member.c_str(), port)) return;
        }
    }
    for (std::uint32_t w = 0; w < sheet->nWires; ++w)
        if (sheet->wire[w].net && EqualsNoCase(sheet->wire[w].net, port)) return;
    // At this point no wire carries the port's name. If a flag with that name still sits on a wire
    // point, the wire took its net name from something else: flag A on a wire with net B gives
    // "Port A is shorted to B".
    const wchar_t* tiedTo = nullptr;
    for (std::uint32_t f = 0; f < sheet->nFlags; ++f) {
        if (!EqualsNoCase(sheet->flag[f].name, port)) continue;
        for (std::uint32_t w = 0; w < sheet->nWires; ++w) {
            const sWire& wire = sheet->wire[w];
            if (!wire.net) continue;
            // The flag must lie exactly on one of the wire's stored points. If several wires
            // match, the last one is named in the message.
            for (const sPoint p : wire.pnt)
                if (p.x == sheet->flag[f].pnt.x && p.y == sheet->flag[f].pnt.y) tiedTo = wire.net;
        }
    }
    if (tiedTo) {
        messages += std::wstring(L"\n   Port ") + port + L" is shorted to " + tiedTo;
        errorFlag = true;
        return;
    }
    // The error flag is left as it is, which makes this a warning in the caller.
    messages += std::wstring(L"\n   Unused port: ") + port;
}

// Returns 0 on success and a nonzero code otherwise. The file stays open and belongs to the
// caller, who must discard its contents on failure, as parts may already be written.
int GenerateNetlistFile(const wchar_t* topFolder, std::FILE* file, sSchematic* sheet) {
    if (!sheet || !file) return 3;
    if (!topFolder) topFolder = L"";
    ResetUnconnectedPinCounter();
    // The library list lives outside the record, so it is emptied before the run and again on both
    // ways out; otherwise libraries of one netlist could turn up in the next.
    ClearLibraryFiles();
    NetlistRecord record;
    const bool lvs = ModelNetlistLVS();
    int result = 0;
    if (!lvs) {
        if (sheet->path) FilePrintfUTF16(file, L"* %ls\n", sheet->path);
        else PutText(file, L"*\n");
        UpdateConnectivity(sheet);
        result = NetlistComponents(topFolder, file, sheet, record, true);
    } else {
        result = WriteLvsTopSheet(topFolder, file, *sheet, record);
    }
    // Blocks come after the top sheet because its netlisting fills the record with the block
    // symbols to start from.
    if (!result) result = WriteBlockDefinitions(topFolder, file, *sheet, record);
    if (result) {
        ClearLibraryFiles();
        return result;
    }
    // The definitions and models have to wait until the blocks are done, since those also add to
    // the record. Written earlier, they would miss parts that occur only inside a block.
    WriteDefinitionFiles(file, topFolder, record);
    WriteDefaultModels(file, record);
    WriteSheetTexts(file, *sheet);
    WriteLibraryLines(file);
    ClearLibraryFiles();
    DString globals;
    GlobalNetNames(globals);
    if (globals.m_str && globals.m_len) FilePrintfUTF16(file, L".global %ls\n", globals.m_str);
    globals.Set(nullptr);
    if (!lvs) PutText(file, L".backanno\n.end\n");
    // The stream's error state is tested as well as the flush, so a write that failed earlier, for
    // example on a full disk, also gives 3.
    return std::fflush(file) == 0 && !std::ferror(file) ? 0 : 3;
}

int WriteNetlistOfSchematic(const wchar_t* schematicPath, std::wstring* netlistPath) {
    if (!schematicPath) return 3;
    std::filesystem::path source(WideToUTF8String(schematicPath));
    std::filesystem::path target = source;
    target.replace_extension(".net");
    const std::wstring targetWide = Utf8ToWide(target.string());
    // Set before anything is opened, so the caller learns the intended path even when the call
    // fails later.
    if (netlistPath) *netlistPath = targetWide;
    const std::wstring folder = Utf8ToWide(source.parent_path().string());
    int errorFlag = 0;
    sSchematic* sheet = OpenSchematicFile(folder.c_str(), schematicPath, &errorFlag, 0);
    if (!sheet) return 3;
    // The netlist is made in a temporary file of the same folder and moved into place when whole.
    std::filesystem::path temporary = target;
    // The suffix is appended to the whole name: amp.asc gives the target amp.net and the temporary
    // file amp.net.partial. Being in the same folder, the rename stays within one file system.
    temporary += ".partial";
    // Starts as a failure, so an output file that cannot be opened needs no branch of its own.
    int result = 3;
    {
        FileOwner out(wfopen(Utf8ToWide(temporary.string()).c_str(), L"wb"));
        if (out) result = GenerateNetlistFile(folder.c_str(), out.get(), sheet);
        // The file is closed by hand because the last buffered data may fail to be written only
        // now, and the owner would not report that. Releasing it first prevents a second close,
        // and the file is closed before it is renamed.
        if (out && std::fclose(out.release()) != 0) result = 3;
    }
    FreeSchematic(sheet, true);
    std::error_code ec;
    if (result == 0) std::filesystem::rename(temporary, target, ec);
    // Covers a failed netlist as well as a failed rename. The target is removed too, so a netlist
    // from an earlier run cannot be taken for the current one.
    if (result != 0 || ec) {
        std::filesystem::remove(temporary, ec);
        std::filesystem::remove(target, ec);
        ShowModelAlert(L"Trouble making netlist file.\n\nYou should try saving this schematic in a directory with write "
                       L"permission");
        // After a failed rename the result is still 0, so 3 is returned in its place.
        return result ? result : 3;
    }
    return 0;
}

} // namespace tarvex
