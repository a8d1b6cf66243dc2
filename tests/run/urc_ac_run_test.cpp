// The uniform RC line in .ac far past its corner: the response of the ladder the line
// stands for, worked out from its open end back to the source, must hold to the last
// digits also some hundred dB down, in both number types, and so must the same ladder
// written out with R and C cards in the order the line makes its nodes. Below the
// ladder's resolution the line follows the distributed line, 1 / cosh(sqrt(j w R C)).
#include "engine/core/math_constants.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using UrcLongComplex = std::complex<long double>;

// The line's lumps: n pairs of resistors k^(i-1) r1, capacitors k^(i-1) c1 on both
// sides but the last, growing from the two ends towards the middle.
struct UrcLadderShape {
    long double r;
    long double c;
    long double k;
    std::int32_t n;

    long double R1() const { return r * (k - 1) / (2 * std::pow(k, static_cast<long double>(n)) - 2); }
    long double C1() const { return c * (k - 1) / ((k + 1) * std::pow(k, static_cast<long double>(n - 1)) - 2); }

    // V(out) / V(in) with the far end open: from the open end, where the current is
    // 0, each capacitor adds to the current and each resistor to the voltage. Every
    // step adds like to like, so the ratio is exact to rounding at any attenuation.
    UrcLongComplex Response(double f) const {
        const long double w = 2 * static_cast<long double>(kPi) * f;
        UrcLongComplex v = 1, i = 0;
        const auto shunt = [&](long double cap) { i += UrcLongComplex(0, w * cap) * v; };
        const auto series = [&](long double res) { v += res * i; };
        // Terminal 2 inwards, then the terminal-1 half from the middle outwards.
        long double scale = 1;
        for (std::int32_t j = 1; j <= n; ++j, scale *= k) {
            series(scale * R1());
            if (j < n) shunt(scale * C1());
        }
        for (std::int32_t j = n; j >= 1; --j) {
            scale /= k;
            shunt(scale * C1());
            series(scale * R1());
        }
        return UrcLongComplex(1) / v;
    }

    // The same ladder as R and C cards, nodes and elements in the order the line's
    // set-up makes them: the two ends of the line are the first capacitor nodes.
    std::string HandCards() const {
        std::ostringstream out;
        out.precision(21);
        std::string left = "in", right = "out";
        long double scale = 1;
        for (std::int32_t j = 1; j <= n; ++j, scale *= k) {
            const std::string hi = "hi" + std::to_string(j);
            const std::string lo = j < n ? "lo" + std::to_string(j) : hi;
            out << "clo" << j << " " << lo << " 0 " << scale * C1() << "\n";
            if (j < n) out << "chi" << j << " " << hi << " 0 " << scale * C1() << "\n";
            out << "rlo" << j << " " << left << " " << lo << " " << scale * R1() << "\n";
            out << "rhi" << j << " " << hi << " " << right << " " << scale * R1() << "\n";
            left = lo;
            right = hi;
        }
        return out.str();
    }
};

class UrcAcDeckRun : public DeckRunFixture {
protected:
    ComplexRawPlot plot;

    template <class T> void RunAndRead(const std::string& deck) {
        ASSERT_EQ(RunText<T>(deck), 0) << common.errorText;
        std::string error;
        ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    }
    const std::vector<std::complex<double>>& Out() const {
        static const std::vector<std::complex<double>> none;
        const auto* v = plot.Column(L"V(out)");
        EXPECT_NE(v, nullptr);
        return v ? *v : none;
    }
};

std::string UrcAcDeck(const std::string& circuit, const std::string& sweep) {
    return "urc ac\nv1 in 0 ac 1\n" + circuit + ".ac " + sweep + "\n.end\n";
}

struct UrcAcCase {
    const char* name;
    UrcLadderShape shape;
    std::string circuit; // empty: the hand-written ladder of the shape
};

// A 10 k, 10 p line in the default 10 lumps and one in 6 lumps of k = 2, driven by a
// source and open at the far end, as a small-signal analysis without an operating
// point; 1e8 Hz is some 45 dB down, the sweep's end 490 to 670 dB. The hand-written
// ladder isolates the solver from the line's set-up.
TEST_F(UrcAcDeckRun, ResponseHoldsFarDownTheAttenuation) {
    const UrcLadderShape tenLumps{1e4L, 1e-11L, 1.5L, 10};
    const UrcLadderShape sixLumps{1e4L, 1e-11L, 2.0L, 6};
    const std::vector<UrcAcCase> cases = {
        {"default model", tenLumps, "u1 in out 0 um l=10\n.model um urc\n"},
        {"given lumps", sixLumps, "u1 in out 0 um l=5 n=6.7\n.model um urc k=2 rperl=2k cperl=2p\n"},
        {"hand-written ladder", tenLumps, ""},
    };
    for (const UrcAcCase& c : cases) {
        for (const bool extended : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (extended ? " Binary80" : " Binary64"));
            const std::string deck =
                UrcAcDeck(c.circuit.empty() ? c.shape.HandCards() : c.circuit, "dec 5 1e6 1e11");
            if (extended)
                RunAndRead<B80>(deck);
            else
                RunAndRead<B64>(deck);
            const auto& out = Out();
            ASSERT_EQ(out.size(), 26u);
            // Rounding of the values the two number types carry, and of the stored results.
            const double tolerance = extended ? 1e-14 : 1e-12;
            for (std::size_t p = 0; p < out.size(); ++p) {
                const UrcLongComplex want = c.shape.Response(plot.scale[p]);
                const std::complex<double> w(static_cast<double>(want.real()), static_cast<double>(want.imag()));
                EXPECT_LT(std::abs(out[p] - w), tolerance * std::abs(w))
                    << plot.scale[p] << " Hz, " << 20 * std::log10(std::abs(w)) << " dB";
            }
        }
    }
}

// 60 lumps of k = 1.05 resolve the distributed line to a part in a hundred down to
// some 40 dB (1e8 Hz for 10 k and 10 p).
TEST_F(UrcAcDeckRun, FineLadderFollowsTheDistributedLine) {
    RunAndRead<B64>(UrcAcDeck("u1 in out 0 um l=10 n=60\n.model um urc k=1.05\n", "dec 5 1e5 1e8"));
    const auto& out = Out();
    ASSERT_EQ(out.size(), 16u);
    for (std::size_t p = 0; p < out.size(); ++p) {
        const std::complex<double> theta = std::sqrt(std::complex<double>(0, 2 * kPi * plot.scale[p] * 1e4 * 1e-11));
        const std::complex<double> want = 1.0 / std::cosh(theta);
        EXPECT_LT(std::abs(out[p] - want), 1e-2 * std::abs(want)) << plot.scale[p];
    }
    EXPECT_LT(std::abs(out.back()), std::pow(10.0, -40 / 20.0));
}

} // namespace
