// The add-trace sheet: names listed by the filter, clicked names and typed
// expressions added to the active pane, a refused expression kept in the field.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "waveform/viewer/add_trace_dialog.h"
#include "waveform/viewer/trace_name_filter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tarvex::test_support {
namespace {

class AddTraceSheetWindow : public WaveformWindowFixture {};

TEST_F(AddTraceSheetWindow, AddsAClickedNameAndATypedExpression) {
    // The deck is run and its output opened first; AddTraces then puts up the sheet, which is
    // fetched from the view and not returned by the call.
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->AddTraces();
    AddTraceDialog* sheet = document->View()->AddTraceSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ListedNames(), (std::vector<std::wstring>{L"time", L"V(in)", L"V(out)", L"I(C1)", L"I(R1)",
                                                               L"I(V1)"}));
    // The filter text ignores case and may stop in mid-name: "v(o" is found inside V(out), while
    // V(in) and the currents do not contain it.
    sheet->FilterField()->setText(QStringLiteral("v(o"));
    EXPECT_EQ(sheet->ListedNames(), std::vector<std::wstring>{L"V(out)"});
    sheet->FilterField()->clear();
    sheet->ClickedTrace(L"V(in)");
    // Text is appended, not replaced, because the clicked name already stands in the field. The
    // field then holds both entries, and the blanks around the star must not split V(out) * 2 into
    // further traces; it is stored without them.
    sheet->ExpressionField()->setText(sheet->ExpressionField()->text() + QStringLiteral(" V(out) * 2"));
    sheet->OnOK();
    // Events are run until the sheet is hidden, so the checks below look at the model after OK has
    // taken effect.
    ProcessEventsUntil([&] { return !sheet->isVisible(); });
    const sPane& pane = document->Model().ActivePane();
    ASSERT_EQ(pane.m_traces.size(), 2u);
    EXPECT_EQ(pane.m_traces[0].Text(), L"V(in)");
    EXPECT_EQ(pane.m_traces[1].Text(), L"V(out)*2");
    const QImage& picture = document->View()->Picture();
    // Each trace's palette index sits in the colour bits of its flags. Finding more than 100
    // pixels of that colour inside the plot rectangle shows that the curve was drawn and not only
    // entered in the model.
    for (const sTrace& trace : pane.m_traces)
        EXPECT_GT(CountColor(picture, pane.m_plotRect, PaletteColor(static_cast<int>(trace.flags & kTraceColorBits))),
                  100);
}

TEST_F(AddTraceSheetWindow, ARefusedExpressionIsShownSelectedAndNothingIsAdded) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->AddTraces();
    AddTraceDialog* sheet = document->View()->AddTraceSheet();
    // The first name is good and the second is not, so this also covers the all-or-nothing rule:
    // V(in) must not be added on its own, and only the refused part ends up selected.
    sheet->ExpressionField()->setText(QStringLiteral("V(in) V(nosuch)"));
    sheet->OnOK();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->ErrorText()->text().isEmpty());
    EXPECT_EQ(sheet->ExpressionField()->selectedText(), QStringLiteral("V(nosuch)"));
    EXPECT_TRUE(document->Model().ActivePane().m_traces.empty());
    sheet->OnCancel();
}

// One row of the filter table: a trace name, the text typed as filter, and whether the name stays
// listed.
struct TraceFilterCase {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
};

class TraceNameFilter : public ::testing::TestWithParam<TraceFilterCase> {};

TEST_P(TraceNameFilter, MatchesAsThePickersDo) {
    EXPECT_EQ(MatchesTraceFilter(GetParam().name, GetParam().pattern), GetParam().matches)
        << std::wstring(GetParam().name).size();
}

// An empty pattern and a lone star let V(out) through. The pattern may match anywhere in the name,
// so xV(2) and V(3)b pass V(?). The question mark takes exactly one character: V(1) passes, but
// V(10) has two between the brackets and fails.
INSTANTIATE_TEST_SUITE_P(Cases, TraceNameFilter,
                         ::testing::Values(TraceFilterCase{L"V(out)", L"", true}, TraceFilterCase{L"V(out)", L"*", true},
                                           TraceFilterCase{L"V(x1:out)", L"OUT", true},
                                           TraceFilterCase{L"I(Rout)", L"a*b", false},
                                           TraceFilterCase{L"xaxxb", L"a*b", true},
                                           TraceFilterCase{L"V(1)", L"V(?)", true},
                                           TraceFilterCase{L"xV(2)", L"V(?)", true},
                                           TraceFilterCase{L"V(3)b", L"V(?)", true},
                                           TraceFilterCase{L"V(10)", L"V(?)", false}));

} // namespace
} // namespace tarvex::test_support
