// Shared steps of opening waveform files and loading their traces: header
// numbers read without the C locale, the file-size bounds of header counts, the
// variable lines read again, and the arrays of real data with their release.
#include "waveform/data/raw_read_support.h"

#include "engine/core/char_classes.h"
#include "engine/core/number_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <sys/types.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>

namespace tarvex {

namespace {

// Turns header text into bounded numbers and moves values from the file into the per-variable
// arrays. A load makes the pointer table, checks the variable lines, allocates through FreshArrays
// and then fills with StoreRows or ReadTextRealValues. Both fillers skip null entries, so
// allocating an array is what selects a variable for reading. Element sizes and row offsets follow
// from m_flags and m_nVariables, which must therefore stay the same from allocation to release.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The escape at p, "(U+" then 1 to 8 hexadecimal digits and ")": its character
// and length, or 0 when p holds none (or it names no character).
std::size_t UnicodeEscapeAt(const wchar_t* p, wchar_t& character) {
    // The tests run left to right, so a line that ends early fails at its terminator before
    // anything behind it is read.
    if (p[0] != L'(' || p[1] != L'U' || p[2] != L'+') return 0;
    std::uint32_t code = 0;
    std::size_t n = 3;
    // The limit of 11 is the three-character prefix plus eight digits, which just fit 32 bits; a
    // ninth digit fails the test for the closing parenthesis. "(U+00BD)" stops at n = 7 and yields
    // 0xBD with length 8.
    while (HexDigit(p[n]) >= 0 && n < 11)
        code = code * 16 + static_cast<std::uint32_t>(HexDigit(p[n++]));
    // A code of 0 is refused because it would end the line in the middle.
    if (n == 3 || p[n] != L')' || code == 0 || code > 0x10FFFF) return 0;
    character = static_cast<wchar_t>(code);
    return n + 1;
}

} // namespace

bool ParseHeaderCount(const wchar_t* value, std::uint64_t max, std::uint64_t& count) {
    const std::size_t n = value ? std::wcslen(value) : 0;
    std::int64_t parsed = 0;
    try {
        parsed = ParseInt64SV(value, n);
    } catch (const std::exception&) {
        return false;
    }
    // The sign is tested before the cast: -1 would turn into the largest unsigned value and pass a
    // max of UINT64_MAX. On failure count keeps its old value.
    if (parsed < 0 || static_cast<std::uint64_t>(parsed) > max) return false;
    count = static_cast<std::uint64_t>(parsed);
    return true;
}

double ParseWaveNumber(const wchar_t* text) {
    if (!text) return 0.0;
    while (IsCardWhite(*text))
        ++text;
    char ascii[128];
    std::size_t n = 0;
    // Keeps one place for the terminator, so at most 127 characters take part in the number.
    for (; text[n] && n + 1 < sizeof ascii; ++n) {
        const wchar_t c = text[n] == kMinusSign ? L'-' : text[n];
        if (c <= 0 || c >= 0x80) break;
        ascii[n] = static_cast<char>(c);
    }
    ascii[n] = 0;
    const char* first = ascii;
    bool negative = false;
    // Takes off either sign here because from_chars rejects a leading plus.
    if (*first == '+' || *first == '-') negative = *first++ == '-';
    // from_chars takes no sign of its own before a mantissa.
    if (*first == '-' || *first == '+') return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, ascii + n, value);
    if (end == first) return 0.0;
    if (error == std::errc::result_out_of_range) {
        // As wcstod: an exponent too small gives 0, one too large infinity.
        const std::string_view number(first, static_cast<std::size_t>(end - first));
        // On a range error from_chars leaves value unchanged, so the exponent's sign decides:
        // 1e-400 gives 0 and 1e400 infinity, negated below if a minus was read.
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

void DecodeUnicodeEscapes(wchar_t* line) {
    if (!line) return;
    // Writing in place works because an escape is at least five characters and shrinks to one, so
    // out never overtakes in. Replaced characters are not scanned again.
    wchar_t* out = line;
    for (const wchar_t* in = line; *in;) {
        wchar_t c = 0;
        if (const std::size_t n = UnicodeEscapeAt(in, c)) {
            *out++ = c;
            in += n;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

bool IsDataMarker(const wchar_t* line, bool& binary) {
    if (EqualsNoCase(line, L"Binary:")) {
        binary = true;
        return true;
    }
    if (EqualsNoCase(line, L"Values:")) {
        binary = false;
        return true;
    }
    return false;
}

bool BytesLeftInFile(std::FILE* file, std::uint64_t& bytes) {
    const off_t here = ::ftello(file);
    if (here < 0 || ::fseeko(file, 0, SEEK_END) != 0) return false;
    const off_t end = ::ftello(file);
    // Goes back before the end position is judged, so a failed ftello also leaves the reader where
    // it was.
    if (::fseeko(file, here, SEEK_SET) != 0 || end < 0) return false;
    bytes = end > here ? static_cast<std::uint64_t>(end - here) : 0;
    return true;
}

bool CheckedProduct(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
    // After an overflow product holds the wrapped value, so callers must test the result first.
    return !__builtin_mul_overflow(a, b, &product);
}

std::uint64_t RealRowBytes(std::uint32_t variables, bool doubles) {
    if (variables == 0) return 0;
    // Four variables take 8 + 4 * 3 = 20 bytes with floats and 32 with doubles. Zero variables are
    // handled above, since the subtraction would wrap.
    return doubles ? 8 * std::uint64_t{variables} : 8 + 4 * (std::uint64_t{variables} - 1);
}

bool SkipVariableLines(const CRawSimDataSet& set, std::FILE* file, wchar_t* line, bool& binary) {
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k) {
        if (!ReadRawHeaderLine(line, kRawLineCapacity, file, set.m_asciiHeader)) return false;
        const wchar_t* cursor = line;
        const std::wstring index(NextWordView(&cursor));
        std::uint64_t read = 0;
        // Comparing with k catches a variable line that was dropped, added or moved since the
        // table was read.
        if (!ParseHeaderCount(index.c_str(), UINT32_MAX, read) || read != k) return false;
    }
    // On success the file stands at the first data byte, the point from which ReadColumns measures
    // its offsets.
    return ReadRawHeaderLine(line, kRawLineCapacity, file, set.m_asciiHeader) && IsDataMarker(line, binary);
}

void** ValueArrays(const CRawSimDataSet& set) {
    // Null for complex data, so callers that test the result never take sample rows for pointers.
    return set.IsComplex() ? nullptr : reinterpret_cast<void**>(set.m_data);
}

bool EnsureValueArrays(CRawSimDataSet& set) {
    if (set.m_data) return true;
    if (set.m_nVariables == 0) return false;
    // The zeroed entries are null pointers, which mark each variable as not loaded.
    set.m_data = static_cast<unsigned char*>(std::calloc(set.m_nVariables, sizeof(void*)));
    return set.m_data != nullptr;
}

std::uint64_t ArrayLength(const CRawSimDataSet& set) {
    // Capacity 0 with 500 points gives 500; capacity 1000 with 500 points gives 1000, which keeps
    // the room for growth.
    return set.m_capacity > set.m_nPoints ? set.m_capacity : set.m_nPoints;
}

void ReleaseValues(CRawSimDataSet& set, std::uint32_t k) {
    void** arrays = ValueArrays(set);
    if (!arrays || k >= set.m_nVariables) return;
    if (k == 0) set.m_runStarts = {};
    std::free(arrays[k]);
    arrays[k] = nullptr;
}

void ReleaseAllValues(CRawSimDataSet& set) {
    set.m_runStarts = {};
    // For complex data the table is null, so only the block itself is freed below.
    if (void** arrays = ValueArrays(set))
        for (std::uint32_t k = 0; k < set.m_nVariables; ++k)
            std::free(arrays[k]);
    std::free(set.m_data);
    set.m_data = nullptr;
}

// Nothing is checked against the array length: the caller must keep first + count within
// ArrayLength and supply count whole rows.
void StoreRows(CRawSimDataSet& set, const unsigned char* rows, std::uint64_t stride, std::uint64_t count,
               std::uint64_t first) {
    void** arrays = ValueArrays(set);
    if (!arrays) return;
    const bool doubles = set.IsDouble();
    // One array at a time: a read of a few traces skips the others whole, and
    // each array is written in order.
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k) {
        if (!arrays[k]) continue;
        if (k == 0 || doubles) {
            double* to = static_cast<double*>(arrays[k]) + first;
            // Copied bytewise because rows need not be aligned: with two float variables a row is
            // 12 bytes, so the second axis value lies at byte 12.
            const unsigned char* from = rows + 8 * std::uint64_t{k};
            for (std::uint64_t j = 0; j < count; ++j)
                std::memcpy(to + j, from + j * stride, 8);
        } else {
            float* to = static_cast<float*>(arrays[k]) + first;
            // The axis takes 8 bytes and each float before k takes 4, so variable 3 starts at byte
            // 16.
            const unsigned char* from = rows + 8 + 4 * (std::uint64_t{k} - 1);
            for (std::uint64_t j = 0; j < count; ++j)
                std::memcpy(to + j, from + j * stride, 4);
        }
    }
}

FreshArrays::~FreshArrays() {
    if (kept_) return;
    // Only arrays made by this object go; those loaded by earlier reads survive a failure.
    for (std::uint32_t k : made_)
        ReleaseValues(set_, k);
}

bool FreshArrays::Allocate(std::uint32_t k) {
    void** arrays = ValueArrays(set_);
    if (!arrays || k >= set_.m_nVariables) return false;
    // An array that already exists is not recorded in made_, so the destructor leaves it alone.
    if (arrays[k]) return true;
    const std::uint64_t length = ArrayLength(set_);
    // Asks for at least one element, since calloc may return null for a size of zero and that
    // would look like exhausted memory.
    arrays[k] = std::calloc(length ? length : 1, ValueBytes(set_, k));
    if (!arrays[k]) return false;
    made_.push_back(k);
    return true;
}

bool ReadTextValueLine(CRawSimDataSet& set, std::FILE* file, wchar_t (&line)[kRawLineCapacity],
                       std::uint64_t p, std::uint64_t k, const wchar_t*& value) {
    if (!ReadRawHeaderLine(line, kRawLineCapacity, file, set.m_asciiHeader)) return false;
    value = line;
    // Only the first line of a point carries an index; taking that word off leaves the axis value.
    if (k != 0) return true;
    const std::wstring index(NextWordView(&value));
    std::uint64_t read = 0;
    return ParseHeaderCount(index.c_str(), UINT64_MAX, read) && read == p;
}

bool ReadTextRealValues(CRawSimDataSet& set, std::FILE* file) {
    void** arrays = ValueArrays(set);
    if (!arrays) return false;
    wchar_t line[kRawLineCapacity];
    const bool doubles = set.IsDouble();
    for (std::uint64_t p = 0; p < set.m_nPoints; ++p) {
        for (std::uint32_t k = 0; k < set.m_nVariables; ++k) {
            const wchar_t* value = nullptr;
            if (!ReadTextValueLine(set, file, line, p, k, value)) return false;
            // The skip comes after the line is read, so the file keeps step with p and k even for
            // variables not loaded.
            if (!arrays[k]) continue;
            const double v = ParseWaveNumber(value);
            if (k == 0 || doubles)
                static_cast<double*>(arrays[k])[p] = v;
            else
                static_cast<float*>(arrays[k])[p] = static_cast<float>(v);
        }
    }
    return true;
}

bool ApplyHeaderValue(CRawSimDataSet& set, int key, const wchar_t* value) {
    wchar_t** text = nullptr;
    double* number = nullptr;
    switch (key) {
    case kRawKeyTitle: text = &set.m_title; break;
    case kRawKeyDate: text = &set.m_date; break;
    case kRawKeyPlotname: text = &set.m_plotname; break;
    case kRawKeyOutput: text = &set.m_output; break;
    case kRawKeyOutputReference: text = &set.m_outputReference; break;
    case kRawKeyOffset: number = &set.m_offset; break;
    case kRawKeyBaudrate: number = &set.m_baudRate; break;
    case kRawKeyEyeDelay: number = &set.m_eyeDelay; break;
    default: return false;
    }
    // A text that has not changed keeps its allocation, so pointers to it stay valid when the
    // header is read again; a differing one is freed and copied anew.
    if (number) {
        *number = ParseWaveNumber(value);
    } else if (!*text || std::wcscmp(*text, value) != 0) {
        delete[] *text;
        *text = DupWideString(value);
    }
    return true;
}

} // namespace tarvex
