// Malformed waveform files: each one is refused by ReadRawFile (false, never a
// crash or an allocation sized by its counts); the refusals whose header
// promises more data than the file holds tell the user so.
#include "tests/waveform/data/raw_file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

const std::wstring kVariables3 = L"Variables:\n\t0\ttime\ttime\n\t1\tV(a)\tvoltage\n\t2\tV(b)\tvoltage\n";

// `rest` is often a view of a temporary string built in the call. It is copied into a std::wstring
// here, before that temporary ends, so the view must not be kept.
std::string Header(std::wstring_view keys, std::wstring_view rest = kVariables3 + L"Binary:\n") {
    return U16(L"Title: t\nPlotname: Transient Analysis\n" + std::wstring(keys) + std::wstring(rest));
}

// Two doubles for each value, the frequency axis included: a point of three variables takes 48
// bytes, which the truncated case relies on when it cuts one byte off 6 * 48.
std::string ComplexRows(std::size_t points, std::size_t variables) {
    std::string rows;
    for (std::size_t k = 0; k < points * variables * 2; ++k)
        rows += D(0.5);
    return rows;
}

struct Malformed {
    const char* what;
    std::string file;
    bool alert; // the header promises more than the file holds
};

// In the binary cases the alert follows from sizes. The six float rows hold 6 * (8 + 2 * 4) = 96
// bytes; the double flag asks for 6 * 24 = 144 and the complex flag for 6 * 48 = 288, so both
// promise too much. A bad index, a zero count or a missing marker is refused without an alert.
std::vector<Malformed> MalformedFiles() {
    const std::string rows = FloatRows(6, 3);
    // The overflow case has 2^63 - 1 points of 16 bytes. In unsigned 64-bit arithmetic the product
    // wraps to 2^64 - 16, and adding the data's offset would wrap again to a small number that
    // seems to fit the file. For text, nine points need 27 lines and only 12 are there, which is
    // refused silently, whereas a million points against three lines raises the alert.
    return {
        {"empty file", "", false},
        {"header only", U16(L"Title: t\nFlags: real\n"), false},
        {"no Variables line", Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 6\n", L"Binary:\n") + rows,
         false},
        {"no variables", Header(L"Flags: real\nNo. Variables: 0\nNo. Points: 6\n") + rows, false},
        {"no points", Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 0\n") + rows, false},
        {"count no number", Header(L"Flags: real\nNo. Variables: many\nNo. Points: 6\n") + rows, false},
        {"negative point count", Header(L"Flags: real\nNo. Variables: 3\nNo. Points: \u22126\n") + rows,
         false},
        {"index 2 where 1 is expected",
         Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 6\n",
                L"Variables:\n\t0\ttime\ttime\n\t2\tV(a)\tvoltage\n\t1\tV(b)\tvoltage\nBinary:\n") +
             rows,
         false},
        {"index no number",
         Header(L"Flags: real\nNo. Variables: 2\nNo. Points: 6\n",
                L"Variables:\n\t0\ttime\ttime\n\tone\tV(a)\tvoltage\nBinary:\n") +
             FloatRows(6, 2),
         false},
        {"fewer variable lines than counted",
         Header(L"Flags: real\nNo. Variables: 4\nNo. Points: 1\n", L"Variables:\n\t0\ttime\ttime\n"), true},
        {"no data marker",
         Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 6\n", kVariables3 + L"Data:\n") + rows, false},
        {"the file ends at the marker",
         Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 6\n", kVariables3), false},
        {"absurd variable count", Header(L"Flags: real\nNo. Variables: 4000000000\nNo. Points: 6\n") + rows,
         true},
        {"absurd point count", Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 999999999999999\n") + rows,
         true},
        {"points times row overflow",
         Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 9223372036854775807\n",
                kVariables3 + L"Binary:\n") +
             rows,
         true},
        {"double flag on float rows",
         Header(L"Flags: real double\nNo. Variables: 3\nNo. Points: 6\n", kVariables3 + L"Binary:\n") + rows,
         true},
        {"complex flag on real rows",
         Header(L"Flags: complex\nNo. Variables: 3\nNo. Points: 6\n", kVariables3 + L"Binary:\n") + rows,
         true},
        {"truncated complex rows",
         Header(L"Flags: complex\nNo. Variables: 3\nNo. Points: 6\n", kVariables3 + L"Binary:\n") +
             ComplexRows(6, 3).substr(0, 6 * 48 - 1),
         true},
        {"absurd complex count",
         Header(L"Flags: complex\nNo. Variables: 3\nNo. Points: 1000000000000\n",
                kVariables3 + L"Binary:\n") +
             ComplexRows(6, 3),
         true},
        {"truncated fast access columns",
         Header(L"Flags: real fastaccess\nNo. Variables: 3\nNo. Points: 6\n", kVariables3 + L"Binary:\n") +
             rows.substr(0, rows.size() - 4),
         true},
        {"text with too few lines",
         Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 9\n", kVariables3 + L"Values:\n") +
             U16(L"0\t\t1.0\n\t2.0\n\t3.0\n1\t\t1.0\n\t2.0\n\t3.0\n2\t\t1.0\n\t2.0\n\t3.0\n3\t\t1.0\n\t2."
                 L"0\n\t3.0\n"),
         false},
        {"text with a wrong point index",
         Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 2\n", kVariables3 + L"Values:\n") +
             U16(L"0\t\t1.0\n\t2.0\n\t3.0\n5\t\t1.0\n\t2.0\n\t3.0\n"),
         false},
        {"text promising more lines than the file holds",
         Header(L"Flags: real\nNo. Variables: 3\nNo. Points: 1000000\n", kVariables3 + L"Values:\n") +
             U16(L"0\t\t1.0\n\t2.0\n\t3.0\n"),
         true},
        {"complex text with a missing line",
         Header(L"Flags: complex\nNo. Variables: 3\nNo. Points: 2\n", kVariables3 + L"Values:\n") +
             U16(L"0\t\t1.0,0.0\n\t2.0,1.0\n\t3.0,1.0\n1\t\t1.0,0.0\n\t2.0,1.0\n"),
         false},
    };
}

using RawMalformed = RawFileTest;

// The header (and any text) as 8-bit bytes; binary data unchanged.
std::string WithEightBitHeaderOrText(const std::string& file) {
    // The marker is searched for in its 16-bit form, because the files are built that way. Where
    // it is present the bytes behind it are numbers and must not be converted as characters; a
    // file without it is converted whole.
    if (file.find(U16(L"Binary:\n")) != std::string::npos) return WithEightBitHeader(file);
    return Narrow(FromU16(file));
}

TEST_F(RawMalformed, FilesAreRefusedWithoutACrash) {
    for (const Malformed& m : MalformedFiles()) {
        SCOPED_TRACE(m.what);
        // The recorder belongs to the fixture and outlives each pass of the loop, so an alert from
        // the previous file would otherwise be counted for this one.
        recorder.alerts.clear();
        OpenedSet s = Open(m.file);
        EXPECT_FALSE(s.ok);
        // The whole list is compared, so a second alert for the same file fails as well as a
        // missing one.
        EXPECT_EQ(recorder.alerts,
                  m.alert ? std::vector<std::wstring>{kPromisesTooMuch} : std::vector<std::wstring>{});
        // The partly filled set goes with its owner.
        s.set.reset();
    }
}

TEST_F(RawMalformed, EightBitVersionsAreRefusedAlike) {
    for (const Malformed& m : MalformedFiles()) {
        // An empty file has no header to convert and would only repeat the case of the test above.
        if (m.file.empty()) continue;
        SCOPED_TRACE(m.what);
        recorder.alerts.clear();
        OpenedSet s = Open(WithEightBitHeaderOrText(m.file));
        EXPECT_FALSE(s.ok);
        // The alert must not depend on the character width: the nine-point text shrinks to 68
        // bytes for its 27 promised lines and still raises none.
        EXPECT_EQ(recorder.alerts,
                  m.alert ? std::vector<std::wstring>{kPromisesTooMuch} : std::vector<std::wstring>{});
    }
}

TEST_F(RawMalformed, AFileThatCannotBeReopenedLoadsNothing) {
    // Six points are one too many to be read at open, so the values are still missing and the
    // request below has to open the file again by m_path. With five points it would find them
    // loaded and succeed.
    OpenedSet s = Open(U16(RawHeader(L"Transient Analysis", L"real", 6, Names(2))) + FloatRows(6, 2));
    ASSERT_TRUE(s.ok);
    s->m_path = L"/nonexistent/folder/gone.raw";
    EXPECT_FALSE(Request(*s.set, 1));
    EXPECT_FALSE(IsLoaded(*s.set, 1));
    // The reader count must return to zero on the failing path too, not only after a successful
    // load.
    EXPECT_EQ(common.readersCount.load(), 0u);
}

} // namespace
