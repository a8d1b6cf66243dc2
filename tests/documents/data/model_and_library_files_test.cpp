// The model lists of the semiconductor choosers (logical lines, ratings,
// polarity filters) and the library file operations of the model update
// (backup names, unpacking, replacing a database with its backup first).
#include "documents/data/library_files.h"
#include "documents/data/model_lists.h"

#include "frontend/base/file_layer.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarvex {
namespace {

using test_support::ScratchFolder;

// Model lists and library files are tested on real files in scratch folders. ListFile writes a
// text and hands its path to a ModelList, so lookups go through the same reading of lines, ratings
// and polarity as in use. ReadAll returns the raw bytes of a file, which lets the library tests
// compare contents before and after an operation. There a packed file is unpacked in place and
// then put over the database, whose old contents must survive as a backup; if that backup cannot
// be made, the database must stay as it was.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder is declared before the list, so it is destroyed after it. The file is also complete
// before the list learns its path.
template <class Rec>
struct ListFile {
    ScratchFolder folder{"model_list_"};
    ModelList<Rec> list;
    explicit ListFile(const std::string& text) {
        folder.Write("models.txt", text);
        list.SetPath((folder.path() / "models.txt").wstring());
    }
};

TEST(ModelLists, LogicalLinesAndRatings) {
    ListFile<CBjtRec> bjt("* comment\n"
                          "  .model Q1 NPN(Is=1e-14\n"
                          "+ Vceo=40 IcRating=200m mfg=Acme_Corp)\n"
                          ".model QP2 PNP(Is=1f Vceo=60 mfg=Beta)\n"
                          ".model QX NPN(Is=1f mfg=pnp_works)\n"
                          ".model R1 RES(R=1)\n");
    // The name is found regardless of letter case.
    const CBjtRec* q1 = bjt.list.FindModelRecord(L"q1");
    ASSERT_NE(q1, nullptr);
    EXPECT_EQ(q1->Vceo, 40);
    // 200m is 0.2, taken from the IcRating entry on the continuation line.
    EXPECT_DOUBLE_EQ(q1->Ic, 0.2);
    // Underscores in the maker's name are read as blanks.
    EXPECT_EQ(q1->mfg, L"Acme Corp");
    // The resistor model is not a transistor and is left out.
    EXPECT_EQ(bjt.list.Count(), 3u);
    EXPECT_STREQ(bjt.list.FindModelRecord(L"QX")->polarity, L"pnp"); // "pnp" anywhere counts
    // QP2 and QX count as pnp, the latter only through its maker's name, which leaves Q1 alone for
    // the other polarity. The filter letter may be in either case.
    EXPECT_EQ(bjt.list.CopyModelRecords(L'p').size(), 2u);
    EXPECT_EQ(bjt.list.CopyModelRecords(L'N').size(), 1u);
    // The record exists, but with the other polarity, so the lookup gives null.
    EXPECT_EQ(bjt.list.FindModelRecordWithPolarity(L"QP2", L'N'), nullptr);

    ListFile<CDiodeRec> dio(".model D1 D(Is=2.5n Iave=1 Vpk=100\n+type=Rectifier mfg=Acme)\n");
    const CDiodeRec* d1 = dio.list.FindModelRecord(L"D1");
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->type, L"Rectifier");
    EXPECT_EQ(d1->Vpk, 100);
    // The continuation has no blank after its plus sign; the joined line gets one, so the two
    // entries do not run together.
    EXPECT_NE(d1->line.find(L"Vpk=100 type=Rectifier"), std::wstring::npos);
}

TEST(ModelLists, ContinuationJoinsWithOneBlank) {
    ScratchFolder folder("continued_");
    folder.Write("deck.txt", std::string(".model A NPN(Is=1f\n+BF=100\n.model B NPN(Is=1f ; note\n+ BF=100)\n"));
    std::FILE* file = std::fopen((folder.path() / "deck.txt").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // To join lines the reader has to look past the end of one, so its work can span calls. The
    // calls with null stand before the first read and before fclose, the two ends of this file's
    // use.
    ReadContinuedLine(nullptr);
    EXPECT_STREQ(ReadContinuedLine(file), L".model A NPN(Is=1f BF=100");
    // The comment after the semicolon is dropped before joining, and the blanks around the plus
    // sign shrink to one.
    EXPECT_STREQ(ReadContinuedLine(file), L".model B NPN(Is=1f BF=100)");
    EXPECT_EQ(ReadContinuedLine(file), nullptr);
    ReadContinuedLine(nullptr);
    std::fclose(file);
}

TEST(ModelLists, MosfetPolarity) {
    const struct {
        const wchar_t* line;
        const wchar_t* polarity;
    } cases[] = {{L".model X VDMOS(pchan Rg=3", L"P-chan"}, {L".model X VDMOS(Rg=3", L"N-chan"},
                 {L".model X NMOS(Level=1", L"N-chan"},     {L".model X AKO:Y", L""}};
    // A VDMOS is N-channel unless pchan appears. A model that refers to another by AKO has no
    // polarity of its own and gives an empty text.
    for (const auto& c : cases) EXPECT_STREQ(MosPolarityText(c.line), c.polarity) << c.line;
    ListFile<CMosfetRec> mos(".model M1 VDMOS(Rg=3 Vds=60 Ron=10m Qg=5n)\n.model M2 VDMOS(pchan Vds=30)\n"
                             ".model M3 AKO:M1\n");
    // Only M1 counts: M2 is P-channel and M3 has no polarity.
    EXPECT_EQ(mos.list.CopyModelRecords(L'n').size(), 1u);
    const CMosfetRec* m1 = mos.list.FindModelRecord(L"M1");
    ASSERT_NE(m1, nullptr);
    EXPECT_DOUBLE_EQ(m1->Ron, 0.01);
    EXPECT_DOUBLE_EQ(m1->Qg, 5e-9);
}

TEST(LibraryFiles, BackupNameHasNoLeadingZeros) {
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 stand for 2024 and March, written
    // as 3.
    when.tm_year = 124, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 14, when.tm_min = 7, when.tm_sec = 9;
    EXPECT_EQ(BackupFileName(L"/lib/cmp/standard.cap", when), L"/lib/cmp/standard.cap.bak-2024-3-5:14:7:9");
}

TEST(LibraryFiles, UnpackAndReplaceWithBackup) {
    ScratchFolder folder("library_files_");
    const std::string packed = (folder.path() / "new.bjt").string();
    gzFile out = gzopen(packed.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    gzputs(out, ".model N NPN(Is=1f)\n");
    gzclose(out);
    EXPECT_EQ(GunzipInPlace(packed.c_str()), "");
    EXPECT_EQ(ReadAll(packed), ".model N NPN(Is=1f)\n");
    // The first call already replaced the packed file with its text, so a second one must report
    // an error and leave the text alone.
    EXPECT_NE(GunzipInPlace(packed.c_str()), ""); // plain text is not a download
    EXPECT_EQ(ReadAll(packed), ".model N NPN(Is=1f)\n");

    folder.Write("standard.bjt", std::string(".model OLD NPN()\n"));
    const std::wstring database = (folder.path() / "standard.bjt").wstring();
    std::wstring error;
    EXPECT_FALSE(ReplaceLibraryFile(database.c_str(), (folder.path() / "missing").wstring().c_str(),
                                    database.c_str(), error));
    // Still just the database and the new file: a missing source must not leave a backup behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    ASSERT_TRUE(ReplaceLibraryFile(database.c_str(), std::filesystem::path(packed).wstring().c_str(),
                                   database.c_str(), error));
    EXPECT_EQ(ReadAll(folder.path() / "standard.bjt"), ".model N NPN(Is=1f)\n");
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().rfind("standard.bjt.bak-", 0) == 0) {
            ++backups;
            EXPECT_EQ(ReadAll(entry.path()), ".model OLD NPN()\n");
        }
    EXPECT_EQ(backups, 1);
}

TEST(LibraryFiles, FailedBackupAbortsTheReplaceWithAMessage) {
    ScratchFolder folder("library_backup_");
    // The length is given because the contents include a zero byte.
    folder.Write("standard.cap", std::string("\x01\x00", 2));
    folder.Write("new.cap", std::string("\x00\x00", 2));
    const std::wstring database = (folder.path() / "standard.cap").wstring();
    // Folders in the way of every backup name of the next seconds: no backup can be written.
    const std::time_t now = std::time(nullptr);
    // The backup name contains the second of the call, so ten seconds' worth of names are blocked.
    // The folder inside each one keeps it from being empty and simply replaced by a file.
    for (std::time_t t = now; t < now + 10; ++t) {
        std::tm when{};
        localtime_r(&t, &when);
        std::filesystem::create_directories(std::filesystem::path(BackupFileName(database.c_str(), when)) / "x");
    }
    std::wstring error;
    EXPECT_FALSE(ReplaceLibraryFile(database.c_str(), (folder.path() / "new.cap").wstring().c_str(),
                                    database.c_str(), error));
    // Only the beginning is compared, since the backup name that follows depends on the time.
    EXPECT_EQ(error.rfind(L"Trouble backing up " + database + L"\nas ", 0), 0u);
    // No backup means no replacement: the database keeps its old bytes.
    EXPECT_EQ(ReadAll(folder.path() / "standard.cap"), std::string("\x01\x00", 2));
}

} // namespace
} // namespace tarvex
