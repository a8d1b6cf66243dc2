/*
 * These tests pin down the file and path helpers: environment and tilde expansion, wide-to-UTF-8
 * file opening, in-place text conversion, replacing a file behind a hidden temporary, clearing
 * leftovers, and making temporary names. Tests that touch the disk share a fixture that builds a
 * fresh directory and deletes it afterwards, so they can count directory entries to prove nothing
 * stray remains. Several checks compare pointers rather than text, because an unchanged path is
 * handed back as the caller's own pointer. Process-wide state such as variables, umask and
 * resource limits is put back by the test that changes it.
 */
#include "engine/core/dstring.h"
#include "engine/core/file_utils.h"
#include "engine/core/path_expand.h"
#include "engine/core/platform_shims.h"
#include "engine/core/temp_files.h"
#include "engine/core/tarvex_error.h"
#include "tests/core/utf16_bytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex;
using tarvex::test_support::Utf16Le;
namespace fs = std::filesystem;

namespace {

// Sets (or unsets) an environment variable for the life of the object.
class EnvGuard {
public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // stop being valid once the variable changes. A null value means the variable is to be absent.
    EnvGuard(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Guards in one scope are destroyed in reverse order, so several guards on the same name
    // unwind step by step: each puts back what it found, and the outermost restores the real
    // value.
    ~EnvGuard() {
        if (m_old) setenv(m_name.c_str(), m_old->c_str(), 1);
        else unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // Empty when the variable did not exist, which is different from existing with no text; the
    // destructor unsets in the first case and sets in the second.
    std::optional<std::string> m_old;
};

class FileUtils : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters with the chosen suffix, so the template has to
        // be a writable array and not a string literal.
        char folder[] = "/tmp/tarvex_files_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_dir = folder;
    }
    void TearDown() override {
        // The error_code overloads keep cleanup from throwing. Owner rights come back first, as
        // remove_all cannot list or empty a directory its owner may not read, write or search.
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }
    // A file that cannot be opened reads as no bytes at all, so an empty result alone does not
    // show that the file exists.
    std::string Bytes(const std::string& name) const {
        std::ifstream in(m_dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes have reached
    // the file when this returns. An existing file is truncated.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
    }
    std::wstring WDir() const { return Utf8ToWide(m_dir); }

    std::string m_dir;
};

} // namespace

TEST(ExpandEnvVars, BothReferenceFormsAndUnchangedCases) {
    EnvGuard a("TVX_A", "/Users/a");
    // The value itself holds a reference, so expanding TVX_B takes a second pass: $TVX_B becomes
    // ${TVX_A}/b and then /Users/a/b.
    EnvGuard b("TVX_B", "${TVX_A}/b");
    EnvGuard unset("TVX_UNSET", nullptr);
    EXPECT_STREQ(ExpandEnvVars(L"$TVX_A/x"), L"/Users/a/x");
    EXPECT_STREQ(ExpandEnvVars(L"${TVX_A}/x"), L"/Users/a/x");
    EXPECT_STREQ(ExpandEnvVars(L"${TVX_A}"), L"/Users/a");
    // The dot ends the unbraced name, so TVX_A is looked up and ".lib" stays as literal text.
    EXPECT_STREQ(ExpandEnvVars(L"$TVX_A.lib"), L"/Users/a.lib");
    EXPECT_STREQ(ExpandEnvVars(L"$TVX_B/c/$TVX_A/d"), L"/Users/a/b/c//Users/a/d");

    // An unbraced name that runs to the end of the string is not expanded, though the braced form
    // in the same place is. EXPECT_EQ on wchar_t pointers compares addresses, so these checks
    // demand the very same pointer back, not an equal copy.
    const wchar_t* ending = L"/p/$TVX_A";
    EXPECT_EQ(ExpandEnvVars(ending), ending);
    const wchar_t* open = L"${TVX_A/x";
    EXPECT_EQ(ExpandEnvVars(open), open);
    const wchar_t* missing = L"$TVX_UNSET/x";
    EXPECT_EQ(ExpandEnvVars(missing), missing);
    const wchar_t* escaped = L"\\$TVX_A/x";
    EXPECT_EQ(ExpandEnvVars(escaped), escaped);
    // The text is two backslashes and then the reference. The dollar sign directly after a
    // backslash stays literal even though that backslash follows another; the later, unescaped
    // reference is still expanded.
    EXPECT_STREQ(ExpandEnvVars(L"\\\\$TVX_A/x$TVX_A/"), L"\\\\$TVX_A/x/Users/a/");
    EXPECT_EQ(ExpandEnvVars(nullptr), nullptr);
}

TEST(ExpandEnvVars, SelfReferenceAndRunawayGrowthEndUnchanged) {
    // Each of these would expand without end. TVX_SELF gains "/x" per pass, TVX_P and TVX_Q turn
    // into each other while slashes pile up, and TVX_GROW doubles its references. The original
    // pointer must come back, not a half-expanded text.
    EnvGuard self("TVX_SELF", "$TVX_SELF/x");
    EnvGuard p("TVX_P", "$TVX_Q/");
    EnvGuard q("TVX_Q", "$TVX_P/");
    EnvGuard grow("TVX_GROW", "${TVX_GROW}${TVX_GROW}/");
    for (const wchar_t* path : {L"$TVX_SELF/y", L"$TVX_P/y", L"$TVX_GROW/y"}) EXPECT_EQ(ExpandEnvVars(path), path);
}

TEST(ExpandEnvVars, EarlierResultCanBeExpandedAgain) {
    EnvGuard a("TVX_A", "/Users/a");
    EnvGuard later("TVX_LATER", nullptr);
    // The first reference is expanded; the unset second one stops the expansion there.
    const wchar_t* first = ExpandEnvVars(L"$TVX_A/$TVX_LATER/");
    EXPECT_STREQ(first, L"/Users/a/$TVX_LATER/");
    EnvGuard set("TVX_LATER", "tail");
    // The input here is itself an earlier result, so the new text must be built in different
    // storage from the text being read.
    EXPECT_STREQ(ExpandEnvVars(first), L"/Users/a/tail/");
    EXPECT_STREQ(first, L"/Users/a/$TVX_LATER/"); // the other buffer took the new result
}

TEST(ExpandTilde, HomeAndUserForms) {
    // The trailing slash is deliberate: joining must not double it for "~/x", and "~" alone must
    // drop it.
    EnvGuard home("HOME", "/Users/a/");
    std::wstring buffer;
    EXPECT_STREQ(ExpandTilde(L"~/x", buffer), L"/Users/a/x");
    EXPECT_STREQ(ExpandTilde(L"~", buffer), L"/Users/a");
    // A tilde counts only as the first character; elsewhere the path comes back by the same
    // pointer.
    const wchar_t* plain = L"x/~";
    EXPECT_EQ(ExpandTilde(plain, buffer), plain);
    EXPECT_EQ(ExpandTilde(nullptr, buffer), nullptr);

    struct passwd* root = getpwnam("root");
    ASSERT_NE(root, nullptr);
    // getpwnam returns storage that a later lookup may overwrite, so the home directory is copied
    // out before ExpandTilde handles "~root".
    std::wstring rootHome = Utf8ToWide(root->pw_dir);
    EXPECT_EQ(std::wstring(ExpandTilde(L"~root/x", buffer)), rootHome + L"/x");
    const wchar_t* stranger = L"~no_such_user_tvx/x";
    EXPECT_EQ(ExpandTilde(stranger, buffer), stranger);

    // A home of 5001 characters shows that the result grows with its input instead of being cut to
    // a fixed path length.
    std::string longHome = "/" + std::string(5000, 'h');
    EnvGuard longer("HOME", longHome.c_str());
    EXPECT_EQ(std::wstring(ExpandTilde(L"~/tail", buffer)), Utf8ToWide(longHome) + L"/tail");

    EnvGuard none("HOME", "");
    const wchar_t* tilde = L"~/x";
    EXPECT_EQ(ExpandTilde(tilde, buffer), tilde);
}

TEST(GetEnvWide, DecodesUtf8) {
    EnvGuard value("TVX_U", "/tmp/\xc3\xa9t\xc3\xa9");
    EnvGuard unset("TVX_UNSET", nullptr);
    EXPECT_STREQ(GetEnvWide(L"TVX_U"), L"/tmp/\u00e9t\u00e9");
    EXPECT_EQ(GetEnvWide(L"TVX_UNSET"), nullptr);
    DString into;
    // The old text is put in first so that the null expected next proves an unset variable clears
    // the string instead of leaving it alone.
    into.Set(L"old");
    GetEnvInto(into, L"TVX_UNSET");
    EXPECT_EQ(into.m_str, nullptr);
    GetEnvInto(into, L"TVX_U");
    EXPECT_STREQ(into.m_str, L"/tmp/\u00e9t\u00e9");
    into.Set(nullptr);
}

TEST_F(FileUtils, OpenExpandedPathsReachTheFileSystemAsUtf8) {
    EnvGuard dir("TVX_DIR", m_dir.c_str());
    std::FILE* f = OpenExpandedPathW(L"$TVX_DIR/\u00e9\u20ac.txt", L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hi", f);
    std::fclose(f);
    // U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC, so the name on disk is checked byte by
    // byte, independently of the wide helpers.
    EXPECT_EQ(Bytes("\xc3\xa9\xe2\x82\xac.txt"), "hi");

    EnvGuard home("HOME", m_dir.c_str());
    f = OpenExpandedPath(L"~/\u00e9\u20ac.txt", L"rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The previous call has just opened this same file through "~", so the null comes from the
    // tilde being taken literally and not from a missing file.
    EXPECT_EQ(OpenExpandedPathW(L"~/\u00e9\u20ac.txt", L"rb"), nullptr); // no "~" in this form
    EXPECT_EQ(OpenExpandedPathW(nullptr, L"rb"), nullptr);

    // Mode characters are masked to 7 bits: U+00F7 reads as 'w'.
    f = FopenWideMode((WDir() + L"/masked").c_str(), L"\u00f7b");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(IsRegularFile((WDir() + L"/masked").c_str()));

    EXPECT_EQ(wunlink((WDir() + L"/\u00e9\u20ac.txt").c_str()), 0);
    EXPECT_FALSE(fs::exists(m_dir + "/\xc3\xa9\xe2\x82\xac.txt"));
}

TEST_F(FileUtils, RemoveTruncateAndWriteAll) {
    Write("r.txt", "x");
    std::wstring path = WDir() + L"/r.txt";
    EXPECT_TRUE(RemoveFileNoThrow(path.c_str()));
    EXPECT_FALSE(RemoveFileNoThrow(path.c_str()));
    EXPECT_FALSE(RemoveFileNoThrow(nullptr));

    std::FILE* f = std::fopen((m_dir + "/t.bin").c_str(), "wb");
    char data[100];
    std::memset(data, 'z', sizeof data);
    // The result is the number of bytes not written, so 0 means success.
    EXPECT_EQ(FwriteAll(data, 1, sizeof data, f), 0u);
    // The 100 bytes may still sit in the stdio buffer. They have to be flushed before the cut, or
    // fclose would write them afterwards and the file would end up 100 bytes long instead of 10.
    EXPECT_EQ(TruncateFile(f, 10), 0);
    std::fclose(f);
    EXPECT_EQ(Bytes("t.bin"), std::string(10, 'z'));

    f = std::fopen((m_dir + "/t.bin").c_str(), "rb");
    // The stream is read-only, so nothing is written and 4 * 5 = 20 comes back: the shortfall is
    // counted in bytes, not in items.
    EXPECT_EQ(FwriteAll(data, 4, 5, f), 20u);
    std::fclose(f);
}

TEST_F(FileUtils, ConvertUtf16ToUtf8) {
    // One character for each UTF-8 length from one to four bytes; the last is a surrogate pair in
    // UTF-16 and must merge into a single four-byte sequence.
    std::u16string text = u"A\u00e9\u20ac\U0001F600\n";
    Write("log.txt", Utf16Le(text));
    ::chmod((m_dir + "/log.txt").c_str(), 0640);
    EXPECT_TRUE(ConvertFileUtf16ToUtf8((WDir() + L"/log.txt").c_str()));
    EXPECT_EQ(Bytes("log.txt"), "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n");
    struct stat st;
    ASSERT_EQ(::stat((m_dir + "/log.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Three bytes cannot be whole 16-bit units, so the conversion is refused and the file keeps
    // its content.
    Write("odd.txt", "abc");
    EXPECT_FALSE(ConvertFileUtf16ToUtf8((WDir() + L"/odd.txt").c_str()));
    EXPECT_EQ(Bytes("odd.txt"), "abc");
    EXPECT_FALSE(ConvertFileUtf16ToUtf8((WDir() + L"/none.txt").c_str()));
}

TEST_F(FileUtils, ConvertHandlesAPairAcrossTheReadChunk) {
    // 32767 units of 'a', then a surrogate pair whose halves straddle byte 65536.
    std::u16string text(32767, u'a');
    // The 'a' units fill bytes 0 to 65533, the high surrogate takes 65534 and 65535, and the low
    // one starts at 65536. A 64 KiB read ends between them, so the high half has to be carried
    // into the next chunk.
    text += u"\U0001F600b";
    Write("big.txt", Utf16Le(text));
    EXPECT_TRUE(ConvertFileUtf16ToUtf8((WDir() + L"/big.txt").c_str()));
    EXPECT_EQ(Bytes("big.txt"), std::string(32767, 'a') + "\xf0\x9f\x98\x80" + "b");
}

TEST_F(FileUtils, FailedConversionKeepsTheOldFile) {
    // 8000 bytes of input give 4000 bytes of output, well beyond the 100-byte limit set below. The
    // file must be written before that limit applies.
    std::string original = Utf16Le(std::u16string(4000, u'x'));
    Write("keep.txt", original);
    // A file-size limit makes the write of the new file fail (works for root too).
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignoring it turns the oversized write into an ordinary
    // error that the converter can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool converted = ConvertFileUtf16ToUtf8((WDir() + L"/keep.txt").c_str());
    // Limit and handler are restored before the checks, so that test output going to a file is not
    // cut off as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(converted);
    EXPECT_EQ(Bytes("keep.txt"), original);
    int entries = 0;
    for (auto& entry : fs::directory_iterator(m_dir)) ++entries, (void)entry;
    EXPECT_EQ(entries, 1); // no temporary file left behind
}

TEST_F(FileUtils, StatusQueries) {
    Write("f", "1");
    EXPECT_TRUE(IsRegularFile((WDir() + L"/f").c_str()));
    EXPECT_FALSE(IsRegularFile(WDir().c_str()));
    EXPECT_FALSE(IsRegularFile(nullptr));
    EXPECT_FALSE(IsRegularFile(L""));
    EXPECT_TRUE(DirectoryExists(WDir().c_str()));
    EXPECT_TRUE(DirectoryExists((WDir() + L"/").c_str()));
    EXPECT_TRUE(DirectoryExists(L"/"));
    EXPECT_FALSE(DirectoryExists((WDir() + L"/f").c_str()));
    EXPECT_FALSE(DirectoryExists(nullptr));
    EXPECT_FALSE(DirectoryExists(L""));
}

TEST_F(FileUtils, ANewReplacingFileTakesTheUsualModeLessTheUmask) {
    // An ordinary new file asks for 0666, and 0666 with the bits of 027 cleared is 0640. The mask
    // is process-wide, so the result of Open is kept in a variable and the old mask restored
    // before an assertion can leave the test. Commit therefore runs under the restored mask, yet
    // the mode must follow the one in force at Open.
    const mode_t old = ::umask(027);
    ReplacingFile file;
    const bool opened = file.Open(m_dir + "/new.txt");
    ::umask(old);
    ASSERT_TRUE(opened);
    ASSERT_EQ(std::fputs("text", file.get()), 1);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(fs::status(m_dir + "/new.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileUtils, AReplacingFileAppearsWholeAtCommitAndKeepsTheOldPermissions) {
    Write("out.txt", "old");
    ASSERT_EQ(::chmod((m_dir + "/out.txt").c_str(), 0640), 0);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(m_dir + "/out.txt"));
    ASSERT_EQ(std::fputs("new text", file.get()), 1);
    // Flushing pushes the new bytes out to the temporary, so the unchanged old file below is not
    // merely an effect of buffering.
    std::fflush(file.get());
    // Until the commit a reader sees the old file; the new one lies beside it, hidden.
    EXPECT_EQ(Bytes("out.txt"), "old");
    // Sharing the target's directory also means sharing its file system, which a rename needs.
    EXPECT_EQ(file.temporary().parent_path(), fs::path(m_dir));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(file.temporary().filename().string().rfind(".out.txt.", 0), 0u);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Bytes("out.txt"), "new text");
    EXPECT_EQ(fs::status(m_dir + "/out.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // An abandoned file leaves the old one, and nothing else, behind.
    ASSERT_TRUE(file.Open(m_dir + "/out.txt"));
    std::fputs("lost", file.get());
    file.Abandon();
    EXPECT_EQ(Bytes("out.txt"), "new text");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

// A file put in place at once is written at its name from then on, with the
// old file's permissions and nothing hidden beside it; a name that became
// something else meanwhile is not replaced.
TEST_F(FileUtils, AReplacingFilePutInPlaceAtOnceIsWrittenAtItsName) {
    Write("out.txt", "old");
    ASSERT_EQ(::chmod((m_dir + "/out.txt").c_str(), 0640), 0);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(m_dir + "/out.txt"));
    ASSERT_TRUE(file.Place());
    // After Place the file has its final name, so there is no temporary path left to report.
    EXPECT_TRUE(file.temporary().empty());
    EXPECT_EQ(Bytes("out.txt"), "");
    ASSERT_EQ(std::fputs("new text", file.get()), 1);
    std::fflush(file.get());
    EXPECT_EQ(Bytes("out.txt"), "new text");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Bytes("out.txt"), "new text");
    EXPECT_EQ(fs::status(m_dir + "/out.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Nothing has this name yet, so Open succeeds; the directory created next takes the name
    // before Place can.
    ASSERT_TRUE(file.Open(m_dir + "/later.txt"));
    fs::create_directory(m_dir + "/later.txt");
    bool notRegular = false;
    EXPECT_FALSE(file.Place(&notRegular));
    EXPECT_TRUE(notRegular);
    file.Abandon();
    EXPECT_TRUE(fs::is_empty(m_dir + "/later.txt"));
    // The two entries are out.txt and the directory, so Abandon removed the temporary that could
    // not be placed.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

// What a killed writer left beside its files goes; a temporary that a live
// writer holds open, other users' files, whatever is no regular file and every
// name that only looks alike stay.
TEST_F(FileUtils, StaleTemporariesOfTheNamedFilesAloneAreRemoved) {
    struct Case {
        const char* name;
        bool removed;
    };
    // A leftover is a dot, the file's name, another dot and exactly six letters or digits. The
    // rejected names each break one part: five or seven characters, a dash, no leading dot, a
    // trailing tilde, no suffix, or a base name that is not asked for.
    const Case files[] = {
        {".deck.raw.AbC123", true},   {".deck.log.x9Y8z7", true},   {".deck.op.raw.Q1w2E3", true},
        {".deck.raw.AbC12", false},   {".deck.raw.AbC1234", false}, {".deck.raw.AbC-23", false},
        {"deck.raw.AbC123", false},   {".deck.raw.AbC123~", false}, {".other.raw.AbC123", false},
        {".deck.raw", false},         {"deck.raw", false},          {".deck.cir.AbC123", false},
    };
    for (const Case& c : files) Write(c.name, "left");
    // These suffixes have six valid characters, so the names match and only the file type keeps
    // the entries from being removed. The link points to a regular file, which would fool a check
    // that follows links.
    const std::string fifo = m_dir + "/.deck.raw.Fifo12", link = m_dir + "/.deck.log.Link12",
                      folder = m_dir + "/.deck.raw.Dir123";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink(m_dir + "/deck.raw", link);
    fs::create_directory(folder);
    std::string live;
    // The returned descriptor stays open until late in the test and plays the part of a writer
    // that is still running.
    const int held = MakeHiddenTemporary(m_dir, "deck.raw", live);
    ASSERT_GE(held, 0);
    ASSERT_EQ(fs::path(live).parent_path(), fs::path(m_dir));
    // Root can hand a file to another user; such a file is never taken.
    const bool foreign = ::geteuid() == 0;
    if (foreign) {
        Write(".deck.raw.Other1", "theirs");
        // The suffix "Other1" is a valid one, so ownership is all that sets this file apart from a
        // stale temporary.
        ASSERT_EQ(::chown((m_dir + "/.deck.raw.Other1").c_str(), 65534, 65534), 0);
    }

    RemoveStaleTemporaries({m_dir + "/deck.raw", m_dir + "/deck.op.raw", m_dir + "/deck.log"});
    for (const Case& c : files) EXPECT_EQ(fs::exists(m_dir + "/" + c.name), !c.removed) << c.name;
    // symlink_status looks at the entry itself; plain status would follow the link and report on
    // its target.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(Bytes("deck.raw"), "left");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(live));
    if (foreign) {
        EXPECT_EQ(Bytes(".deck.raw.Other1"), "theirs");
    }
    // Once its writer has gone, the temporary is a stale one.
    ::close(held);
    RemoveStaleTemporaries({m_dir + "/deck.raw"});
    // Same name, same content: closing the descriptor is the one thing that changed since the
    // earlier call left it in place.
    EXPECT_FALSE(fs::exists(live));
}

// Names that stand for something else than a regular file: none is written
// through, replaced or waited on, and nothing is left beside it.
TEST_F(FileUtils, NamesOfAnythingButARegularFileAreRefusedAndLeftAsTheyAre) {
    Write("target.txt", "kept");
    const std::string fifo = m_dir + "/fifo", link = m_dir + "/link", dangling = m_dir + "/dangling",
                      folder = m_dir + "/folder";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink(m_dir + "/target.txt", link);
    // Opening a dangling link with creation allowed would normally create its target, so
    // nowhere.txt must still be missing afterwards.
    fs::create_symlink(m_dir + "/nowhere.txt", dangling);
    fs::create_directory(folder);
    // Opening a FIFO for writing normally blocks until a reader appears, so a helper that opened
    // it carelessly would hang here instead of failing.
    for (const std::string& name : {fifo, link, dangling, folder}) {
        SCOPED_TRACE(name);
        bool notRegular = false;
        fs::path temporary;
        EXPECT_EQ(OpenReplacingFile(name, temporary, "wb", &notRegular), nullptr);
        EXPECT_TRUE(notRegular);
        EXPECT_TRUE(temporary.empty());
        // Reset so that the second helper has to report the refusal itself.
        notRegular = false;
        EXPECT_EQ(OpenRegularFileInPlace(name, "r+b", true, &notRegular), nullptr);
        EXPECT_TRUE(notRegular);
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    EXPECT_EQ(fs::read_symlink(link), fs::path(m_dir + "/target.txt"));
    EXPECT_FALSE(fs::exists(m_dir + "/nowhere.txt"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Bytes("target.txt"), "kept");
    // The five entries are target.txt, the FIFO, both links and the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 5);
    // A device node: what an engine running as root once replaced by a plain file.
    bool notRegular = false;
    fs::path temporary;
    EXPECT_EQ(OpenReplacingFile("/dev/null", temporary, "wb", &notRegular), nullptr);
    EXPECT_TRUE(notRegular);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FileUtils, AFileKeptAtItsNameIsMadeEmptiedAndReopened) {
    const std::string path = m_dir + "/grow.raw";
    std::FILE* f = OpenRegularFileInPlace(path, "w+b", true);
    ASSERT_NE(f, nullptr);
    std::fputs("first", f);
    std::fclose(f);
    f = OpenRegularFileInPlace(path, "r+b", false);
    ASSERT_NE(f, nullptr);
    // "r+b" starts at offset 0, so without the seek " second" would overwrite "first" instead of
    // following it.
    std::fseek(f, 0, SEEK_END);
    std::fputs(" second", f);
    std::fclose(f);
    EXPECT_EQ(Bytes("grow.raw"), "first second");
    f = OpenRegularFileInPlace(path, "w+b", true);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(Bytes("grow.raw"), "");
    // With false as the third argument a missing file is not created, and the open fails.
    EXPECT_EQ(OpenRegularFileInPlace(m_dir + "/missing.raw", "r+b", false), nullptr);
}

TEST_F(FileUtils, AFileKeptAtItsNameIsRemadeWithItsModeAndAReadOnlyOneIsRefused) {
    const std::string path = m_dir + "/kept.raw";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("the last run", f);
        std::fclose(f);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::FILE* f = OpenRegularFileInPlace(path, "w+b", true);
    ASSERT_NE(f, nullptr);
    std::fputs("this run", f);
    std::fclose(f);
    EXPECT_EQ(Bytes("kept.raw"), "this run");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 07777 also covers the set-id and sticky bits, so none of these may appear on the
    // reopened file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Root may write a read-only file; anyone else is refused it, as an emptying open refuses it.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        // The directory is still writable, so deleting and recreating the file would work. The
        // refusal must therefore come from the file's own mode, and before its content is touched.
        EXPECT_EQ(OpenRegularFileInPlace(path, "w+b", true), nullptr);
        EXPECT_EQ(Bytes("kept.raw"), "this run");
    }
}

TEST(MakePath, JoinsDirectoryNameAndExtension) {
    // A slash on both sides of the join collapses to one.
    EXPECT_STREQ(MakePath(L"/a/", L"/b", L".asy"), L"/a/b.asy");
    EXPECT_STREQ(MakePath(L"/a", L"./b", nullptr), L"/a/b");
    EXPECT_STREQ(MakePath(nullptr, L"/b", nullptr), L"b");
    // With no directory to join to, a leading "./" is kept, whereas a leading slash is dropped.
    EXPECT_STREQ(MakePath(nullptr, L"./b", nullptr), L"./b");
    EXPECT_STREQ(MakePath(L"/a", nullptr, L".x"), L"/a/.x");
    // The joined path would have 4 + 1 + 2040 + 2 = 2047 characters, or 2048 with the terminator.
    std::wstring longName(2040, L'n');
    EXPECT_STREQ(MakePath(L"/abc", longName.c_str(), L".x"), L"");
}

TEST(NarrowText, Utf8PathsLatin1ExportAndAtol) {
    EXPECT_STREQ(WideToNarrowStatic(L"/d/\u00e9\u20ac"), "/d/\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(WideToNarrowStatic(nullptr), nullptr);

    // U+00E9 fits in one Latin-1 byte and U+20AC does not, so it is spelled out. U+00FF is spelled
    // out too, although Latin-1 has a code for it.
    EXPECT_STREQ(ToLatin1Static(L"a\u00e9\u20ac\u00ff"), "a\xe9(U+20AC)(U+00FF)");
    // Each omega grows to the eight characters "(U+03A9)", so 3000 of them need 24000 bytes.
    std::wstring longText(3000, L'\u03a9');
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "(U+03A9)";
    EXPECT_EQ(std::string(ToLatin1Static(longText.c_str())), expected);
    EXPECT_EQ(ToLatin1Static(nullptr), nullptr);

    EXPECT_EQ(AtolWide(L"  -42x"), -42);
    EXPECT_EQ(AtolWide(L"+17"), 17);
    EXPECT_EQ(AtolWide(L"x1"), 0);
    // Values out of range are clamped to the nearest limit and do not wrap.
    EXPECT_EQ(AtolWide(L"99999999999999999999"), LONG_MAX);
    EXPECT_EQ(AtolWide(L"-99999999999999999999"), LONG_MIN);
    // With a 64-bit long the digits alone exceed LONG_MAX by one, so reading them as positive and
    // negating afterwards would overflow.
    EXPECT_EQ(AtolWide(L"-9223372036854775808"), LONG_MIN);
    EXPECT_EQ(AtolWide(nullptr), 0);
}

TEST_F(FileUtils, TempFilesAreCreatedAndKept) {
    // The folder does not exist, so the file is made in the system's temporary folder instead,
    // with "tmp" standing in for the null prefix.
    const wchar_t* name = MakeTempPath(L"/no/such/folder", nullptr);
    ASSERT_NE(name, nullptr);
    std::wstring path = name;
    std::wstring folder = fs::is_directory("/var/tmp") ? L"/var/tmp/" : L"/tmp/";
    EXPECT_EQ(path.substr(0, folder.size() + 3), folder + L"tmp");
    EXPECT_EQ(path.size(), folder.size() + 3 + 11);
    struct stat st;
    ASSERT_EQ(::stat(WideToUtf8(path).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    // This file lies outside the fixture's directory, so TearDown would not remove it.
    EXPECT_TRUE(RemoveFileNoThrow(path.c_str()));

    // The three trailing slashes must shrink to one in the result.
    std::wstring inDir = MakeTempPath((WDir() + L"///").c_str(), L"\u00e9p");
    EXPECT_EQ(inDir.substr(0, WDir().size() + 3), WDir() + L"/\u00e9p");
    EXPECT_TRUE(IsRegularFile(inDir.c_str()));

    std::wstring first = MakeTempFileName(WDir().c_str(), L"tv");
    std::wstring second = MakeTempFileName(WDir().c_str(), L"tv");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, WDir().size() + 3), WDir() + L"/tv");
    EXPECT_TRUE(IsRegularFile(first.c_str()));
    EXPECT_TRUE(IsRegularFile(second.c_str()));

    std::wstring fallback = MakeTempFileName(nullptr, nullptr);
    EXPECT_EQ(fallback.substr(0, folder.size() + 3), folder + L"tmp");
    EXPECT_TRUE(RemoveFileNoThrow(fallback.c_str()));

    const std::wstring original = WDir() + L"/\u00e9XXXXXX";
    // MkstempWide writes the chosen name back into its argument, so it gets a copy and the
    // original stays available for comparison.
    std::wstring templ = original;
    int fd = MkstempWide(templ.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_NE(templ, original);
    // The accented letter is one wide character but two UTF-8 bytes, so the new suffix must be
    // written back by wide position, not by byte offset.
    EXPECT_EQ(templ.substr(0, templ.size() - 6), original.substr(0, original.size() - 6));
    EXPECT_TRUE(IsRegularFile(templ.c_str()));

    std::wstring viaTempnam = TempnamWide(WDir().c_str(), L"tn");
    EXPECT_TRUE(IsRegularFile(viaTempnam.c_str()));
}

TEST(PlatformShims, CrcStubsAndSort) {
    const char digits[] = "123456789";
    EXPECT_EQ(Crc32(0, digits, 9), 0xCBF43926u);
    // Passing the first result as the seed continues the sum, so 4 bytes and then 5 give the same
    // value as all 9 at once.
    EXPECT_EQ(Crc32(Crc32(0, digits, 4), digits + 4, 5), 0xCBF43926u);
    EXPECT_EQ(Crc32(7, nullptr, 0), 7u);

    EXPECT_EQ(GetFPUControlWord(), 0x27Fu);
    NoOpHook(0x37F);
    EXPECT_EQ(OpenUrlStream(L"http://127.0.0.1/x.lib", 1), nullptr);

    int values[] = {5, -1, 3, 3, 0};
    EXPECT_EQ(SortArray(values, 5, sizeof(int),
                        [](const void* a, const void* b) {
                            int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
                            // Comparing this way yields -1, 0 or 1 without the overflow that x - y
                            // could cause.
                            return (x > y) - (x < y);
                        }),
              0);
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[4], 5);

    std::uint64_t memory = GetPhysicalMemory();
    EXPECT_GT(memory, 0u);
    EXPECT_EQ(GetPhysicalMemoryQuarter(), memory / 4);
}
