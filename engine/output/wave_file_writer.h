// Sound files of a transient: one RIFF WAVE file of PCM samples per .wave
// request, one channel per trace, sampled at a fixed rate from the analysis
// points by straight-line interpolation. A file is complete only after Finish;
// until then the samples go to a temporary file beside it, which Finish
// renames over the target; an abandoned file is removed and an older file of
// the same name survives.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {

class GENinstance;
template <class T> struct RunDesc;

// Bytes of the sample container for 1 to 32 bits: 1 up to 8, 2 up to 16, 3 up to 24, else 4.
unsigned WaveSampleBytes(unsigned bits);
// Writes the sample of v (clamped to [-1, 1]; NaN stored as 0) into out[0, B),
// little-endian, with the low 8 B - bits bits cleared.
void EncodeWaveSample(double v, unsigned bits, unsigned char* out);

// Where a card asked its file to go and how far it may be trusted. The name is
// taken literally ("$NAME" and "~" are not expanded: a deck is data, and its
// cards may come from included files). A card from the deck itself writes
// where it asks. A card read from a library (`fromLibrary`) or a protected
// file (`origin` not 0) writes only below the deck folder: no absolute path,
// no ".." or symbolic link leading out; the text of a protected card never
// appears in a message.
struct WaveFileTarget {
    std::filesystem::path path;       // as written on the card
    std::filesystem::path deckFolder; // relative paths are joined to it
    std::int32_t origin = 0;
    bool fromLibrary = false;
};

// The path that is opened: relative paths joined to the deck folder. Raises for
// a confined card whose path leads out of the deck folder.
std::filesystem::path ResolveWaveFilePath(const WaveFileTarget& target);

// The RIFF writer of one file. No allocation after Open.
class WaveFileWriter {
public:
    WaveFileWriter() = default;
    ~WaveFileWriter(); // an unfinished file is abandoned

    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

    // Creates the temporary file beside the target and writes the 44-byte
    // header with both size fields 0; sampling starts at time 0 with every
    // channel at 0.
    void Open(const WaveFileTarget& target, std::uint16_t bits, std::uint32_t sampleRate,
              std::uint16_t channelCount);
    // One analysis point: `values` holds one value per channel at time t.
    // Writes every sample frame due up to t; nothing for t < 0.
    void AddPoint(double t, const double* values);
    // Writes both size fields, closes the file and renames it over the target.
    void Finish();
    // Closes and removes the unfinished file; the target is left as it was.
    void Abandon();

    bool IsOpen() const { return m_file != nullptr; }
    std::uint32_t SamplesWritten() const { return m_samplesWritten; }

private:
    void WriteChecked(const void* bytes, std::size_t size);

    std::FILE* m_file = nullptr;
    std::filesystem::path m_target;    // where Finish puts the file
    std::filesystem::path m_temporary; // where it is written until then
    std::wstring m_shownPath; // the path as messages show it
    std::uint16_t m_bits = 0;
    std::uint16_t m_channelCount = 0;
    unsigned m_sampleBytes = 0;
    std::uint32_t m_samplesWritten = 0;
    double m_sampleInterval = 0.0;
    double m_nextSampleTime = 0.0;
    double m_previousTime = 0.0;
    std::int64_t m_sizePosition = 0;
    std::int64_t m_dataSizePosition = 0;
    std::vector<double> m_previous;     // each channel's value at the previous point
    std::vector<unsigned char> m_frame; // one encoded sample frame
};

// Writes a whole file from saved waveform data: times[i] with columns[c][i]
// the value of channel c at that time.
void WriteWaveFile(const WaveFileTarget& target, std::uint16_t bits, std::uint32_t sampleRate,
                   const std::vector<double>& times, const std::vector<std::vector<double>>& columns);

// Where one channel takes its value: a device current when `current` is set,
// else the solution entry of `node`.
template <class T> struct WaveChannel {
    std::uint32_t node = 0;
    GENinstance* instance = nullptr;
    DeviceValueFn<T> current = nullptr;
};

// Resolves the traces of a request: "name" is a node ("gnd" is ground),
// "Prefix(device)" one of the device's current entries (prefix compared
// without regard to case). Raises with the system's messages otherwise.
template <class T>
std::vector<WaveChannel<T>> ResolveWaveChannels(CKTcircuit<T>* ckt, const wchar_t* const* traces,
                                                std::uint16_t count);
// The present value of every channel into values[0, channels.size()).
template <class T>
void WaveChannelValues(CKTcircuit<T>* ckt, const std::vector<WaveChannel<T>>& channels, double* values);

// The .wave outputs of a transient plot, one per request of the solver state.
// BeginPlot opens them, every point adds the samples due up to its time (the
// circuit time less the .tran start time), EndPlot finishes them. A file that
// cannot be created, written or finished is reported in the run log and
// dropped, and the run goes on; a trace that names nothing raises.
template <class T> void WaveOutputsBegin(RunDesc<T>& plot);
template <class T> void WaveOutputsSample(RunDesc<T>& plot, double time);
template <class T> void WaveOutputsFinish(RunDesc<T>& plot);

} // namespace tarvex
