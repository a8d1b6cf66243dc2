// The fill-in count of large 2-D and MNA matrices, whose fill runs past the first
// fill-in block, against the factor's own structure: the entries on the element lists
// after the factorisation less those stamped. Stripping the fills restores the stamped
// structure, and a new ordering counts its own fills again.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include <cstdint>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using FillinCountOfMeshes = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(FillinCountOfMeshes, test_support::NumberTypes);

// Square resistor mesh, 1 S between neighbours and 1 mS to ground at every node, and
// `sources` voltage sources from spread nodes to ground, each with its branch equation.
std::vector<Entry> ResistorMeshEntries(std::int32_t side, std::int32_t sources) {
    std::vector<Entry> e;
    const std::int32_t nodes = side * side;
    auto node = [side](std::int32_t r, std::int32_t q) { return r * side + q + 1; };
    auto conductance = [&e](std::int32_t a, std::int32_t b, double g) {
        e.push_back({a, a, g});
        if (b == 0) return;
        e.push_back({b, b, g});
        e.push_back({a, b, -g});
        e.push_back({b, a, -g});
    };
    for (std::int32_t r = 0; r < side; ++r)
        for (std::int32_t q = 0; q < side; ++q) {
            conductance(node(r, q), 0, 1e-3);
            if (q + 1 < side) conductance(node(r, q), node(r, q + 1), 1.0);
            if (r + 1 < side) conductance(node(r, q), node(r + 1, q), 1.0);
        }
    for (std::int32_t s = 0; s < sources; ++s) {
        std::int32_t n = 1 + static_cast<std::int32_t>((std::int64_t(s) * 7919) % nodes), k = nodes + 1 + s;
        e.push_back({n, k, 1.0});
        e.push_back({k, n, 1.0});
    }
    return e;
}

template <class T> std::int32_t EntriesOnColumnLists(const MatrixFrame<T>& m) {
    std::int32_t n = 0;
    for (std::int32_t col = 1; col <= m.Size; ++col)
        for (const MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol) ++n;
    return n;
}

template <class T> std::int32_t EntriesOnRowLists(const MatrixFrame<T>& m) {
    std::int32_t n = 0;
    for (std::int32_t row = 1; row <= m.Size; ++row)
        for (const MatrixElement<T>* e = m.FirstInRow[row]; e; e = e->NextInRow) ++n;
    return n;
}

struct FillinMeshCase {
    std::int32_t side;
    std::int32_t sources;
};

} // namespace

TYPED_TEST(FillinCountOfMeshes, CountIsTheEntriesEliminationCreated) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
    for (FillinMeshCase c : {FillinMeshCase{30, 0}, FillinMeshCase{40, 0}, FillinMeshCase{30, 40}}) {
        SCOPED_TRACE(testing::Message() << c.side << "x" << c.side << " mesh, " << c.sources << " sources");
        TestMatrix<T> m(ResistorMeshEntries(c.side, c.sources));
        spMNA_Preorder(m.frame());
        const std::int32_t stamped = EntriesOnColumnLists(*m);
        for (int ordering = 1; ordering <= 3; ++ordering) {
            SCOPED_TRACE(testing::Message() << "ordering " << ordering);
            m.Stamp();
            ASSERT_EQ(spFactor(g, m.frame()), 0);
            const std::int32_t entries = EntriesOnColumnLists(*m);
            ASSERT_GT(entries - stamped, 8192); // past the first fill-in block
            EXPECT_EQ(m->Fillins, entries - stamped);
            EXPECT_EQ(m->Elements, entries);
            EXPECT_EQ(EntriesOnRowLists(*m), entries);
            spStripFills(*m);
            EXPECT_EQ(m->Fillins, 0);
            EXPECT_EQ(m->NeedsOrdering, 1);
            EXPECT_EQ(EntriesOnColumnLists(*m), stamped);
            EXPECT_EQ(EntriesOnRowLists(*m), stamped);
            EXPECT_EQ(m->Elements, stamped);
        }
    }
}
