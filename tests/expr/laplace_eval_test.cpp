// laplace= transfer functions: trees built in complex mode and evaluated at
// s = j*w, the complex power rules, table lookups and the singularity messages.
#include "engine/core/math_constants.h"
#include "engine/expr/function_table.h"
#include "engine/expr/laplace_eval.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

using namespace tarvex;
using test_support::RaisedBy;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

template <class T> using Node = INPparseNode<T>;

// Builds trees and evaluates them for one number type. All the trees of a test share the
// expression e, whose root is replaced at each evaluation, so only the tree evaluated last is
// attached to it.
template <class T> struct LaplaceFx {
    SolverGlobals<T> g;
    CompiledExpression<T> e;
    Node<T>* s;

    LaplaceFx() {
        // Must come before the first node is built, since the builders fold constants differently
        // in complex mode.
        g.complexMode = 1;
        s = MakeVariableNode<T>(g, 0);
    }
    Node<T>* K(double v) { return MakeConstantNode<T>(g, static_cast<RealOf<T>>(v)); }
    Node<T>* C(double re, double im) {
        return MakeComplexConstantNode<T>(g, static_cast<RealOf<T>>(re), static_cast<RealOf<T>>(im));
    }
    Node<T>* Op(std::int32_t kind, Node<T>* l, Node<T>* r) { return MakeParseNode<T>(g, kind, l, r); }
    Node<T>* F(std::int32_t opcode, Node<T>* a) { return MakeFunctionNode<T>(g, opcode, a); }
    Node<T>* Table(std::vector<Node<T>*> args) {
        // A constant node is made first and then turned into a table call by overwriting its kind
        // and call fields. Name, opcode and nargs are copied from the function table so that the
        // node agrees with its row; no function is set, as table rows have none.
        Node<T>* t = MakeComplexConstantNode<T>(g, 0, 0);
        const FunctionTableRow<T>& row = FunctionTable<T>()[FindFunctionRowIndex<T>(OP_TABLE)];
        t->kind = PT_FUNCTION;
        t->name = row.name;
        t->opcode = row.opcode;
        t->nargs = row.nargs;
        t->args = std::move(args);
        return t;
    }
    // Here w is the angular frequency in radians per second, and s becomes j*w. The result is
    // narrowed to double so that both number types are checked against the same expected values.
    std::complex<double> At(Node<T>* root, double w) {
        e.root = root;
        const ComplexValue<T> h = EvaluateLaplaceAt<T>(g, e, static_cast<RealOf<T>>(w));
        return {static_cast<double>(h.re), static_cast<double>(h.im)};
    }
    double MagnitudeAt(Node<T>* root, double w) {
        e.root = root;
        return static_cast<double>(EvaluateLaplaceMagnitudeAt<T>(g, e, static_cast<RealOf<T>>(w)));
    }
    // 1 / (1 + s/1000): a first-order low pass with its corner at 1000 rad/s.
    Node<T>* LowPass() { return Op(PT_DIVIDE, K(1), Op(PT_PLUS, K(1), Op(PT_DIVIDE, s, K(1000)))); }
};

template <class T> using Laplace = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Laplace, test_support::NumberTypes);

// The two parts are compared separately, and a tolerance of 0 demands an exact match.
void ExpectNear(std::complex<double> got, std::complex<double> want, double tol, const char* what) {
    EXPECT_NEAR(got.real(), want.real(), tol) << what;
    EXPECT_NEAR(got.imag(), want.imag(), tol) << what;
}

TYPED_TEST(Laplace, FirstOrderLowPass) {
    LaplaceFx<TypeParam> f;
    Node<TypeParam>* h = f.LowPass();
    ExpectNear(f.At(h, 0), {1, 0}, 0, "DC gain");
    // At s = j*1000 the denominator is 1 + j, and 1/(1 + j) = 0.5 - 0.5j. The magnitude checked
    // next is the square root of 0.25 + 0.25, about 0.707.
    ExpectNear(f.At(h, 1000), {0.5, -0.5}, 1e-15, "corner");
    EXPECT_NEAR(f.MagnitudeAt(h, 1000), std::sqrt(0.5), 1e-15);
    ExpectNear(f.At(h, 1e6), 1.0 / std::complex<double>(1, 1000), 1e-15, "far above the corner");
    // The variable reads s whatever its index.
    f.s->varIndex = 7;
    ExpectNear(f.At(h, 1000), {0.5, -0.5}, 1e-15, "another index");
}

TYPED_TEST(Laplace, IntegratorIsSingularAtDc) {
    LaplaceFx<TypeParam> f;
    Node<TypeParam>* h = f.Op(PT_DIVIDE, f.K(1), f.s);
    // Both entry points have to refuse a division by s = 0. The message names DC instead of
    // printing 0Hz.
    EXPECT_EQ(RaisedBy([&] { f.At(h, 0); }), L"The Laplacian is singular at DC.");
    EXPECT_EQ(RaisedBy([&] { f.MagnitudeAt(h, 0); }), L"The Laplacian is singular at DC.");
    // 50 Hz is w = 100*pi, and 1/(j*w) = -j/w, about -0.00318j.
    ExpectNear(f.At(h, 2 * kPi * 50), {0, -1 / (100 * kPi)}, 1e-18, "50 Hz");
}

TYPED_TEST(Laplace, ResonanceIsSingularAtItsFrequency) {
    LaplaceFx<TypeParam> f;
    // 1 / (s^2 + w0^2) with w0 = 2*pi*1000 is finite at DC.
    const double w0 = 2 * kPi * 1000;
    Node<TypeParam>* h = f.Op(PT_DIVIDE, f.K(1), f.Op(PT_PLUS, f.Op(PT_POWER, f.s, f.K(2)), f.K(w0 * w0)));
    EXPECT_NEAR(f.MagnitudeAt(h, 0), 1 / (w0 * w0), 1e-22);
    // A pole the evaluation hits exactly: 1 / (s - j*w0).
    Node<TypeParam>* g = f.Op(PT_DIVIDE, f.K(1), f.Op(PT_MINUS, f.s, f.C(0, w0)));
    // The subtraction gives exactly zero here, so no rounding hides the pole. The message converts
    // w to hertz: w0/(2*pi) = 1000.
    EXPECT_EQ(RaisedBy([&] { f.At(g, w0); }), L"The Laplacian is singular at 1000Hz");
    EXPECT_EQ(RaisedBy([&] { f.MagnitudeAt(g, w0); }), L"The Laplacian is singular at 1000Hz");
    Node<TypeParam>* k = f.Op(PT_DIVIDE, f.K(1), f.Op(PT_MINUS, f.s, f.C(0, 1000)));
    // 1000/(2*pi) = 159.1549..., printed with six significant digits.
    EXPECT_EQ(RaisedBy([&] { f.At(k, 1000); }), L"The Laplacian is singular at 159.155Hz");
}

TYPED_TEST(Laplace, PowersOfS) {
    LaplaceFx<TypeParam> f;
    // (2j)^3 = -8j is expected exactly, with no rounding left in either part. The fractional
    // powers below are allowed a small error.
    ExpectNear(f.At(f.Op(PT_POWER, f.s, f.K(3)), 2), {0, -8}, 0, "s^3 at w = 2");
    // j has magnitude 1 and angle pi/2, so raising it to 2.5 gives angle 1.25*pi. By the same rule
    // the square root of 2j is 1 + j.
    ExpectNear(f.At(f.Op(PT_POWER, f.s, f.K(2.5)), 1), std::polar(1.0, 1.25 * kPi), 1e-15, "s^2.5 at w = 1");
    ExpectNear(f.At(f.Op(PT_POWER, f.s, f.K(0.5)), 2), {1, 1}, 1e-15, "sqrt(s) at w = 2");
    ExpectNear(f.At(f.F(OP_SQUARE, f.s), 3), {-9, 0}, 0, "square(s) at w = 3");
    ExpectNear(f.At(f.F(OP_EXP, f.s), kPi), {-1, 0}, 1e-15, "exp(s) at w = pi");
    // j^j = exp(j * j*pi/2) = exp(-pi/2), about 0.208, which is purely real.
    ExpectNear(f.At(f.Op(PT_POWER, f.s, f.s), 1), {std::exp(-kPi / 2), 0}, 1e-15, "s^s at w = 1");
    // Zero to the power zero folds to NaN parts in complex mode, which is singular.
    EXPECT_EQ(RaisedBy([&] { f.At(f.Op(PT_POWER, f.K(0), f.K(0)), 10); }),
              L"The Laplacian is singular at 1.59155Hz");
}

TYPED_TEST(Laplace, PowerRules) {
    using T = TypeParam;
    using CV = ComplexValue<T>;
    // Goes straight to LaplacePower, so that no builder can fold the operands beforehand.
    auto power = [](CV b, CV e) {
        const CV r = LaplacePower<T>(b, e);
        return std::complex<double>(static_cast<double>(r.re), static_cast<double>(r.im));
    };
    ExpectNear(power({0, 2}, {0, 0}), {1, 0}, 0, "e = 0");
    // A zero base has no logarithm, yet a positive exponent must still give exactly 0, whether it
    // is whole or not.
    ExpectNear(power({0, 0}, {2, 0}), {0, 0}, 0, "0^2");
    ExpectNear(power({0, 0}, {0.5, 0}), {0, 0}, 0, "0^0.5");
    ExpectNear(power({0, 2}, {0.5, 0}), {1, 1}, 1e-15, "through the logarithm");
    // Zero to the power zero is reported as NaN in both parts and raises nothing here; it is the
    // evaluation of a whole expression that turns it into an error.
    const std::complex<double> zz = power({0, 0}, {0, 0});
    EXPECT_TRUE(std::isnan(zz.real()) && std::isnan(zz.imag())) << zz;
    // The magnitude is about 0.949, so powers up to 26 stay between roughly 0.25 and 1 and one
    // absolute tolerance suits them all.
    const std::complex<double> b(0.9, 0.3);
    for (int n = 1; n <= 26; ++n) {
        const std::complex<double> want = std::pow(b, n);
        ExpectNear(power({0.9, 0.3}, {static_cast<RealOf<T>>(n), 0}), want, 1e-14, std::to_string(n).c_str());
    }
    ExpectNear(power({0.9, 0.3}, {-2, 0}), std::pow(b, -2), 1e-14, "negative exponent");
    ExpectNear(power({0.9, 0.3}, {2, 1}), std::pow(b, std::complex<double>(2, 1)), 1e-14, "complex exponent");
}

TYPED_TEST(Laplace, Tables) {
    LaplaceFx<TypeParam> f;
    // With a single pair the ordinate 2 + 3j is returned whatever the abscissa is.
    ExpectNear(f.At(f.Table({f.s, f.K(1), f.C(2, 3)}), 123), {2, 3}, 0, "one pair");
    // The points are (1, 0), (2, 2 + 4j) and (4, 6): real abscissas with complex ordinates.
    // Outside them the nearest end value holds.
    auto table = [&](double x) {
        return f.Table({f.K(x), f.K(1), f.C(0, 0), f.K(2), f.C(2, 4), f.K(4), f.C(6, 0)});
    };
    Node<TypeParam>* below = table(0.5);
    ExpectNear(f.At(below, 1), {0, 0}, 0, "below");
    // Evaluation writes to the node: tableRegion becomes -1 below the first point, 0 between the
    // points and 1 above the last.
    EXPECT_EQ(below->tableRegion, -1);
    Node<TypeParam>* above = table(5);
    ExpectNear(f.At(above, 1), {6, 0}, 0, "above");
    EXPECT_EQ(above->tableRegion, 1);
    Node<TypeParam>* first = table(1.5);
    // Starts from a stale value to show that the region is written on an inside hit too, and not
    // just left at its default.
    first->tableRegion = 5;
    // 1.5 lies halfway between the first two points, so the result is half of 2 + 4j. Likewise 3
    // lies halfway between 2 + 4j and 6, which gives 4 + 2j.
    ExpectNear(f.At(first, 1), {1, 2}, 1e-15, "first interval");
    EXPECT_EQ(first->tableRegion, 0);
    ExpectNear(f.At(table(3), 1), {4, 2}, 1e-15, "second interval");
    ExpectNear(f.At(table(2), 1), {2, 4}, 0, "on a point");
    // The abscissa is s's real part, 0 here.
    ExpectNear(f.At(f.Table({f.s, f.K(-1), f.C(0, 0), f.K(1), f.C(2, 2)}), 50), {1, 1}, 1e-15,
               "s as abscissa");
    // Every ordering comparison with NaN is false, so it falls in no interval and ends in this
    // message even though the points are in order.
    EXPECT_EQ(RaisedBy([&] { f.At(table(NAN), 1); }),
              L"Trouble finding ordinate in table.  Points must be in monotonic order.");
}

TYPED_TEST(Laplace, RefusedNodes) {
    using T = TypeParam;
    LaplaceFx<T> f;
    EXPECT_EQ(RaisedBy([&] { f.At(f.Op(PT_EQUAL, f.s, f.K(1)), 1); }),
              L"Boolean operations are not supported in Laplace expressions");
    EXPECT_EQ(RaisedBy([&] { f.At(f.Op(PT_LT, f.s, f.K(1)), 1); }),
              L"Boolean operations are not supported in Laplace expressions");
    // The function is named in the message, so a user can see which call in a longer expression is
    // refused.
    EXPECT_EQ(RaisedBy([&] { f.At(MakeFunctionNode2<T>(f.g, OP_MIN, f.s, f.K(1)), 1); }),
              L"The function min() is not supported in Laplace expressions");
    // Keeps nargs at -1 but changes the opcode, which gives a variadic call that is not a table.
    // Such a node ends in an internal error, of which only the number is compared.
    Node<T>* variadic = f.Table({f.s, f.K(1), f.K(2)});
    variadic->opcode = OP_IF;
    EXPECT_NE(RaisedBy([&] { f.At(variadic, 1); }).find(L"Internal Error 121"), std::wstring::npos);
    // Cached nodes are not accepted by this evaluation, even when their operand is a plain s.
    Node<T>* cached = MakeComplexConstantNode<T>(f.g, 0, 0);
    cached->kind = PT_CACHED;
    cached->left = f.s;
    EXPECT_NE(RaisedBy([&] { f.At(cached, 1); }).find(L"Internal Error 122"), std::wstring::npos);
}

} // namespace
