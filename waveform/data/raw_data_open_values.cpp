// The open-time data read. Every size taken from the header is checked against
// the bytes the file still holds before it sizes an allocation: binary data
// need their full rows, text data at least two characters per value.
#include "waveform/data/raw_data_open_values.h"

#include "engine/core/interface_vars.h"
#include "engine/core/platform_shims.h"
#include "engine/core/text_cursor.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/raw_read_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tarvex {

namespace {

constexpr std::uint64_t kSmallFilePoints = 5;
constexpr std::uint64_t kSmallChunkBytes = 65536;

void Alert(CRawSimDataSet& set, const wchar_t* text) {
    if (set.m_interfaceVars && set.m_interfaceVars->callBacks) set.m_interfaceVars->callBacks->Alert(text);
}

// Whether `values` items of `bytes` each fit in the `left` bytes of the file.
bool Fits(std::uint64_t values, std::uint64_t bytes, std::uint64_t left) {
    std::uint64_t total = 0;
    return CheckedProduct(values, bytes, total) && total <= left;
}

// A text file holds one line per value, each at least a character and its end.
bool TextFits(const CRawSimDataSet& set, std::uint64_t left) {
    std::uint64_t values = 0;
    return CheckedProduct(set.m_nPoints, set.m_nVariables, values) &&
           Fits(values, set.m_asciiHeader ? 2 : 4, left);
}

// Text complex data: each value is the real part, a comma and the imaginary part.
bool ReadTextComplexRows(CRawSimDataSet& set, std::FILE* file, double* block) {
    wchar_t line[kRawLineCapacity];
    const std::uint64_t n = set.m_nVariables;
    for (std::uint64_t p = 0; p < set.m_nPoints; ++p) {
        for (std::uint64_t k = 0; k < n; ++k) {
            const wchar_t* cursor = nullptr;
            if (!ReadTextValueLine(set, file, line, p, k, cursor)) return false;
            const double re = ParseWaveNumber(NextRawValueToken(&cursor));
            while (*cursor == L',' || IsCardWhite(*cursor))
                ++cursor;
            const double im = ParseWaveNumber(NextRawValueToken(&cursor));
            block[(p * n + k) * 2] = re;
            block[(p * n + k) * 2 + 1] = im;
        }
    }
    return true;
}

// Complex data are always read whole, into one block with room for ten more rows.
bool ReadComplexData(CRawSimDataSet& set, std::FILE* file, bool binary, std::uint64_t left) {
    set.m_recordBytes = 16 * std::uint64_t{set.m_nVariables};
    if (binary ? !Fits(set.m_nPoints, set.m_recordBytes, left) : !TextFits(set, left)) {
        AlertPromisesTooMuch(set);
        return false;
    }
    std::uint64_t blockBytes = 0;
    if (!CheckedProduct(set.m_recordBytes, set.m_nPoints, set.m_dataBytes) ||
        __builtin_add_overflow(set.m_dataBytes, 160 * std::uint64_t{set.m_nVariables}, &blockBytes) ||
        !(set.m_data =
              static_cast<unsigned char*>(binary ? std::malloc(blockBytes) : std::calloc(1, blockBytes)))) {
        Alert(set,
              L"Complex data file too large!\n\nYou'll need to re-run the simulation with fewer frequency "
              L"datapoints or fewer saved traces.");
        return false;
    }
    // A sweep of many points fills tens of megabytes at once: large pages spare
    // the read a fault for every small one.
    AdviseLargePages(set.m_data, blockBytes);
    if (binary) {
        // The read fills the rows: only the room after them is cleared, not
        // the tens of megabytes the read writes again.
        std::memset(set.m_data + set.m_dataBytes, 0, blockBytes - set.m_dataBytes);
        return std::fread(set.m_data, 1, set.m_dataBytes, file) == set.m_dataBytes;
    }
    return ReadTextComplexRows(set, file, reinterpret_cast<double*>(set.m_data));
}

// A binary file of at most five points: every variable, in chunks of whole rows.
// A read that returns nothing ends the data (the point count drops to the rows
// read); one that returns part of a row fails.
bool ReadSmallBinary(CRawSimDataSet& set, std::FILE* file) {
    FreshArrays fresh(set);
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k)
        if (!fresh.Allocate(k)) return false;
    const std::uint64_t row = set.m_recordBytes;
    const std::uint64_t chunkRows = std::min(kSmallChunkBytes / row + 1, set.m_nPoints);
    std::vector<unsigned char> chunk(chunkRows * row);
    std::uint64_t done = 0;
    while (done < set.m_nPoints) {
        const std::uint64_t want = std::min(chunkRows, set.m_nPoints - done);
        const std::size_t got = std::fread(chunk.data(), 1, want * row, file);
        if (got == 0) {
            set.m_nPoints = done;
            break;
        }
        if (got % row != 0) return false;
        StoreRows(set, chunk.data(), row, got / row, done);
        done += got / row;
    }
    fresh.Keep();
    return true;
}

bool ReadTextRealData(CRawSimDataSet& set, std::FILE* file) {
    FreshArrays fresh(set);
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k)
        if (!fresh.Allocate(k)) return false;
    if (!ReadTextRealValues(set, file)) return false;
    fresh.Keep();
    return true;
}

} // namespace

void AlertPromisesTooMuch(CRawSimDataSet& set) {
    Alert(set, L"The waveform file's header promises more data than the file holds.");
}

bool ReadOpenTimeData(CRawSimDataSet& set, std::FILE* file, bool binary) {
    std::uint64_t left = 0;
    if (!BytesLeftInFile(file, left)) return false;
    if (set.IsComplex()) return ReadComplexData(set, file, binary, left);

    set.m_recordBytes = RealRowBytes(set.m_nVariables, set.IsDouble());
    if (binary ? !Fits(set.m_nPoints, set.m_recordBytes, left) : !TextFits(set, left)) {
        AlertPromisesTooMuch(set);
        return false;
    }
    if (!EnsureValueArrays(set)) return false;
    if (binary) {
        if (set.m_nPoints > kSmallFilePoints || (set.m_flags & kRawFlagFastAccess)) return true;
        return ReadSmallBinary(set, file);
    }
    set.m_dataBytes = set.m_recordBytes * set.m_nPoints; // within the file's size, checked above
    return ReadTextRealData(set, file);
}

} // namespace tarvex
