// The independent source editor's source text: reading into kind, parameters,
// AC, parasitics, load and file; writing back; the change test; the advanced
// sheet's field write-back and the point table's edits.
#include "documents/data/source_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

// As the schematic editor hands it over: the five attributes joined by blanks.
std::wstring Joined(const wchar_t* value, const wchar_t* value2, const wchar_t* spiceLine) {
    // Empty attributes still leave their blanks, so "5" alone becomes " 5" followed by three
    // blanks. The parser must cope with such runs as well as with blanks at both ends.
    return std::wstring(L" ") + value + L" " + value2 + L" " + spiceLine + L" ";
}

// The three attribute texts an OK writes.
void ExpectWritten(const SourceAttributeTexts& out, const wchar_t* value, const wchar_t* value2,
                   const wchar_t* spiceLine) {
    // The texts are compared exactly, so a stray blank fails. A failure is reported at these
    // lines, and the caller's SCOPED_TRACE tells which case it was.
    EXPECT_EQ(out.value, value);
    EXPECT_EQ(out.value2, value2);
    EXPECT_EQ(out.spiceLine, spiceLine);
}

// Text already in the editor's own form must survive reading and writing without any difference.
// The rows cover each kind, with parameters in braces, quoted file names, parasitics, and "load"
// on current sources.
TEST(SourceText, CanonicalLinesRoundTripUnchanged) {
    const struct {
        const wchar_t* value;
        const wchar_t* value2;
        const wchar_t* spiceLine;
        bool voltage;
        int kind;
    } cases[] = {
        {L"5", L"", L"", true, kSourceDC},
        {L"5", L"AC 1 90", L"Rser=0.1 Cpar=10p", true, kSourceDC},
        {L"{vdd}", L"", L"Rser=1m", true, kSourceDC},
        {L"-3.3", L"AC 1", L"", true, kSourceDC},
        {L"1m", L"", L"load", false, kSourceDC},
        {L"0", L"AC {a} {ph}", L"", false, kSourceDC},
        {L"PULSE(0 5 1u 10n 10n 5u 10u)", L"", L"", true, kSourcePulse},
        {L"PULSE(0 5 1u 10n 10n 5u 10u 3)", L"AC 1", L"Rser=10", true, kSourcePulse},
        {L"PULSE(0 1m 0 1n 1n 1u 2u)", L"", L"load", false, kSourcePulse},
        {L"PULSE()", L"", L"", true, kSourcePulse},
        {L"SINE(0 1 1k)", L"", L"", true, kSourceSine},
        {L"SINE(0 1 {f})", L"", L"", true, kSourceSine},
        {L"SINE(1 0.5 10k 1m 100 90 5)", L"AC 2 -45", L"Cpar=1p", true, kSourceSine},
        {L"SINE(0 1m 50)", L"", L"", false, kSourceSine},
        {L"EXP(0 1 1u 1u 5u 2u)", L"", L"", true, kSourceExp},
        {L"EXP(0 2m 0 1u)", L"", L"load", false, kSourceExp},
        {L"SFFM(0 1 1meg 5 1k)", L"", L"", true, kSourceSffm},
        {L"SFFM(2.5 0.1 100k)", L"AC 1 0", L"Rser=50 Cpar=2p", true, kSourceSffm},
        {L"PWL(0 0 1u 1 2u 0)", L"", L"", true, kSourcePwl},
        {L"PWL(0 0 1m 1 2m 1 3m 0 4m 0 5m 2 6m 2 7m 0 8m 0)", L"", L"", true, kSourcePwl},
        {L"PWL(0 0 {t1} {v1})", L"", L"Rser=1", true, kSourcePwl},
        {L"PWL(0 0 1u 1m)", L"", L"load", false, kSourcePwl},
        {L"PWL file=ramp.txt", L"", L"", true, kSourcePwlFile},
        {L"PWL file=\"my points.txt\"", L"", L"", true, kSourcePwlFile},
        {L"PWL file=/home/u/p.csv", L"AC 1", L"Rser=2", true, kSourcePwlFile},
        {L"PWL file=\"a b/c d.pwl\"", L"", L"load", false, kSourcePwlFile},
        {L"TBL(0 0 1 1m 2 3m)", L"", L"", false, kSourceTable},
        {L"TBL(-1 -1m 1 1m)", L"AC 1", L"", false, kSourceTable},
        {L"{v0}", L"AC 1 {p}", L"Rser={r} Cpar={c}", true, kSourceDC},
        {L"PULSE(0 {vh} 0 {tr} {tr} {ton} {tp})", L"", L"Cpar=3p", true, kSourcePulse},
    };
    for (const auto& c : cases) {
        // The wide text is narrowed character by character because the trace message takes a
        // narrow string; the inputs are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.value, c.value + std::wcslen(c.value)));
        SourceData d = ParseSourceText(Joined(c.value, c.value2, c.spiceLine));
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_TRUE(SourceTextUnderstood(Joined(c.value, c.value2, c.spiceLine)));
        // The copy is taken before trimming, so the next check proves that trimming alone does not
        // count as an edit.
        const SourceData orig = d;
        TrimSourceData(d);
        EXPECT_FALSE(SourceDataChanged(d, orig));
        ExpectWritten(BuildSourceAttributes(d, c.voltage), c.value, c.value2, c.spiceLine);
    }
}

// Loose spellings are read into the same fields and written in one canonical form: SIN becomes
// SINE, table becomes TBL, and commas separate like blanks, so "0,1,,1n" gives three parameters.
TEST(SourceText, ReadsLooseTextIntoFields) {
    // Keywords must match as whole words: "expo 1" is no EXP source and reads as DC with one empty
    // parameter. Text in braces is taken as a unit, so the pulse inside "{pulse(1)}" does not set
    // the kind. An unquoted file name ends at the first blank, while an unclosed quote takes the
    // rest and is closed on writing.
    const struct {
        const wchar_t* text;
        int kind;
        std::vector<std::wstring> parameters;
        const wchar_t* acAmp;
        const wchar_t* acPhase;
        const wchar_t* file;
        bool load;
        const wchar_t* written; // Value after a commit as a voltage source
    } cases[] = {
        {L"DC 2 SINE(0 1 1k)", kSourceSine, {L"0", L"1", L"1k"}, L"", L"", L"", false, L"DC 2 SINE(0 1 1k)"},
        {L"SIN(0 1 {f}) AC 1", kSourceSine, {L"0", L"1", L"{f}"}, L"1", L"", L"", false, L"SINE(0 1 {f})"},
        {L"dc 3 acmag=2 acphase=30", kSourceDC, {L"3"}, L"2", L"30", L"", false, L"3"},
        {L"1 ac 1 x", kSourceDC, {L"1"}, L"1", L"", L"", false, L"1"},
        {L"pulse 0,1,,1n", kSourcePulse, {L"0", L"1", L"1n"}, L"", L"", L"", false, L"PULSE(0 1 1n)"},
        {L"PWL file=\"a b.txt", kSourcePwlFile, {}, L"", L"", L"\"a b.txt\"", false, L"PWL file=\"a b.txt\""},
        {L"PWL file=a b.txt", kSourcePwlFile, {}, L"", L"", L"a", false, L"PWL file=a"},
        {L"table(0 0 1 1m)", kSourceTable, {L"0", L"0", L"1", L"1m"}, L"", L"", L"", false, L"TBL(0 0 1 1m)"},
        {L"{pulse(1)} 2", kSourceDC, {L"{pulse(1)}"}, L"", L"", L"", false, L"{pulse(1)}"},
        {L"mymodel", kSourceDC, {L""}, L"", L"", L"", false, L""},
        {L"1m LOAD", kSourceDC, {L"1m"}, L"", L"", L"", true, L"1m"},
        {L"expo 1", kSourceDC, {L""}, L"", L"", L"", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::wcslen(c.text)));
        const SourceData d = ParseSourceText(c.text);
        EXPECT_EQ(d.kind, c.kind);
        // The loop below indexes the expected texts and the parsed ones together, so the counts
        // must agree first.
        ASSERT_EQ(d.parameters.count, c.parameters.size());
        for (std::size_t i = 0; i < c.parameters.size(); ++i) EXPECT_EQ(d.parameters.Text(i), c.parameters[i]);
        EXPECT_EQ(d.acAmp, c.acAmp);
        EXPECT_EQ(d.acPhase, c.acPhase);
        EXPECT_EQ(d.pwlFile, c.file);
        EXPECT_EQ(d.load, c.load);
        // The table row is also built as a voltage source: the kind, not this flag, decides that
        // TBL is written.
        EXPECT_EQ(BuildSourceAttributes(d, true).value, c.written);
    }
}

// A word left over after reading, such as "trigger=1" or "noise 1", makes the whole text not
// understood, because writing it back from the fields would lose it. Blank text counts as
// understood.
TEST(SourceText, TextsTheEditorCannotReadAreLeftAlone) {
    for (const wchar_t* text : {L"mymodel", L"PULSE(0 1) trigger=1", L"5 noise 1", L"SINE(0 1 1k) delay 2"})
        EXPECT_FALSE(SourceTextUnderstood(text)) << std::string(text, text + std::wcslen(text));
    for (const wchar_t* text : {L"", L"  ", L"DC 2 SINE(0 1 1k)", L"1m load", L"pwl file=\"x y\" ac 1 0"})
        EXPECT_TRUE(SourceTextUnderstood(text));
    // REPEAT blocks and scale factors have no place in a plain point list. They count only after
    // the PWL keyword, so the last text, with "repeat" in front of it, does not ask for the
    // generic editor.
    EXPECT_TRUE(SourceTextNeedsGenericEditor(L"PWL REPEAT FOR 3 (0 0 1 1) ENDREPEAT"));
    EXPECT_TRUE(SourceTextNeedsGenericEditor(L"pwl time_scale_factor=2 (0 0 1 1)"));
    EXPECT_FALSE(SourceTextNeedsGenericEditor(L"repeat PWL(0 0 1 1)"));
}

// Parameters are told apart by position, so a gap must be filled while an empty tail can go. Here
// entry 4 is unset and becomes 0, entries 6 and 7 are dropped, and "1n " loses its blank, which
// leaves six values.
TEST(SourceText, WritesEmptyInnerParametersAsZeroAndDropsTrailingOnes) {
    SourceData d;
    d.kind = kSourcePulse;
    d.parameters.SetSize(8);
    // Both forms of empty are covered: an unset entry and an entry that holds an empty text.
    const std::vector<std::optional<std::wstring>> entries = {L"0", L"5", L"1u", L"1n ", std::nullopt, L"5u",
                                                            L"", std::nullopt};
    for (std::size_t i = 0; i < entries.size(); ++i) d.parameters.entries[i] = entries[i];
    d.acPhase = L"90"; // a phase without an amplitude is not written
    d.load = true;
    const SourceAttributeTexts out = BuildSourceAttributes(d, false);
    EXPECT_EQ(out.value, L"PULSE(0 5 1u 1n 0 5u)");
    EXPECT_EQ(out.value2, L"");
    EXPECT_EQ(out.spiceLine, L"load");
    // The load flag is still set, yet a table source does not write it.
    d.kind = kSourceTable;
    EXPECT_EQ(BuildSourceAttributes(d, false).spiceLine, L"");
}

// Only entries below the count are compared. Raising the count from 7 to 8 is a change even though
// the new entry is empty, while a text put in entry 12 is not.
TEST(SourceText, ChangeTest) {
    const SourceData orig = ParseSourceText(L"PULSE(0 5 1u 10n 10n 5u 10u) Rser=1");
    // The edits capture nothing, so they convert to plain function pointers and fit in the table.
    const struct {
        void (*edit)(SourceData&);
        bool changed;
    } cases[] = {
        {[](SourceData&) {}, false},
        {[](SourceData& d) { d.rser = L" 1 "; TrimSourceData(d); }, false},
        {[](SourceData& d) { d.parameters.entries[6] = L"20u"; }, true},
        {[](SourceData& d) { d.parameters.SetSize(8); }, true},
        {[](SourceData& d) { d.kind = kSourcePwl; }, true},
        {[](SourceData& d) { d.acAmp = L"1"; }, true},
        {[](SourceData& d) { d.load = true; }, true},
        {[](SourceData& d) { d.parameters.entries[12] = L"x"; }, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SourceData d = orig;
        cases[i].edit(d);
        EXPECT_EQ(SourceDataChanged(d, orig), cases[i].changed) << "case " << i;
    }
}

TEST(SourceText, AdvancedSheetFieldsIntoTheList) {
    // A pulse switched to SINE with field 8 filled: field 8 is hidden and no longer counts.
    SourceData d = ParseSourceText(L"PULSE(0 5 1u 10n 10n 5u 10u 3)");
    // The pulse had eight parameters and a sine shows seven fields, so the count drops to 7
    // although the eighth text was filled.
    TakeSourceFields(d.parameters, kSourceSine, {L"0", L"5", L"1u", L"10n", L"10n", L"5u", L"10u"});
    EXPECT_EQ(d.parameters.count, 7u);
    // The count ends after the last field that is not blank: a single blank counts as empty, so
    // only "1" and "2" remain.
    TakeSourceFields(d.parameters, kSourceSine, {L"1", L"2", L" ", L"", L"", L"", L""});
    EXPECT_EQ(d.parameters.count, 2u);
    // A PWL list is never shortened by emptied fields.
    SourceData p = ParseSourceText(L"PWL(0 0 1 1 2 2 3 3 4 4 5 5)");
    // Only the eight fields on the sheet are passed for a list of twelve values. Field 2 replaces
    // its entry, while the empty field 4 leaves the old "2" in place.
    TakeSourceFields(p.parameters, kSourcePwl, {L"0", L"0", L"9", L"1", L"", L"", L"", L""});
    EXPECT_EQ(p.parameters.count, 12u);
    EXPECT_EQ(p.parameters.Text(2), L"9");
    EXPECT_EQ(p.parameters.Text(4), L"2");
}

// An OK after an edit writes what the user changed and, unchanged, what the
// editor shows nowhere: the DC part beside a waveform, a current source's
// parasitics, a voltage source's "load", parameters beyond the kind's fields.
TEST(SourceText, WhatTheEditorShowsNowhereIsWrittenBackAsItWas) {
    using Fields = std::vector<std::wstring>;
    // Each row makes one edit, and the rest of the text has to come back. Order may still be
    // normalised: a "dc=2" after the waveform moves in front of it, and "load Cpar=1p" is written
    // as "Cpar=1p load". Blanks around the whole text are dropped.
    const struct {
        const wchar_t* text;
        bool voltage;
        void (*edit)(SourceData&);
        const wchar_t *value, *value2, *spiceLine;
    } cases[] = {
        {L"DC 2 SINE(0 1 1k)", true, [](SourceData& d) { d.parameters.entries[1] = L"2"; }, L"DC 2 SINE(0 2 1k)",
         L"", L""},
        {L" 2 SINE(0 1 1k)  ", true, [](SourceData& d) { d.acAmp = L"1"; }, L"2 SINE(0 1 1k)", L"AC 1", L""},
        {L"SINE(0 1 1k) dc=2 Rser=1", true, [](SourceData& d) { d.parameters.entries[2] = L"2k"; },
         L"dc=2 SINE(0 1 2k)", L"", L"Rser=1"},
        {L"{v0} dc 3 PULSE(0 1 0 1n 1n 1u 2u)", true, [](SourceData& d) { d.parameters.entries[1] = L"5"; },
         L"{v0} dc 3 PULSE(0 5 0 1n 1n 1u 2u)", L"", L""},
        {L"DC 2 PWL file=ramp.txt", true, [](SourceData& d) { d.pwlFile = L"other.txt"; }, L"DC 2 PWL file=other.txt",
         L"", L""},
        // Turned into a plain DC source, the value typed is the DC part.
        {L"DC 2 SINE(0 1 1k)", true,
         [](SourceData& d) {
             // The kind is set before the fields are taken, and the last argument names the kind
             // the text had before. Because they differ, the single field replaces the sine's
             // three parameters.
             d.kind = kSourceDC;
             TakeSourceFields(d.parameters, d.kind, {L"5"}, kSourceSine);
         },
         L"5", L"", L""},
        {L"1m Rser=10", false, [](SourceData& d) { d.parameters.entries[0] = L"2m"; }, L"2m", L"", L"Rser=10"},
        {L"PULSE(0 1m 0 1n 1n 1u 2u) load Cpar=1p", false, [](SourceData& d) { d.acAmp = L"1"; },
         L"PULSE(0 1m 0 1n 1n 1u 2u)", L"AC 1", L"Cpar=1p load"},
        {L"5 load", true, [](SourceData& d) { d.parameters.entries[0] = L"6"; }, L"6", L"", L"load"},
        // "load" inside a file name is no word of a voltage source.
        {L"PWL file=download.txt", true, [](SourceData& d) { d.acAmp = L"1"; }, L"PWL file=download.txt", L"AC 1",
         L""},
        // The advanced sheet's OK: eight fields of a ten-value table, one edited.
        {L"TBL(0 0 1 1m 2 3m 3 4m 4 5m)", false,
         [](SourceData& d) {
             // With the old and new kind equal, the values beyond the eight fields are kept, so
             // the fifth point "4 5m" survives the edit of the second.
             TakeSourceFields(d.parameters, d.kind, Fields{L"0", L"0", L"1", L"2m", L"2", L"3m", L"3", L"4m"},
                              kSourceTable);
         },
         L"TBL(0 0 1 2m 2 3m 3 4m 4 5m)", L"", L""},
        {L"SINE(0 1 1k 0 0 0 5 7)", true,
         [](SourceData& d) {
             // A sine shows seven fields. The eighth value, 7, is beyond them and must be written
             // back as it was.
             TakeSourceFields(d.parameters, d.kind, Fields{L"0", L"1", L"2k", L"0", L"0", L"0", L"5"}, kSourceSine);
         },
         L"SINE(0 1 2k 0 0 0 5 7)", L"", L""},
        // Another kind chosen: the fields are all its parameters.
        {L"TBL(0 0 1 1m 2 3m 3 4m 4 5m)", false,
         [](SourceData& d) {
             // The same ten-value table as above, but the kind changes, so the last two values do
             // not belong to the pulse and are left out.
             d.kind = kSourcePulse;
             TakeSourceFields(d.parameters, d.kind, Fields{L"0", L"0", L"1", L"1m", L"2", L"3m", L"3", L"4m"},
                              kSourceTable);
         },
         L"PULSE(0 0 1 1m 2 3m 3 4m)", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::wcslen(c.text)));
        // The round trip is promised only for text the editor understands, so a row that fails
        // this would test nothing.
        ASSERT_TRUE(SourceTextUnderstood(c.text));
        SourceData d = ParseSourceText(c.text);
        // Taken before the edit, because the change test compares against the data as first read.
        const SourceData orig = d;
        c.edit(d);
        TrimSourceData(d);
        EXPECT_TRUE(SourceDataChanged(d, orig));
        ExpectWritten(BuildSourceAttributes(d, c.voltage), c.value, c.value2, c.spiceLine);
    }
}

// Lists only the entries below the count and shows an unset one as "-", so a cell without a value
// can be told from one holding an empty text.
std::vector<std::wstring> Texts(const SourceParameters& list) {
    std::vector<std::wstring> out;
    for (std::size_t i = 0; i < list.count; ++i) out.push_back(list.entries[i] ? *list.entries[i] : L"-");
    return out;
}

// Rows are zero-based and each point takes two entries, time then value. The table shows one empty
// row after the last point, so four points give five rows. Inserting in that empty row appends a
// point, while an insert at -1 or past the empty row changes nothing.
TEST(SourceText, PointTableInsertDeleteAndCancel) {
    using V = std::vector<std::wstring>;
    const struct {
        const wchar_t* text;
        void (*edit)(SourceParameters&);
        V after;
        std::size_t rows;
    } cases[] = {
        {L"PWL(0 0 1 1 2 2 3 3)", [](SourceParameters& l) { DeletePoint(l, 0); }, {L"1", L"1", L"2", L"2", L"3", L"3"}, 4},
        {L"PWL(0 0 1 1 2 2 3 3)", [](SourceParameters& l) { InsertPoint(l, 1); },
         {L"0", L"0", L"-", L"-", L"1", L"1", L"2", L"2", L"3", L"3"}, 6},
        {L"PWL(0 0 1 1)", [](SourceParameters& l) { InsertPoint(l, 2); }, {L"0", L"0", L"1", L"1", L"-", L"-"}, 4},
        {L"PWL(0 0 1 1)", [](SourceParameters& l) { InsertPoint(l, 3); }, {L"0", L"0", L"1", L"1"}, 3},
        {L"PWL(0 0 1 1)", [](SourceParameters& l) { InsertPoint(l, 1); }, {L"0", L"0", L"-", L"-", L"1", L"1"}, 4},
        {L"PWL(0 0)", [](SourceParameters& l) { InsertPoint(l, 0); DeletePoint(l, 0); }, {L"0", L"0"}, 2},
        {L"PWL(0 0 1 1)", [](SourceParameters& l) { InsertPoint(l, -1); }, {L"0", L"0", L"1", L"1"}, 3},
        {L"PWL(0 0 1 1 2 2)", [](SourceParameters& l) { DeletePoint(l, 3); }, {L"0", L"0", L"1", L"1"}, 3},
        {L"PWL(0 0 1 1)", [](SourceParameters& l) { SetPointCell(l, 2, 1, L"5"); }, {L"0", L"0", L"1", L"1", L"-", L"5"}, 4},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SourceParameters list = ParseSourceText(cases[i].text).parameters;
        // The copy stands for the list as it was when the table opened; comparing with it decides
        // whether there is anything to keep or cancel.
        const SourceParameters saved = list;
        cases[i].edit(list);
        EXPECT_EQ(Texts(list), cases[i].after) << "case " << i;
        EXPECT_EQ(PointTableRows(list), cases[i].rows) << "case " << i;
        // The expected answer is worked out from the visible texts, so inserting a point and
        // deleting it again must count as no change.
        EXPECT_EQ(PointListChanged(list, saved), Texts(list) != Texts(saved)) << "case " << i;
    }
    // A value typed into the empty last row makes a point whose time is written as 0.
    SourceData d = ParseSourceText(L"PWL(0 0 1 1)");
    // Row 2 is the empty row after two points, and column 1 is the value. The list grows to six
    // entries with the time at index 4 unset, and the writer fills that gap with 0.
    SetPointCell(d.parameters, 2, 1, L"5");
    EXPECT_EQ(BuildSourceAttributes(d, true).value, L"PWL(0 0 1 1 0 5)");
    // Delete of the empty last row drops the last point but its strings stay beyond the count.
    SourceParameters l = ParseSourceText(L"PWL(0 0 1 1 2 2)").parameters;
    DeletePoint(l, 3);
    EXPECT_EQ(l.Text(4), L"2");
}

// A table source names voltages even though it is a current source, because its points map a
// voltage to a current. A file source has no parameter fields, so its label list is empty.
TEST(SourceText, LabelsAndItems) {
    EXPECT_EQ(SourceParameterLabels(kSourcePulse, true).size(), 8u);
    EXPECT_EQ(SourceParameterLabels(kSourceSine, false)[5], L"\u0278[\u00b0]:");
    EXPECT_EQ(SourceParameterLabels(kSourceTable, false)[0], L"voltage1[V]:");
    EXPECT_TRUE(SourceParameterLabels(kSourcePwlFile, true).empty());
    EXPECT_EQ(SourceKindItems(true).size(), 7u);
    // For a current source the levels are named I1 and I2. The angle brackets mark the cycle count
    // as optional.
    EXPECT_EQ(SourceKindItems(false)[1], L"PULSE(I1 I2 Td Tr Tf Ton Tperiod <Ncycles>)");
}

} // namespace
} // namespace tarvex
