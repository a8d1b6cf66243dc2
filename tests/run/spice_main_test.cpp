// Whole decks through the run of one deck: the messages and log lines of a run
// that ends on an error, the passes of a .step run, cancelling, the thread cap,
// the parse-only output and the clean-up a failed run leaves behind.
#include "engine/run/spice_main.h"

#include "engine/circuit/circuit.h"
#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/card_list.h"
#include "tests/support/deck_folder.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/run_state.h"
#include "tests/support/utf16_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// What a stand-in operating-point analysis saw in each pass, and what it does.
struct AnalysisProbe {
    // One entry per pass whose circuit holds an r1, so the length of this list also tells how many
    // passes reached the analysis.
    std::vector<double> resistances; // of r1
    std::vector<std::pair<std::wstring, std::int32_t>> firstNodes; // name and first terminal of each R and V
    std::vector<std::uint32_t> stepFlags;
    std::vector<std::uint32_t> solverThreads;
    // May be left empty. It runs after the pass has been recorded, and it may throw to end the
    // run.
    std::function<void(CKTcircuit<B64>*)> action;
};
// ProbeAnalysis dereferences this without a check, so it has to be set whenever that function can
// be called; WithProbeAnalysis sees to that.
AnalysisProbe* g_probe = nullptr;

// Records the state of the pass first and calls the action last, so a pass whose action raises an
// error or sets the cancel flag still shows up in the probe. When the action returns, the analysis
// reports 0; when it throws, the exception travels through here into the run under test.
std::uint32_t ProbeAnalysis(CKTcircuit<B64>* ckt) {
    SolverGlobals<B64>& g = OwnerOf(ckt);
    // Device kinds are picked by number. The cast to RESinstance below is valid only because this
    // gather asks for kind 29 alone.
    const std::int32_t res = 29;
    for (const DevicePair& p : CircuitDevices(ckt).GatherPairs(&res, 1))
        if (p.instance->name == L"r1")
            g_probe->resistances.push_back(static_cast<double>(static_cast<RESinstance<B64>*>(p.instance)->resistance));
    // Both kinds in one gather, so the entries of resistors and sources share one list and a test
    // has to tell them apart by name.
    const std::int32_t kinds[] = {29, 35};
    // Terminals count from 1 here, and Terminal gives a pointer to the node number, hence the
    // dereference.
    for (const DevicePair& p : CircuitDevices(ckt).GatherPairs(kinds, 2))
        g_probe->firstNodes.emplace_back(p.instance->name, *p.instance->Terminal(1));
    g_probe->stepFlags.push_back(g.stepFlags);
    g_probe->solverThreads.push_back(g.solverThreads);
    if (g_probe->action) g_probe->action(ckt);
    return 0;
}

// Adds a text counter to the fixture; running decks, reading the log and the shared run state are
// inherited.
class SpiceMainTest : public DeckRunFixture {
protected:
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa". The tests use it where a line must appear exactly once, which a
    // substring match can't show.
    static std::size_t Count(const std::wstring& text, const std::wstring& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// A stand-in for the operating-point analysis while the test runs.
class WithProbeAnalysis {
public:
    // Keeps only the address of the probe, so the probe must be declared before this object and
    // outlive it. There is a single global pointer: a second instance would redirect the first,
    // and its end would leave the first with null.
    explicit WithProbeAnalysis(AnalysisProbe& probe) : m_op(ProbeAnalysis) { g_probe = &probe; }
    // The pointer is cleared before m_op is destroyed, as members go after the destructor body. No
    // run may start in between.
    ~WithProbeAnalysis() { g_probe = nullptr; }

private:
    WithOpAnalysis m_op;
};

// The whole log is compared, so nothing else may be written for a missing deck. The stored error
// text is the bare message; the prefix and the line end belong to the log alone.
TEST_F(SpiceMainTest, MissingDeckIsReportedInTheLog) {
    const std::string path = (folder.path() / "nosuch.cir").string();
    EXPECT_EQ(Run(path), -1);
    const std::wstring message = L"SPICE could not open file " + Utf8ToWide(path);
    EXPECT_EQ(common.errorText, message);
    EXPECT_EQ(LogText(), L"Fatal Error: " + message + L"\n");
}

// A file of no bytes has an error of its own that names the file, unlike a deck with just a title
// line.
TEST_F(SpiceMainTest, EmptyDeckFails) {
    const std::string path = Write("empty.cir", "");
    EXPECT_EQ(Run(path), -1);
    EXPECT_EQ(common.errorText, L"Empty netlist file: \"" + Utf8ToWide(path) + L"\"");
}

// The first line is the title and no card, so one line leaves no circuit. The run warns, then
// fails before the "Circuit:" line is logged.
TEST_F(SpiceMainTest, TitleOnlyDeckHasNoCircuit) {
    EXPECT_EQ(RunText("just a title\n"), -1);
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Warning: No lines in input\n"));
    EXPECT_THAT(log, HasSubstr(L"Fatal Error: No circuit found in source\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"Circuit:")));
}

TEST_F(SpiceMainTest, DeckWithoutAnalysisCardIsRefused) {
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 1k\n"), -1);
    EXPECT_EQ(common.errorText, L"No analysis request found.");
}

// The resistor takes its value from the stepped parameter, so the recorded resistances show which
// value each pass was built with.
TEST_F(SpiceMainTest, StepRunsOnePassPerValue) {
    AnalysisProbe probe;
    WithProbeAnalysis analysis(probe);
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 {rr}\n.step param rr list 1k 2k 3k\n.op\n.end\n"), 0)
        << WideToUtf8(common.errorText);
    EXPECT_THAT(probe.resistances, ElementsAre(1e3, 2e3, 3e3));
    // Bit 1 is set in every pass of the step run, bit 2 in the first only and bit 8 in the last
    // only: 3, 1, 9 for three values.
    EXPECT_THAT(probe.stepFlags, ElementsAre(1u | 2u, 1u, 1u | 8u));
    EXPECT_EQ(common.passCount, 3u);
    const std::wstring log = LogText();
    // The circuit line and the date line belong to the run, not to a pass, so three passes still
    // give one of each.
    EXPECT_EQ(Count(log, L"Circuit: t\n"), 1u);
    EXPECT_EQ(Count(log, L"\nDate: "), 1u);
    // The statistics follow the date line once, after the last pass.
    EXPECT_EQ(Count(log, L"solver = Normal\n"), 1u);
    EXPECT_LT(log.find(L"\nDate: "), log.find(L"Total elapsed time: "));
    EXPECT_THAT(log, HasSubstr(L"Matrix Compiler1: "));
    // The total reads 0 once the run has ended, although three passes ran; passCount above keeps
    // its 3.
    EXPECT_EQ(common.stepPassTotal, 0u);
}

TEST_F(SpiceMainTest, CancelSeenAfterAPassEndsTheStepRunAsInterrupted) {
    // The analysis of the first pass sees the cancel and ends normally: no
    // further pass runs, the statistics are reported, and the run is no success.
    AnalysisProbe probe;
    // The action returns instead of throwing, so the pass itself succeeds and only the flag can
    // stop the passes for 2k and 3k.
    probe.action = [this](CKTcircuit<B64>*) { common.cancelRequested.store(1); };
    WithProbeAnalysis analysis(probe);
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 {rr}\n.step param rr list 1k 2k 3k\n.op\n"), -1);
    EXPECT_THAT(probe.resistances, ElementsAre(1e3));
    EXPECT_EQ(common.errorText, L"The run was interrupted before it finished.");
    const std::wstring log = LogText();
    EXPECT_EQ(Count(log, L"solver = Normal\n"), 1u);
    EXPECT_LT(log.find(L"Total elapsed time: "), log.find(L"Fatal Error: The run was interrupted before it finished.\n"));
}

TEST_F(SpiceMainTest, EveryFailingRunSaysWhyInTheLog) {
    // A stop without a message of its own (a cancelled analysis, a question the
    // batch program answers no) still ends with the reason.
    struct Case {
        std::string deck;
        bool cancel;           // the probe analysis sets the cancel flag before it stops
        std::wstring reason;
    };
    const Case cases[] = {
        {"t\nv1 a 0 1\nr1 a 0 1k\n.op\n", true, L"The run was interrupted before it finished."},
        {"t\nv1 a 0 1\nr1 a 0 {rr}\n.param rr=1k\n.step param rr list 1k 2k\n.op\n", true,
         L"The run was interrupted before it finished."},
        {"t\nv1 a 0 1\nr1 a 0 1k\n.op\n", false,
         L"The run stopped without saying why, which indicates a bug in Tarvex. Please report this incident."},
    };
    for (const Case& c : cases) {
        AnalysisProbe probe;
        // The case is captured by reference, which holds because the probe and its run end within
        // the same loop iteration.
        probe.action = [this, &c](CKTcircuit<B64>*) {
            if (c.cancel) common.cancelRequested.store(1);
            // An empty message leaves the choice of the reason to the run: the interrupted text if
            // the cancel flag is set, otherwise the text that reports a bug.
            RaiseTarvexError(L"");
        };
        WithProbeAnalysis analysis(probe);
        EXPECT_EQ(RunText(c.deck), -1) << c.deck;
        EXPECT_EQ(common.errorText, c.reason) << c.deck;
        // Taking the log also empties it. With a plain read the second cancelled case would count
        // the statistics of the first as well and find two.
        const std::wstring log = TakeLog();
        EXPECT_THAT(log, HasSubstr(L"Fatal Error: " + c.reason + L"\n")) << c.deck;
        // A cancelled run reports its statistics as a finished one does.
        EXPECT_EQ(Count(log, L"solver = Normal\n"), c.cancel ? 1u : 0u) << c.deck;
        // The flag outlives the run, so without this the third case would end as interrupted
        // instead of as unexplained.
        common.cancelRequested.store(0);
    }
}

// "No" to the missing-model question (Cancel in the window) stops the run as a
// cancel while the cards are read does: the walk's own message, no report of a bug.
TEST_F(SpiceMainTest, NoToTheMissingModelQuestionEndsTheRunAsCancelled) {
    // Answers no to each question and notes what was asked. It reports a window so that it stands
    // for the interactive program.
    struct Refuse : CallBacks {
        std::vector<std::wstring> asked;
        bool HasWindow() override { return true; }
        bool AskMissingModel(std::wstring_view text, std::wstring_view name) override {
            // The model name is noted if there is one, otherwise the full text: the transistor and
            // diode decks expect a bare name, the MOSFET deck a whole sentence.
            asked.emplace_back(name.empty() ? text : name);
            return false;
        }
    };
    const struct {
        const char* deck;
        const wchar_t* asked;
    } cases[] = {
        {"t\nv1 b 0 0.7\nv2 c 0 5\nq1 c b 0 0 tvn1\n.op\n", L"tvn1"},
        {"t\nv1 a 0 1\nd1 a 0 dsx\n.op\n", L"dsx"},
        {"t\nv1 g 0 2\nv2 d 0 5\nm1 d g 0 0 nfet\n.op\n", L"m1: Can't find definition of model \"nfet\""},
    };
    for (const auto& c : cases) {
        // A new object for each deck, so the list of questions starts empty and the single
        // expected entry also proves the question was put once.
        Refuse window;
        SetCallBacks(common, &window);
        EXPECT_EQ(RunText(c.deck), -1) << c.deck;
        // Detached before the object goes out of scope at the end of the iteration, as the run
        // state holds just its address.
        SetCallBacks(common, nullptr);
        EXPECT_THAT(window.asked, ElementsAre(c.asked)) << c.deck;
        EXPECT_EQ(common.errorText, L"Canceled during second pass through deck.") << c.deck;
        const std::wstring log = TakeLog();
        EXPECT_THAT(log, HasSubstr(L"Fatal Error: Canceled during second pass through deck.\n")) << c.deck;
        EXPECT_THAT(log, Not(HasSubstr(L"without saying why"))) << c.deck;
        // The run ended as one the user stopped: the window treats it as halted.
        EXPECT_EQ(common.cancelRequested.load() & 1, 1) << c.deck;
        common.cancelRequested.store(0);
    }
}

// The flag is set before the run starts and must not be cleared by it. Expansion is the step that
// notices it, so the analysis is not reached and no probe is needed.
TEST_F(SpiceMainTest, CancelDuringExpansionOfTheFirstPass) {
    common.cancelRequested.store(1);
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 1k\n.op\n"), -1);
    EXPECT_EQ(common.errorText, L"Simulation canceled during subcircuit expansion.");
    EXPECT_THAT(LogText(), HasSubstr(L"Fatal Error: Simulation canceled during subcircuit expansion.\n"));
}

TEST_F(SpiceMainTest, ErrorLogHintIsLeftOutOfTheLog) {
    AnalysisProbe probe;
    probe.action = [](CKTcircuit<B64>*) {
        // The hint is the second line of the message. The stored text keeps both lines, while the
        // log gets only the first.
        RaiseTarvexError(L"Matrix trouble\nTry menu command View=>SPICE Error Log.");
    };
    WithProbeAnalysis analysis(probe);
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 1k\n.op\n"), -1);
    EXPECT_EQ(common.errorText, L"Matrix trouble\nTry menu command View=>SPICE Error Log.");
    EXPECT_THAT(LogText(), HasSubstr(L"Fatal Error: Matrix trouble\n"));
    EXPECT_THAT(LogText(), Not(HasSubstr(L"Try menu")));
    EXPECT_EQ(common.logHasNotices, 1);
}

TEST_F(SpiceMainTest, StandardExceptionIsReportedAsABug) {
    AnalysisProbe probe;
    // Not an error of the engine's own type, so the run has to wrap the text of what() in its bug
    // report instead of passing it on alone.
    probe.action = [](CKTcircuit<B64>*) { throw std::out_of_range("bad index"); };
    WithProbeAnalysis analysis(probe);
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 1k\n.op\n"), -1);
    EXPECT_EQ(common.errorText, L"A C++ exception with the error message \"bad index\" was thrown during "
                                L"simulation, which indicates a bug in Tarvex. Please report this incident.");
}

// The action plays the part of an analysis that opened its raw file and then failed, once before
// writing anything and once after four bytes. Only the file without content may disappear.
TEST_F(SpiceMainTest, EmptyRawFileOfAFailedRunIsDeleted) {
    for (const bool write : {false, true}) {
        AnalysisProbe probe;
        // The name has to be the one the run derives for its raw file from the deck that RunText
        // writes; under another name the empty file would stay.
        const std::filesystem::path raw = folder.path() / "deck.raw";
        probe.action = [&](CKTcircuit<B64>*) {
            std::ofstream out(raw, std::ios::binary);
            if (write) out << "data";
            // Closing flushes the data before the error is raised. Otherwise the file could still
            // look empty when the run decides whether to delete it.
            out.close();
            RaiseTarvexError(L"stop");
        };
        WithProbeAnalysis analysis(probe);
        EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 1k\n.op\n"), -1);
        EXPECT_EQ(std::filesystem::exists(raw), write);
        std::filesystem::remove(raw);
    }
}

// With 8 threads allowed, 25 sources get 2 and 9 sources get 1; with 2 allowed, 40 sources get no
// more than 2. The result is thus bounded both by the setting and by the size of the circuit.
TEST_F(SpiceMainTest, LargestInstanceCountCapsTheThreads) {
    struct Case {
        int sources;
        std::uint32_t threads;
        std::uint32_t expected;
    };
    // Resistors are not among the kinds counted: the voltage sources decide.
    for (const Case c : {Case{25, 8, 2}, Case{9, 8, 1}, Case{40, 2, 2}}) {
        AnalysisProbe probe;
        WithProbeAnalysis analysis(probe);
        std::string deck = "t\n";
        for (int i = 1; i <= c.sources; ++i) {
            const std::string n = std::to_string(i);
            // Each source has its own node and two resistors, so resistors outnumber sources two
            // to one. For 9 sources there are 18 resistors, and counting those could change the
            // expected thread number.
            deck += "v" + n + " n" + n + " 0 1\nr" + n + " n" + n + " 0 1k\nra" + n + " n" + n + " 0 2k\n";
        }
        deck += ".op\n";
        common.threads = c.threads;
        EXPECT_EQ(RunText(deck), 0) << WideToUtf8(common.errorText);
        EXPECT_THAT(probe.solverThreads, ElementsAre(c.expected)) << c.sources << " sources";
    }
    // Puts the shared setting back to one thread after the last case.
    common.threads = 1;
}

TEST_F(SpiceMainTest, ParseOnlyWritesTheFlatNetlist) {
    common.parseOnlyPath = L"flat.sp";
    // The parameter a uses b, which is assigned after it on the same card, so the order of
    // assignments must not matter: b = 3 gives a = 6. The netlist carries the number, and the
    // .param card is gone.
    EXPECT_EQ(RunText("param probe\n.param a={b*2} b=3\nv1 n1 0 1\nr1 n1 0 {a}\n.op\n.end\n"), 0)
        << WideToUtf8(common.errorText);
    const std::wstring out = LogText();
    EXPECT_THAT(out, HasSubstr(L"r1 n1 0 6 \n"));
    EXPECT_THAT(out, Not(HasSubstr(L".param")));
    EXPECT_TRUE(out.ends_with(L".end\n")) << WideToUtf8(out);
}

// The file of option flatnetlist is written whole at its name; a name that
// stands for a FIFO, a symbolic link or a folder is refused with the run's
// notice, the run goes on, and what stands there stays as it was (a FIFO is
// never waited on, a link never followed).
TEST_F(SpiceMainTest, TheFlatNetlistFileIsRefusedAtANameOfAnythingButARegularFile) {
    const std::string deck = "flat\nv1 n1 0 1\nr1 n1 0 1k\n.options flatnetlist=flat.net\n.op\n.end\n";
    const std::filesystem::path at = folder.path() / "flat.net";
    ASSERT_EQ(RunText(deck), 0) << WideToUtf8(common.errorText);
    const std::wstring flat = ReadUtf16File(at);
    EXPECT_THAT(flat, HasSubstr(L"r1 n1 0 1k"));
    EXPECT_TRUE(flat.ends_with(L".end\n")) << WideToUtf8(flat);
    // The plain file from the first run has to go, since neither a FIFO, a link nor a folder can
    // be created at a name in use.
    std::filesystem::remove(at);

    Write("elsewhere.txt", "kept");
    enum class Kind { kFifo, kLink, kFolder };
    for (const Kind kind : {Kind::kFifo, Kind::kLink, Kind::kFolder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        if (kind == Kind::kFifo) {
            ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        }
        // The target exists and can be written, so an open that followed the link would succeed
        // and show up as changed content at the end of the test.
        if (kind == Kind::kLink) std::filesystem::create_symlink(folder.path() / "elsewhere.txt", at);
        if (kind == Kind::kFolder) std::filesystem::create_directory(at);
        // Drops what earlier runs logged, so the notice found below must come from this run.
        TakeLog();
        ASSERT_EQ(RunText(deck), 0) << WideToUtf8(common.errorText);
        EXPECT_THAT(LogText(),
                    HasSubstr(L"Couldn't open file \"flat.net\" for flat netlist (not a regular file).\n"));
        // Looks at the name itself. The plain status call would follow the link and report a
        // regular file.
        const std::filesystem::file_status status = std::filesystem::symlink_status(at);
        EXPECT_EQ(status.type(), kind == Kind::kFifo   ? std::filesystem::file_type::fifo
                                 : kind == Kind::kLink ? std::filesystem::file_type::symlink
                                                       : std::filesystem::file_type::directory);
        // Removes the link and not its target, and the folder only because it is still empty.
        std::filesystem::remove(at);
    }
    std::ifstream kept(folder.path() / "elsewhere.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// The first deck puts two sources across the same pair of nodes with opposite polarity. The second
// closes the loop 1-2-3-1 through three sources, no two of which share both nodes. The messages
// name the devices in upper case although the decks use lower case.
TEST_F(SpiceMainTest, TopologyFaultsStopTheRun) {
    struct Case {
        const char* deck;
        std::wstring message;
    };
    const Case cases[] = {
        {"t\nv1 1 2 1\nv2 2 1 1\nr1 1 0 1k\nr2 2 0 1k\n.op\n",
         L"Voltage source V2 and voltage source V1 are paralleled making an over-defined circuit matrix."},
        {"t\nv1 1 2 1\nv2 2 3 1\nv3 1 3 1\nr1 1 0 1k\n.op\n",
         L"Voltage source V3 is in a loop involving voltage source V1 and other"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunText(c.deck), -1);
        EXPECT_THAT(common.errorText, HasSubstr(c.message)) << c.deck;
    }
}

// The ground node may not be the one renamed. The stored message shows its name in upper case and
// ends with a line break, both part of the exact comparison.
TEST_F(SpiceMainTest, RenamingGlobalNodeByNodeAliasFails) {
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 1k\n.nodealias gnd x\n.op\n"), -1);
    EXPECT_EQ(common.errorText, L"Attempt to rename global node \"GND\"\n");
}

// The subcircuit uses vdd without having it as a port, so only .global can tie its resistor to v1.
// The alias has to merge out and vout, which the deck uses as two separate names.
TEST_F(SpiceMainTest, GlobalNodesAndNodeAliasesMeetTheirNodes) {
    AnalysisProbe probe;
    WithProbeAnalysis analysis(probe);
    EXPECT_EQ(RunText("t\n.global vdd\nv1 vdd 0 1\nx1 sub\n.subckt sub\nr1 vdd 0 1k\n.ends\n"
                      "v2 out 0 1\nr2 vout 0 1k\n.nodealias out vout\n.op\n"),
              0)
        << WideToUtf8(common.errorText);
    std::map<std::wstring, std::int32_t> node;
    for (const auto& [name, n] : probe.firstNodes) node[name] = n;
    // Three outer devices and the one resistor inside the subcircuit; an extra or missing device
    // would make the search below pick the wrong one.
    ASSERT_EQ(node.size(), 4u);
    std::int32_t inner = -1; // the resistor of the subcircuit, under its expanded name
    for (const auto& [name, n] : node)
        if (name != L"r2" && name != L"v1" && name != L"v2") inner = n;
    EXPECT_EQ(inner, node[L"v1"]);
    EXPECT_EQ(node[L"r2"], node[L"v2"]);
    // Guards the two equalities above, which would also hold if all nodes had collapsed into one.
    EXPECT_NE(node[L"v1"], node[L"v2"]);
}

// The scan ignores case but returns the text as written. A commented request and .plotx, which
// merely starts like a request, stay in the deck and are not returned. .op and .tf appear in both
// results, and the empty line in neither.
TEST(OutputRequestScan, RequestsLeaveTheDeckButOpAndTfStay) {
    CardList deck = MakeDeck({L"t", L"r1 a 0 1k", L".save v(a)", L"* .print comment", L"", L".op",
                              L".MEAS tran x", L".wave out.wav 16 44k v(a)", L".tf v(a) v1", L".probe",
                              L".plotx"});
    // The returned list belongs to the caller, who copies the words out before freeing it.
    WordNode* requests = ScanOutputRequests(deck);
    std::vector<std::wstring> words;
    for (WordNode* w = requests; w; w = w->next) words.emplace_back(w->word);
    FreeStringList(requests);
    EXPECT_THAT(words, ElementsAre(L".save v(a)", L".op", L".MEAS tran x", L".wave out.wav 16 44k v(a)",
                                   L".tf v(a) v1", L".probe"));
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L"r1 a 0 1k", L"* .print comment", L".op", L".tf v(a) v1",
                                         L".plotx"));
}

// X matches the x of the first card regardless of case, and the new card keeps the spelling given
// by the caller. The old assignment is taken out so that x is not defined twice, while y on the
// same card survives.
TEST(StepParamCard, SteppedAssignmentLeavesItsCardAndLeadsTheList) {
    LoggedState state;
    CardList params = MakeDeck({L".param x=1 y=2", L".param z=x"});
    // The call may put a new card at the head, so the list leaves its owner for the call and the
    // changed head is handed back afterwards.
    Card* list = params.release();
    AddStepParamCard(state.common, &list, L"X", 2.5);
    params.reset(list);
    const std::vector<std::wstring> texts = Texts(params);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], L".param X=2.5");
    EXPECT_THAT(texts[1], Not(HasSubstr(L"x=1")));
    EXPECT_THAT(texts[1], HasSubstr(L"y=2"));
    EXPECT_EQ(texts[2], L".param z=x");
}

// A null list is valid input: the new card becomes its head, and the owner created afterwards
// frees it.
TEST(StepParamCard, EmptyListGetsOneCard) {
    LoggedState state;
    Card* list = nullptr;
    AddStepParamCard(state.common, &list, L"rr", 1000);
    CardList params(list);
    EXPECT_THAT(Texts(params), ElementsAre(L".param rr=1000"));
}

// A first line that reads like a request is still the title and doesn't count, while the longer
// spelling .MEASURE does, in upper case too.
TEST(DeckHasMeas, OnlyCardsAfterTheTitleCount) {
    CardList with = MakeDeck({L"t", L"r1 a 0 1", L".MEASURE tran x"});
    CardList without = MakeDeck({L".meas title", L"r1 a 0 1"});
    EXPECT_TRUE(DeckHasMeas(with));
    EXPECT_FALSE(DeckHasMeas(without));
}

} // namespace
