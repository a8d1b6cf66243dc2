// Decks of a reference folder (the decks and their reference.txt)
// run end to end and compared with the stored numbers: operating points and
// sweeps trace by trace, AC responses as complex values, transients at the
// stored times.
#pragma once

#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"
#include "tests/support/reference_table.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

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

// Checks of one run's waveform against a folder's numbers (gtest failures).
void ExpectRealMatches(const ReferenceFolder& ref, const std::string& name, const RawPlot& plot,
                       std::initializer_list<std::wstring_view> traces, RealTolerance tolerance);
// mag(trace) and ph(trace) (degrees) against the complex values within relative.
void ExpectComplexMatches(const ReferenceFolder& ref, const std::string& name, const ComplexRawPlot& plot,
                          std::initializer_list<std::wstring_view> traces, double relative);
// Each trace at the stored times within `absolute`.
void ExpectTransientMatches(const ReferenceFolder& ref, const std::string& name, const RawPlot& plot,
                            std::initializer_list<std::wstring_view> traces, double absolute);

template <class T> class ReferenceRun : public DeckRunFixture {
protected:
    // Runs <name>.cir of the folder and reads its waveform file.
    bool RunDeck(const ReferenceFolder& ref, const std::string& name, RawPlot& plot) {
        const int status = this->template RunText<T>(ref.DeckText(name));
        EXPECT_EQ(status, 0) << common.errorText;
        std::string error;
        const bool read = ReadRawFile(folder.path() / "deck.raw", plot, &error);
        EXPECT_TRUE(read) << error;
        return status == 0 && read;
    }
    // Runs the deck and compares the traces with the folder's numbers; the plot is kept in `plot`.
    void CompareReal(const ReferenceFolder& ref, const std::string& name,
                     std::initializer_list<std::wstring_view> traces, RealTolerance tolerance,
                     RawPlot& plot) {
        ASSERT_TRUE(RunDeck(ref, name, plot));
        ExpectRealMatches(ref, name, plot, traces, tolerance);
    }
    void CompareReal(const ReferenceFolder& ref, const std::string& name,
                     std::initializer_list<std::wstring_view> traces, RealTolerance tolerance) {
        RawPlot plot;
        CompareReal(ref, name, traces, tolerance, plot);
    }
    bool RunAcDeck(const ReferenceFolder& ref, const std::string& name, ComplexRawPlot& plot) {
        const int status = this->template RunText<T>(ref.DeckText(name));
        EXPECT_EQ(status, 0) << common.errorText;
        std::string error;
        const bool read = ReadComplexRawFile(folder.path() / "deck.raw", plot, &error);
        EXPECT_TRUE(read) << error;
        return status == 0 && read;
    }
};

} // namespace tarvex::test_support
