// `.savebias` cards become SaveBiasRequest records of the pass: the file name
// (quoted or plain), an optional analysis word and option words with values.
#pragma once

#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>
#include <string_view>

namespace tarvex {

// Reads one card text (beginning with ".savebias"). False when the card names
// no file; otherwise fills `request`. Relative names are joined to `runDirectory`.
// A missing or non-numeric value raises "Bad .savebias syntax: ..." quoting `shown`.
bool ReadSaveBiasCard(const InterfaceVars& vars, const wchar_t* text, std::wstring_view shown,
                      const std::filesystem::path& runDirectory, SaveBiasRequest& request);

// Appends a copy when its path is not empty.
template <class T> void AddSaveBiasRequest(CKTcircuit<T>* ckt, const SaveBiasRequest& request);

} // namespace tarvex
