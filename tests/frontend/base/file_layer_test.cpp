// The front end's file layer on real files: folder chains and paths far longer
// than any fixed buffer, files the user made read-only, UTF-16 output narrowed
// to 8 bits, and the path splitters.
#include "frontend/base/file_layer.h"

#include "engine/core/file_utils.h"
#include "engine/core/tarvex_error.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The path's native bytes are decoded as UTF-8, so the \xC3\xA9 that ends each deep folder name
// becomes the single character U+00E9.
std::wstring Wide(const fs::path& path) { return Utf8ToWide(path.string()); }

class FrontEndFileLayer : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so no test sees another's files. The entry
    // count that ends the UTF-16 test depends on this.
    test_support::ScratchFolder folder{"tarvex_file_layer_"};
};

TEST_F(FrontEndFileLayer, FolderChainsAndCopiesOfAnyPathLength) {
    // 40 levels of 60 characters: about 2.5 KB, past every 1024- and 2048-byte buffer.
    fs::path deep = folder.path();
    // Each level is 59 letters plus a two-byte character: 61 bytes and a separator, so 40 levels
    // add 40 * 62 = 2480 bytes. That leaves the assertion on 2400 below some margin, while every
    // single name stays short enough for the file system.
    for (int i = 0; i < 40; ++i) deep /= std::string(59, static_cast<char>('a' + i % 26)) + "\xC3\xA9";
    const fs::path source = folder.path() / "source.txt";
    folder.Write("source.txt", std::string("payload"));

    // Nothing has created the folders of this chain yet, so the copy succeeds only if CopyFileW
    // makes them itself.
    const std::wstring target = Wide(deep / "copy.txt");
    ASSERT_GT(WideToUTF8String(target).size(), 2400u);
    ASSERT_TRUE(CopyFileW(Wide(source).c_str(), target.c_str()));
    EXPECT_EQ(FileBytes(deep / "copy.txt"), "payload");
    EXPECT_TRUE(FileExistsNonEmpty(target.c_str()));
    EXPECT_EQ(FileSizeW(target.c_str()), 7u);

    const std::wstring renamed = Wide(deep / "renamed.txt");
    EXPECT_EQ(wrename(target.c_str(), renamed.c_str()), 0);
    EXPECT_TRUE(FileExists(renamed.c_str()));
    EXPECT_FALSE(FileExists(target.c_str()));

    // The working folder of such a depth is read back whole.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. It is restored before the assertions
    // because a failing ASSERT_TRUE returns at once and would leave later tests running in the
    // deep folder.
    fs::current_path(deep);
    std::wstring cwd;
    const bool got = GetCwdW(cwd);
    fs::current_path(before);
    ASSERT_TRUE(got);
    EXPECT_EQ(cwd, Wide(deep));

    int depth = 0;
    const std::wstring made = Wide(folder.path() / "x" / "y" / "z");
    MakeFolders(made.c_str(), &depth);
    EXPECT_TRUE(DirectoryExists(made.c_str()));
    // A depth that already stands at 501 makes the call create nothing, although one folder alone
    // is missing; starting from 0, the three levels x/y/z were made.
    depth = 501;
    const std::wstring refused = Wide(folder.path() / "never");
    MakeFolders(refused.c_str(), &depth);
    EXPECT_FALSE(DirectoryExists(refused.c_str()));
}

TEST_F(FrontEndFileLayer, AReadOnlyFileIsNeverMadeWritable) {
    folder.Write("locked.net", std::string("keep"));
    const fs::path locked = folder.path() / "locked.net";
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    const std::wstring path = Wide(locked);

    // Whoever runs the test, the file's permission bits are left as the user set them.
    if (std::FILE* f = OpenForWriteCreatingFolders(path.c_str())) std::fclose(f);
    EXPECT_EQ(fs::status(locked).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
    // The superuser can open the file whatever its mode says, so the refusals below hold for
    // ordinary users only. The check of the permission bits comes first because it holds for both.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    folder.Write("locked.net", std::string("keep"));
    EXPECT_EQ(OpenForWriteCreatingFolders(path.c_str()), nullptr);
    EXPECT_EQ(FileBytes(locked), "keep");

    // Two different failures: here the source is missing, below the source is readable and the
    // protected target is what stops the copy. The target keeps its content in both.
    EXPECT_FALSE(CopyFileW(Wide(folder.path() / "missing").c_str(), path.c_str()));
    folder.Write("other", std::string("new"));
    EXPECT_FALSE(CopyFileW(Wide(folder.path() / "other").c_str(), path.c_str()));
    EXPECT_EQ(FileBytes(locked), "keep");

    // A UTF-16 file the user protected is not rewritten behind the protection either.
    const std::string units("a\0b\0", 4);
    // These are the units of "ab" in UTF-16, low byte first, which could be narrowed if the file
    // were writable; the refusal therefore comes from the permissions. The explicit length 4
    // matters, as a plain C string would end at the first zero byte.
    folder.Write("locked16.asc", units);
    const fs::path locked16 = folder.path() / "locked16.asc";
    fs::permissions(locked16, fs::perms::owner_read);
    EXPECT_FALSE(NarrowFileIfLatin1(Wide(locked16).c_str(), false));
    EXPECT_EQ(FileBytes(locked16), units);
}

TEST_F(FrontEndFileLayer, Utf16FilesBelow256AreNarrowed) {
    const std::wstring latin = Wide(folder.path() / "latin.asc");
    {
        std::FILE* f = OpenForWriteCreatingFolders(latin.c_str());
        ASSERT_NE(f, nullptr);
        // The result counts UTF-16 units, not bytes: 10 for the first line and 13 for the second,
        // newlines included. The 46 bytes expected below are 23 * 2, which leaves no room for a
        // byte order mark.
        EXPECT_EQ(FilePrintfUTF16(f, L"Version %d\nSYMBOL R\u00E9s %ls\n", 4, L"x"), 23u);
        std::fclose(f);
    }
    ::chmod(WideToUTF8String(latin).c_str(), 0640);
    EXPECT_EQ(FileSizeW(latin.c_str()), 46u);
    EXPECT_TRUE(NarrowFileIfLatin1(latin.c_str(), false));
    // U+00E9 becomes the one byte E9, not its two-byte UTF-8 form, so the file shrinks to exactly
    // 23 bytes.
    EXPECT_EQ(FileBytes(folder.path() / "latin.asc"), "Version 4\nSYMBOL R\xE9s x\n");
    // Narrowing must keep the 0640 mode set above, even though the file's content is replaced.
    EXPECT_EQ(fs::status(folder.path() / "latin.asc").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const std::wstring lvs = Wide(folder.path() / "lvs.net");
    {
        std::FILE* f = wfopen(lvs.c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        WriteWideAsUTF16(L"R1 A \u00C9 1K\n", f);
        std::fclose(f);
    }
    // With true as the second argument the text is also lower-cased, beyond ASCII too: U+00C9 is
    // written as the byte E9.
    EXPECT_TRUE(NarrowFileIfLatin1(lvs.c_str(), true));
    EXPECT_EQ(FileBytes(folder.path() / "lvs.net"), "r1 a \xE9 1k\n");

    const std::wstring omega = Wide(folder.path() / "omega.asc");
    {
        std::FILE* f = wfopen(omega.c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(WriteWideAsUTF16(L"R 1\u03A9", f), 4u);
        std::fclose(f);
    }
    // One character above 0xFF, here U+03A9, is enough to leave the whole file alone: its 4 units
    // still take 8 bytes.
    EXPECT_FALSE(NarrowFileIfLatin1(omega.c_str(), false));
    EXPECT_EQ(FileSizeW(omega.c_str()), 8u);

    folder.Write("empty", std::string());
    EXPECT_TRUE(IsEmptyFile(Wide(folder.path() / "empty").c_str()));
    EXPECT_FALSE(NarrowFileIfLatin1(Wide(folder.path() / "empty").c_str(), false));
    // The four entries are latin.asc, lvs.net, omega.asc and empty. A temporary file left behind
    // by narrowing would make it five.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 4);
}

struct PathSplitCase {
    const wchar_t* path;
    const wchar_t* directory;
    const wchar_t* fileName;
};

TEST(FrontEndPaths, SplittingPaths) {
    // The directory keeps its trailing separator, and '\\' separates as well as '/'. Without a
    // separator it is ".". A separator in last place does not split off an empty name: "a/b/"
    // gives the directory "a/" and, as file name, the whole "a/b/".
    const PathSplitCase cases[] = {
        {L"a/b/", L"a/", L"a/b/"}, {L"name", L".", L"name"},          {L"/x/y.asy", L"/x/", L"y.asy"},
        {L"c:\\lib\\r.asy", L"c:\\lib\\", L"r.asy"}, {L"/", L".", L"/"}, {L"", L".", L""},
    };
    for (const PathSplitCase& c : cases) {
        EXPECT_STREQ(PathDirectory(c.path), c.directory) << "case " << (&c - cases);
        EXPECT_STREQ(PathFileName(c.path), c.fileName) << "case " << (&c - cases);
    }
    EXPECT_TRUE(IsAbsolutePath(L"~/x"));
    EXPECT_TRUE(IsAbsolutePath(L"/x"));
    EXPECT_FALSE(IsAbsolutePath(L"x/y"));
    EXPECT_FALSE(IsAbsolutePath(nullptr));
    std::wstring long_(5000, L'q');
    // The returned pointer is copied into a std::wstring within the same expression, while the
    // temporary argument is still alive.
    EXPECT_EQ(std::wstring(PathDirectory((long_ + L"/f").c_str())), long_ + L"/");
}

TEST(FrontEndStrings, FormattingEnvironmentAndPlatformStrings) {
    wchar_t out[4];
    // The size counts the terminator, so 4 leaves room for three characters and a size of 1 for
    // the terminator alone.
    wsnprintf(out, 4, L"%ls", L"abcdef");
    EXPECT_STREQ(out, L"abc");
    wchar_t one[1] = {L'x'};
    wsnprintf(one, 1, L"abc");
    EXPECT_EQ(one[0], 0);

    ::setenv("TARVEX_FILE_LAYER_PROBE", "value\xC3\xA9", 1);
    wchar_t env[4] = L"old";
    // A value that does not fit is cut to three characters and still reported as found. An unset
    // variable returns false and leaves the buffer as it was.
    EXPECT_TRUE(GetEnvW(L"TARVEX_FILE_LAYER_PROBE", env, 4));
    EXPECT_STREQ(env, L"val");
    ::unsetenv("TARVEX_FILE_LAYER_PROBE");
    wchar_t kept[4] = L"old";
    EXPECT_FALSE(GetEnvW(L"TARVEX_FILE_LAYER_PROBE", kept, 4));
    EXPECT_STREQ(kept, L"old");

    EXPECT_EQ(wcsicmp(L"Ab\u00C9", L"aB\u00E9"), 0);
    // Case is folded before ordering: by raw code 'a' (97) would come after 'B' (66).
    EXPECT_LT(wcsicmp(L"a", L"B"), 0);
    EXPECT_EQ(wcsnicmp(L"abcX", L"ABCy", 3), 0);

    DString d;
    const std::u16string units = u"R 10\u03A9\u2028next \U0001F600";
    // U+03A9 gets "Ohm" put in front of it and stays, U+2028 becomes a newline, and the surrogate
    // pair joins into one wide character. The opposite conversion at the end of this test adds no
    // such text.
    EXPECT_STREQ(Utf16UnitsToDString(units, d), L"R 10Ohm\u03A9\nnext \U0001F600");
    d.Set(nullptr);
    EXPECT_STREQ(Utf16UnitsToDString(u"", d), L"");
    d.Set(nullptr); // a DString owns its buffer until it is set to null
    EXPECT_EQ(WideToUtf16Units(L"\u03A9\U0001F600"), u"\u03A9\U0001F600");
}

} // namespace
} // namespace tarvex
