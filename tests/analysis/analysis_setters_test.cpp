// The analyses' parameter setters and queries, reached by keyword as the
// control-card parser reaches them, and the questions other code asks of jobs.
#include "engine/analysis/analysis_job_queries.h"
#include "engine/analysis/analysis_params.h"
#include "engine/circuit/task_job.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/param_by_name.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>

#include <typeinfo>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;
// The status with every bit set, which setParam and queryParam answer for an id they do not
// handle.
constexpr std::uint32_t kUnknown = ~std::uint32_t{0};

// Values go in by keyword through INPapName and come back by numeric id through the analysis
// table, so both directions are tried on one job. The text about refused keywords gathers in
// messages, and a test compares it at its end to show that nothing was refused on the way.
template <class T> struct AnalysisSetters : ::testing::Test, TestState<T> {
    using R = RealOf<T>;
    CKTcircuit<T>* ckt = this->OpenParse();
    std::wstring messages;

    // The type is written here because Set and Ask choose the analysis by job.type. The cast gives
    // a null pointer when the number does not belong to J, so the two must match.
    template <class J> std::shared_ptr<J> Job(int number) {
        std::shared_ptr<JOB> job = createJob<T>(number);
        job->type = number;
        return std::dynamic_pointer_cast<J>(job);
    }
    void Set(JOB& job, const wchar_t* keyword, ParamVariant<T> value) {
        INPapName(ckt, job.type, &job, keyword, std::wcslen(keyword), &value, messages);
    }
    static ParamVariant<T> Flag() { return ParamVariant<T>(std::int64_t{1}); }
    static ParamVariant<T> Real(double x) { return ParamVariant<T>(static_cast<R>(x)); }
    static ParamVariant<T> Int(std::int64_t n) { return ParamVariant<T>(n); }
    static ParamVariant<T> List(std::vector<R> values) { return ParamVariant<T>(std::move(values)); }
    // Goes straight to the table, past the keyword lookup, and needs an analysis that has a query
    // function. The slots of analyses 2 and 5 hold null there, so the tests read the fields of
    // those jobs instead.
    ParamVariant<T> Ask(JOB& job, std::int32_t id, std::uint32_t* status = nullptr) {
        ParamVariant<T> v;
        const std::uint32_t s = AnalysisTable<T>()[job.type]->queryParam(ckt, &job, id, &v);
        if (status) *status = s;
        return v;
    }
};
// Runs every test below once per number type. Expected values are therefore given as doubles that
// convert without loss, or are cast to the type first.
TYPED_TEST_SUITE(AnalysisSetters, NumberTypes);

TYPED_TEST(AnalysisSetters, AcValuesAndTheAbsoluteStepCount) {
    auto ac = this->template Job<ACAN<TypeParam>>(1);
    this->Set(*ac, L"dec", this->Flag());
    // The AC setter drops the sign: -20 is stored, and later answered, as 20.
    this->Set(*ac, L"numsteps", this->Int(-20));
    this->Set(*ac, L"start", this->Real(10));
    this->Set(*ac, L"stop", this->Real(1e6));
    EXPECT_EQ(ac->ACstepType, 1);
    EXPECT_EQ(ac->ACnumberSteps, 20);
    EXPECT_EQ(ac->ACstartFreq, 10.0);
    EXPECT_EQ(ac->ACstopFreq, 1e6);
    EXPECT_EQ(AsInteger(this->Ask(*ac, kAcParamDec)), 1);
    EXPECT_EQ(AsInteger(this->Ask(*ac, kAcParamOct)), 0);
    EXPECT_EQ(AsInteger(this->Ask(*ac, kAcParamNumsteps)), 20);
    EXPECT_EQ(AsReal(this->Ask(*ac, kAcParamStop)), 1e6);
    std::uint32_t status = 0;
    // A frequency list can be set but not asked for, so its id comes back with the unknown status.
    this->Ask(*ac, kAcParamList, &status);
    EXPECT_EQ(status, kUnknown);

    // One field holds the kind of sweep, so the list replaces what dec had set and the step type
    // goes from 1 to 4.
    this->Set(*ac, L"list", this->List({3, 1, 2}));
    EXPECT_EQ(ac->ACstepType, 4);
    EXPECT_THAT(ac->ACfreqList, ElementsAre(3.0, 1.0, 2.0)); // sorted when the list is built
    EXPECT_EQ(this->messages, L"");
}

TYPED_TEST(AnalysisSetters, NoiseKeepsTheSignOfItsStepCount) {
    auto noise = this->template Job<NOISEAN<TypeParam>>(6);
    // Unlike the AC setter, this one stores -20 as it comes, so a reader of NnumSteps must expect
    // a negative count.
    this->Set(*noise, L"numsteps", this->Int(-20));
    this->Set(*noise, L"oct", this->Flag());
    this->Set(*noise, L"input", ParamVariant<TypeParam>(std::wstring(L"v1")));
    EXPECT_EQ(noise->NnumSteps, -20);
    EXPECT_EQ(noise->NstepType, 2u);
    EXPECT_EQ(noise->Ninput, L"v1");
    EXPECT_EQ(AsInteger(this->Ask(*noise, kNoiseParamOct)), 1);
    EXPECT_EQ(AsInteger(this->Ask(*noise, kNoiseParamLin)), 0);
    EXPECT_EQ(AsText(this->Ask(*noise, kNoiseParamInput)), L"v1");
    // Nodes never given answer as ground.
    EXPECT_EQ(AsNode(this->Ask(*noise, kNoiseParamOutput)), 0u);
}

TYPED_TEST(AnalysisSetters, RejectedFrequencies) {
    struct Case {
        int number;
        const wchar_t* keyword;
        double value; // a list keyword gets an empty list
        std::wstring message;
    };
    const std::wstring acBad =
        L"Frequency must be positive definite for AC analysis\nCheck .ac command syntax";
    const Case cases[] = {
        {1, L"start", 0, acBad},
        {1, L"stop", -1, acBad},
        {1, L"list", 0, L"Missing frequency points after LIST in .AC statement."},
        {6, L"start", 0, L"Frequency of 0Hz is invalid"},
        {6, L"stop", -5, L"Frequency of 0Hz is invalid"},
        {6, L"list", 0, L"Missing frequency points after LIST in .NOISE statement."},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh job. The Job helper does not fit here, because the concrete class
        // changes with the number.
        std::shared_ptr<JOB> job = createJob<TypeParam>(c.number);
        job->type = c.number;
        const bool list = std::wstring_view(c.keyword) == L"list";
        // The value is checked while it is being set, so the error leaves Set itself. Within one
        // analysis a zero and a negative frequency give the same text, and an empty list gives
        // another.
        EXPECT_EQ(RaisedBy([&] { this->Set(*job, c.keyword, list ? this->List({}) : this->Real(c.value)); }),
                  c.message)
            << c.number << " " << c.keyword;
    }
}

// Keywords count the sweeps from 1 and the arrays from 0, so name2 lands in element 1 and list3 in
// element 2.
TYPED_TEST(AnalysisSetters, DcSweepsAreStoredUncheckedAndRaiseTheNestLevel) {
    auto dc = this->template Job<TRCV<TypeParam>>(2);
    this->Set(*dc, L"name2", ParamVariant<TypeParam>(std::wstring(L"vdd")));
    this->Set(*dc, L"start2", this->Real(1));
    this->Set(*dc, L"stop2", this->Real(1));
    this->Set(*dc, L"step2", this->Real(0)); // a zero step is the sweep's to refuse
    this->Set(*dc, L"oct2", this->Flag());
    // An empty list is accepted here, whereas the AC and noise setters raise an error for one.
    this->Set(*dc, L"list3", this->List({}));
    // The level is the highest sweep index touched so far: name2 brings it to 1 and list3 to 2.
    EXPECT_EQ(dc->TRCVnestLevel, 2);
    EXPECT_EQ(dc->TRCVvName[1], L"vdd");
    EXPECT_EQ(dc->TRCVsweepKind[1], 2);
    EXPECT_EQ(dc->TRCVsweepKind[2], 4);
    EXPECT_EQ(dc->TRCVvStep[1], 0.0);
    EXPECT_EQ(dc->TRCVsweepKind[0], 0);

    auto second = this->template Job<TRCV<TypeParam>>(2);
    this->Set(*second, L"lin2", this->Flag());
    // A single keyword of the second sweep is enough to raise the level, even though nothing was
    // given for the first.
    EXPECT_EQ(second->TRCVnestLevel, 1);
    this->Set(*second, L"step1", this->Real(-0.5));
    EXPECT_EQ(TRCVfirstStep<TypeParam>(*second), -0.5);
    // No value is passed, so the setter has to refuse the id before it reads through the pointer.
    EXPECT_EQ(AnalysisTable<TypeParam>()[2]->setParam(this->ckt, second.get(), 25, nullptr), kUnknown);
}

TYPED_TEST(AnalysisSetters, TransientValuesAndModeBits) {
    auto tran = this->template Job<TRANan<TypeParam>>(4);
    this->Set(*tran, L"tstop", this->Real(1e-3));
    this->Set(*tran, L"tstep", this->Real(1e-6));
    this->Set(*tran, L"tstart", this->Real(-1)); // checked by the analysis, not here
    this->Set(*tran, L"skipbp", this->Flag());
    this->Set(*tran, L"fra", this->Flag());
    this->Set(*tran, L"nodiscard", this->Flag());
    EXPECT_EQ(tran->TRANfinalTime, 1e-3);
    EXPECT_EQ(tran->TRANstep, 1e-6);
    EXPECT_EQ(tran->TRANinitTime, -1.0);
    EXPECT_EQ(tran->TRANmaxStep, 0.0);
    // The comparison is exact: the three flags combine to 0x2810000, and setting the times must
    // not touch the mode.
    EXPECT_EQ(tran->TRANmode, 0x10000u | 0x2000000u | 0x800000u);
    // uic and skipbp share their bit.
    EXPECT_EQ(AsInteger(this->Ask(*tran, kTranParamUic)), 1);
    EXPECT_EQ(AsInteger(this->Ask(*tran, kTranParamStartup)), 0);
    EXPECT_EQ(AsReal(this->Ask(*tran, kTranParamTstop)), RealOf<TypeParam>(1e-3));
    std::uint32_t status = 0;
    this->Ask(*tran, 11, &status);
    EXPECT_EQ(status, kUnknown);

    // The call returns a reference to the job's maximum step, so assigning to it changes the job.
    TRANanCast<TypeParam>(*tran) = 5e-9;
    EXPECT_EQ(tran->TRANmaxStep, 5e-9);
    EXPECT_EQ(&TRANanFinalTime<TypeParam>(*tran), &tran->TRANfinalTime);
    auto ac = this->template Job<ACAN<TypeParam>>(1);
    // A job of another analysis makes the cast throw, so callers must know the job's type
    // beforehand.
    EXPECT_THROW(TRANanCast<TypeParam>(*ac), std::bad_cast);
}

TYPED_TEST(AnalysisSetters, TransferFunctionOutputs) {
    CKTnode<TypeParam>* out = CKTmkNode(this->ckt, L"out");
    auto tf = this->template Job<TFan<TypeParam>>(5);
    // A node number goes in, and the setter stores the pointer to that node's record. Number 0
    // gives the ground record.
    this->Set(*tf, L"outpos", ParamVariant<TypeParam>(out->number));
    this->Set(*tf, L"outneg", ParamVariant<TypeParam>(std::uint32_t{0}));
    EXPECT_EQ(tf->TFoutPos, out);
    EXPECT_EQ(tf->TFoutNeg, CKTnodeByNumber(this->ckt, 0u));
    // The low two bits tell the kind of output, 1 for nodes and 2 for a source. The keyword set
    // last decides.
    EXPECT_EQ(tf->TFoutKind & 3, 1);
    this->Set(*tf, L"outsrc", ParamVariant<TypeParam>(std::wstring(L"vout")));
    EXPECT_EQ(tf->TFoutKind & 3, 2);
    EXPECT_EQ(tf->TFoutSrc, L"vout");
    // An unknown keyword raises nothing and leaves its text in messages. The whole string is
    // compared below, so the settings above must have added none.
    this->Set(*tf, L"nosuch", this->Flag());
    EXPECT_EQ(this->messages, L"No such parameter for this analysis.");
}

TYPED_TEST(AnalysisSetters, NoiseOutputNodesAreExemptFromTheSingleConnectionWarning) {
    CKTnode<TypeParam>* out = CKTmkNode(this->ckt, L"Out");
    CKTnode<TypeParam>* ref = CKTmkNode(this->ckt, L"ref");
    auto noise = this->template Job<NOISEAN<TypeParam>>(6);
    this->Set(*noise, L"output", ParamVariant<TypeParam>(out->number));
    this->Set(*noise, L"outputref", ParamVariant<TypeParam>(ref->number));
    EXPECT_TRUE(NOISEnodeNotOutput(this->ckt, L"out")); // not the current job yet
    this->g.currentJob = noise;
    // Names match whatever their case: the node was made as "Out" and is asked for as "OUT".
    EXPECT_FALSE(NOISEnodeNotOutput(this->ckt, L"OUT"));
    EXPECT_FALSE(NOISEnodeNotOutput(this->ckt, L"ref"));
    EXPECT_TRUE(NOISEnodeNotOutput(this->ckt, L"other"));
    this->g.currentJob = this->template Job<ACAN<TypeParam>>(1);
    EXPECT_TRUE(NOISEnodeNotOutput(this->ckt, L"out"));
    // The current job is an AC analysis, but this circuit has just two named nodes and no source
    // that could carry a stimulus.
    EXPECT_FALSE(SPECTacStimulusPresent(this->ckt));
}

TYPED_TEST(AnalysisSetters, DescriptorSlots) {
    const auto* const* table = AnalysisTable<TypeParam>();
    EXPECT_EQ(table[3]->paramCount, 0u);
    EXPECT_NE(table[3]->analyse, nullptr);
    EXPECT_NE(table[4]->initialise, nullptr);
    // Analyses 2 and 5 have no query function, so a caller must test the slot before calling
    // through it.
    EXPECT_EQ(table[2]->queryParam, nullptr);
    EXPECT_EQ(table[5]->queryParam, nullptr);
    for (int number = 1; number <= 6; ++number) EXPECT_NE(table[number]->analyse, nullptr) << number;
}

} // namespace
