// Construction of the process-wide solver state, the per-run reset and the
// small list services of the common state.
#include "engine/core/solver_state.h"

#include "engine/analysis/net_analysis.h"
#include "engine/analysis/steady_state.h"
#include "engine/core/string_utils.h"
#include "engine/devices/lines/cpl_cache.h"
#include "engine/netlist/circuit_deck.h"
#include "engine/netlist/dropped_names.h"
#include "engine/netlist/hidden_names.h"
#include "engine/netlist/hierarchy_names.h"
#include "engine/netlist/subckt_table.h"
#include "engine/output/plot_output.h"
#include "engine/sparse/compiled_code.h"

#include <algorithm>
#include <utility>

namespace tarvex {

namespace {

// The constructor copies this table into the builtinConstants member, whose length must match. The
// echarge, boltz and planck entries differ from today's SI values (echarge: 1.6021917e-19 against
// 1.602176634e-19), so updating them shifts whatever is computed from them.
constexpr std::array<BuiltinConstant, 7> kBuiltinConstants{{
    {L"pi", 3.141592653589793},
    {L"echarge", 1.6021917e-19},
    {L"kelvin", -273.15},
    {L"boltz", 1.38062e-23},
    {L"planck", 6.6262e-34},
    {L"gmin", 1e-12},
    {L"temp", 27.0},
}};

// Spin on the one-byte flag: exchange 1 until the old value was 0.
void LockStatus(InterfaceVars& vars) {
    // Acquire pairs with the release in UnlockStatus, so the new holder sees statusText as the
    // last one left it. The flag does not nest: a second lock by the holding thread would spin
    // forever.
    while (vars.statusTextBusy.exchange(1, std::memory_order_acquire) != 0) {
    }
}
void UnlockStatus(InterfaceVars& vars) { vars.statusTextBusy.store(0, std::memory_order_release); }

} // namespace

// ---- InterfaceVars --------------------------------------------------------

InterfaceVars::InterfaceVars() { SetCallBacks(*this, nullptr); }
InterfaceVars::~InterfaceVars() = default;

void SetCallBacks(InterfaceVars& vars, CallBacks* cb) { vars.callBacks = cb ? cb : DefaultCallBacks(); }

std::function<std::wstring()> ExchangeStatusText(InterfaceVars& vars, std::function<std::wstring()> fn) {
    LockStatus(vars);
    std::swap(vars.statusText, fn);
    UnlockStatus(vars);
    return fn;
}

void StatusTextFunctionAssign(InterfaceVars& vars, std::function<std::wstring()> fn) {
    // The old function comes back and is destroyed here, outside the flag.
    ExchangeStatusText(vars, std::move(fn));
}

std::wstring ReadStatusText(InterfaceVars& vars) {
    LockStatus(vars);
    // Running the copy after the unlock keeps a slow function from blocking the other thread and
    // lets it call ReadStatusText itself; a replacement made meanwhile cannot destroy what is
    // running.
    std::function<std::wstring()> copy = vars.statusText;
    UnlockStatus(vars);
    return copy ? copy() : std::wstring();
}

// ---- SolverGlobalsCommon --------------------------------------------------

SolverGlobalsCommon::SolverGlobalsCommon()
    : rawPath(std::string("Tarvex.raw")), fraPath(std::string("Tarvex.fra")), builtinConstants(kBuiltinConstants) {
    plotVectors.reserve(1024);
}

SolverGlobalsCommon::~SolverGlobalsCommon() {
    // The common state is a virtual base, so both SolverGlobals halves are already gone here;
    // destructors of tracked objects must not reach into them.
    DeleteOwnedObjects(OwnedObjectList);
    FreeOwnedBlocks(OwnedBlockList);
}

void TrackObject(SolverGlobalsCommon& g, MemTracker* object) {
    if (object) g.OwnedObjectList.push_back(object);
}

void TrackBlock(SolverGlobalsCommon& g, void* block) {
    if (block) g.OwnedBlockList.push_back(block);
}

void UntrackAndDelete(SolverGlobalsCommon& g, MemTracker* object) {
    auto& list = g.OwnedObjectList;
    // Taking the object off the list first keeps the next reset from deleting it again. An object
    // that was never tracked is deleted all the same.
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
    delete object;
}

void ResetStepLists(SolverGlobalsCommon& g) {
    ClearSaveList(g);
    DeleteOwnedObjects(g.OwnedObjectList);
    FreeOwnedBlocks(g.OwnedBlockList);
}

void ClearSaveList(SolverGlobalsCommon& g) {
    g.markedSaveNames.clear();
    g.markedSaveNames.shrink_to_fit();
}

void AddToSaveList(SolverGlobalsCommon& g, const wchar_t* name, std::size_t length) {
    if (length == 0) return;
    g.markedSaveNames.emplace_back(name, length);
}

bool IsInSaveList(const SolverGlobalsCommon& g, const wchar_t* name, std::size_t length) {
    for (const std::wstring& s : g.markedSaveNames)
        if (EqualsNoCaseSV(s.data(), s.size(), name, length)) return true;
    return false;
}

void ResetTranCounters(SolverGlobalsCommon& g) { g.tranCounters.fill(0); }

// ---- SolverGlobals --------------------------------------------------------

template <class T> SolverGlobals<T>::SolverGlobals() = default;

template <class T> SolverGlobals<T>::~SolverGlobals() {
    // Members die in reverse order of declaration, which would take workers and waveRequests
    // before the deck; the explicit reset destroys the deck while they are still alive.
    circuitDeck.reset();
    FreeWaveRequests(*this);
}

SolverGlobalsUnion::~SolverGlobalsUnion() = default;

SolverGlobalsUnion* g_solverGlobals = nullptr;
SolverGlobalsCommon* g_interfaceVars = nullptr;

SolverGlobalsUnion* CreateSolverGlobals() {
    if (!g_solverGlobals) {
        g_solverGlobals = new SolverGlobalsUnion();
        // Both halves share one common base, so a cast through the Binary80T half would give the
        // same address.
        g_interfaceVars = static_cast<SolverGlobalsCommon*>(
            static_cast<SolverGlobals<solver_traits::Binary64T>*>(g_solverGlobals));
    }
    return g_solverGlobals;
}

// Needed before the first run too: a new state has expandStatusCount 0 and usesTempParam 1, where
// a reset one has 25 and 0.
template <class T> void ResetRun(SolverGlobals<T>& g) {
    PlotWindowFlush(g);

    g.runDirectory.clear();
    g.stepPassTotal = 0;
    g.softStart = 1.0;
    g.expandStatusCount = 25;

    g.diagTriples.clear();
    spFreeCompiledCode(g);

    // The working copies start again from the settings, so a value changed in them during one run
    // does not carry into the next.
    g.compileMatrix1 = static_cast<std::int32_t>(g.SPICEcompiler);
    g.compileMatrix2 = static_cast<std::int32_t>(g.SPICEcompiler);
    g.solverThreads = g.threads;

    g.thevlim = 0.0;
    g.floatthevlim = 0.0;
    g.srcStepMethod = 1;
    g.gaussSpareValid = 0;
    g.StateTime = 0.0;
    g.tranActive = 0;
    g.debugOp = 0;

    NETreset(g);
    CPLreset(g);

    g.topologyCheck = g.topologyCheckDefault;
    g.groundConnected = 0;
    g.DcConnections.clear();
    g.FloatingNodeStamps.clear();
    // Only the pointer is dropped here; closing the stream is left to other code.
    g.rawFile = nullptr;

    g.rawPathNarrow.clear();
    g.flatNetlistPath.clear();
    g.tranStopTime = 0;
    g.usesTempParam = 0;
    g.bankedRunTime = 0.0;
    ClearSubcktTable(g);
    ClearNameList(g);
    ClearHiddenList(g);
    ClearHierarchyLists(g);
    g.modelDefinitions.Clear();
    g.opCardGiven = 0;
    ResetStepLists(g);
    g.plotVectors.clear();

    // Tracked objects go before the deck here but after it in the destructors, so neither side's
    // teardown may rely on the other.
    g.circuitDeck.reset();

    // Off (0) stays off, while streaming (2) falls back to armed (1).
    if (g.marchState != 0) g.marchState = 1;

    StatusTextFunctionAssign(g, nullptr);

    g.errorText.clear();
    g.logFile = g.outputFile;
    g.logHasNotices = 0;
    g.pendingNotice.clear();
    g.maxTranTime = 0.0;
    g.stepDescription.clear();

    SteadyStateReset(g);
    g.saveList.clear();
    ClearPlotVectors(g);
    FreeWaveRequests(g);
    g.passCount = 0;
    g.logInternals = 0;
}

TARVEX_INSTANTIATE_CLASS(SolverGlobals)
template void ResetRun(SolverGlobals<solver_traits::Binary64T>&);
template void ResetRun(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
