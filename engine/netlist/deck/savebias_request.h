// One `.savebias` card: the bias file to write and when. `analysis` is 0 (none
// given), 2 dc, 3 op or 4 tran; the temperature is in kelvin; `flags`: 1
// nosubckt, 2 repeat, 4 internal, 16 step given, 32 temp given, 64 time given,
// 128 dc/dc1 given, 256 dc2 given, 512 dc3 given.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tarvex {

enum SaveBiasFlag : std::uint16_t {
    kSaveBiasNoSubckt = 1,
    kSaveBiasRepeat = 2,
    kSaveBiasInternal = 4,
    kSaveBiasStepGiven = 16,
    kSaveBiasTempGiven = 32,
    kSaveBiasTimeGiven = 64,
    kSaveBiasDc1Given = 128,
    kSaveBiasDc2Given = 256,
    kSaveBiasDc3Given = 512,
};

struct SaveBiasRequest {
    std::filesystem::path path; // an absolute name as given, a relative one joined to the run directory
    std::int32_t analysis = 0;
    std::int32_t step = 0;
    double temperature = 0;
    double time = 0;
    double dc1 = 0;
    double dc2 = 0;
    double dc3 = 0;
    double nextSaveTime = 0; // equal to `time` when made
    std::uint16_t flags = 0;
};

} // namespace tarvex
