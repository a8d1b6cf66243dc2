// The built tarvex program run as a child process: exit statuses, the messages on
// stderr and the files a batch run leaves beside its deck.
#include "engine/core/tarvex_error.h"
#include "support/build_facts.h"
#include "support/file_size_limit.h"
#include "support/raw_reader.h"
#include "support/user_home_folder.h"
#include "waveform/data/raw_data_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

struct Outcome {
    int status = -1; // the exit status as the shell sees it
    std::string err;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of 16-bit little-endian units as text (units below 128 only are kept
// exactly; others become '?').
std::string ReadUtf16(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out.push_back(unit < 128 ? static_cast<char>(unit) : '?');
    }
    return out;
}

class BatchRun : public ::testing::Test {
protected:
    // A home of the test's own: the program reads the saved preferences there,
    // never the user's.
    const tarvex::test_support::UserHomeFolder userHome;
    fs::path dir;

    // Saves preferences as the windows store them: the settings file's general section.
    void SavePreferences(const std::string& lines) {
        fs::create_directories(userHome.path() / ".config/Tarvex");
        const fs::path file = userHome.path() / ".config/Tarvex/Tarvex.conf";
        std::ofstream(file, std::ios::binary) << "[General]\n" << lines << "\n";
    }

    BatchRun() {
        static std::atomic<int> serial{0};
        dir = fs::temp_directory_path() / ("tarvex_batch_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(dir);
    }
    ~BatchRun() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // The environment without any display: what a machine without X or Wayland
    // (a server, CI) gives the program.
    static std::vector<char*> EnvironmentWithoutDisplay() {
        std::vector<char*> out;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
                continue;
            out.push_back(*e);
        }
        out.push_back(nullptr);
        return out;
    }

    // Runs tarvex with the arguments in the test's folder, with no display to
    // reach; stdout is discarded.
    Outcome Run(std::vector<std::string> args) { return Wait(Start(std::move(args), ".stderr"), ".stderr"); }

    // Starts tarvex as Run does, its stderr into the named file of the folder;
    // the process, 0 when it could not start. With `launcher` (a program found
    // on the PATH, such as timeout), that program is started with `args`, which
    // then name tarvex themselves.
    pid_t Start(std::vector<std::string> args, const std::string& errName, const char* launcher = nullptr) {
        const fs::path errPath = dir / errName;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char* program = launcher ? launcher : tarvex::test_support::TarvexProgram();
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        std::vector<char*> environment = EnvironmentWithoutDisplay();
        const int spawned =
            launcher ? posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environment.data())
                     : posix_spawn(&pid, program, &actions, nullptr, argv.data(), environment.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return 0;
        }
        return pid;
    }

    // Waits for a process of Start; its exit status and stderr.
    Outcome Wait(pid_t pid, const std::string& errName) {
        Outcome out;
        if (pid == 0) return out;
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        if (WIFEXITED(wstatus)) out.status = WEXITSTATUS(wstatus);
        else ADD_FAILURE() << "tarvex did not exit normally (signal " << WTERMSIG(wstatus) << ")";
        out.err = ReadBytes(dir / errName);
        fs::remove(dir / errName);
        return out;
    }
};

// A title that would mean something to a formatter, and a card that ends the run.
const std::string kFatalDeck = "title {} %s %ls\nx1 1 0 nosuch\nr1 1 0 1k\n.op\n.end\n";

TEST_F(BatchRun, MissingDeckIsReportedWithStatus255) {
    const Outcome out = Run({"-b", "nothere.cir"});
    EXPECT_EQ(out.status, 255);
    EXPECT_EQ(out.err, "Can't find input deck \"nothere.cir\"\n");
    EXPECT_FALSE(fs::exists(dir / "nothere.log"));

    // A folder is not a deck either.
    fs::create_directories(dir / "folder.cir");
    EXPECT_EQ(Run({"-b", "folder.cir"}).err, "Can't find input deck \"folder.cir\"\n");
}

TEST_F(BatchRun, FatalErrorGoesToTheLogBesideTheDeck) {
    // A relative deck path below the working folder: the run changes into the
    // deck's folder, and the files still land beside the deck.
    Write("sub/bad.cir", kFatalDeck);
    const Outcome out = Run({"-B", "sub/bad.cir"});
    EXPECT_EQ(out.status, 255);
    const std::string log = ReadUtf16(dir / "sub/bad.log");
    EXPECT_THAT(log, HasSubstr("Fatal Error: Unknown subcircuit called in:")) << log;
    EXPECT_FALSE(fs::exists(dir / "bad.log"));
    EXPECT_FALSE(fs::exists(dir / "sub/sub"));
}

TEST_F(BatchRun, LogAndWaveformNamesFollowTheDeckName) {
    struct Case {
        const char* deck;
        const char* log;
    };
    const Case cases[] = {
        {"net", "net.log"},
        {"proj.v2/net", "proj.v2/net.log"},
        {"a.b.cir", "a.b.log"},
    };
    for (const Case& c : cases) {
        Write(c.deck, kFatalDeck);
        Run({"-b", c.deck});
        EXPECT_THAT(ReadUtf16(dir / c.log), HasSubstr("Fatal Error:")) << c.deck;
    }
    EXPECT_FALSE(fs::exists(dir / "proj.log"));
}

TEST_F(BatchRun, ParseOnlyWritesTheExpandedNetlistInsteadOfTheLog) {
    Write("deck.cir", "param probe\n.param a={b*2} b=3\nv1 n1 0 1\nr1 n1 0 {a}\n.op\n.end\n");
    const Outcome out = Run({"-b", "deck.cir", "-parseonly", "flat.sp"});
    EXPECT_EQ(out.status, 0) << out.err;
    const std::string flat = ReadUtf16(dir / "flat.sp");
    EXPECT_THAT(flat, HasSubstr("r1 n1 0 6 \n")) << flat;
    EXPECT_FALSE(fs::exists(dir / "deck.log"));
    EXPECT_FALSE(fs::exists(dir / "deck.raw"));
}

TEST_F(BatchRun, OutputFileThatCannotBeMadeOrWrittenFails) {
    Write("deck.cir", "param probe\nv1 n1 0 1\nr1 n1 0 1k\n.op\n.end\n");

    // The parse-only file cannot be opened.
    Outcome out = Run({"-b", "deck.cir", "-ParseOnly", "no/such/folder/flat.sp"});
    EXPECT_EQ(out.status, 255);
    EXPECT_EQ(out.err, "Could not create .sp file: no/such/folder/flat.sp\n");

    // The log's name is taken by a folder.
    fs::create_directories(dir / "deck.log");
    out = Run({"-b", "deck.cir"});
    EXPECT_EQ(out.status, 255);
    EXPECT_EQ(out.err, "Could not create .log file: deck.log (not a regular file)\n");

    // A full disk: the run's output never reached the file, so it is no success.
    // The limit leaves room for the message on stderr, not for the expanded
    // netlist ("param probe\n" ... ".end\n", 16 bits a character).
    {
        const tarvex::test_support::FileSizeLimit full(80);
        out = Run({"-b", "deck.cir", "-ParseOnly", "flat.sp"});
    }
    EXPECT_EQ(out.status, 255);
    EXPECT_THAT(out.err, MatchesRegex("Trouble writing [1-9][0-9]+ more bytes to the disk\\.\\.\\.\n"
                                      "   Full\\?  Permission problem\\?\n"));
}

// Without "-b deck" (also with "-b" as the last argument) the application
// starts: with no display it cannot, and says so above the usage text; a build
// without windows shows the usage text alone.
TEST_F(BatchRun, WithoutADeckTheApplicationStartsAndWithoutADisplayTheUsageIsShown) {
    Write("deck.cir", kFatalDeck);
    const std::vector<std::vector<std::string>> cases = {{}, {"deck.cir"}, {"-ascii", "-b"}};
    for (const auto& args : cases) {
        const Outcome out = Run(args);
        EXPECT_EQ(out.status, 255);
        if (tarvex::test_support::TarvexProgramHasWindows()) {
            EXPECT_THAT(out.err, StartsWith("tarvex: there is no display to open windows on")) << out.err;
            EXPECT_THAT(out.err, HasSubstr("\nUsage: tarvex -b deck")) << out.err;
            EXPECT_THAT(out.err, HasSubstr("  -Diagnostics ")) << out.err;
        } else {
            EXPECT_THAT(out.err, StartsWith("Usage: tarvex -b deck")) << out.err;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "deck.log"));
}

TEST_F(BatchRun, RunsWithoutADisplayAndWritesNoSettings) {
    Write("div.cir", "divider\nv1 in 0 10\nr1 in out 1k\nr2 out 0 2k\n.op\n.end\n");
    const tarvex::test_support::UserHomeFolder home; // the child's HOME and XDG folders
    const Outcome out = Run({"-b", "div.cir"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    EXPECT_TRUE(fs::exists(dir / "div.raw"));
    EXPECT_TRUE(fs::exists(dir / "div.log"));
    EXPECT_FALSE(fs::exists(home.path() / ".config")); // no settings: no application was made
    // The library is installed as every start installs it.
    EXPECT_TRUE(fs::exists(home.path() / ".local/share/Tarvex/lib/lib.json"));
}

TEST_F(BatchRun, AMissingRunFileIsReportedWithStatus255) {
    const Outcome out = Run({"-Run", "nothere.cir", "-b", "deck.cir"});
    EXPECT_EQ(out.status, 255);
    EXPECT_EQ(out.err, "Can't find input file \"nothere.cir\"\n");
    const Outcome empty = Run({"-run"});
    EXPECT_EQ(empty.status, 255);
    EXPECT_EQ(empty.err, "Can't find input file \"\"\n");
}

} // namespace

namespace {

const std::string kDivider = "divider\nv1 in 0 10\nr1 in out 1k\nr2 out 0 2k\n.op\n.end\n";

// The file's text part as 16-bit little-endian units, built by hand.
std::string Units(const std::string& text) {
    std::string out;
    for (char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

double DoubleAt(const std::string& bytes, std::size_t at) {
    double v = 0;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
}
float FloatAt(const std::string& bytes, std::size_t at) {
    float v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// V(in), V(out), I(R1), I(R2), I(V1) of the divider: 10 V over 1k and 2k.
constexpr double kDividerValues[] = {10.0, 20.0 / 3.0, 10.0 / 3000, 10.0 / 3000, -10.0 / 3000};

const std::string kDividerHeadAfterDate = "Plotname: .op\n"
                                          "Flags: real\n"
                                          "No. Variables: 5\n"
                                          "No. Points:            1\n"
                                          "Offset:    0.0000000000000000e+00\n"
                                          "Command: Corvane Systems Corporation Tarvex\n"
                                          "Variables:\n"
                                          "\t0\tV(in)\tvoltage\n"
                                          "\t1\tV(out)\tvoltage\n"
                                          "\t2\tI(R1)\tdevice_current\n"
                                          "\t3\tI(R2)\tdevice_current\n"
                                          "\t4\tI(V1)\tdevice_current\n";

// Splits the file at the end of its Date line: title and date before, the rest after.
std::size_t AfterDateLine(const std::string& bytes) {
    const std::string date = Units("\nDate: ");
    const std::size_t at = bytes.find(date);
    if (at == std::string::npos) return std::string::npos;
    const std::size_t end = bytes.find(Units("\n"), at + date.size());
    return end == std::string::npos ? end : end + 2;
}

} // namespace

TEST_F(BatchRun, DividerWritesTheBinaryWaveformFileAndTheListing) {
    Write("div.cir", kDivider);
    ASSERT_EQ(Run({"-b", "div.cir"}).status, 0);
    const std::string raw = ReadBytes(dir / "div.raw");
    ASSERT_EQ(raw.substr(0, Units("Title: divider\nDate: ").size()), Units("Title: divider\nDate: "));
    const std::size_t head = AfterDateLine(raw);
    ASSERT_NE(head, std::string::npos);
    // The date in the asctime form: "Thu Dec 17 21:06:48 2026".
    const std::string date = ReadUtf16(dir / "div.raw").substr(21, (head - 42) / 2 - 1);
    EXPECT_THAT(date, MatchesRegex("[A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]{8} [0-9]{4}"));
    const std::string rest = Units(kDividerHeadAfterDate + "Binary:\n");
    ASSERT_EQ(raw.substr(head, rest.size()), rest);
    // One point: the first value as a double, the other four as floats.
    const std::size_t data = head + rest.size();
    ASSERT_EQ(raw.size(), data + 8 + 4 * 4);
    EXPECT_NEAR(DoubleAt(raw, data), kDividerValues[0], 1e-12);
    for (int k = 1; k < 5; ++k)
        EXPECT_NEAR(FloatAt(raw, data + 8 + 4 * (k - 1)), kDividerValues[k], 1e-6 * std::fabs(kDividerValues[k]));

    const std::string log = ReadUtf16(dir / "div.log");
    EXPECT_THAT(log, HasSubstr("Operating Bias Point Solution:\n"
                               "V(in)                           10   voltage\n"
                               "V(out)                     6.66667   voltage\n"
                               "I(R1)                   0.00333333   device_current\n"
                               "I(R2)                   0.00333333   device_current\n"
                               "I(V1)                  -0.00333333   device_current\n\n"));
}

TEST_F(BatchRun, AsciiWaveformFileHoldsTheValuesAsText) {
    Write("div.cir", kDivider);
    ASSERT_EQ(Run({"-b", "div.cir", "-ascii"}).status, 0);
    const std::string raw = ReadBytes(dir / "div.raw");
    const std::size_t head = AfterDateLine(raw);
    ASSERT_NE(head, std::string::npos);
    const std::string rest = Units(kDividerHeadAfterDate + "Values:\n");
    ASSERT_EQ(raw.substr(head, rest.size()), rest);
    const std::string text = ReadUtf16(dir / "div.raw").substr((head + rest.size()) / 2);
    // The index, then one value a line: "0\t\t1.000000000000000e+01\n\t6.666...e+00\n" ...
    ASSERT_THAT(text, MatchesRegex("0\t(\t-?[0-9]\\.[0-9]{15}e[-+][0-9]{2}\n){5}"));
    std::vector<double> values;
    for (std::size_t at = text.find('\t', 2); at != std::string::npos; at = text.find('\t', at + 1))
        values.push_back(std::stod(text.substr(at + 1)));
    ASSERT_EQ(values.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(values[k], kDividerValues[k], 1e-12 * std::fabs(kDividerValues[k])) << k;
}

namespace {

// What the header of a waveform file promises and what its data section holds:
// the point count, and the points the data make (binary: bytes per point; ASCII:
// point indexes and value lines).
struct RawCounts {
    long long promised = -1;
    long long held = -1;
    bool whole = false; // the data end on a point boundary
};

RawCounts CountRawPoints(const fs::path& path) {
    const std::string text = ReadUtf16(path);
    RawCounts c;
    const std::size_t binary = text.find("\nBinary:\n"), values = text.find("\nValues:\n");
    const std::size_t marker = binary != std::string::npos ? binary : values;
    const std::size_t points = text.find("No. Points:"), variables = text.find("No. Variables:");
    if (marker == std::string::npos || points == std::string::npos || variables == std::string::npos) return c;
    c.promised = std::stoll(text.substr(points + 11));
    const long long n = std::stoll(text.substr(variables + 14));
    const std::size_t data = marker + 9; // after "\n" and the 8-character marker line
    if (binary != std::string::npos) {
        const long long bytes = static_cast<long long>(ReadBytes(path).size()) - 2 * static_cast<long long>(data);
        const long long pointSize = 8 + 4 * (n - 1); // a real plot of floats
        c.held = bytes / pointSize;
        c.whole = bytes % pointSize == 0;
    } else {
        long long indexes = 0, lines = 0;
        for (std::size_t at = data; at < text.size(); at = text.find('\n', at) + 1) {
            if (text[at] != '\t') ++indexes;
            ++lines;
            if (text.find('\n', at) == std::string::npos) break;
        }
        c.held = indexes;
        c.whole = lines == indexes * n;
    }
    return c;
}

// A hidden file beside `name`, as a run makes one for a moment while it puts
// the file in place; empty when none.
fs::path BeingWrittenIn(const fs::path& dir, const std::string& name) {
    std::error_code ignored;
    for (fs::directory_iterator it(dir, ignored), end; it != end; it.increment(ignored))
        if (it->path().filename().string().rfind("." + name + ".", 0) == 0) return it->path();
    return {};
}

// A transient that would run for minutes: an RC low-pass driven by a sine.
const std::string kLongTransient = "long run\nv1 in 0 sin(0 1 1k)\nr1 in out 1k\nc1 out 0 1u\n.tran 0 1000 0 1u\n.end\n";

// A program the test ends itself: polled until a condition holds or it has
// ended, and killed when the test is done with it before that.
class RunningProgram {
public:
    explicit RunningProgram(pid_t pid) : m_pid(pid), m_ended(pid == 0) {}
    ~RunningProgram() {
        if (m_ended) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Polls for at most `seconds` of an idle machine (stretched by
    // TimeLimitScale); whether the condition holds.
    template <class Condition> bool PollUntil(const Condition& condition, double seconds) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(seconds * tarvex::test_support::TimeLimitScale());
        while (!condition() && !m_ended && std::chrono::steady_clock::now() < until) {
            m_ended = ::waitpid(m_pid, &m_status, WNOHANG) == m_pid;
            if (!m_ended) ::usleep(10000);
        }
        return condition();
    }
    bool WaitForEnd(double seconds) {
        return PollUntil([this] { return m_ended; }, seconds);
    }
    // A program already reaped is no longer there to be signalled (its id may be another's).
    bool Signal(int signal) const { return !m_ended && ::kill(m_pid, signal) == 0; }
    bool Ended() const { return m_ended; }
    int Status() const { return m_status; }

private:
    pid_t m_pid;
    bool m_ended;
    int m_status = 0;
};

// The size of the file at the name, 0 when there is none.
std::uintmax_t SizeAt(const fs::path& path) {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(path, missing);
    return missing ? 0 : size;
}

// A waveform file as the program's own reader takes it: every variable of
// every point its header counts, which the data must hold.
struct WaveformRead {
    bool read = false;
    std::uint64_t points = 0;
    std::vector<double> axis;
    std::vector<float> values; // the last variable of a real binary plot
};

WaveformRead ReadWithTheProgramsReader(const fs::path& path) {
    WaveformRead out;
    tarvex::CRawSimDataSet set(nullptr);
    set.m_path = tarvex::Utf8ToWide(path.string());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return out;
    const bool opened = set.ReadRawFile(file);
    std::fclose(file);
    if (!opened) return out;
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k) set.m_vars[k].m_flags |= tarvex::kVarLoadRequest;
    if (!tarvex::LoadRequestedTraces(&set)) return out;
    out.read = true;
    out.points = set.m_nPoints;
    for (std::uint64_t p = 0; p < set.m_nPoints; ++p) out.axis.push_back(set.AxisAt(p));
    if (const float* last =
            set.IsComplex() || set.IsDouble() ? nullptr : set.FloatValues(set.m_nVariables - 1))
        out.values.assign(last, last + set.m_nPoints);
    return out;
}

} // namespace

TEST_F(BatchRun, EveryFailingRunHasAFatalErrorLineThatSaysWhy) {
    struct Case {
        const char* deck;
        const char* reason;
    };
    const Case cases[] = {
        {"t\nv1 in 0 1\nr1 in 0 {a}\n.param a=b\n.op\n.end\n", "Fatal Error: Can't resolve .param a=b\n"},
        // The second value is no number a parameter can take: it fails in the second pass.
        {"t\nv1 in 0 1\nr1 in 0 {a+1}\n.param a=1\n.step param a list 0 1e400\n.op\n.end\n",
         "Fatal Error: Can't resolve .param a=inf\n"},
    };
    for (const Case& c : cases) {
        Write("deck.cir", c.deck);
        EXPECT_EQ(Run({"-b", "deck.cir"}).status, 255) << c.deck;
        EXPECT_THAT(ReadUtf16(dir / "deck.log"), HasSubstr(c.reason)) << c.deck;
    }
}

TEST_F(BatchRun, TheDeckPathIsUsedAsItIs) {
    struct Case {
        std::vector<std::string> args;
        std::string deck; // the file the run reads, and the base of the files it writes
    };
    const Case cases[] = {
        {{"-b", "$HOME.cir"}, "$HOME"},           // no environment expansion
        {{"-b", "~x.cir"}, "~x"},                 // no home-folder expansion
        {{"-b", "caf\xe9.cir"}, "caf\xe9"},       // bytes that are not UTF-8
        {{"-b", "--", "-dash.cir"}, "-dash"},     // "--" ends the options and is no deck
        {{"-ascii", "-b", "--", "x.cir"}, "x"},
    };
    for (const Case& c : cases) {
        Write(c.deck + ".cir", kDivider);
        const Outcome out = Run(c.args);
        EXPECT_EQ(out.status, 0) << c.deck << ": " << out.err;
        EXPECT_THAT(ReadUtf16(dir / (c.deck + ".log")), HasSubstr("Operating Bias Point Solution:\n")) << c.deck;
        EXPECT_TRUE(fs::exists(dir / (c.deck + ".raw"))) << c.deck;
    }
    const Outcome dashes = Run({"-b", "--"}); // no deck: the application, and without a display the usage
    EXPECT_EQ(dashes.status, 255);
    EXPECT_THAT(dashes.err, HasSubstr("Usage: tarvex -b deck"));
}

TEST_F(BatchRun, AStopSignalEndsTheRunAsACancelledOne) {
    Write("long.cir", kLongTransient);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::error_code ignored;
        fs::remove(dir / "long.raw", ignored);
        std::vector<std::string> args = {"-b", "long.cir"};
        if (signal == SIGTERM) args.push_back("-ascii");
        RunningProgram run(Start(args, ".stderr"));
        // Once the transient writes its points, the signal.
        ASSERT_TRUE(run.PollUntil([&] { return SizeAt(dir / "long.raw") >= 20000; }, 10))
            << "the run wrote no points before the signal was to be sent";
        ASSERT_TRUE(run.Signal(signal)) << "the run ended before the signal was sent";
        ASSERT_TRUE(run.WaitForEnd(30)) << "the signal did not end the run";
        fs::remove(dir / ".stderr", ignored);
        ASSERT_TRUE(WIFEXITED(run.Status())) << "the signal killed the program";
        EXPECT_EQ(WEXITSTATUS(run.Status()), 255);
        const std::string log = ReadUtf16(dir / "long.log");
        EXPECT_THAT(log, HasSubstr("Total elapsed time: "));
        EXPECT_THAT(log, HasSubstr("tranpoints = "));
        EXPECT_THAT(log, HasSubstr("Fatal Error: The run was interrupted before it finished.\n"));
        const RawCounts counts = CountRawPoints(dir / "long.raw");
        EXPECT_GT(counts.promised, 0);
        EXPECT_EQ(counts.held, counts.promised);
        EXPECT_TRUE(counts.whole);
    }
}

// A run ended while it writes its points, with no time to end in order, leaves
// its log and its waveform file at their names and nothing hidden beside them;
// the program's reader takes the waveform file up to the points its header
// counts. So it is after a kill (as the out-of-memory killer ends a program),
// after two stop signals in a row (a second Ctrl-C), and after timeout, which
// sends SIGTERM to the program and then to its process group; for binary and
// text files, of real and of complex points.
TEST_F(BatchRun, ARunEndedInAnyWayLeavesItsLogAndWaveformAtTheirNames) {
    Write("long.cir", kLongTransient);
    Write("sweep.cir", "long sweep\nv1 in 0 ac 1\nr1 in out 1k\nc1 out 0 1u\n.ac lin 100000000 1 1g\n.end\n");
    struct Case {
        const char* what;
        std::string deck;
        std::vector<int> signals;
        bool throughTimeout = false;
        bool ascii = false;
        std::uintmax_t bytesBeforeTheEnd = 20000; // written at the waveform file's name
    };
    const Case cases[] = {
        {"a kill", "long", {SIGKILL}},
        {"SIGTERM twice", "long", {SIGTERM, SIGTERM}},
        {"SIGINT twice", "long", {SIGINT, SIGINT}},
        {"timeout, told to stop", "long", {SIGTERM}, true},
        {"a kill of a text file", "long", {SIGKILL}, false, true, 400000},
        {"a kill of complex points", "sweep", {SIGKILL}, false, false, 400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path raw = dir / (c.deck + ".raw"), log = dir / (c.deck + ".log");
        for (const fs::path& old : {raw, log}) fs::remove(old);
        std::vector<std::string> args = {"-b", c.deck + ".cir"};
        if (c.ascii) args.push_back("-ascii");
        if (c.throughTimeout) args.insert(args.begin(), {"600", tarvex::test_support::TarvexProgram()});
        RunningProgram run(Start(args, ".stderr", c.throughTimeout ? "timeout" : nullptr));
        ASSERT_TRUE(run.PollUntil([&] { return SizeAt(raw) >= c.bytesBeforeTheEnd; }, 20))
            << "the run wrote no points at its waveform file's name";
        for (const int signal : c.signals)
            ASSERT_TRUE(run.Signal(signal)) << "the run ended before signal " << signal;
        ASSERT_TRUE(run.WaitForEnd(30)) << "the run did not end";
        fs::remove(dir / ".stderr");

        EXPECT_THAT(ReadUtf16(log),
                    StartsWith("Circuit: " + std::string(c.deck == "long" ? "long run" : "long sweep")));
        const WaveformRead wave = ReadWithTheProgramsReader(raw);
        ASSERT_TRUE(wave.read);
        EXPECT_GT(wave.points, 100u);
        // The axis rises (a middle point of a fitted parabola stores its time
        // negated); the output of the RC low-pass stays within the source's 1 V.
        for (std::size_t k = 1; k < wave.axis.size(); ++k)
            ASSERT_LT(std::fabs(wave.axis[k - 1]), std::fabs(wave.axis[k])) << k;
        for (const float v : wave.values) ASSERT_LE(std::fabs(v), 1.0f);
        for (const std::string suffix : {".raw", ".log", ".op.raw"})
            EXPECT_TRUE(BeingWrittenIn(dir, c.deck + suffix).empty()) << suffix;
    }
}

// What a run killed while it put a file in place, or a run of an earlier build
// killed at any time, left hidden beside the deck's files goes with the next
// run of the deck; files of other names stay.
TEST_F(BatchRun, ALaterRunRemovesTheHiddenFilesAnEarlierKilledRunLeft) {
    Write("deck.cir", kDivider);
    const char* const stale[] = {".deck.raw.AbC123", ".deck.log.x9Y8z7", ".deck.op.raw.Q1w2E3",
                                 ".deck.raw.Zz9Zz9"};
    const char* const others[] = {".other.raw.AbC123", "deck.raw.AbC123", ".deck.raw.AbC12",
                                  ".deck.cir.AbC123"};
    for (const char* name : stale) Write(name, "left by a killed run");
    for (const char* name : others) Write(name, "someone else's");
    ASSERT_EQ(Run({"-b", "deck.cir"}).status, 0);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : others) EXPECT_EQ(ReadBytes(dir / name), "someone else's") << name;
    EXPECT_THAT(ReadUtf16(dir / "deck.log"), HasSubstr("Operating Bias Point Solution:\n"));
}

namespace {

const std::string kRcTransient = "rc\nv1 in 0 pulse(0 1 0 1u 1u 5u 10u)\nr1 in out 1k\nc1 out 0 1n\n.tran 20u\n.end\n";
// The same with its resistor made of two in a subcircuit.
const std::string kRcSubcircuit = "rc\nv1 in 0 pulse(0 1 0 1u 1u 5u 10u)\nx1 in out half\nc1 out 0 1n\n"
                                  ".subckt half a b\nr1 a m 500\nr2 m b 500\n.ends\n.tran 20u\n.end\n";

} // namespace

// The saved preferences that a window's run reads reach a batch run with the
// same home: what the waveform file saves, its layout, the integration method,
// the log's listing, the matrix compiler.
TEST_F(BatchRun, SavedRunPreferencesReachTheRun) {
    const struct {
        const char* saved;
        const std::string& deck;
        const char* file; // "raw" or "log"
        const char* present;
        const char* absent;
    } cases[] = {
        {"SaveDeviceCurrents=false", kDivider, "raw", "\tV(out)\tvoltage\n", "I(R1)"},
        {"SaveDeviceCurrents=true", kDivider, "raw", "\tI(R1)\tdevice_current\n", "Values:"},
        {"AsciiRawFile=true", kDivider, "raw", "\nValues:\n", "Binary:"},
        {"", kRcTransient, "log", "method = modified trap\n", "Gear"},
        {"TrapIntegration=false", kRcTransient, "log", "method = Gear\n", "trap"},
        {"ModifiedTrap=false\nTrapIntegration=true", kRcTransient, "log", "method = trap\n", "modified"},
        {"", kRcSubcircuit, "raw", "\tIx(1:A)\tsubckt_current\n", "1:m"},
        {"SaveSubcircuitNodeVoltages=true", kRcSubcircuit, "raw", "\tV(1:m)\tvoltage\n", "I(1:R1)"},
        {"SaveSubcircuitDeviceCurrents=true", kRcSubcircuit, "raw", "\tI(1:R1)\tdevice_current\n", "V(1:m)"},
        {"PrintListing=true", kRcSubcircuit, "log", "--- Expanded Netlist ---\n", "Gear"},
        {"MatrixCompiler=0", kRcTransient, "log", "Matrix Compiler1: off\n", "Expanded Netlist"},
        // The windows' own preferences change nothing here.
        {"RadianMeasure=true\nPlotLineThickness=3\nSolver=true", kRcTransient, "log", "method = modified trap\n",
         "Gear"},
    };
    for (const auto& c : cases) {
        SavePreferences(c.saved);
        Write("deck.cir", c.deck);
        const Outcome out = Run({"-b", "deck.cir"});
        ASSERT_EQ(out.status, 0) << c.saved << out.err;
        const std::string text = ReadUtf16(dir / (std::string("deck.") + c.file));
        EXPECT_THAT(text, HasSubstr(c.present)) << c.saved;
        EXPECT_THAT(text, Not(HasSubstr(c.absent))) << c.saved;
    }
    // -ascii on the command line counts over a saved binary layout.
    SavePreferences("AsciiRawFile=false");
    Write("deck.cir", kDivider);
    ASSERT_EQ(Run({"-b", "deck.cir", "-ascii"}).status, 0);
    EXPECT_THAT(ReadUtf16(dir / "deck.raw"), HasSubstr("\nValues:\n"));
}

// A saved "RandomizeSeed" reseeds the generator of the deck's random functions
// at the start of each batch run, as it does for a window's run; without it
// every run draws the same numbers.
TEST_F(BatchRun, ASavedRandomizeSeedReseedsEveryRun) {
    Write("deck.cir", "rnd\nv1 a 0 {flat(1)}\nr1 a 0 1k\n.op\n.end\n");
    const auto drawn = [&] {
        EXPECT_EQ(Run({"-b", "deck.cir"}).status, 0);
        const std::string log = ReadUtf16(dir / "deck.log");
        const std::size_t at = log.find("V(a)");
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    const std::string first = drawn();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(drawn(), first);
    SavePreferences("RandomizeSeed=true");
    EXPECT_NE(drawn(), first);
}

// Runs of one deck side by side each write a log and a waveform file of their
// own: what stands at the names is one run's, whole, never a mix. A short run
// starts and ends while a long one of the same deck goes on: its files, the
// ones of the run started last, stay when the long one ends.
TEST_F(BatchRun, RunsOfOneDeckSideBySideLeaveOneWholeLogAndWaveform) {
    Write("deck.cir", "long one\nv1 in 0 sin(0 1 1k)\nr1 in out 1k\nc1 out 0 1u\n.tran 0 300m 0 1u\n.end\n");
    const pid_t longRun = Start({"-b", "deck.cir"}, ".stderr_long");
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(10 * tarvex::test_support::TimeLimitScale());
    while (SizeAt(dir / "deck.raw") < 20000 && std::chrono::steady_clock::now() < until) ::usleep(5000);
    Write("deck.cir", "short one\nv1 in 0 1\nr1 in 0 1k\n.op\n.end\n");
    EXPECT_EQ(Run({"-b", "deck.cir"}).status, 0);
    EXPECT_EQ(Wait(longRun, ".stderr_long").status, 0);

    const std::string log = ReadUtf16(dir / "deck.log");
    EXPECT_EQ(log.rfind("Circuit: short one\n", 0), 0u) << log;
    auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Circuit: "), 1u) << log;
    EXPECT_EQ(count("Total elapsed time: "), 1u) << log;
    EXPECT_EQ(count("matrix size = "), 1u) << log;
    EXPECT_EQ(log.find('\0'), std::string::npos) << "the log holds a hole";
    const RawCounts counts = CountRawPoints(dir / "deck.raw");
    EXPECT_EQ(counts.promised, 1);
    EXPECT_EQ(counts.held, counts.promised);
    EXPECT_TRUE(counts.whole);
    EXPECT_THAT(ReadUtf16(dir / "deck.raw"), HasSubstr("Title: short one\n"));
    for (const char* name : {"deck.raw", "deck.log", "deck.op.raw"})
        EXPECT_TRUE(BeingWrittenIn(dir, name).empty()) << name;
}

namespace {

// in -> E1 (gain -1) -> R1 -> out, with the FRA source between out and in: its
// run writes deck.fra_1.raw.
const std::string kFraLowPass = "rc low-pass in a loop\ne1 x 0 in 0 -1\nr1 x out 1k\nc1 out 0 1u\n"
                                "@1 out in fstart=10 fend=1k oct=1\n.fra\n.end\n";

} // namespace

// Every file a run writes (the log, the waveform file, the FRA file, the
// parse-only file) is refused at a name that stands for a FIFO, a symbolic
// link, a device or a folder, with its path named; what stands there stays as
// it was, a FIFO is never waited on and a link never followed.
TEST_F(BatchRun, ARunFileNameOfAnythingButARegularFileIsRefused) {
    Write("deck.cir", "hostile names\nv1 n1 0 1\nr1 n1 0 1k\n.op\n.end\n");
    Write("fra.cir", kFraLowPass);
    Write("elsewhere.txt", "kept");
    enum class Kind { kFifo, kLink, kFolder, kDevice };
    struct Case {
        const char* name;
        Kind kind;
        std::vector<std::string> args;
    };
    const std::vector<std::string> plain = {"-b", "deck.cir"}, fra = {"-b", "fra.cir"},
                                   parseOnly = {"-b", "deck.cir", "-ParseOnly", "flat.sp"};
    const Case cases[] = {
        {"deck.log", Kind::kFifo, plain},
        {"deck.log", Kind::kLink, plain},
        {"deck.raw", Kind::kFifo, plain},
        {"deck.raw", Kind::kLink, plain},
        {"deck.raw", Kind::kFolder, plain},
        {"fra.fra_1.raw", Kind::kFifo, fra},
        {"fra.fra_1.raw", Kind::kLink, fra},
        {"fra.fra_1.raw", Kind::kFolder, fra},
        {"flat.sp", Kind::kFifo, parseOnly},
        {"flat.sp", Kind::kLink, parseOnly},
        {"flat.sp", Kind::kFolder, parseOnly},
        {"/dev/null", Kind::kDevice, {"-b", "deck.cir", "-ParseOnly", "/dev/null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.kind)));
        const fs::path at = dir / c.name;
        if (c.kind == Kind::kFifo) {
            ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        }
        if (c.kind == Kind::kLink) fs::create_symlink(dir / "elsewhere.txt", at);
        if (c.kind == Kind::kFolder) fs::create_directory(at);

        const Outcome out = Run(c.args);
        EXPECT_EQ(out.status, 255);
        const std::string name = c.name;
        if (name == "deck.log") {
            EXPECT_EQ(out.err, "Could not create .log file: deck.log (not a regular file)\n");
        } else if (c.args.size() == 4) {
            EXPECT_EQ(out.err, "Could not create .sp file: " + name + " (not a regular file)\n");
        } else {
            EXPECT_THAT(ReadUtf16(dir / (c.args[1].substr(0, c.args[1].size() - 4) + ".log")),
                        HasSubstr("Fatal Error: Could not open file \"" + at.string() +
                                  "\" for output (not a regular file)"));
        }
        const fs::file_status status = fs::symlink_status(at);
        if (c.kind == Kind::kFifo) {
            EXPECT_TRUE(fs::is_fifo(status));
        }
        if (c.kind == Kind::kLink) {
            EXPECT_TRUE(fs::is_symlink(status));
        }
        if (c.kind == Kind::kFolder) {
            EXPECT_TRUE(fs::is_empty(at));
        }
        if (c.kind == Kind::kDevice) {
            EXPECT_TRUE(fs::is_character_file(status));
            continue;
        }
        EXPECT_EQ(ReadBytes(dir / "elsewhere.txt"), "kept");
        EXPECT_TRUE(BeingWrittenIn(dir, at.filename().string()).empty());
        fs::remove(at);
        std::error_code ignored;
        for (const char* left : {"deck.log", "fra.log"}) fs::remove(dir / left, ignored);
    }
}

// The example buck converter run in batch: it ends once its steady state is
// found, long before its 5 ms, and the waveform file keeps the settled cycles,
// over which the output averages its 5 V set point. Asked for a text waveform
// file, the run writes a binary one and says why in the log.
TEST_F(BatchRun, ExampleBuckConverterRegulatesToItsSetPointAndStopsInItsSteadyState) {
    const fs::path example =
        fs::path(TARVEX_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "examples" / "buck_converter.cir";
    Write("buck.cir", ReadBytes(example));
    ASSERT_EQ(Run({"-b", "buck.cir", "-ascii"}).status, 0);
    EXPECT_THAT(ReadUtf16(dir / "buck.log"),
                HasSubstr("NOTE: ASCII .raw files aren't supported for steady steady-\n"));
    tarvex::test_support::RawPlot plot;
    std::string error;
    ASSERT_TRUE(tarvex::test_support::ReadRawFile(dir / "buck.raw", plot, &error)) << error;
    const std::vector<double>& t = plot.columns[0];
    const std::vector<double>* out = plot.Column(L"V(out)");
    ASSERT_TRUE(out && t.size() > 2);
    EXPECT_GT(plot.offset, 0.2e-3);
    EXPECT_LT(t.back(), 2e-3);
    double area = 0;
    for (std::size_t k = 1; k < t.size(); ++k) area += 0.5 * ((*out)[k] + (*out)[k - 1]) * (t[k] - t[k - 1]);
    EXPECT_NEAR(area / (t.back() - t.front()), 5.0, 5.0 * 5e-3);
}
