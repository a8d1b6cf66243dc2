// Registering analysis jobs: one analysis per deck, repeated cards, .op
// variants, the options job, jobs without a task or a circuit.
#include "engine/control/analysis_jobs.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Registers jobs through AddAnalysisJob and AddAnalysisJobUnchecked, then checks the returned job,
// the task's job list and the circuit's analysisName. The typed tests share a fixture that gives
// each test its own circuit and task. State builds up within a test: the first accepted card sets
// analysisName and later cards are compared with it, so the order of calls counts. The .op text
// checks at the end need no fixture.
template <class T> struct AnalysisJobs : ::testing::Test, TestState<T> {
    // OpenParse comes from a base that depends on T, so it has to be named through this->.
    CKTcircuit<T>* ckt = this->OpenParse();
    std::shared_ptr<TSKtask> task = std::make_shared<TSKtask>();

    // A null result means that the card repeats the registered analysis and that no job was made.
    std::shared_ptr<JOB> Add(int number, const wchar_t* card) {
        return AddAnalysisJob(this->g, ckt, number, L"job", task, card);
    }
};
TYPED_TEST_SUITE(AnalysisJobs, test_support::NumberTypes);

TYPED_TEST(AnalysisJobs, NewestJobHeadsTheTaskAndNamesTheAnalysis) {
    std::shared_ptr<JOB> job =
        AddAnalysisJob(this->g, this->ckt, 4, L"Transient Analysis", this->task, L".tran 1m");
    ASSERT_NE(job, nullptr);
    EXPECT_NE(dynamic_cast<TRANan<TypeParam>*>(job.get()), nullptr);
    EXPECT_EQ(job->type, 4);
    EXPECT_EQ(job->name, L"Transient Analysis");
    EXPECT_EQ(this->task->jobs, job);
    EXPECT_EQ(job->next, nullptr);
    EXPECT_EQ(this->ckt->analysisName, L".tran 1m");

    // The same text again adds nothing; another card is refused, naming both.
    EXPECT_EQ(this->Add(4, L".tran 1m"), nullptr);
    EXPECT_EQ(this->task->jobs, job);
    EXPECT_EQ(RaisedBy([&] { this->Add(3, L".op"); }),
              L"Multiple analyses requested:\n    .tran 1m\n    .op");
    // An equal type number does not make a repeat: .tran 1m and .tran 2m are both type 4 and still
    // clash.
    EXPECT_EQ(RaisedBy([&] { this->Add(4, L".tran 2m"); }),
              L"Multiple analyses requested:\n    .tran 1m\n    .tran 2m");
}

TYPED_TEST(AnalysisJobs, TwoOpCardsMakeOneJob) {
    ASSERT_NE(this->Add(3, L".op"), nullptr);
    // .op cards match by kind, so trailing blanks or a word after a tab still count as a repeat.
    EXPECT_EQ(this->Add(3, L".op  "), nullptr);
    EXPECT_EQ(this->Add(3, L".op\tlisting"), nullptr);
    EXPECT_EQ(this->task->jobs->next, nullptr);
    EXPECT_EQ(RaisedBy([&] { this->Add(3, L".opx"); }), L"Multiple analyses requested:\n    .op\n    .opx");
}

TYPED_TEST(AnalysisJobs, JobsWithoutTaskOrCircuit) {
    // The .step job: no circuit, no task.
    std::shared_ptr<TSKtask> none;
    // T cannot be deduced from nullptr, so it is spelled out.
    std::shared_ptr<JOB> step =
        AddAnalysisJob<TypeParam>(this->g, nullptr, 7, L".STEP Command", none, L".step x");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->type, 7);
    EXPECT_EQ(step->next, nullptr);
    // A job without a task leaves the circuit's analysis alone.
    std::shared_ptr<JOB> ac = AddAnalysisJob(this->g, this->ckt, 1, L"AC Analysis", none, L".ac dec 1 1 10");
    EXPECT_EQ(ac->type, 1);
    EXPECT_EQ(this->ckt->analysisName, L"");
}

TYPED_TEST(AnalysisJobs, OptionsJobIsTheTaskItself) {
    // The raw pointer is taken first because the call hands the task over as the result and leaves
    // this->task null.
    TSKtask* task = this->task.get();
    std::shared_ptr<JOB> options = AddAnalysisJob(this->g, this->ckt, 0, L"options", this->task, L"");
    EXPECT_EQ(options.get(), task);
    EXPECT_EQ(this->task, nullptr);
    EXPECT_EQ(options->type, 0);
    EXPECT_EQ(options->name, L"options");
    EXPECT_EQ(this->ckt->analysisName, L"");
}

TYPED_TEST(AnalysisJobs, UncheckedRegistration) {
    this->Add(4, L".tran 1m");
    // Add would refuse .dc after .tran; the unchecked call puts it at the head and overwrites
    // analysisName.
    std::shared_ptr<JOB> dc =
        AddAnalysisJobUnchecked(this->g, this->ckt, 2, L"dc", this->task, L".dc v1 0 1 1");
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(this->task->jobs, dc);
    EXPECT_EQ(dc->next->type, 4);
    EXPECT_EQ(this->ckt->analysisName, L".dc v1 0 1 1");
    // Type 0, which gives the options job in the checked call, raises an error here.
    EXPECT_THAT(RaisedBy([&] { AddAnalysisJobUnchecked(this->g, this->ckt, 0, L"o", this->task, L""); }),
                ::testing::HasSubstr(L"--- Internal Error 0 ---"));
}

// The text must begin with a lower-case .op, followed by its end or by white space, U+2028
// included.
TEST(DotOp, Names) {
    const struct {
        const wchar_t* text;
        bool op;
    } cases[] = {{L".op", true},   {L".op ", true},  {L".op\tx", true}, {L".op\u2028", true},
                 {L".op\r", true}, {L".opt", false}, {L".OP", false},   {L"op", false},
                 {L"", false},     {L" .op", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsDotOpName(c.text), c.op) << c.text;
        EXPECT_EQ(IsDotOpCard(c.text), c.op) << c.text;
    }
    EXPECT_FALSE(IsDotOpCard(nullptr));
}

} // namespace
