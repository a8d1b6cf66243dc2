/*
 * Checks how tasks and jobs are made and released: the settings a new task starts with, the job
 * class that createJob picks for a number, and the ownership of a task's jobs. MakeTask takes
 * several defaults from the shared state g, so the tests write to g before calling it. A task
 * points to the head of its job list and a job to the one after it, so dropping the task has to
 * release the whole chain.
 */
#include "engine/circuit/task_job.h"

#include "engine/core/tarvex_error.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct TaskJob : StateFixture<B64> {};

TEST_F(TaskJob, FreshTaskCarriesTheFactoryDefaults) {
    CKTcircuit<B64>* ckt = OpenParse();
    g.temperature = 85.0; // a task's temperatures never come from the shared value
    const auto task = MakeTask(ckt, L"default", 7);
    EXPECT_EQ(task->taskName, L"default");
    EXPECT_EQ(task->type, 0);
    EXPECT_EQ(task->jobs, nullptr);
    // 300.15 K is 27 °C; had the 85 set above been used, this would be 358.15.
    EXPECT_DOUBLE_EQ(task->temp, 300.15);
    EXPECT_DOUBLE_EQ(task->tnom, 300.15);
    EXPECT_EQ(task->method, 1);
    EXPECT_EQ(task->maxord, 2);
    EXPECT_EQ(task->itl1, 50);
    EXPECT_EQ(task->itl4, 10);
    EXPECT_EQ(task->srcsteps, 33);
    EXPECT_EQ(task->gminsteps, 10);
    EXPECT_DOUBLE_EQ(task->cshuntintern, -1.0);
    EXPECT_DOUBLE_EQ(task->zcrit, 1.4142135623730951);
    EXPECT_DOUBLE_EQ(task->pivtol, 1e-13);
    EXPECT_DOUBLE_EQ(task->pivrel, 1e-3);
    EXPECT_DOUBLE_EQ(task->ptrantau, 0.1);
    EXPECT_DOUBLE_EQ(task->gfloat, 1e-12);
    EXPECT_DOUBLE_EQ(task->defl, 1e-4);
    EXPECT_DOUBLE_EQ(task->stepslewrate, 2e7);
    EXPECT_DOUBLE_EQ(task->printstep, 1e308);
    EXPECT_EQ(task->plotwinsize, 512);
    EXPECT_EQ(task->oversample, 4);
    EXPECT_EQ(task->minclocks, 10);
    EXPECT_EQ(task->optimize, 1);
    EXPECT_EQ(task->auxCount, 5u);
    EXPECT_EQ(task->flags, kTaskDampInductors);
}

TEST_F(TaskJob, TaskDefaultsFollowTheSharedSettings) {
    CKTcircuit<B64>* ckt = OpenParse();
    g.TrapIntegration = 0;
    g.SkipGminStepping = 1;
    g.DampInductors = 0;
    g.GminCurrentsDefault = 1;
    g.NoOpIter = 1;
    g.TSKreltol = 1e-4;
    const auto task = MakeTask(ckt, L"default", 7);
    EXPECT_EQ(task->method, 2);
    EXPECT_EQ(task->gminsteps, 0);
    EXPECT_DOUBLE_EQ(task->reltol, 1e-4);
    // Exact equality: clearing DampInductors drops the flag that a fresh task has, and the other
    // two settings add theirs.
    EXPECT_EQ(task->flags, kTaskGminCurrents | kTaskNoOpIter);
}

TEST_F(TaskJob, CreateJobMakesDistinctJobsOfTheNumbersClass) {
    const auto a = createJob<B64>(4);
    const auto b = createJob<B64>(4);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // dynamic_cast gives null for another class and for the same template with the other number
    // type, so the number and the type argument are both checked.
    EXPECT_NE(dynamic_cast<TRANan<B64>*>(a.get()), nullptr);
    EXPECT_EQ(a->type, 0);
    EXPECT_TRUE(a->name.empty());
    EXPECT_EQ(a->next, nullptr);
    EXPECT_NE(dynamic_cast<ACAN<B80>*>(createJob<B80>(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<TRCV<B64>*>(createJob<B64>(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<OP*>(createJob<B64>(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFan<B64>*>(createJob<B64>(5).get()), nullptr);
    EXPECT_NE(dynamic_cast<NOISEAN<B64>*>(createJob<B64>(6).get()), nullptr);
    EXPECT_NE(dynamic_cast<STEP<B80>*>(createJob<B80>(7).get()), nullptr);
}

TEST_F(TaskJob, CreateJobRefusesNumbersOutsideOneToSeven) {
    EXPECT_THROW(createJob<B64>(0), TarvexError);
    EXPECT_THROW(createJob<B64>(8), TarvexError);
}

TEST_F(TaskJob, DestroyingATaskReleasesItsJobList) {
    CKTcircuit<B64>* ckt = OpenParse();
    auto task = MakeTask(ckt, L"t", 1);
    std::weak_ptr<JOB> older;
    {
        auto first = createJob<B64>(3);
        auto second = createJob<B64>(4);
        older = first;
        // The chain is task, second, first; once the block ends, second->next is what keeps first
        // alive, so older can expire only when the task lets go.
        second->next = first;
        task->jobs = second;
    }
    EXPECT_FALSE(older.expired());
    task.reset();
    EXPECT_TRUE(older.expired());
}

} // namespace
