// The netlister: a schematic and the hierarchy of block sheets below it become
// the SPICE deck the engine runs. Every line is written as 16-bit little-endian
// units without a byte-order mark, ending in LF. Three dialects change the
// lines: the normal one, the layout-check dialects (LVS, ASSURA, APT) and the
// QRCsim mode. Nothing here ends the process: every failure is reported and
// returned to the caller.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

// What the component lines of one netlist record for the rest of it.
struct NetlistRecord {
    bool diode = false;
    bool bipolar = false;
    bool jfet = false;
    bool mosfet = false;
    // Symbol-table indices, unique by symbol name (case ignored).
    std::vector<std::int32_t> blockSymbols;
    std::vector<std::int32_t> subcktSymbols;
};

// Writes the netlist of the sheet and the blocks below it into the open file.
// 0 on success, 3 after an error the user was told of (the caller then deletes
// the file and says it could not be made).
int GenerateNetlistFile(const wchar_t* topFolder, std::FILE* file, sSchematic* sheet);
// The element lines of one sheet; 0, or 3 after an error alert.
int NetlistComponents(const wchar_t* topFolder, std::FILE* file, sSchematic* sheet, NetlistRecord& record,
                      bool topLevel, const wchar_t* gateBP = L"", const wchar_t* gateBN = L"");
// Reads the schematic at the path (its folder searched for symbols and blocks)
// and writes its netlist beside it with the extension ".net", through a
// temporary file that replaces the old netlist only when complete. 0 on
// success; otherwise the error code, with nothing left at the netlist path.
int WriteNetlistOfSchematic(const wchar_t* schematicPath, std::wstring* netlistPath = nullptr);

// The block's subcircuit port is used, or tied to another net (an error), or unused (a warning).
void CheckBlockPort(const sSchematic* sheet, bool& errorFlag, std::wstring& messages, const wchar_t* portName);
// The text between "$[" and a final ']', else the value itself.
std::wstring StripDollarBrackets(const wchar_t* value);

// Component rules the editor, the component editors and the reports share.
wchar_t CompPrefixLetter(const sComp* comp);
std::wstring InstanceNetlistName(const sComp* comp);
// "unconnected_pin%d" for a pin without net (a counter per netlist), the name
// of a port as it is, "0" ("GND" in the layout-check dialects) for ground.
std::wstring NetNameForNetlist(const sSchematic* sheet, const wchar_t* net);
bool IsLibrarySymbolComp(const sComp* comp);
const wchar_t* GetCompDefSub(const sComp* comp);
const wchar_t* GetCompValue2(const sComp* comp);
const wchar_t* GetCompSpiceModel(const sComp* comp);
bool IsValue2SubcktComp(const sComp* comp);
sPoint CompLocation(const sComp* comp);
bool IsLvsRemoved(const sComp* comp);
bool HasLvsLevel(const sComp* comp);
void StripBraces(std::wstring& text);
// The text of the attribute, empty when missing; the second form lowers capitals.
std::wstring CopyCompAttribute(const sComp* comp, std::int32_t id);
std::wstring CopyCompAttributeLowered(const sComp* comp, std::int32_t id);
// The pieces a generated-netlist comment of several lines is written with:
// backslashes doubled, line breaks as "\n".
std::wstring EscapeCommentText(const wchar_t* text);

// What a schematic does when a symbol was saved: when the saved path names,
// ignoring case, the block symbol the sheet implements (the sheet's own path
// with ".asy"), the symbol is looked up again and, when its pins differ from the
// sheet's ports, their names become the ports. True when the ports changed.
bool ReReadPortInfo(sSchematic* sheet, const wchar_t* savedSymbolPath);

// Hook of the editor: every open schematic window clears its view state (and
// builds its netlist again when asked). Windows install it; without them it does nothing.
void ClearViewStateOfOpenSchematics(bool clear, bool renetlist);
void SetClearViewStateHook(std::function<void(bool, bool)> hook);
// Restarts the numbering of "unconnected_pin%d" names (each netlist does).
void ResetUnconnectedPinCounter();

} // namespace tarvex
