// The impulse-response file: the waveform layout (header, binary floats or
// doubles, ASCII), the text layout, where relative paths land, and failures
// that must leave a user's existing file alone and say so in the log.
#include "engine/devices/passive/transfer/impulse_file.h"

#include "engine/core/tarvex_error.h"

#include "tests/support/deck_folder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/run_state.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace tarvex {
namespace {

using test_support::DeckFolder;
using test_support::FileSizeLimit;
using test_support::LoggedState;
namespace fs = std::filesystem;

// 0.1 has no exact float or double form, so its float and double encodings differ, whereas 1.5 and
// -2.25 are exact in both.
const std::vector<SamplePoint> kPairs = {{0, 1.5}, {1e-3, -2.25}, {2.5e-3, 0.1}};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file as 16-bit units up to and including the line `last`; the rest as bytes.
struct Split {
    std::wstring header;
    std::string data;
};
// Reads two bytes at a time, low byte first, and stops at the first place where the header ends
// with the given line. If the line never appears, the header takes every complete unit and data is
// left with at most one odd byte.
Split SplitAfter(const std::string& bytes, std::wstring_view last) {
    Split out;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        // Without the casts to unsigned char, a byte of 0x80 or more could be sign-extended and
        // spoil the upper bits of the unit.
        out.header.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        if (out.header.ends_with(last)) {
            // The break skips the loop's own increment, so the matched unit has to be stepped over
            // here or data would begin with the newline.
            i += 2;
            break;
        }
    }
    out.data = bytes.substr(i);
    return out;
}

// The flags text is appended directly to "forward", so a caller must pass it with a leading space,
// as in " double". The variable name e1 is fixed, which ties this header to calls that write under
// that name.
std::wstring Header(const wchar_t* flags, std::size_t points, const wchar_t* kind) {
    return std::wstring(L"Plotname: Transient Analysis\nFlags: real forward") + flags +
           L"\nNo. Variables: 2\nNo. Points: " + std::to_wstring(points) +
           L"\nVariables:\n\t0\ttime\ttime\n\t1\te1\tv\n" + kind + L":\n";
}

class ImpulseFileTest : public ::testing::Test, public LoggedState {
protected:
    // common comes from the LoggedState base, and bases are constructed before members, so it
    // already exists when the folder takes it.
    DeckFolder folder{common, "impulse_file_"};
};

TEST_F(ImpulseFileTest, BinaryWaveformWithFloatValues) {
    // The extension picks the layout: "r", "ra" and "raw" in either case give the waveform form,
    // while the text test shows that "raws" and "rw" do not.
    for (const wchar_t* name : {L"h.raw", L"H.RAW", L"h.r", L"h.Ra"}) {
        WriteImpulseFile(common, name, L"e1", kPairs, 1024, 2.5e-3);
        const fs::path file = folder.path() / fs::path(WideToUtf8(name));
        const Split s = SplitAfter(ReadBytes(file), L"Binary:\n");
        EXPECT_EQ(s.header, Header(L"", 3, L"Binary")) << file;
        // Each point takes 12 packed bytes, an 8-byte time and a 4-byte value, so three points
        // give 36.
        ASSERT_EQ(s.data.size(), 3u * 12) << file;
        for (std::size_t i = 0; i < kPairs.size(); ++i) {
            double t;
            float v;
            // Copied rather than read through a pointer, because the second point starts at byte
            // 12, which is not a multiple of 8.
            std::memcpy(&t, s.data.data() + 12 * i, 8);
            std::memcpy(&v, s.data.data() + 12 * i + 8, 4);
            EXPECT_EQ(t, kPairs[i].x);
            // The expected value is narrowed the same way as the stored one; comparing with the
            // double 0.1 would fail.
            EXPECT_EQ(v, static_cast<float>(kPairs[i].y));
        }
    }
    EXPECT_EQ(LogText(), L"");
}

TEST_F(ImpulseFileTest, BinaryWaveformWithDoubleValues) {
    common.highPrecisionRaw = 1;
    WriteImpulseFile(common, L"h.raw", L"e1", kPairs, 1024, 2.5e-3);
    const Split s = SplitAfter(ReadBytes(folder.path() / "h.raw"), L"Binary:\n");
    EXPECT_EQ(s.header, Header(L" double", 3, L"Binary"));
    // Time and value are both doubles now, 16 bytes per point and 48 in all, and the header
    // announces it with the extra flag.
    ASSERT_EQ(s.data.size(), 3u * 16);
    for (std::size_t i = 0; i < kPairs.size(); ++i) {
        double tv[2];
        std::memcpy(tv, s.data.data() + 16 * i, 16);
        EXPECT_EQ(tv[0], kPairs[i].x);
        EXPECT_EQ(tv[1], kPairs[i].y);
    }
}

TEST_F(ImpulseFileTest, AsciiWaveform) {
    common.asciiRaw = 1;
    WriteImpulseFile(common, L"h.raw", L"e1", kPairs, 1024, 2.5e-3);
    // In this mode the values are 16-bit text like the header, so the whole file can be compared
    // as one string.
    EXPECT_EQ(test_support::ReadUtf16File(folder.path() / "h.raw"),
              Header(L"", 3, L"Values") + L"0\t\t0.000000000000000e+00\n\t1.500000000000000e+00\n"
                                          L"1\t\t1.000000000000000e-03\n\t-2.250000000000000e+00\n"
                                          L"2\t\t2.500000000000000e-03\n\t1.000000000000000e-01\n");
}

TEST_F(ImpulseFileTest, TextLayoutForOtherExtensions) {
    // The window is passed in seconds and printed in milliseconds, 2.5e-3 becoming 2.5 ms. The
    // text starts with an empty line.
    const wchar_t* expected =
        L"\n\"e1 Impulse nfft=1024 window=2.5 ms\"\n0\t1.5\n0.001\t-2.25\n0.0025\t0.1\n";
    for (const wchar_t* name : {L"h.txt", L"h.raws", L"h.rw"}) {
        WriteImpulseFile(common, name, L"e1", kPairs, 1024, 2.5e-3);
        EXPECT_EQ(test_support::ReadUtf16File(folder.path() / fs::path(WideToUtf8(name))), expected) << name;
    }
}

TEST_F(ImpulseFileTest, RelativeAndAbsolutePaths) {
    // The subfolder has to exist beforehand, since the writer does not create missing folders.
    fs::create_directory(folder.path() / "sub");
    WriteImpulseFile(common, L"sub/h.txt", L"e1", kPairs, 8, 1);
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "sub" / "h.txt"));

    // An absolute path ignores the deck folder; "$" and "~" are plain characters.
    const fs::path elsewhere = folder.path() / "sub" / "$HOME~x.txt";
    // With a run directory that does not exist, the write can succeed only if the absolute path is
    // used alone.
    common.runDirectory = "/nonexistent-deck-folder";
    WriteImpulseFile(common, Utf8ToWide(elsewhere.string()), L"e1", kPairs, 8, 1);
    EXPECT_TRUE(fs::is_regular_file(elsewhere));
    // Nothing but the two files is left in the folder (no temporary files).
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "sub"), fs::directory_iterator()), 2);
    EXPECT_EQ(LogText(), L"");
}

TEST_F(ImpulseFileTest, EmptyPathWritesNothing) {
    WriteImpulseFile(common, L"", L"e1", kPairs, 8, 1);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(LogText(), L"");
}

TEST_F(ImpulseFileTest, UnopenableFolderIsReported) {
    // Messages show the display form of the hierarchical name.
    WriteImpulseFile(common, L"missing/h.txt", L"e:x1:e1", kPairs, 8, 1);
    // The failure must leave no trace on disk, not even a newly created folder.
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
    const std::wstring path = Utf8ToWide((folder.path() / "missing" / "h.txt").string());
    EXPECT_EQ(LogText(), L"X1:ee1: Cannot open the impulse response file " + path + L"\n");
}

TEST_F(ImpulseFileTest, ALinkAtTheNameIsRefusedAndItsTargetKept) {
    folder.Write("mine.txt", std::string("the user's own file"));
    // The target is an ordinary file, so a check that follows links would accept this name.
    fs::create_symlink(folder.path() / "mine.txt", folder.path() / "h.txt");
    WriteImpulseFile(common, L"h.txt", L"e1", kPairs, 8, 1);
    EXPECT_EQ(LogText(), L"e1: Cannot open the impulse response file " +
                             Utf8ToWide((folder.path() / "h.txt").string()) + L" (not a regular file)\n");
    // symlink_status looks at the link itself, which shows that it was not replaced by a new file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.path() / "h.txt")));
    EXPECT_EQ(ReadBytes(folder.path() / "mine.txt"), "the user's own file");
}

TEST_F(ImpulseFileTest, FailedWriteKeepsTheExistingFile) {
    const fs::path file = folder.path() / "h.raw";
    const std::string before = "the user's own file";
    folder.Write("h.raw", before);
    // 5000 points need 60000 bytes of data, far above the 4096-byte limit below, so the write
    // starts but cannot finish.
    std::vector<SamplePoint> many(5000, SamplePoint{1, 2});
    {
        FileSizeLimit limit(4096);
        WriteImpulseFile(common, L"h.raw", L"e1", many, 8, 1);
    }
    EXPECT_EQ(ReadBytes(file), before);
    // One entry means that no partly written temporary file stays behind next to the user's file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(LogText(), L"e1: Cannot write the impulse response file " + Utf8ToWide(file.string()) + L"\n");

    // Without the limit the same call replaces it.
    WriteImpulseFile(common, L"h.raw", L"e1", many, 8, 1);
    // Header characters take two bytes each and points 12, so the exact size shows that the old
    // content is gone and nothing was cut short.
    EXPECT_EQ(ReadBytes(file).size(), Header(L"", 5000, L"Binary").size() * 2 + 5000 * 12);
}

} // namespace
} // namespace tarvex
