// Deck-time evaluation: values, error codes with their marked texts, parameters
// and constants, user-function expansion, recursion limits and the run-log warnings.
#include "engine/core/tarvex_error.h"
#include "engine/expr/deck_evaluator.h"
#include "engine/expr/deck_evaluator_internal.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tarvex;

namespace {

// A parameter with a plain number; expression stays empty. A test that needs an unresolved
// parameter fills expression in afterwards.
ParamTableElement Param(const wchar_t* name, double value) {
    ParamTableElement e;
    e.name = name;
    e.value = value;
    return e;
}

// A user function: args are the formal names and body is the text in which they are replaced by
// the arguments of a call.
ParamTableElement Func(const wchar_t* name, std::vector<std::wstring> args, const wchar_t* body) {
    ParamTableElement e;
    e.name = name;
    e.isFunction = 1;
    e.arguments = std::move(args);
    e.expression = body;
    return e;
}

// Tests fill params and the switches in g first and then call Make, because the bodies of user
// functions are expanded while the evaluator is being made. The evaluator goes on using params
// after that, so entries added later are visible to it. ev is declared after g and params and is
// therefore destroyed before them.
class DeckEval : public ::testing::Test {
protected:
    SolverGlobalsCommon g;
    std::vector<ParamTableElement> params;
    DeckEvaluator ev;

    void Make(bool warn = true, double temperature = 27) {
        MakeDeckEvaluator(ev, g, params, warn, temperature);
    }

    // The value, or NaN with the error text kept in `error`.
    double Eval(const std::wstring& text) {
        // The evaluator returns its error text, empty on success, and leaves the value in
        // ev.result. Some faults are raised as TarvexError instead; they pass through here, and
        // error then keeps its earlier text.
        error = EvaluateDeckExpression(ev, text.data(), text.size());
        return error.empty() ? ev.result : std::nan("");
    }
    // Gives an empty string if the evaluation succeeds, so a comparison with an expected message
    // then fails.
    std::wstring ErrorOf(const std::wstring& text) {
        Eval(text);
        return error;
    }
    // The message text of an error code as the evaluator reports it.
    static std::wstring Msg(int code) { return ExprErrorMessage(code); }

    // Makes the evaluator (warnings on) with the run log in a temporary file; the text it logged.
    std::wstring MakeLogged() {
        std::FILE* log = std::tmpfile();
        EXPECT_NE(log, nullptr);
        // EXPECT only records the failure and execution goes on, so the null file needs its own
        // exit. ASSERT cannot be used in a function that returns a value.
        if (!log) return {};
        // The log has to be in place before Make, since the warnings are written while the
        // evaluator is being made.
        g.logFile = log;
        Make();
        std::wstring logged = test_support::ReadUtf16Log(log);
        // The pointer is cleared before the file is closed, so that g never refers to a closed
        // file. Closing also deletes the temporary file.
        g.logFile = nullptr;
        std::fclose(log);
        return logged;
    }

    // Error text of the last Eval that returned; empty if it succeeded.
    std::wstring error;
};

struct DeckValueCase {
    const wchar_t* text;
    double value;
};

// The code is turned into its message with Msg, so the rows do not depend on the wording.
struct ErrorCase {
    const wchar_t* text;
    int code;
};

} // namespace

TEST_F(DeckEval, Values) {
    g.accept3K4 = 0;
    Make();
    // A unary minus comes before **, so -2**2 is 4. Logical operators and if() treat a value as
    // true above 0.5: 0.6 ^ 0.4 is 1, and if(0.5, 1, 2) takes the last argument. The remainder
    // keeps the sign of the dividend. A table interpolates between its points and holds the end
    // values outside them: tbl at 2.5 lies halfway between 20 and 40, giving 30, and table at 0
    // gives 10. The square root of a negative number is 0, and round takes halves away from zero.
    const DeckValueCase cases[] = {
        {L"{2*pi}", 6.283185307179586},
        {L"{1+{2}}", 3},
        {L"10meg/2", 5e6},
        {L"2**-1", 0.5},
        {L"0**0", 1},
        {L"2**3**2", 512},
        {L"-2**2", 4},
        {L"(-2)**3", -8},
        {L"2**-2", 0.25},
        {L"2**0.5", std::sqrt(2.0)},
        {L"7%3", 1},
        {L"-7%3", -1},
        {L"7.5%2", 1.5},
        {L"1 & 0 | 1", 1},
        {L"1 ^ 1", 0},
        {L"0.6 ^ 0.4", 1},
        {L"2 > 1 == 1", 1},
        {L"1 != 2", 1},
        {L"3 <= 3", 1},
        {L"1+2*3-4/2", 5},
        {L"10v+1k", 1010},
        {L"1e3k", 1e6},
        {L"1\u22123", -2},
        {L"\u22124", -4},
        {L"--5", 5},
        {L"-+5", -5},
        {L"+-5", -5},
        {L"- - -5", -5},
        {L"2*-3", -6},
        {L"table(1.5, 1,10, 2,20)", 15},
        {L"table(0, 1,10, 2,20)", 10},
        {L"table(3, 1,10)", 10},
        {L"table(5, 1,10, 2,20)", 20},
        {L"tbl(2.5, 1,10, 2,20, 3,40)", 30},
        {L"table(table(1.5,1,1,2,2), 1,10, 2,20)", 15},
        {L"sin 2", std::sin(2.0)},
        {L"sin(2)", std::sin(2.0)},
        {L"atan2(1, 1)", std::atan2(1.0, 1.0)},
        {L"max(1, min(5, 3))", 3},
        {L"limit(5, 1, 3)", 3},
        {L"if(0.5, 1, 2)", 2},
        {L"pow(-2, 3)", -8},
        {L"pwrs(-4, 0.5)", -2},
        {L"cbrt(-8)", -2},
        {L"ln(0)", -INFINITY},
        {L"round(-2.5)", -3},
        {L"int(-2.7)", -2},
        {L"sqrt(-4)", 0},
        {L"boltz*temp/echarge", 1.38062e-23 * 27 / 1.6021917e-19},
        {L"kelvin + gmin*0 + planck*0", -273.15},
        {L"softstart(0, 0.5)", 0.5},
    };
    for (const DeckValueCase& c : cases) {
        const double v = Eval(c.text);
        EXPECT_TRUE(error.empty()) << error;
        // Infinity is compared exactly, because EXPECT_DOUBLE_EQ allows a few units in the last
        // place and would also accept the largest finite double.
        if (std::isinf(c.value)) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(DeckEval, ErrorCodes) {
    g.accept3K4 = 0;
    params.push_back(Param(L"late", 0));
    // The parameter now holds an expression instead of a finished number; using it, as in late*2,
    // gives code 13.
    params.back().expression = L"2*x";
    Make();
    // With the 3k4 notation off, 4k7 is read as 4k and the remaining 7 is garbage at the end, code
    // 8, the same as for "1 2". Function names are matched in lower case, so SIN is an unknown
    // token, code 11.
    const ErrorCase cases[] = {
        {L"   ", 3},          {L"1.5.3", 4},
        {L".e3", 10},         {L"1e+x", 5},
        {L"(-8)**(1/3)", 7},  {L"4k7", 8},
        {L"1 2", 8},          {L"SIN(2)", 11},
        {L"max(1;2)", 11},    {L"max[1,2]", 11},
        {L"(1+2", 2},         {L"late*2", 13},
        {L"table(1, 2)", 16}, {L"table(1, 2, 3, 4)", 17},
        {L"()", 17},          {L"1+foo*2", 9},
        {L"1 = 2", 8},        {L"!1", 17},
    };
    for (const ErrorCase& c : cases) {
        const std::wstring e = ErrorOf(c.text);
        // rfind with position 0 matches only at the start of the text, so this checks the prefix
        // and leaves the quoted part to the tests below.
        EXPECT_EQ(e.rfind(L"Error: " + Msg(c.code) + L" in: \"", 0), 0u) << c.text << L" -> " << e;
    }
}

// One table numbers the errors of the evaluator and the .func expander; 17 is
// an unexpected token, 18 infinite recursion.
TEST_F(DeckEval, ErrorCodesFollowTheSharedTable) {
    EXPECT_EQ(deck::kUnexpectedToken, 17);
    EXPECT_EQ(deck::kInfiniteRecursion, 18);
    EXPECT_EQ(std::wstring(ExprErrorMessage(0)), L"");
    EXPECT_EQ(std::wstring(ExprErrorMessage(17)), L"unexpected token");
    EXPECT_EQ(std::wstring(ExprErrorMessage(18)), L"infinite recursion");
    EXPECT_EQ(std::wstring(ExprErrorMessage(19)), L"");
    Make();
    EXPECT_EQ(ErrorOf(L"table(1, 2, 3, 4)").rfind(L"Error: unexpected token in: \"", 0), 0u);
}

// The square brackets enclose the token at which the evaluator reports the fault. If the fault is
// at the end of the text, the pair is empty. For a bad power the mark falls before the operator:
// on the opening bracket of the base, or on the ^ ahead of it.
TEST_F(DeckEval, ErrorTextMarksTheOffendingPart) {
    Make();
    EXPECT_EQ(ErrorOf(L"1+foo*2"), L"Error: undefined symbol in: \"1+[foo]*2\"");
    EXPECT_EQ(ErrorOf(L"1+foo"), L"Error: undefined symbol in: \"1+[foo]\"");
    EXPECT_EQ(ErrorOf(L"(-8)**(1/3)"), L"Error: invalid exponentiation range in: \"[(]-8)**(1/3)\"");
    EXPECT_EQ(ErrorOf(L"1^(-8)**0.5"), L"Error: invalid exponentiation range in: \"1[^](-8)**0.5\"");
    EXPECT_EQ(ErrorOf(L"SIN(2)"), L"Error: unknown token in: \"[S]IN(2)\"");
    EXPECT_EQ(ErrorOf(L"   "), L"Error: no expression present in: \"   []\"");
    EXPECT_EQ(ErrorOf(L"1 2"), L"Error: garbage at end of expression in: \"1 [2]\"");
}

// The whole text is read for user-function calls before it is evaluated, so a
// malformed token anywhere is reported ahead of the evaluation's own errors.
TEST_F(DeckEval, LexicalErrorsComeFirst) {
    Make();
    // "()" on its own gives the unexpected token error, yet here the malformed number further
    // right is the one reported.
    EXPECT_EQ(ErrorOf(L"() 1..2"), L"Error: too many decimal points in: \"() [1..2]\"");
    EXPECT_EQ(ErrorOf(L"foo 1..2"), L"Error: too many decimal points in: \"foo [1..2]\"");
    EXPECT_EQ(ErrorOf(L"1e999 + 1e+"), L"Error: bad scientific notation in: \"1e999 + [1e+]\"");
    // A number too large for a double is raised as an exception and not returned as text. In the
    // line above it gives way to the malformed 1e+, which is found first.
    EXPECT_THROW(Eval(L"1e999 + 1"), TarvexError);
}

TEST_F(DeckEval, EmptyTextIsANullString) {
    Make();
    // A value other than zero is stored beforehand, so that the check below shows that the call
    // itself resets the result.
    ev.result = 5;
    EXPECT_EQ(EvaluateDeckExpression(ev, L"", 0), L"Null string expression");
    EXPECT_EQ(ev.result, 0);
}

TEST_F(DeckEval, Accept3K4NumbersAreOneToken) {
    g.accept3K4 = 1;
    Make();
    EXPECT_EQ(Eval(L"4k7"), 4700);
    EXPECT_EQ(Eval(L"1.5k"), 1500);
}

TEST_F(DeckEval, ParametersAndConstants) {
    params.push_back(Param(L"r1", 2e3));
    params.push_back(Param(L"pi", 3));
    Make(true, 85);
    // Cleared after Make, so that only the evaluations below can set it. Reading r1 or pi leaves
    // it at 0; reading temp sets it to 1.
    g.usesTempParam = 0;
    EXPECT_EQ(Eval(L"r1*2"), 4e3);
    EXPECT_EQ(Eval(L"pi"), 3); // a parameter named pi wins over the constant
    EXPECT_EQ(g.usesTempParam, 0);
    EXPECT_EQ(Eval(L"temp"), 85);
    EXPECT_EQ(g.usesTempParam, 1);
    // The lookups count from 1, and 0 means not found. They distinguish upper and lower case: r1
    // is found, R1 is not.
    EXPECT_EQ(FindParam(ev, L"r1", 2), 1);
    EXPECT_EQ(FindParam(ev, L"R1", 2), 0);
    EXPECT_EQ(FindBuiltinConstant(ev, L"temp", 4), 7);
    EXPECT_EQ(FindDeckFunction(L"softstart", 9), 49);
    EXPECT_EQ(FindDeckFunction(L"sin", 3), 1);
    EXPECT_EQ(FindDeckFunction(L"foo", 3), 0);
}

TEST_F(DeckEval, LargeTablesFindTheFirstEntryOfAName) {
    // p0 to p39 take the positions 1 to 40. The second p7 is then 41, the function p8 is 42, and
    // the entry added after Make is 43.
    for (int k = 0; k < 40; ++k)
        params.push_back(Param((L"p" + std::to_wstring(k)).c_str(), k));
    params.push_back(Param(L"p7", 99));
    params.push_back(Func(L"p8", {L"a"}, L"a*100"));
    Make();
    // The first p7 wins, with position 8 and value 7; the later entry with 99 is never reached by
    // name.
    EXPECT_EQ(FindParam(ev, L"p7", 2), 8);
    EXPECT_EQ(FindUserFunction(ev, L"p8", 2), 42);
    EXPECT_EQ(Eval(L"p7 + p39"), 46);
    EXPECT_EQ(Eval(L"p8(2)"), 200); // a user function wins over a parameter of the same name
    // Entries added after the evaluator was made are found as well.
    params.push_back(Param(L"late", 5));
    EXPECT_EQ(FindParam(ev, L"late", 4), 43);
    EXPECT_EQ(Eval(L"late*p1"), 5);
}

// A name of 511 characters is still read as one token; one more overruns the field. The second
// text needs no parameter, because reading it fails before any lookup matters.
TEST_F(DeckEval, TokenLengthLimit) {
    params.push_back(Param(std::wstring(511, L'a').c_str(), 4));
    Make();
    EXPECT_EQ(Eval(std::wstring(511, L'a') + L"*2"), 8);
    EXPECT_EQ(ErrorOf(std::wstring(512, L'a')).rfind(L"Error: token field overrun in: \"", 0), 0u);
}

TEST_F(DeckEval, UserFunctionsExpandTextually) {
    params.push_back(Param(L"x1", 5));
    params.push_back(Func(L"f", {L"a", L"b"}, L"a*b"));
    params.push_back(Func(L"g", {L"a"}, L"a"));
    params.push_back(Func(L"h", {L"a"}, L"f(a, 2)+1"));
    Make();
    std::wstring out;
    // The expander is called directly here, so the flag is set by hand and must be put back to 0
    // before the ordinary evaluations below.
    ev.expanding = 1;
    ASSERT_TRUE(deck::ExpandDeckFunctionCalls(ev, L"f(2,3)", out));
    EXPECT_EQ(out, L"((2)*(3))");
    ASSERT_TRUE(deck::ExpandDeckFunctionCalls(ev, L"1+g(x1)", out));
    EXPECT_EQ(out, L"1+(x1)");
    ASSERT_TRUE(deck::ExpandDeckFunctionCalls(ev, L"g(x1 )", out));
    EXPECT_EQ(out, L"((x1 ))");
    // The text holds no user-function call, and false reports that nothing was expanded.
    EXPECT_FALSE(deck::ExpandDeckFunctionCalls(ev, L"1+2", out));
    ev.expanding = 0;
    // The body of h was expanded when the evaluator was made; the formal a stays
    // bare since nothing precedes the call.
    EXPECT_EQ(params[3].expression, L"(a*(2))+1");

    EXPECT_EQ(Eval(L"f(2,3)"), 6);
    EXPECT_EQ(Eval(L"{f(x1, 2) + g(1)}"), 11);
    // The inner call gives 4, so h becomes 4*2+1 = 9.
    EXPECT_EQ(Eval(L"h(g(4))"), 9);
    // The brackets put round each argument matter: with 1+1 inserted bare, the body would read
    // 1+1*(2+1) = 4 instead of 2*3 = 6.
    EXPECT_EQ(Eval(L"f(1+1, (2+1))*2"), 12);
    const ErrorCase cases[] = {{L"f(2)", 16},   {L"f(2,,3)", 16}, {L"f(2,3,4)", 14}, {L"f(2,3,,4)", 15},
                               {L"g(1,2)", 15}, {L"g 1", 14},     {L"g(1", 14}};
    for (const ErrorCase& c : cases) {
        const std::wstring e = ErrorOf(c.text);
        EXPECT_EQ(e.rfind(L"Error: " + Msg(c.code) + L" in: \"", 0), 0u) << c.text << L" -> " << e;
    }
    // The evaluator stays usable after errors.
    EXPECT_EQ(Eval(L"f(3,3)"), 9);
    // The flag must be back at 0 even though several of the calls above ended in an error.
    EXPECT_EQ(ev.expanding, 0);
}

TEST_F(DeckEval, RecursiveFunctions) {
    params.push_back(Func(L"r", {L"a"}, L"r(a)"));
    // A function that calls itself is noticed while the bodies are expanded. Making the evaluator
    // does not fail; it only writes the warning to the log.
    EXPECT_EQ(MakeLogged(), L"WARNING: Infinite recursion detected in user defined .func cards\n\n");
}

TEST_F(DeckEval, RunawayExpansionRaises) {
    // The faulty first body stops the expansion of the bodies, so r keeps its
    // short body and every pass of the evaluation expands one more call.
    params.push_back(Func(L"f", {L"a"}, L"a"));
    // f takes one argument and is given two, which makes the expansion of this body fail.
    params.push_back(Func(L"bad", {L"a"}, L"f(a,1)"));
    params.push_back(Func(L"r", {L"a"}, L"r(a)"));
    Make(false);
    // r still calls itself once, which shows that its body was not expanded. The recursion
    // therefore appears only in the evaluation below, where it is raised as an exception.
    EXPECT_EQ(params[2].expression, L"r(a)");
    try {
        Eval(L"r(1)");
        FAIL() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Infinite recursion encountered in \"r(1)\"");
    }
    // The exception must not leave the flag set; the next evaluation shows that the evaluator can
    // still expand calls.
    EXPECT_EQ(ev.expanding, 0);
    EXPECT_EQ(Eval(L"f(2)"), 2);
}

// Deep nesting: each form just inside the limit evaluates, one level more
// stops the run with a message instead of exhausting the stack.
TEST_F(DeckEval, NestingDeeperThanTheLimitStopsWithAMessage) {
    // A nesting pattern: open is repeated, then comes inner, then close is repeated equally often.
    // Name serves only to label failures.
    struct Form {
        const char* name;
        std::wstring open, inner, close;
        double value; // of kMaxDeckNesting - 1 levels around the inner text
    };
    // Both points of each table have the value 5, so the result is 5 whatever the inner level
    // returns. The powers need no closing text, because ** groups from the right and each further
    // 1** opens a new level.
    const Form forms[] = {
        {"parentheses", L"(", L"2", L")", 2},
        {"calls", L"abs(", L"-2", L")", 2},
        {"table calls", L"table(", L"1", L",0,5,2,5)", 5},
        {"powers", L"1**", L"2", L"", 1},
    };
    Make();
    const auto nested = [](const Form& f, std::uint32_t levels) {
        std::wstring t;
        for (std::uint32_t i = 0; i < levels; ++i)
            t += f.open;
        t += f.inner;
        for (std::uint32_t i = 0; i < levels; ++i)
            t += f.close;
        return t;
    };
    for (const Form& f : forms) {
        EXPECT_EQ(Eval(nested(f, kMaxDeckNesting - 1)), f.value) << f.name << ": " << std::string(error.begin(), error.end());
        // Stays empty if nothing is thrown, so the prefix check below then fails.
        std::wstring raised;
        try {
            Eval(nested(f, kMaxDeckNesting + 1));
        } catch (const TarvexError& e) {
            raised = e.message();
        }
        EXPECT_EQ(raised.rfind(L"Expression nested more than 1000 levels deep in \"", 0), 0u) << f.name;
        EXPECT_LT(raised.size(), 300u) << f.name; // the text is quoted in part only
        // The depth counter has to be unwound when the exception leaves the evaluator; otherwise
        // the next expression would start near the limit.
        EXPECT_EQ(ev.nesting, 0u) << f.name;
        EXPECT_EQ(Eval(L"(1+2)*3"), 9) << f.name; // the evaluator is usable again
    }
}

TEST_F(DeckEval, ArgumentsBeyondTheSizeLimitStopTheExpansion) {
    params.push_back(Func(L"d", {L"a"}, L"a"));
    Make(false);
    // An argument of 262144 characters is refused with code 18, the same code as infinite
    // recursion, although nothing recurses here.
    EXPECT_EQ(ErrorOf(L"d(" + std::wstring(262144, L'1') + L")").rfind(L"Error: " + Msg(18) + L" in: \"", 0),
              0u);
    // 300 digits remain below both the size limit and the 511 characters of a token, and the
    // value, about 1.1e299, still fits in a double.
    EXPECT_EQ(Eval(L"d(" + std::wstring(300, L'1') + L")"), std::stod(std::string(300, '1')));
}

// A fault in a function body is logged, with the bad part marked, and making the evaluator still
// completes.
TEST_F(DeckEval, ExpansionErrorsAreLoggedWhenWarned) {
    params.push_back(Func(L"f", {L"a"}, L"a+1"));
    params.push_back(Func(L"bad", {L"a"}, L"f(a,1)"));
    EXPECT_EQ(MakeLogged(),
              L"WARNING: bad call of user defined func., too many arguments in: \"[f(a,]1)\"\n");
}

TEST_F(DeckEval, RandomFunctionsDrawFromTheLibraryGenerator) {
    Make();
    // A fixed seed makes the draws repeatable with a given C library.
    std::srand(3);
    g.gaussSpareValid = 0;
    for (int i = 0; i < 100; ++i) {
        // mc(10, 0.1) has to stay within ten percent of 10, that is from 9 to 11.
        const double m = Eval(L"mc(10, 0.1)");
        EXPECT_GE(m, 9.0);
        EXPECT_LE(m, 11.0);
    }
    EXPECT_EQ(Eval(L"flat(0)"), 0);
    EXPECT_EQ(Eval(L"gauss(0)"), 0);
    // The flag was cleared before the loop and is set after a single gauss call, even though a
    // width of 0 makes the result 0.
    EXPECT_EQ(g.gaussSpareValid, 1);
}

TEST(ClampTextLength, CutsLongTexts) {
    // The function gets no length, so the text must end in a zero. The buffer also needs room for
    // the dots: 1024 characters, three dots and the terminator.
    std::vector<wchar_t> buf(1100, 0);
    std::wstring longText(1030, L'x');
    std::copy(longText.begin(), longText.end(), buf.begin());
    ClampTextLength(buf.data());
    EXPECT_EQ(std::wstring(buf.data()), std::wstring(1024, L'x') + L"...");
    std::fill(buf.begin(), buf.end(), 0);
    // 1022 characters are within the limit and must come back unchanged, without dots.
    std::fill(buf.begin(), buf.begin() + 1022, L'y');
    ClampTextLength(buf.data());
    EXPECT_EQ(std::wstring(buf.data()), std::wstring(1022, L'y'));
}

TEST(DeckFunctionTable, FortyNineRows) {
    // nargs is the number of arguments, with -1 for table and tbl, which take a variable number.
    // angle is 1 where the argument is an angle and 2 where the result is one. context is 1 for
    // gauss and softstart only.
    struct Spec {
        const wchar_t* name;
        int nargs, angle, context;
    };
    // The order is part of the contract: a function's position, counted from 1, is the number that
    // FindDeckFunction returns, so inserting a row renumbers the ones after it.
    const Spec rows[] = {
        {L"sin", 1, 1, 0},       {L"cos", 1, 1, 0},    {L"tan", 1, 1, 0},    {L"asin", 1, 2, 0},
        {L"acos", 1, 2, 0},      {L"arcsin", 1, 2, 0}, {L"arccos", 1, 2, 0}, {L"atan", 1, 2, 0},
        {L"arctan", 1, 2, 0},    {L"sinh", 1, 0, 0},   {L"cosh", 1, 0, 0},   {L"tanh", 1, 0, 0},
        {L"asinh", 1, 0, 0},     {L"acosh", 1, 0, 0},  {L"atanh", 1, 0, 0},  {L"sqrt", 1, 0, 0},
        {L"cbrt", 1, 0, 0},      {L"exp", 1, 0, 0},    {L"ln", 1, 0, 0},     {L"log", 1, 0, 0},
        {L"log10", 1, 0, 0},     {L"rand", 1, 0, 0},   {L"random", 1, 0, 0}, {L"abs", 1, 0, 0},
        {L"int", 1, 0, 0},       {L"round", 1, 0, 0},  {L"floor", 1, 0, 0},  {L"ceil", 1, 0, 0},
        {L"fabs", 1, 0, 0},      {L"sgn", 1, 0, 0},    {L"u", 1, 0, 0},      {L"buf", 1, 0, 0},
        {L"inv", 1, 0, 0},       {L"uramp", 1, 0, 0},  {L"flat", 1, 0, 0},   {L"gauss", 1, 0, 1},
        {L"mc", 2, 0, 0},        {L"min", 2, 0, 0},    {L"max", 2, 0, 0},    {L"atan2", 2, 2, 0},
        {L"pow", 2, 0, 0},       {L"pwr", 2, 0, 0},    {L"pwrs", 2, 0, 0},   {L"hypot", 2, 0, 0},
        {L"limit", 3, 0, 0},     {L"if", 3, 0, 0},     {L"table", -1, 0, 0}, {L"tbl", -1, 0, 0},
        {L"softstart", 2, 0, 1},
    };
    // A row added on one side only stops the build, which also keeps the loop below within the
    // array.
    static_assert(sizeof(rows) / sizeof(rows[0]) == deck::kDeckFunctionRows);
    for (int i = 1; i <= deck::kDeckFunctionRows; ++i) {
        const deck::DeckFunctionRow& r = deck::DeckFunctionAt(i);
        const Spec& s = rows[i - 1];
        EXPECT_STREQ(r.name, s.name);
        EXPECT_EQ(r.nargs, s.nargs) << i;
        EXPECT_EQ(r.angleRole, s.angle) << i;
        EXPECT_EQ(r.needsContext, s.context) << i;
        // Looking up each name must lead back to its own row, which also rules out duplicate names
        // in the table.
        EXPECT_EQ(FindDeckFunction(s.name, std::wcslen(s.name)), i);
    }
}
