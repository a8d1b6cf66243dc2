/*
 * Turns a binary waveform file into columns of numbers and looks values up in them. ReadRawHeader
 * loads the whole file, finds the 16-bit "Binary:" marker, parses the text before it and notes
 * where the data begin. ReadRawFile and ReadComplexRawFile then check the size and unpack the
 * points, which lie one after another with the values of all variables together. At depends on the
 * middle marks that ReadRawFile takes from the sign of the time.
 */
#include "tests/support/raw_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tarvex::test_support {

namespace {

// Two bytes per character, low byte first, so L"B" becomes 42 00 in hex. Bits above the low 16 are
// dropped.
std::string U16(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(static_cast<std::uint32_t>(c) & 0xFF));
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(c) >> 8) & 0xFF));
    }
    return out;
}

// Reverses U16. The casts to unsigned char keep bytes from 0x80 up from being sign-extended into
// the other half; an odd last byte is ignored.
std::wstring FromU16(std::string_view bytes) {
    std::wstring out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
}

// The sizes must be compared first: std::equal is given no end for b and would read past a shorter
// one.
bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Returns false so that a reader can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

} // namespace

const std::vector<double>* RawPlot::Column(std::wstring_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualNoCase(names[i], name)) return &columns[i];
    return nullptr;
}

// Times outside the run give the first or last value instead of an extrapolation. An unknown name
// or an empty plot throws, since any number returned could pass for a result. The search needs the
// time column in ascending order.
double RawPlot::At(std::wstring_view name, double t) const {
    const std::vector<double>* v = Column(name);
    if (!v || columns.empty() || columns[0].empty()) throw std::runtime_error("no such trace");
    const std::vector<double>& time = columns[0];
    if (t <= time.front()) return v->front();
    if (t >= time.back()) return v->back();
    // The first point later than t. After the two range checks k lies between 1 and the last
    // index, so k - 1 is valid below.
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(time.begin(), time.end(), t) - time.begin());
    // Within a parabolic segment: the parabola through its three points.
    std::size_t m = 0;
    // A fitted segment covers the two intervals on either side of its middle point, so t may lie
    // before or after it. With times 0, 1, 2 and point 1 marked, t = 0.5 gives k = 1 and m = 1 at
    // once, while t = 1.5 gives k = 2 and finds m = 1 through k - 1. m = 0 means no parabola, as
    // the first point has no left neighbour.
    if (middle[k]) m = k;
    else if (middle[k - 1]) m = k - 1;
    if (m > 0 && m + 1 < time.size()) {
        const double x0 = time[m - 1], x1 = time[m], x2 = time[m + 1];
        const double y0 = (*v)[m - 1], y1 = (*v)[m], y2 = (*v)[m + 1];
        // Lagrange's form of the parabola: at t = x1 the first and third terms vanish and the
        // second is exactly y1.
        return y0 * (t - x1) * (t - x2) / ((x0 - x1) * (x0 - x2)) + y1 * (t - x0) * (t - x2) / ((x1 - x0) * (x1 - x2)) +
               y2 * (t - x0) * (t - x1) / ((x2 - x0) * (x2 - x1));
    }
    const double t0 = time[k - 1], t1 = time[k];
    if (t1 == t0) return (*v)[k];
    return (*v)[k - 1] + ((*v)[k] - (*v)[k - 1]) * (t - t0) / (t1 - t0);
}

namespace {

// The header of a binary waveform file and where its data start.
struct RawHeader {
    std::string bytes;
    std::wstring plotName, flags;
    std::vector<std::wstring> names;
    std::vector<std::wstring> lines; // header lines before "Variables:"
    std::size_t variables = 0, points = 0, data = 0;
    double offset = 0;
};

// Fills h from the text part of the file. h.data is a byte offset into h.bytes, so the two belong
// together.
bool ReadRawHeader(const std::filesystem::path& path, RawHeader& h, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path.string());
    h.bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string& bytes = h.bytes;
    const std::string marker = U16(L"Binary:\n");
    std::size_t at = std::string::npos;
    // Steps by two bytes to stay on character boundaries; a match at an odd offset would join
    // halves of neighbouring characters.
    for (std::size_t i = 0; i + marker.size() <= bytes.size(); i += 2)
        if (bytes.compare(i, marker.size(), marker) == 0) {
            at = i;
            break;
        }
    if (at == std::string::npos) return Fail(error, "no binary data");
    const std::wstring header = FromU16(std::string_view(bytes).substr(0, at));
    std::wistringstream lines(header);
    std::wstring line;
    bool inVariables = false;
    while (std::getline(lines, line)) {
        if (inVariables) {
            // Only the second field is kept: a line "1 V(out) voltage" gives V(out). The order of
            // these lines is the order of the columns.
            std::wistringstream fields(line);
            std::wstring index, name;
            fields >> index >> name;
            h.names.push_back(name);
            continue;
        }
        if (!line.starts_with(L"Variables:")) h.lines.push_back(line);
        auto value = [&](std::wstring_view key) { return line.substr(key.size()); };
        if (line.starts_with(L"Plotname: ")) h.plotName = value(L"Plotname: ");
        else if (line.starts_with(L"Flags:")) h.flags = value(L"Flags:");
        else if (line.starts_with(L"No. Variables: ")) h.variables = std::stoul(value(L"No. Variables: "));
        else if (line.starts_with(L"No. Points: ")) h.points = std::stoul(value(L"No. Points: "));
        else if (line.starts_with(L"Offset: ")) h.offset = std::stod(value(L"Offset: "));
        else if (line.starts_with(L"Variables:")) inVariables = true;
    }
    // The data are unpacked by the declared count but looked up by name, so the two must agree. A
    // count of at least 1 also keeps variables - 1 in ReadRawFile from wrapping around.
    if (h.variables == 0 || h.names.size() != h.variables) return Fail(error, "bad variable list");
    h.data = at + marker.size();
    return true;
}

} // namespace

const std::vector<std::complex<double>>* ComplexRawPlot::Column(std::wstring_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualNoCase(names[i], name)) return &columns[i];
    return nullptr;
}

bool ReadComplexRawFile(const std::filesystem::path& path, ComplexRawPlot& plot, std::string* error) {
    RawHeader h;
    // Cleared before reading, so a failed call never leaves the points of an earlier file in plot.
    plot = ComplexRawPlot{};
    if (!ReadRawHeader(path, h, error)) return false;
    if (h.flags.find(L"complex") == std::wstring::npos) return Fail(error, "not a complex plot");
    const std::size_t pointSize = 16 * h.variables;
    if (h.bytes.size() - h.data < h.points * pointSize) return Fail(error, "file shorter than its point count");
    plot.plotName = h.plotName;
    plot.headerLines = h.lines;
    plot.flags = h.flags;
    plot.names = h.names;
    plot.scale.resize(h.points);
    plot.columns.assign(h.variables, std::vector<std::complex<double>>(h.points));
    const char* p = h.bytes.data() + h.data;
    for (std::size_t k = 0; k < h.points; ++k)
        for (std::size_t v = 0; v < h.variables; ++v) {
            double re, im;
            std::memcpy(&re, p, 8);
            std::memcpy(&im, p + 8, 8);
            p += 16;
            plot.columns[v][k] = {re, im};
            // Variable 0 is the scale; its real part is kept here as well as in columns[0].
            if (v == 0) plot.scale[k] = re;
        }
    return true;
}

bool ReadRawFile(const std::filesystem::path& path, RawPlot& plot, std::string* error) {
    RawHeader h;
    plot = RawPlot{};
    if (!ReadRawHeader(path, h, error)) return false;
    const std::string& bytes = h.bytes;
    const std::size_t variables = h.variables, points = h.points;
    plot.plotName = h.plotName;
    plot.headerLines = h.lines;
    plot.flags = h.flags;
    plot.names = h.names;
    plot.offset = h.offset;
    const bool doubles = plot.flags.find(L"double") != std::wstring::npos;
    // The scale is a double in either format, the other variables only with the "double" flag.
    // Three variables take 8 + 2 * 4 = 16 bytes a point as floats and 24 as doubles.
    const std::size_t pointSize = 8 + (variables - 1) * (doubles ? 8 : 4);
    const std::size_t data = h.data;
    if (bytes.size() - data < points * pointSize) return Fail(error, "file shorter than its point count");
    plot.columns.assign(variables, std::vector<double>(points));
    plot.middle.assign(points, false);
    // Only a time scale marks fitted points by their sign; a DC sweep's scale keeps it.
    const bool timeScale = !plot.names.empty() && (plot.names[0] == L"time" || plot.names[0] == L"Time");
    const char* p = bytes.data() + data;
    for (std::size_t k = 0; k < points; ++k) {
        double t;
        // Copied with memcpy because a value may start at an address not aligned for a double.
        std::memcpy(&t, p, 8);
        p += 8;
        // A negative time marks the middle point of a fitted parabola: it lies on the curve.
        plot.columns[0][k] = (timeScale ? std::fabs(t) : t) + plot.offset;
        // Taken from the stored sign, which the column above no longer shows: a stored -0.002 with
        // offset 0.001 becomes time 0.003 and is marked.
        plot.middle[k] = timeScale && t < 0;
        for (std::size_t v = 1; v < variables; ++v) {
            if (doubles) {
                double x;
                std::memcpy(&x, p, 8);
                plot.columns[v][k] = x;
                p += 8;
            } else {
                float x;
                std::memcpy(&x, p, 4);
                plot.columns[v][k] = x;
                p += 4;
            }
        }
    }
    return true;
}

} // namespace tarvex::test_support
