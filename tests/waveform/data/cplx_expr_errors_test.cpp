// Every message of the complex waveform expression compiler, byte for byte,
// with the marked spans of the coded errors and of syntax errors.
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/cplx_expression.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Feeds malformed expressions to the complex waveform compiler and compares the returned text with
// an exact expected message. Each case pairs an input with its message; the fixture compiles it
// against its own AC set, or against a set the test passes in, and the list helper reports a
// mismatch together with the input. Where a message carries a mark, the guillemets enclose the
// part of the input it refers to, so a change in how far the scanner reads shows up here.
struct ErrorCase {
    const wchar_t* text;
    const wchar_t* message;
};

class CplxErrors : public ::testing::Test {
protected:
    std::wstring CompileError(const wchar_t* text, CRawSimDataSet* set = nullptr) {
        // A new expression object for each text keeps one failed compile from influencing the next
        // case.
        CCplxExpression e(&ac.vars);
        // A null set stands for the fixture's own set, so a compile without any data set cannot be
        // requested through this helper.
        return e.Compile(text, set ? set : &ac.set, false);
    }
    void ExpectMessages(const std::vector<ErrorCase>& cases, CRawSimDataSet* set = nullptr) {
        for (const ErrorCase& c : cases)
            EXPECT_EQ(CompileError(c.text, set), c.message) << c.text;
    }
    AcSet ac;
};

TEST_F(CplxErrors, CompilerMessages) {
    ExpectMessages({
        {L"", L"Empty waveform expression"},
        {L"1==2", L"Internal Error"},
        {L"1,2", L"Syntax Error in:\n\"1,2\""},
        {L"sin(1,2)", L"Syntax Error: function sin(): requires exactly one argument"},
        {L"pow(2)", L"Syntax Error: function pow(): requires exactly two arguments"},
        {L"pow(1,2,3)", L"Syntax Error: function pow(): requires exactly two arguments"},
        {L"V(a)+", L"-- Grammatical Error --\nV(a)+"},
        {L"()", L"-- Grammatical Error --\n()"},
        {L"2(3)", L"-- Grammatical Error --\n2(3)"},
        {L"1 2", L"-- Syntax Error --\n1 \u00AB2\u00BB"},
        {L"(1", L"-- Syntax Error --\n(1\u00AB\u00BB"},
        {L"1)", L"-- Syntax Error --\n1\u00AB)\u00BB"},
        {L"d(d(V(a)))", L"Double differentiation is not supported."},
        {L"d(ph(V(a)))",
         L"Ph() differentiation is not supported.\nUse waveform viewer group delay display feature."},
        {L"d(db(V(a)))", L"Internal Error"},
        {L"d(cbrt(V(a)))", L"Internal Error"},
    });
    // A null text must give the same answer as an empty one.
    EXPECT_EQ(CompileError(nullptr), L"Empty waveform expression");
    // Calls the compiler directly, because CompileError would replace the null set with the
    // fixture's.
    CCplxExpression e(&ac.vars);
    EXPECT_EQ(e.Compile(L"1", nullptr, false), L"Internal Error");
}

// The mark follows the scan position, not the tidy token: in "1e3.5" it ends after the point that
// broke the exponent, and in "1+ foo" it takes in the blank before the name.
TEST_F(CplxErrors, CodedErrorsMarkTheFailingToken) {
    ExpectMessages({
        {L"1<2", L"Error: unknown token in: \"1\u00AB<\u00BB2\""},
        {L"!x", L"Error: unknown token in: \"\u00AB!\u00BBx\""},
        {L"foo(1)", L"Error: undefined symbol in: \"\u00ABfoo\u00BB(1)\""},
        {L"1+ foo", L"Error: undefined symbol in: \"1+\u00AB foo\u00BB\""},
        {L"sin", L"Error: undefined symbol in: \"\u00ABsin\u00BB\""},
        {L"x@a", L"Error: undefined symbol in: \"\u00ABx@a\u00BB\""},
        {L"1..2", L"Error: too many decimal points in: \"\u00AB1..2\u00BB\""},
        {L"1e+", L"Error: bad scientific notation in: \"\u00AB1e+\u00BB\""},
        {L"1e3.5", L"Error: non-integer exponent in: \"\u00AB1e3.\u00BB5\""},
        {L".", L"Error: no digits in number in: \"\u00AB.\u00BB\""},
        {L"V(0", L"Error: unbalenced parentheses in: \"\u00ABV(0\u00BB\""},
        {L"I(R1", L"Error: unbalenced parentheses in: \"\u00ABI(R1\u00BB\""},
        {L"Ib(Q1", L"Error: unbalenced parentheses in: \"\u00ABIb(Q1\u00BB\""},
        {L"3\u22122", L"-- Syntax Error --\n3\u22122\u00AB\u00BB"}, // U+2212 is unit text of the 3
    });
}

// A known first node or a ground does not hide an unknown second one: V(a, x ) and V(0,x) both
// report x, with its blanks trimmed.
TEST_F(CplxErrors, ScannerMessages) {
    ExpectMessages({
        {L"1=2", L"Bad equality test\n"},
        {L"V(x)", L"Unknown voltage requested: x"},
        {L"V(a, x )", L"Unknown voltage requested: x"},
        {L"V(0,x)", L"Unknown voltage requested: x"},
        {L"I(R9)", L"Unknown current requested: I(R9)"},
        {L"Ib(Q9)", L"Unknown current requested: Ib(Q9)"},
        {L"S12(v1)", L"Unknown S-parameter requested: S12(v1)"},
        {L"Vbe(Q9)", L"Unknown device voltage: Vbe(Q9)"},
        {L"V(out)@2", L"Invalid @step request:\n   This data set does not contain steps.\n"},
    });
    // A complex set whose axis is not a frequency.
    AcSet other({{L"time", L"time"}, {L"V(a)", L"voltage"}}, {{0.0, 1.0}, {1.0, 2.0}});
    // The two angular frequency cases show that the message repeats the name as it was typed, w or
    // OMEGA.
    ExpectMessages(
        {
            {L"freq", L"Frequency isn't present in this dataset."},
            {L"w*2", L"Angular Frequency, w, isn't present in this dataset."},
            {L"OMEGA", L"Angular Frequency, OMEGA, isn't present in this dataset."},
        },
        &other.set);
}

TEST_F(CplxErrors, ATreeTooDeepIsRefusedNotRecursedInto) {
    // Starting with V(a) keeps the sum from folding. Addition is left-associative, so each +1 adds
    // a level above the previous sum, about 5000 levels in all; a sum of constants would collapse
    // to a single number.
    std::wstring text = L"V(a)";
    for (int i = 0; i < 5000; ++i)
        text += L"+1";
    EXPECT_EQ(CompileError(text.c_str()), L"Waveform expression nested too deeply");
    // The brackets are never closed, but the stack runs out at 1024 of the 2000, before the end of
    // the text could be reported as a syntax error.
    std::wstring brackets(2000, L'(');
    EXPECT_EQ(CompileError((brackets + L"1").c_str()), L"Internal Error"); // the parse stack holds 1024
}

} // namespace
