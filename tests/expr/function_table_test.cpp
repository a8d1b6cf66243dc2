// The 74-row function table of both number types, its searches and call shapes,
// and the node counts of compiled expressions.
#include "engine/expr/complex_math.h"
#include "engine/expr/expr_node_count.h"
#include "engine/expr/function_table.h"
#include "engine/expr/value_functions.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>

using namespace tarvex;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

// name, opcode, nargs, context flag, has a complex form
struct RowSpec {
    const wchar_t* name;
    int opcode;
    int nargs;
    int context;
    bool complexForm;
};

// Position matters: entry i is compared with row i, and other tests in this file use row numbers
// directly, such as 11 for ln and 42 for an unnamed row. If the table grows and this list does
// not, the extra entries have a null name and the name check fails.
const RowSpec kRows[kFunctionTableRows] = {
    {L"abs", 17, 1, 0, true},    {L"acos", 0, 1, 0, true},       {L"acosh", 1, 1, 0, true},
    {L"asin", 2, 1, 0, true},    {L"asinh", 3, 1, 0, true},      {L"atan", 4, 1, 0, true},
    {L"atanh", 5, 1, 0, true},   {L"cos", 6, 1, 0, true},        {L"cosh", 7, 1, 0, true},
    {L"exp", 8, 1, 0, true},     {L"_exp", 71, 1, 0, true},      {L"ln", 9, 1, 0, true},
    {L"log", 9, 1, 0, true},     {L"log10", 10, 1, 0, true},     {L"sgn", 18, 1, 0, false},
    {L"sin", 11, 1, 0, true},    {L"sinh", 12, 1, 0, true},      {L"sqrt", 13, 1, 0, true},
    {L"tan", 14, 1, 0, true},    {L"tanh", 15, 1, 0, true},      {L"u", 19, 1, 0, false},
    {L"stp", 19, 1, 0, false},   {L"buf", 20, 1, 0, false},      {L"inv", 21, 1, 0, false},
    {L"uramp", 22, 1, 0, false}, {L"-", 16, 1, 0, true},         {L"+", 24, 1, 0, true},
    {L"!", 23, 1, 0, false},     {L"~", 23, 1, 0, false},        {L"square", 54, 1, 0, true},
    {L"int", 25, 1, 0, false},   {L"round", 26, 1, 0, false},    {L"floor", 27, 1, 0, false},
    {L"ceil", 28, 1, 0, false},  {L"rand", 29, 1, 0, false},     {L"random", 30, 1, 0, false},
    {L"white", 31, 1, 0, false}, {L"fra", 32, 1, 1, false},      {L"ddt", 47, 1, 1, false},
    {L"idt", 48, 3, 1, false},   {L"sdt", 48, 3, 1, false},      {L"idtmod", 49, 4, 1, false},
    {L"", 52, 1, 1, false},      {L"", 50, 0, 1, false},         {L"", 51, 0, 1, false},
    {L"delay", 53, 2, 1, false}, {L"absdelay", 53, 2, 1, false}, {L"min", 33, 2, 0, false},
    {L"max", 34, 2, 0, false},   {L"atan2", 35, 2, 0, false},    {L"", 36, 4, 0, false},
    {L"pow", 37, 2, 0, false},   {L"pwr", 38, 2, 0, false},      {L"pwrs", 39, 2, 0, false},
    {L"hypot", 40, 2, 0, false}, {L"limit", 41, 3, 0, false},    {L"", 42, 6, 0, false},
    {L"", 43, 6, 0, false},      {L"if", 44, 3, 0, false},       {L"table", 45, -1, 0, false},
    {L"tbl", 45, -1, 0, false},  {L"", 63, 1, 0, false},         {L"", 64, 1, 0, false},
    {L"", 66, 2, 1, false},      {L"arccos", 0, 1, 0, true},     {L"arcsin", 2, 1, 0, true},
    {L"arctan", 4, 1, 0, true},  {L"uplim", 68, 3, 0, false},    {L"dnlim", 69, 3, 0, false},
    {L"", 72, 1, 0, false},      {L"", 73, 1, 0, false},         {L"", 76, 1, 0, false},
    {L"", 77, 1, 0, false},      {L"smallsig", 78, 0, 1, false},
};

template <class T> void ExpectRowsMatch() {
    const FunctionTableRow<T>* rows = FunctionTable<T>();
    for (int i = 0; i < kFunctionTableRows; ++i) {
        // Adds the row number to each failure message below, since the comparisons alone would not
        // show which row is wrong.
        SCOPED_TRACE(i);
        EXPECT_STREQ(rows[i].name, kRows[i].name);
        EXPECT_EQ(rows[i].opcode, kRows[i].opcode);
        EXPECT_EQ(rows[i].nargs, kRows[i].nargs);
        EXPECT_EQ(rows[i].needsContext, kRows[i].context);
        EXPECT_EQ(rows[i].complexFunction != nullptr, kRows[i].complexForm);
        // The check works both ways: the rows table and tbl have no value function, and every
        // other row must have one. Code that calls through a row has to handle the table opcode
        // separately.
        EXPECT_EQ(rows[i].function == nullptr, rows[i].opcode == OP_TABLE);
    }
}

} // namespace

TEST(FunctionTable, RowsOfBothNumberTypes) {
    ExpectRowsMatch<B64>();
    ExpectRowsMatch<B80>();
}

TEST(FunctionTable, SearchesFindTheFirstRow) {
    // ln and log share one opcode, so a search by opcode stops at ln in row 11, while a search by
    // the name log gets row 12. In the same way the opcode of acos finds row 1 and not the later
    // arccos.
    EXPECT_EQ(FindFunctionRowByOpcode<B64>(OP_LN), 11);
    EXPECT_EQ(FindFunctionRowByOpcode<B64>(OP_ACOS), 1);
    // The opcode for the slope of a table has no row, so code that meets such a node cannot look
    // up its function here.
    EXPECT_EQ(FindFunctionRowByOpcode<B64>(OP_TABLE_SLOPE), -1);
    EXPECT_EQ(FindFunctionRowByName<B64>(L"log"), 12);
    EXPECT_EQ(FindFunctionRowByName<B80>(L"smallsig"), 73);
    EXPECT_EQ(FindFunctionRowByName<B64>(L"foo"), -1);
    // The name search is case-sensitive, so a caller has to pass names in lower case.
    EXPECT_EQ(FindFunctionRowByName<B64>(L"SIN"), -1);
}

TEST(FunctionTable, AliasRowsShareTheirFunction) {
    const FunctionTableRow<B64>* rows = FunctionTable<B64>();
    // The result of the search is used as an index without a check, so only names that are in the
    // table may be passed.
    const auto fn = [&](const wchar_t* name) { return rows[FindFunctionRowByName<B64>(name)].function; };
    EXPECT_EQ(fn(L"!"), fn(L"inv"));
    EXPECT_EQ(fn(L"~"), fn(L"inv"));
    EXPECT_EQ(fn(L"arccos"), fn(L"acos"));
    EXPECT_EQ(fn(L"sdt"), fn(L"idt"));
    EXPECT_EQ(fn(L"pow"), EraseValueFunction(&SafePow<B64>));
    // Each number type has its own instantiation of the functions, so a pointer taken from one
    // table must not be called with values of the other type.
    EXPECT_NE(fn(L"ln"), EraseValueFunction(&PTln<B80>));
}

TEST(FunctionTable, RowsAreCalledThroughTheirShape) {
    SolverGlobals<B64> g;
    const FunctionTableRow<B64>* rows = FunctionTable<B64>();
    const auto call = [&](const wchar_t* name, std::initializer_list<double> a) {
        const FunctionTableRow<B64>& r = rows[FindFunctionRowByName<B64>(name)];
        // Six places cover the longest argument list in the table, and places that are not given
        // stay 0. The row's nargs and context flag tell CallValueFunction which signature the
        // erased pointer really has, so they must come from the same row as the pointer.
        double args[6] = {};
        std::copy(a.begin(), a.end(), args);
        return CallValueFunction<B64>(r.function, r.nargs, r.needsContext != 0, g, nullptr, args);
    };
    // The bounds are passed high first, 3 and then 1, and 5 is still brought down to 3.
    EXPECT_EQ(call(L"limit", {5, 3, 1}), 3);
    EXPECT_EQ(call(L"hypot", {3, 4}), 5);
    EXPECT_EQ(call(L"-", {2}), -2);
    EXPECT_EQ(call(L"pow", {-2, 3}), -8);
    // A half is rounded away from zero: -2.5 gives -3, not -2.
    EXPECT_EQ(call(L"round", {-2.5}), -3);
    g.StateTime = 0;
    // Row 42 has an empty name and is therefore reached by its number. With an argument of 0 the
    // result follows StateTime, 1 at time zero and 0 at 1e-6, while an argument of 1 gives 1 at
    // the later time too. The temporary array lives until the call has returned.
    EXPECT_EQ(CallValueFunction<B64>(rows[42].function, 1, true, g, nullptr, std::array<double, 6>{0}.data()),
              1);
    g.StateTime = 1e-6;
    EXPECT_EQ(CallValueFunction<B64>(rows[42].function, 1, true, g, nullptr, std::array<double, 6>{0}.data()),
              0);
    EXPECT_EQ(CallValueFunction<B64>(rows[42].function, 1, true, g, nullptr, std::array<double, 6>{1}.data()),
              1);
}

TEST(FunctionTable, CircuitQuantitiesAreNotAvailableYet) {
    SolverGlobals<B64> g;
    const FunctionTableRow<B64>& r = FunctionTable<B64>()[FindFunctionRowByName<B64>(L"smallsig")];
    const double none[6] = {};
    EXPECT_THROW(CallValueFunction<B64>(r.function, r.nargs, true, g, nullptr, none), TarvexError);
}

TEST(NodeCount, CountsTreesDerivativesAndCachedNodes) {
    EXPECT_EQ(CountExpressionNodes<B64>(nullptr), 0u);
    // The nodes are locals linked by plain pointers, so one node can sit in several places of a
    // tree.
    INPparseNode<B64> x, y, sum, call, table, cached;
    x.kind = PT_VARIABLE;
    y.kind = PT_CONSTANT;
    sum.kind = PT_PLUS;
    sum.left = &x;
    sum.right = &y;
    call.kind = PT_FUNCTION;
    call.nargs = 3;
    call.left = &sum;
    call.middle = &x;
    call.right = &sum; // shared: counted on each path
    table.kind = PT_FUNCTION;
    table.nargs = -1;
    table.args = {&x, &y, &y};
    cached.kind = PT_CACHED;
    cached.left = &sum;
    // One for the call, three for sum, one for x and three for sum again, 8 in all.
    EXPECT_EQ(CountTreeNodes(&call), 1u + 3u + 1u + 3u);
    // Operands of a variadic call are counted from args: the table itself plus three entries, with
    // y counted twice.
    EXPECT_EQ(CountTreeNodes(&table), 4u);
    // The count stops at a cached node and does not go down to its operand, which would otherwise
    // be counted at each use.
    EXPECT_EQ(CountTreeNodes(&cached), 1u);
    CompiledExpression<B64> e;
    EXPECT_EQ(CountExpressionNodes(&e), 0u);
    e.root = &call;
    e.derivatives = {&table, nullptr};
    e.cachedNodes = {&cached};
    // The root gives 8, the table derivative 4 and the null derivative nothing. The cached node
    // adds 1 and its operand 3, because the operands of cached nodes are counted through this
    // list. The total is 16.
    EXPECT_EQ(CountExpressionNodes(&e), 8u + 4u + 1u + 3u);
}
