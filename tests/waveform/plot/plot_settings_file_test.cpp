// The .plt writer (bytes, number rule, section order) and reader (keys, error
// texts), and the files: replaced only whole, other plots' sections kept, and a
// file that does not read cleanly leaves the plot as it was.
#include "waveform/plot/plot_settings_file.h"

#include "tests/support/scratch_folder.h"
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/plot/plot_view_model.h"

#include "engine/core/interface_vars.h"
#include "engine/core/tarvex_error.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace tarvex {
namespace {

TEST(PlotSettingsNumbers, UseTheShortTextThatReadsBackExactly) {
    EXPECT_EQ(PlotSettingsNumber(0.25), L"0.25");
    // One third is written with 15 significant digits.
    EXPECT_EQ(PlotSettingsNumber(1.0 / 3.0), L"0.333333333333333");
    EXPECT_EQ(PlotSettingsNumber(0.0001), L"0.0001");
    // The file holds finite numbers only: infinities become 1e308 with their sign, and a NaN
    // becomes 0.
    EXPECT_EQ(PlotSettingsNumber(std::numeric_limits<double>::infinity()), L"1e+308");
    EXPECT_EQ(PlotSettingsNumber(-std::numeric_limits<double>::infinity()), L"-1e+308");
    EXPECT_EQ(PlotSettingsNumber(std::nan("")), L"0");
}

// One trace has only a name and the other only an expression, so the writer has to take its text
// from whichever is set. The second vertical axis keeps its defaults, to show how an axis without
// a prefix is written.
PaneState TwoTracePane() {
    PaneState p;
    sTrace a;
    a.name = L"V(out)";
    a.flags = 2;
    sTrace b;
    b.expression = L"I(R1)*2";
    b.flags = 3;
    b.axis = 1;
    p.m_traces = {a, b};
    p.m_xMult = L'm';
    p.m_xNdigits = 1;
    p.m_xLow = 0, p.m_xGrid = 0.0001, p.m_xHigh = 0.001;
    p.m_yMult[0] = L' ';
    p.m_yLow[0] = -1, p.m_yGrid[0] = 0.5, p.m_yHigh[0] = 1;
    // Slot 0 holds volts, which the writer puts on a line of its own name, "Volts:". The unit in
    // slot 1 goes on a "Units:" line that quotes it.
    p.m_savedScaling[0].m_units = L"V";
    p.m_savedScaling[1].m_units = L"Hz";
    return p;
}

TEST(PlotSettingsWriter, WritesTheSectionLineByLine) {
    RawViewState state;
    state.m_panes = {TwoTracePane(), PaneState{}};
    state.m_activePane = 1;
    // A trace is written as flags, axis and quoted text. An axis is written as prefix, digits,
    // low, grid and high, with the grid between the limits, and a prefix of 0 becomes '_'. A
    // pane's closing brace has a comma except after the last pane. The second pane has no saved
    // scaling and so no Volts or Units line.
    const std::wstring expected =
        L"[Transient Analysis]\n"
        L"{\n"
        L"   Npanes: 2\n"
        L"   Active Pane: 1\n"
        L"   {\n"
        L"      traces: 2 {2,0,\"V(out)\"} {3,1,\"I(R1)*2\"}\n"
        L"      X: ('m',1,0,0.0001,0.001)\n"
        L"      Y[0]: (' ',0,-1,0.5,1)\n"
        L"      Y[1]: ('_',0,0,0,0)\n"
        L"      Volts: (' ',0,0,1,0,0.1,1)\n"
        L"      Units: \"Hz\" (' ',0,0,1,0,0.1,1)\n"
        L"      Log: 0 0 0\n"
        L"   },\n"
        L"   {\n"
        L"      traces: 0\n"
        L"      X: ('_',0,0,0,0)\n"
        L"      Y[0]: ('_',0,0,0,0)\n"
        L"      Y[1]: ('_',0,0,0,0)\n"
        L"      Log: 0 0 0\n"
        L"   }\n"
        L"}\n";
    EXPECT_EQ(PlotSettingsSection(state, L"Transient Analysis"), expected);
}

TEST(PlotSettingsWriter, PutsTheCurrentSectionFirstAndKeepsTheOthers) {
    const std::wstring old = L"[A]\n{\n   Npanes: 1\n}\n[b]\n{\n   Npanes: 7\n}\n";
    // Section names match without regard to case, so [b] gives way to the new [B]. The text of [A]
    // is carried over unchanged and moves behind the new section.
    EXPECT_EQ(ReplacePlotSettingsSection(old, L"[B]\nnew\n", L"B"), L"[B]\nnew\n[A]\n{\n   Npanes: 1\n}\n");
}

TEST(PlotSettingsWriter, ReadsBackWhatItWrote) {
    RawViewState state;
    PaneState p = TwoTracePane();
    sAnnoGraphic line;
    line.m_units = L"V";
    line.m_color = 4;
    line.m_lineType = 2;
    // The points are short decimals, which print and parse back to the same double. The comparison
    // of the annotations below is exact and relies on that.
    line.m_pt[0] = {1e-4, 0.5};
    line.m_pt[1] = {2e-4, 0.375};
    p.m_annoArrows.push_back(line);
    sAnnoText text;
    text.m_units = L"V";
    text.m_color = 3;
    text.m_justify = 1;
    // The text holds blanks and a character outside the basic plane, both of which have to survive
    // the quoting and the parsing.
    text.m_text = L"peak \U0001F600 here";
    text.m_pt = {5e-4, 0.25};
    p.m_annoTexts.push_back(text);
    p.m_representation = 2;
    p.m_pltReal = 1;
    p.m_eyeBaudRate = 1e9;
    p.m_parametric = L"V(in)";
    state.m_panes = {p};
    RawViewState back;
    // An empty return text means success. The section is written as "AC Analysis" and asked for in
    // lower case, so the lookup must ignore case.
    ASSERT_EQ(ReadPlotSettings(back, PlotSettingsSection(state, L"AC Analysis"), L"ac analysis"), L"");
    ASSERT_EQ(back.m_panes.size(), 1u);
    const PaneState& q = back.m_panes[0];
    ASSERT_EQ(q.m_traces.size(), 2u);
    EXPECT_EQ(q.m_traces[1].expression, L"I(R1)*2");
    EXPECT_EQ(q.m_traces[1].flags, 3u);
    EXPECT_EQ(q.m_traces[1].axis, 1);
    EXPECT_EQ(q.m_xMult, L'm');
    EXPECT_EQ(q.m_xHigh, 0.001);
    // This prefix was never set: it goes out as '_' and must come back as 0, not as the character.
    EXPECT_EQ(q.m_yMult[1], 0);
    EXPECT_EQ(q.m_savedScaling[1].m_units, L"Hz");
    // The cast picks the annotation base of the pane, so a single comparison covers the arrow and
    // the text added above.
    EXPECT_EQ(static_cast<const PaneAnnotations&>(q), static_cast<const PaneAnnotations&>(p));
    EXPECT_EQ(q.m_representation, 2);
    EXPECT_EQ(q.m_pltReal, 1);
    EXPECT_EQ(q.m_eyeBaudRate, 1e9);
    EXPECT_EQ(q.m_parametric, L"V(in)");
}

// What is saved comes back: blanks, parentheses and quotes inside an
// expression stay in it, and the trace after it stays a trace of its own.
class PlotSettingsTraceTexts : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(PlotSettingsTraceTexts, ComeBackAsTheyWereSaved) {
    RawViewState state;
    state.m_panes.resize(1);
    // The second trace is a guard: if the odd text ended too early or ran on too far, the second
    // trace would be damaged or the count would change.
    sTrace odd, next;
    odd.expression = GetParam();
    odd.flags = 5;
    odd.axis = 1;
    next.name = L"V(out)";
    state.m_panes[0].m_traces = {odd, next};
    RawViewState back;
    ASSERT_EQ(ReadPlotSettings(back, PlotSettingsSection(state, L"Transient Analysis"), L"Transient Analysis"), L"");
    const std::vector<sTrace>& traces = back.m_panes.at(0).m_traces;
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].expression, GetParam());
    EXPECT_EQ(traces[0].flags, 5u);
    EXPECT_EQ(traces[0].axis, 1);
    // This trace was saved from its name, but the file has just one text for each trace, so the
    // reader puts it into the expression.
    EXPECT_EQ(traces[1].expression, L"V(out)");
}

INSTANTIATE_TEST_SUITE_P(Expressions, PlotSettingsTraceTexts,
                         ::testing::Values(L"V(a) -V(b)", L"  V(a)\t* 2 ", L"(V(a) - V(b)) / (I(R1) + 1)",
                                           L"V(\"a b\")", L"\"", L"\"\"}{,\"", L"x\" }, {0,0,\"y"));

struct ReaderCase {
    const char* what;
    std::wstring text;
    std::wstring error;
};

class PlotSettingsReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PlotSettingsReaderCases, FailWithTheReadersTexts) {
    RawViewState state;
    EXPECT_EQ(ReadPlotSettings(state, GetParam().text, L"Transient Analysis"), GetParam().error) << GetParam().what;
    // A failed read must leave no half-read pane behind in the state.
    EXPECT_TRUE(state.m_panes.empty());
}

// This opens the section, the outer block and one pane. Each text built on it has to close the
// pane and then the section.
const std::wstring kPaneOpen = L"[Transient Analysis]\n{\n   Npanes: 1\n   {\n";

// A file with sections, but not the one asked for, gets a message that names the missing plot. The
// other cases get the general syntax error: a pane count of zero or of two billion, a line with
// five of its six numbers, and an axis with four of its five values.
INSTANTIATE_TEST_SUITE_P(
    Files, PlotSettingsReaderCases,
    ::testing::Values(
        ReaderCase{"only another plot", L"[AC Analysis]\n{\n   Npanes: 1\n}\n",
                   L"No plot setting available for a Transient Analysis"},
        ReaderCase{"no section at all", L"nothing here\n", L"Plot setup file syntax Error"},
        ReaderCase{"no pane", L"[Transient Analysis]\n{\n   Npanes: 0\n}\n", L"Plot setup file syntax Error"},
        ReaderCase{"a line with five numbers", kPaneOpen + L"      Line: \"V\" 1 0 (1,2) (3)\n   }\n}\n",
                   L"Plot setup file syntax Error"},
        ReaderCase{"a short axis", kPaneOpen + L"      X: ('_',0,0,1)\n   }\n}\n", L"Plot setup file syntax Error"},
        ReaderCase{"a huge pane count", L"[Transient Analysis]\n{\n   Npanes: 2000000000\n}\n",
                   L"Plot setup file syntax Error"}));

TEST(PlotSettingsReader, ReadsOldAndLooseLines) {
    // The section name is asked for in capitals. The Nyquist line has to set the representation to
    // 1, and the unit name of 40 characters has to be cut to 31.
    const std::wstring text = kPaneOpen +
                              L"      traces: 99 {2,0,\"V(out)\"}\n"
                              L"      Nyquist: 1\n"
                              L"      Line: no quotes 1 2 (1,2) (3,4)\n"
                              L"      Text: \"V\" 3 (0.5,0.25) ;old text\n"
                              L"      Units: \"" +
                              std::wstring(40, L'x') +
                              L"\" ('m',0,0,2,0,0.1,1)\n"
                              L"   }\n}\n";
    RawViewState state;
    ASSERT_EQ(ReadPlotSettings(state, text, L"TRANSIENT ANALYSIS"), L"");
    const PaneState& p = state.m_panes.at(0);
    EXPECT_EQ(p.m_traces.size(), 1u); // the count is bounded by the tokens on the line
    EXPECT_EQ(p.m_representation, 1);
    // A line without a quoted unit is skipped and reading goes on, whereas a quoted one with too
    // few numbers fails the whole read.
    EXPECT_TRUE(p.m_annoLines.empty());
    ASSERT_EQ(p.m_annoTexts.size(), 1u);
    EXPECT_EQ(p.m_annoTexts[0].m_color, 3);
    // The text line gives a colour but no justification, so 16 is filled in.
    EXPECT_EQ(p.m_annoTexts[0].m_justify, 16);
    EXPECT_EQ(p.m_annoTexts[0].m_text, L"old text");
    EXPECT_EQ(p.m_savedScaling[0].m_units.size(), 31u);
    EXPECT_EQ(p.m_savedScaling[0].m_mult, L'm');
}

TEST(PlotSettingsReader, TakesEightBitAndUtf16Text) {
    const std::string eight = "[Transient Analysis]\n{\n   Npanes: 1\n}\n";
    std::string sixteen;
    // Putting a zero byte after each ASCII character gives little-endian UTF-16. There is no
    // byte-order mark, so the decoder has to recognise the encoding from the bytes themselves.
    for (char c : eight)
        sixteen += std::string{c, '\0'};
    for (const std::string& bytes : {eight, sixteen}) {
        RawViewState state;
        EXPECT_EQ(ReadPlotSettings(state, DecodePlotSettingsText(bytes), L"Transient Analysis"), L"");
        // The section announces one pane but has no block for it. The pane is still created.
        EXPECT_EQ(state.m_panes.size(), 1u);
    }
}

// A window over a small transient set, with its .plt file in a folder of its own.
class PlotSettingsFileTest : public ::testing::Test {
protected:
    // The order of these members matters: the set is built with the address of vars, and the view
    // is given the address of the set. Members are destroyed in reverse order, so each goes before
    // what it points to. The file path needs the folder to exist first.
    InterfaceVars vars;
    CRawSimDataSet set{&vars};
    PlotViewModel view;
    test_support::ScratchFolder folder{"tarvex_plt_"};
    std::filesystem::path file = folder.path() / "run.plt";

    PlotSettingsFileTest() {
        // Three samples run from 0 to 2 ms and from 0 to 1 V. The upper limits checked after a
        // reload, 2e-3 and 1, come from these.
        test_support::FillReal(set, {{L"time", L"time"}, {L"V(out)", L"voltage"}},
                               {{0, 1e-3, 2e-3}, {0, 0.5, 1}});
        view.SetDataSet(&set);
        view.SetUpFirstPane();
        view.AddTracesByText(L"V(out)");
    }
    std::wstring Path() const { return Utf8ToWide(file.string()); }
    // Reads the raw bytes in binary mode, so that zero bytes and line ends reach the checks
    // unchanged.
    static std::string Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // This holds for ASCII text only, where the high byte of each UTF-16 unit is zero.
    static std::string Utf16(const std::string& text) {
        std::string out;
        for (char c : text)
            out += std::string{c, '\0'};
        return out;
    }
};

TEST_F(PlotSettingsFileTest, SavingKeepsOtherPlotsAndWritesUtf16WithoutMark) {
    { std::ofstream(file, std::ios::binary) << "[AC Analysis]\n{\n   Npanes: 1\n}\n[Transient Analysis]\nold\n"; }
    // The inner block above closes the stream, so its bytes are in the file before the save reads
    // it.
    ASSERT_TRUE(SavePlotSettings(view, Path()));
    const std::string bytes = Bytes(file);
    ASSERT_GE(bytes.size(), 4u);
    // The first four bytes are already "[T" in UTF-16, which leaves no room for a byte-order mark.
    EXPECT_EQ(bytes.substr(0, 4), Utf16("[T"));
    const std::wstring text = DecodePlotSettingsText(bytes);
    EXPECT_EQ(text.find(L"[Transient Analysis]"), 0u);
    EXPECT_NE(text.find(L"traces: 1 {"), std::wstring::npos);
    // The other section was in eight-bit text and must now be found in the UTF-16 file: the save
    // converts what it keeps instead of copying bytes.
    EXPECT_NE(text.find(L"[AC Analysis]\n{\n   Npanes: 1\n}\n"), std::wstring::npos);
    EXPECT_EQ(text.find(L"old"), std::wstring::npos);
    EXPECT_EQ(text.back(), L'\n');
}

// The write of the new file stops after a few bytes (a file-size limit): the
// old file stays as it was and no temporary file is left beside it.
TEST_F(PlotSettingsFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old = "[AC Analysis]\n{\n   Npanes: 1\n}\n";
    { std::ofstream(file, std::ios::binary) << old; }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit
    // returns an error that the save can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. The old file
    // has 31 bytes and fits below 64, but the new section in UTF-16 does not.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored.
    // Both apply to the whole process and would also affect a test log written to a file.
    const bool saved_ok = SavePlotSettings(view, Path());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(Bytes(file), old);
    // The one entry left is the plot file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    // Without the limit the same save goes through.
    EXPECT_TRUE(SavePlotSettings(view, Path()));
}

TEST_F(PlotSettingsFileTest, AFileThatDoesNotReadLeavesThePlot) {
    const RawViewState before = view.CurrentState();
    // The contents are a pane cut off inside an axis, a UTF-16 mark followed by two characters, an
    // empty file and a negative pane count. The second string needs its explicit length of 6,
    // because its zero bytes would otherwise end it.
    for (const std::string& bytes :
         {std::string("[Transient Analysis]\n{\n   Npanes: 1\n   {\n      X: (garbage\n"),
          std::string("\xff\xfe[\0T\0", 6), std::string(), std::string("[Transient Analysis]\n{\n   Npanes: -5\n")}) {
        { std::ofstream(file, std::ios::binary) << bytes; }
        std::wstring message = L"unset";
        EXPECT_FALSE(ApplyPlotSettingsFile(view, Path(), &message));
        EXPECT_FALSE(message.empty());
        ASSERT_EQ(view.Panes().size(), before.m_panes.size());
        EXPECT_EQ(view.CurrentState().m_panes[0].m_traces.size(), 1u);
    }
    std::wstring message;
    EXPECT_FALSE(ApplyPlotSettingsFile(view, Utf8ToWide((folder.path() / "missing.plt").string()), &message));
    // A missing file also returns false, but its message is empty, unlike that of a file that
    // exists and cannot be read.
    EXPECT_EQ(message, L"");
}

TEST_F(PlotSettingsFileTest, AStoredStateComesBackWithItsTracesAndLimits) {
    view.ActivePane().m_gridStyle = true;
    ASSERT_TRUE(SavePlotSettings(view, Path()));
    // The trace is cleared from the view first and the next line confirms it, so the trace found
    // after loading can only come from the file.
    view.SetUpFirstPane();
    ASSERT_EQ(view.ActivePane().TraceCount(), 0);
    ASSERT_TRUE(ApplyPlotSettingsFile(view, Path()));
    const sPane& pane = view.ActivePane();
    ASSERT_EQ(pane.TraceCount(), 1);
    // The reader itself delivers the text as an expression. Once the file is applied to a view
    // with data, the trace has its name again.
    EXPECT_EQ(pane.m_traces[0].name, L"V(out)");
    EXPECT_TRUE(pane.m_gridStyle);
    EXPECT_DOUBLE_EQ(pane.m_xHigh, 2e-3);
    EXPECT_DOUBLE_EQ(pane.m_yHigh[0], 1);
}

} // namespace
} // namespace tarvex
