// Parameter setters of the resistor and the voltage source (Celsius to kelvin,
// given flags, aliases sharing an id, refused ids) and the quoted-word reader
// used for strings and file names.
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "tests/support/run_state.h"
#include "tests/support/deck_folder.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::LoggedState;
using B64 = solver_traits::Binary64T;

namespace {

// Wraps the number as the real alternative of the variant and returns the setter's status: 0 for
// accepted, 5 for refused. The log is local to the call, so messages from the setter are not kept.
template <class T> std::uint32_t SetReal(RESinstance<T>& here, std::uint32_t id, double v) {
    LoggedState s;
    ParamVariant<T> value = static_cast<RealOf<T>>(v);
    return RESparam<T>(s.common, id, &value, &here);
}

// Ids that no row of the tables uses.
constexpr std::uint32_t kResInstanceIdWithoutRow = 7;
// One id falls in a gap and the other lies past the end of the table. Both have to be refused.
constexpr std::uint32_t kResInstanceIdBeyondTable = 99;
constexpr std::uint32_t kResModelIdWithoutRow = 100;
constexpr std::uint32_t kVsrcIdWithoutRow = 12;

} // namespace

TEST(PassiveParams, ResistorInstanceSetters) {
    RESinstance<B64> r;
    EXPECT_EQ(SetReal(r, kResParamResistance, 1e3), 0u);
    EXPECT_TRUE(r.resistanceGiven);
    EXPECT_EQ(r.resistance, 1e3);
    // Celsius comes in and kelvin is stored: 27 + 273.15 = 300.15.
    EXPECT_EQ(SetReal(r, kResParamTemp, 27), 0u);
    EXPECT_DOUBLE_EQ(r.temperature, 300.15);
    EXPECT_EQ(SetReal(r, kResParamM, 3), 0u);
    EXPECT_TRUE(r.mGiven);
    EXPECT_EQ(r.m, 3);
    // The tolerance is accepted, yet the null check further down shows that it does not create the
    // side record.
    EXPECT_EQ(SetReal(r, kResParamTol, 5), 0u);
    EXPECT_EQ(SetReal(r, kResInstanceIdWithoutRow, 1), 5u);
    EXPECT_EQ(SetReal(r, kResInstanceIdBeyondTable, 1), 5u);
    // The parameters few resistors give are kept beside the record, made on the first of them.
    EXPECT_EQ(r.side.Get(), nullptr);
    EXPECT_EQ(SetReal(r, kResParamW, 2e-6), 0u);
    EXPECT_TRUE(r.wGiven);
    // A null record ends the test here, because the checks that follow read through it.
    ASSERT_NE(r.side.Get(), nullptr);
    EXPECT_EQ(r.ReadSide().w, 2e-6);
    EXPECT_EQ(SetReal(r, kResParamTc2, 3e-6), 0u);
    EXPECT_TRUE(r.tc2Given);
    EXPECT_EQ(r.ReadSide().tc2, 3e-6);
    // Giving one coefficient must not mark the other as given.
    EXPECT_FALSE(r.tc1Given);

    LoggedState s;
    // Flags arrive as the integer alternative of the variant, not as a real.
    ParamVariant<B64> flag = std::int64_t{1};
    EXPECT_EQ(RESparam<B64>(s.common, kResParamNoiseless, &flag, &r), 0u);
    EXPECT_TRUE(r.noiseless);
    ParamVariant<B64> list = std::vector<double>{1e-3, 2e-6};
    EXPECT_EQ(RESparam<B64>(s.common, kResParamTc, &list, &r), 0u);
    EXPECT_TRUE(r.tcListGiven);
    EXPECT_EQ(r.ReadSide().tcList, (std::vector<double>{1e-3, 2e-6}));
}

TEST(PassiveParams, ResistorModelSetters) {
    LoggedState s;
    RESmodel<B64> m;
    // All calls share one state, so that TakeLog can see what the setters wrote.
    auto set = [&](std::uint32_t id, double v) {
        ParamVariant<B64> value = v;
        return RESmParam<B64>(s.common, id, &value, &m);
    };
    EXPECT_EQ(set(kResModelParamTnom, 50), 0u);
    EXPECT_DOUBLE_EQ(m.tnom, 323.15);
    EXPECT_EQ(set(kResModelParamTAbs, 50), 0u);
    EXPECT_DOUBLE_EQ(m.tabs, 323.15);
    // This is a temperature difference, so 5 stays 5 and no 273.15 is added, unlike the two
    // absolute temperatures above.
    EXPECT_EQ(set(kResModelParamTRelGobal, 5), 0u);
    EXPECT_EQ(m.trelGlobal, 5);
    EXPECT_EQ(set(kResModelParamTc1, 1e-3), 0u);
    EXPECT_TRUE(m.tc1Given);
    EXPECT_EQ(m.tc1, 1e-3);
    // On the model, r is a multiplier and lands in scale.
    EXPECT_EQ(set(kResModelParamR, 2), 0u);
    EXPECT_EQ(m.scale, 2);
    EXPECT_EQ(s.TakeLog(), L"");
    // Status 0 with a log line: the parameter is recognised but dropped, and tc1 keeps its earlier
    // 1e-3.
    EXPECT_EQ(set(kResModelParamTc, 7), 0u);
    EXPECT_EQ(s.TakeLog(), L"Ignoring RES parameter TC\n");
    EXPECT_EQ(m.tc1, 1e-3);
    ParamVariant<B64> value = 1.0;
    EXPECT_EQ(RESmParam<B64>(s.common, kResModelIdWithoutRow, &value, &m), 5u);
}

TEST(PassiveParams, VoltageSourceSetters) {
    LoggedState s;
    VSRCinstance<B64> v;
    auto set = [&](std::uint32_t id, ParamVariant<B64> value) {
        return VSRCparam<B64>(s.common, id, &value, &v);
    };
    // An empty list still marks the source as an AC source, but leaves the magnitude unset.
    EXPECT_EQ(set(kVsrcParamAc, std::vector<double>{}), 0u);
    EXPECT_TRUE(v.acGiven);
    EXPECT_FALSE(v.acMagGiven);
    EXPECT_EQ(set(kVsrcParamAc, std::vector<double>{2, 45}), 0u);
    EXPECT_TRUE(v.acMagGiven && v.acPhaseGiven);
    EXPECT_EQ(v.acMag, 2);
    EXPECT_EQ(v.acPhase, 45);
    // Three entries are too many. The refusal comes before anything is stored, so the magnitude is
    // still 2 and not 1.
    EXPECT_EQ(set(kVsrcParamAc, std::vector<double>{1, 2, 3}), 5u);
    EXPECT_EQ(v.acMag, 2);

    EXPECT_EQ(set(kVsrcParamSine, std::vector<double>{0, 1, 1e3}), 0u);
    EXPECT_EQ(v.waveKind, kWaveSine);
    // A later waveform replaces the earlier one. The size of 4 shows that the two time and value
    // pairs were not appended to the three sine coefficients.
    EXPECT_EQ(set(kVsrcParamPwl, std::vector<double>{0, 0, 1, 1}), 0u);
    EXPECT_EQ(v.waveKind, kWavePwl);
    EXPECT_EQ(v.coefficients.size(), 4u);
    EXPECT_EQ(set(kVsrcParamSffm, std::vector<double>{0, 1}), 0u);
    EXPECT_EQ(v.waveKind, kWaveSffm);

    EXPECT_EQ(set(kVsrcParamWavefile, std::wstring(L"t\u00f6ne.wav")), 0u);
    // The name is stored as UTF-8, where the o with diaeresis takes the two bytes c3 b6.
    EXPECT_EQ(v.wavefile, "t\xc3\xb6ne.wav");
    EXPECT_EQ(set(kVsrcParamChannel, std::int64_t{1}), 0u);
    EXPECT_EQ(v.channel, 1);
    EXPECT_EQ(set(kVsrcParamNobrkpnts, std::int64_t{1}), 0u);
    EXPECT_TRUE(v.noBreakpoints);
    EXPECT_EQ(set(kVsrcParamM, 2.0), 0u);
    EXPECT_TRUE(v.mGiven);
    EXPECT_EQ(set(kVsrcParamDc, 5.0), 0u);
    EXPECT_TRUE(VSRCdcGiven(v));
    ParamVariant<B64> any = 1.0;
    EXPECT_EQ(VSRCparam<B64>(s.common, kVsrcIdWithoutRow, &any, &v), 5u);
}

TEST(PassiveParams, QuotedWords) {
    // With true, the spaces and the comma behind the word are consumed as well, so the pointer
    // ends on the next word.
    const wchar_t* text = L" = 'a b' , next";
    const wchar_t* p = text;
    EXPECT_EQ(ReadQuotedWord(&p, true), L"a b");
    EXPECT_EQ(std::wstring(p), L"next");

    // An opening parenthesis is skipped, and a bare word ends at the closing one, which is left
    // for the caller.
    p = L"(plain.txt) rest";
    EXPECT_EQ(ReadQuotedWord(&p, false), L"plain.txt");
    EXPECT_EQ(std::wstring(p), L") rest");

    // The quotes protect the inner space. With false, the pointer stops right behind the closing
    // quote.
    p = L"\"x y\"=z";
    EXPECT_EQ(ReadQuotedWord(&p, false), L"x y");
    EXPECT_EQ(std::wstring(p), L"=z");

    // The message quotes the text from the opening quote on, without the leading spaces.
    p = L"  'open";
    try {
        ReadQuotedWord(&p, true);
        FAIL() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Unterminated quoted string in 'open\n");
    }
}
