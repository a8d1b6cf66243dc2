// The stepped results of a simulation log and the plot file made from them. A
// stepped run writes one ".step name=value" line per pass and, for each
// measurement, a table "Measurement: name" / "  step\t<header>" / one row per
// pass ("index\tvalue", values real, "(dB,deg°)" or "(re,im)"). The reader turns
// these into one step column (the x axis) and one column per measurement; the
// writers put them into an ASCII waveform file (UTF-16LE, CR LF) with the stepped
// parameter as the x variable and each measurement as one trace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Which half of a magnitude/phase or real/imaginary pair a column is.
enum LogPairKind : std::uint32_t {
    kLogPairNone = 0,
    kLogPairMagnitudeDb = 1,
    kLogPairPhaseDegrees = 2,
    kLogPairImaginary = 4,
    kLogPairReal = 8,
};

struct sLogColumn {
    std::wstring name;   // "step" for the step column, else the measurement's name
    std::wstring title;  // the stepped parameter, or the header of the measurement's value column
    std::vector<double> values;     // real parts, or the only values
    std::vector<double> imaginary;  // as many as values for a complex column, else empty
    bool isComplex = false;
    bool fromComplexRows = false;  // the log wrote its rows complex: the values are linear even once all imaginary parts were 0
    int partner = -1;  // index of the other half among the measurement columns, -1 when unpaired
    std::uint32_t kind = kLogPairNone;
};

struct sLogFile {
    sLogColumn step;
    std::vector<sLogColumn> columns;  // the measurements, in log order
};

// The stepped data of a log's text, or null with the reason in `error`.
std::unique_ptr<sLogFile> ParseLogData(std::wstring_view text, std::wstring& error);

// At least two measurements and one of them paired.
bool HasPairedColumns(const sLogFile& data);

// The three plot files: every measurement real (a complex one as its .re and
// .im parts); every measurement complex; only the pairs, each as one complex
// trace named by the pair's common stem. False with the reason in `error`.
bool WriteLogPlotReal(const std::filesystem::path& path, const sLogFile& data, std::wstring& error);
bool WriteLogPlotComplex(const std::filesystem::path& path, const sLogFile& data, std::wstring& error);
bool WriteLogPlotCombined(const std::filesystem::path& path, const sLogFile& data, std::wstring& error);

// Where the plot of a log goes: the log's path with ".raw" appended.
std::filesystem::path LogPlotPath(const std::filesystem::path& logPath);

// The text of a log file's bytes: UTF-16LE when the first byte, or a byte
// before the last, is 0; otherwise 8-bit text. CR LF and lone CRs become LF.
std::wstring DecodeLogFileText(std::string_view bytes);

} // namespace tarvex
