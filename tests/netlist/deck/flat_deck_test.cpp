// The flat-deck pass: option text handling, message listing, option entries
// applied in order, the listings of a flat deck, and the dispatcher's walks.
#include "engine/circuit/task_job.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/elements/element_dispatch.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/utf16_log.h"

#include <cstdio>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Holds the run state for one pass over a deck, so each pass in these tests starts from a fresh
// Deck. Parse takes a raw pointer and the deck then belongs to the run state, which is why callers
// pass release() and do not free the cards themselves.
struct Deck : TestState<B64> {
    Card* options = nullptr;
    void Parse(Card* deck) { ParseFlatDeck<B64>(g, deck, L"t", nullptr, options, L""); }
    // Option cards are handed over in reverse deck order.
    void Options(std::initializer_list<const wchar_t*> lines) {
        // Each new card is put in front of the earlier ones, so a test can list its cards in deck
        // order and still get the reversed list the pass expects.
        for (const wchar_t* l : lines) {
            Card* c = MakeDeck({l}).release(); // handed over with the options
            c->next = options;
            options = c;
        }
    }
};

} // namespace

TEST(FlatDeck, OptionTextNormalisation) {
    // A name followed by a number gains an equals sign, as in "gmin 1e-12", and the second call
    // then removes the blanks around the sign. A name followed by another word, as in "method
    // gear", gains none. The tab becomes a blank, which leaves two blanks before "post".
    std::wstring a = L".options gmin 1e-12 abstol = 1e-9";
    NormalizeOptionAssignments(a);
    TightenAssignments(a);
    EXPECT_EQ(a, L".options gmin=1e-12 abstol=1e-9");
    std::wstring b = L".options reltol 1e-4 method gear noopiter\t post";
    NormalizeOptionAssignments(b);
    TightenAssignments(b);
    EXPECT_EQ(b, L".options reltol=1e-4 method gear noopiter  post");
}

TEST(FlatDeck, DefaultSizesAndOptionOrder) {
    Deck d;
    // The list reaches the pass with the second card in front, so its values are applied first and
    // then overwritten by the first card. That gives defl 2u and reltol 1e-4, while gmin, set by
    // the second card alone, survives.
    d.Options({L".options defl=2u reltol=1e-4", L".opt defl=3u gmin 1e-10 reltol 2e-4"});
    d.Parse(MakeDeck({L"t", L".end"}).release());
    EXPECT_DOUBLE_EQ(d.g.defLDefault, 2e-6); // the first card in the deck wins
    // No card sets defw, so the width keeps its default.
    EXPECT_DOUBLE_EQ(d.g.defWDefault, 1e-4);
    TSKtask& task = *d.g.circuitDeck->currentTask;
    EXPECT_DOUBLE_EQ(task.reltol, 1e-4);
    EXPECT_DOUBLE_EQ(task.gmin, 1e-10);
    EXPECT_DOUBLE_EQ(task.defl, 2e-6);
    // Entries stay in the deck record: later card first, each card's settings reversed.
    std::vector<std::wstring> names;
    // Overridden settings are not removed from the record: reltol and defl both appear twice, once
    // for each card.
    for (OptionEntry* e = d.g.circuitDeck->options.get(); e; e = e->next.get())
        names.push_back(e->name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"reltol", L"gmin", L"defl", L"reltol", L"defl"}));
}

TEST(FlatDeck, OptionErrorsStopThePass) {
    Deck d;
    d.Options({L".options post"});
    // A name without a value, an unknown name and an unknown value for a known name each end the
    // pass with their own message.
    EXPECT_EQ(RaisedBy([&] { d.Parse(MakeDeck({L"t", L".end"}).release()); }),
              L".option syntax error: You can't set a value to parameter \"post\"");
    Deck e;
    e.Options({L".option speed=2"});
    EXPECT_EQ(RaisedBy([&] { e.Parse(MakeDeck({L"t", L".end"}).release()); }),
              L".option syntax error, unrecognized option: \"speed\"");
    Deck f;
    f.Options({L".options method=gearx"});
    EXPECT_EQ(RaisedBy([&] { f.Parse(MakeDeck({L"t", L".end"}).release()); }), L"Unknown integration method");
}

TEST(FlatDeck, CardMessagesUpToAnEmptyLine) {
    Deck d;
    CardList deck = MakeDeck({L"t", L"* one", L"* two", L".end"});
    // Each line of a message is logged as a separate error that repeats the line number and the
    // card text. An empty line ends the message, so "third" on the next card is dropped.
    deck->next->message = L"bad value\nsecond";
    deck->next->next->message = L"bad value\n\nthird";
    d.Parse(deck.release());
    const std::wstring log = d.LogText();
    EXPECT_NE(log.find(L"Error on line 2 : * one\n\tbad value\nError on line 2 : * one\n\tsecond\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"Error on line 3 : * two\n\tbad value\n"), std::wstring::npos);
    EXPECT_EQ(log.find(L"third"), std::wstring::npos);
}

TEST(FlatDeck, ProtectedCardTextNeverReachesTheLog) {
    Deck d;
    CardList deck = MakeDeck({L"t", L".end"});
    // The second argument of MakeDeck marks the card as protected. Its message must still reach
    // the user, but the text that normally goes with it must not.
    Card* secret = MakeDeck({L"* secret recipe 42"}, 2).release(); // joins the deck
    secret->message = L"bad value";
    secret->next = deck->next;
    deck->next = secret;
    d.Parse(deck.release());
    const std::wstring log = d.LogText();
    EXPECT_EQ(log.find(L"secret recipe"), std::wstring::npos);
    EXPECT_NE(log.find(L"bad value"), std::wstring::npos);
}

TEST(FlatDeck, ListingOfAFlatDeck) {
    TestState<B64> s;
    CardList deck = MakeDeck({L"* title", L"r1 a b r = ( 10 )", L"c1  a\t\t0 1p", L",model dx d", L".param x=1",
                           L"v1 a 0 1\u00abpin\u00bb", L".tran 1m", L".end", L".ends"});
    // In a listing the message follows the card on the same line, after a semicolon and an arrow.
    deck->next->message = L"unknown parameter";
    Card* first = MakeDeck({L"q1 a b c secret"}, 1).release(); // joins the deck
    Card* second = MakeDeck({L"q2 a b c secret"}, 2).release(); // joins the deck
    // Two protected runs separated by a plain card show one marker.
    Card* c1 = deck->next->next;
    first->next = c1->next;
    c1->next = first;
    // After the splice the cards behind q1 are ,model, .param and v1, so three steps lead to v1.
    Card* v1 = first->next->next->next;
    second->next = v1->next;
    v1->next = second;

    std::FILE* f = std::tmpfile();
    PrintCardList(s.g, f, deck);
    // The listing leaves out the .param card, the .end card and the model card marked with a
    // comma, but keeps .ends. The marker line stands for q1; q2 comes later and prints nothing.
    // The text between the angle quotes on v1 is cut.
    EXPECT_EQ(test_support::ReadUtf16Log(f), L"* title\n"
                            L"r1 a b r=(10);--> unknown parameter\n"
                            L"c1 a\t0 1p\n"
                            L" < binary model file >\n"
                            L"v1 a 0 1\n"
                            L".tran 1m\n"
                            L".ends\n");
    std::fclose(f);

    // Without a file the same listing goes to the run log, where protected text must stay hidden
    // as well.
    PrintCardList(s.g, nullptr, deck);
    const std::wstring log = s.LogText();
    EXPECT_NE(log.find(L"r1 a b r=(10);--> unknown parameter\n"), std::wstring::npos);
    EXPECT_EQ(log.find(L"secret"), std::wstring::npos);
}

TEST(FlatDeck, PrintableText) {
    EXPECT_EQ(PrintableCardText(L"r1 a b r = ( 10 )"), L"r1 a b r=(10)");
    // Angle-quoted parts may nest, and the whole outer part goes, here ":p" together with the
    // inner "q". A closing quote without an opening one is dropped by itself.
    EXPECT_EQ(PrintableCardText(L"x1 a\u00ab:p\u00abq\u00bb\u00bb b\u00bb c"), L"x1 a b c");
    // The Unicode line separator counts as white space, so it joins the blanks around it and the
    // run shrinks to one.
    EXPECT_EQ(PrintableCardText(L"a  \u2028 b"), L"a b");
}

TEST(Dispatcher, UnrecognisedCards) {
    Deck d;
    // The hint about the missing dot appears because "noise" is also the name of a dot card. "nq"
    // below has the same first letter but gets no hint.
    EXPECT_EQ(RaisedBy([&] { d.Parse(MakeDeck({L"t", L"noise v(out) vin dec 10 1 1k", L".end"}).release()); }),
              L"Unknown SPICE device type \"N\" in \"noise v(out) vin dec 10 1 1k\"\n"
              L"  Did you forget the dot(.) in front of \"noise\"?");
    Deck e;
    EXPECT_EQ(RaisedBy([&] { e.Parse(MakeDeck({L"t", L"nq a b", L".end"}).release()); }),
              L"Unknown SPICE device type \"N\" in \"nq a b\"");
    Deck f;
    // Subcircuit calls should have been expanded before this pass, so an x card still in a flat
    // deck names a subcircuit that was not found.
    EXPECT_EQ(RaisedBy([&] { f.Parse(MakeDeck({L"t", L"x1 a b sub", L".end"}).release()); }),
              L"Unknown subcircuit called in:\n   x1 a b sub");
    Deck h;
    EXPECT_EQ(RaisedBy([&] { h.Parse(MakeDeck({L"t", L"1k", L".end"}).release()); }), L"Unknown SPICE device type \"1\" in \"1k\"");
    // Cards after the end card are never read.
    Deck k;
    EXPECT_EQ(RaisedBy([&] { k.Parse(MakeDeck({L"t", L".end", L"noise"}).release()); }), L"(no error)");
}

TEST(Dispatcher, TranStopTimeAndOpStep) {
    // A single number is the stop time. With two or more, the second one is, so ".tran 1u 10m 0
    // 1u" stops at 10m. A word such as startup does not count as a number.
    const struct {
        const wchar_t* card;
        double stop;
    } stops[] = {{L".tran 1m", 1e-3}, {L".tran 0 10m", 1e-2}, {L".tran 1u 10m 0 1u", 1e-2}, {L".tran 1m startup", 1e-3}};
    for (const auto& c : stops) {
        Deck d;
        // The result of RaisedBy is dropped because the stop time is already set by the time the
        // pass raises an error.
        RaisedBy([&] { d.Parse(MakeDeck({L"t", c.card, L".end"}).release()); }); // the control card itself is not read yet
        EXPECT_DOUBLE_EQ(d.g.tranStopTime, c.stop) << c.card;
    }
    Deck e;
    EXPECT_EQ(RaisedBy([&] { e.Parse(MakeDeck({L"t", L".tran", L".end"}).release()); }),
              L"Missing stop time for transient analysis");

    Deck op;
    CardList deck = MakeDeck({L"t", L".op", L".tran 1m", L".end"});
    // The pointer is taken before release() and stays usable, since the deck record in the run
    // state keeps the card.
    Card* opCard = deck->next;
    op.options = nullptr;
    RaisedBy([&] { op.Parse(deck.release()); });
    // With a .tran card in the deck, the .op card is commented out in place and remembered only
    // through opCardGiven.
    EXPECT_EQ(opCard->text[0], L'*');
    EXPECT_EQ(op.g.opCardGiven, 1);
}

TEST(Dispatcher, BlankingAndCardTests) {
    std::wstring a = L"r1 a b 1";
    // Blanking works in place and cannot lengthen the text. The marker needs ten characters: this
    // card has eight and is filled with 0xFD, while the next has twelve and takes the marker.
    BlankBinaryCard(a.data());
    EXPECT_EQ(a, std::wstring(8, wchar_t(0xFD)));
    std::wstring b = L"r1 a b 1k 1k";
    BlankBinaryCard(b.data());
    // The marker ends before the old length of the string, so the comparison has to stop at the
    // terminator.
    EXPECT_STREQ(b.c_str(), L"< binary >");
    std::wstring m = L".model x d";
    BlankBinaryCard(m.data());
    EXPECT_EQ(m, L".model x d");
    EXPECT_TRUE(IsMachCard(L".mach x"));
    EXPECT_FALSE(IsMachCard(nullptr));
    EXPECT_TRUE(IsEndMachCard(L".endmach"));
    EXPECT_FALSE(IsStateCard(L".STATE"));

    // A protected card is blanked in pass 2, after its element was read.
    Deck d;
    CardList deck = MakeDeck({L"t", L".end"});
    Card* model = MakeDeck({L".model nch nmos"}, 1).release(); // joins the deck
    Card* mos = MakeDeck({L"m1 d g s b nch"}, 1).release(); // joins the deck
    model->next = mos;
    mos->next = deck->next;
    deck->next = model;
    d.Parse(deck.release());
    EXPECT_STREQ(mos->text, L"< binary >");
    // The first character is left out of the comparison because the pass may change it to mark a
    // model as unused. The rest shows that a protected model card keeps its text.
    EXPECT_EQ(std::wstring(model->text).substr(1), L"model nch nmos");
}

TEST(Dispatcher, ElementCountAndStatus) {
    Deck d;
    d.Parse(MakeDeck({L"t", L".model nch nmos", L"m1 d g s b nch", L"m2 d g s b nch", L"* c", L".end"}).release());
    // Only the two transistors count as elements. The counts by card type use the upper-case first
    // letter and include comment cards.
    EXPECT_EQ(d.g.elementCount.load(), 2u);
    EXPECT_EQ(d.g.cardCounts[L'M'], 2u);
    EXPECT_EQ(d.g.cardCounts[L'*'], 1u);
    EXPECT_EQ(ReadStatusText(d.g), L"Done parsing deck.");
    // The model card (moved before the end card) was used and keeps its '.'.
    const std::vector<std::wstring> texts = Texts(d.g.circuitDeck->cards);
    EXPECT_EQ(texts[texts.size() - 2], L".model nch nmos");
}

TEST(Dispatcher, UnusedModelCardsAreMarked) {
    Deck d;
    d.Parse(MakeDeck({L"t", L".model dx d", L".model nch nmos", L"m1 a b c d nch", L".end"}).release());
    // The model cards now stand before the end card, in reverse deck order.
    EXPECT_EQ(Texts(d.g.circuitDeck->cards),
              (std::vector<std::wstring>{L"t", L"m1 a b c d nch", L".model nch nmos", L",model dx d", L".end"}));
}
