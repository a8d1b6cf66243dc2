// Model-type choice from keyword and level, and the rules that pick a
// definition for an element (bins, exact names, names after a ':').
#include "engine/netlist/models/model_find.h"
#include "engine/netlist/models/model_types.h"
#include "tests/netlist/models/mos_model_types.h"

#include <gtest/gtest.h>

using namespace tarvex;
using tarvex::test_support::kMosTypes;

namespace {

// The defaults leave the bin base empty and the size window at zero, so Def(name, type) makes a
// plain definition that can only be found by its own name. Giving a base and a window makes it one
// bin of a group.
ModelDefinition Def(const wchar_t* name, std::int32_t type, const wchar_t* base = L"", double lmin = 0,
                    double lmax = 0, double wmin = 0, double wmax = 0) {
    ModelDefinition d;
    d.name = name;
    d.binBaseName = base;
    d.deviceType = static_cast<std::uint32_t>(type);
    d.lmin = lmin, d.lmax = lmax, d.wmin = wmin, d.wmax = wmax;
    return d;
}

} // namespace

// An outcome other than Chosen does not always mean that there is no type: npn at level 4 or 7 is
// reported and still gets a usable device type, while an unknown MOS or VDMOS level or an unknown
// keyword gives -1. "NPN" is refused, so a caller has to pass the keyword in lower case.
TEST(ModelTypes, KeywordAndLevel) {
    const struct {
        const wchar_t* word;
        std::int64_t level;
        ModelTypeOutcome outcome;
        std::int32_t type;
    } cases[] = {
        {L"npn", 1, ModelTypeOutcome::Chosen, kBjtType},
        {L"lpnp", 0, ModelTypeOutcome::Chosen, kBjtType},
        {L"pnp", 504, ModelTypeOutcome::Chosen, kMex504Type},
        {L"npn", 4, ModelTypeOutcome::BjtVbic95, kVbicType},
        {L"npn", 9, ModelTypeOutcome::Chosen, kVbicType},
        {L"npn", 7, ModelTypeOutcome::BjtUnknownLevel, kBjtType},
        {L"d", 2, ModelTypeOutcome::Chosen, kFndType},
        {L"d", 3, ModelTypeOutcome::Chosen, kDioType},
        {L"nmos", 49, ModelTypeOutcome::Chosen, kBsim3Type},
        {L"pmos", 54, ModelTypeOutcome::Chosen, kBsim4Type},
        {L"nmos", 73, ModelTypeOutcome::Chosen, kHsmhvType},
        {L"nmos", 10, ModelTypeOutcome::UnknownMosLevel, -1},
        {L"vdmos", 1, ModelTypeOutcome::Chosen, kVdmos1Type},
        {L"pvdmos", 2, ModelTypeOutcome::UnknownVdmosLevel, -1},
        {L"sw", 2, ModelTypeOutcome::Chosen, kSw2Type},
        {L"vswitch", 1, ModelTypeOutcome::Chosen, kSwType},
        {L"iswitch", 5, ModelTypeOutcome::Chosen, kCswType},
        {L"nigbt", 1, ModelTypeOutcome::Chosen, kIgbtType},
        {L"txl", 1, ModelTypeOutcome::Chosen, kTxlType},
        {L"NPN", 1, ModelTypeOutcome::UnknownType, -1},
        {L"transistor", 1, ModelTypeOutcome::UnknownType, -1},
    };
    for (const auto& c : cases) {
        const ModelTypeChoice ch = ChooseModelType(c.word, c.level);
        EXPECT_EQ(ch.outcome, c.outcome) << c.word << " " << c.level;
        EXPECT_EQ(ch.deviceType, c.type) << c.word << " " << c.level;
    }
    // The one-letter keywords ask for the card's word to be rewritten to the long spelling; a null
    // pointer means the word stays as it is, as with "res".
    EXPECT_STREQ(ChooseModelType(L"r", 1).rewriteKeyword, L"res");
    EXPECT_STREQ(ChooseModelType(L"c", 1).rewriteKeyword, L"cap");
    EXPECT_EQ(ChooseModelType(L"res", 1).rewriteKeyword, nullptr);
}

// A name is built in only together with a fitting type: "npn" counts for both bipolar types but
// not for a MOS one, and "res" does not count even for the resistor type.
TEST(ModelTypes, BuiltinNames) {
    EXPECT_TRUE(IsBuiltinModelName(L"npn", kBjtType));
    EXPECT_TRUE(IsBuiltinModelName(L"pnp", kVbicType));
    EXPECT_TRUE(IsBuiltinModelName(L"nmos", kBsim3Type));
    EXPECT_FALSE(IsBuiltinModelName(L"npn", kMos1Type));
    EXPECT_FALSE(IsBuiltinModelName(L"res", kResType));
}

TEST(ModelFind, BinsPickTheEarlierDefinition) {
    ModelDefinitionList list;
    list.Add(Def(L"n.1", kMos1Type, L"n", 0, 1e-6, 0, 1));
    list.Add(Def(L"n.2", kMos1Type, L"n", 1e-6, 2e-6, 0, 1));
    // The result is an index into the list in the order of Add. A length of 0.5u lies in the first
    // window (0 to 1u) and 1.5u only in the second (1u to 2u); the width 1e-5 fits both.
    EXPECT_EQ(FindModelDefinition(list, L"n", kMosTypes, 0.5e-6, 1e-5), 0u);
    EXPECT_EQ(FindModelDefinition(list, L"n", kMosTypes, 1.5e-6, 1e-5), 1u);
    // A size beyond every window finds nothing; there is no fallback to the nearest bin.
    EXPECT_EQ(FindModelDefinition(list, L"n", kMosTypes, 3e-6, 1e-5), kNoDefinition);
    // 1u lies in both widened bins: the earlier one wins.
    EXPECT_EQ(FindModelDefinition(list, L"n", kMosTypes, 1e-6, 1e-5), 0u);
    // Naming a bin directly takes it whatever the size.
    EXPECT_EQ(FindModelDefinition(list, L"n.2", kMosTypes, 9.0, 9.0), 1u);
    // The part after the last ':' may name the bin base.
    EXPECT_EQ(FindModelDefinition(list, L"x1:n", kMosTypes, 1.5e-6, 1e-5), 1u);
    EXPECT_EQ(FindModelDefinition(list, L"x1:", kMosTypes, 1.5e-6, 1e-5), kNoDefinition);
}

TEST(ModelFind, TypeListFiltersDefinitions) {
    ModelDefinitionList list;
    list.Add(Def(L"m", kDioType));
    list.Add(Def(L"m", kMos2Type));
    EXPECT_EQ(FindModelDefinition(list, L"m", kMosTypes, 1e-4, 1e-4), 1u);
    // A null type list accepts any device type, so the diode, added first, wins here, while the
    // MOS list above skips it and takes index 1.
    EXPECT_EQ(FindModelDefinition(list, L"m", nullptr, 1e-4, 1e-4), 0u);
    // The -1 must close the list, since the lookup is given no length.
    const std::int32_t diodes[] = {kDioType, kFndType, -1};
    EXPECT_EQ(FindModelDefinition(list, L"m", diodes, 0, 0), 0u);
}

TEST(ModelFind, NameTestsAndUse) {
    ModelDefinitionList list;
    list.Add(Def(L"nch.1", kMos1Type, L"nch", 1e-6, 10e-6, 1e-6, 10e-6));
    list.Add(Def(L"Qx", kBjtType));
    EXPECT_TRUE(ModelNameMatchesIn(list, L"nch", 2e-6, 5e-6));
    // This test is stricter at the edge than FindModelDefinition, which above still accepts a
    // length equal to the first bin's upper bound of 1u.
    EXPECT_FALSE(ModelNameMatchesIn(list, L"nch", 10e-6, 5e-6)); // upper bounds excluded
    EXPECT_TRUE(ModelNameMatchesIn(list, L"nch.1", 1, 1));
    EXPECT_TRUE(ModelNameExistsIn(list, L"Qx"));
    // Existence is tested with exact case, unlike the use test further down, which finds "Qx"
    // under "qx".
    EXPECT_FALSE(ModelNameExistsIn(list, L"qx"));
    EXPECT_FALSE(IsModelUsedIn(list, L"qx"));
    // Only a definition marked as built counts as used; the flag is set by hand here because no
    // lookup builds a model in this test.
    list.At(1).built = 1;
    EXPECT_TRUE(IsModelUsedIn(list, L"qx")); // folded comparison
    EXPECT_FALSE(IsModelUsedIn(list, L"nch"));
    list.At(0).built = 1;
    // A bin that was built makes its base name count as used, although no definition is itself
    // called "nch".
    EXPECT_TRUE(IsModelUsedIn(list, L"nch"));
    EXPECT_TRUE(NameMatchesAfterColon(L"a:b:n", L"n"));
    // Without a ':' there is no match even for equal names, so plain equality has to be tested
    // separately.
    EXPECT_FALSE(NameMatchesAfterColon(L"n", L"n"));
}
