// The plot set-up of a large circuit in save-all mode: its cost grows with the
// node count, not with its square, and the value index of every node vector is
// the node's number as the name table gives it.
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/node_table.h"
#include "engine/output/output_names.h"
#include "engine/output/plot_writer.h"
#include "tests/support/deck_folder.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

using test_support::B64;

// The processor time of the calling thread in seconds: the work it did, without the
// time it waited for a core, which a loaded machine hands out unevenly.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A circuit of `count` nodes n1 ... n<count> and nothing else, its plots written
// to a folder of its own.
struct ManyNodeCircuit : test_support::PassiveCircuit<B64> {
    test_support::DeckFolder folder{g, "tarvex_save_all_"};
    std::vector<std::wstring> names;

    explicit ManyNodeCircuit(std::size_t count) {
        g.rawPath = folder.path() / "plot.raw";
        ckt->CKTplotWinSize = 512;
        for (std::size_t k = 1; k <= count; ++k) Node((L"n" + std::to_wstring(k)).c_str());
        ckt->CKTrhsOld.assign(ckt->CKTnodes.size(), 0);
        CKTnames(names, ckt);
    }
    ~ManyNodeCircuit() { CloseRaw(); }
    void CloseRaw() {
        if (g.rawFile) std::fclose(g.rawFile);
        g.rawFile = nullptr;
    }
    // The best of three set-ups of an operating-point plot, in seconds of the thread's processor time.
    double SecondsToBegin() {
        double best = 1e300;
        for (int run = 0; run < 3; ++run) {
            const double start = ThreadSeconds();
            RunDesc<B64>* plot = BeginPlot(ckt, L"Operating Point", L"", names, 1u, false);
            best = std::min(best, ThreadSeconds() - start);
            EXPECT_EQ(plot->vectors.size(), names.size());
            EndPlot(plot);
            CloseRaw();
        }
        return best;
    }
};

TEST(SaveAllPlotSetUp, GrowsWithTheNodeCountNotItsSquare) {
    // Eight times the nodes: about eight times the time when every node is found
    // at once (a little more once the tables outgrow the caches), 64 times when
    // each is looked up by walking the table (3 s against 0.05 s here).
    ManyNodeCircuit small(5000);
    ManyNodeCircuit large(40000);
    const double smallSeconds = small.SecondsToBegin();
    const double largeSeconds = large.SecondsToBegin();
    EXPECT_LT(largeSeconds, 20 * smallSeconds + 0.05) << smallSeconds << " s for 5000 nodes, " << largeSeconds
                                                     << " s for 40000";
}

TEST(SaveAllPlotSetUp, NodeVectorsIndexTheNodesByNumber) {
    ManyNodeCircuit circuit(4);
    // A frame-of-reference change swaps ground's number with a node's.
    std::swap(circuit.ckt->CKTnodes[0].number, circuit.ckt->CKTnodes[3].number);
    // A list in another order than the table's, with a name the table does not hold.
    const std::vector<std::wstring> names{L"n4", L"n3", L"n2", L"not_a_node", L"n1"};
    RunDesc<B64>* plot = BeginPlot(circuit.ckt, L"Operating Point", L"", names, 1u, false);
    std::vector<std::uint32_t> indexes;
    for (const PlotVector<B64>& v : plot->vectors) indexes.push_back(v.valueIndex);
    EndPlot(plot);
    // Number - 1; the list position for n3 (now number 0) and for the unknown name.
    EXPECT_EQ(indexes, (std::vector<std::uint32_t>{3, 1, 1, 3, 0}));

    CKTmkNode(circuit.ckt, L"n2"); // a second record of a name: the first one answers
    const NodeNumbersByName<B64> numbers(circuit.ckt);
    EXPECT_EQ(numbers.Find(L"n2"), 2u);
    for (std::wstring_view name : {L"n1", L"n2", L"n3", L"0", L"gnd", L"", L"N1", L"not_a_node"})
        EXPECT_EQ(numbers.Find(name), CKTnodeNumberByName(circuit.ckt, name)) << std::wstring(name);
}

} // namespace
} // namespace tarvex
