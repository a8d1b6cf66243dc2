// The schematic and symbol targets of a build without windows: what they read
// is laid out, but not painted.
#include "fuzz/targets/fuzz_sheet_readers.h"
#include "fuzz/targets/fuzz_targets.h"

namespace tarvex::fuzz {

int FuzzSchematicFile(const std::uint8_t* data, std::size_t size) {
    ReadFuzzedSchematic(data, size, {});
    return 0;
}

int FuzzSymbolFile(const std::uint8_t* data, std::size_t size) {
    ReadFuzzedSymbol(data, size, {}, {});
    return 0;
}

} // namespace tarvex::fuzz
