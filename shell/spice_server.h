// One simulation at a time, on a thread of its own, while the GUI thread keeps
// running the windows. The engine talks back only through the front end's
// callbacks, which hand each message to SendEngineMessage; that turns it into a
// call on the document that started the run, made on the GUI thread while the
// simulation thread waits. A document that closes during its run detaches: from
// then on no message reaches it and its pending questions answer "no".
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace tarvex {

// One message on its way to the GUI thread. The pointers carried in the
// parameters point into the simulation thread's memory, which stays valid
// because that thread waits for the handler (or, for questions, the answer).
struct WindowsMessage {
    std::int64_t WPARAM = 0;
    std::int64_t LPARAM = 0;
    std::atomic<std::int64_t> LRESULT{0};
};

// What a document that runs simulations answers to the engine's messages. All
// handlers run on the GUI thread except ReceiveMessage, which runs on the
// simulation thread and must touch nothing but its own atomic state.
class EngineClient {
public:
    virtual ~EngineClient();
    virtual void MarchInit(WindowsMessage& message);
    virtual void MarchUpdate(WindowsMessage& message);
    virtual void LoadRawTrace(WindowsMessage& message);
    // Questions: the handler returns at once; a non-zero answer written into
    // LRESULT later (1 go on, 2 stop) releases the engine.
    virtual void WarnMissingModel(WindowsMessage& message);
    virtual void WarnUsingTempVar(WindowsMessage& message);
    virtual void UpdateStatusBar();
    virtual void DotStepUpdate(WindowsMessage& message);
    virtual void AnnotateSubcktPinNames(WindowsMessage& message);
    virtual void UpdateFastAccessStatus();
    virtual std::int64_t ReceiveMessage(std::uint32_t code, std::int64_t wparam, std::int64_t lparam);
    virtual void OnSpiceDone();
};

// Message codes of SendEngineMessage.
enum EngineMessageCode : std::uint32_t {
    kMsgMarchInit = 1,
    kMsgMarchUpdate = 2,
    kMsgNumberPair = 3,
    kMsgLoadRawTrace = 6,
    kMsgTextNumber = 11,
    kMsgTextPair = 13,
    kMsgMissingModel = 14,
    kMsgUpdateStatus = 15,
    kMsgTempVar = 17,
    kMsgStepUpdate = 18,
    kMsgDetachWindow = 19,
    kMsgAnnotatePins = 20,
    kMsgMaxTranTime = 28,
    kMsgPlotEnd = 29,
    kMsgFastAccess = 33,
};

// The answer of a question whose document went away or whose run was halted.
inline constexpr std::int64_t kAnswerNo = 2;

// The running document's identity (0: no window receives messages).
extern std::atomic<std::uint64_t> g_engineWindow;
// Pauses held by waveform windows; the engine waits at its next message while not 0.
extern std::atomic<std::uint32_t> g_guiPauseCount;
// 0 while a run goes, 1 when it ended, -1 when it failed quietly.
extern std::atomic<std::int32_t> g_runOutcome;
// g_alternateSolver and g_randomizeSeed (preferences) and g_batchMode (start-up)
// choose how a run goes.

inline std::uint64_t EngineHandleOf(const EngineClient* client) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(client));
}

class SpiceServer {
public:
    SpiceServer() = default;
    ~SpiceServer();
    SpiceServer(const SpiceServer&) = delete;
    SpiceServer& operator=(const SpiceServer&) = delete;

    // Starts the thread on the deck; returns once it executes.
    void RunDeck(const std::wstring& deck, const std::wstring& raw, EngineClient* document);
    bool IsExecuting() const { return m_executing.load(); }
    EngineClient* Owner() const;
    // Forgets the owner when it is that document.
    void Detach(const EngineClient* document);
    // Sends a message to the owner on the calling (simulation) thread, under
    // the owner's lock, so a document cannot go away during the call.
    std::int64_t ReceiveOnCallingThread(std::uint32_t code, std::int64_t wparam, std::int64_t lparam);
    // The question the engine waits on; its answer is written only while it still waits.
    void SetPendingQuestion(WindowsMessage* message);
    bool AnswerQuestion(const WindowsMessage* message, std::int64_t answer);
    // Waits (running the GUI's events) until the thread has ended; for quitting.
    void WaitForEnd();

    const std::filesystem::path& NetList() const { return m_netList; }
    const std::filesystem::path& RawFile() const { return m_rawFile; }

private:
    void doSpice();

    std::filesystem::path m_netList;
    std::filesystem::path m_rawFile;
    std::thread m_thread;
    std::atomic<bool> m_executing{false};
    mutable std::mutex m_ownerLock;
    EngineClient* m_owner = nullptr;
    WindowsMessage* m_question = nullptr;
};

extern SpiceServer* g_spiceServer;

bool IsSpiceRunning();
bool IsSpiceRunningFor(const EngineClient* document);
void DetachSpiceDocument(const EngineClient* document);
// False while a run executes; else the run is started for the document, with
// the library's folders handed to the engine.
bool StartSpice(EngineClient* document, const std::wstring& deck, const std::wstring& raw);
// Called on the simulation thread by the front end's callbacks.
std::int64_t SendEngineMessage(std::uint64_t handle, std::uint32_t code, std::int64_t wparam, std::int64_t lparam);
// A question sheet's completion (GUI thread): the answer reaches the engine only
// when it still waits on that question; false when it gave up (halt, detach).
bool AnswerEngineQuestion(const WindowsMessage* message, std::int64_t answer);
// Asks a running simulation to stop at its next check.
void HaltSpice();
// The walks the server makes over the open documents (the windows install them):
// waveform windows release their pauses before a run, toolbars show the state.
void SetRunWalks(void (*clearRawWindowPauses)(), void (*configureAllToolBars)(bool idle));
// The installed walk that has every waveform window end its pauses (a run's start makes it).
void ClearRawWindowPausesEverywhere();
// A further toolbar walk, over documents the installed one does not reach (the
// netlist windows); each walk is added once and runs after the installed one.
void AddToolBarWalk(void (*configureToolBars)(bool idle));
// The end of the process: a run still going is halted and waited for.
void ShutDownSpiceServer();

// Installs the front end's callbacks in the shared engine state (once).
void InstallFrontEndCallBacks();

} // namespace tarvex
