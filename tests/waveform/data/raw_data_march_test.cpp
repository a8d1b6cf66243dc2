// Rows streamed by a running simulation into a data set: the capacity rule,
// appending, overwriting the tail, a gap that releases everything, and the
// updates that are refused or ignored.
#include "engine/output/plot_window.h"
#include "tests/waveform/data/memory_data_set.h"
#include "tests/waveform/data/raw_file_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Streamed rows of three variables (axis, two floats): time 1e-3 p, values p + 0.5 and -p.
std::string StreamRows(std::uint64_t first, std::uint64_t count) {
    std::string rows;
    for (std::uint64_t p = first; p < first + count; ++p)
        rows +=
            D(1e-3 * static_cast<double>(p)) + F(static_cast<float>(p) + 0.5f) + F(-static_cast<float>(p));
    return rows;
}

int Stream(CRawSimDataSet& set, std::uint64_t first, std::uint64_t count) {
    const std::string rows = StreamRows(first, count);
    sMarchUpdateInfo info;
    info.firstPoint = first;
    info.pointCount = count;
    info.rows = rows.data();
    return set.MarchUpdate(&info);
}

const std::vector<MemoryVariable> kVariables = {
    {L"time", L"time"}, {L"V(a)", L"voltage"}, {L"V(b)", L"voltage"}};

TEST(MarchUpdate, CapacityStartsAt1024AndDoubles) {
    struct Case {
        std::uint64_t points, capacity;
    };
    for (const Case c :
         {Case{1, 1024}, Case{1024, 1024}, Case{1025, 2048}, Case{1500, 2048}, Case{3000, 4096}}) {
        CRawSimDataSet set(nullptr);
        FillReal(set, kVariables, {{}, {}, {}}, false);
        ASSERT_EQ(Stream(set, 0, c.points), 0);
        EXPECT_EQ(set.m_capacity, c.capacity) << c.points;
        EXPECT_EQ(set.m_nPoints, c.points);
        EXPECT_EQ(set.m_prevNPoints, 0u);
        EXPECT_DOUBLE_EQ(set.AxisValues()[c.points - 1], 1e-3 * static_cast<double>(c.points - 1));
        EXPECT_EQ(set.FloatValues(2)[c.points - 1], -static_cast<float>(c.points - 1));
    }
}

// A set of six points read from a file, with V(a) loaded and V(b) not.
class StreamedSet : public RawFileTest {
protected:
    OpenedSet s;
    void SetUp() override {
        s = Open(U16(RawHeader(L"Transient Analysis", L"real forward", 6, {L"time", L"V(a)", L"V(b)"})) +
                 StreamRows(0, 6));
        ASSERT_TRUE(s.ok);
        ASSERT_TRUE(Request(*s.set, 1));
        // The file's values, told apart from streamed ones.
        s->FloatValues(1)[3] = 99.0f;
    }
};

TEST_F(StreamedSet, RowsAtTheEndAreAppended) {
    ASSERT_EQ(Stream(*s.set, 6, 3), 0);
    EXPECT_EQ(s->m_nPoints, 9u);
    EXPECT_EQ(s->m_prevNPoints, 6u);
    EXPECT_EQ(s->m_capacity, 1024u);
    EXPECT_EQ(s->FloatValues(1)[3], 99.0f);
    EXPECT_EQ(s->FloatValues(1)[8], 8.5f);
    EXPECT_DOUBLE_EQ(s->AxisValues()[8], 8e-3);
    EXPECT_FALSE(IsLoaded(*s.set, 2));
}

TEST_F(StreamedSet, RowsInsideOverwriteTheTail) {
    ASSERT_EQ(Stream(*s.set, 3, 1), 0);
    EXPECT_EQ(s->m_nPoints, 4u);
    EXPECT_EQ(s->m_prevNPoints, 6u);
    EXPECT_EQ(s->FloatValues(1)[3], 3.5f);
    EXPECT_EQ(s->FloatValues(1)[2], 2.5f);
}

TEST_F(StreamedSet, AGapReleasesEverythingAndPointZeroStartsAgain) {
    ASSERT_EQ(Stream(*s.set, 7, 2), 0);
    EXPECT_EQ(s->m_data, nullptr);
    EXPECT_EQ(s->m_nPoints, 0u);
    EXPECT_EQ(s->m_capacity, 0u);
    ASSERT_EQ(Stream(*s.set, 0, 2), 0);
    EXPECT_EQ(s->m_nPoints, 2u);
    ASSERT_TRUE(IsLoaded(*s.set, 0));
    EXPECT_DOUBLE_EQ(s->AxisValues()[1], 1e-3);
    EXPECT_FALSE(IsLoaded(*s.set, 1));
}

TEST_F(StreamedSet, EmptyUpdatesChangeNothing) {
    sMarchUpdateInfo none;
    EXPECT_EQ(s->MarchUpdate(nullptr), 0);
    EXPECT_EQ(s->MarchUpdate(&none), 0);
    none.pointCount = 3;
    EXPECT_EQ(s->MarchUpdate(&none), 0); // no rows
    EXPECT_EQ(s->m_nPoints, 6u);
    EXPECT_EQ(s->m_capacity, 0u);
    EXPECT_TRUE(recorder.alerts.empty());
}

TEST(MarchUpdate, DoubleRowsPutEveryValueAtEightBytes) {
    CRawSimDataSet set(nullptr);
    FillReal(set, kVariables, {{0.0}, {1.0}, {2.0}}, true);
    const std::string rows = D(1e-3) + D(0.125) + D(-0.25);
    sMarchUpdateInfo info;
    info.firstPoint = 1;
    info.pointCount = 1;
    info.rows = rows.data();
    ASSERT_EQ(set.MarchUpdate(&info), 0);
    EXPECT_EQ(set.m_nPoints, 2u);
    EXPECT_EQ(set.DoubleValues(1)[0], 1.0);
    EXPECT_EQ(set.DoubleValues(1)[1], 0.125);
    EXPECT_EQ(set.DoubleValues(2)[1], -0.25);
}

// A stepped run streamed batch by batch: the run queries count the runs of the
// points as they are then, also after rows that replace the tail and after a gap.
TEST(MarchUpdate, SteppedRunsAreCountedAsTheRowsCome) {
    CRawSimDataSet set(nullptr);
    FillReal(set, kVariables, {{}, {}, {}}, false, L"Transient Analysis", kRawFlagReal | kRawFlagStepped);
    // Point p of a batch: time (p mod period) ms, so a run starts every `period` points.
    auto stream = [&set](std::uint64_t first, std::uint64_t count, std::uint64_t period) {
        std::string rows;
        for (std::uint64_t p = first; p < first + count; ++p)
            rows += D(1e-3 * static_cast<double>(p % period)) + F(0.5f) + F(-0.5f);
        sMarchUpdateInfo info;
        info.firstPoint = first;
        info.pointCount = count;
        info.rows = rows.data();
        return set.MarchUpdate(&info);
    };
    struct Batch {
        std::uint64_t first, count, period, runs, stepOfPoint10;
    };
    const Batch batches[] = {
        {0, 7, 4, 2, 0},   // 0 1 2 3 | 0 1 2
        {7, 5, 4, 3, 2},   // ... 3 | 0 1 2 3
        {12, 9, 4, 6, 2},  // three more runs of four
        {10, 3, 5, 4, 3},  // the tail from point 10 replaced: 0 1 2 3 | 0 1 2 3 | 0 1 | 0 1 2
        {13, 6, 13, 5, 3}, // then a run of six more
        {30, 2, 4, 0, 0},  // a gap: everything released
        {0, 12, 3, 4, 3},  // and counted again from point 0
    };
    for (const Batch& b : batches) {
        ASSERT_EQ(stream(b.first, b.count, b.period), 0);
        EXPECT_EQ(CountStepRuns(&set), b.runs) << "after the rows from " << b.first;
        EXPECT_EQ(StepOfPoint(&set, 10), b.stepOfPoint10) << "after the rows from " << b.first;
    }
}

TEST_F(RawFileTest, ComplexDataRefuseStreamedRows) {
    CRawSimDataSet set(&common);
    FillComplex(set, {{L"frequency", L"frequency"}, {L"V(a)", L"voltage"}}, {{{1, 0}, {0.5, 0.5}}});
    const std::string rows = StreamRows(1, 1);
    sMarchUpdateInfo info;
    info.firstPoint = 1;
    info.pointCount = 1;
    info.rows = rows.data();
    EXPECT_EQ(set.MarchUpdate(&info), 0);
    EXPECT_EQ(recorder.alerts, std::vector<std::wstring>{L"Internal Error"});
    EXPECT_EQ(set.m_nPoints, 1u);
}

} // namespace
