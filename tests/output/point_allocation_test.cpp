// Points after the first allocate nothing, binary or ASCII, real or complex.
#include "engine/circuit/node_shunts.h"
#include "engine/output/plot_writer.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// ascii goes into g.asciiRaw. complex picks the plot kind and the way points are written:
// WritePlotPoint with complex values, or CKTdump with the real solution.
struct PointCase {
    bool ascii;
    bool complex;
};

class PointAllocations : public ::testing::TestWithParam<PointCase>,
                         public test_support::PassiveCircuit<test_support::B64> {};

TEST_P(PointAllocations, NoneAfterTheFirstPoint) {
    const std::filesystem::path raw =
        std::filesystem::temp_directory_path() / ("tarvex_points_" + std::to_string(::getpid()) + ".raw");
    g.rawPath = raw;
    g.asciiRaw = GetParam().ascii;
    ckt->CKTplotWinSize = 512;
    Node(L"a");
    Node(L"b");
    ckt->CKTrhsOld.assign(ckt->CKTnodes.size(), 0.5);
    std::vector<std::wstring> names;
    CKTnames(names, ckt);
    const bool complex = GetParam().complex;
    RunDesc<test_support::B64>* plot = BeginPlot(ckt, complex ? L"AC Analysis" : L"Transient Analysis",
                                                  complex ? L"frequency" : L"time", names,
                                                  complex ? 2u | 4u : 1u | 4u, false);
    // Built before the counting starts, so the vector's own allocation is not charged to the
    // writer.
    const std::vector<std::complex<double>> values{{1, 2}, {3, 4}};
    auto point = [&](double x) {
        if (complex)
            WritePlotPoint(plot, values, x);
        else
            CKTdump(ckt, plot, x);
    };
    // The first point also has to write the variable list, so set-up work may allocate here. The
    // second is left out of the count as well.
    point(1.0);
    point(2.0);
    // Covers 197 points, from 3 to 199, so memory growing now and then would show up too.
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int i = 3; i < 200; ++i) point(i);
              }),
              0);
    EndPlot(plot);
    // No Writer fixture closes the file here. The pointer is cleared so that nothing uses the
    // closed stream, and the file is removed afterwards.
    std::fclose(g.rawFile);
    g.rawFile = nullptr;
    std::filesystem::remove(raw);
}

INSTANTIATE_TEST_SUITE_P(Writer, PointAllocations,
                         ::testing::Values(PointCase{false, false}, PointCase{true, false}, PointCase{false, true},
                                           PointCase{true, true}));

} // namespace
} // namespace tarvex
