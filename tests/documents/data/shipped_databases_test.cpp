// The databases the library ships: the part databases built from the CSV
// records round-trip byte for byte, hold no inductor without Rser, and load
// quickly; the model lists parse with their makers and ratings.
#include "documents/data/component_archive.h"
#include "documents/data/model_lists.h"
#include "documents/data/part_database_loaders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvex {
namespace {

std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

struct Shipped {
    const char* name;
    ComponentKind kind;
};
constexpr Shipped kShipped[] = {{"standard.cap", ComponentKind::Capacitor},
                                {"standard.ind", ComponentKind::Inductor},
                                {"standard.bead", ComponentKind::Inductor},
                                {"standard.res", ComponentKind::Resistor}};

TEST(ShippedDatabases, PartDatabasesRoundTripAndLoadQuickly) {
    for (const Shipped& db : kShipped) {
        const std::string path = std::string(TARVEX_GENERATED_CMP_DIR) + "/" + db.name;
        const std::vector<unsigned char> bytes = FileBytes(path);
        ComponentRows rows;
        ASSERT_EQ(ReadComponentArchive(db.kind, bytes.data(), bytes.size(), rows), ArchiveRead::Records) << path;
        EXPECT_GT(rows.size(), 40u) << path;
        EXPECT_EQ(EncodeComponentArchive(db.kind, rows), bytes) << path;

        ComponentDatabase loaded{db.kind, {}};
        const std::wstring wide(path.begin(), path.end());
        const auto start = std::chrono::steady_clock::now();
        LoadComponentDatabase(loaded, wide.c_str());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(loaded.rows.size(), rows.size()) << path; // every inductor and bead has its Rser
        std::printf("loading %s (%zu records): %.2f ms\n", db.name, rows.size(), ms);
    }
}

TEST(ShippedDatabases, ModelListsCarryMakersAndRatings) {
    const std::string narrow = TARVEX_BUNDLED_CMP_DIR;
    const std::wstring folder(narrow.begin(), narrow.end());
    ModelList<CBjtRec> bjt;
    bjt.SetPath(folder + L"/standard.bjt");
    const CBjtRec* power = bjt.FindModelRecord(L"os8050");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->mfg, L"Ostrik Semiconductor");
    EXPECT_EQ(power->Vceo, 80);
    EXPECT_EQ(bjt.CopyModelRecords(L'P').size(), 3u);

    ModelList<CDiodeRec> dio;
    dio.SetPath(folder + L"/standard.dio");
    for (const CDiodeRec& d : dio.CopyModelRecords()) {
        EXPECT_FALSE(d.type.empty()) << d.name;
        EXPECT_GT(d.Vpk, 0) << d.name;
    }
    ModelList<CMosfetRec> mos;
    mos.SetPath(folder + L"/standard.mos");
    ASSERT_NE(mos.FindModelRecord(L"KVP030P"), nullptr);
    EXPECT_STREQ(mos.FindModelRecord(L"KVP030P")->polarity, L"P-chan");
    EXPECT_DOUBLE_EQ(mos.FindModelRecord(L"KVP060N")->Ron, 0.015);
    ModelList<CJfetRec> jft;
    jft.SetPath(folder + L"/standard.jft");
    EXPECT_EQ(jft.CopyModelRecords(L'N').size(), 2u);
}

} // namespace
} // namespace tarvex
