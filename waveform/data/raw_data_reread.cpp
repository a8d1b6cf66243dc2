// The full read of requested traces. The header is read again first, since a
// running simulation may have rewritten it (a new point count releases every
// loaded array); then the columns of a fast-access file are read where they lie,
// or the rows of a row-wise file in chunks of 1 MiB, each row refreshing every
// array that exists.
#include "waveform/data/raw_data_set.h"

#include "engine/core/interface_vars.h"
#include "waveform/data/raw_read_support.h"

#include <sys/types.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace tarvex {

namespace {

constexpr std::uint64_t kRowChunkBytes = std::uint64_t{1} << 20;
constexpr std::uint32_t kKindBits = kRawFlagReal | kRawFlagComplex | kRawFlagDouble;

// A new point count: every loaded array goes, the capacity with them.
void TakePointCount(CRawSimDataSet& set, std::uint64_t count) {
    if (count == set.m_nPoints) return;
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k)
        ReleaseValues(set, k);
    set.m_capacity = 0;
    set.m_nPoints = count;
}

// Header lines up to "Variables:", applied to the set; false unless they end
// there with the file's kind and precision unchanged and both counts non-zero.
bool RereadHeader(CRawSimDataSet& set, std::FILE* file, wchar_t* line) {
    std::uint32_t fileFlags = kRawFlagReal;
    for (;;) {
        if (!ReadRawHeaderLine(line, kRawLineCapacity, file, set.m_asciiHeader)) return false;
        wchar_t* value = line;
        std::uint64_t count = 0;
        const int key = ParseRawHeaderKeyword(&value);
        if (key == kRawKeyNone) return false;
        if (key == kRawKeyVariables) break;
        if (ApplyHeaderValue(set, key, value)) continue;
        switch (key) {
        case kRawKeyFlags:
            fileFlags = ParseRawFlags(value);
            set.m_flags = (set.m_flags & ~kRawFlagFastAccess) | (fileFlags & kRawFlagFastAccess);
            break;
        case kRawKeyVariableCount:
            if (!ParseHeaderCount(value, UINT32_MAX, count) || count != set.m_nVariables) return false;
            break;
        case kRawKeyPointCount:
            if (!ParseHeaderCount(value, INT64_MAX, count)) return false;
            TakePointCount(set, count);
            break;
        default:
            break; // "Command", "Backannotation" and unknown keys
        }
    }
    if (set.m_interfaceVars && set.m_interfaceVars->rereadFlagsAsDouble) fileFlags |= kRawFlagDouble;
    return ((fileFlags ^ set.m_flags) & kKindBits) == 0 && set.m_nVariables != 0 && set.m_nPoints != 0;
}

bool IsMissingRequest(const CRawSimDataSet& set, std::uint32_t k) {
    const void* const* arrays = ValueArrays(set);
    return !arrays[k] && (k == 0 || (set.m_vars[k].m_flags & kVarLoadRequest));
}

// Allocates the axis and every requested variable that is not loaded.
bool AllocateMissing(CRawSimDataSet& set, FreshArrays& fresh) {
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k)
        if (IsMissingRequest(set, k) && !fresh.Allocate(k)) return false;
    return true;
}

// Fast access: column k holds all points of variable k, after the axis column.
bool ReadColumns(CRawSimDataSet& set, std::FILE* file) {
    const off_t start = ::ftello(file);
    if (start < 0) return false;
    const std::uint64_t p = set.m_nPoints;
    void** arrays = ValueArrays(set);
    FreshArrays fresh(set);
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k) {
        if (!IsMissingRequest(set, k)) continue;
        if (!fresh.Allocate(k)) return false;
        const std::uint64_t size = ValueBytes(set, k);
        const std::uint64_t at = k == 0 ? 0 : 8 * p + (std::uint64_t{k} - 1) * p * size;
        if (::fseeko(file, start + static_cast<off_t>(at), SEEK_SET) != 0 ||
            std::fread(arrays[k], size, p, file) != p)
            return false;
    }
    fresh.Keep();
    return true;
}

// Rows in chunks of whole rows within 1 MiB (one row when a row is larger).
bool ReadRows(CRawSimDataSet& set, std::FILE* file) {
    FreshArrays fresh(set);
    if (!AllocateMissing(set, fresh)) return false;
    const std::uint64_t row = set.m_recordBytes;
    const std::uint64_t chunkRows = std::min(std::max<std::uint64_t>(kRowChunkBytes / row, 1), set.m_nPoints);
    std::vector<unsigned char> chunk(chunkRows * row);
    set.m_readQuiet = false;
    for (std::uint64_t done = 0; done < set.m_nPoints;) {
        const std::uint64_t want = std::min(chunkRows, set.m_nPoints - done);
        const std::size_t got = std::fread(chunk.data(), 1, want * row, file);
        if (got < row) return false;
        StoreRows(set, chunk.data(), row, got / row, done);
        done += got / row;
        if (got % row != 0) return false;
    }
    fresh.Keep();
    return true;
}

// A text file read again: every line, the missing arrays filled along the way.
bool ReadTextAgain(CRawSimDataSet& set, std::FILE* file) {
    FreshArrays fresh(set);
    if (!AllocateMissing(set, fresh) || !ReadTextRealValues(set, file)) return false;
    fresh.Keep();
    return true;
}

} // namespace

bool ReadRawData(CRawSimDataSet* set, std::FILE* file) {
    if (!set || !file || set->IsComplex() || !set->m_vars || !EnsureValueArrays(*set)) return false;
    wchar_t line[kRawLineCapacity];
    bool binary = false;
    if (!RereadHeader(*set, file, line) || !SkipVariableLines(*set, file, line, binary)) return false;
    set->m_recordBytes = RealRowBytes(set->m_nVariables, set->IsDouble());

    // The header's point count may have grown: it must still fit the file.
    std::uint64_t left = 0, needed = 0;
    const std::uint64_t perPoint =
        binary ? set->m_recordBytes : std::uint64_t{set->m_nVariables} * (set->m_asciiHeader ? 2 : 4);
    if (!BytesLeftInFile(file, left) || !CheckedProduct(set->m_nPoints, perPoint, needed) || needed > left)
        return false;
    if (!binary) return ReadTextAgain(*set, file);
    if (set->m_flags & kRawFlagFastAccess) return ReadColumns(*set, file);
    return ReadRows(*set, file);
}

} // namespace tarvex
