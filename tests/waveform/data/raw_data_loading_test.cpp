// Loading traces on demand from hand-built binary files: what opening reads at
// once, the full read with its header read again, the single-trace read of very
// large files, the wait for the engine's writer, the release of arrays (under
// memory pressure and after a failed read) and the fast-access bit.
#include "tests/support/build_facts.h"
#include "tests/waveform/data/raw_file_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// A transient file of `points` rows of FloatRows.
std::string FloatFile(std::size_t points, std::size_t variables, std::wstring_view flags = L"real forward") {
    return U16(RawHeader(L"Transient Analysis", flags, points, Names(variables))) +
           FloatRows(points, variables);
}

using RawLoading = RawFileTest;

void ReleaseArray(CRawSimDataSet& set, std::uint32_t k) {
    void** arrays = reinterpret_cast<void**>(set.m_data);
    std::free(arrays[k]);
    arrays[k] = nullptr;
}

TEST_F(RawLoading, FivePointsAreReadAtOpenSixWaitForARequest) {
    struct Case {
        std::size_t points;
        bool loadedAtOpen;
    };
    for (const Case c : {Case{5, true}, Case{6, false}}) {
        SCOPED_TRACE(c.points);
        OpenedSet s = Open(FloatFile(c.points, 4));
        ASSERT_TRUE(s.ok);
        for (std::uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(IsLoaded(*s.set, k), c.loadedAtOpen);
        ASSERT_TRUE(Request(*s.set, 2));
        EXPECT_EQ(IsLoaded(*s.set, 1), c.loadedAtOpen);
        EXPECT_EQ(IsLoaded(*s.set, 3), c.loadedAtOpen);
        for (std::uint64_t p = 0; p < c.points; ++p) {
            EXPECT_DOUBLE_EQ(s->AxisValues()[p], 0.1 * static_cast<double>(p));
            EXPECT_EQ(s->FloatValues(2)[p], 200.0f + static_cast<float>(p));
        }
    }
}

TEST_F(RawLoading, TruncatedFilesAreRefusedAtOpenWithTheUsersMessage) {
    struct Case {
        const char* what;
        std::size_t points;
        std::size_t keptBytes; // of the rows (16 bytes each)
        bool ok;
    };
    const Case cases[] = {
        {"5 points cut inside the last row", 5, 5 * 16 - 3, false},
        {"6 points cut inside the last row", 6, 6 * 16 - 3, false},
        {"5 points cut at a row boundary", 5, 3 * 16, false},
        {"bytes after the last row are left to the writer", 6, 6 * 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.alerts.clear();
        std::string rows = FloatRows(c.points, 3);
        rows.resize(c.keptBytes);
        if (c.ok) rows += "junk";
        OpenedSet s = Open(U16(RawHeader(L"Transient Analysis", L"real", c.points, Names(3))) + rows);
        EXPECT_EQ(s.ok, c.ok);
        EXPECT_EQ(recorder.alerts,
                  c.ok ? std::vector<std::wstring>{} : std::vector<std::wstring>{kPromisesTooMuch});
    }
}

TEST_F(RawLoading, ARewrittenPointCountReleasesEveryArrayAndReadsTheRequestedAgain) {
    const std::filesystem::path path = WriteFile(FloatFile(10, 4));
    OpenedSet s = OpenRawFile(common, path);
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(Request(*s.set, 1));
    s->m_vars[1].m_flags &= ~kVarLoadRequest;
    ASSERT_TRUE(Request(*s.set, 2));
    EXPECT_TRUE(IsLoaded(*s.set, 1));

    // The writer committed ten more points.
    WriteFile(FloatFile(20, 4));
    ASSERT_TRUE(Request(*s.set, 3));
    EXPECT_EQ(s->m_nPoints, 20u);
    EXPECT_EQ(s->m_capacity, 0u);
    EXPECT_FALSE(IsLoaded(*s.set, 1)); // no longer requested: released, not read again
    ASSERT_TRUE(IsLoaded(*s.set, 2));
    EXPECT_EQ(s->FloatValues(2)[15], 215.0f);
    EXPECT_EQ(s->FloatValues(3)[19], 319.0f);
    EXPECT_DOUBLE_EQ(s->AxisValues()[19], 1.9);
}

TEST_F(RawLoading, AFullReadRefreshesEveryLoadedArray) {
    const std::filesystem::path path = WriteFile(FloatFile(8, 4));
    OpenedSet s = OpenRawFile(common, path);
    ASSERT_TRUE(s.ok && Request(*s.set, 1));
    // Same count, other values (a rewritten window): loading another trace reads
    // whole rows and refreshes variable 1 too.
    std::string file = FloatFile(8, 4);
    file.replace(file.size() - 20 * 8 + 20 * 3 + 8, 4, F(-1.0f)); // variable 1 of point 3, rows of 20 bytes
    WriteFile(file);
    ASSERT_TRUE(Request(*s.set, 2));
    EXPECT_EQ(s->FloatValues(1)[3], -1.0f);
}

// Text data: per point the index with the axis value, then one line per variable.
std::string TextFile(std::size_t points, int brokenIndexAt = -1) {
    std::wstring text = RawHeader(L"Transient Analysis", L"real forward", points, Names(3), L"Values:");
    for (std::size_t p = 0; p < points; ++p)
        text += std::to_wstring(static_cast<int>(p) == brokenIndexAt ? p + 7 : p) + L"\t\t" +
                std::to_wstring(p) + L".5e-3\n\t" + std::to_wstring(10 + p) + L"\n\t\u2212" +
                std::to_wstring(20 + p) + L"\n";
    return U16(text);
}

// A read that fails after it allocated arrays releases them again, and the next
// load reads afresh; arrays loaded before the failed read stay.
TEST_F(RawLoading, AFailedReadLeavesNothingThatCountsAsLoaded) {
    struct Case {
        const char* what;
        std::string whole;
        std::uint32_t before; // loaded before the failing read
        std::uint32_t trace;  // the trace whose read fails
        std::string broken;   // the file meanwhile
        double atPoint3;      // the trace at point 3 once read
    };
    const std::string huge = FloatFile(7, 4100);
    const Case cases[] = {
        {"rows cut short", FloatFile(10, 3), 0, 1, FloatFile(10, 3).substr(0, FloatFile(10, 3).size() - 53),
         103},
        {"text with a wrong index", TextFile(4), 1, 2, TextFile(4, 2), -23},
        {"a single column cut short", huge, 1, 4099, huge.substr(0, huge.size() - 16404 * 3), 409903},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = WriteFile(c.whole);
        OpenedSet s = OpenRawFile(common, path);
        ASSERT_TRUE(s.ok);
        ASSERT_TRUE(Request(*s.set, c.before));
        TrimLoadedTraces(s.set.get(), true); // text data are loaded whole at open
        const bool axisBefore = IsLoaded(*s.set, 0);
        WriteFile(c.broken);
        EXPECT_FALSE(Request(*s.set, c.trace));
        EXPECT_FALSE(IsLoaded(*s.set, c.trace));
        EXPECT_EQ(IsLoaded(*s.set, 0), axisBefore);
        WriteFile(c.whole);
        ASSERT_TRUE(LoadRequestedTraces(s.set.get()));
        EXPECT_EQ(ValueAt(*s.set, c.trace, 3), c.atPoint3);
    }
}

TEST_F(RawLoading, ARereadFailsWhenTheFileChangedItsKind) {
    struct Case {
        const char* what;
        std::string rewritten;
        std::uint8_t flagsAsDouble;
    };
    const Case cases[] = {
        {"more variables", FloatFile(8, 5), 0},
        {"double precision",
         U16(RawHeader(L"Transient Analysis", L"real double", 8, Names(4))) + std::string(8 * 32, '\0'), 0},
        {"flags read as double", FloatFile(8, 4), 1},
        {"no point count", U16(L"Title: t\nNo. Variables: 4\nVariables:\n\t0\ttime\ttime\n"), 0},
        {"a misnumbered variable line",
         FloatFile(8, 4).replace(FloatFile(8, 4).find(U16(L"\t2\t")), 6, U16(L"\t7\t")), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = WriteFile(FloatFile(8, 4));
        OpenedSet s = OpenRawFile(common, path);
        ASSERT_TRUE(s.ok);
        WriteFile(c.rewritten);
        common.rereadFlagsAsDouble = c.flagsAsDouble;
        EXPECT_FALSE(Request(*s.set, 1));
        EXPECT_FALSE(IsLoaded(*s.set, 1));
        common.rereadFlagsAsDouble = 0;
    }
}

// Over 4096 variables, one missing column is read point by point; the rows of
// the full read would refresh every loaded array, the single column does not.
TEST_F(RawLoading, OneColumnOfAHugeFileIsReadPointByPoint) {
    constexpr std::size_t kVariables = 4100;
    for (std::uint32_t forbidden : {0u, 1u}) {
        SCOPED_TRACE(forbidden ? "single-trace read forbidden" : "single-trace read");
        common.noSingleTraceRead = forbidden;
        const std::filesystem::path path = WriteFile(FloatFile(7, kVariables));
        OpenedSet s = OpenRawFile(common, path);
        ASSERT_TRUE(s.ok);
        ASSERT_TRUE(Request(*s.set, 4000)); // axis and column: the full read
        std::string file = FloatFile(7, kVariables);
        const std::size_t data = file.size() - 7 * (8 + 4 * (kVariables - 1));
        file.replace(data + 2 * (8 + 4 * (kVariables - 1)) + 8 + 4 * 3999, 4,
                     F(-5.0f)); // variable 4000, point 2
        WriteFile(file);
        ASSERT_TRUE(Request(*s.set, 4099));
        for (std::uint64_t p = 0; p < 7; ++p)
            EXPECT_EQ(s->FloatValues(4099)[p], static_cast<float>(409900 + p));
        EXPECT_EQ(s->FloatValues(4000)[2], forbidden ? -5.0f : 400002.0f);
        // The axis alone missing is a column too.
        ReleaseArray(*s.set, 0);
        ASSERT_TRUE(LoadRequestedTraces(s.set.get()));
        EXPECT_DOUBLE_EQ(s->AxisValues()[6], 0.6);
    }
    common.noSingleTraceRead = 0;
}

TEST_F(RawLoading, ALoadWaitsWhileTheWriterIsBusy) {
    struct Case {
        const char* what;
        bool ownFlag;      // the set's own writer-busy flag
        bool enginesFlag;  // the engine's flag, with the current data set ...
        bool currentIsSet; // ... pointing at this set
        bool waits;
    };
    const Case cases[] = {
        {"the set's own flag", true, false, false, true},
        {"the engine's flag on this set", false, true, true, true},
        {"the engine's flag on another set", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedSet s = Open(FloatFile(6, 3));
        ASSERT_TRUE(s.ok);
        int other = 0;
        common.currentDataSet = c.currentIsSet ? static_cast<void*>(s.set.get()) : &other;
        s->m_writerBusy = c.ownFlag;
        common.rawWriterBusy = c.enginesFlag ? 1 : 0;
        // The writer keeps its flags up until the load is back: a load that waits is
        // given them down after 150 ms (one that does not wait is back long before),
        // one that should not wait after 5 s of an idle machine at the latest. Which
        // came first tells the two apart however long either thread waits for a core.
        std::atomic<bool> back{false}, lowered{false};
        std::thread writer([&] {
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::duration<double>(c.waits ? 0.15 : 5 * TimeLimitScale());
            while (!back.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lowered = true;
            s->m_writerBusy = false;
            common.rawWriterBusy = 0;
        });
        const bool ok = Request(*s.set, 1);
        const bool backWhileBusy = !lowered.load();
        back = true;
        writer.join();
        EXPECT_TRUE(ok);
        EXPECT_EQ(backWhileBusy, !c.waits);
        EXPECT_EQ(common.readersCount.load(), 0u);
        common.currentDataSet = nullptr;
    }
}

TEST_F(RawLoading, UnrequestedArraysGoWhenAllOfMoreThanEightAreLoadedOrWhenForced) {
    struct Case {
        const char* what;
        std::size_t variables;
        bool dropOne; // one variable not loaded
        bool force;
        bool released;
    };
    const Case cases[] = {
        {"ten variables, all loaded", 10, false, false, true},
        {"eight variables, all loaded", 8, false, false, false},
        {"ten variables, one not loaded", 10, true, false, false},
        {"forced", 8, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedSet s = Open(FloatFile(5, c.variables));
        ASSERT_TRUE(s.ok);
        s->m_vars[3].m_flags |= kVarLoadRequest;
        if (c.dropOne) ReleaseArray(*s.set, 5);
        TrimLoadedTraces(s.set.get(), c.force);
        EXPECT_TRUE(IsLoaded(*s.set, 0));
        EXPECT_TRUE(IsLoaded(*s.set, 3));
        EXPECT_EQ(IsLoaded(*s.set, 2), !c.released);
        // A released trace is read again on request.
        ASSERT_TRUE(Request(*s.set, 2));
        EXPECT_EQ(s->FloatValues(2)[4], 204.0f);
    }
}

TEST_F(RawLoading, TheFastAccessBitFollowsTheFile) {
    const std::filesystem::path path = WriteFile(FloatFile(6, 3));
    OpenedSet s = OpenRawFile(common, path);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s->m_flags, kRawFlagReal | kRawFlagForward);
    WriteFile(FloatFile(6, 3, L"real forward fastaccess"));
    UpdateFastAccessFlag(s.set.get());
    EXPECT_EQ(s->m_flags, kRawFlagReal | kRawFlagForward | kRawFlagFastAccess);
    WriteFile(FloatFile(6, 3, L"real"));
    UpdateFastAccessFlag(s.set.get());
    EXPECT_EQ(s->m_flags, kRawFlagReal | kRawFlagForward);
    std::filesystem::remove(path);
    UpdateFastAccessFlag(s.set.get());
    EXPECT_EQ(s->m_flags, kRawFlagReal | kRawFlagForward);
}

// Column layout: the axis column, then each variable's column.
TEST_F(RawLoading, FastAccessColumnsAreReadWhereTheyLie) {
    constexpr std::size_t kPoints = 6;
    std::string data;
    for (std::size_t p = 0; p < kPoints; ++p)
        data += D(0.1 * static_cast<double>(p));
    for (std::size_t k = 1; k < 3; ++k)
        for (std::size_t p = 0; p < kPoints; ++p)
            data += F(static_cast<float>(100 * k + p));
    OpenedSet s =
        Open(U16(RawHeader(L"Transient Analysis", L"real forward fastaccess", kPoints, Names(3))) + data);
    ASSERT_TRUE(s.ok);
    EXPECT_FALSE(IsLoaded(*s.set, 0));
    ASSERT_TRUE(Request(*s.set, 2));
    EXPECT_FALSE(IsLoaded(*s.set, 1));
    for (std::size_t p = 0; p < kPoints; ++p) {
        EXPECT_DOUBLE_EQ(s->AxisValues()[p], 0.1 * static_cast<double>(p));
        EXPECT_EQ(s->FloatValues(2)[p], static_cast<float>(200 + p));
    }
}

TEST_F(RawLoading, TextDataReleasedByATrimAreReadAgain) {
    OpenedSet s = Open(TextFile(3));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s->m_dataBytes, 3u * 16u);
    EXPECT_DOUBLE_EQ(s->AxisValues()[2], 2.5e-3);
    EXPECT_EQ(s->FloatValues(2)[1], -21.0f);
    TrimLoadedTraces(s.set.get(), true);
    EXPECT_FALSE(IsLoaded(*s.set, 2));
    ASSERT_TRUE(Request(*s.set, 2));
    EXPECT_EQ(s->FloatValues(2)[2], -22.0f);
}

} // namespace
