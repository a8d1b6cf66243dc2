/*
 * Runs one deck at a time on a thread of its own and carries the engine's messages to the document
 * that owns the run. StartSpice records the owner and the paths and starts doSpice, which calls
 * the engine, closes the log and reports the end. Meanwhile the engine calls SendEngineMessage,
 * which takes the known codes to the owner on the GUI thread and may block for an answer or a
 * display hold. The owner and the pending question share one lock; halts, holds and the outcome
 * are atomics.
 */
#include "shell/spice_server.h"

#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/spice_main.h"
#include "frontend/base/run_preferences.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/main_thread.h"
#include "shell/preferences.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <exception>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace tarvex {

std::atomic<std::uint64_t> g_engineWindow{0};
std::atomic<std::uint32_t> g_guiPauseCount{0};
std::atomic<std::int32_t> g_runOutcome{0};
SpiceServer* g_spiceServer = nullptr;

namespace {

void (*g_clearRawWindowPauses)() = nullptr;
void (*g_configureAllToolBars)(bool) = nullptr;
std::vector<void (*)(bool)> g_moreToolBarWalks;

void ConfigureToolBarsEverywhere(bool idle) {
    if (g_configureAllToolBars) g_configureAllToolBars(idle);
    for (void (*walk)(bool) : g_moreToolBarWalks) walk(idle);
}

std::string Utf8Path(const std::filesystem::path& path) { return path.string(); }

bool RunHalted() { return g_interfaceVars && (g_interfaceVars->cancelRequested.load() & 1) != 0; }

// Makes the call on the owner on the GUI thread, if it is still the owner there.
template <class Fn> void OnOwner(SpiceServer& server, Fn fn) {
    // The owner is looked up inside the call, on the main thread, so a document detached while the
    // call was waiting gets nothing. The captures refer to the calling thread's stack, so this
    // relies on RunOnMainThread returning only once the call has run.
    platform::RunOnMainThread([&] {
        if (EngineClient* owner = server.Owner()) fn(*owner);
    });
}

// Waits for a question's answer; a detached document or a halted run answers "no".
std::int64_t AwaitAnswer(SpiceServer& server, WindowsMessage& message) {
    // Zero means "not answered yet", so a real answer must be nonzero. The message is polled every
    // 100 ms, which also lets a halt or a detach end the wait.
    std::int64_t answer = 0;
    for (;;) {
        if ((answer = message.LRESULT.load()) != 0) break;
        if (!server.Owner() || RunHalted()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Withdrawn before the message goes out of scope, under the lock that AnswerQuestion takes, so
    // a late answer cannot write to a dead object.
    server.SetPendingQuestion(nullptr);
    // An answer may arrive between the loop's last look and the withdrawal. If the loop left on a
    // detach with 0 and LRESULT has since become 1, that 1 still counts.
    return answer ? answer : message.LRESULT.load() ? message.LRESULT.load() : kAnswerNo;
}

// A question of the run: the owner asks it on the main thread, and the engine waits for the answer.
std::int64_t AskOwner(SpiceServer& server, WindowsMessage& message,
                      void (EngineClient::*ask)(WindowsMessage&)) {
    // Set before the owner is asked, since an answer given while `ask` is still running must find
    // the question pending.
    server.SetPendingQuestion(&message);
    OnOwner(server, [&](EngineClient& owner) { (owner.*ask)(message); });
    return AwaitAnswer(server, message);
}

} // namespace

EngineClient::~EngineClient() = default;
void EngineClient::MarchInit(WindowsMessage&) {}
void EngineClient::MarchUpdate(WindowsMessage&) {}
void EngineClient::LoadRawTrace(WindowsMessage&) {}
// The default answers at once; with LRESULT left at 0, the engine would wait in AwaitAnswer until
// a halt or a detach.
void EngineClient::WarnMissingModel(WindowsMessage& message) { message.LRESULT.store(1); }
void EngineClient::WarnUsingTempVar(WindowsMessage& message) { message.LRESULT.store(1); }
void EngineClient::UpdateStatusBar() {}
void EngineClient::DotStepUpdate(WindowsMessage&) {}
void EngineClient::AnnotateSubcktPinNames(WindowsMessage&) {}
void EngineClient::UpdateFastAccessStatus() {}
std::int64_t EngineClient::ReceiveMessage(std::uint32_t, std::int64_t, std::int64_t) { return 0; }
void EngineClient::OnSpiceDone() {}

SpiceServer::~SpiceServer() {
    // Destroying a std::thread that is still joinable terminates the program.
    if (m_thread.joinable()) m_thread.join();
}

EngineClient* SpiceServer::Owner() const {
    std::lock_guard<std::mutex> lock(m_ownerLock);
    return m_owner;
}

void SpiceServer::Detach(const EngineClient* document) {
    std::lock_guard<std::mutex> lock(m_ownerLock);
    // A window that does not own the run may call this too, and the owner then stays.
    if (m_owner == document) m_owner = nullptr;
}

void SpiceServer::SetPendingQuestion(WindowsMessage* message) {
    std::lock_guard<std::mutex> lock(m_ownerLock);
    m_question = message;
}

bool SpiceServer::AnswerQuestion(const WindowsMessage* message, std::int64_t answer) {
    std::lock_guard<std::mutex> lock(m_ownerLock);
    // The pointer is compared before anything is read through it, so a question already withdrawn
    // is refused without touching its memory. The lock is held through the store, which keeps the
    // engine from withdrawing the message in between.
    if (!message || m_question != message) return false;
    m_question->LRESULT.store(answer);
    return true;
}

bool AnswerEngineQuestion(const WindowsMessage* message, std::int64_t answer) {
    return g_spiceServer && g_spiceServer->AnswerQuestion(message, answer);
}

std::int64_t SpiceServer::ReceiveOnCallingThread(std::uint32_t code, std::int64_t wparam, std::int64_t lparam) {
    // The lock is held during the call, so a Detach on another thread waits until ReceiveMessage
    // returns. The mutex is not recursive: an override that calls Owner, Detach or AnswerQuestion
    // on this server would deadlock.
    std::lock_guard<std::mutex> lock(m_ownerLock);
    return m_owner ? m_owner->ReceiveMessage(code, wparam, lparam) : 0;
}

void SpiceServer::RunDeck(const std::wstring& deck, const std::wstring& raw, EngineClient* document) {
    if (g_interfaceVars) g_interfaceVars->marchState = 1;
    m_netList = std::filesystem::path(deck);
    m_rawFile = std::filesystem::path(raw);
    {
        std::lock_guard<std::mutex> lock(m_ownerLock);
        m_owner = document;
    }
    // The previous run's thread has ended (no run executes here); a fresh one runs this deck.
    if (m_thread.joinable()) m_thread.join();
    // Set before the thread exists: IsSpiceRunning is then true once this returns, and a very
    // short run cannot have its closing `false` overwritten.
    m_executing.store(true);
    m_thread = std::thread([this] { doSpice(); });
    ConfigureToolBarsEverywhere(false);
}

void SpiceServer::doSpice() {
    g_runOutcome.store(0);
    if (g_randomizeSeed) ReseedRandomGeneratorForRun();
    // Stays -1, a failure, when there are no solver globals and the engine is never called.
    int result = -1;
    try {
        if (g_solverGlobals && g_alternateSolver) {
            SolverGlobals<solver_traits::Binary80T>& g = *g_solverGlobals;
            result = SpiceMain<solver_traits::Binary80T>(Utf8Path(m_netList), Utf8Path(m_rawFile), g);
        } else if (g_solverGlobals) {
            SolverGlobals<solver_traits::Binary64T>& g = *g_solverGlobals;
            result = SpiceMain<solver_traits::Binary64T>(Utf8Path(m_netList), Utf8Path(m_rawFile), g);
        }
    } catch (const std::exception&) {
        result = -1;
    }
    // The log the document opened for the run is complete once the run is over.
    if (g_interfaceVars) {
        std::FILE* output = g_interfaceVars->outputFile;
        // Both pointers are cleared before the close, so no code can reach the closed stream
        // through them.
        g_interfaceVars->outputFile = nullptr;
        g_interfaceVars->logFile = nullptr;
        if (output) std::fclose(output);
    }
    // A run the user halted ends without an alert; so does a batch run.
    if (result != 0 && !g_batchMode && !RunHalted() && g_interfaceVars && !g_interfaceVars->errorText.empty() &&
        Owner())
        platform::ShowAlert(g_interfaceVars->errorText); // shown on the GUI thread, dismissed before the end
    // 1 also covers a run that failed with an error text, which RunEnd::Completed tells apart by
    // that text. Only a failure with an empty text gives -1: a result of 3 gives 1 with a message
    // and -1 without.
    g_runOutcome.store(result == 0 ? 1 : (g_interfaceVars && g_interfaceVars->errorText.empty() ? -1 : 1));
    // The outcome is already stored for the owner to read. The run still counts as executing, so
    // StartSpice called from inside OnSpiceDone returns false.
    OnOwner(*this, [](EngineClient& owner) { owner.OnSpiceDone(); });
    m_executing.store(false);
    // Posted without waiting, because the main thread may already be joining this one in RunDeck
    // or WaitForEnd, and each would then wait for the other. It follows the store above so that
    // the walks see no run going.
    platform::PostToMainThread([] { ConfigureToolBarsEverywhere(true); });
}

void SpiceServer::WaitForEnd() {
    // A plain join could hang: the run's thread waits for calls it makes on the main thread, and
    // those need the event loop to turn. Once the flag is clear, only the posted walk is left and
    // the join is short.
    while (m_executing.load()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (m_thread.joinable()) m_thread.join();
}

bool IsSpiceRunning() { return g_spiceServer && g_spiceServer->IsExecuting(); }

bool IsSpiceRunningFor(const EngineClient* document) {
    // Without the null test, a null document would match a run whose owner has been detached.
    return document && IsSpiceRunning() && g_spiceServer->Owner() == document;
}

void DetachSpiceDocument(const EngineClient* document) {
    if (g_spiceServer) g_spiceServer->Detach(document);
    std::uint64_t handle = EngineHandleOf(document);
    // Clears the window only if it is this document's, leaving another's in place. A failed
    // exchange writes the current value into `handle`, hence the local variable.
    g_engineWindow.compare_exchange_strong(handle, 0);
}

bool StartSpice(EngineClient* document, const std::wstring& deck, const std::wstring& raw) {
    if (IsSpiceRunning()) return false;
    if (g_interfaceVars) HandLibraryFoldersToEngine(*g_interfaceVars);
    ClearRawWindowPausesEverywhere();
    // A hold left from earlier would stall the new run at its first message.
    g_guiPauseCount.store(0);
    if (!g_spiceServer) g_spiceServer = new SpiceServer();
    g_spiceServer->RunDeck(deck, raw, document);
    return true;
}

void HaltSpice() {
    // Sets bit 0 and keeps the other bits. The run goes on until the engine looks at the flag.
    if (g_interfaceVars && IsSpiceRunning()) g_interfaceVars->cancelRequested.fetch_or(1);
}

void ClearRawWindowPausesEverywhere() {
    if (g_clearRawWindowPauses) g_clearRawWindowPauses();
}

void SetRunWalks(void (*clearRawWindowPauses)(), void (*configureAllToolBars)(bool idle)) {
    g_clearRawWindowPauses = clearRawWindowPauses;
    g_configureAllToolBars = configureAllToolBars;
}

void AddToolBarWalk(void (*configureToolBars)(bool idle)) {
    for (void (*walk)(bool) : g_moreToolBarWalks)
        if (walk == configureToolBars) return;
    g_moreToolBarWalks.push_back(configureToolBars);
}

void ShutDownSpiceServer() {
    if (!g_spiceServer) return;
    // Detached first, so that a pending question ends with "no" and the closing application gets
    // no alert or end notice from the run; only then is the run halted and waited for.
    if (EngineClient* owner = g_spiceServer->Owner()) DetachSpiceDocument(owner);
    HaltSpice();
    g_spiceServer->WaitForEnd();
}

std::int64_t SendEngineMessage(std::uint64_t handle, std::uint32_t code, std::int64_t wparam, std::int64_t lparam) {
    SpiceServer* server = g_spiceServer;
    // The handle is only tested for zero; the message goes to the server's current owner,
    // whichever handle was passed.
    if (handle == 0 || !server || !server->Owner()) return 0;
    // A waveform window that holds the display stalls the engine here; a halt
    // or a closed document ends the wait.
    while (g_guiPauseCount.load() != 0) {
        // The two question codes need a definite "no", since 0 stands for an unanswered question;
        // the others return 0.
        if (!server->Owner() || RunHalted()) return code == kMsgMissingModel || code == kMsgTempVar ? kAnswerNo : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // Lives on the engine thread's stack until this call returns. A handler may keep its address
    // only to name the question to AnswerEngineQuestion, which checks it before use.
    WindowsMessage message;
    message.WPARAM = wparam;
    message.LPARAM = lparam;
    switch (code) {
    case kMsgMarchInit:
        message.WPARAM = 0;
        message.LPARAM = 0;
        OnOwner(*server, [&](EngineClient& owner) { owner.MarchInit(message); });
        return message.LRESULT.load();
    case kMsgMarchUpdate:
        OnOwner(*server, [&](EngineClient& owner) { owner.MarchUpdate(message); });
        return message.LRESULT.load();
    case kMsgLoadRawTrace:
        OnOwner(*server, [&](EngineClient& owner) { owner.LoadRawTrace(message); });
        return 0;
    case kMsgMissingModel:
        return AskOwner(*server, message, &EngineClient::WarnMissingModel);
    case kMsgUpdateStatus:
        OnOwner(*server, [](EngineClient& owner) { owner.UpdateStatusBar(); });
        return 0;
    case kMsgTempVar:
        return AskOwner(*server, message, &EngineClient::WarnUsingTempVar);
    case kMsgStepUpdate:
        OnOwner(*server, [&](EngineClient& owner) { owner.DotStepUpdate(message); });
        return 0;
    case kMsgAnnotatePins:
        message.LPARAM = 0;
        OnOwner(*server, [&](EngineClient& owner) { owner.AnnotateSubcktPinNames(message); });
        return 0;
    case kMsgFastAccess:
        OnOwner(*server, [](EngineClient& owner) { owner.UpdateFastAccessStatus(); });
        return 0;
    default:
        // Unlike the cases above, this reaches the owner on the engine's own thread, so
        // ReceiveMessage must not touch windows directly.
        return server->ReceiveOnCallingThread(code, wparam, lparam);
    }
}

} // namespace tarvex
