// A binary waveform file read back for tests: its header lines, the variable
// names and every point, each trace as one column (the time offset added back).
#pragma once

#include <complex>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex::test_support {

struct RawPlot {
    std::wstring plotName;
    std::wstring flags;
    std::vector<std::wstring> headerLines;    // the lines before "Variables:"
    std::vector<std::wstring> names;          // as listed, the scale first
    std::vector<std::vector<double>> columns; // columns[variable][point]
    double offset = 0;
    // middle[k]: point k is the middle point of a fitted parabola through its neighbours.
    std::vector<bool> middle;

    std::size_t Points() const { return columns.empty() ? 0 : columns[0].size(); }
    // The column of the variable named `name` (case-insensitive); null when none.
    const std::vector<double>* Column(std::wstring_view name) const;
    // The variable at time t, interpolated linearly between the points around it,
    // or along the parabola of a fitted segment.
    double At(std::wstring_view name, double t) const;
};

// False (with `error`) when the file is missing or not a binary waveform file.
bool ReadRawFile(const std::filesystem::path& path, RawPlot& plot, std::string* error = nullptr);

// A binary waveform file of a complex plot (every value two doubles, the scale's
// imaginary part written as 0).
struct ComplexRawPlot {
    std::wstring plotName;
    std::wstring flags;
    std::vector<std::wstring> headerLines;                  // the lines before "Variables:"
    std::vector<std::wstring> names;                        // as listed, the scale first
    std::vector<double> scale;                              // the scale's real part per point
    std::vector<std::vector<std::complex<double>>> columns; // columns[variable][point], the scale too

    std::size_t Points() const { return scale.size(); }
    // The column of the variable named `name` (case-insensitive); null when none.
    const std::vector<std::complex<double>>* Column(std::wstring_view name) const;
};

// False (with `error`) when the file is missing, not binary or not complex.
bool ReadComplexRawFile(const std::filesystem::path& path, ComplexRawPlot& plot, std::string* error = nullptr);

} // namespace tarvex::test_support
