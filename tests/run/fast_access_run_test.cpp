// The fastaccess option at the end of a run: an operating point has nothing to
// gain and keeps its file, a stepped run is converted once after its last pass,
// and a conversion that fails makes the run fail with the file as it was.
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_driver.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/error_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class FastAccessRun : public DeckRunFixture {
protected:
    std::filesystem::path Raw() const { return folder.path() / "deck.raw"; }
    std::wstring RawPath() const { return Utf8ToWide(Raw().string()); }
    std::wstring Header() const {
        const std::string file = ReadBytes(Raw());
        return FromU16(file.substr(0, file.find(U16(L"Binary:\n"))));
    }
    std::string Data() const {
        const std::string file = ReadBytes(Raw());
        return file.substr(file.find(U16(L"Binary:\n")) + 16);
    }
};

TEST_F(FastAccessRun, AnOperatingPointKeepsItsFileAndSaysWhy) {
    ASSERT_EQ(RunText("divider\nv1 a 0 2\nr1 a b 1k\nr2 b 0 1k\n.options fastaccess\n.op\n.end\n"), 0)
        << common.errorText;
    EXPECT_THAT(LogText(), HasSubstr(L"Trouble converting " + RawPath() +
                                     L" to Fast Access format.\n\n   There's no advantage in converting \"" +
                                     RawPath() + L"\" to Fast Access format."));
    EXPECT_THAT(Header(), HasSubstr(L"Flags: real\n"));
    EXPECT_THAT(Header(), HasSubstr(L"No. Points:            1\n"));
    EXPECT_THAT(Data(), HasSubstr(D(2.0) + F(1.0f)));
}

TEST_F(FastAccessRun, ASteppedRunIsConvertedOnceAfterItsLastPass) {
    ASSERT_EQ(RunText("t\nv1 a 0 1\nr1 a b {rr}\nr2 b 0 1k\n.step param rr list 1k 3k 9k\n"
                      ".options fastaccess\n.op\n.end\n"),
              0)
        << common.errorText;
    EXPECT_THAT(LogText(), Not(HasSubstr(L"Trouble converting")));
    const std::wstring header = Header();
    EXPECT_THAT(header, HasSubstr(L"Flags: real stepped fastaccess\n"));
    EXPECT_THAT(header, HasSubstr(L"No. Points:            3\n"));
    // One point per pass, the stepped quantity first.
    ASSERT_THAT(header, HasSubstr(L"Variables:\n\t0\trr\tparam\n\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\n"));
    // Column rr of every step as doubles, then V(a) and V(b) = 1k / (rr + 1k) as floats.
    const std::string data = Data();
    EXPECT_EQ(data.substr(0, 24), D(1e3) + D(3e3) + D(9e3));
    EXPECT_EQ(data.substr(24, 24), F(1.0f) + F(1.0f) + F(1.0f) + F(0.5f) + F(0.25f) + F(0.1f));
}

// A waveform file whose header promises five points of 16 bytes and holds three.
std::string ShortFile() {
    std::string file = U16(L"Title: t\nDate: d\nPlotname: Transient Analysis\nFlags: real forward\n"
                           L"No. Variables: 3\nNo. Points:            5\nOffset:    0.0000000000000000e+00\n"
                           L"Variables:\n\t0\ttime\ttime\n\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\nBinary:\n");
    for (int k = 0; k < 3; ++k)
        file += D(k) + F(1.0f) + F(2.0f);
    return file;
}

TEST_F(FastAccessRun, AFailedConversionFailsWithTheReasonAndKeepsTheFile) {
    const std::string file = ShortFile();
    std::ofstream(Raw(), std::ios::binary) << file;
    StatusTextFunctionAssign(common, [] { return std::wstring(L"before"); });
    common.fastAccessBusy.store(1);
    const std::wstring message = RaisedBy([&] { convertRawfileToFastAccess(common, Raw()); });
    EXPECT_EQ(message, L"Trouble converting " + RawPath() +
                           L" to Fast Access format.\n\n   Trouble reading 5 more points from \"" +
                           RawPath() + L"\"");
    EXPECT_EQ(ReadBytes(Raw()), file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(ReadStatusText(common), L"before");
    EXPECT_EQ(common.fastAccessBusy.load(), 0);
}

TEST_F(FastAccessRun, AnAsciiFileIsLoggedAndKept) {
    std::string file = ShortFile();
    file.replace(file.find(U16(L"Binary:\n")), 16, U16(L"Values:\n"));
    std::ofstream(Raw(), std::ios::binary | std::ios::trunc) << file;
    StatusTextFunctionAssign(common, [] { return std::wstring(L"before"); });
    EXPECT_EQ(RaisedBy([&] { convertRawfileToFastAccess(common, Raw()); }), L"(no error)");
    EXPECT_THAT(LogText(),
                HasSubstr(L"Trouble converting " + RawPath() +
                          L" to Fast Access format.\n\n   Only binary files can be converted to Fast "
                          L"Access format."));
    EXPECT_EQ(ReadBytes(Raw()), file);
    EXPECT_EQ(ReadStatusText(common), L"before");
}

} // namespace
