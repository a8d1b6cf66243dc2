#include "engine/devices/registry/bsim_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

using namespace tarvex;

namespace {

// A double that the BSIM value type takes through its generic scalar forms,
// component by component, as every number type other than double does.
struct Plain {
    double x;
    Plain(double value = 0) : x(value) {}
};
Plain operator+(Plain a, Plain b) {
    return a.x + b.x;
}
Plain operator-(Plain a, Plain b) {
    return a.x - b.x;
}
Plain operator*(Plain a, Plain b) {
    return a.x * b.x;
}
Plain operator/(Plain a, Plain b) {
    return a.x / b.x;
}
Plain operator-(Plain a) {
    return -a.x;
}
Plain& operator+=(Plain& a, Plain b) {
    return a = a + b;
}
Plain& operator-=(Plain& a, Plain b) {
    return a = a - b;
}
Plain& operator*=(Plain& a, Plain b) {
    return a = a * b;
}

// The components' bits, every NaN as one: which NaN operand an operation
// passes on is the compiler's choice (it may swap the operands of a product or
// sum), for the scalar forms as for the pairs.
std::uint64_t Bits(double x) {
    return x != x ? std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN())
                  : std::bit_cast<std::uint64_t>(x);
}
std::vector<std::uint64_t> Bits(const BsimVal<double>& a) {
    return {Bits(a.v), Bits(a.g), Bits(a.d), Bits(a.b)};
}
std::vector<std::uint64_t> Bits(const BsimVal<Plain>& a) {
    return {Bits(a.v.x), Bits(a.g.x), Bits(a.d.x), Bits(a.b.x)};
}

} // namespace

// Every operation of the double value type gives each component the bits of
// the generic scalar form: signed zeros, infinities and subnormals included, and NaN where the scalar
// form gives NaN.
TEST(BsimValue, DoubleFormsKeepTheScalarBits) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0, -0.0, 1.5, -2.25, inf, -inf, nan, -nan, 1e-310, -3e307, 7.0 / 3.0};
    const int n = static_cast<int>(std::size(values));
    const auto pick = [&](int i) { return values[i % n]; };
    int checked = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const BsimVal<double> a(pick(i), pick(i + 1), pick(i + 3), pick(i + 7));
            const BsimVal<double> c(pick(j), pick(j + 2), pick(j + 5), pick(j + 9));
            const BsimVal<Plain> pa(pick(i), pick(i + 1), pick(i + 3), pick(i + 7));
            const BsimVal<Plain> pc(pick(j), pick(j + 2), pick(j + 5), pick(j + 9));
            const double k = pick(i + j), s = pick(i * j + 4);
            const Plain pk = k, ps = s;
            const auto same = [&](const char* what, const BsimVal<double>& got, const BsimVal<Plain>& want) {
                EXPECT_EQ(Bits(got), Bits(want)) << what << " at " << i << ", " << j;
                ++checked;
            };
            same("a + c", a + c, pa + pc);
            same("a - c", a - c, pa - pc);
            same("-a", -a, -pa);
            same("a + k", a + k, pa + pk);
            same("k + a", k + a, pk + pa);
            same("a - k", a - k, pa - pk);
            same("k - a", k - a, pk - pa);
            same("a * k", a * k, pa * pk);
            same("k * a", k * a, pk * pa);
            same("a * c", a * c, pa * pc);
            same("a / k", a / k, pa / pk);
            same("a / c", a / c, pa / pc);
            same("k / c", k / c, pk / pc);
            same("chain", BsimChain(a, k, s), BsimChain(pa, pk, ps));
            BsimVal<double> x = a;
            BsimVal<Plain> px = pa;
            x += c;
            px += pc;
            same("a += c", x, px);
            x -= a;
            px -= pa;
            same("-= a", x, px);
            x *= k;
            px *= pk;
            same("*= k", x, px);
        }
    }
    EXPECT_EQ(checked, 17 * n * n);
}
