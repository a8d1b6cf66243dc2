// The header and variable table of a waveform file: keys in any order and case,
// the back-annotation list, variable names rewritten and classified by their
// type words, escapes of 8-bit headers, and back-annotation look-ups.
#include "tests/waveform/data/raw_file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// An 8-bit file of five points with the given variable lines (index, name, type).
std::string EightBitFile(const std::vector<std::pair<std::wstring, std::wstring>>& vars,
                         std::wstring_view extraHeader = L"") {
    // The counts in the header have to agree with the variable lines and rows appended below, or
    // opening fails. Five points are few enough for the values to be read at open, without a
    // request.
    std::wstring h = L"Title: names\n" + std::wstring(extraHeader) + L"Plotname: Transient Analysis\n" +
                     L"Flags: real\nNo. Variables: " + std::to_wstring(vars.size()) +
                     L"\nNo. Points: 5\nVariables:\n";
    for (std::size_t k = 0; k < vars.size(); ++k)
        h += L"\t" + std::to_wstring(k) + L"\t" + vars[k].first + L"\t" + vars[k].second + L"\n";
    // Only the header text is narrowed; the rows follow as raw bytes, per point an 8-byte axis
    // value and 4 bytes for each further variable.
    return Narrow(h + L"Binary:\n") + FloatRows(5, vars.size());
}

using RawHeaderRead = RawFileTest;

// The bare name is the lower-cased content of V(...) or I(...). Under another wrapper, such as
// Int(...) or Ix(...), the whole name is lower-cased instead.
TEST_F(RawHeaderRead, NamesAreRewrittenAndGiveTheirBareNames) {
    struct Case {
        std::wstring written, name, bare;
    };
    // Rewriting the `#branch` form puts `I(` in front and cuts the result to 63 characters: 61 of
    // the 70 n's remain, the closing parenthesis is lost, and the bare name is those 61. Without a
    // rewrite the 70 characters are kept whole.
    const std::wstring longNode(70, L'n');
    // A suffix counts only at the very end: a#b#branch loses its last part and keeps the inner #,
    // while q#branchx and n#other pass unchanged. The vampmeter_ prefix is dropped whatever its
    // case.
    const Case cases[] = {
        {L"vampmeter_V(out)", L"V(out)", L"out"},
        {L"VAMPMETER_I(R1)", L"I(R1)", L"r1"},
        {L"q1#branch", L"I(q1)", L"q1"},
        {L"x1#internal", L"Int(x1)", L"int(x1)"},
        {L"x1#internal2", L"Int2(x1)", L"int2(x1)"},
        {L"a#b#branch", L"I(a#b)", L"a#b"},
        {L"n#other", L"n#other", L"n#other"},
        {L"q#branchx", L"q#branchx", L"q#branchx"},
        {L"V(Out)", L"V(Out)", L"out"},
        {L"Ix(U1:IN)", L"Ix(U1:IN)", L"ix(u1:in)"},
        {L"V(\u00C4B)", L"V(\u00C4B)", L"\u00E4b"},
        {longNode + L"#branch", (L"I(" + longNode).substr(0, 63), longNode.substr(0, 61)},
        {longNode, longNode, longNode},
    };
    std::vector<std::pair<std::wstring, std::wstring>> vars{{L"time", L"time"}};
    // Each case is typed as a voltage, even those that become I(...), so the rewriting has to
    // follow from the name alone.
    for (const Case& c : cases)
        vars.emplace_back(c.written, L"voltage");
    OpenedSet s = Open(EightBitFile(vars));
    ASSERT_TRUE(s.ok);
    EXPECT_STREQ(s->m_vars[0].m_bareName, L"time");
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(std::wstring(s->m_vars[k + 1].m_name), cases[k].name) << k;
        EXPECT_EQ(std::wstring(s->m_vars[k + 1].m_bareName), cases[k].bare) << k;
    }
}

TEST_F(RawHeaderRead, TypeWordsGiveQuantityBitsAndUnitsWithoutRegardToCase) {
    struct Case {
        const wchar_t* type;
        std::uint32_t flags;
        const wchar_t* units;
    };
    // A device_ or subckt_ prefix adds its own bit to that of the quantity. Iteration names none
    // of the quantities: it gives no bits and empty units, yet the file still opens.
    const Case cases[] = {
        {L"TIME", kVarTime, L"s"},
        {L"Voltage", kVarVoltage, L"V"},
        {L"current", kVarCurrent, L"A"},
        {L"device_voltage", kVarDevice | kVarVoltage, L"V"},
        {L"Device_Current", kVarDevice | kVarCurrent, L"A"},
        {L"subckt_current", kVarSubckt | kVarCurrent, L"A"},
        {L"subckt_voltage", kVarSubckt | kVarVoltage, L"V"},
        {L"frequency", kVarFrequency, L"Hz"},
        {L"temperature", kVarTemperature, L"\u00B0C"},
        {L"impedance", kVarImpedance, L"ohm"},
        {L"conductance", kVarConductance, L"ohm-1"},
        {L"transfer", kVarTransfer, L""},
        {L"S-parameter", kVarNetParam, L""},
        {L"h-parameter", kVarNetParam, L""},
        {L"Iteration", 0, L""},
    };
    std::vector<std::pair<std::wstring, std::wstring>> vars{{L"time", L"time"}};
    for (const Case& c : cases)
        vars.emplace_back(L"V(n" + std::to_wstring(vars.size()) + L")", c.type);
    OpenedSet s = Open(EightBitFile(vars));
    ASSERT_TRUE(s.ok);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_STREQ(s->m_vars[k + 1].m_type, cases[k].type);
        // Compared for equality, so a further bit, such as a kVarLoadRequest left set by opening,
        // would fail here too.
        EXPECT_EQ(s->m_vars[k + 1].m_flags, cases[k].flags) << k;
        EXPECT_STREQ(s->m_vars[k + 1].m_units, cases[k].units) << k;
    }
}

TEST_F(RawHeaderRead, EscapesOfAnEightBitHeaderBecomeTheirCharacters) {
    OpenedSet s =
        Open(EightBitFile({{L"time", L"time"}, {L"V((U+03A9)1)", L"voltage"}, {L"V((U+zz))", L"voltage"}}));
    ASSERT_TRUE(s.ok);
    EXPECT_STREQ(s->m_vars[1].m_name, L"V(\u03A91)");
    EXPECT_STREQ(s->m_vars[1].m_bareName, L"\u03A91");
    EXPECT_STREQ(s->m_vars[2].m_name, L"V((U+zz))");
    // A 16-bit header holds its characters as they are.
    OpenedSet wide =
        Open(U16(RawHeader(L"Transient Analysis", L"real", 5, {L"time", L"V((U+03A9))"})) + FloatRows(5, 2));
    ASSERT_TRUE(wide.ok);
    EXPECT_STREQ(wide->m_vars[1].m_name, L"V((U+03A9))");
}

TEST_F(RawHeaderRead, EveryKeyIsReadInAnyOrderAndTheLastOneHolds) {
    // Title is given twice so that the later value must win, and the point count comes before the
    // variable count. The unknown vendor key must not stop the read, and the offset's sign is
    // U+2212, which has to count as a minus.
    std::wstring header = L"Title: first\nflags: real\nBaudrate: 2.5e9\nEYE DIAGRAM DELAY: 1.5e-10\n"
                          L"Output: V(out)\nOutput Reference: V(ref)\nTitle: second\nVendor key: ignored\n"
                          L"Offset: \u22122.5e-3\nDate: today\nPlotname: Noise\nCommand: x\n";
    for (int k = 0; k < 10; ++k)
        header += L"Backannotation: X" + std::to_wstring(k) + L" in out\n";
    header += L"No. Points: 5\nNo. Variables: 2\nVariables:\n\t0\ttime\ttime\n\t1\tV(a)\tvoltage\nBinary:\n";
    OpenedSet s = Open(U16(header) + FloatRows(5, 2));
    ASSERT_TRUE(s.ok);
    EXPECT_STREQ(s->m_title, L"second");
    EXPECT_STREQ(s->m_date, L"today");
    EXPECT_STREQ(s->m_plotname, L"Noise");
    EXPECT_STREQ(s->m_output, L"V(out)");
    EXPECT_STREQ(s->m_outputReference, L"V(ref)");
    EXPECT_EQ(s->m_flags, kRawFlagReal);
    EXPECT_EQ(s->m_baudRate, 2.5e9);
    EXPECT_EQ(s->m_eyeDelay, 1.5e-10);
    EXPECT_EQ(s->m_offset, -2.5e-3);
    ASSERT_EQ(s->m_nBackannotation, 10u);
    // Ten entries sit in room for 16, so index 10, read below, is still inside the array and must
    // be null.
    EXPECT_EQ(s->m_backannotationCap, 16u);
    EXPECT_STREQ(s->m_backannotation[9], L"X9 in out");
    EXPECT_EQ(s->m_backannotation[10], nullptr);
}

TEST_F(RawHeaderRead, WithoutAFlagsLineTheFileIsRealAndSinglePrecision) {
    OpenedSet s = Open(Narrow(L"Title: t\nNo. Variables: 2\nNo. Points: 5\nVariables:\n\t0\ttime\ttime\n"
                              L"\t1\tV(a)\tvoltage\nBinary:\n") +
                       FloatRows(5, 2));
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s->m_asciiHeader);
    EXPECT_EQ(s->m_flags, kRawFlagReal);
    // 8 bytes of axis plus 4 for the one float variable; with doubles it would be 16.
    EXPECT_EQ(s->m_recordBytes, 12u);
    EXPECT_EQ(s->FloatValues(1)[4], 104.0f);
}

TEST_F(RawHeaderRead, BackannotationLinesAreFoundByTheirWholeInstanceName) {
    // X10 stands first so that a look-up comparing only the prefix X1 would wrongly return its
    // text. The second line varies case and blanks, and the third, a name with nothing after it,
    // must not displace the second.
    OpenedSet s = Open(U16(L"Title: t\nBackannotation: X10 a b\nBackannotation: x1 \t in out\n"
                           L"Backannotation: X1\nFlags: real\nNo. Variables: 2\nNo. Points: 5\nVariables:\n"
                           L"\t0\ttime\ttime\n\t1\tV(a)\tvoltage\nBinary:\n") +
                       FloatRows(5, 2));
    ASSERT_TRUE(s.ok);
    EXPECT_STREQ(LookupBackannotation(s.set.get(), L"X1"), L"in out");
    EXPECT_STREQ(LookupBackannotation(s.set.get(), L"X10"), L"a b");
    EXPECT_EQ(LookupBackannotation(s.set.get(), L"X2"), nullptr);
}

} // namespace
