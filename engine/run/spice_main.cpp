// The run of one deck. The deck is read once; every pass then works on its own
// copy in .step runs (on the lists as read otherwise): parameters, aliases,
// output requests, per-step rewriting, subcircuit expansion, the flat-deck parse,
// the analysis, and a teardown that leaves nothing of the pass behind. Every
// error of the run is caught once, around all passes, so the first error ends
// the whole run with its message in errorText and a "Fatal Error:" log line.
#include "engine/run/spice_main.h"

#include "engine/analysis/net_analysis.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/control/fra_analysis.h"
#include "engine/control/meas_param_tables.h"
#include "engine/control/step_apply.h"
#include "engine/control/step_command.h"
#include "engine/control/step_description.h"
#include "engine/control/step_job.h"
#include "engine/control/step_sweep.h"
#include "engine/core/file_owner.h"
#include "engine/core/file_utils.h"
#include "engine/core/interface_vars.h"
#include "engine/core/path_expand.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/lines/cpl_cache.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/dropped_names.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/alias_cards.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/deck_reader.h"
#include "engine/netlist/deck/dot_card_extract.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/deck/netlist_reader.h"
#include "engine/netlist/deck/output_requests.h"
#include "engine/netlist/deck/step_deck_rewrite.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/netlist/subckt/net_alias.h"
#include "engine/netlist/subckt/subckt_expand.h"
#include "engine/netlist/subckt/subckt_table.h"
#include "engine/output/plot_output.h"
#include "engine/control/run_statistics.h"
#include "engine/run/run_analysis.h"
#include "engine/run/run_driver.h"
#include "engine/run/run_errors.h"
#include "engine/run/run_reset.h"
#include "engine/sparse/compiled_code.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvex {

namespace {

// The text of the hint that points a user from a message to the error log. The
// run log gets the message without it.
constexpr std::wstring_view kErrorLogHint = L"\nTry menu command View=>SPICE Error Log.";

struct WordListRelease {
    void operator()(WordNode* list) const noexcept { FreeStringList(list); }
};
using WordListOwner = std::unique_ptr<WordNode, WordListRelease>;

bool StartsWithNoCaseView(std::wstring_view text, std::wstring_view prefix) {
    return StartsWithNoCaseSV(prefix.data(), prefix.size(), text.data(), text.size());
}

std::wstring ReducingParamsStatusText() {
    return L"Reducing parameter expressions...";
}

// The expanded cards, the option cards, the .netalias lines and the end card:
// the flattened netlist as the flat-netlist file and a parse-only run write it.
template <class T> void WriteFlatNetlist(SolverGlobals<T>& g, std::FILE* out) {
    const CircuitDeck<T>& cd = *g.circuitDeck;
    PrintCardList(g, out, cd.cards);
    PrintCardList(g, out, cd.optionCards);
    PrintNetAliases(out ? out : g.logFile, g);
    if (out)
        FWriteUTF16(out, L".end\n");
    else
        LogWrite(g, L".end\n\n");
}

// What every end of a run releases, error or not.
template <class T> void ReleaseRunResources(SolverGlobals<T>& g) {
    ClearNameList(g);
    StopSolverThreads(g);
    spFreeCompiledCode(g);
    g.DcConnections.clear();
    ClearNetAliases(g);
}

bool DeckRunCancelled(const InterfaceVars& g) {
    return (g.cancelRequested.load(std::memory_order_relaxed) & 1) != 0;
}

// The error path: everything a pass or the run may still hold is released, the
// message is logged and the result is -1. Whatever stopped the run, the log's
// "Fatal Error:" line says why: a stop without a message of its own (a cancel,
// or a question the run could not ask) gets the engine's reason. A cancelled run
// also reports its statistics, as a finished one does.
template <class T> int EndRunOnError(SolverGlobals<T>& g, FileOwner& deckFile) {
    const bool cancelled = DeckRunCancelled(g);
    if (g.errorText.empty()) g.errorText.assign(cancelled ? kRunInterruptedMessage : kStoppedWithoutMessage);
    if (cancelled && g.circuitDeck) {
        if (g.stepFlags & 1) g.stepFlags |= 8; // this pass is the run's last
        try {
            ReportRunEnd(g);
        } catch (...) { // the reason the run ended is the one to report
        }
    }
    PlotWindowFlush(g);
    deckFile.reset();
    CloseRawFile(g); // what was written so far, with a whole header
    g.measParamTables.clear();
    g.measParamTables.shrink_to_fit();
    g.modelDefinitions.Clear();
    ClearPlotVectors(g);
    g.saveList.clear();
    ClearHierarchyLists(g);
    g.circuitDeck.reset();
    FreeWaveRequests(g);
    ClearSubcktTable(g);
    g.circuitNames.clear();
    g.markedSaveNames.clear();
    g.plotVectors.clear();
    CPLreset(g);
    if (!g.rawPath.empty() && IsEmptyFile(g.rawPath)) {
        std::error_code ignored;
        std::filesystem::remove(g.rawPath, ignored);
    }
    WriteFatalErrorLine(g);
    g.stepPassTotal = 0;
    g.flatNetlistPath.clear();
    g.stepDescription.clear();
    g.stepPassText.clear();
    ClearNameList(g);
    NETreset(g);
    ReleaseRunResources(g);
    return -1;
}

// The current value of a .step dimension.
template <class T> double CurrentStepValue(const StepJob<T>& job, int d) {
    const std::vector<double>& values = job.STEPvalues[d];
    const std::size_t at = static_cast<std::size_t>(job.STEPindex[d]);
    return at < values.size() ? values[at] : 0.0;
}

template <class T> class DeckRun {
public:
    DeckRun(SolverGlobals<T>& g, std::wstring deckW) : m_g(g), m_deckW(std::move(deckW)) {}

    FileOwner deckFile;

    void Run(const std::filesystem::path& deckPath, const std::filesystem::path& rawPath);

private:
    void ReadDeck(const std::filesystem::path& deckPath);
    void Pass();

    SolverGlobals<T>& m_g;
    const std::wstring m_deckW;
    DeckLists m_read;
    bool m_hasMeas = false;
};

template <class T> void DeckRun<T>::ReadDeck(const std::filesystem::path& deckPath) {
    SolverGlobals<T>& g = m_g;
    // The caller names the deck file itself: its path is opened as it is, with no
    // "$NAME" or "~" expansion and whatever its bytes are.
    deckFile.reset(std::fopen(deckPath.c_str(), "rb"));
    if (!deckFile) RaiseTarvexErrorStr(L"SPICE could not open file {:s}", m_deckW);

    DeckCards cards = ReadDeckCards(g, deckFile.get(), m_deckW);
    m_read = std::move(cards.lists);
    CardListOwner stepCards = std::move(cards.steps);
    ApplyNetAliases(cards.aliases.get(), g);
    cards.aliases.reset();
    deckFile.reset();

    if (!m_read.deck) RaiseTarvexErrorStr(L"Empty netlist file: \"{:s}\"", m_deckW);
    m_hasMeas = DeckHasMeas(m_read.deck.get());

    g.stepJob = ParseStepCommand(g, stepCards.get());
    g.stepPassTotal = StepSweepSetup(g, g.stepJob.get());
    NormalizeFirstStepSweep(g);
}

template <class T> void DeckRun<T>::Pass() {
    SolverGlobals<T>& g = m_g;
    const bool stepped = g.stepJob != nullptr;

    std::function<std::wstring()> savedStatus = BeginPass(g);

    DeckLists pass;
    if (stepped) {
        pass.deck.reset(CopyCardList(m_read.deck.get()));
        pass.params.reset(CopyCardList(m_read.params.get()));
        pass.funcs.reset(CopyCardList(m_read.funcs.get()));
        StepJob<T>& job = *g.stepJob;
        g.stepValue = CurrentStepValue(job, 0);
        for (int d = 0; d <= job.STEPnestLevel && d < 3; ++d) {
            if (job.STEPname[d] != L"param") continue;
            Card* params = pass.params.release();
            try {
                AddStepParamCard(g, &params, job.STEPparam[d], CurrentStepValue(job, d));
            } catch (...) {
                pass.params.reset(params);
                throw;
            }
            pass.params.reset(params);
        }
    } else {
        pass.deck = std::move(m_read.deck);
        pass.params = std::move(m_read.params);
        pass.funcs = std::move(m_read.funcs);
    }

    std::vector<ParamTableElement> table;
    CollectParams(table, g, pass.params.get(), pass.funcs.get());
    if (stepped) {
        StepApplyParams(g, g.stepJob.get(), table);
        g.temperature = StepApplyTemperature(g.stepJob.get(), pass.deck.get());
        StepApplySources(g, g.stepJob.get(), pass.deck.get());
        StepApplyModelParams(g, g.stepJob.get(), pass.deck.get());
    } else {
        g.temperature = DeckTemperature(pass.deck.get());
    }

    if (!stepped) {
        g.stepFlags = 0;
        g.stepPassText.clear();
    } else {
        std::uint32_t flags = 1;
        if (g.passCount == 0)
            flags |= 2;
        else if (g.stepJob->STEPindex[0] == 0)
            flags |= 4;
        g.stepFlags = flags;
        StepDescribe(g.stepJob.get(), g);
        g.stepPassText = StepDescribePass(g.stepJob.get(), g);
        if (!StepAdvance(g.stepJob.get())) g.stepFlags |= 8;
    }

    BuildPassCircuit(g, pass, table, m_hasMeas, true, std::move(savedStatus), m_deckW);

    if (g.passCount == 0 && g.PrintListing) {
        LogMessageStr(g, L"\n{:s}\n", L"    --- Expanded Netlist ---");
        WriteFlatNetlist(g, nullptr);
    }
    if (!g.flatNetlistPath.empty()) {
        // As every run file: refused at a name that is not a regular file,
        // written beside it and put there whole.
        ReplacingFile flat;
        bool notRegular = false;
        const bool opened =
            flat.Open(PathFromWide(ExpandEnvVars(g.flatNetlistPath.c_str())), "wb", &notRegular);
        if (opened) WriteFlatNetlist(g, flat.get());
        if (!opened || !flat.Commit())
            LogWriteNotice(g,
                           FormatWide(L"Couldn't open file \"{:s}\" for flat netlist{:s}.\n",
                                      g.flatNetlistPath, std::wstring_view(NotRegularFileNote(notRegular))));
        g.flatNetlistPath.clear();
    }
    if (g.parseOnlyPath) {
        if (g.logFile) {
            std::fflush(g.logFile);
            std::rewind(g.logFile);
        }
        if (g.logFile) WriteFlatNetlist(g, g.logFile);
    } else {
        RunAnalysisAndPostProcess(g, g.rawPath);
        // A cancel seen here ends the run after this pass, which reports the statistics.
        if (stepped && DeckRunCancelled(g)) g.stepFlags |= 8;
        if (!g.fra.runs.empty() && (g.stepFlags & 9) != 1)
            FRAanalyze(g, CircuitTitle(g),
                       T::kExtended ? L"Corvane Systems Corporation Tarvex -- Alternate Solver"
                                    : L"Corvane Systems Corporation Tarvex");
        if ((g.stepFlags & 9) != 1) ReportRunEnd(g);
    }

    TearDownPass(g);
}

template <class T>
void DeckRun<T>::Run(const std::filesystem::path& deckPath, const std::filesystem::path& rawPath) {
    SolverGlobals<T>& g = m_g;
    ReportRunStatistics(g, L"reset");
    std::this_thread::yield();
    g.runStartTime = std::chrono::system_clock::now();
    g.rawPath = rawPath;
    // The log of a run is named as its waveform file, with ".log".
    std::filesystem::path logPath = rawPath;
    logPath.replace_extension(".log");
    RemoveStaleRunTemporaries(rawPath, logPath);
    SetRunDirectory(deckPath, g);

    ReadDeck(deckPath);

    do {
        Pass();
    } while (g.stepPassTotal != 0 && !(g.stepFlags & 8) && !DeckRunCancelled(g) && !g.parseOnlyPath);
    CloseRawFile(g); // the file a stepped run that ended early kept for its next pass

    if (g.stepJob) {
        m_read = DeckLists{};
        g.stepJob.reset();
    }
    g.stepPassTotal = 0;
    g.stepDescription.clear();
    g.stepPassText.clear();
    g.runDirectory.clear();
    g.measParamTables.clear();
    g.measParamTables.shrink_to_fit();
}

// The run as one stage. The stage's closure holds the DeckRun, a type of this
// file alone, so it is made here and not in SpiceMain, which other files see.
template <class T>
bool RunDeckStage(SolverGlobals<T>& g, DeckRun<T>& run, const std::string& deckPath,
                  const std::string& rawPath) {
    return RunStage(g, [&] {
        run.Run(std::filesystem::path(std::u8string(deckPath.begin(), deckPath.end())),
                std::filesystem::path(std::u8string(rawPath.begin(), rawPath.end())));
    });
}

} // namespace

template <class T> DeckCards ReadDeckCards(SolverGlobals<T>& g, std::FILE* deckFile, const std::wstring& deckW) {
    Card *params = nullptr, *funcs = nullptr, *steps = nullptr, *aliases = nullptr;
    Card* deck = nullptr;
    try {
        deck = ReadNetlist(g, deckFile, deckW.c_str(), &params, &funcs, &steps, &aliases);
    } catch (...) {
        FreeCardList(params);
        FreeCardList(funcs);
        FreeCardList(steps);
        FreeCardList(aliases);
        throw;
    }
    DeckCards cards;
    cards.lists.deck.reset(deck);
    cards.lists.params.reset(params);
    cards.lists.funcs.reset(funcs);
    cards.steps.reset(steps);
    cards.aliases.reset(aliases);
    return cards;
}

template <class T> std::function<std::wstring()> BeginPass(SolverGlobals<T>& g) {
    g.setupDone = 0;
    ResetSolverStatistics(g);
    spFreeCompiledCode(g);
    g.DcConnections.clear();
    std::function<std::wstring()> savedStatus = ExchangeStatusText(g, nullptr);
    ResetStepLists(g);
    g.plotVectors.clear();
    g.circuitDeck.reset();
    g.errorText.clear();
    g.opCardGiven = 0;
    return savedStatus;
}

template <class T>
void BuildPassCircuit(SolverGlobals<T>& g, DeckLists& pass, std::vector<ParamTableElement>& table, bool measTables,
                      bool circuitLine, std::function<std::wstring()> savedStatus, const std::wstring& deckW) {
    // Parameter stage.
    ShowStatusText(g, ReducingParamsStatusText);
    ResolveParams(g, table);
    if (measTables) ParamTableWithTemp(table, g, g.temperature);
    SubstituteParams(g, pass.deck->next, table);
    table.clear();
    CollectParams(table, g, pass.params.get(), pass.funcs.get());
    pass.params.reset();
    pass.funcs.reset();

    Card* const title = pass.deck.get();
    if (title->next) ProcessAliasCards(g, title->next);
    CardListOwner optionCards(ExtractDotCards(g, title, L".opt"));
    const std::wstring titleText = title->text ? title->text : L"";
    if (!title->next) LogWriteNotice(g, L"Warning: No lines in input\n");
    WordListOwner requests(ScanOutputRequests(title));
    CommentOutLibraryStatements(title);
    DeleteCommentCards(title);
    ExpandMutualInductances(title);

    // Expansion and parse.
    if (title->next) {
        if (circuitLine && !g.PrintListing) LogMessageStr(g, L"Circuit: {:s}\n\n", titleText);
        ShowStatusText(g, [] { return std::wstring(L"Expanding subcircuits..."); });
        Card* body = title->next;
        title->next = nullptr;
        title->next = ExpandSubcircuits(g, body, table);
        if (DeckRunCancelled(g)) {
            if (g.stepFlags != 0 && !(g.stepFlags & 2)) RaiseTarvexError(L"");
            RaiseTarvexError(kFirstPassCancelMessage);
        }
        // The new CircuitDeck takes the lists over as its first act.
        ParseFlatDeck(g, pass.deck.release(), titleText, requests.release(), optionCards.release(), deckW);
        StatusTextFunctionAssign(g, std::move(savedStatus));
    }

    // Circuit stage.
    if (!g.circuitDeck) RaiseTarvexError(L"No circuit found in source");
    CircuitDeck<T>& cd = *g.circuitDeck;
    BindWorkersToCircuit(g, cd.circuit);
    const std::uint32_t cap = std::max<std::uint32_t>(1, SolverThreadCount(cd.circuit) / 10);
    if (g.solverThreads > cap) g.solverThreads = cap;
    CollectSaveRequests(g, cd.outputRequests);
    CollectWaveRequests(g, cd.outputRequests);
}

// Writes the "Fatal Error:" line of a run that ended on an error. A message that
// carries the error-log hint is logged without it and marks that the log holds
// notices.
void WriteFatalErrorLine(InterfaceVars& g) {
    if (!g.outputFile || g.errorText.empty()) return;
    std::wstring_view message = g.errorText;
    if (message.size() >= kErrorLogHint.size()) {
        const std::size_t at = message.find(kErrorLogHint);
        if (at != std::wstring_view::npos) {
            message = message.substr(0, at);
            g.logHasNotices = 1;
        }
    }
    FWriteUTF16(g.outputFile, L"Fatal Error: ");
    FWriteUTF16(g.outputFile, message);
    FWriteUTF16(g.outputFile, L"\n");
}

template <class T> void TearDownPass(SolverGlobals<T>& g) {
    g.saveList.clear();
    ClearHierarchyLists(g);
    FreeWaveRequests(g);
    g.circuitDeck.reset();
    ClearSubcktTable(g);
    g.circuitNames.clear();
    ResetStepLists(g);
    NETreset(g);
    g.plotVectors.clear();
    CPLreset(g);
    ++g.passCount;
    ClearNameList(g);
}

void SetRunDirectory(const std::filesystem::path& deckPath, SolverGlobalsCommon& g) {
    g.runDirectory.clear();
    if (deckPath.empty()) return;
    g.runDirectory = deckPath.parent_path();
    if (g.runDirectory.empty()) return;
    if (::chdir(g.runDirectory.c_str()) != 0) {
        // Relative outputs would land in the old working directory: say so.
        const int error = errno;
        LogWriteNotice(g, FormatWide(L"Warning: could not change to the deck's folder \"{:s}\": {:s}\n",
                                     Utf8ToWide(g.runDirectory.string()), Utf8ToWide(std::strerror(error))));
    }
}

bool DeckHasMeas(const Card* deck) {
    for (const Card* c = deck ? deck->next : nullptr; c; c = c->next)
        if (c->text && StartsWithNoCaseView(c->text, L".meas")) return true;
    return false;
}

std::wstring MakeParamCardText(std::wstring_view name, double value) {
    return FormatWide(L".param {:s}={:.22g}", name, value);
}

void AddStepParamCard(SolverGlobalsCommon& g, Card** paramCards, std::wstring_view name, double value) {
    for (Card* c = *paramCards; c; c = c->next) {
        const wchar_t* text = c->text;
        if (!text) continue;
        const wchar_t* p = text;
        while (IsCardWhite(*p)) ++p;
        while (*p && !IsCardWhite(*p)) ++p;
        while (IsCardWhite(*p)) ++p;
        while (p && *p) {
            ParamTableElement entry;
            const wchar_t* const start = p;
            std::wstring ignored;
            const wchar_t* next = ParseParamLine(g, p, &entry, &ignored);
            if (!next) break;
            if (EqualsNoCaseSV(entry.name, name)) {
                std::wstring rebuilt(text, start);
                rebuilt.push_back(L' ');
                rebuilt.append(next);
                ReplaceCardText(c, SizedWcsdup(rebuilt.c_str()));
                break;
            }
            if (next == p) break;
            p = next;
        }
    }
    const std::wstring line = MakeParamCardText(name, value);
    Card* card = NewCard(SizedWcsdup(line.c_str()), 0, 0, 0);
    card->next = *paramCards;
    *paramCards = card;
}

WordNode* ScanOutputRequests(Card* title) {
    static constexpr std::wstring_view kExact[] = {L".width", L".plot",  L".print",    L".save",
                                                   L".probe", L".op",    L".tf",       L".nodealias"};
    WordNode* requests = nullptr;
    try {
        Card* prev = title;
        for (Card* c = title ? title->next : nullptr; c; c = prev->next) {
            const wchar_t* text = c->text ? c->text : L"";
            const wchar_t* visible = text;
            while (*visible && *visible < 0x21) ++visible;
            if (*visible == L'*') {
                prev = c;
                continue;
            }
            std::wstring_view buffer(text, std::min<std::size_t>(std::wcslen(text), 1023));
            std::size_t at = 0;
            while (at < buffer.size() && IsCardWhite(buffer[at])) ++at;
            std::size_t end = at;
            while (end < buffer.size() && !IsCardWhite(buffer[end])) ++end;
            const std::wstring_view word = buffer.substr(at, end - at);
            if (buffer.substr(at).empty()) {
                DeleteCardAfter(prev);
                continue;
            }
            bool request = word.starts_with(L".wav") || StartsWithNoCaseView(word, L".four") ||
                           StartsWithNoCaseView(word, L".meas");
            bool stays = false;
            for (std::wstring_view k : kExact) {
                if (word == k) {
                    request = true;
                    stays = (k == L".op" || k == L".tf");
                }
            }
            if (!request) {
                prev = c;
                continue;
            }
            requests = PushWord(requests, text, std::wcslen(text));
            if (stays)
                prev = c;
            else
                DeleteCardAfter(prev);
        }
    } catch (...) {
        FreeStringList(requests);
        throw;
    }
    return requests;
}

template <class T> std::wstring CircuitTitle(const SolverGlobals<T>& g) {
    if (!g.circuitDeck || !g.circuitDeck->cards || !g.circuitDeck->cards->text) return {};
    return g.circuitDeck->cards->text;
}

template <class T> void ReportRunEnd(SolverGlobals<T>& g) {
    if (!g.circuitDeck) return;
    LogWriteMeas(g, FormatWide(L"\nDate: {:s}\n", std::wstring_view(GetTimeStampString())));
    ReportSolverStatistics(g);
}

bool IsEmptyFile(const std::filesystem::path& path) {
    std::error_code error;
    // Only a file of the run's own: never a link that stands at its name.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return false;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size == 0;
}

template <class T> int SpiceMain(const std::string& deckPath, const std::string& rawPath, SolverGlobals<T>& g) {
    const std::wstring deckW = Utf8ToWide(deckPath);
    ResetRun(g);
    StartSolverThreads(g);
    ResetSolverStatistics(g);
    SetSolverThreads(g);

    DeckRun<T> run(g, deckW);
    if (!RunDeckStage(g, run, deckPath, rawPath)) return EndRunOnError(g, run.deckFile);
    // An analysis that sees a cancel ends its plot and returns: the file is whole,
    // but the run did not do all it was asked to, so it is no success.
    if (DeckRunCancelled(g)) {
        g.errorText.assign(kRunInterruptedMessage);
        return EndRunOnError(g, run.deckFile);
    }
    ReleaseRunResources(g);
    return 0;
}

#define TARVEX_SPICE_MAIN(T)                                                                                 \
    template int SpiceMain(const std::string&, const std::string&, SolverGlobals<T>&);                      \
    template std::wstring CircuitTitle(const SolverGlobals<T>&);                                             \
    template void ReportRunEnd(SolverGlobals<T>&);                                                         \
    template void TearDownPass(SolverGlobals<T>&);                                                           \
    template DeckCards ReadDeckCards(SolverGlobals<T>&, std::FILE*, const std::wstring&);                    \
    template std::function<std::wstring()> BeginPass(SolverGlobals<T>&);                                     \
    template void BuildPassCircuit(SolverGlobals<T>&, DeckLists&, std::vector<ParamTableElement>&, bool, bool, \
                                   std::function<std::wstring()>, const std::wstring&);
TARVEX_SPICE_MAIN(solver_traits::Binary64T)
TARVEX_SPICE_MAIN(solver_traits::Binary80T)

} // namespace tarvex
