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
