// The installer of the bundled library and examples against archives built in
// the test: first start, a second start with the same bundle, an update with a
// file the user edited, version order, hostile entries, traps in the data
// folder, and the bundle the build makes from this repository.
#include "frontend/install/library_installer.h"

#include "tests/frontend/install/file_tree.h"
#include "tests/frontend/install/test_zip_writer.h"
#include "tests/support/build_facts.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using test_support::FileTreeOf;
using test_support::TestZipWriter;

std::string InstalledText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

fs::perms PermissionsOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

std::vector<fs::path> BackupsOf(const fs::path& path) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(path.parent_path()))
        if (e.path().filename().string().starts_with(path.filename().string() + ".bak-")) found.push_back(e.path());
    return found;
}

std::string Joined(const std::vector<std::string>& messages) {
    std::string all;
    for (const std::string& m : messages) all += m + "\n";
    return all;
}

class BundledLibraryInstall : public ::testing::Test {
protected:
    test_support::ScratchFolder folder{"tarvex_install_"};
    fs::path bundle = folder.path() / "bundle";
    // Parents that a fresh account lacks.
    fs::path data = folder.path() / "home" / ".local" / "share" / "Tarvex";

    // A bundle of version `version` whose resistor symbol and diode models carry
    // `revision`, with a file `extra` in the library when it is given.
    std::error_code ec_;

    void WriteBundle(const std::string& version, const std::string& revision, const std::string& extra = {}) {
        TestZipWriter library;
        if (!extra.empty()) library.File(extra, "Version 4\n");
        library
            .Folder("lib/")
            .Folder("lib/sym/")
            .File("lib/sym/res.asy", "Version 4\nSYMATTR Prefix R\n* " + revision + "\n")
            .File("lib/cmp/standard.dio", ".model TD1 D(Is=1n) * " + revision + "\n" + std::string(3000, '*') + "\n",
                  0100644, true)
            .File("lib/sub/run_me.sh", "exit 0\n", 0107777)
            .File("lib/lib.json", "{\"lib\": \"" + version + "\"}")
            .WriteTo(bundle / "lib.zip");
        TestZipWriter()
            .File("examples/divider.cir", "* divider " + revision + "\nV1 a 0 2\nR1 a 0 1k\n.op\n.end\n")
            .File("examples/examples.json", "{\"examples\": \"" + version + "\"}")
            .WriteTo(bundle / "examples.zip");
        WriteText(bundle / "Tarvex.json", "{\"Lib\": \"" + version + "\", \"Examples\": \"" + version + "\"}");
    }

    InstallOutcome Install() { return InstallBundledLibrary(bundle, data); }

    // The install on a thread of its own: one that does not return in time ends
    // the test program with a failure instead of hanging the suite.
    InstallOutcome InstallWithinLimit() {
        std::packaged_task<InstallOutcome()> task([this] { return Install(); });
        std::future<InstallOutcome> result = task.get_future();
        std::thread(std::move(task)).detach();
        if (result.wait_for(std::chrono::duration<double>(5 * test_support::TimeLimitScale())) !=
            std::future_status::ready) {
            std::fprintf(stderr, "The install did not return.\n");
            std::_Exit(EXIT_FAILURE);
        }
        return result.get();
    }
};

TEST_F(BundledLibraryInstall, FirstStartMakesTheFoldersAndUnpacksBoth) {
    WriteBundle("17.9", "first");
    const InstallOutcome outcome = Install();
    EXPECT_TRUE(outcome.ok) << Joined(outcome.messages);
    EXPECT_TRUE(outcome.messages.empty()) << Joined(outcome.messages);

    EXPECT_EQ(InstalledText(data / "lib/sym/res.asy"), "Version 4\nSYMATTR Prefix R\n* first\n");
    EXPECT_TRUE(InstalledText(data / "lib/cmp/standard.dio").starts_with(".model TD1 D(Is=1n) * first\n"));
    EXPECT_EQ(InstalledText(data / "examples/divider.cir").substr(0, 16), "* divider first\n");
    EXPECT_EQ(InstalledText(data / "lib/lib.json"), "{\"lib\": \"17.9\"}");
    // Modes are masked: plain files 0644, executables 0755, never set-id or sticky bits.
    EXPECT_EQ(PermissionsOf(data / "lib/sym/res.asy"), fs::perms(0644));
    EXPECT_EQ(PermissionsOf(data / "lib/sub/run_me.sh"), fs::perms(0755));
}

TEST_F(BundledLibraryInstall, ASecondStartWithTheSameBundleChangesNothing) {
    WriteBundle("17.9", "first");
    ASSERT_TRUE(Install().ok);
    // The user's edit survives, and no file is written again.
    WriteText(data / "lib/sym/res.asy", "my own resistor\n");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* name : {"lib/sym/res.asy", "lib/cmp/standard.dio", "lib/.installed", "examples/divider.cir"})
        fs::last_write_time(data / name, old);

    const InstallOutcome again = Install();
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.messages.empty()) << Joined(again.messages);
    EXPECT_EQ(InstalledText(data / "lib/sym/res.asy"), "my own resistor\n");
    for (const char* name : {"lib/sym/res.asy", "lib/cmp/standard.dio", "lib/.installed", "examples/divider.cir"})
        EXPECT_EQ(fs::last_write_time(data / name), old) << name;
    EXPECT_TRUE(BackupsOf(data / "lib/sym/res.asy").empty());
}

TEST_F(BundledLibraryInstall, ANewerBundleUpdatesAndKeepsTheUsersEditedFile) {
    WriteBundle("17.9", "first");
    ASSERT_TRUE(Install().ok);
    WriteText(data / "lib/cmp/standard.dio", ".model MINE D(Is=2n)\n");
    WriteText(data / "lib/sym/mine.asy", "Version 4\n");

    WriteBundle("17.10", "second"); // newer: runs of digits compare as numbers
    const InstallOutcome outcome = Install();
    EXPECT_TRUE(outcome.ok) << Joined(outcome.messages);

    // The untouched file is replaced silently; the edited one after a backup.
    EXPECT_EQ(InstalledText(data / "lib/sym/res.asy"), "Version 4\nSYMATTR Prefix R\n* second\n");
    EXPECT_TRUE(BackupsOf(data / "lib/sym/res.asy").empty());
    EXPECT_TRUE(InstalledText(data / "lib/cmp/standard.dio").starts_with(".model TD1 D(Is=1n) * second\n"));
    const std::vector<fs::path> backups = BackupsOf(data / "lib/cmp/standard.dio");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(InstalledText(backups[0]), ".model MINE D(Is=2n)\n");
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_NE(outcome.messages[0].find(backups[0].string()), std::string::npos) << outcome.messages[0];
    // A file the archive does not hold stays; both records carry the new version.
    EXPECT_EQ(InstalledText(data / "lib/sym/mine.asy"), "Version 4\n");
    EXPECT_EQ(InstalledText(data / "lib/lib.json"), "{\"lib\": \"17.10\"}");
    EXPECT_EQ(InstalledText(data / "examples/examples.json"), "{\"examples\": \"17.10\"}");

    // The backup is not backed up again at the next update.
    WriteBundle("17.11", "third");
    EXPECT_TRUE(Install().messages.empty());
    EXPECT_EQ(BackupsOf(data / "lib/cmp/standard.dio").size(), 1u);
}

TEST_F(BundledLibraryInstall, OnlyAnOlderOrMissingCopyIsReplaced) {
    WriteBundle("2.0", "installed");
    ASSERT_TRUE(Install().ok);
    WriteBundle("1.9", "older bundle");
    EXPECT_TRUE(Install().messages.empty());
    EXPECT_EQ(InstalledText(data / "lib/sym/res.asy"), "Version 4\nSYMATTR Prefix R\n* installed\n");

    // A library folder without its record is always installed over; an edited file is kept first.
    fs::remove(data / "lib/lib.json");
    WriteText(data / "lib/sym/res.asy", "edited\n");
    const InstallOutcome outcome = Install();
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(InstalledText(data / "lib/sym/res.asy"), "Version 4\nSYMATTR Prefix R\n* older bundle\n");
    ASSERT_EQ(BackupsOf(data / "lib/sym/res.asy").size(), 1u);
    EXPECT_EQ(InstalledText(BackupsOf(data / "lib/sym/res.asy")[0]), "edited\n");

    // A bundle record without versions gives no order: nothing is unpacked over a recorded copy.
    WriteText(bundle / "Tarvex.json", "{}");
    WriteText(data / "lib/lib.json", "{\"lib\": \"0.1\"}");
    EXPECT_TRUE(Install().messages.empty());
}

struct HostileArchiveCase {
    const char* what;
    TestZipWriter archive;
};

TEST_F(BundledLibraryInstall, HostileEntriesLeaveEverythingUnwritten) {
    const std::string good = "Version 4\n";
    auto withGoodEntry = [&] { return TestZipWriter().File("lib/sym/good.asy", good); };
    const HostileArchiveCase cases[] = {
        {"absolute name", withGoodEntry().File(folder.path().string() + "/evil", "x")},
        {"parent folder", withGoodEntry().File("lib/../../evil", "x")},
        {"leading parent", withGoodEntry().File("../evil", "x")},
        {"backslashes", withGoodEntry().File("lib\\..\\..\\evil", "x")},
        {"dot part", withGoodEntry().File("lib/./evil", "x")},
        {"empty part", withGoodEntry().File("lib//evil", "x")},
        {"outside the top folder", withGoodEntry().File("examples/evil", "x")},
        {"symbolic link", withGoodEntry().Symlink("lib/evil", folder.path().string())},
        {"device node", withGoodEntry().File("lib/evil", "", 020644)},
        {"NUL in the name", withGoodEntry().File(std::string("lib/evil\0x", 10), "x")},
        {"the installer's own record", withGoodEntry().File("lib/.installed", "x")},
        {"encrypted entry", withGoodEntry().File("lib/evil", "x").WithFlags(1)},
        {"wrong checksum", withGoodEntry().File("lib/evil", std::string(500, 'x'), 0100644, true).WithWrongChecksum()},
    };
    for (const HostileArchiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        c.archive.WriteTo(bundle / "lib.zip");
        const InstallOutcome outcome = Install();
        EXPECT_FALSE(outcome.ok);
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_NE(outcome.messages[0].find("lib.zip"), std::string::npos) << outcome.messages[0];
        EXPECT_FALSE(fs::exists(data / "lib/sym/good.asy"));
        for (const auto& e : fs::recursive_directory_iterator(folder.path()))
            EXPECT_EQ(e.path().filename().string().find("evil"), std::string::npos) << e.path();
    }

    // Not an archive at all, or one cut short: a message, no crash.
    WriteText(bundle / "lib.zip", "PK\x03\x04 not really");
    EXPECT_FALSE(Install().ok);
    std::string cut = withGoodEntry().Bytes();
    WriteText(bundle / "lib.zip", cut.substr(0, cut.size() - 30));
    EXPECT_FALSE(Install().ok);
}

TEST_F(BundledLibraryInstall, TrapsInTheDataFolderEndTheirEntryWithAMessageAndTheRestGoesOn) {
    const fs::path outside = folder.path() / "outside";
    const std::string longName = "lib/sym/" + std::string(300, 'n') + ".asy";
    // Fits the file system, but the backup name does not.
    const std::string nearlyTooLong = "lib/sym/" + std::string(245, 'm') + ".asy";
    const struct {
        const char* what;
        std::string extra; // a further library file of the bundle
        std::function<void()> setUp;
        std::string message; // part of a message
        bool needsPermissions = false;
    } cases[] = {
        {"folder linked elsewhere", {}, [&] { fs::create_directory_symlink(outside, data / "lib/sym"); },
         (data / "lib/sym").string() + " is a symbolic link"},
        {"folder linked to itself", {}, [&] { fs::create_directory_symlink(data / "lib/sym", data / "lib/sym"); },
         (data / "lib/sym").string() + " is a symbolic link"},
        {"file linked elsewhere", {}, [&] {
             fs::create_directories(data / "lib/sym");
             fs::create_symlink(outside / "res.asy", data / "lib/sym/res.asy");
         }, (data / "lib/sym/res.asy").string() + " is a symbolic link"},
        {"over-long name part", longName, [] {}, "File name too long"},
        {"over-long backup name", nearlyTooLong, [&] { WriteText(data / nearlyTooLong, "the user's own\n"); },
         "Could not keep a backup of " + (data / nearlyTooLong).string()},
        {"file where a folder belongs", {}, [&] { WriteText(data / "lib/sym", "a file\n"); },
         (data / "lib/sym").string() + " is not a folder"},
        {"folder that cannot be searched", {}, [&] {
             fs::create_directories(data / "lib/sym");
             fs::permissions(data / "lib/sym", fs::perms::none);
         }, "Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions do not bind the superuser.
        if (c.needsPermissions && ::geteuid() == 0) continue;
        if (fs::exists(data / "lib/sym", ec_)) fs::permissions(data / "lib/sym", fs::perms::owner_all, ec_);
        fs::remove_all(data);
        fs::remove_all(outside);
        WriteText(outside / "res.asy", "not the library's\n");
        fs::create_directories(data / "lib");
        WriteBundle("17.9", "first", c.extra);
        c.setUp();
        const auto outsideBefore = FileTreeOf(outside);

        const InstallOutcome outcome = InstallWithinLimit();
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(Joined(outcome.messages).find(c.message), std::string::npos) << Joined(outcome.messages);
        // The other entries and the other archive are installed; nothing outside changed.
        EXPECT_TRUE(InstalledText(data / "lib/cmp/standard.dio").starts_with(".model TD1 D(Is=1n) * first\n"));
        EXPECT_EQ(InstalledText(data / "examples/divider.cir").substr(0, 16), "* divider first\n");
        EXPECT_EQ(FileTreeOf(outside), outsideBefore);
        // Without its record the library is tried again at the next start.
        EXPECT_FALSE(fs::exists(data / "lib/lib.json"));
    }
}

TEST_F(BundledLibraryInstall, ManyRefusedEntriesAreCountedNotEachShown) {
    // Every message is an alert at start: a linked folder of a big library names five files and counts the rest.
    TestZipWriter archive;
    for (int i = 0; i < 12; ++i) archive.File("lib/sym/s" + std::to_string(i) + ".asy", "Version 4\n");
    archive.File("lib/lib.json", "{\"lib\": \"1\"}").WriteTo(bundle / "lib.zip");
    fs::create_directories(data / "lib");
    fs::create_directories(folder.path() / "outside");
    fs::create_directory_symlink(folder.path() / "outside", data / "lib/sym");
    const InstallOutcome outcome = InstallWithinLimit();
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(outcome.messages.size(), 6u) << Joined(outcome.messages);
    EXPECT_EQ(outcome.messages.back(), "7 more files of the bundled lib.zip were not installed.");
    EXPECT_TRUE(fs::is_empty(folder.path() / "outside"));
}

TEST(BuiltBundle, InstallsTheRepositorysLibraryAndExamples) {
    test_support::ScratchFolder folder{"tarvex_built_bundle_"};
    const fs::path data = folder.path() / "Tarvex";
    const InstallOutcome outcome = InstallBundledLibrary(TARVEX_BUNDLE_DIR, data);
    EXPECT_TRUE(outcome.ok) << Joined(outcome.messages);
    for (const char* name : {"res", "cap", "ind", "diode", "voltage", "current", "npn", "pnp", "nmos", "pmos"})
        EXPECT_TRUE(InstalledText(data / "lib/sym" / (std::string(name) + ".asy")).starts_with("Version 4\n")) << name;
    for (const char* name : {"standard.dio", "standard.bjt", "standard.mos", "standard.jft"})
        EXPECT_NE(InstalledText(data / "lib/cmp" / name).find(".model "), std::string::npos) << name;
    EXPECT_FALSE(InstalledText(data / "examples/divider.cir").empty());
    EXPECT_TRUE(fs::exists(data / "lib/lib.json"));
    EXPECT_TRUE(InstallBundledLibrary(TARVEX_BUNDLE_DIR, data).messages.empty());
}

} // namespace
} // namespace tarvex
