// The model pass: AKO text expansion, duplicate element names, .savebias
// requests, and the recording of .model cards as definitions.
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/deck_to_circuit.h"
#include "engine/netlist/deck/savebias_cards.h"
#include "engine/netlist/models/model_card.h"
#include "engine/netlist/models/model_pass.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// A parse with a circuit and its tables, as the deck-to-circuit step makes it.
struct Parse : TestState<B64> {
    Card* deck;
    // The circuit deck is made first because the cards, the tables and the circuit are all stored
    // in it. The member deck is only a second pointer to the same cards, valid as long as
    // g.circuitDeck lives.
    explicit Parse(std::initializer_list<const wchar_t*> lines) : deck(MakeDeck(lines).release()) { // owned by the circuit deck
        g.circuitDeck = std::make_unique<CircuitDeck<B64>>();
        g.circuitDeck->cards = deck;
        g.circuitDeck->parseTables = std::make_unique<ParseTables<B64>>();
        g.circuitDeck->circuit = CKTcreate<B64>();
        // The pass is handed the circuit and not g, while the tests read its results from g, so
        // this link back has to be set before Run.
        g.circuitDeck->circuit->owner = &g;
    }
    CKTcircuit<B64>* Ckt() { return g.circuitDeck->circuit; }
    void Run() { ProcessModelAndSaveBiasCards(Ckt(), deck, *g.circuitDeck->parseTables); }
};

} // namespace

TEST(ModelPass, AkoTextExpansion) {
    // q2 names no type and takes npn from its base; q3 names pnp, which replaces the base's type.
    // In both, the base's parameters come first and the card's own follow, as in "bf=100 bf=50".
    // m2 finds its base by the part after "lib:", even though m1 stands later in the deck.
    Parse p({L"t", L".model q1 npn bf=100", L".model q2 ako:q1 bf=50", L".model q3 ako:q1 pnp bf=7",
             L".model m2 ako:lib:m1 vto=2", L".model m1 nmos vto=1", L".end"});
    ExpandAkoModels(p.g, p.deck);
    const auto texts = Texts(p.deck);
    // The model cards come back in reverse deck order, before the last card.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"t", L".model m1 nmos vto=1", L".model m2 nmos vto=1 vto=2",
                                                L".model q3 pnp  bf=100  bf=7", L".model q2 npn bf=100 bf=50",
                                                L".model q1 npn bf=100", L".end"}));
}

TEST(ModelPass, AkoCyclesAreRefused) {
    Parse p({L"t", L".model a ako:b bf=1", L".model b ako:a bf=2", L".end"});
    // Each card names the other as its base, so the expansion could never end; it must stop with
    // an error instead of looping.
    EXPECT_EQ(RaisedBy([&] { ExpandAkoModels(p.g, p.deck); }), L"Excessive AKO recursion");
}

TEST(ModelPass, ModelTypeWords) {
    EXPECT_EQ(ModelTypeOfWord(L"npn bf=1"), 1);
    // Leading blanks and an opening parenthesis are skipped before the word is read. A result of 0
    // means that the text starts with no known type word, and upper case is not recognised.
    EXPECT_EQ(ModelTypeOfWord(L" (pigbt)"), 25);
    EXPECT_EQ(ModelTypeOfWord(L"d"), 17);
    EXPECT_EQ(ModelTypeOfWord(L"bf=50"), 0);
    EXPECT_EQ(ModelTypeOfWord(L"NPN"), 0);
}

TEST(ModelPass, DuplicateInstanceNames) {
    Parse p({L"t", L"r1 a b 1k", L"c1 a 0 1p", L"r1 c d 2k", L".end"});
    // The message shows the name with its first letter in upper case, so r1 is reported as "R1".
    EXPECT_EQ(RaisedBy([&] { p.Run(); }), L"Multiple instances of \"R1\"");
    Parse q({L"t", L"r1 a b 1k", L"r2 c d 2k", L"* r1 comment", L".end"});
    // RaisedBy gives "(no error)" when nothing was raised: the r1 inside the comment card is not
    // an element name.
    EXPECT_EQ(RaisedBy([&] { q.Run(); }), L"(no error)");
    // Several names repeated: the smallest one is named, whatever the deck order.
    Parse m({L"t", L"rz a b 1", L"rb a b 1", L"rz c d 1", L"rb e f 1", L"ra e f 1", L"rb g h 1", L".end"});
    // ra sorts before rb but occurs only once, so it does not take part; among the repeated names
    // rb and rz, rb is the smaller.
    EXPECT_EQ(RaisedBy([&] { m.Run(); }), L"Multiple instances of \"Rb\"");
}

TEST(ModelPass, ModelCardsBecomeDefinitions) {
    // The cards fall into three kinds: those recorded, repeated ones that are dropped, and faulty
    // ones (m1, q2 and z) that are logged and skipped without stopping the pass.
    Parse p({L"t", L".model x npn", L".model x pnp", L".model x nmos", L".model npn npn", L".model npn npn",
             L".model n.1 nmos lmin=1u lmax=2u", L".model r.1 r", L".model .x nmos", L".model rr r[r=5]",
             L".model m1 nmos level=10", L".model q2 ako: npn", L".model z foo", L".end"});
    p.Run();
    const ModelDefinitionList& defs = p.g.modelDefinitions;
    // Cards are read in reverse deck order (the model pass gathers them that way).
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < defs.Size(); ++i)
        names.push_back(defs.At(i).name + L"/" + std::to_wstring(defs.At(i).deviceType));
    // A repeat is judged by name and device type together. x stays twice, as type 11 (nmos) and as
    // type 2, but its npn and pnp cards share type 2 and leave one entry between them.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"rr/29", L".x/11", L"r.1/29", L"n.1/11", L"npn/2", L"x/11",
                                                L"x/2"}));
    const ModelDefinition* bin = nullptr;
    for (std::size_t i = 0; i < defs.Size(); ++i)
        if (defs.At(i).name == L"n.1") bin = &defs.At(i);
    ASSERT_TRUE(bin);
    // The bin base is the part of the name before the dot, so "n.1" belongs to "n".
    EXPECT_EQ(bin->binBaseName, L"n");
    EXPECT_DOUBLE_EQ(bin->lmin, 1e-6);
    EXPECT_DOUBLE_EQ(bin->lmax, 2e-6);
    // The card gives no width bounds, so they take the defaults 0 and 1, which leaves the bin open
    // to ordinary widths.
    EXPECT_EQ(bin->wmin, 0);
    EXPECT_EQ(bin->wmax, 1);
    for (std::size_t i = 0; i < defs.Size(); ++i) {
        if (defs.At(i).name == L"r.1" || defs.At(i).name == L".x") {
            // r.1 is a resistor, a type without size bins, and .x has nothing before its dot, so
            // neither becomes a bin.
            EXPECT_TRUE(defs.At(i).binBaseName.empty());
        }
        if (defs.At(i).name == L"rr") {
            // Reading the card also changes its text: the keyword r becomes res and the square
            // brackets become parentheses.
            EXPECT_STREQ(defs.At(i).card->text, L".model rr res (r=5)");
        }
    }
    const std::wstring log = p.LogText();
    EXPECT_NE(log.find(L"Warning: Multiple definitions of model \"x\" Type: BJT\n"), std::wstring::npos);
    // The repeated "npn" card is dropped without a warning because the name is a built-in one for
    // its type; the repeat of "x" is reported.
    EXPECT_EQ(log.find(L"Multiple definitions of model \"npn\""), std::wstring::npos);
    EXPECT_NE(log.find(L"Unknown MOS level: 10\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"Incorrect \"AKO:\" syntax in \".model q2 ako: npn\"\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"Unknown model type \"foo\" -- ignored\n"), std::wstring::npos);
}

// Only the types whose device depends on the level read it: on other cards it is
// a parameter like any other, and a text there is no number error.
TEST(ModelPass, LevelIsReadOnlyWhereTheTypeDependsOnIt) {
    Parse p({L"t", L".model r1 r level=x", L".model c1 c level=fast", L".model d2 d level=2", L".end"});
    p.Run();
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < p.g.modelDefinitions.Size(); ++i)
        names.push_back(p.g.modelDefinitions.At(i).name + L"/" +
                        std::to_wstring(p.g.modelDefinitions.At(i).deviceType));
    // d2 reaches type 22 through its level=2, while c1 and r1 are recorded although their level
    // values are not numbers.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"d2/22", L"c1/16", L"r1/29"}));
}

// The device type follows the parameter "level" wherever it stands on the card;
// a parameter whose name ends in "level" and a model named "level" choose nothing.
TEST(ModelPass, LevelIsAWholeParameterName) {
    Parse p({L"t", L".model e1 nmos level=12 vto=0.5 kp=5e-5 nlevel=1",
             L".model e2 nmos nlevel=1 level=12 vto=0.5 kp=5e-5", L".model e3 nmos level=12 nlevel=2",
             L".model level nmos vto=1", L".model mylevel pmos(level=3 vto=-1)",
             L".model m2 nmos level=2 xlevel=6", L".model b1 npn level=1 nlevel=9", L".end"});
    p.Run();
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < p.g.modelDefinitions.Size(); ++i)
        names.push_back(p.g.modelDefinitions.At(i).name + L"/" +
                        std::to_wstring(p.g.modelDefinitions.At(i).deviceType));
    // In e1 to e3 the value 12 gives type 10 whether nlevel stands before or after it. For b1,
    // reading nlevel=9 as the level would have chosen the VBIC type instead of 2. The model named
    // "level" has no level parameter and gets the nmos default, 11.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"b1/2", L"m2/12", L"mylevel/13", L"level/11", L"e3/10",
                                                L"e2/10", L"e1/10"}));
    // Messages such as "Unknown MOS level: 10" contain this text, so its absence shows that no
    // wrong number was taken as a level.
    EXPECT_EQ(p.LogText().find(L"level:"), std::wstring::npos);
}

TEST(ModelPass, VdmosLevelIsFatal) {
    Parse p({L"t", L".model vd vdmos level=2", L".end"});
    // An unknown VDMOS level ends the run with an error, whereas an unknown MOS level is only
    // logged and its card skipped.
    EXPECT_EQ(RaisedBy([&] { p.Run(); }), L"Unknown VDMOS level: 2");
}

TEST(ModelPass, ProtectedCardTextStaysHidden) {
    Parse p({L"t", L".end"});
    // The same faulty card is quoted in full in the log when it comes from the open deck; the
    // extra argument 1 makes it a protected one, whose text must not appear.
    Card* hidden = MakeDeck({L".model q2 ako: npn"}, 1).release(); // joins the deck
    hidden->next = p.deck->next;
    p.deck->next = hidden;
    p.Run();
    EXPECT_EQ(p.LogText().find(L"ako: npn"), std::wstring::npos);
}

TEST(ModelPass, SaveBiasRequests) {
    Parse p({L"t", L".savebias bias.txt internal time=1m", L".savebias b2.txt op",
             L".savebias 'my file.txt' temp=27", L".savebias f.txt dc=1",
             L".savebias /abs/x.txt tran step=3 dc2=2 repeat nosubckt", L".savebias", L".end"});
    // Relative file names are joined to this folder; the absolute /abs/x.txt is kept unchanged.
    p.g.runDirectory = "/run";
    p.Run();
    const auto& r = p.g.circuitDeck->saveBiasRequests;
    // Six cards give five requests, because a bare .savebias without a file name is passed over
    // without an error. Unlike the model definitions, the requests keep deck order.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].path, std::filesystem::path("/run/bias.txt"));
    EXPECT_EQ(r[0].flags, kSaveBiasInternal | kSaveBiasTimeGiven);
    EXPECT_DOUBLE_EQ(r[0].time, 1e-3);
    // The next save starts out at the given time, here 1m = 1e-3.
    EXPECT_DOUBLE_EQ(r[0].nextSaveTime, 1e-3);
    EXPECT_EQ(r[1].analysis, 3);
    EXPECT_EQ(r[1].flags, 0);
    EXPECT_EQ(r[2].path, std::filesystem::path("/run/my file.txt"));
    // The card gives degrees Celsius and the request holds kelvin: 27 + 273.15 = 300.15.
    EXPECT_DOUBLE_EQ(r[2].temperature, 300.15);
    EXPECT_EQ(r[2].flags, kSaveBiasTempGiven);
    EXPECT_EQ(r[3].analysis, 2); // "dc" is the analysis word; its value is ignored
    EXPECT_EQ(r[3].flags, 0);
    EXPECT_EQ(r[4].path, std::filesystem::path("/abs/x.txt"));
    EXPECT_EQ(r[4].analysis, 4);
    EXPECT_EQ(r[4].step, 3);
    EXPECT_DOUBLE_EQ(r[4].dc2, 2);
    EXPECT_EQ(r[4].flags, kSaveBiasStepGiven | kSaveBiasDc2Given | kSaveBiasRepeat | kSaveBiasNoSubckt);
    // Every .savebias card became a comment.
    for (const Card* c = p.deck->next; c; c = c->next) {
        EXPECT_NE(std::wstring_view(c->text).substr(0, 9), L".savebias");
    }
}

TEST(ModelPass, SaveBiasSyntaxErrors) {
    // A value that is no number and, below, a missing value end in the same error, which quotes
    // the whole card and names the keyword in upper case.
    Parse p({L"t", L".savebias f.txt time=x", L".end"});
    EXPECT_EQ(RaisedBy([&] { p.Run(); }),
              L"Bad .savebias syntax: .savebias f.txt time=x\n    Expected a numeric value after \"TIME\".");
    Parse q({L"t", L".savebias f.txt dc3", L".end"});
    EXPECT_EQ(RaisedBy([&] { q.Run(); }),
              L"Bad .savebias syntax: .savebias f.txt dc3\n    Expected a numeric value after \"DC3\".");
}

TEST(ModelPass, DuplicateNameFromAProtectedLibraryIsNotShown) {
    Parse p({L"t", L"r1 a b 1k", L".end"});
    Card* hidden = MakeDeck({L"r1 x y 2k"}, 2).release(); // joins the deck
    // deck->next is r1, so the protected card goes between r1 and .end and repeats an open name.
    hidden->next = p.deck->next->next;
    p.deck->next->next = hidden;
    const std::wstring message = RaisedBy([&] { p.Run(); });
    // The duplicate is still an error and the message keeps its usual start; only the name is
    // withheld. Both spellings are checked below because the message normally raises the first
    // letter.
    EXPECT_EQ(message.rfind(L"Multiple instances of \"", 0), 0u);
    EXPECT_EQ(message.find(L"r1"), std::wstring::npos);
    EXPECT_EQ(message.find(L"R1"), std::wstring::npos);
}
