// Reading deck numbers with SPICE scale suffixes ("4.7u", "2meg", "4k7") and
// printing values with an engineering prefix or as byte counts. Nothing here
// depends on the C locale: a decimal comma set by a GUI never changes a number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

class InterfaceVars;

// The number at the start of text[0, length) times its scale suffix. Reads
// `accept3K4` (digits after the scale letter). Empty text gives 0; no number
// or a number out of range raises a TarvexError.
double INPevaluate(const InterfaceVars& vars, const wchar_t* text, std::size_t length);

// Writes value into out (64 characters) with an engineering prefix and the
// unit text, and returns out. prefix 0 chooses the prefix by magnitude; digits
// -1 prints 8 significant digits, digits >= 0 that many decimals, digits < -1
// rounds to min(-digits, 15) significant digits first. `LvsMode` writes micro as 'u'.
wchar_t* FormatScaledValue(const InterfaceVars& vars, const wchar_t* unit, wchar_t* out, wchar_t prefix,
                           int digits, double value);

// "1023 bytes", "1.00 KB", "1.50 MB", "2.00 GB". The text is cut to fit
// length characters (terminator included); returns out.
wchar_t* FormatByteCountInto(std::uint64_t count, wchar_t* out, std::size_t length);
// The same in a per-thread 64-character buffer, valid until the next call.
const wchar_t* FormatByteCount(std::uint64_t count);

// Standard conversions of text[0, length) with U+2212 read as '-': empty text
// gives 0; leading blanks are skipped and trailing text ignored, as in
// std::stod/stoi/stoll; std::invalid_argument and std::out_of_range reach the caller.
double ParseDoubleSV(const wchar_t* text, std::size_t length);
int ParseIntSV(const wchar_t* text, std::size_t length);
std::int64_t ParseInt64SV(const wchar_t* text, std::size_t length);

} // namespace tarvex
