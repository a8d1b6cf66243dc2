// The number reader of option values: sign, digits with an optional fraction,
// an exponent (which may itself have a fraction) or one scale letter (f p n u
// m k g t, "meg", "mil"), then unit letters skipped. Locale-independent.
#pragma once

#include <cstddef>

namespace tarvex {

// Reads the number at *cursor and returns a pointer to its value, or null when
// no number stands there (the cursor then stays). The value lives in one
// per-thread slot per number type, overwritten by the next call. In strict mode
// any text left after the number and its scale letter gives null.
template <class T> const double* ParseOptionNumber(const wchar_t** cursor, bool strict);

// The same reading as a plain function: true and the value when a number stands at *cursor.
bool ReadOptionNumber(const wchar_t** cursor, bool strict, double* value);

// Negative values give 0, others min(v, limit).
inline int ClampToLimit(long long v, int limit) {
    if (v < 0) return 0;
    return v > limit ? limit : static_cast<int>(v);
}

} // namespace tarvex
