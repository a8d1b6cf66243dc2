/*
 * Checks the state the solver shares between its two number types: how it is created, what it
 * holds by default and what a reset does to it. Apart from the first test, which uses the one
 * shared object, the tests build their own SolverGlobalsUnion, so that changes in one cannot reach
 * another. The reset test runs in two rounds: Dirty writes leftovers, ResetRun clears them and
 * Snapshot copies the outcome. Both copies must be equal, and separate checks then pin the
 * expected values.
 */
#include "engine/core/callbacks.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace tarvex;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

TEST(SolverState, UnionSharesOneCommonPart) {
    SolverGlobalsUnion* u = CreateSolverGlobals();
    EXPECT_EQ(CreateSolverGlobals(), u);
    ASSERT_NE(u, nullptr);
    // Both number types are views of one object, so the two casts must reach a single common part;
    // with two copies, a value set through one view would not show in the other.
    SolverGlobalsCommon* c64 = &static_cast<SolverGlobals<B64>&>(*u);
    SolverGlobalsCommon* c80 = &static_cast<SolverGlobals<B80>&>(*u);
    EXPECT_EQ(c64, c80);
    EXPECT_EQ(g_interfaceVars, c64);
}

TEST(SolverState, ConstructionDefaults) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g = *u;
    EXPECT_EQ(g.callBacks, DefaultCallBacks());
    EXPECT_EQ(g.marchState, 1u);
    EXPECT_DOUBLE_EQ(g.TSKtrtol, 2.0);
    EXPECT_DOUBLE_EQ(g.TSKgmin, 1e-12);
    EXPECT_EQ(g.threads, 1u);
    EXPECT_EQ(g.SPICEcompiler, 2u);
    EXPECT_EQ(g.cacheSize, 2592u);
    EXPECT_EQ(g.rawPath, std::filesystem::path("Tarvex.raw"));
    EXPECT_EQ(g.fraPath, std::filesystem::path("Tarvex.fra"));
    EXPECT_EQ(g.usesTempParam, 1);
    EXPECT_GE(g.plotVectors.capacity(), 1024u);
    ASSERT_EQ(g.builtinConstants.size(), 7u);
    EXPECT_STREQ(g.builtinConstants[0].name, L"pi");
    EXPECT_DOUBLE_EQ(g.builtinConstants[0].value, 3.141592653589793);
    EXPECT_STREQ(g.builtinConstants[6].name, L"temp");
    EXPECT_DOUBLE_EQ(g.builtinConstants[6].value, 27.0);
    EXPECT_DOUBLE_EQ(g.defaultAbsTol, 1e-12);
    EXPECT_DOUBLE_EQ(g.defaultVnTol, 1e-6);
    EXPECT_EQ(g.expandStatusCount, 25u);
}

TEST(SolverState, NullCallBacksInstallTheDefaultObject) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobalsCommon& g = *static_cast<SolverGlobals<B64>*>(u.get());
    // Overrides a single answer, so HasWindow tells which object is installed: true from this one,
    // false from the default.
    struct Front : CallBacks {
        bool HasWindow() override { return true; }
    } front;
    SetCallBacks(g, &front);
    EXPECT_TRUE(g.callBacks->HasWindow());
    SetCallBacks(g, nullptr);
    ASSERT_NE(g.callBacks, nullptr);
    CallBacks& cb = *g.callBacks;
    EXPECT_FALSE(cb.HasWindow());
    EXPECT_FALSE(cb.AskMissingModel(L"", L"m1"));
    EXPECT_FALSE(cb.AskContinueWithNotice(L"n", L".op"));
    EXPECT_FALSE(cb.AskTempSweepWarning());
    EXPECT_EQ(cb.ConfirmStepRetry(), 1);
    EXPECT_EQ(cb.ConfirmOther(), 1);
    EXPECT_EQ(cb.MarchInit(), 0);
}

TEST(SolverState, SaveListMarks) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobalsCommon& g = *static_cast<SolverGlobals<B64>*>(u.get());
    EXPECT_FALSE(IsInSaveList(g, L"I(R1)", 5));
    // A length of 0 adds nothing, even though the text is not empty.
    AddToSaveList(g, L"I(R1)", 0);
    EXPECT_TRUE(g.markedSaveNames.empty());
    // The length limits what is read: 5 keeps I(R1) and drops xyz. The lookup ignores case but
    // compares the whole name, so i(r1 with length 4 finds nothing.
    AddToSaveList(g, L"I(R1)xyz", 5);
    EXPECT_TRUE(IsInSaveList(g, L"i(r1)", 5));
    EXPECT_FALSE(IsInSaveList(g, L"i(r1", 4));
    ClearSaveList(g);
    EXPECT_FALSE(IsInSaveList(g, L"i(r1)", 5));
}

TEST(SolverState, StatusTextUnderTheSpinFlag) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobalsCommon& g = *static_cast<SolverGlobals<B64>*>(u.get());
    EXPECT_EQ(ReadStatusText(g), L"");
    StatusTextFunctionAssign(g, [] { return std::wstring(L"Expanding"); });
    EXPECT_EQ(ReadStatusText(g), L"Expanding");

    // A reader on another thread always sees a whole text while the engine swaps.
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::wstring s = ReadStatusText(g);
            if (s != L"Expanding" && s != L"Solving" && !s.empty()) ++bad;
        }
    });
    // Odd rounds install Solving and even ones Expanding, so from round 1 on the text changes each
    // time; a torn read would match neither word.
    for (int i = 0; i < 20000; ++i)
        StatusTextFunctionAssign(g, [i] { return std::wstring(i % 2 ? L"Solving" : L"Expanding"); });
    // Must come before the join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(g.statusTextBusy.load(), 0);
}

namespace {

// The containers are reduced to their sizes, while texts are compared in full and logFile by
// address. The defaulted comparison uses == on the doubles, so a NaN in one of them would make two
// like snapshots differ.
struct RunSnapshot {
    std::uint32_t marchState, stepPassTotal, expandStatusCount, topologyCheck, solverThreads;
    std::int32_t compileMatrix1, compileMatrix2;
    double softStart, thevlim, floatthevlim, maxTranTime, bankedRunTime;
    std::uint8_t srcStepMethod, gaussSpareValid, tranActive, debugOp, usesTempParam, logHasNotices,
        logInternals, backAnnotate;
    std::size_t saveList, markedSaveNames, plotVectors, floatingStamps, owned;
    std::wstring errorText, pendingNotice, stepDescription, flatNetlistPath, status;
    std::FILE* logFile;
    std::uint64_t passCount;
    bool operator==(const RunSnapshot&) const = default;
};

template <class T> RunSnapshot Snapshot(SolverGlobals<T>& g) {
    // The values are matched to the members of RunSnapshot by position, so a field added there
    // needs its value at the same place here; two neighbours of one type can be swapped without a
    // compile error.
    return {g.marchState, g.stepPassTotal, g.expandStatusCount, g.topologyCheck, g.solverThreads,
            g.compileMatrix1, g.compileMatrix2, g.softStart, g.thevlim, g.floatthevlim, g.maxTranTime,
            g.bankedRunTime, g.srcStepMethod, g.gaussSpareValid, g.tranActive, g.debugOp, g.usesTempParam,
            g.logHasNotices, g.logInternals, g.backAnnotate, g.saveList.size(), g.markedSaveNames.size(), g.plotVectors.size(),
            g.FloatingNodeStamps.size(), g.objectRegistry.objects.size(), g.errorText, g.pendingNotice, g.stepDescription,
            g.flatNetlistPath, ReadStatusText(g), g.logFile, g.passCount};
}

struct Counted : MemTracker {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

// Leaves behind what a run typically leaves.
template <class T> void Dirty(SolverGlobals<T>& g, int seed) {
    g.marchState = 2;
    // The seed makes leftovers differ between the rounds: stepPassTotal is 3 and then 4, thevlim
    // 1.0 and then 2.0. If the reset missed one, the two snapshots would not match.
    g.stepPassTotal = 3 + seed;
    g.expandStatusCount = 7;
    g.topologyCheck = 0;
    g.softStart = 0.5;
    g.thevlim = 1.0 + seed;
    g.floatthevlim = 2.0;
    g.srcStepMethod = 0;
    g.gaussSpareValid = 1;
    g.tranActive = 1;
    g.debugOp = 1;
    g.usesTempParam = 1;
    g.logHasNotices = 1;
    g.logInternals = 1;
    g.backAnnotate = 1; // a deck with .backanno
    g.maxTranTime = 1e-3;
    g.bankedRunTime = 4.0;
    g.passCount = 5;
    g.errorText = L"Fatal";
    g.pendingNotice = L"notice";
    g.stepDescription = L"rr=1k";
    g.flatNetlistPath = L"flat.net";
    g.saveList.push_back(L"v(a)");
    AddToSaveList(g, L"i(r1)", 5);
    g.plotVectors.push_back({L"a", L"b", L"c"});
    g.FloatingNodeStamps.push_back({nullptr, nullptr, nullptr});
    // Nothing in the test deletes this object; Counted::alive back at 0 shows that the reset
    // destroyed what the registry held.
    RegisterObject(g.objectRegistry, new Counted());
    g.SPICEcompiler = 1;
    g.threads = 4;
    StatusTextFunctionAssign(g, [] { return std::wstring(L"busy"); });
    g.logFile = nullptr;
}

} // namespace

TEST(SolverState, ResetRunTwiceLeavesTheSameState) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B80>& g = *u;
    std::FILE* out = std::tmpfile();
    g.outputFile = out;

    Dirty(g, 0);
    ResetRun(g);
    RunSnapshot first = Snapshot(g);
    Dirty(g, 1);
    ResetRun(g);
    RunSnapshot second = Snapshot(g);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(Counted::alive, 0);

    EXPECT_EQ(g.marchState, 1u);
    EXPECT_EQ(g.topologyCheck, g.topologyCheckDefault);
    EXPECT_EQ(g.thevlim, 0.0);
    EXPECT_EQ(g.floatthevlim, 0.0);
    EXPECT_EQ(g.expandStatusCount, 25u);
    EXPECT_EQ(g.compileMatrix1, 1);
    EXPECT_EQ(g.compileMatrix2, 1);
    // Dirty does not write solverThreads; the expected 4 is the value it gave threads.
    EXPECT_EQ(g.solverThreads, 4u);
    // Not the construction default, which is 1: the reset clears it.
    EXPECT_EQ(g.usesTempParam, 0);
    EXPECT_EQ(g.backAnnotate, 0); // the next deck annotates only when it asks
    // Dirty nulled logFile, so the reset has to point it at outputFile again.
    EXPECT_EQ(g.logFile, out);
    EXPECT_TRUE(g.saveList.empty());
    EXPECT_TRUE(g.markedSaveNames.empty());
    EXPECT_EQ(ReadStatusText(g), L"");
    // Settings that the front end owns survive the reset.
    EXPECT_EQ(g.threads, 4u);
    std::fclose(out);
}

TEST(SolverState, ResetKeepsMarchOff) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g = *u;
    // ResetRun turns 2 back into 1 but must leave 0 alone, so a march that was off stays off.
    g.marchState = 0;
    ResetRun(g);
    EXPECT_EQ(g.marchState, 0u);
}
