// The schematic and symbol inputs read as the program reads such files, for the
// two targets that fuzz them: without windows they stop there, with windows
// (fuzz/drawing) they also paint what was read.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tarvex::fuzz {

// The input as a schematic file, laid out (connectivity, bounds) as a window
// opening it lays it out; `use` (may be empty) gets the sheet before it is freed.
void ReadFuzzedSchematic(const std::uint8_t* data, std::size_t size,
                         const std::function<void(sSchematic&)>& use);

// The input as a symbol file, read by the symbol window's reader into a record
// of its own, which `inWindow` gets, and by the schematic's symbol table, after
// which `onSheet` gets the name a component finds it by (both may be empty).
void ReadFuzzedSymbol(const std::uint8_t* data, std::size_t size,
                      const std::function<void(sSymbol&)>& inWindow,
                      const std::function<void(const std::wstring& name)>& onSheet);

} // namespace tarvex::fuzz
