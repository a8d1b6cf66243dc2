// Run-log writers and their parse-only and .step gating.
#include "engine/core/run_log.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace tarvex {

namespace {

// stepFlags & 3 == 1: a .step pass other than the first.
bool SuppressedAfterFirstPass(const InterfaceVars& g) { return (g.stepFlags & 3u) == 1u && !g.logEveryPass; }
// stepFlags & 9 == 1: a .step pass other than the last.
bool SuppressedBeforeLastPass(const InterfaceVars& g) { return (g.stepFlags & 9u) == 1u; }

void WriteUnits(std::FILE* f, std::wstring_view text) {
    // In chunks through a buffer on the stack: a log line costs no allocation.
    constexpr std::size_t kChunk = 2048;
    std::uint8_t bytes[2 * kChunk];
    for (std::size_t at = 0; at < text.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, text.size() - at);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t c = static_cast<std::uint32_t>(text[at + i]);
            // Little-endian regardless of the host: byte 0 is the low byte.
            bytes[2 * i] = static_cast<std::uint8_t>(c & 0xFF);
            bytes[2 * i + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
        }
        std::fwrite(bytes, 2, n, f);
    }
}

enum class Gate { FirstPass, LastPass, None };

void WriteChecked(InterfaceVars& g, const std::wstring& text, Gate gate, bool notice, bool flushAlways) {
    if (g.parseOnlyPath || !g.logFile) return;
    if (gate == Gate::FirstPass && SuppressedAfterFirstPass(g)) return;
    if (gate == Gate::LastPass && SuppressedBeforeLastPass(g)) return;
    if (notice) g.logHasNotices = 1;
    if (text.empty()) {
        std::fflush(g.logFile);
        return;
    }
    WriteUnits(g.logFile, text);
    if (flushAlways) std::fflush(g.logFile);
}

} // namespace

void LogWrite(InterfaceVars& g, const std::wstring& text) {
    WriteChecked(g, text, Gate::FirstPass, false, false);
}
void LogWriteNotice(InterfaceVars& g, const std::wstring& text) {
    WriteChecked(g, text, Gate::FirstPass, true, false);
}
void LogWriteMeas(InterfaceVars& g, const std::wstring& text) {
    WriteChecked(g, text, Gate::LastPass, false, false);
}
void LogWriteAlways(InterfaceVars& g, const std::wstring& text) {
    WriteChecked(g, text, Gate::None, false, true);
}
void LogWriteNoticeAlways(InterfaceVars& g, const std::wstring& text) {
    WriteChecked(g, text, Gate::None, true, false);
}

LogEveryPass::LogEveryPass(InterfaceVars& g) : m_g(g), m_saved(g.logEveryPass) {
    if (!(g.stepFlags & 1u)) return;
    g.logEveryPass = 1;
    LogWrite(g, L"Step" + g.stepPassText + L":\n");
}

LogEveryPass::~LogEveryPass() { m_g.logEveryPass = m_saved; }

void LogWriteUnmarked(InterfaceVars& g, const wchar_t* text) {
    if (!text || g.parseOnlyPath || !g.logFile || SuppressedAfterFirstPass(g)) return;
    std::wstring kept;
    bool skipping = false;
    for (const wchar_t* p = text; *p; ++p) {
        if (skipping) {
            if (*p == 0x00BB) skipping = false;
        } else if (*p == 0x00AB) {
            skipping = true;
        } else {
            kept.push_back(*p);
        }
    }
    WriteUnits(g.logFile, kept);
}

void LogWriteRaw(InterfaceVars& g, const wchar_t* text) {
    if (!text || !g.logFile) return;
    WriteUnits(g.logFile, text);
}

void LogPutUnit(InterfaceVars& g, std::uint16_t unit) {
    if (g.parseOnlyPath || !g.logFile) return;
    wchar_t c = static_cast<wchar_t>(unit);
    WriteUnits(g.logFile, std::wstring_view(&c, 1));
}

void LogMessageStr(InterfaceVars& g, std::wstring_view format, std::wstring_view arg) {
    LogWrite(g, FormatWide(format, arg));
}

void FWriteUTF16(std::FILE* stream, std::wstring_view text) {
    if (stream) WriteUnits(stream, text);
}

void FWriteFormattedUTF16(std::FILE* stream, std::wstring_view format, std::wstring_view arg) {
    FWriteUTF16(stream, FormatWide(format, arg));
}

void FWriteFormattedCharUTF16(std::FILE* stream, std::wstring_view format, wchar_t ch) {
    FWriteUTF16(stream, FormatWide(format, ch));
}

const wchar_t* GetTimeStampString() {
    static wchar_t stamp[128];
    char buffer[128] = {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // asctime_r uses fixed English day and month names whatever the locale.
    if (!asctime_r(&local, buffer)) buffer[0] = 0;
    std::size_t len = std::strlen(buffer);
    while (len > 1 && (buffer[len - 1] == ' ' || (buffer[len - 1] >= 9 && buffer[len - 1] <= 13))) buffer[--len] = 0;
    for (std::size_t i = 0; i <= len; ++i) stamp[i] = static_cast<wchar_t>(static_cast<signed char>(buffer[i]));
    return stamp;
}

} // namespace tarvex
