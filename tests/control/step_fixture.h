// The .step tests' fixture: a solver state reset as at the start of a run, a
// .step card read into a job, and the job's value lists built.
#pragma once

#include "engine/control/step_command.h"
#include "engine/control/step_sweep.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T = B64> struct StepFixtureOf : ::testing::Test, TestState<T> {
    CardList card;
    std::shared_ptr<StepJob<T>> job;
    std::uint32_t steps = 0;

    // The job of one .step card (null when the card is no .step card).
    StepJob<T>* Parse(const std::wstring& text) {
        card = MakeDeck({text});
        job = ParseStepCommand(this->g, card.get());
        return job.get();
    }
    // The job with its value lists built; the pass count in `steps`.
    StepJob<T>* Setup(const std::wstring& text) {
        Parse(text);
        steps = StepSweepSetup(this->g, job.get());
        return job.get();
    }
    // The message that reading (or reading and setting up) the card raises.
    std::wstring ParseError(const std::wstring& text) {
        return RaisedBy([&] { Parse(text); });
    }
    std::wstring SetupError(const std::wstring& text) {
        return RaisedBy([&] { Setup(text); });
    }
    // Makes the job the run's job, as the run of a deck does.
    void MakeRunJob() { this->g.stepJob = job; }
};

using StepFixture = StepFixtureOf<B64>;

} // namespace tarvex::test_support
