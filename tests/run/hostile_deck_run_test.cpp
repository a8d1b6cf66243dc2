// Decks built to hurt the reader: nesting far beyond any real circuit, stop
// times no run reaches, sweeps past the step cap, cards with millions of words.
// Each run ends with its message (or a short log), not with a crash or a hang.
#include "engine/expr/deck_evaluator.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class HostileDeckRun : public DeckRunFixture {};

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// A value nested one level beyond the evaluator's limit, in each form a deck can write it.
TEST_F(HostileDeckRun, DeeplyNestedExpressionsEndTheRunWithAMessage) {
    const std::size_t n = kMaxDeckNesting + 1;
    const std::string nested[] = {
        Repeat("(", n) + "1" + Repeat(")", n),
        Repeat("{", n) + "1" + Repeat("}", n),
        Repeat("sin(", n) + "1" + Repeat(")", n),
        Repeat("1**", n) + "1",
    };
    for (const std::string& value : nested) {
        for (const std::string& use : {".param p=" + value + "\nv1 a 0 {p}\n", "v1 a 0 {" + value + "}\n"}) {
            EXPECT_NE(RunText("nested\n" + use + "r1 a 0 1k\n.op\n.end\n"), 0) << use.substr(0, 40);
            EXPECT_THAT(common.errorText, StartsWith(L"Expression nested more than 1000 levels deep in \""))
                << use.substr(0, 40);
        }
    }
}

} // namespace
