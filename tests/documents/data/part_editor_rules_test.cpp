// The decisions of the part editors and the schematic's small editors: the
// name checks with their messages and bus questions, the browsers' rows and
// picks, what each editor's result writes into a component, the bead's
// figures, the generic editor's attribute rows and the line-style preview.
#include "documents/data/part_editor_rules.h"
#include "documents/data/sheet_editor_rules.h"

#include "engine/core/checked_alloc.h"
#include "engine/netlist/solver_globals.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/bus_names.h"
#include "schematic/model/schematic_records.h"
#include "schematic/model/symbol_table.h"
#include "documents/data/symbol_browser_rules.h"
#include "tests/documents/data/component_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarvex {
namespace {

using test_support::MakeRow;
using test_support::RowOrder;

TEST(NetNameEditorRules, ChecksInOrder) {
    const struct {
        const wchar_t* typed;
        int port;
        NetNameVerdict verdict;
        // One column serves both outcomes; the verdict decides whether it is compared with the
        // message or with the name.
        const wchar_t* result; // the stored name, or the refusal
    } cases[] = {
        {L"   ", 0, NetNameVerdict::Cancel, L""},
        {L"A#branch", 0, NetNameVerdict::Refused, L"A net name can not end in \"#branch\""},
        {L"A#gate", 0, NetNameVerdict::Refused, L"A net name can not end in \"#gate\""},
        {L"A#hi12", 0, NetNameVerdict::Refused, L"A net name can not end in \"#hi12\""},
        {L"A#hi", 0, NetNameVerdict::Commit, L"A#hi"},
        {L"A#gate2", 0, NetNameVerdict::Commit, L"A#gate2"},
        {L"NC_12", 0, NetNameVerdict::Refused, L"\"NC_12\" is a reserved name."},
        {L"mp_3", 0, NetNameVerdict::Refused, L"\"mp_3\" is a reserved name."},
        {L"N001[3]", 0, NetNameVerdict::Refused, L"\"N001[3]\" is a reserved name."},
        {L"NC_", 0, NetNameVerdict::Commit, L"NC_"},
        {L"NC_1a", 0, NetNameVerdict::Commit, L"NC_1a"},
        {L"N001", 0, NetNameVerdict::Commit, L"N001"},
        {L"A(B", 0, NetNameVerdict::Refused, L"Invalid character found in net name: \"(\"\n   Please rename."},
        {L"a b", 0, NetNameVerdict::Refused,
         L"Invalid character found in net name.  The space character is not allowed.\n   Please rename."},
        {L",a", 0, NetNameVerdict::Refused, L"Invalid character found in net name: \",\"\n   Please rename."},
        {L"$", 0, NetNameVerdict::Refused, L"A node cannot be called \"$\".\n\n   Please rename."},
        {L"D[0:3],E<1", 0, NetNameVerdict::Refused,
         L"Invalid bus syntax in: \"D[0:3],E<1\"\n\n   Unmatched '<' charactor."},
        {L"a:b", 0, NetNameVerdict::Refused, L"Invalid character found in net name: \":\"\n   Please rename."},
        {L" GND ", 0, NetNameVerdict::Commit, L"0"},
        {L"GND", 1, NetNameVerdict::Commit, L"GND"},
    };
    // Reserved endings are exact: #hi needs digits after it to be refused, while #gate is refused
    // just without them. NC_ and mp_ are reserved when digits alone follow, so NC_1a passes. GND
    // is stored as 0 for port 0 but stays GND for port 1, and the blanks around a name are trimmed
    // first.
    for (const auto& c : cases) {
        const NetNameCheck check = CheckNetName(c.typed, c.port, L"", 0, false);
        EXPECT_EQ(check.verdict, c.verdict) << c.typed;
        EXPECT_EQ(check.verdict == NetNameVerdict::Refused ? check.message : check.name, c.result) << c.typed;
    }
    // A name the label record cannot hold is refused, never cut short.
    EXPECT_EQ(CheckNetName(std::wstring(kMaxNetNameLength, L'a'), 0, L"", 0, false).verdict, NetNameVerdict::Commit);
    // The limit is inclusive: 127 characters commit and 128 are refused.
    const NetNameCheck tooLong = CheckNetName(std::wstring(kMaxNetNameLength + 1, L'a'), 0, L"", 0, false);
    EXPECT_EQ(tooLong.message, L"A net name can not be longer than 127 characters.");
    // An existing label unchanged ends with 0; a new label always with 1.
    EXPECT_EQ(CheckNetName(L"out", 2, L"out", 2, true).code, 0);
    EXPECT_EQ(CheckNetName(L"out", 1, L"out", 2, true).code, 1);
    EXPECT_EQ(CheckNetName(L"out", 2, L"out", 2, false).code, 1);
}

TEST(NetNameEditorRules, BusQuestion) {
    const NetNameCheck bus = CheckNetName(L"D[0:3]", 0, L"", 0, false);
    ASSERT_EQ(bus.verdict, NetNameVerdict::AskBus);
    const BusMemberList m = ExpandBusNetNames(nullptr, L"D[0:3]");
    // An assertion that stops the test, because m[0] to m[3] are indexed below. The range counts
    // both ends, so 0 to 3 gives four members.
    ASSERT_EQ(m.size(), 4u);
    // The expected text is built from the expanded names, so this check covers the wording and
    // joining, not how a member is spelled.
    EXPECT_EQ(bus.message, L"\"D[0:3]\" is a the name of a BUS with 4 conductors:\n\n " + m[0] + L", " + m[1] + L", " +
                               m[2] + L", and " + m[3] + L"\n\n Is this what you want?");
    // Two members are joined by a bare "and"; with four, a comma also stands before it.
    EXPECT_EQ(NetBusQuestion(L"x", {L"m1", L"m2"}), L"\"x\" is a the name of a BUS with 2 conductors:\n\n m1 and m2"
                                                    L"\n\n Is this what you want?");
    // The name it had (in any case) is not asked again.
    EXPECT_EQ(CheckNetName(L"d[0:3]", 0, L"D[0:3]", 0, true).verdict, NetNameVerdict::Commit);
    // A very long list stops with an ellipsis.
    const std::wstring longList = NetBusQuestion(L"B", BusMemberList(400, L"member"));
    EXPECT_LT(longList.size(), 1100u);
    EXPECT_NE(longList.find(L"  ...\n\n Is this"), std::wstring::npos);
}

// The order of checks shows in names with two faults: "R1 (2)" has a blank and parentheses and
// gets the parenthesis message. For U{a} the closing brace is reported although the opening one
// comes first. A colon passes when the name is a valid bus, as in U[1:2].
TEST(InstanceNameRules, ChecksInOrder) {
    const struct {
        const wchar_t* name;
        const wchar_t* message; // empty: accepted
    } cases[] = {
        {L"R1 (2)", L"Parenthesis characters are not allowed in an instance name."},
        {L"(a b", L"Parenthesis characters are not allowed in an instance name."},
        {L"", L"An instance name can not be blank!"},
        {L"*R1", L"An instance name can not start with an asterisk."},
        {L"R 1", L"The space character, ' ', is not allowed in an instance name."},
        {L"R\u00A71", L"The section sign, '\u00A7', is not allowed in an instance name."},
        {L"U1:2", L"The colon character, ':', is not allowed in an instance name unless it is a BUS'ed instance."},
        {L"U{a}", L"The closing curly brace character, '}', is not allowed in an instance name unless it is a BUS'ed "
                  L"instance."},
        {L"U[1:2]", L""},
        {L"X[0:3]", L""},
        {L"R1", L""},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that an accepted name is seen to leave the message empty,
        // with nothing carried over from the row before.
        NameProblem problem;
        const bool refused = InstanceNameProblem(c.name, problem);
        EXPECT_EQ(refused, *c.message != 0) << c.name;
        EXPECT_EQ(problem.message, c.message) << c.name;
    }
    const BusMemberList m = ExpandBusNetNames(nullptr, L"X[0:3]");
    // The part question lists its members like the net question but ends after the last one.
    EXPECT_EQ(PartArrayQuestion(L"X[0:3]", m),
              L"\"X[0:3]\" is an array of 4 parts:\n   " + m[0] + L", " + m[1] + L", " + m[2] + L", and " + m[3]);
}

// Upright values are 32 plus a turned flat value: 1 becomes 32+8, 2 becomes 32+4, 4 becomes 32+1,
// 8 becomes 32+2 and 16 stays 16, giving 48.
TEST(AttributeTextRules, JustificationItems) {
    const struct {
        int item;
        std::int32_t flat, upright;
    } cases[] = {{0, -1, -1}, {1, 1, 40}, {2, 2, 36}, {3, 16, 48}, {4, 4, 33}, {5, 8, 34}};
    for (const auto& c : cases) {
        EXPECT_EQ(JustifyForItem(c.item, false), c.flat);
        EXPECT_EQ(JustifyForItem(c.item, true), c.upright);
        // Item 0 is left out of the way back: it gives -1 both flat and upright.
        if (c.item > 0) {
            EXPECT_EQ(ItemForJustify(c.flat), c.item);
            EXPECT_EQ(ItemForJustify(c.upright), c.item);
        }
    }
    // A negative value maps to item 0 whatever its size, here -16 although 16 is item 3. A
    // positive value outside the table, such as 7, falls back to item 1.
    EXPECT_EQ(ItemForJustify(-16), 0);
    EXPECT_EQ(ItemForJustify(7), 1);
    EXPECT_TRUE(IsVerticalJustify(36));
    // Negative values are not vertical, even though 40 is the upright value of item 1.
    EXPECT_FALSE(IsVerticalJustify(-40));
}

// A component with no symbol: its own attributes are all there is.
struct PlainComp {
    sComp comp{};
    PlainComp() { comp.symIdx = -1; }
    // Attributes set on the component are released here, so a test that stops early at a failed
    // assertion still frees them.
    ~PlainComp() { FreeCompAttributes(&comp); }
    std::wstring Own(std::int32_t id) const {
        const wchar_t* v = GetCompOwnAttribute(&comp, id);
        // The marker keeps a missing attribute apart from one that exists with empty text, which
        // several checks expect.
        return v ? v : L"<none>";
    }
};

// Capacitance in a row is text in microfarads, while the owner's value carries its own suffix.
TEST(PartBrowserRules, RowsNearTheValuesThenWiderThenAll) {
    const auto cap = [](const wchar_t* pn, const wchar_t* uF, const wchar_t* V) {
        return MakeRow({{kCapPN, pn}, {kCapC, uF}, {kCapVoltage, V}, {kCapMfg, L"M"}});
    };
    ComponentDatabase caps{ComponentKind::Capacitor,
                           {cap(L"a", L"12", L"50"), cap(L"b", L"8.2", L"50"), cap(L"c", L"10", L"50"),
                            cap(L"d", L"47", L"16"), cap(L"e", L"2", L"10")}};
    CapacitorAttributes owner;
    owner.C = L"10\u00B5";
    // Closeness is the plain difference: 8.2 is 1.8 away from 10 and 12 is 2 away, so b precedes
    // a. By ratio a would come first. 47 and 2 fall outside the near range.
    EXPECT_EQ(RowOrder(CapacitorBrowserRows(caps, owner), kCapPN), L"c b a");
    owner.V = L"60"; // no part near 10µ is rated for it: the wider range without limits
    // The wider list keeps the same rule: e is 8 away and d is 37 away, so e precedes d.
    EXPECT_EQ(RowOrder(CapacitorBrowserRows(caps, owner), kCapPN), L"c b a e d");
    owner.C = L"1"; // nothing within ten times: every part
    EXPECT_EQ(CapacitorBrowserRows(caps, owner).size(), 5u);
    EXPECT_TRUE(CapacitorBrowserRows(ComponentDatabase{ComponentKind::Capacitor, {}}, owner).empty());

    ComponentDatabase res{ComponentKind::Resistor,
                          {MakeRow({{kResR, L"820.0"}}), MakeRow({{kResR, L"1000.0"}}), MakeRow({{kResR, L"1300.0"}}),
                           MakeRow({{kResR, L"4700.0"}})}};
    // 820 counts as near 1K and 1300 does not. The loader also rewrites the text, so a row given
    // as 1000.0 reads 1K.
    EXPECT_EQ(RowOrder(ResistorBrowserRows(res, L"1K"), kResR), L"1K 820");
    EXPECT_EQ(ResistorBrowserRows(res, L"").size(), 4u);
    ComponentRows all = ResistorBrowserRows(res, L"");
    // The direction is shared state returned by reference. It is flipped twice in this test, which
    // puts it back as it was found.
    ResistorSortDirection() = -ResistorSortDirection(); // the first header click sorts ascending
    SortResistorRows(all);
    EXPECT_EQ(RowOrder(all, kResR), L"820 1K 1.3K 4.7K");
    ResistorSortDirection() = -ResistorSortDirection();
    SortResistorRows(all);
    EXPECT_EQ(RowOrder(all, kResR), L"4.7K 1.3K 1K 820");
    // A zero-based index into the list as now sorted: 4.7K, 1.3K, 1K, 820.
    EXPECT_EQ(FindResistanceRow(all, 1000), 2);
}

TEST(PartBrowserRules, PicksWrittenIntoTheComponent) {
    // A capacitor: the part's value and identity; its own ratings kept, Rpar and Cpar dropped.
    PlainComp c1;
    SetCompAttribute(&c1.comp, kAttrValue, L"10\u00B5");
    SetCompAttribute(&c1.comp, kAttrSpiceLine, L"V=50 Rpar=1Meg Cpar=1p");
    CapacitorAttributes cap, capOrig;
    GetCapacitorAttributes(&c1.comp, cap);
    // The copy must be taken before the row is applied, otherwise the edit code would compare the
    // new values with themselves.
    capOrig = cap;
    TakeCapacitorRow(MakeRow({{kCapMfg, L"Korvane"}, {kCapPN, L"KC-31"}, {kCapType, L"X7R"}, {kCapC, L"10.00"},
                          {kCapVoltage, L"25.0"}, {kCapRser, L"0.0030"}, {kCapLser, L"0.5"}}),
                     cap);
    EXPECT_EQ(CapacitorEditCode(cap, capOrig), 1);
    SetCapacitorAttributes(&c1.comp, cap);
    EXPECT_EQ(c1.Own(kAttrValue), L"10\u00B5");
    // V stays 50 although the picked part says 25.0. Rser 0.0030 becomes 3m, and Lser 0.5 becomes
    // 500p because that column is in nanohenries.
    EXPECT_EQ(c1.Own(kAttrSpiceLine), L"V=50 Rser=3m Lser=500p mfg=\"Korvane\" pn=\"KC-31\" type=\"X7R\"");

    // An inductor with an infinite parallel resistance.
    InductorAttributes ind;
    TakeInductorRow(MakeRow({{kIndL, L"10"}, {kIndMfg, L"Pellam"}, {kIndPN, L"XAL40"}, {kIndIpk, L"2.5"},
                         {kIndRser, L"0.05"}, {kIndRpar, kInfiniteRparText}, {kIndCpar, L"3"}}),
                    ind);
    PlainComp l1;
    SetInductorAttributes(&l1.comp, ind);
    EXPECT_EQ(l1.Own(kAttrValue), L"10\u00B5");
    // Row units differ by column: L is in microhenries and Cpar in picofarads, so 10 and 3 are
    // written as 10µ and 3p.
    EXPECT_EQ(l1.Own(kAttrSpiceLine),
              L"Ipk=2.5 Rser=50m Rpar=infin. Cpar=3p mfg=\"Pellam\" pn=\"XAL40\"");

    // A resistor's value edit keeps the pairs it does not change.
    PlainComp r1;
    SetCompAttribute(&r1.comp, kAttrValue, L"1K");
    SetCompAttribute(&r1.comp, kAttrSpiceLine, L"tol=1 pwr=0.25 mfg=\"Quorin\"");
    // The value and the pair list are separate attributes; writing the value leaves tolerance,
    // power and maker alone.
    SetCompValue(&r1.comp, TakeResistorRow(MakeRow({{kResR, L"4700.0"}})).c_str());
    EXPECT_EQ(r1.Own(kAttrValue), L"4.7K");
    EXPECT_EQ(r1.Own(kAttrSpiceLine), L"tol=1 pwr=0.25 mfg=\"Quorin\"");

    // No key is read from inside another pair's value.
    PlainComp c2;
    // The capital V of Vishay would satisfy a plain text search for the key V, so an empty V below
    // shows that the reader skips it.
    SetCompAttribute(&c2.comp, kAttrSpiceLine, L"mfg=\"Vishay\" Rser=0.1");
    CapacitorAttributes read;
    GetCapacitorAttributes(&c2.comp, read);
    EXPECT_EQ(read.V, L"");
    EXPECT_EQ(read.Rser, L"0.1");
    EXPECT_EQ(read.mfg, L"Vishay");
}

TEST(PartEditorRules, IdentityAndEndCodes) {
    // Pairs are compared by value, not spelling: 1e-5 equals 10µ and 0.1 equals 100m. An empty
    // field counts as 0.
    EXPECT_TRUE(NumbersMatch({L"1e-5", L"0.1", L"", L""}, {L"10\u00B5", L"100m", L"0", L""}));
    EXPECT_FALSE(NumbersMatch({L"22\u00B5", L"0.1"}, {L"10\u00B5", L"0.1"}));
    EXPECT_EQ(IdentityShown(false, L"Acme"), kIdentityPlaceholder);
    // The placeholder clears the identity instead of being written as one.
    PlainComp l1;
    InductorAttributes edited;
    edited.L = L"22\u00B5";
    edited.mfg = edited.pn = kIdentityPlaceholder;
    SetInductorAttributes(&l1.comp, edited);
    EXPECT_EQ(l1.Own(kAttrSpiceLine), L"");

    InductorAttributes orig;
    orig.L = L"10\u00B5";
    InductorAttributes sameValues = orig;
    sameValues.mfg = L"Other"; // an identity typed alone is written, but not on a winding
    EXPECT_EQ(InductorEditCode(sameValues, orig, false, false, true), 1);
    // The last argument is false here, and the same maker edit that gave 1 above now gives 0.
    EXPECT_EQ(InductorEditCode(sameValues, orig, false, false, false), 0);
    InductorAttributes samePart = orig;
    samePart.pn = L"PL-4040";
    EXPECT_EQ(InductorEditCode(samePart, orig, false, false, true), 1);
    EXPECT_EQ(InductorEditCode(orig, orig, false, false, true), 0);
    // The third argument alone is enough for code 1, with identical values and the last argument
    // false.
    EXPECT_EQ(InductorEditCode(orig, orig, true, false, false), 1);
    CapacitorAttributes capOrig, capType;
    capType.type = L"X5R"; // the capacitor counts its type
    EXPECT_EQ(CapacitorEditCode(capType, capOrig), 1);
    EXPECT_EQ(CapacitorEditCode(capOrig, capOrig), 0);
    EXPECT_TRUE(PickIsLikeliest(L"c", L"C"));
    EXPECT_FALSE(PickIsLikeliest(L"10\u00B5", L"C"));
}

// A value typed in an editor reads as the run will read it from the netlist:
// 4k7 is 4.7k while the run settings accept that notation, 4k when they do not.
TEST(PartEditorRules, TypedNumbersFollowTheRunsThreeK4Reading) {
    // The globals must be created before g_interfaceVars is read on the next line.
    CreateSolverGlobals();
    // The setting is shared by the whole process, so it is saved here and put back at the end. The
    // checks between are EXPECTs, which carry on after a failure and so let the restore run.
    const std::uint8_t saved = g_interfaceVars->accept3K4;
    g_interfaceVars->accept3K4 = 1;
    EXPECT_DOUBLE_EQ(ParseFieldNumber(L"4k7"), 4700.0);
    EXPECT_TRUE(NumbersMatch({L"4k7", L"2u2"}, {L"4.7k", L"2.2\u00B5"}));
    g_interfaceVars->accept3K4 = 0;
    // With the notation off, reading stops after the k, so the 7 is ignored and 4k7 no longer
    // equals 4.7k.
    EXPECT_DOUBLE_EQ(ParseFieldNumber(L"4k7"), 4000.0);
    EXPECT_FALSE(NumbersMatch({L"4k7"}, {L"4.7k"}));
    g_interfaceVars->accept3K4 = saved;
}

TEST(PartEditorRules, BeadFiguresAndSortOrder) {
    const struct {
        const wchar_t *L, *Rser, *Rpar, *Cpar;
        const wchar_t *zmax, *frequency, *caption;
    } cases[] = {
        {L"1\u00B5", L"0", L"800", L"1p", L"800", L"159", L"Frequency of Zmax[MHz]:"},
        {L"1\u00B5", L"0.1", L"0", L"0", L"--", L"--", L""},
    };
    for (const auto& c : cases) {
        // With 1µ and 1p the resonance is 1/(2π·√(1e-18)), about 159 MHz, and the peak equals
        // Rpar. Without Rpar and Cpar there is no peak, so both figures are dashes and the caption
        // is empty.
        const BeadFigures f = ComputeBeadFigures(c.L, c.Rser, c.Rpar, c.Cpar);
        EXPECT_EQ(f.zmax, c.zmax);
        EXPECT_EQ(f.frequency, c.frequency);
        EXPECT_EQ(f.frequencyCaption, c.caption);
    }
    // 1 H with 10µ resonates near 50 Hz, so the caption changes its unit along with the figure.
    EXPECT_EQ(ComputeBeadFigures(L"1", L"0", L"1K", L"10\u00B5").frequencyCaption, L"Frequency of Zmax[Hz]:");

    ComponentRows beads{MakeRow({{kIndL, L"1"}, {kIndMfg, L"B"}, {kIndRser, L"0.1"}, {kIndRpar, L"600"}, {kIndCpar, L"1"}}),
                        MakeRow({{kIndL, L"1"}, {kIndMfg, L"A"}, {kIndRser, L"0.1"}, {kIndRpar, L"900"}, {kIndCpar, L"1"}}),
                        MakeRow({{kIndL, L"2"}, {kIndMfg, L"C"}, {kIndRser, L"0.1"}, {kIndRpar, L"100"}, {kIndCpar, L"1"}})};
    SortBeadRows(beads);
    EXPECT_EQ(RowOrder(beads, kIndMfg), L"A B C");
    // Promoting moves key 7 to the front and leaves the others in their order. The rows then run
    // C, B, A, which is rising Rpar: 100, 600, 900.
    PromoteBeadSortKey(7);
    EXPECT_EQ(BeadSortKeys(), (std::vector<int>{7, 1, 2, 3, 4, 5, 6, 8}));
    SortBeadRows(beads);
    EXPECT_EQ(RowOrder(beads, kIndMfg), L"C B A");
    // Promoting the key that already leads reverses its direction instead of moving it.
    PromoteBeadSortKey(7);
    SortBeadRows(beads);
    EXPECT_EQ(RowOrder(beads, kIndMfg), L"A B C");
    // Row 0 is maker A with Rpar 900 and Rser 0.1. The peak comes out slightly under Rpar.
    EXPECT_EQ(BeadRowZmax(beads[0]), L"899.9");
    // The key list outlives the test, so the starting order is put back for whatever sorts beads
    // next.
    BeadSortKeys() = {1, 2, 3, 4, 5, 6, 7, 8};
}

TEST(GenericEditorRules, RowsWriteOnlyWhatChanged) {
    PlainComp m1;
    SetCompAttribute(&m1.comp, kAttrInstName, L"M1");
    SetCompAttribute(&m1.comp, kAttrValue, L"NMOS");
    // A four-terminal transistor keeps its one-blank attributes through an edit of another row.
    sAttribute* line = FindCompAttribute(&m1.comp, kAttrSpiceLine);
    if (!line) {
        // Setting a throwaway value makes the attribute exist, so that its text can be replaced
        // directly below.
        SetCompAttribute(&m1.comp, kAttrSpiceLine, L"x");
        line = FindCompAttribute(&m1.comp, kAttrSpiceLine);
    }
    // The attribute owns its string, so the old one is freed before the pointer is overwritten.
    std::free(line->value);
    line->value = SafeWcsdup(L" ");
    std::vector<AttributeRowState> rows = LoadAttributeRows(&m1.comp);
    // Stops the test if the count is wrong, since rows[1] and rows[3] are indexed afterwards.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1].id, kAttrInstName);
    int snapshots = 0;
    // Stands in for the undo step and counts how often one is requested.
    const auto snapshot = [&] { ++snapshots; };
    // With no row edited the call returns false and asks for no undo step.
    EXPECT_FALSE(ApplyAttributeRows(&m1.comp, rows, snapshot));
    EXPECT_EQ(snapshots, 0);
    rows[3].newValue = L"PMOS";
    rows[1].newValue = L"M2";
    EXPECT_TRUE(ApplyAttributeRows(&m1.comp, rows, snapshot));
    // Two edited rows share one undo step.
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(m1.Own(kAttrValue), L"PMOS");
    EXPECT_EQ(m1.Own(kAttrInstName), L"M2");
    EXPECT_EQ(m1.Own(kAttrSpiceLine), L" ");
    EXPECT_STREQ(AttributeRowExplanation(1), L"This is the instance name, i.e., the reference designator.");
}

TEST(NoEditPartRules, SearchAddressAndPrefixLetters) {
    // With no base address there is nothing to open, so the result is empty even though a part
    // name is given.
    EXPECT_EQ(PartSearchAddress(L"", L"QRC7001"), L"");
    EXPECT_EQ(PartSearchAddress(L"https://parts.example/", L"QRC7001"), L"https://parts.example/search.html?q=QRC7001");
    for (wchar_t c : std::wstring(L"QRCMqrcm")) EXPECT_TRUE(IsModelPrefixLetter(c));
    EXPECT_FALSE(IsModelPrefixLetter(L'X'));
}

TEST(LineStyleRules, PreviewOkCancelDelete) {
    sLine line{};
    line.style = 0;
    CurrentSheetLineStyle() = 2;
    SheetLineStyleSession session;
    // The session is given the address of the style and previews write straight into the line, so
    // the line must outlive the session's use of it.
    session.Load(SheetGraphicKind::Line, &line.style);
    EXPECT_EQ(session.DeleteTitle(), L"Delete this Line");
    session.Preview(1);
    EXPECT_EQ(line.style, 1);
    std::int32_t seen = -1;
    // Ok puts the old style back, calls the undo callback, then applies the new style and makes it
    // the current one for the sheet.
    EXPECT_EQ(session.Ok([&] { seen = line.style; }), 1);
    EXPECT_EQ(seen, 0); // the undo step records the old style
    EXPECT_EQ(line.style, 1);
    EXPECT_EQ(CurrentSheetLineStyle(), 1);

    session.Load(SheetGraphicKind::Line, &line.style);
    session.Preview(3);
    // Cancel undoes the preview of 3 and leaves the sheet's current style alone.
    session.Cancel();
    EXPECT_EQ(line.style, 1);
    EXPECT_EQ(CurrentSheetLineStyle(), 1);

    bool removed = false;
    session.Load(SheetGraphicKind::Line, &line.style);
    session.Preview(4);
    // The preview of 4 is undone before the first callback runs, so the undo step records style 1;
    // the second callback does the removal.
    session.Delete([&] { seen = line.style; }, [&] { removed = true; });
    EXPECT_TRUE(removed);
    EXPECT_EQ(seen, 1);

    // A graphic without a line style is loaded with a null pointer and still gets a title.
    session.Load(SheetGraphicKind::Other, nullptr);
    EXPECT_EQ(session.DeleteTitle(), L"Delete this Object");
    CurrentSheetLineStyle() = 2;
}

} // namespace
} // namespace tarvex
