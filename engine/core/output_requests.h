// Records of the output-request cards: one WaveRequest per .wave card, consumed
// by the audio-file writer during the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

struct WaveRequest {
    std::uint16_t bits = 0;       // sample width, 1 to 32
    std::uint32_t sampleRate = 0; // samples per second
    std::filesystem::path path;   // file to write (UTF-8)
    wchar_t** channels = nullptr; // owned channel expressions, null-terminated array (sized blocks)
    std::uint16_t channelCount = 0;
    // State of the audio-file writer, zero when the record is made.
    std::FILE* file = nullptr;
    std::uint64_t writerBytes = 0;
    std::uint32_t writerCounter = 0;
    double samplePeriod = 0.0; // 1 / sampleRate
    std::uint64_t writerPosition = 0;
    double writerTime = 0.0;
    double writerLast = 0.0;
};

// Frees every request's channel names and arrays, empties the list and sets
// waveRequestCount to 0.
template <class T> void FreeWaveRequests(SolverGlobals<T>& g);

} // namespace tarvex
