// The mathematical constants the engine, its devices and the waveform code share,
// in double precision. Templated code that needs them in its own number type
// converts (`R(kPi)`) or keeps a typed copy beside its templates.
#pragma once

#include <limits>
#include <numbers>

namespace tarvex {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
inline constexpr double kHalfPi = std::numbers::pi / 2;
inline constexpr double kDegreesToRadians = std::numbers::pi / 180.0;
inline constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

inline constexpr double kLn2 = std::numbers::ln2;
inline constexpr double kLn10 = std::numbers::ln10;
// log10(e): a natural logarithm times it is the decimal one.
inline constexpr double kLog10E = std::numbers::log10e;

// What an expression or a data read gives where there is no value to give.
inline constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace tarvex
