// The library update and the software check against an HTTPS server on
// 127.0.0.1 that the test starts, with a certificate and a signing key the test
// makes: only differing files are fetched and installed; a tampered file, a bad
// signature, a name that is not plain or leaves the library, an older record
// and a server that is not set are refused with the library left as it was, as
// it is after a failure half-way through the install; a file the server
// withholds is named, and an update of which nothing came says so.
#include "frontend/install/library_update.h"

#include "engine/core/tarvex_error.h"
#include "frontend/install/file_fingerprint.h"
#include "frontend/install/update_security.h"
#include "tests/frontend/install/file_tree.h"
#include "tests/frontend/install/test_https_server.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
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
using test_support::TestHttpsServer;
using test_support::TestSigningKey;

// Tests fill this by position, so the order of the fields matters: {"./lib/sym/b.asy", "new b\n",
// false, true} is an uncompressed file that the record lists and the server withholds.
struct ServedFile {
    std::string path;    // record path "./..."
    std::string content; // as installed
    bool compressed = false;
    bool withheld = false; // in the record, but the server answers 404
};

// Builds the two record lines of one file. The path and the compressed flag come from `file`, but
// size, checksums and digest come from `content`, which lets a test sign for bytes other than
// those it serves. The digest line has to come first, because the reader gives a digest to the
// entry that follows it.
std::string RecordLine(const ServedFile& file, const std::string& content) {
    const FileFingerprint print = FingerprintOfBytes(content);
    // The numbers need at most 63 characters: 20 for the size, 34 for the four hex values with one
    // 0x, and 9 for the flag, the fixed 0 and the spaces. The path has no fixed limit, so it is
    // appended outside this buffer.
    char line[160];
    std::snprintf(line, sizeof line, "%llu %d 0x%x %x %x %x 0 ", static_cast<unsigned long long>(print.size),
                  file.compressed ? 1 : 0, print.a, print.b, print.c, print.d);
    return "#sha256 " + Sha256Hex(content) + "\n" + line + file.path + "\n";
}

class LibraryUpdateServerTest : public ::testing::Test {
protected:
    // `m_data` is named here but not created. It comes into being with the first Place() or the
    // first install, and AnEmptyServerSettingMakesNoRequest relies on that.
    LibraryUpdateServerTest() : m_folder("tarvex_update_"), m_server(m_folder.path() / "server.pem") {
        m_data = m_folder.path() / "data";
        m_request.server = {m_server.Address(), (m_folder.path() / "server.pem").string(), m_key.PublicKeyHex()};
        m_request.dataDir = m_data;
    }

    void Place(const std::string& name, const std::string& content) { m_folder.Write("data/" + name, content); }

    // Serves the files and a record of them, signed; `recordContent` replaces a
    // file's content in the record (what the server should have sent).
    void Publish(const std::vector<ServedFile>& files, const std::map<std::string, std::string>& recordContent = {},
                 std::optional<int> serial = std::nullopt) {
        // The serial goes on a line of its own before the entries; without `serial` the line is
        // left out, which the reader takes as serial 0.
        std::string record = "# test release\n";
        if (serial) record += "#serial " + std::to_string(*serial) + "\n";
        // A record path becomes a URL by dropping its first character, the dot: "./lib/sym/a.asy"
        // is served as "/fieldsync_17_1/lib/sym/a.asy". Bodies served by an earlier Publish() stay
        // in place unless the same URL is published again.
        for (const ServedFile& file : files) {
            const auto other = recordContent.find(file.path);
            record += RecordLine(file, other == recordContent.end() ? file.content : other->second);
            const std::string url = "/fieldsync_17_1" + file.path.substr(1);
            // This comes after the record line was added, so a withheld file is still listed and
            // signed for while its URL answers 404.
            if (file.withheld) continue;
            // A compressed file is served under its name plus ".gz", but the record describes the
            // unpacked content.
            if (file.compressed) m_server.Serve(url + ".gz", GzipForTest(file.content));
            else m_server.Serve(url, file.content);
        }
        // The signature covers the gzip bytes as they are sent, not the text inside them.
        // Compressing once and keeping the result makes sure that the served bytes are the signed
        // ones.
        m_record = GzipForTest(record);
        m_server.Serve("/fieldsync_17_1/release.log.gz", m_record);
        m_server.Serve("/fieldsync_17_1/release.log.gz.sig", m_key.SignatureHex(m_record) + "\n");
    }

    // Clearing the statuses first makes `m_statuses.back()` the last word of this run. The
    // server's request log is not cleared, so it adds up over several calls in one test.
    UpdateEnd Update() {
        m_statuses.clear();
        UpdateReporter reporter;
        reporter.status = [this](const std::wstring& text) { m_statuses.push_back(text); };
        return RunLibraryUpdate(m_request, reporter);
    }

    // Requests so far, in the order they came, without those for the record and its signature. The
    // count covers the server's whole life, not the last update.
    std::vector<std::string> FileRequests() const {
        std::vector<std::string> files;
        for (const std::string& path : m_server.Requests())
            if (path.find("release.log") == std::string::npos) files.push_back(path);
        return files;
    }

    // The order of the members matters. The folder has to exist before the server writes its
    // certificate there, and since members are destroyed in reverse, the server's thread has ended
    // before the folder goes.
    test_support::ScratchFolder m_folder;
    TestHttpsServer m_server;
    TestSigningKey m_key;
    fs::path m_data;
    LibraryUpdateRequest m_request;
    // The gzip bytes from the latest Publish(), kept so that a test can sign the same bytes with
    // another key or serve other bytes under their signature.
    std::string m_record;
    std::vector<std::wstring> m_statuses;
};

// Six files are published and four are fetched. same.asy is left out because its content already
// agrees, and keep.asc because it lies in examples/Other: it differs from the record, yet the
// local text must survive.
TEST_F(LibraryUpdateServerTest, FetchesAndInstallsOnlyTheFilesThatDiffer) {
    Place("lib/sym/same.asy", "Version 4\nSymbolType CELL\n");
    Place("lib/sym/old.asy", "Version 4\nold\n");
    Place("lib/cmp/standard.dio", ".model D1 D(Is=1n)\n");
    Place("examples/Other/keep.asc", "not in any update\n");
    Publish({{"./lib/sym/same.asy", "Version 4\nSymbolType CELL\n"},
             {"./lib/sym/old.asy", "Version 4\nnew\n"},
             {"./lib/sub/added.lib", std::string(20000, 'q') + "\n", true},
             {"./lib/cmp/standard.dio", ".model D1 D(Is=2n)\n"},
             {"./examples/Applications/amp.asc", "Version 4\nSHEET 1 880 680\n"},
             {"./examples/Other/keep.asc", "changed upstream\n"}});

    ASSERT_EQ(Update(), UpdateEnd::kSucceeded);
    // back() on an empty vector is undefined, so the test has to stop here if no status came.
    ASSERT_FALSE(m_statuses.empty());
    EXPECT_EQ(m_statuses.back(), L"Models successfully updated.");
    // Comparing whole vectors checks the order too: files are asked for in the order of the
    // record, and the compressed one by its .gz name.
    EXPECT_EQ(FileRequests(), (std::vector<std::string>{"/fieldsync_17_1/lib/sym/old.asy",
                                                        "/fieldsync_17_1/lib/sub/added.lib.gz",
                                                        "/fieldsync_17_1/lib/cmp/standard.dio",
                                                        "/fieldsync_17_1/examples/Applications/amp.asc"}));
    const auto tree = FileTreeOf(m_data);
    EXPECT_EQ(tree.at("lib/sym/old.asy"), "Version 4\nnew\n");
    EXPECT_EQ(tree.at("lib/sub/added.lib"), std::string(20000, 'q') + "\n");
    EXPECT_EQ(tree.at("lib/cmp/standard.dio"), ".model D1 D(Is=2n)\n");
    EXPECT_EQ(tree.at("examples/Applications/amp.asc"), "Version 4\nSHEET 1 880 680\n");
    EXPECT_EQ(tree.at("examples/Other/keep.asc"), "not in any update\n");
    // The replaced database is kept under a backup name; no work files stay behind.
    int backups = 0;
    // The rest of the backup's name is not fixed, so it is found by its prefix. The comparison
    // adds 1 only if the backup holds the old text, so a total of 1 means exactly one correct
    // backup.
    for (const auto& [name, content] : tree)
        if (name.starts_with("lib/cmp/standard.dio.bak-")) backups += content == ".model D1 D(Is=1n)\n";
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(fs::exists(m_data / "update"));

    // A second update finds nothing to fetch.
    ASSERT_EQ(Update(), UpdateEnd::kSucceeded);
    // The log still holds the four requests of the first run, so a count of 4 means the second run
    // added none.
    EXPECT_EQ(FileRequests().size(), 4u);
}

// The cases share one data folder and one snapshot, so a case that leaves something behind makes
// the later ones fail as well. Most cases list the good a.asy beside the bad entry, to show that a
// good file is not installed on its own.
TEST_F(LibraryUpdateServerTest, RefusesWhatTheRecordDoesNotVouchFor) {
    const struct {
        const char* what;
        std::vector<ServedFile> files;
        // Content to sign for instead of the content served, by record path. In the error page
        // case the body sent has 7 + 7 + 13 + 8 + 1 = 36 bytes, the size named in the expected
        // status, while the record speaks for the 5 bytes of "good\n".
        std::map<std::string, std::string> recordContent;
        bool badSignature;
        // The number before the bracket is the refused entry's place in the record: 1 for the name
        // without "./", which is listed first, and 2 where a.asy stands before the bad entry.
        std::wstring status; // the start of the last status
    } cases[] = {
        {"a tampered file", {{"./lib/sym/a.asy", "fine\n"}, {"./lib/sym/b.asy", "evil\n"}},
         {{"./lib/sym/b.asy", "good\n"}}, false, L"2] The downloaded ./lib/sym/b.asy does not match"},
        {"a server's error page in place of a file",
         {{"./lib/sym/a.asy", "fine\n"}, {"./lib/sym/b.asy", "<html>\n<title>404 Not Found</title>\n"}},
         {{"./lib/sym/b.asy", "good\n"}}, false, L"2] Trouble downloading update file ./lib/sym/b.asy size=36"},
        {"a bad signature", {{"./lib/sym/a.asy", "fine\n"}}, {}, true, L"The release record is not signed"},
        {"a name with ..", {{"./lib/sym/a.asy", "fine\n"}, {"./lib/../escaped.txt", "x\n"}}, {}, false,
         L"2] Refused ./lib/../escaped.txt: the name leaves the library folder. Nothing was installed."},
        // Names the update would not use are no less wrong in a record.
        {"an absolute name", {{"./lib/sym/a.asy", "fine\n"}, {"/lib/sym/escaped.txt", "x\n"}}, {}, false,
         L"2] Refused /lib/sym/escaped.txt: the name is absolute. Nothing was installed."},
        {"a name with ./ twice", {{"./lib/sym/a.asy", "fine\n"}, {"././lib/escaped.txt", "x\n"}}, {}, false,
         L"2] Refused ././lib/escaped.txt: the name has an empty or \".\" part. Nothing was installed."},
        {"a name without ./", {{"lib/sym/escaped.txt", "x\n"}, {"./lib/sym/a.asy", "fine\n"}}, {}, false,
         L"1] Refused lib/sym/escaped.txt: the name does not begin with \"./\". Nothing was installed."},
        {"a name through a link", {{"./lib/sym/a.asy", "fine\n"}, {"./lib/linked/escaped.txt", "x\n"}}, {}, false,
         L"2] Refused ./lib/linked/escaped.txt: " + Utf8ToWide((m_data / "lib/linked").string()) +
             L" is a symbolic link. Nothing was installed."},
    };
    Place("lib/sym/a.asy", "original a\n");
    Place("lib/sym/b.asy", "original b\n");
    // The link leads to the scratch folder above `data`, so a file written through it would appear
    // there as escaped.txt, which is looked for after each case. The two files placed before it
    // have already created `lib`, without which the link could not be made.
    fs::create_directory_symlink(m_folder.path(), m_data / "lib/linked");
    const auto before = FileTreeOf(m_data);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Publish(test.files, test.recordContent);
        // A new key signs the same record, so the signature is well formed and differs only in its
        // maker. It has to follow Publish(), which sets `m_record` and serves the good signature
        // that is replaced here.
        if (test.badSignature) m_server.Serve("/fieldsync_17_1/release.log.gz.sig", TestSigningKey().SignatureHex(m_record));
        EXPECT_EQ(Update(), UpdateEnd::kFailed);
        ASSERT_FALSE(m_statuses.empty());
        EXPECT_TRUE(m_statuses.back().starts_with(test.status)) << WideToUtf8(m_statuses.back());
        EXPECT_EQ(FileTreeOf(m_data), before);
        EXPECT_FALSE(fs::exists(m_folder.path() / "escaped.txt"));
        EXPECT_FALSE(fs::exists(m_data / "release.json"));
    }
}

// Serial 5 is installed first, and each case then meets that state. The one case that succeeds
// publishes the content already there, so a single snapshot serves for them all.
TEST_F(LibraryUpdateServerTest, ARecordOlderThanTheInstalledOneIsRefused) {
    Place("lib/sym/a.asy", "original a\n");
    Publish({{"./lib/sym/a.asy", "release 5\n"}}, {}, 5);
    ASSERT_EQ(Update(), UpdateEnd::kSucceeded);
    const auto installed = FileTreeOf(m_data);
    EXPECT_EQ(installed.at("lib/sym/a.asy"), "release 5\n");

    const struct {
        const char* what;
        // Without a value the record has no serial line and reads as serial 0, which is below the
        // installed 5.
        std::optional<int> serial;
        bool editedSerial; // the serial line changed after signing
        UpdateEnd end;
        const wchar_t* status; // the start of the last status
    } cases[] = {
        {"an older serial", 4, false, UpdateEnd::kFailed,
         L"The release record (serial 4) is older than the one installed (serial 5): nothing was installed."},
        {"no serial, as records made before it", std::nullopt, false, UpdateEnd::kFailed,
         L"The release record (serial 0) is older"},
        {"a serial raised after signing", 4, true, UpdateEnd::kFailed, L"The release record is not signed"},
        {"the same serial again", 5, false, UpdateEnd::kSucceeded, L"Models successfully updated."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // A refused record offers other content, so a wrong install would show in the tree; with
        // equal content the comparison below would prove nothing.
        Publish({{"./lib/sym/a.asy", test.end == UpdateEnd::kSucceeded ? "release 5\n" : "rolled back\n"}}, {},
                test.serial);
        if (test.editedSerial) {
            std::string text = GzipForTest("# test release\n#serial 9\n");
            // The signature belongs to the record with serial 4, but the bytes served say 9. As 9
            // is above the installed 5, the serial check alone would let them pass, so the refusal
            // has to come from the signature.
            const std::string signature = m_key.SignatureHex(m_record);
            m_server.Serve("/fieldsync_17_1/release.log.gz", text);
            m_server.Serve("/fieldsync_17_1/release.log.gz.sig", signature);
        }
        EXPECT_EQ(Update(), test.end);
        ASSERT_FALSE(m_statuses.empty());
        EXPECT_TRUE(m_statuses.back().starts_with(test.status)) << WideToUtf8(m_statuses.back());
        EXPECT_EQ(FileTreeOf(m_data), installed);
    }
}

// The withheld file stands between two that are sent, so c.asy arriving shows that the update goes
// on after a 404. The reporter is built by hand because Update() sets no `downloadFailed`.
TEST_F(LibraryUpdateServerTest, AFileTheServerWithholdsIsNamedAndTheRestInstalled) {
    Place("lib/sym/a.asy", "original a\n");
    Place("lib/sym/b.asy", "original b\n");
    Publish({{"./lib/sym/a.asy", "new a\n"}, {"./lib/sym/b.asy", "new b\n", false, true},
             {"./lib/sym/c.asy", "new c\n"}});
    std::vector<std::wstring> passedOver;
    UpdateReporter reporter;
    reporter.status = [this](const std::wstring& text) { m_statuses.push_back(text); };
    reporter.downloadFailed = [&](const std::wstring& path, const std::wstring&) { passedOver.push_back(path); };

    EXPECT_EQ(RunLibraryUpdate(m_request, reporter), UpdateEnd::kIncomplete);
    ASSERT_FALSE(m_statuses.empty());
    EXPECT_EQ(m_statuses.back(), L"Models updated, except 1 file that the server did not send: ./lib/sym/b.asy.");
    // The callback gets the path as the record writes it, with its "./", and is called once for
    // the one missing file.
    EXPECT_EQ(passedOver, std::vector<std::wstring>{L"./lib/sym/b.asy"});
    const auto tree = FileTreeOf(m_data);
    EXPECT_EQ(tree.at("lib/sym/a.asy"), "new a\n");
    EXPECT_EQ(tree.at("lib/sym/b.asy"), "original b\n");
    EXPECT_EQ(tree.at("lib/sym/c.asy"), "new c\n");
}

// The record itself is good and has serial 3, but both files answer 404. The whole tree is
// compared, in which folders appear with a closing slash and empty content, so an empty b.asy or a
// stored serial would show up as an extra entry.
TEST_F(LibraryUpdateServerTest, AnUpdateOfWhichTheServerSendsNothingSaysThatNothingWasUpdated) {
    Place("lib/sym/a.asy", "original a\n");
    Publish({{"./lib/sym/a.asy", "new a\n", false, true}, {"./lib/sym/b.asy", "new b\n", false, true}}, {}, 3);
    EXPECT_EQ(Update(), UpdateEnd::kFailed);
    ASSERT_FALSE(m_statuses.empty());
    EXPECT_EQ(m_statuses.back(),
              L"No models were updated: the server did not send 2 files: ./lib/sym/a.asy, ./lib/sym/b.asy.");
    // The library is the old one, and so is its serial.
    EXPECT_EQ(FileTreeOf(m_data), (std::map<std::string, std::string>{{"lib/", ""}, {"lib/sym/", ""},
                                                                      {"lib/sym/a.asy", "original a\n"}}));
}

TEST_F(LibraryUpdateServerTest, AFailureHalfWayThroughTheInstallPutsEverythingBack) {
    Place("lib/sym/a.asy", "original a\n");
    Place("lib/cmp/standard.dio", ".model D1 D(Is=1n)\n");
    Place("examples/Applications/amp.asc", "original amp\n");
    // Writing inside.txt makes late.asy a folder, and a file cannot be put in place under that
    // name.
    Place("lib/sym/late.asy/inside.txt", "a folder where the update puts a file\n");
    const auto before = FileTreeOf(m_data);
    // A replaced file, a database (kept as a dated backup), a file in a folder that is not there
    // yet, an example, and then the file that cannot be put in place, which is found before any
    // is moved. (A move that fails half-way: interrupted_install_test.cpp.)
    Publish({{"./lib/sym/a.asy", "new a\n"},
             {"./lib/cmp/standard.dio", ".model D1 D(Is=2n)\n"},
             {"./lib/sub/fresh/new.lib", "* new\n"},
             {"./examples/Applications/amp.asc", "new amp\n"},
             {"./lib/sym/late.asy", "new late\n"}});

    EXPECT_EQ(Update(), UpdateEnd::kFailed);
    ASSERT_FALSE(m_statuses.empty());
    // late.asy is the fifth entry, hence "5]". The middle of the status is left open: its start
    // and its end are checked apart.
    EXPECT_TRUE(m_statuses.back().starts_with(L"5] Error copying file " + Utf8ToWide((m_data / "lib/sym/late.asy").string()) +
                                              L" to usr location: a folder of that name is in the way."))
        << WideToUtf8(m_statuses.back());
    EXPECT_TRUE(m_statuses.back().ends_with(L"Nothing was installed.")) << WideToUtf8(m_statuses.back());
    EXPECT_EQ(FileTreeOf(m_data), before);
    // Five requests show that the downloads were complete, so the failure belongs to the install
    // step and not to the fetching.
    EXPECT_EQ(FileRequests().size(), 5u);
}

// A good release is published all the same, so an empty request log is due to the cleared address
// and not to a server with nothing to offer. The software check takes the same server settings and
// must refuse them too.
TEST_F(LibraryUpdateServerTest, AnEmptyServerSettingMakesNoRequest) {
    Publish({{"./lib/sym/a.asy", "fine\n"}});
    m_request.server.server.clear();
    EXPECT_EQ(Update(), UpdateEnd::kFailed);
    SoftwareCheckRequest check{m_request.server, "1.0", "https://example.test"};
    std::wstring answer;
    EXPECT_EQ(RunSoftwareCheck(check, {[&](const std::wstring& t) { answer = t; }, {}, nullptr}), UpdateEnd::kFailed);
    EXPECT_TRUE(m_server.Requests().empty());
    // Nothing was placed in this test, so the data folder would exist only if the refused update
    // had made it.
    EXPECT_FALSE(fs::exists(m_data));
}

TEST_F(LibraryUpdateServerTest, AServerWithoutTheTrustedCertificateIsRefused) {
    Place("lib/sym/a.asy", "original a\n");
    Publish({{"./lib/sym/a.asy", "fine\n"}});
    // The path is set before the file exists; the second server writes it on the next line, and
    // that is soon enough because it is read during Update(). Both certificates carry the same
    // name and address, so just their keys tell them apart.
    m_request.server.caFile = (m_folder.path() / "other.pem").string();
    TestHttpsServer other(m_folder.path() / "other.pem"); // a certificate the server does not have
    EXPECT_EQ(Update(), UpdateEnd::kFailed);
    // The TLS handshake fails before a request is sent, and the server logs a path only after a
    // completed handshake.
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_EQ(FileTreeOf(m_data).at("lib/sym/a.asy"), "original a\n");
}

// Compared as text, "1.10" would come before "1.9" and the first two cases would both give the
// wrong answer. Compared by number, 10 is above 9. Equal versions count as up to date, and a
// missing entry gives the same answer as a missing file.
TEST_F(LibraryUpdateServerTest, SoftwareCheckComparesVersionsByNumber) {
    const struct {
        const char* served; // null: nothing served
        const char* installed;
        const wchar_t* answer;
    } cases[] = {
        {R"({"Tarvex_Mac": "1.10", "Other": "9"})", "1.9",
         L"There is a new version available. Please quit Tarvex and install the updated version from "
         L"https://example.test."},
        {R"({"Tarvex_Mac": "1.9"})", "1.10", L"You have the latest version."},
        {R"({"Tarvex_Mac": "2.0"})", "2.0", L"You have the latest version."},
        {R"({"Other": "3"})", "1.0", L"Tarvex can not access the required information from https://example.test."},
        {nullptr, "1.0", L"Tarvex can not access the required information from https://example.test."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.installed);
        // A new server for each case starts with an empty log and no bodies, so the null case
        // meets a real 404. Its certificate replaces the one of the case before.
        TestHttpsServer server(m_folder.path() / "check.pem");
        if (test.served) server.Serve("/software/Tarvex.json", test.served);
        SoftwareCheckRequest check{{server.Address(), (m_folder.path() / "check.pem").string(), ""}, test.installed,
                                   "https://example.test"};
        std::wstring answer;
        RunSoftwareCheck(check, {[&](const std::wstring& t) { answer = t; }, {}, nullptr});
        EXPECT_EQ(answer, test.answer);
        // One request is expected even where the answer was 404: the check does not try again.
        EXPECT_EQ(server.Requests(), std::vector<std::string>{"/software/Tarvex.json"});
    }
}

} // namespace
} // namespace tarvex
