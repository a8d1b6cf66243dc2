// Entry points of the fuzz targets. Each takes one input of arbitrary bytes, runs
// it through a reader of outside input and returns 0; an input the reader rejects
// ends with the engine's own error, which the target swallows. Anything else (a
// crash, a sanitizer report, a leak, a hang) is a finding. The same functions are
// driven by libFuzzer (fuzz/libfuzzer_main.cpp) and by the replay test of the
// normal build, which runs every seed and every kept finding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex::fuzz {

// A netlist deck: reading, parameters and .func, subcircuit expansion, the flat
// deck down to the circuit.
int FuzzDeck(const std::uint8_t* data, std::size_t size);
// A deck-time expression (with a small parameter table) and the behavioural
// expression tokenizer.
int FuzzExpression(const std::uint8_t* data, std::size_t size);
// A PWL `file=` table.
int FuzzPwlFile(const std::uint8_t* data, std::size_t size);
// A wave file played as a stimulus.
int FuzzWaveFile(const std::uint8_t* data, std::size_t size);
// A waveform (.raw) file of any layout: the header, then every point.
int FuzzRawFile(const std::uint8_t* data, std::size_t size);
// A schematic (.asc) file, laid out as a window opens it and, in a build with
// windows, painted as the schematic window paints it (fuzz/drawing).
int FuzzSchematicFile(const std::uint8_t* data, std::size_t size);
// A symbol (.asy) file, read as the symbol window and a schematic read it and,
// in a build with windows, painted in the symbol window and placed on a sheet.
int FuzzSymbolFile(const std::uint8_t* data, std::size_t size);
// The plot settings (.plt) of a waveform.
int FuzzPlotSettings(const std::uint8_t* data, std::size_t size);
// A zip archive of the bundle: its directory, then every file entry unpacked.
int FuzzZipArchive(const std::uint8_t* data, std::size_t size);
// The update server's release record, plain or gzip-compressed.
int FuzzReleaseRecord(const std::uint8_t* data, std::size_t size);
// A part database (standard.cap, .ind, .bead, .res) read as each kind; what
// reads is written again and must read back the same.
int FuzzComponentDatabase(const std::uint8_t* data, std::size_t size);

} // namespace tarvex::fuzz
