// The built tarvex program on a fresh home: its first start installs the
// library, the schematic it runs with "-Run" names the installed model file of
// the transistor's model and runs to the end, and batch decks find the
// installed files through the library's folders; a batch run on a home that no
// start has seen installs the library itself.
#include "support/build_facts.h"
#include "support/child_process.h"
#include "support/user_home_folder.h"
#include "support/utf16_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class InstalledLibraryRun : public ::testing::Test {
protected:
    const tarvex::test_support::UserHomeFolder home;
    fs::path dir = home.path() / "work";

    InstalledLibraryRun() { fs::create_directories(dir); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::wstring Read(const std::string& name) const {
        return tarvex::test_support::ReadUtf16File(dir / name);
    }
    // The library's folder below the fresh home's data folder.
    fs::path Library() const { return home.path() / ".local/share/Tarvex/lib"; }

    // Starts tarvex in the work folder with the environment of this process and
    // the extra entries; its pid, 0 when it could not start.
    pid_t Start(std::vector<std::string> args, const std::vector<std::string>& extra) {
        args.insert(args.begin(), tarvex::test_support::TarvexProgram());
        return tarvex::test_support::StartProcess(args, extra, dir, "/dev/null", dir / "stderr.txt");
    }
    // The exit status of a batch run of the deck.
    int Batch(const std::string& deck) {
        const pid_t pid = Start({"-b", deck}, {});
        if (pid == 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The schematic of a transistor whose model a browser picked: Value TVN1 of the
// shipped standard.bjt, biased by 0.65 V on the base and 5 V on the collector.
constexpr const char* kPickedModelSheet = "Version 4\nSHEET 1 880 680\n"
                                          "FLAG 96 0 in\nFLAG 160 -48 c\nFLAG 160 48 0\n"
                                          "SYMBOL npn 96 -48 R0\nSYMATTR InstName Q1\nSYMATTR Value TVN1\n"
                                          "FLAG -96 0 in\nFLAG -96 96 0\nSYMBOL voltage -96 0 R0\n"
                                          "SYMATTR InstName V1\nSYMATTR Value 0.65\n"
                                          "FLAG -224 0 c\nFLAG -224 96 0\nSYMBOL voltage -224 0 R0\n"
                                          "SYMATTR InstName V2\nSYMATTR Value 5\n"
                                          "TEXT 0 200 Left 2 !.op\n";

TEST_F(InstalledLibraryRun, AFreshStartInstallsTheLibraryThatTheSchematicAndBatchDecksUse) {
    if (!tarvex::test_support::TarvexProgramHasWindows()) GTEST_SKIP() << "a build without windows";
    Write("amp.asc", kPickedModelSheet);
    const pid_t app = Start({"-Run", "amp.asc"}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_NE(app, 0);
    // The run's log is whole once it gives the run's statistics (or its error).
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(60 * tarvex::test_support::TimeLimitScale());
    std::wstring log;
    while (std::chrono::steady_clock::now() < limit) {
        log = Read("amp.log");
        if (log.find(L"solver = ") != std::wstring::npos || log.find(L"Fatal Error") != std::wstring::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(app, SIGTERM);
    int status = 0;
    ::waitpid(app, &status, 0);

    // The netlist names the installed model file of the bipolar models.
    const std::wstring netlist = Read("amp.net");
    const fs::path models = Library() / "cmp/standard.bjt";
    ASSERT_TRUE(fs::exists(models));
    EXPECT_THAT(netlist, HasSubstr(L"Q1 c in 0 0 TVN1\n"));
    EXPECT_THAT(netlist, HasSubstr(L".lib " + models.wstring() + L"\n"));
    // It ran with TVN1: Ic by hand 0.856641 mA, by ngspice 0.856648 mA
    // (data/picked_model: hand_value.py, make_reference.sh).
    EXPECT_THAT(log, Not(HasSubstr(L"Fatal Error")));
    EXPECT_THAT(log, HasSubstr(L"Model:     tvn1\n"));
    EXPECT_NEAR(tarvex::test_support::LoggedValue(log, L"Ic(q1)"), 0.856641e-3, 0.856641e-3 * 1e-4);

    // Batch decks find the installed files the way the library's folders give:
    // a .lib name in lib/cmp, an .inc name in lib/sub (an .inc is not looked for
    // in lib/cmp unless it stands in a library file).
    Write("lib.cir", "diode from the model library\n.lib standard.dio\nV1 a 0 1\nR1 a b 1k\nD1 b 0 TVSIG1\n"
                     ".op\n.end\n");
    EXPECT_EQ(Batch("lib.cir"), 0);
    EXPECT_THAT(Read("lib.log"), HasSubstr(L"tvsig1"));
    Write("sub.cir", "low-pass from the subcircuit library\n.inc tv_rc_lowpass.sub\nV1 in 0 2\n"
                     "X1 in out 0 TV_RC_LOWPASS\nR2 out 0 1k\n.op\n.end\n");
    EXPECT_EQ(Batch("sub.cir"), 0);
    // R = 1k of the section over the 1k load: half the input.
    EXPECT_NEAR(tarvex::test_support::LoggedValue(Read("sub.log"), L"V(out)"), 1.0, 1e-9);
    Write("inc.cir", "model library named by .inc\n.inc standard.dio\nV1 a 0 1\nD1 a 0 TVSIG1\n.op\n.end\n");
    EXPECT_NE(Batch("inc.cir"), 0);
    EXPECT_THAT(Read("inc.log"), HasSubstr(L"Could not open include file \"standard.dio\""));
}

// A machine whose windows never started: the batch run installs the library
// before it reads the deck, and the deck's model file is found; a second run
// finds it installed and says nothing about it.
TEST_F(InstalledLibraryRun, ABatchRunOnAFreshHomeInstallsTheLibraryItsDeckNames) {
    ASSERT_FALSE(fs::exists(Library()));
    Write("lib.cir", "diode from the model library\n.lib standard.dio\nV1 a 0 1\nR1 a b 1k\nD1 b 0 TVSIG1\n"
                     ".op\n.end\n");
    EXPECT_EQ(Batch("lib.cir"), 0);
    EXPECT_TRUE(fs::is_regular_file(Library() / "cmp/standard.dio"));
    EXPECT_TRUE(fs::is_regular_file(Library() / "lib.json"));
    EXPECT_THAT(Read("lib.log"), Not(HasSubstr(L"Fatal Error")));
    EXPECT_THAT(Read("lib.log"), HasSubstr(L"tvsig1"));
    EXPECT_EQ(Batch("lib.cir"), 0);
    std::ifstream stderrText(dir / "stderr.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stderrText), {}), "");
}

// Batch runs started side by side on a fresh home all install into the one
// data folder: none takes the folder another one just made for a failure, and
// every run finds its model file.
TEST_F(InstalledLibraryRun, BatchRunsSideBySideOnAFreshHomeInstallTheLibraryQuietly) {
    const fs::path work = dir;
    std::vector<fs::path> folders;
    std::vector<pid_t> runs;
    for (int i = 0; i < 8; ++i) {
        dir = work / ("run" + std::to_string(i));
        fs::create_directories(dir);
        Write("lib.cir", "diode from the model library\n.lib standard.dio\nV1 a 0 1\nR1 a b 1k\nD1 b 0 TVSIG1\n"
                         ".op\n.end\n");
        runs.push_back(Start({"-b", "lib.cir"}, {}));
        folders.push_back(dir);
    }
    dir = work;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_NE(runs[i], 0);
        int status = 0;
        ::waitpid(runs[i], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << i;
        std::ifstream stderrText(folders[i] / "stderr.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stderrText), {}), "") << i;
    }
    EXPECT_TRUE(fs::is_regular_file(Library() / "cmp/standard.dio"));
}

} // namespace
