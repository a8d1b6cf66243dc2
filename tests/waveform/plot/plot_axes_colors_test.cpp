// Traces on vertical axes by unit, the order and sides of the axes, and the
// colours new and balanced traces get.
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_trace_colors.h"
#include "waveform/plot/plot_view_model.h"

#include "engine/core/interface_vars.h"
#include "engine/core/tarvex_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::FillReal;

// Checks how a pane sorts its traces onto axes by unit and which colour numbers the traces end up
// with. The axis tests add traces by text to a pane over an in-memory data set, run the assignment
// and read back the units and the trace order the pane then holds. The colour tests build traces
// whose flags carry a colour number in the low 16 bits and the user's mark 0x10000 above it, then
// balance, count or look up those colours.
class PlotAxisAssignmentTest : public ::testing::Test {
protected:
    // The order of these members matters: the set takes the address of vars and the view that of
    // the set, so each is constructed before, and destroyed after, what points to it.
    InterfaceVars vars;
    CRawSimDataSet set{&vars};
    PlotViewModel view;

    PlotAxisAssignmentTest() {
        FillReal(set,
                 {{L"time", L"time"}, {L"V(a)", L"voltage"}, {L"V(b)", L"voltage"}, {L"I(R1)", L"device_current"}},
                 {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {1e-3, 2e-3, 3e-3}});
        view.SetDataSet(&set);
    }
    std::vector<std::wstring> TraceOrder(const sPane& pane) const {
        std::vector<std::wstring> out;
        for (const sTrace& t : pane.m_traces)
            out.push_back(t.Text());
        return out;
    }
};

TEST_F(PlotAxisAssignmentTest, PutsEachUnitOnItsAxisVoltsLeftAmpsRight) {
    sPane& pane = view.ActivePane();
    // The current is added between the two voltages, so the order expected below shows that the
    // assignment regroups the traces by axis and keeps the order of adding within one axis.
    for (const wchar_t* text : {L"V(a)", L"I(R1)", L"V(b)"})
        ASSERT_NE(AddTraceToPane(pane, &set, text), nullptr) << WideToUtf8(text);
    AssignTracesToAxes(pane, &set);
    ASSERT_EQ(pane.m_nYaxes, 2);
    EXPECT_EQ(pane.m_yUnits[0], L"V");
    EXPECT_EQ(pane.m_yUnits[1], L"A");
    EXPECT_EQ(TraceOrder(pane), (std::vector<std::wstring>{L"V(a)", L"V(b)", L"I(R1)"}));
    EXPECT_EQ(pane.m_traces[2].axis, 1);
}

TEST_F(PlotAxisAssignmentTest, RefusesATextThatDoesNotCompileAndReusesAnEqualOne) {
    sPane& pane = view.ActivePane();
    // A refused text must leave no trace behind; the count of 1 at the end covers this call too.
    EXPECT_EQ(AddTraceToPane(pane, &set, L"V(nowhere)"), nullptr);
    sTrace* first = AddTraceToPane(pane, &set, L"V(a)*2");
    ASSERT_NE(first, nullptr);
    // Texts are compared without case, so the existing trace comes back instead of a second one.
    EXPECT_EQ(AddTraceToPane(pane, &set, L"v(A)*2"), &pane.m_traces[0]);
    EXPECT_EQ(pane.TraceCount(), 1);
}

TEST(PlotAxisUnits, SortKnownUnitsFirstThenByLengthAndBrokenLast) {
    sPane pane;
    const std::vector<std::wstring> units{L"??", L"Hz", L"W", L"s", L"V"};
    pane.m_nYaxes = static_cast<int>(units.size());
    for (std::size_t k = 0; k < units.size(); ++k)
        pane.m_yUnits[k] = units[k];
    SortAxisUnits(pane);
    const std::vector<std::wstring> sorted(pane.m_yUnits.begin(), pane.m_yUnits.begin() + pane.m_nYaxes);
    EXPECT_EQ(sorted, (std::vector<std::wstring>{L"V", L"W", L"s", L"Hz", L"??"}));
}

TEST(PlotAxisSides, AlternateFromTheInnermostLeftAxis) {
    // AxisSideOrder gives the position of axis a, counted from the left, among n axes; the lambda
    // inverts this into the axis at each position. For n = 4 the axes 0 to 3 have positions 1, 2,
    // 0 and 3, which reads 2, 0, 1, 3 from left to right.
    auto order = [](int n) {
        std::vector<int> left_to_right(static_cast<std::size_t>(n));
        for (int a = 0; a < n; ++a)
            left_to_right[static_cast<std::size_t>(AxisSideOrder(a, n))] = a;
        return left_to_right;
    };
    EXPECT_EQ(order(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(order(3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(order(4), (std::vector<int>{2, 0, 1, 3}));
}

// Panes of traces with the given colours (0: none yet; 0x10000 marks the user's).
std::vector<sPane> PanesWithColours(const std::vector<std::uint32_t>& colours) {
    std::vector<sPane> panes(1);
    for (std::size_t k = 0; k < colours.size(); ++k) {
        sTrace t;
        // Each trace needs a text of its own, because equal texts count as one in the histogram
        // and would distort the balance.
        t.expression = L"V(n" + std::to_wstring(k) + L")";
        t.flags = colours[k];
        panes[0].m_traces.push_back(t);
    }
    return panes;
}

std::vector<std::uint32_t> Colours(const std::vector<sPane>& panes) {
    std::vector<std::uint32_t> out;
    // The mask drops the user's mark, so expected lists hold plain colour numbers.
    for (const sTrace& t : panes[0].m_traces)
        out.push_back(t.flags & 0xFFFF);
    return out;
}

struct ColourCase {
    const char* what;
    std::vector<std::uint32_t> before, after;
};

class PlotTraceColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PlotTraceColours, GoToTheLeastUsedAndAreBalanced) {
    std::vector<sPane> panes = PanesWithColours(GetParam().before);
    ColorHistogram histogram;
    DivyUpColors(panes, histogram);
    EXPECT_EQ(Colours(panes), GetParam().after) << GetParam().what;
}

// New traces take colours from 2 upwards; twelve of them, 2 to 13, are used before the thirteenth
// trace starts again at 2. With {2, 4, 2} the first trace leaves the shared colour for 3, the
// lowest free one, and the last keeps 2. Two marked traces may share colour 2, since balancing
// leaves them alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotTraceColours,
    ::testing::Values(ColourCase{"five new", {0, 0, 0, 0, 0}, {2, 3, 4, 5, 6}},
                      ColourCase{"thirteen new",
                                 std::vector<std::uint32_t>(13, 0),
                                 {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2}},
                      ColourCase{"two on colour 2, one on 4", {2, 4, 2}, {3, 4, 2}},
                      ColourCase{"the axis colour is no colour", {1}, {2}},
                      ColourCase{"the user's colours stay", {2 | 0x10000, 2 | 0x10000}, {2, 2}}));

// A label dropped into another pane becomes a trace there in the colour the
// same text already has, a variable's or an expression's, of real or complex data.
TEST(PlotTraceColourMemory, ADroppedLabelKeepsTheColourOfItsText) {
    InterfaceVars vars;
    CRawSimDataSet real{&vars}, complexSet{&vars};
    test_support::FillReal(real, {{L"time", L"time"}, {L"V(a)", L"voltage"}}, {{0, 1, 2}, {1, 2, 3}});
    test_support::FillComplex(complexSet, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}},
                              {{{1.0, 0.0}, {1.0, 0.0}}, {{10.0, 0.0}, {0.5, 0.5}}});
    for (CRawSimDataSet* set : {&real, &complexSet}) {
        const std::wstring variable = set == &real ? L"V(a)" : L"V(out)";
        for (const std::wstring& text : {variable, variable + L"*2"}) {
            SCOPED_TRACE(WideToUtf8(text.c_str()));
            PlotViewModel view;
            view.SetDataSet(set);
            view.AddPane(set);
            ASSERT_GE(view.Panes().size(), 2u);
            sTrace shown;
            shown.expression = text;
            // Colour 7 is not what a first new trace gets, which is 2 in the cases above, so
            // finding 7 in the other pane shows that it was taken over from this trace.
            shown.flags = 7;
            view.Panes()[0].m_traces.push_back(shown);
            // The data set is null here, yet the text must still become a trace.
            const sTrace* dropped = AppendTraceToPane(view.Panes()[1], nullptr, text.c_str());
            ASSERT_NE(dropped, nullptr);
            EXPECT_EQ(dropped->flags & kTraceOwnBits, 7u);
        }
    }
}

TEST(PlotTraceColourMemory, RepeatedLabelCountsOnceAndIsFoundWithoutCase) {
    std::vector<sPane> panes(2);
    sTrace t;
    t.expression = L"V(out)";
    // The same text stands in both panes, with the user's mark only in the first, to show which
    // flags the lookup returns.
    t.flags = 5 | 0x10000;
    panes[0].m_traces.push_back(t);
    t.flags = 5;
    panes[1].m_traces.push_back(t);
    ColorHistogram histogram;
    BuildColorHistogram(panes, histogram);
    EXPECT_EQ(histogram[5].count, 1u);
    EXPECT_TRUE(ColorMapIsOk(histogram));
    // The mark comes back together with the number, so a colour chosen by the user stays the
    // user's when it is reused.
    EXPECT_EQ(FindPreviouslyUsedColor(panes, L"v(OUT)"), 5u | 0x10000u);
    // An unknown text gives 0, the same value that stands for a trace without a colour.
    EXPECT_EQ(FindPreviouslyUsedColor(panes, L"V(in)"), 0u);
}

} // namespace
} // namespace tarvex
