/*
 * Checks the analysis descriptors that AnalysisTable returns for two number types. One test walks
 * entries 1 to 7 against literal row counts, domains and initial-condition flags and compares the
 * two tables. The other looks up chosen parameter rows by name through Row and pins their ids and
 * value types. Both index the table by analysis number, so a reordered table fails here.
 */
#include "engine/analysis/analysis_params.h"
#include "engine/control/step_params.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;

namespace {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

const ParameterRow* Row(const AnalysisDescriptor<B64>& d, const std::wstring& name) {
    // Scans the rows in table order and returns the first match. An absent name gives null, which
    // the tests use to assert that a row does not exist.
    for (std::uint64_t k = 0; k < d.paramCount; ++k)
        if (name == d.params[k].name) return &d.params[k];
    return nullptr;
}

} // namespace

TEST(AnalysisTable, EntriesInAnalysisNumberOrder) {
    struct EntryCase {
        std::uint64_t rows;
        std::uint32_t domain;
        std::uint32_t initialConditions;
    } cases[] = {{7, 2, 1}, {24, 3, 1}, {0, 0, 1}, {11, 1, 1}, {5, 0, 1}, {10, 2, 1}, {30, 3, 1}};
    const AnalysisDescriptor<B64>* const* t64 = AnalysisTable<B64>();
    const AnalysisDescriptor<B80>* const* t80 = AnalysisTable<B80>();
    EXPECT_EQ(t64, AnalysisTable<B64>());
    EXPECT_EQ(t64[0]->initialConditions, 0u); // a task without a job loads no initial conditions
    for (int n = 1; n < 8; ++n) {
        SCOPED_TRACE(n);
        // Entry 0 has no case, so analysis n reads cases[n - 1]: n = 4 expects 11 rows and domain
        // 1.
        const EntryCase& c = cases[n - 1];
        EXPECT_EQ(t64[n]->paramCount, c.rows);
        EXPECT_EQ(t64[n]->domain, c.domain);
        EXPECT_EQ(t64[n]->initialConditions, c.initialConditions);
        EXPECT_EQ(t64[n]->params, t80[n]->params); // one row table for both precisions
        EXPECT_EQ(t80[n]->paramCount, c.rows);
        EXPECT_EQ(t80[n]->domain, c.domain);
    }
    EXPECT_EQ(t64[3]->params, nullptr);
    EXPECT_EQ(t64[7]->analyse, nullptr); // .step runs no analysis function
}

TEST(AnalysisTable, TelltaleRows) {
    const AnalysisDescriptor<B64>& tran = *AnalysisTable<B64>()[4];
    ASSERT_NE(Row(tran, L"skipbp"), nullptr);
    EXPECT_EQ(Row(tran, L"skipbp")->id, Row(tran, L"uic")->id);
    EXPECT_EQ(Row(tran, L"fra")->valueType, 0u);
    EXPECT_EQ(Row(tran, L"TSTOP"), nullptr); // exact comparison
    const AnalysisDescriptor<B64>& dc = *AnalysisTable<B64>()[2];
    EXPECT_EQ(Row(dc, L"numsteps"), nullptr);
    EXPECT_EQ(Row(dc, L"list3")->id, kDcParamList3);
    // The row check ties the table to the constant and this ties the constant to its number, so
    // renumbering both together still fails to compile.
    static_assert(kDcParamList3 == 24u);
    EXPECT_EQ(Row(dc, L"name2")->valueType, 0x40u);
    const AnalysisDescriptor<B64>& noise = *AnalysisTable<B64>()[6];
    constexpr std::uint32_t kNoiseIdWithoutRow = 7;
    for (std::uint64_t k = 0; k < noise.paramCount; ++k)
        EXPECT_NE(noise.params[k].id, kNoiseIdWithoutRow);
    const AnalysisDescriptor<B64>& step = *AnalysisTable<B64>()[7];
    EXPECT_EQ(Row(step, L"name2")->id, kStepParamName2);
    static_assert(kStepParamName2 == 12u);
    EXPECT_EQ(Row(step, L"list3")->id, kStepParamList3);
    static_assert(kStepParamList3 == 31u);
    // name2 has id 12, and the id just below it must stay without a row.
    constexpr std::uint32_t kStepIdBetweenSweeps = 11;
    for (std::uint64_t k = 0; k < step.paramCount; ++k)
        EXPECT_NE(step.params[k].id, kStepIdBetweenSweeps);
    const AnalysisDescriptor<B64>& tf = *AnalysisTable<B64>()[5];
    EXPECT_EQ(Row(tf, L"outname")->id, kTfParamOutname);
    static_assert(kTfParamOutname == 5u);
    EXPECT_EQ(Row(tf, L"outpos")->valueType, 0x10u);
}
