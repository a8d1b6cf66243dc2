// The data that opening a waveform file reads at once: complex data and text
// data whole, binary real files of at most five points whole, and nothing of
// larger binary files (their traces are loaded on demand).
#pragma once

#include <cstdio>

namespace tarvex {

class CRawSimDataSet;

// The data step of opening, with the file right after its data marker
// ("Binary:" when `binary`, else "Values:"). False when the data cannot be read
// or the header promises more than the file holds (the user is told).
bool ReadOpenTimeData(CRawSimDataSet& set, std::FILE* file, bool binary);
// Tells the user that the header's counts exceed the file.
void AlertPromisesTooMuch(CRawSimDataSet& set);

} // namespace tarvex
