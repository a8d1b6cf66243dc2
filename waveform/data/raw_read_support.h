// The steps that opening a waveform file and loading its traces share: header
// values read as numbers, the bounds that a header's counts must keep within the
// file, the variable lines read again, and the per-variable arrays of real data
// (entry 0 the axis as doubles, the others floats or doubles, null while not
// loaded), allocated with the C library as the data set frees them.
#pragma once

#include "waveform/data/raw_data_set.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tarvex {

// Every reader passes this capacity to ReadRawHeaderLine.
inline constexpr std::size_t kRawLineCapacity = 1024;

// Header counts: a decimal integer (U+2212 read as a minus sign, empty text 0).
// False for a text that is no number or a count outside [0, max].
bool ParseHeaderCount(const wchar_t* value, std::uint64_t max, std::uint64_t& count);
// A number with the semantics of wcstod (U+2212 read as a minus sign): the
// longest number at the start after white space, 0 when there is none.
double ParseWaveNumber(const wchar_t* text);
// Replaces each "(U+" hexadecimal ")" escape of an 8-bit header line by the
// character it names, in place.
void DecodeUnicodeEscapes(wchar_t* line);
// The keys that opening a file and reading its header again treat alike: the
// texts (Title, Date, Plotname, Output, Output Reference) and the numbers
// (Offset, Baudrate, Eye Diagram delay) replace what the set holds. False for
// every other key, which the caller handles.
bool ApplyHeaderValue(CRawSimDataSet& set, int key, const wchar_t* value);
// True for "Binary:" or "Values:" (either case); `binary` tells which.
bool IsDataMarker(const wchar_t* line, bool& binary);

// Bytes from the current position to the end of the file; false when the file
// cannot tell (the position is left where it was).
bool BytesLeftInFile(std::FILE* file, std::uint64_t& bytes);
// a * b, false on overflow.
bool CheckedProduct(std::uint64_t a, std::uint64_t b, std::uint64_t& product);

// Bytes of one row of real data in the file and of one value of variable k.
std::uint64_t RealRowBytes(std::uint32_t variables, bool doubles);
inline std::size_t ValueBytes(const CRawSimDataSet& set, std::uint32_t k) {
    return k == 0 || set.IsDouble() ? 8 : 4;
}

// Reads the variable lines again (each must begin with its index) and the line
// after them, which must be "Binary:" or "Values:".
bool SkipVariableLines(const CRawSimDataSet& set, std::FILE* file, wchar_t* line, bool& binary);

// The pointer array of real data; made (all entries null) when missing.
void** ValueArrays(const CRawSimDataSet& set);
bool EnsureValueArrays(CRawSimDataSet& set);
// Points every array holds: the larger of the point count and the capacity.
std::uint64_t ArrayLength(const CRawSimDataSet& set);
// Releases the array of variable k (k = 0 the axis) and nulls its entry.
void ReleaseValues(CRawSimDataSet& set, std::uint32_t k);
// Releases every array and the pointer array itself.
void ReleaseAllValues(CRawSimDataSet& set);
// Stores `count` rows of the file's binary real layout, `stride` bytes apart,
// as points first, first + 1, ... into every array that exists.
void StoreRows(CRawSimDataSet& set, const unsigned char* rows, std::uint64_t stride, std::uint64_t count,
               std::uint64_t first);

// The arrays one read allocates. Unless the read succeeds and says so, they are
// released again, so a failed read never leaves zeros that count as loaded.
class FreshArrays {
public:
    explicit FreshArrays(CRawSimDataSet& set) : set_(set) {}
    ~FreshArrays();
    FreshArrays(const FreshArrays&) = delete;
    FreshArrays& operator=(const FreshArrays&) = delete;
    // Allocates ArrayLength values for variable k; false when memory runs out.
    bool Allocate(std::uint32_t k);
    void Keep() { kept_ = true; }

private:
    CRawSimDataSet& set_;
    std::vector<std::uint32_t> made_;
    bool kept_ = false;
};

// Reads the line of value k of point p of a "Values:" block into `line` and sets `value` to the
// value's text; the line of a point's first value opens with the point's index, which must be p.
// False at a missing line or a wrong index.
bool ReadTextValueLine(CRawSimDataSet& set, std::FILE* file, wchar_t (&line)[kRawLineCapacity],
                       std::uint64_t p, std::uint64_t k, const wchar_t*& value);

// Values of a "Values:" file: per point one line with the index and the axis
// value, then one line per further variable. Fills every array that exists;
// false at a missing line or a wrong index.
bool ReadTextRealValues(CRawSimDataSet& set, std::FILE* file);

} // namespace tarvex
