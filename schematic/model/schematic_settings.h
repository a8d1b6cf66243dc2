// What the schematic model takes from the program around it: the shared
// settings (QRCsim mode, 3K4 numbers), the library's symbol folder, the
// configured search folders, global nets and constants, and where alerts go.
// The program fills these at start-up (SetSchematicModelFromStartUp); tests set
// them directly. Alerts go to
// the standard error stream until a sink is installed (the windows install one
// that shows a modal box).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {

class InterfaceVars;

struct SchematicModelSettings {
    // The shared settings; null uses a default set (QRCsim mode off, 3K4 numbers on).
    InterfaceVars* vars = nullptr;
    // The library's symbol folder (lib/sym).
    std::wstring symbolRoot;
    // Load the standard symbols first whenever a sheet's symbols are resolved.
    bool preloadStandardSymbols = true;
    // Symbol folders searched after a sheet's own folder: the user's, then the library's.
    std::vector<std::wstring> userSymbolFolders;
    std::vector<std::wstring> librarySymbolFolders;
    // The configuration's further symbol folders, searched last (not in the QRCsim mode).
    std::vector<std::wstring> configuredSymbolFolders;
    // Folders searched for included files: the project's libraries, then the model libraries.
    std::vector<std::wstring> projectLibraryFolders;
    std::vector<std::wstring> modelLibraryFolders;
    // Wires that join two pins of one component are kept (the preference
    // AllowShortedCompPins); otherwise the connectivity pass removes them.
    bool allowShortedCompPins = false;
    // The layout-check netlist dialects: LVS, and ASSURA or APT, which imply it.
    bool netlistLVS = false;
    bool netlistASSURA = false;
    bool netlistAPT = false;
    // The standard model files a netlist names after the default device models
    // (standard.dio, standard.bjt, standard.jft, standard.mos); empty when none.
    std::wstring standardDiodes;
    std::wstring standardBipolars;
    std::wstring standardJFETs;
    std::wstring standardMOSFETs;
    // Global constants of the configuration: (name, value text).
    std::vector<std::pair<std::wstring, std::wstring>> globalConstants;
};

SchematicModelSettings& SchematicModel();
// What start-up fixed for the process goes into the settings: the library's
// symbol folder, the standard model files (those that exist then or later), the
// command line's dialects and symbol modes, and the shared settings. The
// program's start calls it once, before any window opens.
void SetSchematicModelFromStartUp(InterfaceVars* vars);
bool ModelQRCsimMode();
bool ModelAccept3K4();
// Any of the layout-check dialects.
bool ModelNetlistLVS();
const InterfaceVars& ModelVars();

using ModelAlertSink = std::function<void(const std::wstring& text)>;
// Installs the function that shows the model's alerts; returns the one it replaces.
// An empty function sends them to the standard error stream again.
ModelAlertSink SetModelAlertSink(ModelAlertSink sink);
void ShowModelAlert(std::wstring_view text);
// printf-style wide format (%ls, %d) of DString::Format.
void ShowModelAlertFormat(const wchar_t* format, ...);

} // namespace tarvex
