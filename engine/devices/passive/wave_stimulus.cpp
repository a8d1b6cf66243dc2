// RIFF/WAVE reading for wave-file stimuli. Header fields are decoded byte by
// byte (little-endian). The header must allow every sample the frames name to
// lie inside the data chunk: at least one channel, a non-zero rate, and a block
// size of at least channels x bytes per sample; the data chunk is read whole.
#include "engine/devices/passive/wave_stimulus.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/core/file_owner.h"
#include "engine/core/file_utils.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/netlist/elements/pwl_stimulus_files.h"
#include "engine/netlist/solver_globals.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace tarvex {

namespace {

// Reads header fields in sequence from the file position, which every read moves on; a short read
// raises, so callers need no checks. It owns nothing: the file and both strings must outlive it.
struct WaveReader {
    std::FILE* file;
    const std::wstring& display;
    const std::wstring& pathText;

    [[noreturn]] void BadFormat() const {
        RaiseTarvexErrorArgs(L"{:s}: Bad wavefile format found in {:s}\n", display, pathText);
    }
    void Bytes(unsigned char* out, std::size_t n) const {
        if (std::fread(out, 1, n, file) != n) BadFormat();
    }
    std::uint32_t U32() const {
        unsigned char b[4];
        Bytes(b, 4);
        // Each byte is widened before its shift, since a top byte of 128 or more shifted by 24
        // would not fit a signed int. The bytes 44 AC 00 00 (hex) give 44100.
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    }
    std::uint16_t U16() const {
        unsigned char b[2];
        Bytes(b, 2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    // Uses up four bytes whether they match or not.
    bool Id(const char* expected) const {
        unsigned char b[4];
        Bytes(b, 4);
        return b[0] == expected[0] && b[1] == expected[1] && b[2] == expected[2] && b[3] == expected[3];
    }
    void Skip(std::uint32_t n) const {
        // Seeking past the end of a file does not fail by itself; the next read then comes up
        // short and raises.
        if (n && std::fseek(file, static_cast<long>(n), SEEK_CUR) != 0) BadFormat();
    }
};

// The bytes one sample takes up, rounded up to whole bytes: 12 bits take 2. More than 32 bits give
// 0, which is why the header check tests blockAlign for zero separately before it is used as a
// divisor.
std::uint32_t SampleBytes(std::uint32_t bits) {
    if (bits <= 8) return 1;
    if (bits <= 16) return 2;
    if (bits <= 24) return 3;
    if (bits <= 32) return 4;
    return 0;
}

// Bytes left from the present position to the end of the file.
std::uint64_t BytesLeft(std::FILE* f) {
    struct stat st;
    const long at = std::ftell(f);
    // A failure counts as nothing left, so the caller refuses any data chunk that is not empty.
    if (at < 0 || fstat(fileno(f), &st) != 0 || st.st_size < at) return 0;
    return static_cast<std::uint64_t>(st.st_size - at);
}

} // namespace

template <class T>
void ReadWaveFile(SolverGlobalsCommon& g, std::wstring_view sourceName, const std::string& pathUtf8,
                  int channel, std::vector<RealOf<T>>& pairs) {
    using R = RealOf<T>;
    std::wstring display;
    HierVarNameCap(display, sourceName);
    const std::wstring pathText = Utf8ToWide(pathUtf8);

    bool notRegular = false;
    FileOwner file(OpenStimulusFile(g, pathText, &notRegular));
    // The name as given comes first, so ".wav" is added only when that could not be opened.
    if (!file) file.reset(OpenStimulusFile(g, pathText + L".wav", &notRegular));
    if (!file)
        RaiseTarvexErrorArgs(L"{:s}: Could not open wavefile: {:s}{:s}\n", display, pathText,
                             NotRegularFileNote(notRegular));
    const WaveReader in{file.get(), display, pathText};

    if (!in.Id("RIFF")) in.BadFormat();
    in.U32();
    if (!in.Id("WAVE") || !in.Id("fmt ")) in.BadFormat();
    const std::uint32_t formatSize = in.U32();
    if (in.U16() != 1) in.BadFormat();
    const std::uint32_t channels = in.U16();
    const std::uint32_t rate = in.U32();
    in.U32();
    const std::uint32_t blockAlign = in.U16();
    const std::uint32_t bits = in.U16();
    // This keeps the sample indexes below inside the data: 2 channels of 16 bits need a block of
    // at least 4 bytes.
    if (channels == 0 || rate == 0 || blockAlign < channels * SampleBytes(bits) || blockAlign == 0) in.BadFormat();

    // Compared as signed 64-bit values, because an unsigned comparison would take a negative
    // channel for a huge one. Channel 5 of a stereo file becomes 1 here; negative channels pass
    // through and are settled once the data is read.
    if (static_cast<std::int64_t>(channels) <= channel) {
        LogWrite(g, FormatWide(L"Wave file {:s}: channel {:d} requested, max is {:d}\n", sourceName, channel,
                               static_cast<int>(channels) - 1));
        channel = static_cast<int>(channels) - 1;
    }

    // The fields read so far make up 16 bytes of the format chunk; a chunk of 18 has 2 more to
    // pass over before the next chunk id.
    if (formatSize > 16) in.Skip(formatSize - 16);
    // Walks the chunks until the data chunk, passing over others. The loop ends only by the return
    // or by raising, which happens at the end of the file when no data chunk was found.
    for (;;) {
        unsigned char id[4];
        if (std::fread(id, 1, 4, file.get()) != 4) in.BadFormat();
        const std::uint32_t size = in.U32();
        if (id[0] == 'd' && id[1] == 'a' && id[2] == 't' && id[3] == 'a') {
            const std::uint32_t dataSize = size;
            // Checked before the buffer is allocated, so a size field far larger than the file
            // cannot ask for gigabytes.
            if (BytesLeft(file.get()) < dataSize)
                RaiseTarvexErrorArgs(L"{:s}: Trouble reading data from wavefile {:s}", display, pathText);
            // At the limit of 33554432 frames, the pairs of doubles alone take 512 MiB.
            if (dataSize / blockAlign > kMaxWaveFrames)
                RaiseTarvexErrorArgs(L"{:s}: Wave file {:s} holds more than {:d} frames", display, pathText,
                                     kMaxWaveFrames);
            std::vector<unsigned char> data(dataSize);
            if (dataSize && std::fread(data.data(), 1, dataSize, file.get()) != dataSize)
                RaiseTarvexErrorArgs(L"{:s}: Trouble reading data from wavefile {:s}", display, pathText);
            // The reader's file pointer must not be used from here on.
            file.reset();

            // Only a negative channel can still be out of range here, and it wraps instead of
            // being clamped: -5 in a stereo file becomes 5, then 5 % 2 = 1. Widening before the
            // negation keeps the smallest int from overflowing.
            std::int64_t c = channel < 0 ? -static_cast<std::int64_t>(channel) : channel;
            if (c >= static_cast<std::int64_t>(channels)) {
                const std::int64_t used = c % channels;
                LogWrite(g, FormatWide(L"{:s}: channel {:d} requested from wavefile {:s}, highest available "
                                       L"channel number is {:d},",
                                       display, c, pathText, static_cast<int>(channels) - 1));
                LogWrite(g, FormatWide(L" using channel {:d} instead.\n", used));
                c = used;
            }

            // The division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames.
            // An empty data chunk leaves `pairs` empty.
            const std::size_t frames = dataSize / blockAlign;
            pairs.assign(2 * frames, R(0));
            const unsigned char* d = data.data();
            const std::size_t cc = static_cast<std::size_t>(c);
            const std::size_t stride = channels;
            const R step = R(1) / static_cast<R>(rate);
            R t = 0;
            for (std::size_t k = 0; k < frames; ++k) {
                R v = 0;
                if (bits <= 8) {
                    // Samples of up to 8 bits are unsigned around 128: 255 gives 1, 128 gives 0
                    // and 1 gives -1, while 0 falls slightly below -1.
                    v = (static_cast<R>(d[cc + k * stride]) - R(128)) / R(127);
                } else if (bits <= 16) {
                    const std::size_t at = 2 * (cc + k * stride);
                    const auto w = static_cast<std::int16_t>(static_cast<std::uint16_t>(d[at] | d[at + 1] << 8));
                    // The factor is 2^-15, so -32768 gives exactly -1 and 32767 just under 1.
                    v = static_cast<R>(w) * R(3.0517578125e-5);
                } else if (bits <= 24) {
                    const std::size_t at = 3 * cc + k * blockAlign;
                    // The three bytes go into the upper part of the word so that their sign bit
                    // becomes bit 31 and the 32-bit factor 2^-31 fits: the bytes 00 00 40 (hex)
                    // give 0.5 and 00 00 80 give -1.
                    const std::uint32_t u = std::uint32_t(d[at]) << 8 | std::uint32_t(d[at + 1]) << 16 |
                                            std::uint32_t(d[at + 2]) << 24;
                    v = static_cast<R>(static_cast<std::int32_t>(u)) * R(4.656612873077393e-10);
                } else if (bits <= 32) {
                    const std::size_t at = 4 * (cc + k * stride);
                    const std::uint32_t u = std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 |
                                            std::uint32_t(d[at + 2]) << 16 | std::uint32_t(d[at + 3]) << 24;
                    v = static_cast<R>(static_cast<std::int32_t>(u)) * R(4.656612873077393e-10);
                } else {
                    continue;
                }
                pairs[2 * k] = t;
                pairs[2 * k + 1] = v;
                // The time is a running sum, so it carries the rounding of each addition; at 8000
                // Hz the second pair lies at 0.000125 s.
                t += step;
            }
            return;
        }
        in.Skip(size);
    }
}

template void ReadWaveFile<solver_traits::Binary64T>(SolverGlobalsCommon&, std::wstring_view, const std::string&,
                                                     int, std::vector<double>&);
template void ReadWaveFile<solver_traits::Binary80T>(SolverGlobalsCommon&, std::wstring_view, const std::string&,
                                                     int, std::vector<long double>&);

} // namespace tarvex
