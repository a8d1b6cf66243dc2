// Reading .meas cards into records: names and analyses, conditions with their
// options, the statements refused and their texts, and the statement printed back.
#include "engine/control/meas_statement.h"

#include "engine/core/interface_vars.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;

namespace {

struct MeasCards : ::testing::Test {
    InterfaceVars vars;
    MeasRecord record;
    std::wstring error;

    // The card read into `record`; the refusal text goes to `error`.
    bool Read(const wchar_t* card) { return ParseMeasCard(vars, card, record, error); }
    std::wstring Text() const { return MeasStatementText(record); }
};

TEST_F(MeasCards, AnalysisBeforeTheName) {
    ASSERT_TRUE(Read(L".meas tran t1 when v(out)=0.5"));
    EXPECT_EQ(record.analysis, 4u);
    EXPECT_EQ(record.name, L"t1");
    EXPECT_EQ(record.when.type, kMeasWhen);
    EXPECT_EQ(record.when.expr1, L"v(out)");
    EXPECT_EQ(record.when.expr2, L"0.5");
    EXPECT_TRUE(record.items.empty());
    EXPECT_EQ(Text(), L".meas TRAN t1 WHEN v(out)=0.5");

    const struct {
        const wchar_t* card;
        std::uint32_t analysis;
        const wchar_t* name;
    } cases[] = {{L".meas ac g max v(out)", 1, L"g"},          {L".meas DC g max v(out)", 2, L"g"},
                 {L".measure op g find v(out) at=0", 3, L"g"}, {L".meas tf g max v(out)", 5, L"g"},
                 {L".meas noise g max v(out)", 6, L"g"},       {L".meas tranx max v(out)", 0, L"tranx"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Read(c.card)) << c.card << L": " << error;
        EXPECT_EQ(record.analysis, c.analysis) << c.card;
        EXPECT_EQ(record.name, c.name) << c.card;
    }
}

TEST_F(MeasCards, ReservedNames) {
    const struct {
        const wchar_t* card;
        const wchar_t* message;
    } cases[] = {{L".meas tran pi avg v(in)", L"\"pi\" is a reserved constant name."},
                 {L".meas PI avg v(in)", L"\"pi\" is a reserved constant name."},
                 {L".meas E avg v(in)", L"\"e\" is a reserved constant name."},
                 {L".meas ac k max v(in)", L"\"k\" is a reserved constant name."},
                 {L".meas Q avg v(in)", L"\"q\" is a reserved constant name."}};
    for (const auto& c : cases) {
        EXPECT_FALSE(Read(c.card)) << c.card;
        EXPECT_EQ(error, c.message) << c.card;
        EXPECT_TRUE(record.name.empty()) << c.card;
    }
    EXPECT_TRUE(Read(L".meas tran pix avg v(in)"));
    EXPECT_EQ(record.name, L"pix");
}

TEST_F(MeasCards, QuotesAndBracesReadAsParentheses) {
    for (const wchar_t* card : {L".meas a avg 'v(x)*2'", L".meas a avg {v(x)*2}", L".meas a avg (v(x)*2)"}) {
        ASSERT_TRUE(Read(card)) << card;
        ASSERT_EQ(record.items.size(), 1u) << card;
        EXPECT_EQ(record.items[0].kind, kMeasAvg);
        EXPECT_EQ(record.items[0].expr, L"(v(x)*2)") << card;
    }
    ASSERT_TRUE(Read(L".meas a param='a+b' 'c"));
    EXPECT_EQ(record.items[0].expr, L"(a+b)");
    ASSERT_TRUE(Read(L".meas a avg 'v(x)"));
    EXPECT_EQ(record.items[0].expr, L"'v(x)"); // a quote without a partner stays
}

TEST_F(MeasCards, RefusedStatements) {
    const struct {
        const wchar_t* body;
        const wchar_t* message;
    } cases[] = {
        {L"find v(out) from 1m to 2m", L"FIND can not be evaluated over an interval."},
        {L"avg v(a) deriv v(out)", L"DERIV can not be evaluated over an interval."},
        {L"avg v(out) at=1m", L"AVG can not be measured at a point."},
        {L"max v(out) when v(a)=1", L"MAX can not be measured at a point."},
        {L"find v(b) min v(out) when v(a)=1", L"MIN can not be measured at a point."},
        {L"pp v(out) at 1m", L"PP can not be measured at a point."},
        {L"rms v(out) at 1m", L"RMS can not be measured at a point."},
        {L"integral v(out) at 1m", L"INTEG can not be measured at a point."},
        {L"at=1m", L"Measurement type must be specified for the AT condition."},
        {L"when v(out)=0.5 trig at=1m", L"Both a point and interval trigger are specified."},
        {L"find v(a) when v(b)=1 targ v(c) val=1", L"Both a point and interval target are specified."},
    };
    for (const auto& c : cases) {
        const std::wstring card = std::wstring(L".meas tran m ") + c.body;
        EXPECT_FALSE(Read(card.c_str())) << card;
        EXPECT_EQ(error, c.message) << card;
        EXPECT_TRUE(record.items.empty() && record.name.empty()) << card;

        // Kept on request, the record prints with the reason.
        const std::wstring body = std::wstring(L"tran m ") + c.body;
        EXPECT_TRUE(ParseMeasStatement(vars, body.c_str(), record, error, 1)) << card;
        EXPECT_EQ(error, c.message) << card;
        const std::wstring text = Text();
        EXPECT_EQ(text.substr(text.find(L"; ERROR: ")), std::wstring(L"; ERROR: ") + c.message);
    }
    EXPECT_EQ(std::wstring(CheckMeasStatement(MeasRecord{})), L"Missing name for result.");
}

TEST_F(MeasCards, CardsThatAreNoStatement) {
    for (const wchar_t* card : {L".tran 1m", L"", L"   ", L".mea x avg v(a)", L".meas", L".meas tran"}) {
        error = L"stale";
        EXPECT_FALSE(Read(card)) << card;
        EXPECT_TRUE(error.empty()) << card;
    }
    EXPECT_FALSE(ParseMeasCard(vars, nullptr, record, error));
    for (const wchar_t* card : {L".MEASURE x avg v(a)", L",meas x avg v(a)", L"..meas x avg v(a)"})
        EXPECT_TRUE(Read(card)) << card;
    // With keepInvalid the empty statement and the missing name are reported.
    EXPECT_FALSE(ParseMeasStatement(vars, L"  ", record, error, 1));
    EXPECT_EQ(error, L"Empty .meas statement.");
    EXPECT_FALSE(ParseMeasStatement(vars, L"noise ", record, error, 1));
    EXPECT_EQ(error, L"Missing result name.");
}

TEST_F(MeasCards, SpanWithoutExpression) {
    ASSERT_TRUE(Read(L".meas tran span avg"));
    EXPECT_TRUE(record.items.empty());
    EXPECT_EQ(record.when.type, kMeasNoCondition);
    EXPECT_EQ(record.trig.type, kMeasNoCondition);
    EXPECT_EQ(record.targ.type, kMeasNoCondition);
    EXPECT_EQ(Text(), L".meas TRAN span");
}

TEST_F(MeasCards, TriggerAndTargetOptions) {
    ASSERT_TRUE(Read(L".meas tran d TRIG V(a) VAL=0.5 RISE=2 TARG V(b) VAL=0.5 FALL=LAST TD=1u"));
    EXPECT_EQ(record.trig.type, kMeasRise);
    EXPECT_EQ(record.trig.expr1, L"V(a)");
    EXPECT_EQ(record.trig.expr2, L"0.5");
    EXPECT_EQ(record.trig.count, L"2");
    EXPECT_FALSE(record.trig.td.has_value());
    EXPECT_EQ(record.targ.type, kMeasFall);
    EXPECT_EQ(record.targ.expr1, L"V(b)");
    EXPECT_EQ(record.targ.expr2, L"0.5");
    EXPECT_EQ(record.targ.count, L"LAST");
    EXPECT_EQ(record.targ.td, L"1u");
    EXPECT_EQ(Text(), L".meas TRAN d TRIG V(a)=0.5 RISE=2 TARG V(b)=0.5 TD=1u FALL=LAST");

    const struct {
        const wchar_t* card;
        const wchar_t* text;
    } cases[] = {
        {L".meas d trig v(a)=1 td 2u rise 3 targ v(b) 1 cross=last",
         L".meas d TRIG v(a)=1 TD=2u RISE=3 TARG v(b)=1 CROSS=last"},
        {L".meas d trig when v(a)=v(b) cross=0", L".meas d TRIG v(a)=v(b)"},
        {L".meas d trig at=1m targ at 2m", L".meas d FROM 1m TO 2m"},
        {L".meas d avg v(x) from=1m to=2m", L".meas d AVG v(x) FROM 1m TO 2m"},
        {L".meas d integ v(x) trig v(a)", L".meas d INTEG v(x) TRIG v(a)=(null)"},
        {L".meas d find v(x) when v(a)=0.5 fall=1 td=1m", L".meas d FIND v(x) WHEN v(a)=0.5 TD=1m FALL=1"},
        {L".meas d deriv v(x) at=1m", L".meas d DERIV v(x) AT 1m"},
        {L".meas d max v(x) goal=1 minval=2 weight 3 min v(y)", L".meas d MAX v(x) MIN v(y)"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Read(c.card)) << c.card << L": " << error;
        EXPECT_EQ(Text(), c.text) << c.card;
    }
    ASSERT_TRUE(Read(L".meas d trig at=1m targ at 2m"));
    EXPECT_EQ(record.trig.type, kMeasAt);
    EXPECT_EQ(record.trig.atExpr, L"1m");
    EXPECT_EQ(record.targ.atExpr, L"2m");
}

TEST_F(MeasCards, ParamKeepsOneExpression) {
    vars.measCplxFmt = 1;
    ASSERT_TRUE(Read(L".meas tran p PARAM 2*x extra words avg v(a)"));
    EXPECT_EQ(record.complexFormat, 1u);
    EXPECT_EQ(record.when.type, kMeasParamCondition);
    ASSERT_EQ(record.items.size(), 1u);
    EXPECT_EQ(record.items[0].kind, kMeasParam);
    EXPECT_EQ(record.items[0].expr, L"2*x");
    EXPECT_EQ(Text(), L".meas TRAN p PARAM 2*x");
}

TEST_F(MeasCards, ConditionTextsAndKindNames) {
    MeasCondition c;
    c.type = kMeasDataStart;
    EXPECT_EQ(MeasConditionText(kMeasTrigKeyword, c), L" (default)");
    c.type = kMeasDataEnd;
    EXPECT_EQ(MeasConditionText(kMeasTargKeyword, c), L" (default)");
    c.type = kMeasAt;
    EXPECT_EQ(MeasConditionText(kMeasWhenKeyword, c), L" AT (null)");
    c.type = kMeasCross;
    c.expr1 = L"v(a)";
    c.count = L"2";
    EXPECT_EQ(MeasConditionText(7, c), L" ???? v(a)=(null) CROSS=2");

    const wchar_t* names[] = {L"", L"AVG", L"MAX",  L"MIN",   L"PP", L"RMS",   L"INTEG",
                              L"", L"",    L"FIND", L"DERIV", L"",   L"PARAM", L""};
    for (int kind = 0; kind <= 13; ++kind)
        EXPECT_EQ(std::wstring(MeasKindName(kind)), names[kind]) << kind;
    EXPECT_TRUE(MeasKindName(-1).empty());
}

TEST_F(MeasCards, FreeEmptiesTheRecord) {
    ASSERT_TRUE(Read(L".meas tran d trig v(a) val=1 targ v(b) val=1"));
    record.valid.assign(3, 1);
    record.values.assign(6, 2.0);
    record.trig.results.assign(3, 1.0);
    FreeMeasStatement(record);
    EXPECT_TRUE(record.name.empty());
    EXPECT_TRUE(record.valid.empty() && record.values.empty() && record.trig.results.empty());
    EXPECT_FALSE(record.trig.expr1.has_value());
    EXPECT_EQ(record.trig.type, kMeasNoCondition);
}

TEST(MeasAxis, IsDescending) {
    const double falling[] = {3, 3, 2, 5};
    const double rising[] = {1, 1, 2, 0};
    const double flat[] = {1, 1, 1};
    EXPECT_TRUE(IsDescending(falling, 4));
    EXPECT_FALSE(IsDescending(rising, 4));
    EXPECT_FALSE(IsDescending(flat, 3));
    EXPECT_FALSE(IsDescending(falling, 1));
    EXPECT_FALSE(IsDescending(nullptr, 4));
}

} // namespace
