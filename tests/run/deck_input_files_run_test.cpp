// What a run says about the files its deck reads: names of FIFOs and devices
// are refused without waiting on them, a file that is no text is named instead
// of quoted, a deck of any line ends runs, and a huge card is quoted only in part.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace {

struct DeckInputFilesRun : DeckRunFixture {};

// Should a read ever wait on the FIFO for a writer, this opens it for writing
// (as often as a reader waits), so that the read ends and the test fails
// instead of hanging.
class FifoWriterWatch {
public:
    explicit FifoWriterWatch(std::filesystem::path fifo)
        : m_thread([this, path = std::move(fifo)] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
              while (!m_done.load() && std::chrono::steady_clock::now() < until) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~FifoWriterWatch() {
        m_done.store(true);
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST_F(DeckInputFilesRun, NamesOfFifosAndDevicesAreRefusedWithoutWaiting) {
    const std::filesystem::path fifo = folder.path() / "data.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* card;
        const wchar_t* message;
    };
    const Case cases[] = {
        {".inc data.fifo", L"Could not open include file \"data.fifo\" (not a regular file)"},
        {".lib data.fifo", L"Could not open library file \"data.fifo\" (not a regular file)"},
        {".lib 'data.fifo' typ",
         L"Could not open .lib file \"data.fifo\" for entry \"typ\" (not a regular file)"},
        {".inc /dev/null", L"Could not open include file \"/dev/null\" (not a regular file)"},
        {"v2 b 0 pwl file=data.fifo", L"Could not open file \"data.fifo\" in PWL (not a regular file)\n"},
        {"v2 b 0 wavefile=data.fifo", L"v2: Could not open wavefile: data.fifo (not a regular file)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        FifoWriterWatch watch(fifo);
        const int status =
            RunText(std::string("t\nv1 a 0 1\nr1 a 0 1k\nr2 b 0 1k\n") + c.card + "\n.tran 1m\n.end\n");
        EXPECT_EQ(status, -1);
        EXPECT_EQ(common.errorText, c.message);
    }
}

TEST_F(DeckInputFilesRun, AFileThatIsNoTextIsNamedWithItsLineNotQuoted) {
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"program header",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0",
                     24),
         1},
        {"text, then binary", std::string("title\nr1 a 0 1k\n\x01\x02\x1f\x7f garbage\n.op\n"), 3},
        {"broken UTF-16", std::string("\xff\xfet\0i\0\n\0r\0\x00\xdc\n\0", 14), 2},
        // A NUL byte in 8-bit text, alone or as the zeros a crash leaves at the end of a file.
        {"a NUL byte", std::string("title\nv1 a 0 1\nr1 a 0\0 1k\n.op\n.end\n", 35), 3},
        {"zeros after the text", "title\nv1 a 0 1\nr1 a 0 1k\n.op\n" + std::string(200, '\0'), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("data.bin", c.bytes);
        EXPECT_EQ(Run(path), -1);
        EXPECT_EQ(common.errorText,
                  Utf8ToWide("File \"" + path + "\" is not a netlist: line " + std::to_string(c.line) +
                             " holds characters that are not text"));
    }
    // Control characters the card reader reads as blanks (a form feed, a stray
    // SOH, a DOS end-of-file mark) do not make a deck binary.
    EXPECT_EQ(RunText("t\n\f\nv1 a 0 1\nr1 a 0\x01 1k\n.op\n.end\n\x1a"), 0) << common.errorText;
}

// A deck with the line ends of old Macintosh files, carriage returns alone, runs
// as the same deck with line feeds: 10 V over 1k and 3k gives 7.5 V.
TEST_F(DeckInputFilesRun, ADeckOfCarriageReturnsRuns) {
    const std::vector<double> v =
        OperatingPoint("divider\rv1 in 0 10\rr1 in out 1k\rr2 out 0 3k\r.op\r.end\r", {L"V(out)", L"V(in)"});
    EXPECT_NEAR(v[0], 7.5, 1e-9);
    EXPECT_NEAR(v[1], 10.0, 1e-9);
}

TEST_F(DeckInputFilesRun, AHugeCardIsQuotedInPart) {
    std::string expression;
    for (int i = 0; i < 250000; ++i)
        expression += "1+";
    TakeLog();
    EXPECT_EQ(RunText("t\nv1 a 0 1\nr1 a 0 {" + expression + "}\n.op\n.end\n"), -1);
    const std::wstring& error = common.errorText;
    EXPECT_THAT(error, HasSubstr(L"Incorrect use of curly braces in \"r1 a 0 {1+1+"));
    EXPECT_THAT(error, HasSubstr(L"+...\"\n"));
    EXPECT_LT(error.size(), 600u);
    EXPECT_LT(TakeLog().size(), 3000u);
}

} // namespace
