// Applying option values: conversions by option type, the setter's clamps and
// messages, refused and unknown options, and reading options back.
#include "engine/circuit/task_job.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/deck_to_circuit.h"
#include "engine/netlist/options/option_setter.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <cmath>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

OptionValue Real(double v) {
    OptionValue o;
    o.kind = kOptionReal;
    o.real = v;
    return o;
}
OptionValue Int(std::int64_t v) {
    OptionValue o;
    o.kind = kOptionInteger;
    o.integer = v;
    return o;
}
OptionValue Text(const wchar_t* v) {
    OptionValue o;
    o.kind = kOptionText;
    o.text = v;
    return o;
}

template <class T> struct OptionCircuit : TestState<T> {
    Card* deck = MakeDeck({L"title"}).release(); // owned by the circuit deck
    CKTcircuit<T>* ckt = nullptr;
    OptionCircuit() {
        this->g.circuitDeck = std::make_unique<CircuitDeck<T>>();
        this->g.circuitDeck->cards = deck;
        if_inpdeck(this->g, deck);
        ckt = this->g.circuitDeck->circuit;
    }
    TSKtask& Task() { return *this->g.circuitDeck->currentTask; }
    int Apply(const wchar_t* name, const OptionValue& v) { return ApplyOptionValue(ckt, name, &v); }
};

using OptionsTest = ::testing::Test;

} // namespace

TEST(OptionSetter, ConversionsAndClamps) {
    OptionCircuit<B64> c;
    TSKtask& t = c.Task();
    const struct {
        const wchar_t* name;
        OptionValue value;
        std::function<double()> read;
        double expected;
    } cases[] = {
        {L"itl1", Real(12.7), [&] { return double(t.itl1); }, 12},
        {L"itl1", Real(-3.9), [&] { return double(t.itl1); }, -3},
        {L"itl6", Int(40), [&] { return double(t.srcsteps); }, 40},
        {L"temp", Real(27), [&] { return t.temp; }, 300.15},
        {L"tnom", Int(50), [&] { return t.tnom; }, 323.15},
        {L"trapdamp", Real(-1), [&] { return t.trapdamp; }, 0},
        {L"maxord", Real(1), [&] { return double(t.maxord); }, 1},
        {L"maxord", Real(6), [&] { return double(t.maxord); }, 2},
        {L"tolvifix", Real(5), [&] { return double(t.tolvifix); }, 2},
        {L"sstol", Real(-2e-3), [&] { return t.sstol; }, 2e-3},
        {L"gmin", Int(0), [&] { return t.gmin; }, 0},
        {L"reltol", Real(1e-4), [&] { return t.reltol; }, 1e-4},
        {L"threads1", Real(0), [&] { return double(c.g.passThreads[0]); }, 1},
        {L"threads4", Real(99), [&] { return double(c.g.passThreads[3]); }, 32},
        {L"cache", Real(10), [&] { return double(c.g.cacheSize); }, 144},
        {L"cache", Real(4000), [&] { return double(c.g.cacheSize); }, 4000},
        {L"compilematrix1", Real(7), [&] { return double(c.g.compileMatrix1); }, 3},
        {L"compilematrix1", Real(-2), [&] { return double(c.g.compileMatrix1); }, 0},
        {L"compilematrix2", Real(7), [&] { return double(c.g.compileMatrix2); }, 2},
        {L"srcstepmethod", Real(0), [&] { return double(c.g.srcStepMethod); }, 1},
        {L"numdgt", Real(7), [&] { return double(c.g.highPrecisionRaw); }, 1},
        {L"thevlim", Real(3.5), [&] { return c.g.thevlim; }, 3.5},
        {L"ststdelay", Real(1e-3), [&] { return c.g.stStDelay; }, 1e-3},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(c.Apply(k.name, k.value), 1) << k.name;
        EXPECT_DOUBLE_EQ(k.read(), k.expected) << k.name;
    }
}

TEST(OptionSetter, ExtendedPrecisionLimitsTheCompilerLevel) {
    OptionCircuit<B80> c;
    EXPECT_EQ(c.Apply(L"compilematrix1", Real(7)), 1);
    EXPECT_EQ(c.g.compileMatrix1, 2);
}

TEST(OptionSetter, FlagsAndFlagBits) {
    OptionCircuit<B64> c;
    TSKtask& t = c.Task();
    t.flags = 0;
    c.Apply(L"noopiter", Int(0)); // a flag's value is not looked at
    EXPECT_TRUE(t.flags & kTaskNoOpIter);
    c.Apply(L"gmincurrents", Real(1));
    EXPECT_TRUE(t.flags & kTaskGminCurrents);
    c.Apply(L"gmincurrents", Real(0));
    EXPECT_FALSE(t.flags & kTaskGminCurrents);
    c.Apply(L"autognd", Int(1));
    EXPECT_TRUE(t.flags & kTaskAutoGnd);
    c.Apply(L"list", Int(1));
    EXPECT_EQ(c.g.PrintListing, 1);
    c.Apply(L"stepgmin", Int(1));
    EXPECT_EQ(t.stepgmin, 1);
    EXPECT_EQ(c.Apply(L"oldlimit", Int(1)), 1); // accepted without effect
}

TEST(OptionSetter, TextOptions) {
    OptionCircuit<B64> c;
    TSKtask& t = c.Task();
    c.Apply(L"method", Text(L"trapezoidal"));
    EXPECT_EQ(t.method, 1);
    c.Apply(L"method", Text(L"gear"));
    EXPECT_EQ(t.method, 2);
    EXPECT_EQ(RaisedBy([&] { c.Apply(L"method", Text(L"gearx")); }), L"Unknown integration method");
    c.Apply(L"frain", Text(L"v(in)"));
    EXPECT_EQ(t.frain, L"in");
    c.Apply(L"fraout", Text(L"out"));
    EXPECT_EQ(t.fraout, L"out");
    EXPECT_EQ(RaisedBy([&] { c.Apply(L"frain", Text(L"v(in")); }), L"Bad node name: v(in");
    c.Apply(L"referencenode", Text(L"(out)"));
    EXPECT_EQ(t.referencenode, L"out");
    c.Apply(L"referencenode", Text(L"`n 1`"));
    EXPECT_EQ(t.referencenode, L"n 1");
    c.Apply(L"meascplxfmt", Text(L"cartesian"));
    EXPECT_EQ(c.g.measCplxFmt, 2u);
    EXPECT_EQ(RaisedBy([&] { c.Apply(L"meascplxfmt", Text(L"Polar")); }),
              L"Unknown complex number format, should be one of \"polar\", \"Cartesian\", or \"Bode\".");
    c.Apply(L"option_angle", Text(L"radian"));
    EXPECT_EQ(c.g.RadianMeasure, 1);
    c.Apply(L"option_angle", Text(L"grad"));
    EXPECT_EQ(c.g.RadianMeasure, 1);
    EXPECT_NE(c.LogText().find(L".option option_angle should be Degree or Raidan"), std::wstring::npos);
    c.Apply(L"flatnetlist", Text(L"(flat.net)"));
    EXPECT_EQ(c.g.flatNetlistPath, L"flat.net");
}

TEST(OptionSetter, MessagesOfTheSetter) {
    OptionCircuit<B64> c;
    c.Apply(L"trapdamp", Real(0.5));
    EXPECT_DOUBLE_EQ(c.Task().trapdamp, 0.1);
    EXPECT_NE(c.LogText().find(L"Limiting TrapDamp to .1"), std::wstring::npos);
    c.Apply(L"trapdamp", Real(std::nan("")));
    EXPECT_TRUE(std::isnan(c.Task().trapdamp));
}

TEST(OptionSetter, RefusedTypeErrorsAndUnknownNames) {
    OptionCircuit<B64> c;
    EXPECT_EQ(RaisedBy([&] { c.Apply(L"post", Int(1)); }),
              L".option syntax error: You can't set a value to parameter \"post\"");
    EXPECT_EQ(RaisedBy([&] { c.Apply(L"totiter", Real(3)); }),
              L".option syntax error: You can't set a value to parameter \"totiter\"");
    EXPECT_EQ(RaisedBy([&] { c.Apply(L"speed", Real(3)); }), L"Unknown option speed");

    const double gmin = c.Task().gmin;
    EXPECT_EQ(c.Apply(L"gmin", Text(L"small")), 0);
    EXPECT_EQ(c.Task().gmin, gmin);
    OptionValue flag;
    flag.kind = kOptionFlag;
    flag.flag = true;
    EXPECT_EQ(c.Apply(L"itl1", flag), 0);
    const std::wstring log = c.LogText();
    EXPECT_NE(
        log.find(
            L"Error: bad type given for option gmin --\n\ttype given was string, type expected was real.\n"),
        std::wstring::npos);
    EXPECT_NE(
        log.find(L"Error: bad type given for option itl1 --\n\ttype given was boolean, type expected was "
                 L"integer.\n\t(Note that you must use an '=' to separate option name and value.)\n"),
        std::wstring::npos);
    // Without a circuit the value is only validated.
    const OptionValue small = Real(1e-9);
    EXPECT_EQ(ApplyOptionValue<B64>(nullptr, L"gmin", &small), 1);
    EXPECT_EQ(ApplyOptionValue<B64>(nullptr, L"gmin", &flag), 0);
}

TEST(OptionSetter, QueryAndListing) {
    OptionCircuit<B64> c;
    c.ckt->temp = 300.15;
    auto one = ListOptionValues(c.ckt, L"temp");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->name, L"temp");
    EXPECT_EQ(one->value.kind, kOptionReal);
    EXPECT_NEAR(one->value.real, 27.0, 1e-12);
    EXPECT_FALSE(one->next);
    EXPECT_FALSE(ListOptionValues(c.ckt, L"gmin"));
    EXPECT_FALSE(ListOptionValues(c.ckt, L"nosuch"));

    std::vector<std::wstring> names;
    for (auto e = ListOptionValues(c.ckt, nullptr); e; e = std::move(e->next))
        names.push_back(e->name);
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"tnom", L"temp", L"method", L"totiter", L"traniter", L"tranpoints",
                                         L"accept", L"rejected", L"matrix size", L"fillins"}));
    c.ckt->method = 1;
    c.ckt->modifiedTrap = 1;
    EXPECT_EQ(ListOptionValues(c.ckt, L"method")->value.text, L"modified trap");
}
