// Output-request cards. The .save, .probe and .print cards of a pass become one
// normalised, sorted, duplicate-free list of quantity names for the waveform
// writer; every .wave card becomes a WaveRequest record, consumed by the
// audio-file writer during the run. The small readers they use live here too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

struct WordNode;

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
    std::shared_ptr<void> output; // the open file of a running transient plot, the output's own type
};

// The names of every ".save", ".probe" and ".print" request text, normalised
// (v(x) gives x, x#branch gives i(x)), sorted in natural order (node2 before
// node10, voltages before currents) and without duplicates, appended to the
// state's save list through SaveListAdd. `requests` is the pass's request list.
void CollectSaveRequests(SolverGlobalsCommon& g, const WordNode* requests);
// One WaveRequest for every ".wav..." request text; raises on bad syntax.
template <class T> void CollectWaveRequests(SolverGlobals<T>& g, const WordNode* requests);
// Appends one record (the channel array is taken over) and counts it.
template <class T>
void AddWaveRequest(const wchar_t* fileName, std::uint16_t bits, std::uint32_t sampleRate, wchar_t** channels,
                    SolverGlobals<T>& g);
// Frees every request's channel names and arrays, empties the list and sets
// waveRequestCount to 0.
template <class T> void FreeWaveRequests(SolverGlobals<T>& g);

// In place: white space after '(', ',' and '[' and before ')', ',' and ']' is removed.
void TightenListPunctuation(wchar_t* text);
// Removes "v(...)", "(...)" and "[...]" wrappers from the names (at most five sweeps).
void StripProbeWrappers(wchar_t** names, std::size_t count);
// A file name after white space: in double quotes (without them) or up to white
// space. A new sized block; the cursor ends behind the name.
wchar_t* ReadFileNameToken(const wchar_t** cursor);
// Base-10 integer as std::stoi reads it (U+2212 is a minus sign); null or empty
// gives 0; no number or a value beyond int throws the standard exceptions.
int ParseInt(const wchar_t* text);
// The leading number as wcstod reads it in the "C" locale; 0 when none.
double ParseDouble(const wchar_t* text);
inline bool IsMinusChar(wchar_t c) {
    return c == L'-' || c == 0x2212;
}

// Save-name ordering: the key ("I(x)" for "x#branch"), the rank (1 for
// currents) and the natural-order comparison of two names.
std::wstring SaveNameKey(const wchar_t* name);
int SaveNameRank(const wchar_t* name);
int CompareSaveNames(const wchar_t* a, const wchar_t* b);
// The list of names of a blank-separated text: names holding '(' unchanged,
// others as their lower-case key.
WordNode* BuildSaveNameList(const wchar_t* joined);

} // namespace tarvex
