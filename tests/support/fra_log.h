// The margins a frequency-response run writes into its log for its first
// instance: crossover frequency, phase margin, gain margin and where the phase
// crosses -180 degrees.
#pragma once

#include <cwchar>
#include <optional>
#include <string>

namespace tarvex::test_support {

struct FraLogMargins {
    double f0 = 0.0;
    double phaseMargin = 0.0;
    double gainMargin = 0.0;
    double f180 = 0.0;
};

inline std::optional<FraLogMargins> FirstFraMarginsInLog(const std::wstring& log) {
    const std::size_t at = log.find(L"FRA Instance 1: F(0dB) = ");
    if (at == std::wstring::npos) return std::nullopt;
    FraLogMargins m;
    if (std::swscanf(log.c_str() + at,
                     L"FRA Instance 1: F(0dB) = %lf Hz, Phase Margin = %lf degrees, Gain Margin = %lf dB at %lf Hz",
                     &m.f0, &m.phaseMargin, &m.gainMargin, &m.f180) != 4)
        return std::nullopt;
    return m;
}

} // namespace tarvex::test_support
