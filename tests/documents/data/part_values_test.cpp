// Engineering notation, the SpiceLine pair lists of the passive parts, and the
// part browsers' loaders: tolerant bounds, closeness order with its tie-breaks,
// and the ferrite-bead impedance model.
#include "documents/data/part_attributes.h"
#include "documents/data/part_database_loaders.h"

#include "frontend/base/start_up_state.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_records.h"
#include "schematic/model/symbol_table.h"
#include "tests/documents/data/component_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::MakeRow;
using test_support::RowOrder;

// The prefixes run from f to T and values beyond them keep the end prefix: 1e-16 is 0.1f and 2e15
// is 2000T. The prefix is chosen before rounding, so 999.9999e-6 prints as 1000µ and not 1m. A
// million is Meg because SPICE reads M as milli.
TEST(PartValues, EngineeringNotation) {
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {{0, L"0"},          {4.7e-6, L"4.7\u00B5"}, {-2.2e-9, L"-2.2n"}, {1000, L"1K"},
                 {1.5e6, L"1.5Meg"}, {1e-16, L"0.1f"},       {2e15, L"2000T"},    {999.9999e-6, L"1000\u00B5"}};
    for (const auto& c : cases) EXPECT_EQ(FormatSINumber(c.value), c.text) << c.value;
    // The flag writes the micro sign as a plain u, for text that has to stay ASCII.
    EXPECT_EQ(FormatSINumberMicro(4.7e-6, true), L"4.7u");
}

// A component with no symbol: its own attributes are all there is.
struct BareComp {
    sComp comp{};
    // An index of -1 means no symbol, so no symbol default can stand behind the attributes read.
    BareComp() { comp.symIdx = -1; }
    ~BareComp() { FreeCompAttributes(&comp); }
    std::wstring Own(std::int32_t id) const {
        const wchar_t* v = GetCompOwnAttribute(&comp, id);
        return v ? v : L"<none>";
    }
};

TEST(PartValues, AttributeListsWriteAndReadBack) {
    BareComp part;
    InductorAttributes inductor;
    inductor.L = L"10\u00B5";
    inductor.Rser = L"0.1";
    inductor.mfg = L"Acme";
    // Fields left empty produce no pair, so just Rser and mfg appear.
    SetInductorAttributes(&part.comp, inductor);
    EXPECT_EQ(part.Own(kAttrValue), L"10\u00B5");
    EXPECT_EQ(part.Own(kAttrSpiceLine), L"Rser=0.1 mfg=\"Acme\"");

    // Writing an empty set removes the earlier pairs rather than merging with them. The same
    // component then serves as a capacitor.
    SetInductorAttributes(&part.comp, InductorAttributes{});
    EXPECT_EQ(part.Own(kAttrSpiceLine), L"");

    // A placeholder shown for a part whose values changed is no identity.
    CapacitorAttributes cap;
    cap.C = L"10\u00B5";
    cap.V = L"25";
    cap.mfg = kIdentityPlaceholder;
    cap.pn = kIdentityPlaceholder;
    cap.type = L"X7R";
    SetCapacitorAttributes(&part.comp, cap);
    // The placeholder drops maker and part number, but type is a separate field and is kept.
    EXPECT_EQ(part.Own(kAttrSpiceLine), L"V=25 type=\"X7R\"");
    CapacitorAttributes back;
    GetCapacitorAttributes(&part.comp, back);
    EXPECT_EQ(back.V, L"25");
    EXPECT_EQ(back.type, L"X7R");
    EXPECT_EQ(back.mfg, L"");
}

TEST(PartValues, KeyValueReading) {
    const wchar_t* line = L"Rser=0.1 mfg=\"Acme Inc\" flist=1k 2k  5k nmax=3";
    // The third argument reads up to the closing quote; without it the value ends at the first
    // blank, giving Acme.
    EXPECT_STREQ(GetKeyValue(line, L"mfg", true, false), L"Acme Inc");
    EXPECT_STREQ(GetKeyValue(line, L"mfg", false, false), L"Acme");
    // The fourth argument collects a list up to the next key and squeezes repeated blanks to one.
    EXPECT_STREQ(GetKeyValue(line, L"flist", false, true), L"1k 2k 5k");
    EXPECT_EQ(GetKeyValue(line, L"Ipk", false, false), nullptr);
    EXPECT_STREQ(GetKeyValue(L"mfg=\"Vishnu\"", L"V", false, false), L"ishnu"); // no word test, as the notation has it
    EXPECT_NE(FindPairKeyword(L"zm delay=1m", L"zm"), nullptr);
    // This lookup does want a word start, unlike GetKeyValue above: zm inside xzm is not a match.
    EXPECT_EQ(FindPairKeyword(L"xzm delay=1m", L"zm"), nullptr);

    BareComp fra;
    SetCompAttribute(&fra.comp, kAttrSpiceLine, L"zm oct=1.5 intnode=\"n1\" enabled=0");
    FraAttributes read;
    GetFraAttributes(&fra.comp, read);
    // The octave setting is held as an index into fixed choices. 1.5 reads as index 3, which is
    // written back as oct=2, so the text changes on a round trip. The pair enabled=0 is held
    // inverted, as disabled.
    EXPECT_EQ(read.octaveIndex, 3);
    EXPECT_TRUE(read.zm);
    EXPECT_TRUE(read.disabled);
    EXPECT_EQ(read.intnode, L"n1");
    SetFraAttributes(&fra.comp, read);
    EXPECT_EQ(fra.Own(kAttrSpiceLine), L"zm oct=2 intnode=\"n1\" enabled=0");
}

ComponentRow Cap(const wchar_t* pn, const wchar_t* microfarads, const wchar_t* volts) {
    return MakeRow({{kCapPN, pn}, {kCapC, microfarads}, {kCapVoltage, volts}});
}

TEST(PartValues, FiltersOrderByClosenessThenTieBreaks) {
    ComponentDatabase caps{ComponentKind::Capacitor,
                           {Cap(L"a", L"12", L"50"), Cap(L"b", L"8.2", L"50"), Cap(L"c", L"10", L"50"),
                            Cap(L"d", L"10", L"16"), Cap(L"e", L"33", L"50"), Cap(L"f", L"4.7", L"")}};
    // The limits 5 and 20 µF drop f and e. c and d tie at 10 and the lower voltage goes first; b
    // at 1.8 away then precedes a at 2.
    EXPECT_EQ(RowOrder(FilterCapacitors(caps, 5e-6, 10e-6, 20e-6, 0, 0, 0, 0), kCapPN), L"d c b a");
    // Zero means no limit or no target. With an upper limit alone the largest value comes first,
    // and 33 is out.
    EXPECT_EQ(RowOrder(FilterCapacitors(caps, 0, 0, 20e-6, 0, 0, 0, 0), kCapPN), L"a d c b f");
    EXPECT_EQ(RowOrder(FilterCapacitors(caps, 0, 0, 0, 25, 0, 0, 0), kCapPN), L"a b c e f"); // no voltage passes
    EXPECT_EQ(FilterCapacitors(caps, 0, 0, 0, 0, 0, 0, 0).size(), caps.rows.size());

    ComponentDatabase near{ComponentKind::Capacitor, {Cap(L"in", L"1.000009", L"1"), Cap(L"out", L"1.00003", L"1")}};
    // The upper limit has a small tolerance: 9 parts per million over passes, 30 does not.
    EXPECT_EQ(RowOrder(FilterCapacitors(near, 0, 0, 1e-6, 0, 0, 0, 0), kCapPN), L"in");

    ComponentRow res;
    res.text[kResR] = L"4700.0";
    EXPECT_EQ(RowOrder(FilterResistors(ComponentDatabase{ComponentKind::Resistor, {res}}, 0, 4.7e3, 0, 0, 0), kResR),
              L"4.7K");
}

TEST(PartValues, BeadImpedanceModel) {
    double f = 0;
    // Without Cpar there is no resonance: the peak is Rpar itself and the frequency is set to -1.
    EXPECT_EQ(BeadPeak(f, 0.1, 500, 0, 1e-6), 500);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(BeadPeak(f, 0, 800, 1e-12, 1e-6), 800);
    EXPECT_NEAR(f, 159.15494e6, 1e3);
    // A lossy bead peaks near its resonance, where |Z| is highest.
    const double zmax = BeadPeak(f, 0.5, 1000, 1e-12, 1e-6);
    // BeadImpedance takes angular frequency, hence the 2π. Points on both sides of the peak are
    // tried, so a maximum shifted either way would show.
    for (double k : {0.9, 0.99, 1.01, 1.1}) EXPECT_GE(zmax, BeadImpedance(2 * M_PI * f * k, 0.5, 1000, 1e-12, 1e-6));
    // Zero for Rpar and Cpar means the element is absent, leaving the bare inductor: 2π·1e8·1e-6,
    // about 628 ohms.
    EXPECT_NEAR(BeadImpedanceAt100MHz(0, 0, 0, 1e-6), 2 * M_PI * 1e8 * 1e-6, 1e-6);
}

} // namespace
} // namespace tarvex
