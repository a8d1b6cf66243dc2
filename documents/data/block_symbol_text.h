// The block symbol made from a ".subckt" line: the subcircuit's name, its ports
// (half on the left, the rest on the right, in order) and its parameters, and
// the text of the .asy file laid out on the 16-unit grid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr const wchar_t* kNotOnSubcktLine =
    L"Please place the cursor on a .SUBCKT\nline and then exeucte this commmand.";
inline constexpr const wchar_t* kSubcktWithoutPorts =
    L"This .SUBCKT statement seems to have a syntax error: no ports found";

struct SubcktHeader {
    std::wstring name;
    std::vector<std::wstring> ports;
    std::wstring params; // cleaned, "" when there are none
};

// Reads the line; false with the message to show when it is not a .subckt
// line or names no ports.
bool ParseSubcktLine(std::wstring_view line, SubcktHeader& header, std::wstring& message);

// Tabs become blanks, both ends are trimmed, the blanks around each '=' go,
// "==" becomes "=" and runs of blanks become one.
std::wstring CleanSubcktParams(std::wstring_view params);

// The symbol's file name: the subcircuit's name with '/' and '\' as '_', and ".asy".
std::wstring BlockSymbolFileName(const std::wstring& name);

// The ModelFile value: the netlist's path without the first library folder
// (and its '/') that it lies in, compared ignoring case; else the whole path.
std::wstring BlockSymbolModelFile(const std::wstring& netlistPath, const std::vector<std::wstring>& libraryFolders);

// The .asy text, each line ending in LF.
std::wstring BlockSymbolText(const SubcktHeader& header, const std::wstring& modelFile);

// The batch run that writes the expanded listing of `deck` to `listing`: the
// arguments after the program's path, handed over as they are (no shell).
std::vector<std::wstring> ExpandedListingArguments(const std::wstring& deck, const std::wstring& listing);

} // namespace tarvex
