// The dual number of the device evaluations: its paired double-precision forms
// against the generic ones bit for bit, the division forms each flag picks, and
// the derivatives of a composite expression against their closed form.
#include "engine/devices/scaffold/dual_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace tarvex;

namespace {

// A double that the dual number takes through its generic forms, component by
// component, as every number type other than double does.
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
Plain& operator/=(Plain& a, Plain b) {
    return a = a / b;
}

// The components' bits, every NaN as one: which NaN operand an operation
// passes on is the compiler's choice (it may swap the operands of a product or
// sum), for the scalar forms as for the pairs.
std::uint64_t Bits(double x) {
    return x != x ? std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN())
                  : std::bit_cast<std::uint64_t>(x);
}
template <DualDivision K> std::vector<std::uint64_t> Bits(const Dual<double, 3, K>& a) {
    return {Bits(a.v), Bits(a.d[0]), Bits(a.d[1]), Bits(a.d[2])};
}
template <DualDivision K> std::vector<std::uint64_t> Bits(const Dual<Plain, 3, K>& a) {
    return {Bits(a.v.x), Bits(a.d[0].x), Bits(a.d[1].x), Bits(a.d[2].x)};
}

constexpr DualDivision DivisionOf(unsigned flags) {
    return {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
}

// Every operation of the paired double form, under the division forms K, against the generic one.
template <DualDivision K> int CheckPairedForms() {
    using D = Dual<double, 3, K>;
    using P = Dual<Plain, 3, K>;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0, -0.0, 1.5, -2.25, inf, -inf, nan, -nan, 1e-310, -3e307, 7.0 / 3.0};
    const int n = static_cast<int>(std::size(values));
    const auto pick = [&](int i) { return values[i % n]; };
    int checked = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const D a(pick(i), pick(i + 1), pick(i + 3), pick(i + 7));
            const D c(pick(j), pick(j + 2), pick(j + 5), pick(j + 9));
            const P pa(pick(i), pick(i + 1), pick(i + 3), pick(i + 7));
            const P pc(pick(j), pick(j + 2), pick(j + 5), pick(j + 9));
            const double k = pick(i + j), s = pick(i * j + 4);
            const Plain pk = k, ps = s;
            const auto same = [&](const char* what, const D& got, const P& want) {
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
            same("chain", a.Chain(k, s), pa.Chain(pk, ps));
            D x = a;
            P px = pa;
            x += c;
            px += pc;
            same("a += c", x, px);
            x -= a;
            px -= pa;
            same("-= a", x, px);
            x *= k;
            px *= pk;
            same("*= k", x, px);
            x *= c;
            px *= pc;
            same("*= c", x, px);
            x /= a;
            px /= pa;
            same("/= a", x, px);
        }
    }
    return checked;
}

} // namespace

// Under every combination of division forms, each operation of the double
// value type gives each component the bits of the generic scalar form: signed
// zeros, infinities and subnormals included, and NaN where the scalar form
// gives NaN.
TEST(DualNumber, PairedDoubleFormsKeepTheScalarBits) {
    const int checked = []<unsigned... f>(std::integer_sequence<unsigned, f...>) {
        return (CheckPairedForms<DivisionOf(f)>() + ...);
    }
    (std::make_integer_sequence<unsigned, 16>{});
    EXPECT_EQ(checked, 16 * 19 * 11 * 11);
}

// Each flag picks its form of division, and only that one: the operands make
// the two forms of every quotient round apart.
TEST(DualNumber, DivisionFlagsPickTheirForms) {
    const double av = 5, ad = 0.3, bv = 3, bd = 0.7, k = 3;
    const double inv = 1 / bv;
    ASSERT_NE(av / bv, av * inv);
    ASSERT_NE((ad - av / bv * bd) * inv, (ad - av / bv * bd) / bv);
    ASSERT_NE(-av * inv * inv, -(av / bv) / bv);
    const auto check = [&]<DualDivision K>(Dual<double, 3, K> a, Dual<double, 3, K> b) {
        const double q = K.valueByReciprocal ? av * inv : av / bv;
        const double slope = K.slopesByReciprocal ? (ad - q * bd) * inv : (ad - q * bd) / bv;
        const Dual<double, 3, K> r = a / b;
        EXPECT_EQ(r.v, q);
        EXPECT_EQ(r.d[0], slope);
        EXPECT_EQ(r.d[2], slope);
        const Dual<double, 3, K> s = a / k;
        EXPECT_EQ(s.v, K.byConstantReciprocal ? av * (1 / k) : av / k);
        EXPECT_EQ(s.d[1], K.byConstantReciprocal ? ad * (1 / k) : ad / k);
        const Dual<double, 3, K> t = av / b;
        const double tq = K.ofConstantReciprocal ? av * inv : av / bv;
        EXPECT_EQ(t.v, tq);
        EXPECT_EQ(t.d[0], (K.ofConstantReciprocal ? -av * inv * inv : -tq / bv) * bd);
        // The generic form (here in long double) takes the same choices.
        const Dual<long double, 2, K> la(5.0L, 0.3L, 0.3L), lb(3.0L, 0.7L, 0.7L);
        const long double linv = 1 / 3.0L;
        ASSERT_NE(5.0L / 3.0L, 5.0L * linv);
        EXPECT_EQ((la / lb).v, K.valueByReciprocal ? 5.0L * linv : 5.0L / 3.0L);
        EXPECT_EQ((la / 3.0L).v, K.byConstantReciprocal ? 5.0L * linv : 5.0L / 3.0L);
    };
    []<unsigned... f>(std::integer_sequence<unsigned, f...>, const auto& each, double a, double ad2, double b,
                      double bd2) {
        (each(Dual<double, 3, DivisionOf(f)>(a, ad2, ad2, ad2),
              Dual<double, 3, DivisionOf(f)>(b, bd2, bd2, bd2)),
         ...);
    }
    (std::make_integer_sequence<unsigned, 16>{}, check, av, ad, bv, bd);
}

// The derivatives of an expression through every operation and function are
// its closed-form derivatives, in both number types and in the paired form.
TEST(DualNumber, DerivativesOfACompositeAreExact) {
    const auto check = []<class D>(D x, double tol) {
        using R = decltype(x.v);
        // f = (x^3 - 2/x) sqrt(x) exp(-x/4) / (1 + ln x), at x = 1.7.
        const D f = (pow(x, R(3)) - R(2) / x) * sqrt(x) * exp(-x / R(4)) / (R(1) + log(x));
        const R v = x.v;
        const R g = v * v * v - R(2) / v, dg = R(3) * v * v + R(2) / (v * v);
        const R h = std::sqrt(v) * std::exp(-v / R(4)), dh = h * (R(0.5) / v - R(0.25));
        const R l = R(1) + std::log(v), dl = R(1) / v;
        const R want = ((dg * h + g * dh) * l - g * h * dl) / (l * l);
        EXPECT_NEAR(static_cast<double>(f.v), static_cast<double>(g * h / l), tol);
        for (std::size_t k = 0; k < x.d.size(); ++k)
            EXPECT_NEAR(static_cast<double>(f.d[k]), static_cast<double>(want * x.d[k]), tol) << k;
    };
    check(Dual<double, 3>(1.7, 1, -2, 0.5), 1e-14);
    check(Dual<long double, 6>::Variable(1.7L, 4), 1e-17);
    check(
        Dual<double, 4, DualDivision{.valueByReciprocal = true, .slopesByReciprocal = true}>(1.7, 1, 0, 0, 3),
        1e-14);
}
