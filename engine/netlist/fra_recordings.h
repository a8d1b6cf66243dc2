// What the FRA sources record during the transient runs of a deck and hand to
// the FRA post-processing after the last run: per run the accepted times and,
// per source instance, its measurement windows with their frequencies and
// stimulus amplitudes and the sampled series (aligned with the times); the
// sources' element names and the names of their second measured outputs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvex {

struct FraSegment {
    std::vector<double> freqs;      // the frequencies excited together (Hz), ascending
    std::vector<double> amplitudes; // one stimulus amplitude per frequency
    double tStart = 0;              // measurement window (s)
    double tEnd = 0;
};

struct FraSourceData {
    std::vector<FraSegment> segments;
    // One sample per accepted time: the measured and the reference signal, and
    // the second measured output (empty when the source has none).
    std::vector<double> measured;
    std::vector<double> reference;
    std::vector<double> measured2;
    bool impedance = false; // a current stimulus: the source measures an impedance
};

struct FraRun {
    std::vector<double> times;
    std::unordered_map<std::uint64_t, FraSourceData> sources; // by instance handle
};

struct FraRecordings {
    // One per transient run with FRA sources, in run order; the sources record into the last.
    std::vector<FraRun> runs;
    std::unordered_map<std::uint64_t, std::wstring> instanceNames; // instance handle -> element name
    std::unordered_map<std::wstring, std::wstring> extraOutputs;   // element name -> second output's node name
};

} // namespace tarvex
