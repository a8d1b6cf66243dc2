// Bias-point files of .savebias requests: their text, which requests an
// operating point writes, literal paths, and failures to create or write.
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/output/bias_point_files.h"
#include "tests/support/deck_folder.h"
#include "tests/support/error_text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/run_state.h"
#include "tests/support/utf16_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {


// " V(nNN)=1", the entry of node number i with value 1.
std::wstring FormatEntry(int i) { return (i < 10 ? L" V(n0" : L" V(n") + std::to_wstring(i) + L")=1"; }

// Holds a circuit, a folder for the output and helpers that add nodes and requests. The TestState
// base is built before the members, whose initializers use it. Inside the typed tests inherited
// names need this->, because the base depends on T.
template <class T> class BiasFiles : public ::testing::Test, public TestState<T> {
protected:
    CKTcircuit<T>* ckt = this->OpenParse();
    DeckFolder folder{this->common, "tarvex_bias_"};

    // Adds a node and its solution value. The solution vector is resized after the node is made,
    // so that the new node's number is a valid index into it.
    void Node(const std::wstring& name, std::uint8_t kind, double value) {
        CKTnode<T>* n = CKTmkNode(ckt, name);
        n->flags = kind;
        ckt->CKTrhsOld.resize(ckt->CKTnodes.size());
        ckt->CKTrhsOld[n->number] = static_cast<typename T::Real>(value);
    }
    // Appends a request for a file in the test folder and returns the stored element. Callers
    // finish with the reference before they add another request, so nothing relies on it staying
    // valid after the list grows.
    SaveBiasRequest& Request(const std::string& file, std::uint16_t flags = 0) {
        SaveBiasRequest r;
        r.path = folder.path() / file;
        r.flags = flags;
        return this->g.circuitDeck->saveBiasRequests.emplace_back(r);
    }
    std::wstring Read(const std::string& file) { return ReadUtf16File(folder.path() / file); }
};

using Types = ::testing::Types<B64, B80>;
// Both number types must produce the same text, since the expected strings are shared.
TYPED_TEST_SUITE(BiasFiles, Types);

// Seven nodes give four entries. Internal device nodes such as q1#base and the branch of v1 are
// left out, and l1#branch becomes I(l1). The capital in L2#branch keeps it from counting as an
// inductor. Values have ten significant digits, so 2/3 is written as 0.6666666667.
TYPED_TEST(BiasFiles, VoltageNodesAndInductorBranchesMakeOneNodesetCard) {
    this->Node(L"a", kNodeKindVoltage, 2);
    this->Node(L"v1#branch", kNodeKindCurrent, -0.001);
    this->Node(L"b", kNodeKindVoltage, 2.0 / 3.0);
    this->Node(L"q1#base", kNodeKindVoltage, 0.7);
    this->Node(L"l1#branch", kNodeKindCurrent, 1.0 / 1500.0);
    this->Node(L"L2#branch", kNodeKindCurrent, 1);
    this->Node(L"x1:n1", kNodeKindVoltage, -1e-12);
    WriteSaveBias(this->ckt, this->Request("b.txt"), kSaveBiasFromOp);
    EXPECT_EQ(this->Read("b.txt"), L"* .SAVEBIAS from circuit: \n"
                                   L"\n"
                                   L".nodeset V(a)=2 V(b)=0.6666666667 I(l1)=0.0006666666667 V(x1:n1)=-1e-12\n");
}

// The branch x1:l1#branch appears in neither file, and q1#base is kept only when the internal flag
// is set.
TYPED_TEST(BiasFiles, NosubcktLeavesOutSubcircuitNodesAndInternalKeepsDeviceNodes) {
    this->Node(L"a", kNodeKindVoltage, 1);
    this->Node(L"x1:n1", kNodeKindVoltage, 2);
    this->Node(L"q1#base", kNodeKindVoltage, 3);
    this->Node(L"x1:l1#branch", kNodeKindCurrent, 4);
    WriteSaveBias(this->ckt, this->Request("n.txt", kSaveBiasNoSubckt), kSaveBiasFromOp);
    EXPECT_EQ(this->Read("n.txt"), L"* .SAVEBIAS from circuit: \n\n.nodeset V(a)=1\n");
    WriteSaveBias(this->ckt, this->Request("i.txt", kSaveBiasInternal), kSaveBiasFromOp);
    EXPECT_EQ(this->Read("i.txt"), L"* .SAVEBIAS from circuit: \n\n.nodeset V(a)=1 V(x1:n1)=2 V(q1#base)=3\n");
}

TYPED_TEST(BiasFiles, FortyNodesWrapOnceALineReachesEightyOneCharacters) {
    for (int i = 0; i < 40; ++i)
        this->Node((i < 10 ? L"n0" : L"n") + std::to_wstring(i), kNodeKindVoltage, 1);
    WriteSaveBias(this->ckt, this->Request("w.txt"), kSaveBiasFromOp);
    // Entries " V(nNN)=1" are 9 characters: ".nodeset" + 9 of them is 89, "+" + 9 is 82.
    std::wstring expected = L"* .SAVEBIAS from circuit: \n\n.nodeset";
    // After eight entries the first line has 8 + 72 = 80 characters, one short of the limit, so a
    // ninth still goes on it. Continuation lines reach 73 after eight and also take a ninth. Forty
    // entries make four lines of nine and a last one of four, which the newline after the loop
    // closes.
    for (int i = 0; i < 40; ++i) {
        if (i > 0 && i % 9 == 0) expected += L"+";
        expected += FormatEntry(i);
        if (i % 9 == 8) expected += L"\n";
    }
    expected += L"\n";
    EXPECT_EQ(this->Read("w.txt"), expected);
}

// Ground gets no entry of its own, but the .nodeset word is still written.
TYPED_TEST(BiasFiles, OnlyGroundGivesAnEmptyNodesetLine) {
    CKTensureGround(this->ckt);
    WriteSaveBias(this->ckt, this->Request("g.txt"), kSaveBiasFromOp);
    EXPECT_EQ(this->Read("g.txt"), L"* .SAVEBIAS from circuit: \n\n.nodeset\n");
}

TYPED_TEST(BiasFiles, HeaderLinesFollowTheRequestsFlags) {
    this->ckt->temp = 323.15;
    this->ckt->CKTtime = 2.5e-3;
    // The pass count starts at zero and the file numbers steps from one, so 1 is written as
    // step=2. The temperature is written in kelvin, as the circuit holds it.
    this->g.passCount = 1;
    CKTensureGround(this->ckt);
    const std::uint16_t all = kSaveBiasTempGiven | kSaveBiasStepGiven | kSaveBiasTimeGiven;
    WriteSaveBias(this->ckt, this->Request("t.txt", all), kSaveBiasFromTran);
    EXPECT_EQ(this->Read("t.txt"), L"* .SAVEBIAS from circuit: \n* temp=323.15\n* step=2\n\n* time=0.0025\n.nodeset\n");
    // The time line belongs to the transient only.
    WriteSaveBias(this->ckt, this->Request("o.txt", all), kSaveBiasFromOp);
    EXPECT_EQ(this->Read("o.txt"), L"* .SAVEBIAS from circuit: \n* temp=323.15\n* step=2\n\n.nodeset\n");
}

TYPED_TEST(BiasFiles, TheOperatingPointWritesTheRequestsThatAreDue) {
    CKTensureGround(this->ckt);
    this->ckt->temp = 323.15;
    this->g.passCount = 1; // the second step
    struct Case {
        const char* file;
        std::int32_t analysis;
        std::uint16_t flags;
        double kelvin;
        std::int32_t step;
        bool written;
    };
    // Due are requests with analysis 0 or 3 whose temperature and step, where given, match the
    // run. 50 + 273.15 equals the circuit's 323.15, but a difference of 2e-6 is already too much.
    // Step 2 matches a pass count of 1.
    const Case cases[] = {
        {"plain.txt", 0, 0, 0, 0, true},
        {"op.txt", 3, 0, 0, 0, true},
        {"tran.txt", 4, 0, 0, 0, false},
        {"dc.txt", 2, 0, 0, 0, false},
        {"temp50.txt", 0, kSaveBiasTempGiven, 50 + 273.15, 0, true},
        {"temp27.txt", 0, kSaveBiasTempGiven, 27 + 273.15, 0, false},
        {"tempnear.txt", 0, kSaveBiasTempGiven, 323.15 + 2e-6, 0, false},
        {"step2.txt", 0, kSaveBiasStepGiven, 0, 2, true},
        {"step1.txt", 0, kSaveBiasStepGiven, 0, 1, false},
        {"done.txt", 0, kSaveBiasWritten, 0, 0, false},
    };
    for (const Case& c : cases) {
        SaveBiasRequest& r = this->Request(c.file, c.flags);
        r.analysis = c.analysis;
        r.temperature = c.kelvin;
        r.step = c.step;
    }
    WriteOperatingPointBiasFiles(this->ckt);
    const auto& requests = this->g.circuitDeck->saveBiasRequests;
    // Requests were added in table order, so index i names the same case in both lists. The
    // written flag is expected on done.txt as well, which had it from the start and gets no file.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(std::filesystem::exists(this->folder.path() / cases[i].file), cases[i].written) << cases[i].file;
        EXPECT_EQ((requests[i].flags & kSaveBiasWritten) != 0, cases[i].written || cases[i].flags == kSaveBiasWritten)
            << cases[i].file;
    }
    // A request written once is not written again in the same step.
    std::filesystem::remove(this->folder.path() / "plain.txt");
    // The file was removed first, so if it is still absent after this call, the written flag has
    // stopped a second write.
    WriteOperatingPointBiasFiles(this->ckt);
    EXPECT_FALSE(std::filesystem::exists(this->folder.path() / "plain.txt"));
}

// The characters $HOME and ~ stay literal parts of the file name instead of being expanded as a
// shell would.
TYPED_TEST(BiasFiles, PathsAreOpenedAsTheyAre) {
    CKTensureGround(this->ckt);
    WriteSaveBias(this->ckt, this->Request("b$HOME~x.txt"), kSaveBiasFromOp);
    EXPECT_EQ(this->Read("b$HOME~x.txt"), L"* .SAVEBIAS from circuit: \n\n.nodeset\n");
}

TYPED_TEST(BiasFiles, AFileThatCannotBeCreatedIsANoticeAndTheRequestCountsAsWritten) {
    CKTensureGround(this->ckt);
    SaveBiasRequest& r = this->Request("no such folder/b.txt");
    // Cleared first so that the 1 checked below comes from this call. The parent folder does not
    // exist, which makes the creation fail; the request is still marked, so later operating points
    // do not try it again.
    this->g.logHasNotices = 0;
    WriteOperatingPointBiasFiles(this->ckt);
    const std::wstring path = Utf8ToWide((this->folder.path() / "no such folder/b.txt").string());
    EXPECT_EQ(this->LogText(), L"Trouble creating bias file: \"" + path + L"\"\n");
    EXPECT_EQ(this->g.logHasNotices, 1);
    EXPECT_NE(r.flags & kSaveBiasWritten, 0);
}

TYPED_TEST(BiasFiles, AFifoAtTheNameIsRefusedWithoutWaitingAndStays) {
    CKTensureGround(this->ckt);
    const std::filesystem::path fifo = this->folder.path() / "b.fifo";
    // Opening a FIFO for writing normally blocks until a reader appears, and this test has none,
    // so a plain open would hang here. The refusal is logged as a notice and raises nothing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    WriteSaveBias(this->ckt, this->Request("b.fifo"), kSaveBiasFromOp);
    EXPECT_EQ(this->LogText(),
              L"Trouble creating bias file: \"" + Utf8ToWide(fifo.string()) + L"\" (not a regular file)\n");
    // symlink_status looks at the name itself without following links, which shows that the FIFO
    // was not replaced by a file.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
}

TYPED_TEST(BiasFiles, AFullDiskRaisesAndLeavesTheOldFile) {
    CKTensureGround(this->ckt);
    SaveBiasRequest& r = this->Request("full.txt");
    std::ofstream(r.path) << "old";
    std::wstring raised;
    {
        // The limit of 10 bytes is below the 74 needed, so the write fails as on a full disk. The
        // inner block keeps the limit object alive for this call alone, before the checks below.
        const FileSizeLimit full(10);
        raised = RaisedBy([&] { WriteSaveBias(this->ckt, r, kSaveBiasFromOp); });
    }
    // "* .SAVEBIAS from circuit: \n\n.nodeset\n" is 37 characters, 74 bytes.
    EXPECT_EQ(raised, L"Trouble writing 74 more bytes to the disk...\n   Full?  Permission problem?");
    // The earlier content must survive, so a failed write may not truncate the file under its
    // final name. The single folder entry checked next shows that no partial file is left beside
    // it.
    std::ifstream in(r.path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(this->folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
