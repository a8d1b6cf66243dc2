// Decks of a reference folder (the decks and their reference.txt)
// run end to end and compared with the stored numbers: operating points and
// sweeps trace by trace, AC responses as complex values, transients at the
// stored times.
#pragma once

#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"
#include "tests/support/reference_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvex::test_support {

std::string NarrowName(std::wstring_view w);

// Tolerances of a real comparison: relative, plus an absolute floor below
// which a current ("I(...)") or any other value is compared absolutely.
struct RealTolerance {
    double relative;
    double currentFloor;
    double otherFloor;
};

class ReferenceFolder {
public:
    // The folder's path (a test's TARVEX_TEST_DATA_DIR + "/<name>").
    explicit ReferenceFolder(const std::string& path);
    std::string DeckText(const std::string& name) const;
    const std::vector<RefPoint>& Ref(const std::string& name, const std::string& quantity) const;

private:
    std::string m_path;
    ReferenceTable m_table;
};

// The largest deviations of one comparison: relative over the values whose
// relative allowance exceeds the absolute floor, absolute over the rest (every
// value when the tolerance is absolute alone), and the largest share of its
// tolerance that one point used. Each comparison prints them on the test's output, so that its
// tolerance can be set just above the agreement measured.
struct Deviation {
    double relative = 0;
    double absolute = 0;
    double share = 0;
    std::size_t relativePoints = 0;
    std::size_t absolutePoints = 0;

    // One point of `magnitude` off by `deviation`, allowed relative * magnitude + floor.
    void Add(double deviation, double magnitude, double relativeTolerance, double floor);
    // "deviation <name> <quantity>: ..." on the standard output.
    void Print(const std::string& name, const std::string& quantity) const;
};

// Checks of one run's waveform against a folder's numbers (gtest failures).
void ExpectRealMatches(const ReferenceFolder& ref, const std::string& name, const RawPlot& plot,
                       std::initializer_list<std::wstring_view> traces, RealTolerance tolerance);
// mag(trace) and ph(trace) (degrees) against the complex values within relative.
void ExpectComplexMatches(const ReferenceFolder& ref, const std::string& name, const ComplexRawPlot& plot,
                          std::initializer_list<std::wstring_view> traces, double relative);
// Each trace at the stored times within `absolute`.
void ExpectTransientMatches(const ReferenceFolder& ref, const std::string& name, const RawPlot& plot,
                            std::initializer_list<std::wstring_view> traces, double absolute);
// The trace of a sweep (a noise density over frequency) against the stored
// `quantity` within relative, at the stored abscissas (10 digits).
void ExpectRelativeMatches(const ReferenceFolder& ref, const std::string& name, const std::string& quantity,
                           const RawPlot& plot, std::wstring_view trace, double relative);

template <class T> class ReferenceRun : public DeckRunFixture {
protected:
    // Runs <name>.cir of the folder and reads its waveform file (complex for an AC run).
    template <class Plot> bool RunInto(const ReferenceFolder& ref, const std::string& name, Plot& plot) {
        const int status = this->template RunText<T>(ref.DeckText(name));
        EXPECT_EQ(status, 0) << common.errorText;
        std::string error;
        const bool read = ReadPlotFile(folder.path() / "deck.raw", plot, &error);
        EXPECT_TRUE(read) << error;
        return status == 0 && read;
    }
    bool RunDeck(const ReferenceFolder& ref, const std::string& name, RawPlot& plot) {
        return RunInto(ref, name, plot);
    }
    bool RunAcDeck(const ReferenceFolder& ref, const std::string& name, ComplexRawPlot& plot) {
        return RunInto(ref, name, plot);
    }
    // Runs the deck and compares the traces with the folder's numbers: real values
    // within `tolerance`, or an AC run's complex values within `relative`; the plot
    // is kept in `kept` when one is given.
    void CompareReal(const ReferenceFolder& ref, const std::string& name,
                     std::initializer_list<std::wstring_view> traces, RealTolerance tolerance,
                     RawPlot* kept = nullptr) {
        Compare(ref, name, traces, tolerance, kept);
    }
    void CompareComplex(const ReferenceFolder& ref, const std::string& name,
                        std::initializer_list<std::wstring_view> traces, double relative,
                        ComplexRawPlot* kept = nullptr) {
        Compare(ref, name, traces, relative, kept);
    }
    // Runs the transient deck and compares its traces at the stored times within `absolute`.
    void CompareTransient(const ReferenceFolder& ref, const std::string& name,
                          std::initializer_list<std::wstring_view> traces, double absolute) {
        RawPlot plot;
        ASSERT_TRUE(RunDeck(ref, name, plot));
        ExpectTransientMatches(ref, name, plot, traces, absolute);
    }
    // Runs the deck and compares its one swept trace with the stored `quantity` within `relative`.
    void CompareRelative(const ReferenceFolder& ref, const std::string& name, const std::string& quantity,
                         std::wstring_view trace, double relative) {
        RawPlot plot;
        ASSERT_TRUE(RunDeck(ref, name, plot));
        ExpectRelativeMatches(ref, name, quantity, plot, trace, relative);
    }

private:
    template <class Plot, class Tolerance>
    void Compare(const ReferenceFolder& ref, const std::string& name,
                 std::initializer_list<std::wstring_view> traces, Tolerance tolerance, Plot* kept) {
        Plot own;
        Plot& plot = kept ? *kept : own;
        ASSERT_TRUE(RunInto(ref, name, plot));
        if constexpr (std::is_same_v<Plot, RawPlot>)
            ExpectRealMatches(ref, name, plot, traces, tolerance);
        else
            ExpectComplexMatches(ref, name, plot, traces, tolerance);
    }
};

} // namespace tarvex::test_support
