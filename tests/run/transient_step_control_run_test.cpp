// The transient's step control on decks driven by source waveforms: a source's
// ceilings shape the steps ahead without rejecting the ones taken, so a pulse's
// corners and a sine's peaks are reached without retries, and the waveform still
// follows the closed form; an inductor's test does not hang on its stamped form.
#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

class SourceCeilingStepRun : public DeckRunFixture {
protected:
    // The count the run log's statistics give for `key` ("rejected", "accept"); -1 when absent.
    long Statistic(const std::wstring& key) {
        const std::wstring log = LogText();
        const std::wstring tag = L"\n" + key + L" = ";
        const std::size_t at = log.rfind(tag);
        if (at == std::wstring::npos) return -1;
        return std::stol(log.substr(at + tag.size()));
    }
};

// RC low-pass (1 kOhm, 1 uF) driven by sin(2 pi 1k t) from rest.
double SineRcResponse(double t) {
    const double w = 6.283185307179586e3;
    const double tau = 1e-3;
    const double wt = w * tau;
    return (std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / tau)) / (1 + wt * wt);
}

TEST_F(SourceCeilingStepRun, WaveformCeilingsRejectNoStep) {
    struct Case {
        const char* name;
        std::string source;
        const char* tran;
        long mostRejected; // the truncation error's own rejections after the pulse's edges
    };
    const std::vector<Case> cases = {
        // Corners of a pulse: the steps before each are not cut back and retried.
        {"pulse voltage", "v1 in 0 pulse(0 1 1u 100n 100n 20u 100u)\nr1 in out 1k\nc1 out 0 1n\n", ".tran 40u", 1},
        {"pulse current", "i1 0 out pulse(0 1m 1u 100n 100n 20u 100u)\nr1 out 0 1k\nc1 out 0 1n\n", ".tran 40u",
         1},
        // A sine whose ceiling falls below the maximum step towards each peak.
        {"sine voltage", "v1 in 0 sin(0 1 1k)\nr1 in out 1k\nc1 out 0 1u\n", ".tran 20m", 0},
        {"sine current", "i1 0 out sin(0 1m 1k)\nr1 out 0 1k\nc1 out 0 1u\n", ".tran 20m", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(RunText("step control\n" + k.source + ".options acct\n" + k.tran + "\n.end\n"), 0)
            << common.errorText;
        EXPECT_GT(Statistic(L"accept"), 1000);
        EXPECT_GE(Statistic(L"rejected"), 0);
        EXPECT_LE(Statistic(L"rejected"), k.mostRejected);
        TakeLog();
    }
}

TEST_F(SourceCeilingStepRun, SineDrivenRcStillFollowsItsClosedForm) {
    RawPlot plot;
    RunAndReadInto("sine rc\nv1 in 0 sin(0 1 1k)\nr1 in out 1k\nc1 out 0 1u\n.options plotwinsize=0\n"
                   ".tran 20m\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* v = plot.Column(L"V(out)");
    ASSERT_NE(v, nullptr);
    double worst = 0;
    for (std::size_t k = 0; k < plot.Points(); ++k)
        worst = std::max(worst, std::fabs((*v)[k] - SineRcResponse(plot.columns[0][k])));
    EXPECT_LT(worst, 1e-3); // of an amplitude of 0.157 V
}

// The shunt capacitor of cshunt is a capacitor to ground like any other: its
// charge takes part in the step control. A resistor that charges it from a step
// (1 kOhm, 1 nF) gives the same time points and values as with a capacitor card
// in its place, and follows the closed form as closely.
TEST_F(SourceCeilingStepRun, ShuntCapacitorStepsAsACapacitorCardDoes) {
    const auto run = [this](const std::string& capacitor) {
        RawPlot plot;
        std::string error;
        EXPECT_EQ(RunText("shunt rc\nv1 in 0 pulse(0 1 0 1n 1n 1 2)\nr1 in out 1k\n" + capacitor +
                          ".options plotwinsize=0\n.tran 1m\n.end\n"),
                  0)
            << common.errorText;
        EXPECT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        TakeLog();
        return plot;
    };
    const RawPlot shunt = run(".options cshunt=1n\n");
    const RawPlot card = run("c1 out 0 1n\n");
    const std::vector<double>* vs = shunt.Column(L"V(out)");
    const std::vector<double>* vc = card.Column(L"V(out)");
    ASSERT_TRUE(vs && vc);
    ASSERT_EQ(shunt.Points(), card.Points());
    double worst = 0;
    for (std::size_t k = 0; k < shunt.Points(); ++k) {
        const double t = shunt.columns[0][k];
        EXPECT_NEAR(t, card.columns[0][k], 1e-12 * t) << k;
        EXPECT_NEAR((*vs)[k], (*vc)[k], 1e-9) << t;
        // The source reaches 1 V at 1 ns.
        if (t > 2e-9) worst = std::max(worst, std::fabs((*vs)[k] - (1 - std::exp(-(t - 1e-9) / 1e-6))));
    }
    EXPECT_LT(worst, 0.03);
}

// A linear inductor is stamped as a conductance and a current (the default) or
// with a branch current (thev_induc); its truncation test is the same in both:
// the flux and the voltage across it set the bound. A series RLC and an LC
// ladder, driven by a pulse with a largest step that leaves the steps to the
// truncation error, take about the same accepted and rejected points either way.
TEST_F(SourceCeilingStepRun, NortonInductorStepsAsABranchInductorDoes) {
    struct Case {
        const char* name;
        std::string circuit;
        const char* tran;
    };
    const std::vector<Case> cases = {
        {"series RLC", "v1 in 0 pulse(0 1 0 1n 1n 1 2)\nr1 in a 10\nl1 a b 1u\nc1 b 0 1n\n", ".tran 20u 20u 0 1u"},
        {"LC ladder",
         "vin in 0 pulse(0 1 1n 0.5n 0.5n 8n 20n)\nrs in n0 50\nl1 n0 n1 10n\nc1 n1 0 4p\nl2 n1 n2 10n\n"
         "c2 n2 0 4p\nl3 n2 n3 10n\nc3 n3 0 4p\nl4 n3 n4 10n\nc4 n4 0 4p\nl5 n4 n5 10n\nc5 n5 0 4p\n"
         "rl n5 0 50\n",
         ".tran 0.05n 40n 0 1n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        long accepted[2] = {0, 0};
        long rejected[2] = {0, 0};
        for (int branch = 0; branch < 2; ++branch) {
            const std::string form = branch ? ".options thev_induc=1\n" : "";
            ASSERT_EQ(RunText("inductor forms\n" + k.circuit + form + ".options acct\n" + k.tran + "\n.end\n"), 0)
                << common.errorText;
            accepted[branch] = Statistic(L"accept");
            rejected[branch] = Statistic(L"rejected");
            TakeLog();
        }
        ASSERT_GT(accepted[1], 100);
        EXPECT_NEAR(accepted[0], accepted[1], 0.02 * accepted[1]);
        EXPECT_LE(rejected[0], 1.1 * rejected[1] + 2);
    }
}

// After 10 ns the source asks for v = 1 + v^2, which no real v meets: the
// step falls below its minimum. With the automatic retry the front end is not
// asked; without it the answer decides, and an answer of 0 gives up at once.
class StepRetryQuestion : public CallBacks {
public:
    int ConfirmStepRetry() override {
        ++asked;
        return answer;
    }
    int asked = 0;
    int answer = 1;
};

class StepTooSmallRun : public DeckRunFixture {
protected:
    static constexpr const char* kDeck = "step too small\nb1 0 a i=(1+v(a)*v(a))*(time>10n)\nr1 a 0 1\n"
                                         ".tran 0 20n\n.end\n";
    StepRetryQuestion question;
    StepTooSmallRun() { SetCallBacks(common, &question); }
    ~StepTooSmallRun() override {
        SetCallBacks(common, nullptr);
        common.AutoStepRetry = 1;
    }
};

TEST_F(StepTooSmallRun, AutomaticRetryAsksNothing) {
    EXPECT_NE(RunText(kDeck), 0);
    EXPECT_EQ(question.asked, 0);
    EXPECT_NE(common.errorText.find(L"Time step too small"), std::wstring::npos) << common.errorText;
    EXPECT_NE(LogText().find(L"Heightened Def Con"), std::wstring::npos);
}

TEST_F(StepTooSmallRun, WithoutAutomaticRetryTheAnswerDecides) {
    common.AutoStepRetry = 0;
    question.answer = 0;
    EXPECT_NE(RunText(kDeck), 0);
    EXPECT_EQ(question.asked, 1);
    EXPECT_NE(common.errorText.find(L"Time step too small"), std::wstring::npos) << common.errorText;
    EXPECT_EQ(LogText().find(L"Heightened Def Con"), std::wstring::npos); // no retry was made
}

} // namespace
