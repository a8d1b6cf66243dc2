// The impulse-response file. Text goes out as 16-bit little-endian units, like
// the run log; the waveform layout's binary columns are native doubles (the
// time) and doubles or floats (the value). The file is built under a temporary
// name in the target's folder and renamed over the target only when complete,
// so a user's existing file survives any failure.
#include "engine/devices/passive/transfer/impulse_file.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/file_utils.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/seconds_text.h"
#include "engine/core/tarvex_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

namespace {

namespace fs = std::filesystem;

// Units or bytes are handed to the stream in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 15;

// The waveform layout goes to a path whose extension equals the beginning of
// ".raw" over the extension's own length, ignoring case (".r", ".RA" too).
bool HasRawExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    const std::string_view ext =
        dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    constexpr std::string_view raw = ".raw";
    if (ext.size() > raw.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != raw[i]) return false;
    }
    return true;
}

// Permission bits a file created by fopen would get: 0666 less the umask. The
// umask is read from /proc, as umask() itself would change it for every thread.
class WideChunks {
public:
    explicit WideChunks(std::FILE* f) : m_file(f) {}
    void Add(const std::wstring& text) {
        m_text += text;
        if (m_text.size() >= kFlushSize) Flush();
    }
    void Flush() {
        FWriteUTF16(m_file, m_text);
        m_text.clear();
    }

private:
    std::FILE* m_file;
    std::wstring m_text;
};

void WriteWaveform(std::FILE* f, const InterfaceVars& vars, std::wstring_view name,
                   const std::vector<SamplePoint>& pairs) {
    const bool ascii = vars.asciiRaw != 0;
    const bool wide = vars.highPrecisionRaw != 0;
    FWriteUTF16(f, FormatWide(L"Plotname: Transient Analysis\nFlags: real forward{:s}\nNo. Variables: 2\nNo. "
                              L"Points: {:d}\nVariables:\n\t0\ttime\ttime\n\t1\t{:s}\tv\n{:s}:\n",
                              std::wstring_view(wide ? L" double" : L""), pairs.size(), name,
                              std::wstring_view(ascii ? L"Values" : L"Binary")));
    if (ascii) {
        WideChunks out(f);
        for (std::size_t i = 0; i < pairs.size(); ++i)
            out.Add(FormatWide(L"{:d}\t\t{:.15e}\n\t{:.15e}\n", i, pairs[i].x, pairs[i].y));
        out.Flush();
        return;
    }
    std::string bytes;
    for (const SamplePoint& p : pairs) {
        char cell[16];
        std::memcpy(cell, &p.x, 8);
        if (wide) {
            std::memcpy(cell + 8, &p.y, 8);
        } else {
            const float v = static_cast<float>(p.y);
            std::memcpy(cell + 8, &v, 4);
        }
        bytes.append(cell, wide ? 16 : 12);
        if (bytes.size() >= kFlushSize) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            bytes.clear();
        }
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
}

bool AsciiMicro(const InterfaceVars& vars) {
    const auto* state = dynamic_cast<const CircuitCommonState*>(&vars);
    return state && state->asciiMicro != 0;
}

void WriteText(std::FILE* f, const InterfaceVars& vars, std::wstring_view name,
               const std::vector<SamplePoint>& pairs, std::int64_t n, double span) {
    WideChunks out(f);
    out.Add(FormatWide(L"\n\"{:s} Impulse nfft={:d} window={:s}\"\n", name, n,
                       FormatSecondsText(span, AsciiMicro(vars))));
    for (const SamplePoint& p : pairs)
        out.Add(FormatWide(L"{:g}\t{:g}\n", p.x, p.y));
    out.Flush();
}

void Report(InterfaceVars& vars, std::wstring_view format, std::wstring_view name, const fs::path& path) {
    std::wstring display;
    HierVarNameCap(display, name);
    LogWrite(vars, FormatWide(format, display, Utf8ToWide(path.string())));
}

} // namespace

void WriteImpulseFile(InterfaceVars& vars, std::wstring_view path, std::wstring_view name,
                      const std::vector<SamplePoint>& pairs, std::int64_t n, double span) {
    if (path.empty()) return;
    fs::path target(WideToUtf8(path));
    if (!target.has_root_directory() && !vars.runDirectory.empty()) target = vars.runDirectory / target;
    const bool waveform = HasRawExtension(target);

    // The old file, if any, stays whole until the new one replaces it.
    ReplacingFile out;
    bool notRegular = false;
    if (!out.Open(target, "wb", &notRegular)) {
        Report(vars,
               notRegular ? L"{:s}: Cannot open the impulse response file {:s} (not a regular file)\n"
                          : L"{:s}: Cannot open the impulse response file {:s}\n",
               name, target);
        return;
    }
    std::FILE* f = out.get();

    if (waveform)
        WriteWaveform(f, vars, name, pairs);
    else
        WriteText(f, vars, name, pairs, n, span);

    const bool ok = std::ferror(f) == 0 && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 && out.Commit();
    if (!ok) Report(vars, L"{:s}: Cannot write the impulse response file {:s}\n", name, target);
}

} // namespace tarvex
