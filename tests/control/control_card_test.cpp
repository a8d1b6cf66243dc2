// The control-card parser, deck by deck: each analysis card's job and values,
// the cards passed over or reported, and the messages of cards it refuses.
#include "tests/control/control_deck.h"

#include "engine/analysis/net_analysis.h"
#include "engine/control/control_card_keywords.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Feeds short lists of cards to the control-card parser and checks the job, run state, log text or
// raised message that results. Each ControlDeck is one parse with its own run state; the fixture
// is itself such a deck, and tests make further ones because a second analysis card is normally
// refused. Bad cards show up in two ways: some are logged while the parse goes on, others stop it
// with an error, whose text Error returns. The keyword and bracket helpers are called directly,
// without a deck. The last tests cover the B80 engine and the blanking of a protected card.
struct ControlCards : ::testing::Test, ControlDeck<B64> {};

TEST_F(ControlCards, TransientCards) {
    // A lone number is the stop time; with two or more the order is step, stop, start, largest
    // step, so 1u 1m 0 10n gives 1e-6, 1e-3, 0 and 1e-8. The flag words are ORed into mode: uic
    // alone gives 0x10000, and .fra adds 0x2000000 to whatever its words set. The .fra values are
    // named, with or without an equals sign.
    const struct {
        const wchar_t* card;
        double step, stop, start, maxStep;
        std::uint32_t mode;
    } cases[] = {
        {L".tran 1m", 0, 1e-3, 0, 0, 0},
        {L".transient 1m", 0, 1e-3, 0, 0, 0},
        {L".tran 1u 1m 0 10n uic", 1e-6, 1e-3, 0, 1e-8, 0x10000},
        {L".tran 1u 1m 0.5m", 1e-6, 1e-3, 5e-4, 0, 0},
        {L".tran 1m startup steady nodiscard step skipbp", 0, 1e-3, 0, 0,
         0x20000 | 0x400000 | 0x800000 | 0x1000000 | 0x10000},
        {L".fra tstop 1m uic", 0, 1e-3, 0, 0, 0x2000000 | 0x10000},
        {L".fra tstep=1u tstop=2m dtmax 5n startup", 1e-6, 2e-3, 0, 5e-9, 0x2000000 | 0x20000},
    };
    for (const auto& c : cases) {
        // A fresh deck for each row keeps the analysis of one card from blocking the next.
        ControlDeck<B64> d;
        d.Parse({c.card});
        auto* tran = d.Job<TRANan<B64>>();
        ASSERT_NE(tran, nullptr) << c.card;
        EXPECT_EQ(tran->type, 4);
        EXPECT_EQ(tran->name, L"Transient Analysis");
        EXPECT_DOUBLE_EQ(tran->TRANstep, c.step) << c.card;
        EXPECT_DOUBLE_EQ(tran->TRANfinalTime, c.stop) << c.card;
        EXPECT_DOUBLE_EQ(tran->TRANinitTime, c.start) << c.card;
        EXPECT_DOUBLE_EQ(tran->TRANmaxStep, c.maxStep) << c.card;
        EXPECT_EQ(tran->TRANmode, c.mode) << c.card;
        // The circuit keeps its own pointer to the transient job, and it must be the very object
        // found through the deck, not a second one.
        EXPECT_EQ(d.Ckt()->CKTtranJob.get(), tran);
        EXPECT_EQ(d.Ckt()->analysisName, c.card);
    }
}

TEST_F(ControlCards, AcCards) {
    // Words after the stop frequency are ignored, neither refused nor read as values.
    Parse({L".ac dec 10 1 1k extra words"});
    auto* ac = Job<ACAN<B64>>();
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->name, L"AC Analysis");
    // From 1 to 1k is three decades at 10 points each, plus the starting point: 3 * 10 + 1 = 31.
    EXPECT_EQ(ac->ACfreqList.size(), 31u);
    EXPECT_EQ(ac->ACnumberSteps, 10);
    EXPECT_EQ(ac->ACstepType, 4);
    EXPECT_EQ(ac->ACplotFlags, 2048u);
    // The run state holds the number of points as well, and it has to agree with the length of the
    // job's list.
    EXPECT_EQ(g.acPointCount, 31);

    ControlDeck<B64> list;
    list.Parse({L".ac list 1k 10 100 10"});
    // The listed frequencies are sorted and the repeated 10 is dropped, so four values leave three
    // points.
    EXPECT_THAT(list.Job<ACAN<B64>>()->ACfreqList, ElementsAre(10.0, 100.0, 1000.0));
    EXPECT_EQ(list.g.acPointCount, 3);

    ControlDeck<B64> negative;
    // The sign of the point count is dropped here: -5 acts as 5 points from 1 to 5, a spacing of
    // 1. A negative count on a .noise card is refused instead, as RefusedCards shows.
    negative.Parse({L".ac lin -5 1 5"});
    EXPECT_THAT(negative.Job<ACAN<B64>>()->ACfreqList, ElementsAre(1.0, 2.0, 3.0, 4.0, 5.0));
}

TEST_F(ControlCards, NoiseCards) {
    Parse({L".noise v(out) v1 dec 10 1 1k"});
    auto* noise = Job<NOISEAN<B64>>();
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->name, L"Noise Analysis");
    EXPECT_EQ(noise->Noutput, Node(L"out"));
    // With no second node in v(out), the reference falls back to ground instead of staying null.
    EXPECT_EQ(noise->NoutputRef->number, 0u); // the ground node
    EXPECT_EQ(noise->Ninput, L"v1");
    EXPECT_EQ(noise->NfreqList.size(), 31u);
    EXPECT_EQ(g.noisePointCount, 31);

    // A bracketed probe, and a reference node.
    ControlDeck<B64> d;
    d.Parse({L".noise v[out] v1 oct 1 1 4"});
    EXPECT_EQ(d.Job<NOISEAN<B64>>()->Noutput, d.Node(L"out"));
    // From 1 to 4 is two octaves at one point each, plus the starting point, which makes 3.
    EXPECT_EQ(d.g.noisePointCount, 3);
    ControlDeck<B64> e;
    e.Parse({L".noise v([out], [in]) v1 list 5 1"});
    EXPECT_EQ(e.Job<NOISEAN<B64>>()->Noutput, e.Node(L"out"));
    EXPECT_EQ(e.Job<NOISEAN<B64>>()->NoutputRef, e.Node(L"in"));
    // As with .ac, the list is put in ascending order: 5 1 becomes 1, 5.
    EXPECT_THAT(e.Job<NOISEAN<B64>>()->NfreqList, ElementsAre(1.0, 5.0));

    // A card without V(...) is reported; the job stays with what was set.
    ControlDeck<B64> f;
    f.Parse({L".noise i(r1) v1 dec 10 1 1k"});
    // This mistake goes to the log and raises nothing, unlike the .noise rows in RefusedCards.
    EXPECT_THAT(f.TakeLog(),
                HasSubstr(L"Bad .noise syntax: .noise V(<out>[,<ref>]) <src> <oct, dec, lin> Npoints "
                          L"StartFreq <EndFreq>"));
    // The job was registered before the output probe was read, so it still counts although the
    // card is bad.
    EXPECT_EQ(f.JobCount(), 1);
}

TEST_F(ControlCards, DcCards) {
    // One card can hold two sweeps. The second starts right after the first one's step, here with
    // temp, and fills the entries at index 1.
    Parse({L".dc lin v1 0 5 0.1 temp 0 100 50"});
    auto* dc = Job<TRCV<B64>>();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->name, L"DC transfer characteristic");
    EXPECT_EQ(dc->TRCVsweepKind[0], 3);
    EXPECT_EQ(dc->TRCVvName[0], L"v1");
    EXPECT_EQ(dc->TRCVvStop[0], 5.0);
    EXPECT_DOUBLE_EQ(dc->TRCVvStep[0], 0.1);
    EXPECT_EQ(dc->TRCVvName[1], L"temp");
    EXPECT_EQ(dc->TRCVvStep[1], 50.0);
    // The level is the index of the last sweep, not the number of sweeps: two sweeps give 1.
    EXPECT_EQ(dc->TRCVnestLevel, 1);

    ControlDeck<B64> d;
    // The word list stands after the source name, whereas lin stood before it in the card above;
    // the sweep kind becomes 4 instead of 3.
    d.Parse({L".dc v1 list 1 2 3"});
    EXPECT_EQ(d.Job<TRCV<B64>>()->TRCVsweepKind[0], 4);
    EXPECT_THAT(d.Job<TRCV<B64>>()->TRCVvList[0], ElementsAre(1.0, 2.0, 3.0));
    ControlDeck<B64> e;
    e.Parse({L".dc v1 1 1"}); // no step: kept at 0 for the sweep to judge
    EXPECT_EQ(e.Job<TRCV<B64>>()->TRCVvStep[0], 0.0);
    EXPECT_EQ(e.Job<TRCV<B64>>()->TRCVvStart[0], 1.0);
}

TEST_F(ControlCards, TransferFunctionCards) {
    Parse({L".tf v(out,in) v1"});
    auto* tf = Job<TFan<B64>>();
    ASSERT_NE(tf, nullptr);
    EXPECT_EQ(tf->name, L"Transfer Function");
    EXPECT_EQ(tf->TFoutPos, Node(L"out"));
    EXPECT_EQ(tf->TFoutNeg, Node(L"in"));
    // The name is rebuilt from the parsed nodes, so v(out,in) on the card comes back with a
    // capital V.
    EXPECT_EQ(tf->TFoutName, L"V(out,in)");
    EXPECT_EQ(tf->TFinSrc, L"v1");
    // Only the low two bits are compared, 1 for a voltage output and 2 for a current; the mask
    // leaves the other bits out of the check.
    EXPECT_EQ(tf->TFoutKind & 3, 1);

    ControlDeck<B64> d;
    d.Parse({L".tf v(out) v1"});
    EXPECT_EQ(d.Job<TFan<B64>>()->TFoutName, L"V(out)");
    EXPECT_EQ(d.Job<TFan<B64>>()->TFoutNeg->number, 0u);
    ControlDeck<B64> e;
    e.Parse({L".tf i(v1) v1"});
    EXPECT_EQ(e.Job<TFan<B64>>()->TFoutSrc, L"v1");
    // A current output is identified by its source in TFoutSrc, and the output name stays empty.
    EXPECT_EQ(e.Job<TFan<B64>>()->TFoutName, L"");
    EXPECT_EQ(e.Job<TFan<B64>>()->TFoutKind & 3, 2);
    ControlDeck<B64> f;
    f.Parse({L".tf x(out) v1"});
    EXPECT_THAT(f.TakeLog(), HasSubstr(L"Syntax error: voltage or current expected."));
}

TEST_F(ControlCards, NetStatements) {
    // The resistances are accepted with an equals sign, with just a blank, or in quotes. The .op
    // card gives this deck its one analysis, since .net cards only add ports.
    Parse({L".net v(out) v1 rin=50 rout 75", L".net i(r2) v2", L".net i1 rin='10'", L".op"});
    const auto& ports = NETports(g);
    // The checks below index the ports, so a wrong count has to end the test here. Ports keep the
    // order of their cards.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].NETname, L"v1");
    EXPECT_EQ(ports[0].NEToutPosName, L"out");
    // A missing second node is stored as the name 0, not as an empty name.
    EXPECT_EQ(ports[0].NEToutNegName, L"0");
    EXPECT_EQ(ports[0].NETrin, 50.0);
    EXPECT_EQ(ports[0].NETrout, 75.0);
    EXPECT_EQ(ports[1].NETname, L"v2");
    EXPECT_EQ(ports[1].NEToutResName, L"r2");
    // A resistance that the card leaves out stays at 0; the 50 in the syntax message is not filled
    // in as a default.
    EXPECT_EQ(ports[1].NETrin, 0.0);
    EXPECT_EQ(ports[2].NETname, L"i1");
    EXPECT_EQ(ports[2].NETrin, 10.0);
    EXPECT_EQ(JobCount(), 1); // the .op card's; .net makes none
    // The ports live in the run state, not in a job, and NETreset is what empties them.
    NETreset(g);
    EXPECT_TRUE(NETports(g).empty());

    ControlDeck<B64> d;
    // The source name alone decides what is a duplicate: the two cards name different outputs, yet
    // the second is refused.
    EXPECT_EQ(d.Error({L".net v(out) v1", L".net v(in) v1"}), L"Duplicate .net source name: v1");
    ControlDeck<B64> e;
    // Each of these cards is malformed. They are logged without stopping the parse, and none
    // leaves a half-filled port behind.
    e.Parse({L".net", L".net r1 v1", L".net i(r1 v1"});
    const std::wstring log = e.TakeLog();
    EXPECT_THAT(log, HasSubstr(L"Bad .net syntax: .net V(out) <Vin|Iin> [Rin=50] [Rout=50]"));
    EXPECT_THAT(log, HasSubstr(L"Bad .net syntax: .net I(Rout) <Vin|Iin> [Rin=50] [Rout=50]"));
    EXPECT_TRUE(NETports(e.g).empty());
}

TEST_F(ControlCards, OpCardsAndRepeats) {
    // The repeats are dropped without an error, trailing blanks or not, and analysisName keeps the
    // text of the first card.
    Parse({L".op", L".op  ", L".op"});
    EXPECT_EQ(JobCount(), 1);
    EXPECT_EQ(Task().jobs->type, 3);
    EXPECT_EQ(Task().jobs->name, L"Operating Point");
    EXPECT_EQ(Ckt()->analysisName, L".op");

    // A repeated analysis card is refused before it is registered.
    ControlDeck<B64> d;
    // AddAnalysisJob would return null for the same text; the parser refuses it earlier, which is
    // why the message differs from "Multiple analyses requested".
    EXPECT_EQ(d.Error({L".tran 1m", L".tran 1m"}), L"Previous analysis already found: .tran 1m");
}

TEST_F(ControlCards, CardsPassedOverOrReported) {
    // .SoftStartMore shows that a longer word in mixed case is passed over like .softstart.
    Parse({L".param x=1", L".parameters y=2", L".func f(a) a", L".width out=80", L".print tran v(out)",
           L".plot v(out)", L".watch v(out)", L".title t", L".timedomain", L".softstart", L".SoftStartMore",
           L".model dx d", L".op"});
    EXPECT_THAT(TakeLog(), Not(HasSubstr(L"Error on line")));

    ControlDeck<B64> d;
    d.Parse({L".temp 27", L".bogus 1", L".op"});
    const std::wstring log = d.TakeLog();
    EXPECT_THAT(
        log,
        HasSubstr(
            L"Error on line 5 : .temp 27\n\t Warning: .TEMP card obsolete -- use .options TEMP and TNOM"));
    EXPECT_THAT(log, HasSubstr(L"Error on line 6 : .bogus 1\n\t Unknown control card"));
}

TEST_F(ControlCards, RefusedCards) {
    // Some rows depend on how far the reading got. In .tran 1u 1m 0 1n 2n the four numbers are
    // used up and 2n is left as an unknown word. In .dc v1 0 1 0.1 oct the trailing oct opens a
    // second sweep whose source is missing, hence the empty name in the message.
    const struct {
        std::vector<std::wstring> cards;
        // The text must match in full, line breaks included. "(no error)" stands for a deck that
        // was parsed without raising anything.
        const wchar_t* message;
    } cases[] = {
        {{L".disto dec 10 1 1k"}, L"Distortion analysis is not supported."},
        {{L".sens v(out)"}, L"Sensitivity Analysis not supported"},
        {{L".tran"}, L"Missing stop time for transient analysis"},
        {{L".tran uic"}, L"Missing stop time for transient analysis"},
        {{L".tran 1m fra"}, L"Unknown parameter on .tran card: \"fra\""},
        {{L".tran 1u 1m 0 1n 2n"}, L"Unknown parameter on .tran card: \"2n\""},
        {{L".fra tstop"}, L"Missing value for parameter on .fra card: \"tstop\""},
        {{L".fra steady"}, L"Unknown parameter on .fra card: \"steady\""},
        {{L".ac"}, L"Syntax error in .AC command.\nExpected one of \"oct\", \"dec\", \"lin\", or \"list\""},
        {{L".ac 10 1 1k"},
         L"Syntax error in .AC command.\nExpected one of \"oct\", \"dec\", \"lin\", or \"list\""},
        {{L".ac dec"}, L"Syntax error in .AC command.\nExpected the number of points"},
        {{L".ac dec 10"}, L"Syntax error in .AC command.\nExpected start frequency"},
        {{L".ac dec 10 1"}, L"Syntax error in .AC command.\nExpected stop frequency"},
        {{L".ac dec 10 0 1k"},
         L"Frequency must be positive definite for AC analysis\nCheck .ac command syntax"},
        {{L".ac list"}, L"Missing frequency points after LIST in .AC statement."},
        {{L".noise v(out) v1"},
         L"Syntax error in .NOISE command.\nExpected one of \"oct\", \"dec\", \"lin\", or \"list\""},
        {{L".noise v(out) v1 dec x"}, L"Syntax error in .NOISE command.\nExpected the number of points"},
        {{L".noise v(nowhere) v1 dec 10 1 1k"}, L"Unknown node in .NOISE card: nowhere"},
        {{L".noise v(out,nowhere) v1 dec 10 1 1k"}, L"Unknown node in .NOISE card: nowhere"},
        {{L".noise v(out) v1 dec 10 0 1k"}, L"Frequency of 0Hz is invalid"},
        {{L".noise v(out) v1 list"}, L"Missing frequency points after LIST in .NOISE statement."},
        {{L".noise v(out) v1 dec -20 1 1k"}, L"Number of points must be positive for .NOISE analysis"},
        {{L".noise v(out) v1 lin 1e12 1 2"}, L"Too many frequency points in .NOISE statement."},
        {{L".noise v[out v1 dec 10 1 1k"}, L"Missing closing ']' in \"[out v1 dec 10 1 1k\""},
        {{L".dc"}, L"Syntax error in .DC command.\nExpected name of a source to sweep"},
        {{L".dc 1v 0 1"},
         L"Syntax error in .DC command.\n   \"1v\" is not the name of an independent source or \"temp\"."},
        {{L".dc v1"}, L"Syntax error in .DC command.\nExpected sweep starting value of source \"v1\""},
        {{L".dc v1 0 x"}, L"Syntax error in .DC command.\nExpected sweep last value of source \"v1\""},
        {{L".dc v1 0 1 0.1 oct"},
         L"Syntax error in .DC command.\n   \"\" is not the name of an independent source or \"temp\"."},
        {{L".tf v(nowhere) v1"}, L"Unknown node in .tf card: nowhere"},
        {{L".net v(nowhere) v1"}, L"Unknown node in .NET card: nowhere"},
        {{L".tran 1m", L".ac dec 10 1 1k"}, L"Previous analysis already found: .tran 1m"},
        {{L".ac oct 1 1 2", L".noise v(out) v1 dec 10 1 1k"},
         L"Previous analysis already found: .ac oct 1 1 2"},
        {{L".tran 1m", L".op"}, L"(no error)"}, // the dispatcher comments the .op card out
    };
    for (const auto& c : cases) {
        ControlDeck<B64> d;
        // front() needs a non-empty list, so every row must give at least one card.
        EXPECT_EQ(d.Error(c.cards), c.message)
            << c.cards.size() << " cards, the first of length " << c.cards.front().size();
    }
}

TEST(ControlCardKeywords, WordTests) {
    for (const wchar_t* w : {L"uic", L"skipbp", L"startup", L"steady", L"nodiscard", L"step"})
        EXPECT_TRUE(IsTranFlagKeyword(w)) << w;
    // fra is no flag word, which fits the refusal of .tran 1m fra above.
    EXPECT_FALSE(IsTranFlagKeyword(L"fra"));
    EXPECT_FALSE(IsTranFlagKeyword(L"tstop"));
    // The short set leaves out steady, in line with .fra steady being refused while .fra takes uic
    // and startup.
    EXPECT_TRUE(IsTranFlagKeywordShort(L"skipbp"));
    EXPECT_FALSE(IsTranFlagKeywordShort(L"steady"));
    EXPECT_TRUE(IsTranValueKeyword(L"dtmax"));
    EXPECT_FALSE(IsTranValueKeyword(L"uic"));

    // Blanks, tabs and one sign may come before the number, and a decimal point may open it.
    EXPECT_TRUE(IsNumberStart(L" \t-.5"));
    // U+2212, the typographic minus sign, counts as a sign like the plain hyphen.
    EXPECT_TRUE(IsNumberStart(L"\u22121"));
    EXPECT_TRUE(IsNumberStart(L"+7k"));
    // A sign alone is not enough; a letter after it makes the text a word.
    EXPECT_FALSE(IsNumberStart(L"-x"));
    EXPECT_FALSE(IsNumberStart(L"{a}"));
    EXPECT_FALSE(IsNumberStart(L""));
    EXPECT_TRUE(StartsWithListKeyword(L"  list 1 2"));
    // The keyword needs white space after it, so a bare list fails just as lists does.
    EXPECT_FALSE(StartsWithListKeyword(L"list"));
    EXPECT_FALSE(StartsWithListKeyword(L"lists 1"));
}

TEST(ControlCardKeywords, BracketProbes) {
    // Brackets are rewritten only for a v probe, and a later parenthesis, as in v[a] i(x), stops
    // the rewriting. Blanks between the two bracketed nodes go as well.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L" v[out] v1", L" v(out) v1"},
        {L"v[a,b] v1", L"v(a,b) v1"},
        {L"v([a], [b]) v1", L"v(a,b) v1"},
        {L"v(out) v1", L"v(out) v1"},
        {L"v[a] i(x)", L"v[a] i(x)"}, // a '(' further on: left alone
        {L"i[a]", L"i[a]"},
    };
    for (const auto& c : cases) {
        std::wstring text = c.in;
        NormalizeBracketProbe(text.data(), nullptr);
        // The text is rewritten in place through a raw pointer, so size() keeps the old length.
        // For v([a], [b]) v1 the string still holds 14 characters while the result ends after 9;
        // c_str() makes the comparison stop at the new end.
        EXPECT_EQ(std::wstring(text.c_str()), c.out) << c.in;
    }
}

} // namespace

namespace {

// The extended-precision engine reads the same cards into its own job classes.
TEST(ControlCardsExtended, JobsOfTheExtendedEngine) {
    ControlDeck<B80> d;
    d.Parse({L".tran 1u 1m 0 10n uic"});
    auto* tran = d.Job<TRANan<B80>>();
    ASSERT_NE(tran, nullptr);
    // The B80 job gives the same values and the same mode bit as the B64 job does for this card.
    EXPECT_DOUBLE_EQ(tran->TRANstep, 1e-6);
    EXPECT_DOUBLE_EQ(tran->TRANmaxStep, 1e-8);
    EXPECT_EQ(tran->TRANmode, 0x10000u);

    ControlDeck<B80> e;
    e.Parse({L".noise v(out) v1 dec 10 1 1k"});
    ASSERT_NE(e.Job<NOISEAN<B80>>(), nullptr);
    EXPECT_EQ(e.g.noisePointCount, 31);
    EXPECT_EQ(e.Job<NOISEAN<B80>>()->Noutput, e.Node(L"out"));
}

// A protected library's .ic card is blanked once it is read.
TEST(ControlCardsProtected, IcCardOfAProtectedLibraryIsBlanked) {
    ControlDeck<B64> d;
    CardList deck = MakeDeck({L"* t", L"v1 in 0 1", L"r1 in 0 1k", L".ic v(in)=2", L".op", L".end"});
    // Three steps from the title card lead to .ic; a non-zero origin on that card is what marks it
    // as protected here.
    deck->next->next->next->origin = 1;
    // The pointer is taken before release() empties deck, because the card's text is read again
    // after the parse.
    Card* ic = deck->next->next->next;
    ParseFlatDeck<B64>(d.g, deck.release(), L"t", nullptr, nullptr, L"");
    EXPECT_EQ(std::wstring(ic->text).find(L"v(in)"), std::wstring::npos);
    // The value must have reached the node before the text was blanked: the card no longer shows
    // v(in), yet the node holds 2.
    EXPECT_DOUBLE_EQ(static_cast<double>(d.Node(L"in")->ic), 2.0);
}

} // namespace
