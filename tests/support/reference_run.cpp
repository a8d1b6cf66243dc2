/*
 * Compares waveform files with stored reference results, trace by trace. ReferenceFolder supplies
 * the deck text and the reference points; each Expect function looks up the points and the plot's
 * column, checks every point and feeds the same differences to a Deviation, whose Print reports
 * how much of the tolerance was used. A failed ASSERT leaves the function at once, so later traces
 * go unchecked and the current one prints no summary, while a failed EXPECT lets the loop go on.
 */
#include "tests/support/reference_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace tarvex::test_support {

// Narrows character by character without any encoding, so only ASCII names come through intact.
// The result serves as a key into the reference table.
std::string NarrowName(std::wstring_view w) {
    return std::string(w.begin(), w.end());
}

// The table's path is built from m_path, so m_path has to be initialised first, which means
// declared before m_table.
ReferenceFolder::ReferenceFolder(const std::string& path)
    : m_path(path + "/"), m_table(m_path + "reference.txt") {}

std::string ReferenceFolder::DeckText(const std::string& name) const {
    return ReadWholeFile(m_path + name + ".cir");
}

const std::vector<RefPoint>& ReferenceFolder::Ref(const std::string& name,
                                                  const std::string& quantity) const {
    return m_table.Get(name, quantity);
}

// Records the worst case of one trace. With relativeTolerance 1e-3 and floor 1e-6, a magnitude of
// 1 allows 1.001e-3, so a deviation of 5e-4 uses a share of about 0.5. The point counts as
// relative when the relative part exceeds the floor, here 1e-3 against 1e-6; a magnitude of 1e-4
// gives 1e-7 and counts as absolute. With a floor of 0 or more, the division by magnitude is never
// by zero.
void Deviation::Add(double deviation, double magnitude, double relativeTolerance, double floor) {
    const double allowed = relativeTolerance * magnitude + floor;
    if (allowed > 0) share = std::max(share, deviation / allowed);
    if (relativeTolerance * magnitude > floor) {
        relative = std::max(relative, deviation / magnitude);
        ++relativePoints;
    } else {
        absolute = std::max(absolute, deviation);
        ++absolutePoints;
    }
}

void Deviation::Print(const std::string& name, const std::string& quantity) const {
    std::string text;
    if (relativePoints > 0) text += fmt::format(" {:.2g} relative over {} points;", relative, relativePoints);
    if (absolutePoints > 0) text += fmt::format(" {:.2g} absolute over {} points;", absolute, absolutePoints);
    // A share of 1 is the limit; anything above it means that a point missed its tolerance.
    fmt::print("deviation {} {}:{} {:.3g} of the tolerance used\n", name, quantity, text, share);
}

void ExpectRealMatches(const ReferenceFolder& ref, const std::string& name, const RawPlot& plot,
                       std::initializer_list<std::wstring_view> traces, RealTolerance tolerance) {
    for (std::wstring_view trace : traces) {
        const std::string label = NarrowName(trace);
        const std::vector<RefPoint>& want = ref.Ref(name, label);
        ASSERT_FALSE(want.empty()) << name << " " << label;
        const std::vector<double>* got = plot.Column(trace);
        ASSERT_NE(got, nullptr) << label;
        ASSERT_EQ(got->size(), want.size()) << name;
        // The test is on the exact prefix: "I(R1)" gets the current floor, every other name the
        // other one.
        const double floor = trace.starts_with(L"I(") ? tolerance.currentFloor : tolerance.otherFloor;
        Deviation seen;
        for (std::size_t k = 0; k < want.size(); ++k) {
            // A plot of a single point has no sweep to line up, so its scale is not compared.
            if (want.size() > 1) {
                ASSERT_NEAR(plot.columns[0][k], want[k].x, 1e-9) << name;
            }
            const double off = std::fabs((*got)[k] - want[k].value);
            seen.Add(off, std::fabs(want[k].value), tolerance.relative, floor);
            EXPECT_LE(off, tolerance.relative * std::fabs(want[k].value) + floor)
                << name << " " << label << " at " << want[k].x << ": got " << (*got)[k] << ", want "
                << want[k].value;
        }
        seen.Print(name, label);
    }
}

void ExpectComplexMatches(const ReferenceFolder& ref, const std::string& name, const ComplexRawPlot& plot,
                          std::initializer_list<std::wstring_view> traces, double relative) {
    for (std::wstring_view trace : traces) {
        const std::string label = NarrowName(trace);
        const std::vector<RefPoint>& mag = ref.Ref(name, "mag(" + label + ")");
        const std::vector<RefPoint>& phase = ref.Ref(name, "ph(" + label + ")");
        ASSERT_FALSE(mag.empty()) << label;
        ASSERT_EQ(mag.size(), phase.size());
        const std::vector<std::complex<double>>* got = plot.Column(trace);
        ASSERT_NE(got, nullptr) << label;
        ASSERT_EQ(got->size(), mag.size());
        Deviation seen;
        for (std::size_t k = 0; k < mag.size(); ++k) {
            // The scale is matched relative to its value, since frequencies can span many decades.
            ASSERT_NEAR(plot.scale[k], mag[k].x, 1e-6 * mag[k].x);
            // The reference phase is in degrees. Comparing complex values bounds magnitude and
            // phase errors together and makes 180 and -180 degrees the same.
            const std::complex<double> want =
                std::polar(mag[k].value, phase[k].value * std::numbers::pi / 180);
            seen.Add(std::abs((*got)[k] - want), std::abs(want), relative, 0);
            EXPECT_LE(std::abs((*got)[k] - want), relative * std::abs(want))
                << label << " at " << mag[k].x << " Hz: got " << std::abs((*got)[k]) << " at "
                << std::arg((*got)[k]) * 180 / std::numbers::pi << " deg, want " << mag[k].value << " at "
                << phase[k].value << " deg";
        }
        seen.Print(name, label);
    }
}

void ExpectTransientMatches(const ReferenceFolder& ref, const std::string& name, const RawPlot& plot,
                            std::initializer_list<std::wstring_view> traces, double absolute) {
    for (std::wstring_view trace : traces) {
        const std::string label = NarrowName(trace);
        const std::vector<RefPoint>& want = ref.Ref(name, label);
        ASSERT_FALSE(want.empty()) << name << " " << label;
        ASSERT_NE(plot.Column(trace), nullptr) << label;
        Deviation seen;
        // The point counts need not agree here: RawPlot::At interpolates the plot at each
        // reference time. The relative tolerance of 0 makes every point count as absolute.
        for (const RefPoint& p : want) {
            seen.Add(std::fabs(plot.At(trace, p.x) - p.value), std::fabs(p.value), 0, absolute);
            EXPECT_NEAR(plot.At(trace, p.x), p.value, absolute) << name << " " << label << " at " << p.x;
        }
        seen.Print(name, label);
    }
}

void ExpectRelativeMatches(const ReferenceFolder& ref, const std::string& name, const std::string& quantity,
                           const RawPlot& plot, std::wstring_view trace, double relative) {
    const std::vector<RefPoint>& want = ref.Ref(name, quantity);
    ASSERT_FALSE(want.empty()) << name << " " << quantity;
    const std::vector<double>* got = plot.Column(trace);
    ASSERT_NE(got, nullptr) << quantity;
    ASSERT_EQ(got->size(), want.size()) << name;
    Deviation seen;
    for (std::size_t k = 0; k < want.size(); ++k) {
        // The allowance shrinks with the scale value, so a reference point at 0 has to be met
        // exactly.
        ASSERT_NEAR(plot.columns[0][k], want[k].x, 1e-9 * std::fabs(want[k].x)) << name;
        seen.Add(std::fabs((*got)[k] - want[k].value), std::fabs(want[k].value), relative, 0);
        EXPECT_NEAR((*got)[k], want[k].value, relative * std::fabs(want[k].value))
            << name << " " << quantity << " at " << want[k].x;
    }
    seen.Print(name, quantity);
}

} // namespace tarvex::test_support
