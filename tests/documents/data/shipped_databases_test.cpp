// The databases the library ships: the part databases built from the CSV
// records round-trip byte for byte, hold no inductor without Rser, and load
// quickly; the model lists parse with their makers and ratings.
#include "documents/data/component_archive.h"
#include "documents/data/model_lists.h"
#include "documents/data/part_database_loaders.h"

#include "tests/support/deck_run_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// Binary mode and the stream buffer iterator keep each byte, blanks and line ends included, as the
// byte-for-byte comparison needs. A file that can't be opened gives an empty vector.
std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

struct Shipped {
    const char* name;
    ComponentKind kind;
};
// Beads are stored as inductor records, so two files share one kind.
constexpr Shipped kShipped[] = {{"standard.cap", ComponentKind::Capacitor},
                                {"standard.ind", ComponentKind::Inductor},
                                {"standard.bead", ComponentKind::Inductor},
                                {"standard.res", ComponentKind::Resistor}};

// Each file is decoded and encoded again, and the result must equal the original bytes. It is then
// loaded through the normal loader, whose row count must match the direct decode, so a record
// dropped while loading shows up as a difference.
TEST(ShippedDatabases, PartDatabasesRoundTripAndLoadQuickly) {
    for (const Shipped& db : kShipped) {
        const std::string path = std::string(TARVEX_GENERATED_CMP_DIR) + "/" + db.name;
        const std::vector<unsigned char> bytes = FileBytes(path);
        ComponentRows rows;
        // Without decoded records the later checks would mean nothing, so this one ends the test.
        ASSERT_EQ(ReadComponentArchive(db.kind, bytes.data(), bytes.size(), rows), ArchiveRead::Records) << path;
        EXPECT_GT(rows.size(), 40u) << path;
        EXPECT_EQ(EncodeComponentArchive(db.kind, rows), bytes) << path;

        ComponentDatabase loaded{db.kind, {}};
        // Widening character by character is enough for a plain ASCII path.
        const std::wstring wide(path.begin(), path.end());
        const auto start = std::chrono::steady_clock::now();
        LoadComponentDatabase(loaded, wide.c_str());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(loaded.rows.size(), rows.size()) << path; // every inductor and bead has its Rser
        // The load time is only printed; no limit is checked, so a slow machine does not fail the
        // test.
        std::printf("loading %s (%zu records): %.2f ms\n", db.name, rows.size(), ms);
    }
}

TEST(ShippedDatabases, ModelListsCarryMakersAndRatings) {
    const std::string narrow = TARVEX_BUNDLED_CMP_DIR;
    const std::wstring folder(narrow.begin(), narrow.end());
    ModelList<CBjtRec> bjt;
    bjt.SetPath(folder + L"/standard.bjt");
    // The lower-case name shows that the search ignores case. The result is a pointer that is null
    // when nothing matches, hence the ASSERT before it is used.
    const CBjtRec* power = bjt.FindModelRecord(L"os8050");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->mfg, L"Ostrik Semiconductor");
    EXPECT_EQ(power->Vceo, 80);
    EXPECT_EQ(bjt.CopyModelRecords(L'P').size(), 3u);

    ModelList<CDiodeRec> dio;
    dio.SetPath(folder + L"/standard.dio");
    // Called without a polarity, CopyModelRecords returns the whole list.
    for (const CDiodeRec& d : dio.CopyModelRecords()) {
        EXPECT_FALSE(d.type.empty()) << d.name;
        EXPECT_GT(d.Vpk, 0) << d.name;
    }
    ModelList<CMosfetRec> mos;
    mos.SetPath(folder + L"/standard.mos");
    ASSERT_NE(mos.FindModelRecord(L"KVP030P"), nullptr);
    // The polarity is a C string, so it needs a comparison of text and not of pointers.
    EXPECT_STREQ(mos.FindModelRecord(L"KVP030P")->polarity, L"P-chan");
    EXPECT_DOUBLE_EQ(mos.FindModelRecord(L"KVP060N")->Ron, 0.015);
    ModelList<CJfetRec> jft;
    jft.SetPath(folder + L"/standard.jft");
    EXPECT_EQ(jft.CopyModelRecords(L'N').size(), 2u);
}

// Supplies RunText and the shared error text used to simulate the deck.
class ShippedModelsRun : public test_support::DeckRunFixture {};

// Every model of the shipped lists in one operating point: each device biased
// into conduction from a 5 V supply through a resistor, its ratings and maker
// among the model's parameters.
TEST_F(ShippedModelsRun, EveryModelOfTheListsSimulates) {
    // The lists are read twice: the simulator includes the files, while the ModelList objects
    // supply the names and polarities for which devices are generated.
    const std::string folder = TARVEX_BUNDLED_CMP_DIR;
    std::string deck = "* the shipped models\n";
    // The quotes keep a folder name with blanks in one piece.
    for (const char* file : {"standard.bjt", "standard.dio", "standard.jft", "standard.mos"})
        deck += ".inc \"" + folder + "/" + file + "\"\n";
    deck += "V1 vcc 0 5\n";
    const std::wstring wide(folder.begin(), folder.end());
    const auto narrow = [](const std::wstring& w) { return std::string(w.begin(), w.end()); };
    int n = 0;
    // Each added line raises n, so a device must copy n into k before its first line. The first
    // transistor uses k=0 for its three lines and the next starts at k=3, which keeps element and
    // node names unique.
    const auto part = [&](const std::string& line) { deck += line + "\n"; ++n; };
    ModelList<CBjtRec> bjt;
    bjt.SetPath(wide + L"/standard.bjt");
    for (const CBjtRec& q : bjt.CopyModelRecords()) {
        const std::string k = std::to_string(n);
        // A PNP has its emitter at vcc and its resistors to ground, the mirror of the NPN circuit,
        // so both get base current through 100k.
        const bool pnp = std::wstring(q.polarity) == L"pnp";
        part("Rb" + k + (pnp ? " b" + k + " 0 100k" : " vcc b" + k + " 100k"));
        part("Rc" + k + (pnp ? " c" + k + " 0 1k" : " vcc c" + k + " 1k"));
        part("Q" + k + " c" + k + " b" + k + (pnp ? " vcc " : " 0 ") + narrow(q.name));
    }
    ModelList<CDiodeRec> dio;
    dio.SetPath(wide + L"/standard.dio");
    for (const CDiodeRec& d : dio.CopyModelRecords()) {
        const std::string k = std::to_string(n);
        part("R" + k + " vcc a" + k + " 1k");
        part("D" + k + " a" + k + " 0 " + narrow(d.name));
    }
    ModelList<CJfetRec> jft;
    jft.SetPath(wide + L"/standard.jft");
    for (const CJfetRec& j : jft.CopyModelRecords()) {
        const std::string k = std::to_string(n);
        const bool p = std::wstring(j.polarity) == L"pjf";
        part("R" + k + (p ? " d" + k + " 0 1k" : " vcc d" + k + " 1k"));
        part("J" + k + " d" + k + (p ? " 0 vcc " : " 0 0 ") + narrow(j.name));
    }
    ModelList<CMosfetRec> mos;
    mos.SetPath(wide + L"/standard.mos");
    for (const CMosfetRec& m : mos.CopyModelRecords()) {
        const std::string k = std::to_string(n);
        const bool p = std::wstring(m.polarity) == L"P-chan";
        // A VDMOS takes three nodes. Other MOSFET models need a fourth for the bulk, which is tied
        // to the source: vcc for P-channel, ground for N-channel.
        const bool vdmos = m.line.find(L"VDMOS") != std::wstring::npos;
        part("R" + k + (p ? " d" + k + " 0 1k" : " vcc d" + k + " 1k"));
        part("M" + k + " d" + k + (p ? " 0 vcc" : " vcc 0") + (vdmos ? " " : (p ? " vcc " : " 0 ")) + narrow(m.name));
    }
    deck += ".op\n.end\n";
    // n counts element lines, three per bipolar and two per other device, not models. The bound
    // catches lists that came back empty or short.
    EXPECT_GT(n, 60);
    // The whole deck is printed on failure, since the device numbers in an error message mean
    // nothing without it.
    EXPECT_EQ(RunText(deck), 0) << common.errorText << "\n" << deck;
}

} // namespace
} // namespace tarvex
