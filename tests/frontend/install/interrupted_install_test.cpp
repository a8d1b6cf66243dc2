// Installs and updates killed half-way, each in a process of its own: a library
// update against the HTTPS server of these tests and a bundle install run by
// this program as a child, the first start of the tarvex program itself, each
// killed (SIGKILL, by a preloaded library) after a given number of files moved
// into the library or into the staging folder. The next start of the tarvex
// program must leave the library wholly old or wholly new, with nothing of the
// switch left behind.
#include "engine/core/tarvex_error.h"
#include "frontend/install/file_fingerprint.h"
#include "frontend/install/library_installer.h"
#include "frontend/install/library_update.h"
#include "frontend/install/update_security.h"
#include "tests/frontend/install/file_tree.h"
#include "tests/frontend/install/test_https_server.h"
#include "tests/frontend/install/test_zip_writer.h"
#include "tests/support/build_facts.h"
#include "tests/support/child_process.h"
#include "tests/support/user_home_folder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using test_support::FileTreeOf;
using test_support::GzipForTest;
using test_support::ProcessEnd;
using test_support::StartProcess;
using test_support::WaitForProcess;
using test_support::TestHttpsServer;
using test_support::TestSigningKey;
using test_support::TestZipWriter;
using Tree = std::map<std::string, std::string>;

constexpr const char* kChildTest = "InstallChildProcess.DISABLED_InstallsWhatItsEnvironmentNames";

// Runs the program to its end (see StartProcess), output to `log`.
ProcessEnd RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& extra,
                      const fs::path& folder, const fs::path& log, double seconds) {
    return WaitForProcess(StartProcess(args, extra, folder, log, log), seconds);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The preloaded library that kills a process after its n-th rename into `folder`.
std::vector<std::string> KillAfterRenames(const fs::path& folder, int n) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {
        "LD_PRELOAD=" TARVEX_KILL_AFTER_RENAMES_LIBRARY, "TARVEX_KILL_RENAMES_INTO=" + folder.string() + "/",
        "TARVEX_KILL_AFTER_RENAMES=" + std::to_string(n),
        // A sanitized program wants its run-time library first; the preloaded one comes before it.
        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
}

// Where a process is killed, or one of its moves fails, and what the library is after the next start.
struct KillPoint {
    const char* what;
    const char* killFolder; // the renames into data/<folder> are counted; null: not killed
    int killAfter;
    const char* failFolder; // the rename into data/<folder> numbered failNumber fails
    int failNumber;
    bool endsNew; // wholly new, else wholly old
};

// 302 files are staged in each test below: 300, a third file (a database, or the
// version record) and the record of what was installed.
const KillPoint kKillPoints[] = {
    {"killed while it stages the new files", "update/new", 150, nullptr, 0, false},
    {"killed after the first file put in place", "lib", 1, nullptr, 0, true},
    {"killed after 50 files put in place", "lib", 50, nullptr, 0, true},
    {"killed after 150 files put in place", "lib", 150, nullptr, 0, true},
    {"the 100th move fails: the switch is undone", nullptr, 0, "lib", 100, false},
    {"killed while it undoes a failed switch", "update/new", 302 + 50, "lib", 100, false},
};

std::vector<std::string> ChildEnvironment(const fs::path& data, const KillPoint& point) {
    std::vector<std::string> environment = KillAfterRenames(
        data / (point.killFolder ? point.killFolder : "none"), point.killFolder ? point.killAfter : 0);
    if (point.failFolder)
        environment.insert(environment.end(),
                           {"TARVEX_FAIL_RENAMES_INTO=" + (data / point.failFolder).string() + "/",
                            "TARVEX_FAIL_RENAME_NUMBER=" + std::to_string(point.failNumber)});
    environment.push_back(std::string("TARVEX_TEST_INSTALL_DATA=") + data.string());
    environment.push_back(std::string("TARVEX_TEST_INSTALL_SUCCEEDS=") + (point.failFolder ? "0" : "1"));
    return environment;
}

// Backup names carry the time they were made: compared without it.
Tree WithoutBackupTimes(const Tree& tree) {
    Tree out;
    for (const auto& [name, content] : tree) {
        const std::size_t at = name.find(".bak-");
        out[at == std::string::npos ? name : name.substr(0, at + 4)] = content;
    }
    return out;
}

Tree Below(const Tree& tree, const std::string& top) {
    Tree out;
    for (const auto& [name, content] : tree)
        if (name.starts_with(top)) out[name] = content;
    return out;
}

class InterruptedInstall : public ::testing::Test {
protected:
    test_support::UserHomeFolder home;
    fs::path data = home.path() / ".local/share/Tarvex";
    fs::path work = home.path() / "work";
    fs::path log = home.path() / "processes.log";

    InterruptedInstall() {
        fs::create_directories(work);
        std::ofstream(work / "divider.cir") << "* divider\nV1 a 0 2\nR1 a b 1k\nR2 b 0 1k\n.op\n.end\n";
    }

    void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // This program again, running only the child's body with the environment given.
    ProcessEnd RunChild(const std::vector<std::string>& environment) {
        std::error_code ec;
        const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
        return RunProcess(
            {self, "--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + kChildTest},
            environment, work, log, 120);
    }

    // The next start: a batch run of a small deck, which finishes or undoes what was left first.
    void StartTarvexBatch() {
        const ProcessEnd end =
            RunProcess({test_support::TarvexProgram(), "-b", "divider.cir"}, {}, work, log, 60);
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.status, 0) << ReadAll(log);
        EXPECT_EQ(ReadAll(work / "divider.log").empty(), false);
    }

    // Nothing of a switch stays behind a start.
    void ExpectNothingStaged() { EXPECT_FALSE(fs::exists(data / "update")) << ReadAll(log); }

    // A child killed is killed by the preloaded library; one of which a move
    // failed reports it and ends, and then nothing of its switch is left.
    void ExpectChildEnd(const ProcessEnd& end, const KillPoint& point) {
        ASSERT_TRUE(end.ended);
        if (point.killFolder) {
            EXPECT_EQ(end.signal, SIGKILL) << ReadAll(log);
            return;
        }
        EXPECT_EQ(end.status, 0) << ReadAll(log);
        EXPECT_NE(ReadAll(log).find("Input/output error"), std::string::npos) << ReadAll(log);
        ExpectNothingStaged();
    }
};

// The child's part of the tests below, not a test of its own: it runs in a
// process they start, with the preloaded library that kills it.
TEST(InstallChildProcess, DISABLED_InstallsWhatItsEnvironmentNames) {
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string(text ? text : "");
    };
    const std::string kind = value("TARVEX_TEST_INSTALL_KIND");
    const bool succeeds = value("TARVEX_TEST_INSTALL_SUCCEEDS") == "1";
    if (kind == "update") {
        LibraryUpdateRequest request;
        request.server = {value("TARVEX_TEST_UPDATE_SERVER"), value("TARVEX_TEST_UPDATE_CA"),
                          value("TARVEX_TEST_UPDATE_KEY")};
        request.dataDir = value("TARVEX_TEST_INSTALL_DATA");
        UpdateReporter reporter;
        std::wstring last;
        reporter.status = [&](const std::wstring& text) { last = text; };
        EXPECT_EQ(RunLibraryUpdate(request, reporter), succeeds ? UpdateEnd::kSucceeded : UpdateEnd::kFailed);
        std::printf("%s\n", WideToUtf8(last).c_str());
    } else if (kind == "bundle") {
        const InstallOutcome outcome =
            InstallBundledLibrary(value("TARVEX_TEST_INSTALL_BUNDLE"), value("TARVEX_TEST_INSTALL_DATA"));
        EXPECT_EQ(outcome.ok, succeeds);
        for (const std::string& message : outcome.messages)
            std::printf("%s\n", message.c_str());
    } else {
        ADD_FAILURE() << "no TARVEX_TEST_INSTALL_KIND";
    }
}

std::string RecordLine(const std::string& path, const std::string& content) {
    const FileFingerprint print = FingerprintOfBytes(content);
    char line[160];
    std::snprintf(line, sizeof line, "%llu 0 0x%x %x %x %x 0 ", static_cast<unsigned long long>(print.size),
                  print.a, print.b, print.c, print.d);
    return "#sha256 " + Sha256Hex(content) + "\n" + line + path + "\n";
}

std::string Numbered(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", i);
    return text;
}

TEST_F(InterruptedInstall, AKilledUpdateLeavesTheLibraryWhollyOldOrWhollyNewAfterTheNextStart) {
    TestHttpsServer server(home.path() / "server.pem");
    TestSigningKey key;
    // 300 new files: 150 that replace the user's and 150 that are not there yet,
    // besides a part database, whose replaced copy is kept. `fresh` is the
    // library the whole update makes, with the record's serial beside it.
    Tree old = {{"lib/", ""}, {"lib/sym/", ""}, {"lib/cmp/", ""}};
    Tree fresh = old;
    std::string record = "#serial 7\n";
    const auto publish = [&](const std::string& name, const std::string& content) {
        record += RecordLine("./" + name, content);
        server.Serve("/fieldsync_17_1/" + name, content);
        fresh[name] = content;
    };
    for (int i = 0; i < 150; ++i) {
        old["lib/sym/f" + Numbered(i) + ".asy"] = "Version 4\n* old " + Numbered(i) + "\n";
        publish("lib/sym/f" + Numbered(i) + ".asy", "Version 4\n* new " + Numbered(i) + "\n");
    }
    old["lib/cmp/standard.dio"] = fresh["lib/cmp/standard.dio.bak"] = ".model D1 D(Is=1n)\n";
    publish("lib/cmp/standard.dio", ".model D1 D(Is=2n)\n");
    fresh["lib/sub/"] = "";
    for (int i = 0; i < 150; ++i)
        publish("lib/sub/n" + Numbered(i) + ".lib", "* new library " + Numbered(i) + "\n");
    fresh["release.json"] = "{\"serial\": \"7\"}\n";
    const std::string gz = GzipForTest(record);
    server.Serve("/fieldsync_17_1/release.log.gz", gz);
    server.Serve("/fieldsync_17_1/release.log.gz.sig", key.SignatureHex(gz));
    LibraryUpdateRequest request;
    request.server = {server.Address(), (home.path() / "server.pem").string(), key.PublicKeyHex()};
    request.dataDir = data;

    for (const KillPoint& point : kKillPoints) {
        SCOPED_TRACE(point.what);
        fs::remove_all(data);
        for (const auto& [name, content] : old)
            if (name.back() != '/') Write(data / name, content);
        // Left beside a file by an update of an earlier version that died.
        Write(data / "lib/sym/f000.asy.replaced-by-update", "Version 4\n* older still\n");
        const Tree before = FileTreeOf(data);

        std::vector<std::string> environment = ChildEnvironment(data, point);
        environment.insert(environment.end(), {"TARVEX_TEST_INSTALL_KIND=update",
                                               "TARVEX_TEST_UPDATE_SERVER=" + server.Address(),
                                               "TARVEX_TEST_UPDATE_CA=" + request.server.caFile,
                                               "TARVEX_TEST_UPDATE_KEY=" + key.PublicKeyHex()});
        ExpectChildEnd(RunChild(environment), point);
        // It died half-way through the switch: the journal says what is left to
        // do, and the library is neither old nor new. Any other way, it is old.
        const Tree left = FileTreeOf(data);
        const bool inSwitch = fs::exists(data / "update/journal");
        if (inSwitch) {
            EXPECT_NE(Below(left, "lib/"), Below(before, "lib/"));
            EXPECT_NE(WithoutBackupTimes(Below(left, "lib/")), Below(fresh, "lib/"));
        } else {
            EXPECT_EQ(Below(left, "lib/"), Below(before, "lib/"));
            EXPECT_FALSE(fs::exists(data / "release.json"));
        }

        StartTarvexBatch();
        ExpectNothingStaged();
        Tree expected = point.endsNew ? fresh : before;
        expected["lib/sym/f000.asy.replaced-by-update"] = "Version 4\n* older still\n";
        EXPECT_EQ(WithoutBackupTimes(FileTreeOf(data)), WithoutBackupTimes(expected));

        // After a finished switch the next update fetches nothing but the record,
        // and takes away the file the older update left.
        if (!point.endsNew) continue;
        const std::size_t requests = server.Requests().size();
        std::vector<std::wstring> statuses;
        UpdateReporter reporter;
        reporter.status = [&](const std::wstring& text) { statuses.push_back(text); };
        ASSERT_EQ(RunLibraryUpdate(request, reporter), UpdateEnd::kSucceeded);
        EXPECT_EQ(statuses.back(), L"Models successfully updated.");
        EXPECT_EQ(server.Requests().size() - requests, 2u);
        EXPECT_EQ(WithoutBackupTimes(FileTreeOf(data)), fresh);
    }
}

TEST_F(InterruptedInstall, AKilledBundleInstallLeavesTheLibraryWhollyOldOrWhollyNewAfterTheNextStart) {
    // Version 1 has 150 symbols; version 2 changes them all and adds 150 more.
    const auto writeBundle = [&](const fs::path& bundle, const std::string& version, int count) {
        TestZipWriter library;
        for (int i = 0; i < count; ++i)
            library.File("lib/sym/b" + Numbered(i) + ".asy",
                         "Version 4\n* version " + version + " " + Numbered(i) + "\n");
        library.File("lib/lib.json", "{\"lib\": \"" + version + "\"}").WriteTo(bundle / "lib.zip");
        TestZipWriter()
            .File("examples/examples.json", "{\"examples\": \"1\"}")
            .WriteTo(bundle / "examples.zip");
        Write(bundle / "Tarvex.json", "{\"Lib\": \"" + version + "\", \"Examples\": \"1\"}");
    };
    const fs::path first = home.path() / "bundle1", second = home.path() / "bundle2";
    writeBundle(first, "1", 150);
    writeBundle(second, "2", 300);
    // Version 1 installed, with a symbol the user edited, which version 2 keeps under a backup name.
    const auto installFirst = [&](const fs::path& folder) {
        fs::remove_all(folder);
        ASSERT_TRUE(InstallBundledLibrary(first, folder).ok);
        Write(folder / "lib/sym/b007.asy", "my own\n");
    };
    const fs::path reference = home.path() / "reference";
    installFirst(reference);
    const Tree before = FileTreeOf(reference);
    ASSERT_TRUE(InstallBundledLibrary(second, reference).ok);
    const Tree fresh = WithoutBackupTimes(FileTreeOf(reference));
    ASSERT_EQ(fresh.at("lib/sym/b007.asy.bak"), "my own\n");

    for (const KillPoint& point : kKillPoints) {
        SCOPED_TRACE(point.what);
        installFirst(data);
        std::vector<std::string> environment = ChildEnvironment(data, point);
        environment.insert(environment.end(), {"TARVEX_TEST_INSTALL_KIND=bundle",
                                               "TARVEX_TEST_INSTALL_BUNDLE=" + second.string()});
        ExpectChildEnd(RunChild(environment), point);

        StartTarvexBatch();
        ExpectNothingStaged();
        EXPECT_EQ(WithoutBackupTimes(FileTreeOf(data)), point.endsNew ? fresh : before);
        // The next start of the windowed program installs only what is still old.
        EXPECT_TRUE(InstallBundledLibrary(second, data).ok);
        EXPECT_EQ(WithoutBackupTimes(FileTreeOf(data)), fresh);
    }
}

TEST_F(InterruptedInstall, AFirstStartKilledWhileItInstallsTheBundleIsFinishedByTheNextStart) {
    if (!test_support::TarvexProgramHasWindows()) GTEST_SKIP() << "a build without windows";
    // An author release ends once its start is done: the start installs the bundle and quits.
    const std::vector<std::string> start = {test_support::TarvexProgram(), "-AuthorRelease"};
    const std::vector<std::string> offscreen = {"QT_QPA_PLATFORM=offscreen"};

    const test_support::UserHomeFolder clean;
    ProcessEnd end = RunProcess(start, offscreen, work, log, 60);
    ASSERT_TRUE(end.ended);
    ASSERT_EQ(end.status, 0) << ReadAll(log);
    const fs::path cleanData = clean.path() / ".local/share/Tarvex";
    const Tree fresh = FileTreeOf(cleanData);
    ASSERT_TRUE(fresh.contains("lib/lib.json"));
    ASSERT_TRUE(fresh.contains("examples/examples.json"));

    for (const int after : {1, 20}) {
        SCOPED_TRACE(after);
        fs::remove_all(cleanData);
        std::vector<std::string> environment = KillAfterRenames(cleanData / "lib", after);
        environment.push_back(offscreen[0]);
        end = RunProcess(start, environment, work, log, 60);
        ASSERT_TRUE(end.ended);
        ASSERT_EQ(end.signal, SIGKILL) << ReadAll(log);
        EXPECT_TRUE(fs::exists(cleanData / "update/journal"));
        EXPECT_FALSE(fs::exists(cleanData / "lib/lib.json"));

        end = RunProcess(start, offscreen, work, log, 60);
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.status, 0) << ReadAll(log);
        EXPECT_FALSE(fs::exists(cleanData / "update"));
        EXPECT_EQ(FileTreeOf(cleanData), fresh);
    }
}

} // namespace
} // namespace tarvex
