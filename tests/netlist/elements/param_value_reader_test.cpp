// The parameter value reader by type flag: flags consume nothing, integers
// round within 1e-14 and truncate, lists stop at the first word that is not a
// number, strings may be quoted, node names map to node numbers, and a PWL row
// reads the PWL syntax. The word that stops a value stays for the caller.
#include "engine/netlist/elements/param_value_reader.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <variant>

using namespace tarvex;
using tarvex::test_support::RaisedBy;
using tarvex::test_support::PassiveCircuit;

namespace {

using B64 = solver_traits::Binary64T;

struct ValueReader : ::testing::Test {
    PassiveCircuit<B64> c;
    std::wstring rest;

    ParamVariant<B64> Read(std::uint32_t type, const wchar_t* text) {
        ParamVariant<B64> value;
        const wchar_t* p = text;
        ReadParamValue<B64>(value, c.g, c.ckt, &p, type, c.Tables(), L"v1");
        rest = p;
        return value;
    }
};

} // namespace

TEST_F(ValueReader, FlagsAndIntegers) {
    EXPECT_EQ(AsInteger(Read(kParamFlag, L"tc=1")), 1);
    EXPECT_EQ(rest, L"tc=1");
    EXPECT_EQ(AsInteger(Read(kParamInteger, L"2.5")), 2);
    EXPECT_EQ(AsInteger(Read(kParamInteger, L"-2.5")), -2);
    EXPECT_EQ(AsInteger(Read(kParamInteger, L"2.99999999999999")), 3);
    EXPECT_FALSE(HasValue(Read(kParamInteger, L"x")));
}

TEST_F(ValueReader, RealsAndLists) {
    EXPECT_EQ(AsReal(Read(kParamReal, L"=4.7k")), 4700);
    EXPECT_EQ(AsRealList(Read(kParamRealList, L"(1, 2, 3) m=2")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(rest, L") m=2");
    EXPECT_EQ(AsIntegerList(Read(kParamIntegerList, L"1.9 -2.7 x")), (std::vector<std::int32_t>{1, -2}));
    EXPECT_EQ(AsRealList(Read(kParamRealList, L"dc 1")), std::vector<double>{});
    EXPECT_EQ(AsRealList(Read(kParamPwlList, L"(0 0 1m 1) rser=1")), (std::vector<double>{0, 0, 1e-3, 1}));
}

TEST_F(ValueReader, WordsNodesAndExpressions) {
    EXPECT_EQ(AsText(Read(kParamString, L"='a b' next")), L"a b");
    EXPECT_EQ(rest, L"next");
    EXPECT_EQ(AsText(Read(kParamString, L"plain next")), L"plain");
    EXPECT_EQ(AsText(Read(kParamInstanceName, L"v2 rest")), L"v2");
    const std::uint32_t node = AsNode(Read(kParamNode, L"n5"));
    EXPECT_EQ(static_cast<std::int32_t>(node), c.Node(L"n5"));
    EXPECT_FALSE(HasValue(Read(0x8020, L"1 2")));
    c.Node(L"a");
    EXPECT_TRUE(HasExpression(Read(kParamExpression, L"v(a)>1")));
    EXPECT_EQ(RaisedBy([&] { Read(kParamExpression, L"v(nowhere)>1"); }),
              L"v1: Unknown circuit node: \"nowhere\" requested in behavioral source");
}
