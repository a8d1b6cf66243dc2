// A time as people read it in status lines, logs and file captions: the number
// scaled to fs, ps, ns, µs, ms or s by the size of |t|.
#pragma once

#include <string>

namespace tarvex {

// "0 s", "12 fs" ... "2.5 µs" ("2.5 us" with `asciiMicro`), "3 ms", "1.5 s".
std::wstring FormatSecondsText(double t, bool asciiMicro);

} // namespace tarvex
