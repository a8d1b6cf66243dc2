// Header layout (little-endian): "RIFF", data bytes + 36, "WAVE", "fmt ", 16,
// PCM 1, channels, rate, byte rate, block align, bits as given, "data", data
// bytes; then frames of one B-byte sample per channel in trace order.
#include "engine/output/wave_file_writer.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/task_job.h"
#include "engine/core/file_utils.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_records.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <system_error>

namespace tarvex {

namespace {

void PutU16(unsigned char* at, std::uint32_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(unsigned char* at, std::uint32_t v) {
    PutU16(at, v & 0xFFFFu);
    PutU16(at + 2, v >> 16);
}

bool Confined(const WaveFileTarget& t) {
    return t.origin != 0 || t.fromLibrary;
}

// True when `inner` is `folder` itself or lies below it (both normalised).
bool LiesBelow(const std::filesystem::path& inner, const std::filesystem::path& folder) {
    const std::filesystem::path rel = inner.lexically_relative(folder);
    if (rel.empty() || rel == ".") return false;
    const std::filesystem::path first = *rel.begin();
    return first != "..";
}

[[noreturn]] void RefuseConfined(const WaveFileTarget& t) {
    RaiseTarvexErrorStr(L"A .wave statement of a library may only write into the netlist's folder: {:s}",
                        MessagePath(t.origin, WideFromPath(t.path).c_str()));
}

} // namespace

unsigned WaveSampleBytes(unsigned bits) {
    if (bits <= 8) return 1;
    if (bits <= 16) return 2;
    if (bits <= 24) return 3;
    return 4;
}

void EncodeWaveSample(double v, unsigned bits, unsigned char* out) {
    const unsigned bytes = WaveSampleBytes(bits);
    std::uint32_t container = 0; // the B-byte container as an unsigned pattern
    if (!std::isnan(v)) {
        v = std::clamp(v, -1.0, 1.0);
        if (bytes == 1) {
            container = static_cast<std::uint32_t>(std::lround(127.0 * v + 128.0));
        } else if (bytes == 2) {
            container = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * v)));
        } else if (bytes == 3) {
            const auto full = static_cast<std::int32_t>(std::lround(2147483647.0 * v));
            container = (static_cast<std::uint32_t>(full) >> 8) & 0xFFFFFFu;
        } else {
            // Truncation toward zero; |2147483647 v| never exceeds the range after the clamp.
            container = static_cast<std::uint32_t>(static_cast<std::int32_t>(2147483647.0 * v));
        }
        const unsigned unused = 8 * bytes - std::min(bits, 8 * bytes);
        container &= ~((std::uint32_t{1} << unused) - 1u);
    }
    for (unsigned i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(container >> (8 * i));
}

std::filesystem::path ResolveWaveFilePath(const WaveFileTarget& t) {
    const std::filesystem::path& given = t.path;
    if (!Confined(t)) return given.has_root_directory() ? given : t.deckFolder / given;

    if (given.empty() || given.has_root_directory() || given.has_root_name()) RefuseConfined(t);
    std::error_code ec;
    std::filesystem::path folder = t.deckFolder.empty() ? std::filesystem::current_path(ec) : t.deckFolder;
    if (ec) RefuseConfined(t);
    folder = std::filesystem::absolute(folder, ec).lexically_normal();
    if (ec) RefuseConfined(t);
    const std::filesystem::path joined = (folder / given).lexically_normal();
    if (!LiesBelow(joined, folder)) RefuseConfined(t);
    // Symbolic links, in the folders on the way or as the file itself, must
    // not lead out either.
    const std::filesystem::path realFolder = std::filesystem::weakly_canonical(folder, ec);
    if (ec) RefuseConfined(t);
    const std::filesystem::path realTarget = std::filesystem::weakly_canonical(joined, ec);
    if (ec || !LiesBelow(realTarget, realFolder)) RefuseConfined(t);
    // A link as the file itself is refused even when it dangles: opening it
    // would create its target wherever that is.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(joined, ec))) RefuseConfined(t);
    return joined;
}

WaveFileWriter::~WaveFileWriter() { Abandon(); }

void WaveFileWriter::Abandon() { AbandonReplacingFile(m_file, m_temporary); }

void WaveFileWriter::WriteChecked(const void* bytes, std::size_t size) {
    if (std::fwrite(bytes, 1, size, m_file) != size)
        RaiseTarvexErrorU64(L"Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?",
                            size);
}

void WaveFileWriter::Open(const WaveFileTarget& target, std::uint16_t bits, std::uint32_t sampleRate,
                          std::uint16_t channelCount) {
    Abandon();
    m_target = ResolveWaveFilePath(target);
    m_shownPath = MessagePath(target.origin, WideFromPath(m_target).c_str());
    bool notRegular = false;
    m_file = OpenReplacingFile(m_target, m_temporary, "wb", &notRegular);
    if (!m_file)
        RaiseTarvexErrorStr(L"Trouble creating output .wav file: {:s}", m_shownPath + NotRegularFileNote(notRegular));

    m_bits = bits;
    m_channelCount = channelCount;
    m_sampleBytes = WaveSampleBytes(bits);
    m_samplesWritten = 0;
    m_sampleInterval = 1.0 / static_cast<double>(sampleRate);
    m_nextSampleTime = 0.0;
    m_previousTime = 0.0;
    m_previous.assign(channelCount, 0.0);
    m_frame.assign(static_cast<std::size_t>(channelCount) * m_sampleBytes, 0);

    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channelCount) * m_sampleBytes;
    unsigned char header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    PutU32(header + 16, 16);
    PutU16(header + 20, 1);
    PutU16(header + 22, channelCount);
    PutU32(header + 24, sampleRate);
    PutU32(header + 28, blockAlign * sampleRate);
    PutU16(header + 32, blockAlign);
    PutU16(header + 34, bits);
    std::memcpy(header + 36, "data", 4);
    const std::int64_t start = ftello(m_file);
    m_sizePosition = start + 4;
    m_dataSizePosition = start + 40;
    WriteChecked(header, sizeof header);
}

void WaveFileWriter::AddPoint(double t, const double* values) {
    if (!m_file || t < 0) return;
    const std::size_t channels = m_channelCount;
    while (m_nextSampleTime <= t) {
        const bool exact = m_previousTime == t || m_nextSampleTime == t;
        const double fraction = exact ? 0.0 : (m_nextSampleTime - m_previousTime) / (t - m_previousTime);
        for (std::size_t c = 0; c < channels; ++c) {
            const double v = exact ? values[c] : m_previous[c] + (values[c] - m_previous[c]) * fraction;
            EncodeWaveSample(v, m_bits, &m_frame[c * m_sampleBytes]);
        }
        WriteChecked(m_frame.data(), m_frame.size());
        ++m_samplesWritten;
        m_nextSampleTime += m_sampleInterval;
    }
    std::copy(values, values + channels, m_previous.begin());
    m_previousTime = t;
}

void WaveFileWriter::Finish() {
    if (!m_file) return;
    const std::uint32_t dataBytes =
        m_sampleBytes * static_cast<std::uint32_t>(m_channelCount) * m_samplesWritten;
    unsigned char field[4];
    const auto writeAt = [&](std::int64_t position, std::uint32_t value) {
        PutU32(field, value);
        if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0)
            RaiseTarvexErrorU64(
                L"Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?", 4);
        WriteChecked(field, 4);
    };
    try {
        writeAt(m_sizePosition, dataBytes + 36);
        writeAt(m_dataSizePosition, dataBytes);
    } catch (...) {
        Abandon();
        throw;
    }
    // Buffered samples reach the disk only now; a failure here is a failed write too.
    if (std::fflush(m_file) != 0) {
        Abandon();
        RaiseTarvexErrorU64(L"Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?",
                            4);
    }
    if (!CommitReplacingFile(m_file, m_temporary, m_target))
        RaiseTarvexErrorStr(L"Trouble creating output .wav file: {:s}", m_shownPath);
}

void WriteWaveFile(const WaveFileTarget& target, std::uint16_t bits, std::uint32_t sampleRate,
                   const std::vector<double>& times, const std::vector<std::vector<double>>& columns) {
    const std::size_t channels =
        std::min<std::size_t>(columns.size(), std::numeric_limits<std::uint16_t>::max());
    for (std::size_t c = 0; c < channels; ++c)
        if (columns[c].size() < times.size())
            RaiseTarvexError(L"A .wave channel holds fewer values than times.");
    WaveFileWriter writer;
    writer.Open(target, bits, sampleRate, static_cast<std::uint16_t>(channels));
    std::vector<double> row(channels);
    for (std::size_t i = 0; i < times.size(); ++i) {
        for (std::size_t c = 0; c < channels; ++c)
            row[c] = columns[c][i];
        writer.AddPoint(times[i], row.data());
    }
    writer.Finish();
}

template <class T>
std::vector<WaveChannel<T>> ResolveWaveChannels(CKTcircuit<T>* ckt, const wchar_t* const* traces,
                                                std::uint16_t count) {
    std::vector<WaveChannel<T>> channels(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::wstring_view trace = traces[i] ? traces[i] : L"";
        WaveChannel<T>& channel = channels[i];
        const std::size_t open = trace.find(L'(');
        if (open == std::wstring_view::npos) {
            const std::uint32_t node = CKTnodeNumberByName(ckt, trace);
            if (node == kNoNodeNumber)
                RaiseTarvexErrorStr(L"Couldn't find node V({:s}) for .wav file.", trace);
            channel.node = node;
            continue;
        }
        const std::wstring_view prefix = trace.substr(0, open);
        std::wstring_view device = trace.substr(open + 1);
        device = device.substr(0, device.find(L')'));
        if (device.empty()) RaiseTarvexErrorStr(L"Missing device name for .wav file in \"{:s}\"", trace);
        const std::wstring deviceName(device);
        DeviceTable<T>& store = CircuitDevices(ckt);
        const InstanceHandle handle = store.FindInstance(deviceName.c_str(), deviceName.size(), -1);
        if (handle == kNoInstance)
            RaiseTarvexErrorStr(L"Couldn't find device \"{:s}\" for .wav file\n", deviceName);
        const DeviceDescriptor<T>* d =
            DeviceDescriptorTable<T>()[static_cast<std::size_t>(InstanceHandleType(handle))];
        const std::wstring pattern = std::wstring(prefix) + L"({:s})";
        for (const LegEntry<T>& leg : d ? d->legs : std::array<LegEntry<T>, 5>{}) {
            if (!leg.currentLabel || !*leg.currentLabel) break;
            if (leg.current && EqualsNoCaseSV(pattern, leg.currentLabel)) {
                channel.instance = store.InstanceAt(handle);
                channel.current = leg.current;
                break;
            }
        }
        if (!channel.current)
            RaiseTarvexErrorStr(L"No such device current, \"{:s}\", in this device for the .wav file\n",
                                trace);
    }
    return channels;
}

template <class T>
void WaveChannelValues(CKTcircuit<T>* ckt, const std::vector<WaveChannel<T>>& channels, double* values) {
    const std::size_t size = ckt->CKTrhsOld.size();
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const WaveChannel<T>& ch = channels[c];
        if (ch.current)
            values[c] = static_cast<double>(ch.current(ckt, ch.instance));
        else
            values[c] = ch.node < size ? static_cast<double>(ckt->CKTrhsOld[ch.node]) : 0.0;
    }
}

namespace {

// One open .wave output: the writer, its channels and room for one value each.
template <class T> struct WaveOutput {
    WaveFileWriter writer;
    std::vector<WaveChannel<T>> channels;
    std::vector<double> values;
    double startTime = 0; // the .tran start time: sample time 0
};

template <class T> WaveOutput<T>* OutputOf(WaveRequest& request) {
    return static_cast<WaveOutput<T>*>(request.output.get());
}

// The run goes on without the file: its failure goes to the log.
template <class T> void DropOutput(SolverGlobals<T>& g, WaveRequest& request, const std::wstring& message) {
    if (WaveOutput<T>* out = OutputOf<T>(request)) out->writer.Abandon();
    request.output.reset();
    LogWriteNotice(g, message + L"\n");
}

// Calls f(request, output) for each of the run's requests whose file is open.
template <class T, class F> void EachOpenOutput(SolverGlobals<T>& g, F f) {
    const std::size_t count = std::min<std::size_t>(g.waveRequestCount, g.waveRequests.size());
    for (std::size_t i = 0; i < count; ++i) {
        WaveRequest& request = g.waveRequests[i];
        if (WaveOutput<T>* out = OutputOf<T>(request)) f(request, *out);
    }
}

// Runs the write of one request's file; a write that fails drops that file.
template <class T, class F> void WriteOrDrop(SolverGlobals<T>& g, WaveRequest& request, F write) {
    try {
        write();
    } catch (const TarvexError& e) {
        DropOutput(g, request, e.message());
    }
}

template <class T> double TranStartTime(const CKTcircuit<T>* ckt) {
    const auto* job = dynamic_cast<const TRANan<T>*>(ckt->CKTcurJob.get());
    return job ? job->TRANinitTime : 0.0;
}

} // namespace

template <class T> void WaveOutputsBegin(RunDesc<T>& plot) {
    SolverGlobals<T>& g = OwnerOf(plot.circuit);
    const std::size_t count = std::min<std::size_t>(g.waveRequestCount, g.waveRequests.size());
    for (std::size_t i = 0; i < count; ++i) {
        WaveRequest& request = g.waveRequests[i];
        request.output.reset(); // every transient plot writes its files anew
        auto out = std::make_shared<WaveOutput<T>>();
        out->channels = ResolveWaveChannels(plot.circuit, request.channels, request.channelCount);
        out->values.assign(out->channels.size(), 0.0);
        out->startTime = TranStartTime(plot.circuit);
        try {
            out->writer.Open({request.path, g.runDirectory}, request.bits, request.sampleRate,
                             static_cast<std::uint16_t>(out->channels.size()));
        } catch (const TarvexError& e) {
            LogWriteNotice(g, e.message() + L"\n");
            continue;
        }
        request.output = std::move(out);
    }
}

template <class T> void WaveOutputsSample(RunDesc<T>& plot, double time) {
    SolverGlobals<T>& g = OwnerOf(plot.circuit);
    EachOpenOutput(g, [&](WaveRequest& request, WaveOutput<T>& out) {
        WaveChannelValues(plot.circuit, out.channels, out.values.data());
        WriteOrDrop(g, request, [&] { out.writer.AddPoint(time - out.startTime, out.values.data()); });
    });
}

template <class T> void WaveOutputsFinish(RunDesc<T>& plot) {
    SolverGlobals<T>& g = OwnerOf(plot.circuit);
    EachOpenOutput(g, [&g](WaveRequest& request, WaveOutput<T>& out) {
        WriteOrDrop(g, request, [&] {
            out.writer.Finish();
            request.output.reset();
        });
    });
}

#define TARVEX_WAVE_OUTPUTS(T)                                                                               \
    template void WaveOutputsBegin(RunDesc<T>&);                                                             \
    template void WaveOutputsSample(RunDesc<T>&, double);                                                    \
    template void WaveOutputsFinish(RunDesc<T>&);
TARVEX_WAVE_OUTPUTS(solver_traits::Binary64T)
TARVEX_WAVE_OUTPUTS(solver_traits::Binary80T)
#undef TARVEX_WAVE_OUTPUTS

#define TARVEX_WAVE_CHANNELS(T)                                                                              \
    template std::vector<WaveChannel<T>> ResolveWaveChannels(CKTcircuit<T>*, const wchar_t* const*,          \
                                                             std::uint16_t);                                 \
    template void WaveChannelValues(CKTcircuit<T>*, const std::vector<WaveChannel<T>>&, double*);
TARVEX_WAVE_CHANNELS(solver_traits::Binary64T)
TARVEX_WAVE_CHANNELS(solver_traits::Binary80T)
#undef TARVEX_WAVE_CHANNELS

} // namespace tarvex
