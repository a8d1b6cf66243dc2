// Texts naming a .step pass: the description of each kind of dimension, the
// x-axis modes in which the first dimension is left out, and the name and type
// of the x-axis variable.
#include "tests/control/step_fixture.h"

#include "engine/control/step_description.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using StepDescription = StepFixture;

// The description of every pass, in order.
std::vector<std::wstring> Descriptions(StepJob<B64>* j, SolverGlobals<B64>& g) {
    // The loop describes before it advances, so the first pass is included, and it ends when
    // StepAdvance reports that no pass is left. The limit of 100 texts keeps a job that never
    // finishes from hanging the test. Pass a job that is not null.
    std::vector<std::wstring> texts;
    do {
        StepDescribe(j, g);
        texts.push_back(g.stepDescription);
    } while (StepAdvance(j) && texts.size() < 100);
    return texts;
}

TEST_F(StepDescription, EachKindOfDimension) {
    Setup(L".step param r list 1k 2k temp list 27 -40");
    EXPECT_THAT(Descriptions(job.get(), g),
                ElementsAre(L" r=1000 temp=27\u00B0C", L" r=2000 temp=27\u00B0C", L" r=1000 temp=-40\u00B0C",
                            L" r=2000 temp=-40\u00B0C"));
    Setup(L".step npn qn(bf) list 50 100 vin list 1.5 3 iload list 1u 2u");
    StepDescribe(job.get(), g);
    // A model parameter is written as model(parameter), while sources and plain parameters show
    // just their name. Each dimension brings its own leading space.
    EXPECT_EQ(g.stepDescription, L" qn(bf)=50 vin=1.5 iload=1e-06");
}

TEST_F(StepDescription, ValuesWithSixSignificantDigits) {
    Setup(L".step param x list 0.000123 100000 1234567 1e15");
    // Six digits are enough for 100000 to stay in plain notation, while 1234567 is rounded to
    // 1.23457e+06. The values written into the deck keep fifteen digits instead.
    EXPECT_THAT(Descriptions(job.get(), g),
                ElementsAre(L" x=0.000123", L" x=100000", L" x=1.23457e+06", L" x=1e+15"));
}

TEST_F(StepDescription, AppendingOneDimension) {
    g.stepDescription = L" a=1";
    StepAppendDescription(L"vdmos", L"mx", L"rd", g, 0.5);
    EXPECT_EQ(g.stepDescription, L" a=1 mx(rd)=0.5");
    // The kind is matched without regard to case, but the text always says temp in lower case.
    StepAppendDescription(L"PARAM", L"", L"k", g, 2);
    StepAppendDescription(L"Temp", L"", L"", g, 25);
    EXPECT_EQ(g.stepDescription, L" a=1 mx(rd)=0.5 k=2 temp=25\u00B0C");
    StepAppendDescription(L"x", L"", L"", g, 3); // no known kind: nothing
    EXPECT_EQ(g.stepDescription, L" a=1 mx(rd)=0.5 k=2 temp=25\u00B0C");
}

TEST_F(StepDescription, NothingToDescribe) {
    g.stepDescription = L" old";
    // The old text must go even when there is nothing to describe, or a plot could carry the name
    // of an earlier pass.
    StepDescribe(static_cast<StepJob<B64>*>(nullptr), g);
    EXPECT_EQ(g.stepDescription, L"");
    StepJob<B64> unset;
    g.stepDescription = L" old";
    StepDescribe(&unset, g);
    EXPECT_EQ(g.stepDescription, L"");
}

TEST_F(StepDescription, AxisModesNameOnlyTheOuterDimensions) {
    g.stepAxisOp = 1;
    Setup(L".step param r list 1 2 3");
    // With the first dimension on the x-axis, the three passes are points of one curve, and no
    // outer dimension is left to name.
    EXPECT_THAT(Descriptions(job.get(), g), ElementsAre(L"", L"", L""));

    Setup(L".step param r list 1 2 vin list 5 6 temp list 0 10");
    // A text appears just on the passes where r is back at its first value, that is, where a new
    // curve starts. Pass 1 is (1, 5, 0) and gets a text, pass 2 is (2, 5, 0) and gets none.
    EXPECT_THAT(Descriptions(job.get(), g),
                ElementsAre(L" vin=5 temp=0\u00B0C", L"", L" vin=6 temp=0\u00B0C", L"",
                            L" vin=5 temp=10\u00B0C", L"", L" vin=6 temp=10\u00B0C", L""));

    g.stepAxisOp = 0;
    g.stepAxisAc = 1;
    Setup(L".step param r list 1 2 vin list 5 6");
    ASSERT_TRUE(StepAdvance(job.get()));
    ASSERT_TRUE(StepAdvance(job.get())); // (1, 6)
    StepDescribe(job.get(), g);
    EXPECT_EQ(g.stepDescription, L" vin=6");
}

TEST_F(StepDescription, OuterDimensionsAtTheirFirstValues) {
    Setup(L".step param r list 1 2 vin list 5 6 temp list 0 10");
    for (int k = 0; k < 7; ++k)
        ASSERT_TRUE(StepAdvance(job.get()));
    // Seven advances reach the last pass, (2, 6, 10), yet the text shows 5 and 0: this function
    // takes the first values of the outer dimensions, not the current ones.
    StepDescribeOuter(job.get(), g);
    EXPECT_EQ(g.stepDescription, L" vin=5 temp=0\u00B0C");
    Setup(L".step param r list 1 2 vin list 5 6");
    StepDescribeOuter(job.get(), g);
    EXPECT_EQ(g.stepDescription, L" vin=5");
}

struct SteppedPlotCase {
    const wchar_t* card; // null: no job
    std::uint8_t axisOp;
    std::uint8_t axisAc;
    bool stepped;
};

class StepSteppedPlot : public StepFixture, public ::testing::WithParamInterface<SteppedPlotCase> {};

TEST_P(StepSteppedPlot, WhetherPlotsAreStepped) {
    const SteppedPlotCase& c = GetParam();
    // With a null card Setup is skipped and the job stays null, which must count as not stepped.
    if (c.card) Setup(c.card);
    g.stepAxisOp = c.axisOp;
    g.stepAxisAc = c.axisAc;
    // An axis mode uses up the first dimension, so plots are stepped only if another one remains.
    // One dimension gives true without an axis mode and false with either; two give true in both
    // modes.
    EXPECT_EQ(StepIsSteppedPlot(job.get(), g), c.stepped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepSteppedPlot,
    ::testing::Values(SteppedPlotCase{nullptr, 0, 0, false},
                      SteppedPlotCase{L".step param r list 1 2", 0, 0, true},
                      SteppedPlotCase{L".step param r list 1 2", 1, 0, false},
                      SteppedPlotCase{L".step param r list 1 2", 0, 1, false},
                      SteppedPlotCase{L".step param r list 1 2 temp list 0 1", 1, 0, true},
                      SteppedPlotCase{L".step param r list 1 2 temp list 0 1", 0, 1, true}));

TEST_F(StepDescription, AxisVariableNameAndType) {
    struct Case {
        const wchar_t* card;
        const wchar_t* name;
        const wchar_t* type;
    };
    // For a source, the first letter of its name decides between voltage and current. For a model,
    // the axis takes the parameter as its name and the model type as its type.
    for (const Case& c : {Case{L".step param r list 1 2", L"r", L"param"},
                          Case{L".step temp list 1 2", L"temperature", L"temperature"},
                          Case{L".step vin list 1 2", L"vin", L"voltage"},
                          Case{L".step iload list 1 2", L"iload", L"current"},
                          Case{L".step npn qn(bf) list 1 2", L"bf", L"npn"}}) {
        Parse(c.card);
        EXPECT_EQ(StepAxisName(job.get()), c.name);
        EXPECT_EQ(StepAxisType(job.get()), c.type);
    }
    StepJob<B64> unset;
    // A job whose first dimension was never filled in has no kind to go by and gets this fallback.
    EXPECT_EQ(StepAxisType(&unset), L"unknown");
}

} // namespace
