// The release record's reader and the file fingerprint it carries, against
// values worked out by hand from the checksums' definitions.
#include "frontend/install/file_fingerprint.h"
#include "frontend/install/release_record.h"
#include "frontend/install/update_security.h"

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

// A zero in the last four fields means that no hand value is given and the result is not compared.
// It does not say that the result is 0.
struct FingerprintCase {
    const char* what;
    std::string content;
    std::uint32_t a, b, c, d;
};

// Hand values: CRC-16/ARC("123456789") = 0xBB3D and CRC-32 = 0xCBF43926 are the
// published check values; CRC-16/ARC of the one byte 0x80 is 0xA001 (seven
// shifts of a clear low bit, then one with the polynomial); B of 0x80 is
// 0xFFFFFF80 ^ 0xFFFFFFFF (the shifts carry the sign) = 0x7F; C of 33 bytes 1
// is 2 + 4 + ... + 2^31 + 1 + 2 = 2^32 + 1 -> 1.
const FingerprintCase kFingerprintCases[] = {
    {"the nine digits", "123456789", 0, 0x0C080C31u, 0xDFA2u, 0xCBF43926u},
    {"the digits twice, interleaved (odd and even runs alike)", "112233445566778899", 0xBB3DBB3Du, 0, 0, 0},
    {"a byte with the top bit set", std::string(1, '\x80'), 0xA0010000u, 0x7Fu, 0x100u, 0},
    {"the rotation wraps after 31", std::string(33, '\x01'), 0, 0, 1u, 0},
    // Block two starts over at an even position and folds its own word.
    {"a byte after a full block", std::string(8191, '\0') + '\x80', 0xA0010000u, 0x7Fu, 0, 0},
};

TEST(ReleaseRecordFingerprint, ChecksumsMatchHandValues) {
    for (const FingerprintCase& test : kFingerprintCases) {
        SCOPED_TRACE(test.what);
        const FileFingerprint print = FingerprintOfBytes(test.content);
        // The size is compared in every case, unlike the values below, which are skipped where the
        // table has 0.
        EXPECT_EQ(print.size, test.content.size());
        if (test.a) {
            EXPECT_EQ(print.a, test.a);
        }
        if (test.b) {
            EXPECT_EQ(print.b, test.b);
        }
        if (test.c) {
            EXPECT_EQ(print.c, test.c);
        }
        if (test.d) {
            EXPECT_EQ(print.d, test.d);
        }
    }
}

// The content is longer than two blocks of 8191 bytes: 20000 = 2 * 8191 + 3618. Pieces of 1000 do
// not line up with that, as the first block ends inside the ninth piece (8000 to 8999), so the
// builder has to carry its state across calls.
TEST(ReleaseRecordFingerprint, FileIsReadInAnyPiecesAlike) {
    test_support::ScratchFolder folder("tarvex_fingerprint_");
    std::string content;
    // i * 7 alone would repeat every 256 bytes; i / 300 shifts the pattern by one every 300 bytes,
    // so bytes mixed up between distant places are likely to show.
    for (int i = 0; i < 20000; ++i) content.push_back(static_cast<char>(i * 7 + i / 300));
    folder.Write("lib/x.lib", content);
    const std::optional<FileFingerprint> print = FingerprintOfFile(folder.path() / "lib/x.lib");
    ASSERT_TRUE(print);
    EXPECT_EQ(*print, FingerprintOfBytes(content));
    FingerprintBuilder pieces;
    for (std::size_t at = 0; at < content.size(); at += 1000) pieces.Add(std::string_view(content).substr(at, 1000));
    EXPECT_EQ(pieces.Finish(), *print);
    // A file that cannot be read gives no fingerprint at all, which keeps it apart from an empty
    // file.
    EXPECT_FALSE(FingerprintOfFile(folder.path() / "lib/none.lib"));
}

// The prefix may be "0x", "0X" or a bare "x", but only at the start: in "1x2" the x comes after a
// digit and ends the number at 1. Text without a leading hex digit gives 0, so a caller cannot
// tell a bad field from a real zero.
TEST(ReleaseRecordReader, HexFieldsStopAtTheirFirstStrangeCharacter) {
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {{"0x1F", 0x1F}, {"x1f", 0x1F}, {"0XaB", 0xAB}, {"1x2", 1}, {"1FZ9", 0x1F}, {"", 0}, {"g1", 0}};
    for (const auto& test : cases) EXPECT_EQ(ParseRecordHex(test.text), test.value) << test.text;
}

TEST(ReleaseRecordReader, EntriesKeepTheirPathsAndDigestsAndSkipProgramsAndNotes) {
    const std::string sha(64, 'a');
    // Five entry lines go in and two come out. tool.EXE is dropped although its ending is in
    // capitals, ./Changelog.txt is dropped at the top level while the one in lib is kept, and the
    // last line has too few fields. The first entry also has backslashes, a space in its name and
    // a carriage return at its end.
    const std::string record = "# release of today\n"
                               "\n"
                               "#sha256 " + std::string(64, 'A') + "\n"
                               "12 1 0x10 20 30 40 7 ./lib\\sub\\my file.lib\r\n"
                               "5 0 1 2 3 4 0 ./lib/tool.EXE\n"
                               "5 0 1 2 3 4 0 ./Changelog.txt\n"
                               "5 0 1 2 3 4 0 ./lib/changelog.txt\n"
                               "5 0 1 2\n";
    const std::vector<ReleaseEntry> entries = ParseReleaseRecord(record);
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "./lib/sub/my file.lib");
    // The size is read as decimal and the four values after it as hex, with or without a prefix:
    // "12" stays 12, while "20" becomes 0x20.
    EXPECT_EQ(entries[0].fingerprint, (FileFingerprint{12, 0x10, 0x20, 0x30, 0x40}));
    EXPECT_TRUE(entries[0].compressed);
    // The record has the digest in capitals and the entry has it in small letters, so digests can
    // be compared as plain strings.
    EXPECT_EQ(entries[0].sha256, sha);
    EXPECT_EQ(entries[1].path, "./lib/changelog.txt");
    EXPECT_FALSE(entries[1].compressed);
    EXPECT_TRUE(entries[1].sha256.empty()); // a digest belongs to the next entry only
}

// The first valid tag at the start of a line counts, so 7 wins over 9. A letter, a minus sign or
// more digits than 64 bits can hold gives 0, the same as no serial, so a damaged line makes a
// record older and never newer. A tab may stand in place of the space.
TEST(ReleaseRecordReader, TheFirstSerialLineOrdersTheRecord) {
    const struct {
        const char* text;
        std::uint64_t serial;
    } cases[] = {
        {"# release\n#serial 20261229\n12 0 1 2 3 4 0 ./lib/a.asy\n", 20261229},
        {"#serial 7\r\n#serial 9\n", 7},
        {"12 0 1 2 3 4 0 ./lib/a.asy\n", 0},        // made before records carried one: oldest
        {"#serial x7\n", 0},
        {"#serial -3\n", 0},
        {"#serial 99999999999999999999999\n", 0},
        {"#serials 5\n12 0 1 2 3 4 0 ./lib/#serial 3\n#serial\t4\n", 4}, // another tag, an entry's path
    };
    for (const auto& test : cases) EXPECT_EQ(ReleaseRecordSerial(test.text), test.serial) << test.text;
}

// A refused name gives no path and a reason, an accepted one a path and an empty reason. The first
// folder is matched without regard to case and written in small letters: "./LIB/cmp/standard.dio"
// becomes lib/cmp/standard.dio.
TEST(ReleaseRecordReader, TargetsStayBelowTheirFolder) {
    test_support::ScratchFolder folder("tarvex_update_names_");
    const std::string linked = (folder.path() / "lib/linked").string();
    const struct {
        // A std::string, since a plain pointer would end at the NUL. The length 10 in that case
        // counts "./lib/a" (7), the NUL, the b and the literal's own terminator.
        std::string path;
        const char* target;  // null: refused
        std::string refusal; // why
    } cases[] = {
        {"./lib/sym/a.asy", "lib/sym/a.asy", ""},
        {"./LIB/cmp/standard.dio", "lib/cmp/standard.dio", ""},
        {"./examples/Applications/x.asc", "examples/Applications/x.asc", ""},
        {"./lib/../../.bashrc", nullptr, "the name leaves the library folder"},
        {"./lib/sym/../../x", nullptr, "the name leaves the library folder"},
        {"./../lib/x", nullptr, "the name leaves the library folder"},
        {"./lib//x", nullptr, "the name has an empty or \".\" part"},
        {"./lib/./x", nullptr, "the name has an empty or \".\" part"},
        {"././lib/x", nullptr, "the name has an empty or \".\" part"},
        {"./lib/sym/", nullptr, "the name has an empty or \".\" part"},
        {std::string("./lib/a\0b", 10), nullptr, "the name holds a NUL"},
        {"/etc/passwd", nullptr, "the name is absolute"},
        {".//etc/passwd", nullptr, "the name has an empty or \".\" part"},
        {"lib/sym/a.asy", nullptr, "the name does not begin with \"./\""},
        {"./other/x", nullptr, "the name is not in the library or examples folder"},
        {"./lib", nullptr, "the name is not in the library or examples folder"},
        {"./lib/linked/x.asy", nullptr, linked + " is a symbolic link"},
    };
    // `lib` has to exist before the link is made in it. The folders lib/sym and examples are not
    // created, so the accepted cases also show that a target's folder need not be there yet.
    std::filesystem::create_directories(folder.path() / "lib");
    std::filesystem::create_directory_symlink("/tmp", folder.path() / "lib/linked");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        std::string refusal;
        const auto target = UpdateTargetPath(folder.path(), test.path, &refusal);
        // Compared for accepted names too: the reason has to stay empty there.
        EXPECT_EQ(refusal, test.refusal);
        if (test.target) {
            ASSERT_TRUE(target);
            EXPECT_EQ(*target, folder.path() / test.target);
        } else {
            EXPECT_FALSE(target);
        }
    }
}

TEST(ReleaseRecordReader, GunzipStopsAtItsBound) {
    std::string error;
    const std::string plain(100000, 'z');
    // zlib's own gzip writer is the reference: the bytes below are "hello\n" as gzip writes it.
    const std::string gz("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\x00\x20\x30\x3a\x36\x06\x00\x00\x00", 26);
    ASSERT_TRUE(IsGzipData(gz));
    // The bound is inclusive: the text has 6 bytes, so 6 is enough, and 5 gives a failure rather
    // than a shortened text.
    EXPECT_EQ(GunzipBounded(gz, 6, error).value_or("?"), "hello\n");
    EXPECT_FALSE(GunzipBounded(gz, 5, error));
    // Just 20 of the 26 bytes are given. There is room for 100, so it is the early end of the data
    // that has to make this fail.
    EXPECT_FALSE(GunzipBounded(gz.substr(0, 20), 100, error));
    EXPECT_FALSE(IsGzipData(plain));
}

// A server may send its error page where a file was expected. The cases fix what counts as one: an
// html tag that closes at the start, leading blanks allowed, and then the first title, which alone
// decides.
TEST(ReleaseRecordReader, HtmlErrorPagesAreToldFromFiles) {
    const std::string filler = [] {
        std::string lines;
        for (int i = 0; i < 49; ++i) lines += "<p>line</p>\n";
        return lines;
    }();
    const struct {
        std::string bytes;
        bool errorPage;
    } cases[] = {
        {"\n  <!DOCTYPE html>\n<html><head>\n<title>Page not found</title>\n", true},
        {"<HTML>\r\n<TITLE>404 Not Found</TITLE>\r\n", true},
        {"<html>\n<title>400 Bad Request: Not Found</title>\n", true},
        {"<html>\n<title>Not Found (error)</title>\n", true},
        {"<html>\n" + filler + "<title>404 Not Found</title>\n", true},
        {"<html>\n" + filler + "<p>one more</p>\n<title>404 Not Found</title>\n", false},  // looked too far
        {"<html>\n<title>Not Found</title>\n", false},                                   // no code, no error
        {"<html>\n<title>Library index</title>\n<title>404 Not Found</title>\n", false},  // the first title decides
        {"<html>\n<h1>404 Not Found</h1>\n", false},                                     // no title
        {"Version 4\n<title>404 Not Found</title>\n", false},                             // not a page
        {"<html\n<title>404 Not Found</title>\n", false},                                 // the tag never closes
        {"", false},
    };
    for (const auto& test : cases) EXPECT_EQ(IsHtmlErrorPage(test.bytes), test.errorPage) << test.bytes;
}

} // namespace
} // namespace tarvex
