// The vertical axes a pane keeps when traces go: an unused axis is removed
// and the axes after it move down with their limits and scale; complex data
// keep their axes.
#include "waveform/plot/plot_trace_labels.h"

#include "engine/core/interface_vars.h"
#include "waveform/data/raw_data_set.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(CullUnusedAxes, RemovesAnAxisNoTraceUsesAndMovesTheNextDown) {
    std::vector<sPane> panes(1);
    sPane& pane = panes[0];
    pane.m_nYaxes = 3;
    const wchar_t* units[3] = {L"V", L"A", L"W"};
    for (int a = 0; a < 3; ++a) {
        pane.m_yUnits[static_cast<std::size_t>(a)] = units[a];
        pane.m_yLow[static_cast<std::size_t>(a)] = -static_cast<double>(a);
        pane.m_yHigh[static_cast<std::size_t>(a)] = 10.0 * (a + 1);
        pane.m_yScale[static_cast<std::size_t>(a)] = a + 0.5;
        pane.m_yLog[static_cast<std::size_t>(a)] = a == 2 ? 1 : 0;
    }
    for (const wchar_t* u : {L"V", L"w"}) {
        sTrace t;
        t.units = u;
        pane.m_traces.push_back(t);
    }
    InterfaceVars vars;
    CRawSimDataSet real{&vars}, cplx{&vars};
    cplx.m_flags |= kRawFlagComplex;
    CullUnusedAxes(panes, &real);
    ASSERT_EQ(pane.m_nYaxes, 2);
    EXPECT_EQ(pane.m_yUnits[1], L"W");
    EXPECT_EQ(pane.m_yLow[1], -2.0);
    EXPECT_EQ(pane.m_yHigh[1], 30.0);
    EXPECT_EQ(pane.m_yScale[1], 2.5);
    EXPECT_EQ(pane.m_yLog[1], 1);

    pane.m_traces.pop_back();
    CullUnusedAxes(panes, &cplx);
    EXPECT_EQ(pane.m_nYaxes, 2) << "complex data keep their axes";
    CullUnusedAxes(panes, &real);
    EXPECT_EQ(pane.m_nYaxes, 1);
}

} // namespace
} // namespace tarvex
