// Reading back what the engine wrote to its 16-bit little-endian log files.
// Header only: every test program includes it.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace tarvex::test_support {

// The text written to `log` so far (an odd last byte is not a character). The
// file is left at its end, so the engine can go on writing to it.
inline std::wstring ReadUtf16Log(std::FILE* log) {
    std::fflush(log);
    std::rewind(log);
    std::wstring out;
    for (int lo, hi; (lo = std::fgetc(log)) != EOF && (hi = std::fgetc(log)) != EOF;)
        out.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    std::fseek(log, 0, SEEK_END);
    return out;
}

// A whole file of 16-bit little-endian units as text; "<missing>" when there is none.
inline std::wstring ReadUtf16File(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return L"<missing>";
    std::wstring out;
    for (int lo, hi; (lo = std::fgetc(f)) != EOF && (hi = std::fgetc(f)) != EOF;)
        out.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    std::fclose(f);
    return out;
}

// The number a log's listing gives on the line of a quantity (its operating
// point's "Ic(q1)      0.000856619   device_current"); NaN when it has no such line.
inline double LoggedValue(const std::wstring& log, const std::wstring& name) {
    std::wistringstream lines(log);
    std::wstring line;
    while (std::getline(lines, line)) {
        std::wistringstream words(line);
        std::wstring first;
        double value = 0;
        if (words >> first && first == name && words >> value) return value;
    }
    return std::nan("");
}

} // namespace tarvex::test_support
