#include "engine/netlist/subckt/hierarchy_names.h"

#include "engine/core/tarvex_error.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Map writes an entry as port>node|annotation, so one comparison covers the order and all three
// texts.
struct Hierarchy : StateFixture<B64> {
    std::vector<std::wstring> Map() {
        std::vector<std::wstring> out;
        for (const PlotVectorRecord& e : g.plotVectors)
            out.push_back(e.name + L">" + e.alias + L"|" + e.kind);
        return out;
    }
};

TEST_F(Hierarchy, PortMapComparesNodeAndPortCounts) {
    EXPECT_EQ(BuildPortMap(g, L"in out", L"a b amp", L"amp"), 0);
    EXPECT_EQ(Map(), (std::vector<std::wstring>{L"in>a|", L"out>b|"}));
    // The result is -1 for fewer nodes than ports and 1 for more. The last word of the instance
    // text is the subcircuit name and is not counted as a node.
    EXPECT_EQ(BuildPortMap(g, L"in out", L"a amp", L"amp"), -1);
    EXPECT_EQ(BuildPortMap(g, L"in out", L"a b c amp", L"amp"), 1);
    EXPECT_EQ(BuildPortMap(g, L"", L"amp", L"amp"), 0);
    // The last call had no ports, and the entries of earlier calls are gone as well.
    EXPECT_TRUE(g.plotVectors.empty());
}

TEST_F(Hierarchy, PortMapStripsBracketsAndSplitsAnnotations) {
    // Brackets around a name are removed. An annotation needs its closing mark: "n" keeps ":p",
    // while for "m", where the mark is missing, the name is still cut but the annotation is empty.
    EXPECT_EQ(BuildPortMap(g, L"[in] q r", L"(a) n\u00AB:p\u00BB m\u00AB:p x", L"x"), 0);
    EXPECT_EQ(Map(), (std::vector<std::wstring>{L"in>a|", L"q>n|:p", L"r>m|"}));
}

TEST_F(Hierarchy, BracketOnlyTokensStopTheRun) {
    for (const wchar_t* ports : {L"(", L"()", L"[", L"[]"}) {
        try {
            BuildPortMap(g, ports, L"a amp", L"amp");
            FAIL() << "no error";
        } catch (const TarvexError& e) {
            EXPECT_EQ(e.message(),
                      L"Don't use the characters, '(', ')', '[', or ']', around subcircuit port names.");
        }
    }
}

TEST_F(Hierarchy, HierarchyNameOfPortsAndGlobals) {
    g.globalNodes = {L"vdd"};
    BuildPortMap(g, L"p q", L"in\u00AB:a\u00BB 1:n inner", L"inner");
    std::wstring annotation = L"untouched";
    EXPECT_EQ(FindHierarchyName(g, L"p", &annotation), L"in");
    EXPECT_EQ(annotation, L":a");
    // The annotation on the name looked up does not hinder the match with q. The annotation
    // returned belongs to the node found, and 1:n has none, so the old text is replaced by an
    // empty one.
    EXPECT_EQ(FindHierarchyName(g, L"q\u00ABx\u00BB", &annotation), L"1:n");
    EXPECT_EQ(annotation, L"");
    annotation = L"untouched";
    // A global node is its own name at every level: the text comes back as given, even with its
    // annotation, and the output argument is not written.
    for (const wchar_t* global : {L"gnd", L"0\u00ABx\u00BB", L"$g_vdd", L"vdd"})
        EXPECT_EQ(FindHierarchyName(g, global, &annotation), global);
    EXPECT_EQ(annotation, L"untouched");
    EXPECT_EQ(FindHierarchyName(g, L"local", nullptr), L"");
    // The comparison is case-sensitive, so names are expected in lower case.
    EXPECT_FALSE(IsGlobalNodeName(g, L"GND"));
    EXPECT_EQ(CountHierarchyName(g, L"p"), 1);
    EXPECT_EQ(PinAnnotationAt(g, 1).alias, L"1:n");
}

TEST_F(Hierarchy, PinAnnotationSelectsAnInstanceByPath) {
    g.PinAnnotations.push_back({L"in out", L"a b amp", L"amp", L"1"});
    g.PinAnnotations.push_back({L"p q", L"in\u00AB:a\u00BB 1:n inner", L"inner", L"1:5"});
    // A leading colon in the path is accepted, and the whole path has to match, so the record for
    // "1" is not taken.
    EXPECT_TRUE(FindPinAnnotation(g, L":1:5"));
    EXPECT_EQ(Map(), (std::vector<std::wstring>{L"p>in|:a", L"q>1:n|"}));
    EXPECT_FALSE(FindPinAnnotation(g, L"2"));
    // This record has two ports but one node. BuildPortMap reports such a mismatch by its result;
    // for a recorded instance it raises an internal error.
    g.PinAnnotations.push_back({L"p q", L"a inner", L"inner", L"7"});
    try {
        FindPinAnnotation(g, L"7");
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_NE(e.message().find(L"--- Internal Error 54 ---"), std::wstring::npos);
    }
}

TEST_F(Hierarchy, InstancePathsAreRecordedOnce) {
    // The leading x, and the colon after it in an expanded name, are dropped: x1 gives "1" and
    // x:1:5 gives "1:5".
    RecordInstanceName(g, L"x1 a b amp");
    RecordInstanceName(g, L"x:1:5 in 1:n inner");
    RecordInstanceName(g, L"x1 c d amp");
    EXPECT_EQ(g.InstanceNames, (std::vector<std::wstring>{L"1", L"1:5"}));
    // The test for repeats has to look at the list itself; a separate memory of seen paths would
    // keep "1" out after this clear.
    g.InstanceNames.clear(); // emptied between steps
    RecordInstanceName(g, L"x1 a b amp");
    EXPECT_EQ(g.InstanceNames, (std::vector<std::wstring>{L"1"}));
    ClearHierarchyLists(g);
    EXPECT_TRUE(g.InstanceNames.empty());
}

TEST(HierarchyText, EqualsUpToMarkAndDropAnnotation) {
    EXPECT_TRUE(EqualsUpToMark(L"in", L"in\u00AB:a\u00BB"));
    EXPECT_FALSE(EqualsUpToMark(L"in", L"inx"));
    std::wstring s = L"a\u00AB:p\u00BB";
    DropPinAnnotation(s);
    EXPECT_EQ(s, L"a");
}

} // namespace
