// The run log: every text is written as 16-bit little-endian units (the low 16
// bits of each character, no byte-order mark, "\n" as one unit). The writers
// decide from the parse-only state and the .step pass flags (stepFlags: 1 a
// .step run, 2 its first pass, 8 its last pass) whether a text is written.
#pragma once


#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tarvex {

class InterfaceVars;

// Ordinary text: written in runs without .step and in the first .step pass.
void LogWrite(InterfaceVars& g, const std::wstring& text);
// As LogWrite, and marks that the log holds notices.
void LogWriteNotice(InterfaceVars& g, const std::wstring& text);
// Measurement and statistics text: written in runs without .step and in the last pass.
void LogWriteMeas(InterfaceVars& g, const std::wstring& text);
// Written in every pass, flushed after every call.
void LogWriteAlways(InterfaceVars& g, const std::wstring& text);
void LogWriteNoticeAlways(InterfaceVars& g, const std::wstring& text);
// As LogWrite, leaving out every span from U+00AB through U+00BB (card annotations).
void LogWriteUnmarked(InterfaceVars& g, const wchar_t* text);
// Written even in parse-only runs, in every pass.
void LogWriteRaw(InterfaceVars& g, const wchar_t* text);
void LogPutUnit(InterfaceVars& g, std::uint16_t unit);

// While alive in a .step run, the first-pass text (LogWrite and its kin) is
// written in every pass, after a line "Step name=value:" naming the pass: for
// what the log lists once per step.
class LogEveryPass {
public:
    explicit LogEveryPass(InterfaceVars& g);
    ~LogEveryPass();
    LogEveryPass(const LogEveryPass&) = delete;
    LogEveryPass& operator=(const LogEveryPass&) = delete;

private:
    InterfaceVars& m_g;
    std::uint8_t m_saved;
};

// Formats `format` with one string argument and writes it with LogWrite.
void LogMessageStr(InterfaceVars& g, std::wstring_view format, std::wstring_view arg);

// Writes a text to any stream in the log's 16-bit encoding, without checks or flush.
void FWriteUTF16(std::FILE* stream, std::wstring_view text);
void FWriteFormattedUTF16(std::FILE* stream, std::wstring_view format, std::wstring_view arg);
void FWriteFormattedCharUTF16(std::FILE* stream, std::wstring_view format, wchar_t ch);

// Local time in the 24-character asctime layout, without the trailing newline.
// The result lives in one static buffer overwritten by every call.
const wchar_t* GetTimeStampString();

} // namespace tarvex
