/*
 * Checks what reaches the run log when text goes through its different writers. The fixture owns a
 * solver state whose logFile is a temporary file; tests set flags on the shared g, write, and then
 * read the file back as raw bytes or decoded text. Expected strings give one letter per writer, so
 * a missing letter names the writer that stayed silent.
 */
#include "engine/core/run_log.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace tarvex;

namespace {

// A solver state whose log goes to an anonymous temporary file.
struct LogFixture : ::testing::Test {
    std::unique_ptr<SolverGlobalsUnion> state = std::make_unique<SolverGlobalsUnion>();
    // Refers into the object owned by state, so it must be declared after it.
    SolverGlobalsCommon& g = *static_cast<SolverGlobals<solver_traits::Binary64T>*>(state.get());

    void SetUp() override {
        g.logFile = std::tmpfile();
        ASSERT_NE(g.logFile, nullptr);
    }
    void TearDown() override { std::fclose(g.logFile); }

    // Takes the size from the current position, so the stream must stand at its end. The final
    // seek puts it back there, and C also requires repositioning between reading and writing.
    std::vector<unsigned char> Bytes() {
        std::fflush(g.logFile);
        long end = std::ftell(g.logFile);
        std::vector<unsigned char> out(static_cast<std::size_t>(end));
        std::rewind(g.logFile);
        if (end > 0) {
            EXPECT_EQ(std::fread(out.data(), 1, out.size(), g.logFile), out.size());
        }
        std::fseek(g.logFile, 0, SEEK_END);
        return out;
    }
    std::wstring Text() { return test_support::ReadUtf16Log(g.logFile); }
    // One text through every writer, in this order: "wnmaNurp" when all write.
    void WriteThroughEveryWriter() {
        LogWrite(g, L"w");
        LogWriteNotice(g, L"n");
        LogWriteMeas(g, L"m");
        LogWriteAlways(g, L"a");
        LogWriteNoticeAlways(g, L"N");
        LogWriteUnmarked(g, L"u");
        LogWriteRaw(g, L"r");
        LogPutUnit(g, L'p');
    }
};

} // namespace

TEST_F(LogFixture, NonAsciiIsWrittenAsLittleEndianUnits) {
    // Two bytes per character, low byte first: U+00B0 becomes B0 00. The newline gains no carriage
    // return.
    LogWrite(g, L"\u00B0C\n");
    std::vector<unsigned char> expected{0xB0, 0x00, 0x43, 0x00, 0x0A, 0x00};
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(LogFixture, StepGatingOverThreePasses) {
    // Bit 1 is set in all three passes. Adding 2 lets w, n, a and u through, 1 alone leaves just
    // a, and adding 8 lets m and a through.
    const std::uint32_t passFlags[3] = {1 | 2, 1, 1 | 8};
    const wchar_t* names[3] = {L"1", L"2", L"3"};
    for (int pass = 0; pass < 3; ++pass) {
        g.stepFlags = passFlags[pass];
        LogWrite(g, std::wstring(L"w") + names[pass]);
        LogWriteNotice(g, std::wstring(L"n") + names[pass]);
        LogWriteMeas(g, std::wstring(L"m") + names[pass]);
        LogWriteAlways(g, std::wstring(L"a") + names[pass]);
        LogWriteUnmarked(g, (std::wstring(L"u") + names[pass]).c_str());
    }
    EXPECT_EQ(Text(), L"w1n1a1u1a2m3a3");
}

TEST_F(LogFixture, WithoutStepEveryWriterWrites) {
    g.stepFlags = 0;
    WriteThroughEveryWriter();
    EXPECT_EQ(Text(), L"wnmaNurp");
}

TEST_F(LogFixture, ParseOnlyRunsWriteOnlyRawText) {
    g.parseOnlyPath = L"out.sp";
    WriteThroughEveryWriter();
    EXPECT_EQ(Text(), L"r");
    // A notice suppressed by parseOnlyPath does not set the mark either.
    EXPECT_EQ(g.logHasNotices, 0);
}

TEST_F(LogFixture, EmptyNoticeMarksAndWritesNothing) {
    LogWriteNotice(g, L"");
    EXPECT_EQ(g.logHasNotices, 1);
    EXPECT_TRUE(Bytes().empty());
}

TEST_F(LogFixture, UnmarkedLeavesOutMarkedSpans) {
    // Spans do not nest: the first closing mark ends the span although two were opened. So b is
    // kept, and the second closing mark is copied as ordinary text.
    LogWriteUnmarked(g, L"a\u00ABx\u00AB y\u00BBb\u00BBc");
    EXPECT_EQ(Text(), L"ab\u00BBc");
}

TEST_F(LogFixture, NoStreamWritesNothing) {
    std::FILE* f = g.logFile;
    g.logFile = nullptr;
    LogWrite(g, L"x");
    LogWriteRaw(g, L"x");
    // The stream goes back before Bytes and TearDown use it.
    g.logFile = f;
    EXPECT_TRUE(Bytes().empty());
}

TEST_F(LogFixture, MessageWithOneString) {
    LogMessageStr(g, L"Couldn't open file \"{:s}\" for flat netlist.\n", L"a.net");
    EXPECT_EQ(Text(), L"Couldn't open file \"a.net\" for flat netlist.\n");
}

TEST(RunLog, TimeStampHasAsctimeLayout) {
    std::wstring s = GetTimeStampString();
    // The asctime form is 24 characters without its newline. ASSERT stops the test before the
    // fixed positions below are indexed in a shorter string.
    ASSERT_EQ(s.size(), 24u);
    EXPECT_NE(s.back(), L'\n');
    EXPECT_EQ(s[3], L' ');
    EXPECT_EQ(s[13], L':');
    EXPECT_EQ(s[16], L':');
}
