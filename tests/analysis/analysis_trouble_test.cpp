// The trouble text of a failed analysis: position by the job's domain, and the
// node or instance blamed last.
#include "engine/analysis/analysis_trouble.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/task_job.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/deck_run_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Written into a job's type, these numbers decide which position the text gives: a frequency for
// AC, a time for the transient, none for the operating point.
constexpr std::int32_t kAcJob = 1;
constexpr std::int32_t kOpJob = 3;
constexpr std::int32_t kTranJob = 4;

enum class Blame { None, Node, Instance };

struct Case {
    const char* label;
    std::int32_t jobType;
    double time;
    double delta;
    double omega;
    Blame blame;
    const wchar_t* message;
    const wchar_t* expected;
};

class AnalysisTrouble : public DeckRunFixture {};

// The texts are made inside the run, where the circuit and its devices exist, and compared after
// it. The probe is set up before RunText and must live until the run has ended.
TEST_F(AnalysisTrouble, TextByDomainAndCause) {
    // A transient at time 0 prints "initial timepoint" and leaves out its step of 1e-18. The
    // operating-point case carries time 3 and step 1 to show that both are ignored.
    const Case cases[] = {
        {"time zero", kTranJob, 0, 1e-18, 0, Blame::Node, L"Time step too small",
         L"Analysis:  Time step too small; initial timepoint: trouble with node \"out\"\n"},
        {"time", kTranJob, 0.001, 1e-18, 0, Blame::Node, L"Time step too small",
         L"Analysis:  Time step too small; time = 0.001, timestep = 1e-18: trouble with node \"out\"\n"},
        {"instance", kTranJob, 2.5e-6, 1.25e-9, 0, Blame::Instance, L"Time step too small",
         L"Analysis:  Time step too small; time = 2.5e-06, timestep = 1.25e-09: trouble with R-instance r2\n"},
        {"unrecorded", kTranJob, 1, 0.5, 0, Blame::None, L"Time step too small",
         L"Analysis:  Time step too small; time = 1, timestep = 0.5: cause unrecorded.\n"},
        {"no message", kTranJob, 0, 0, 0, Blame::None, L"", L"Analysis:  initial timepoint: cause unrecorded.\n"},
        // 2 pi x 1234.5 rad/s.
        {"frequency", kAcJob, 0, 0, 7756.592261713199, Blame::Node, L"x",
         L"Analysis:  x; frequency = 1234.5: trouble with node \"out\"\n"},
        {"none", kOpJob, 3, 1, 0, Blame::None, L"x", L"Analysis:  x; cause unrecorded.\n"},
    };
    std::vector<std::wstring> texts;
    std::wstring withoutJob = L"unset";
    WithOpAnalysis probe([&](CKTcircuit<B64>* ckt) {
        // The run goes on after the probe, so its own job is put back before returning.
        const std::shared_ptr<JOB> kept = ckt->CKTcurJob;
        for (const Case& c : cases) {
            // One job class serves all the cases, because the text follows the type number and not
            // the class.
            auto job = std::make_shared<OP>();
            job->type = c.jobType;
            ckt->CKTcurJob = job;
            ckt->CKTtime = c.time;
            ckt->CKTdelta = c.delta;
            ckt->CKTomega = c.omega;
            // Both records are cleared first, otherwise the node blamed in one case would still be
            // named in the next.
            ckt->troubleNode = nullptr;
            ckt->CKTtroubleElt = 0;
            if (c.blame == Blame::Node) ckt->troubleNode = CKTnodeByNumber(ckt, CKTnodeNumberByName(ckt, L"out"));
            if (c.blame == Blame::Instance) ckt->CKTtroubleElt = CircuitDevices(ckt).FindInstance(L"r2", 2, -1);
            texts.push_back(CKTtrouble(ckt, c.message));
        }
        // Without a current job there is no domain to report, and the text is empty. A null
        // circuit gives the same.
        ckt->CKTcurJob = nullptr;
        withoutJob = CKTtrouble(ckt, L"Time step too small");
        ckt->CKTcurJob = kept;
        return 0u;
    });
    ASSERT_EQ(RunText("trouble\nv1 in 0 10\nr1 in out 1k\nr2 out 0 1k\n.op\n.end\n"), 0);
    // Shows that the probe really ran, and keeps the index into cases below within range.
    ASSERT_EQ(texts.size(), std::size(cases));
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].expected) << cases[i].label;
    EXPECT_EQ(withoutJob, L"");
    EXPECT_EQ(CKTtrouble<B64>(nullptr, L"x"), L"");
}

} // namespace
