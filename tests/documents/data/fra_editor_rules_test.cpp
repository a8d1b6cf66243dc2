// The FRA editor's duration text, the wizard's rules, the mode labels and the end code.
#include "documents/data/fra_editor_rules.h"

#include "frontend/base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

// Numbers and texts of the FRA editor are checked from the wizard's entries through to the code
// returned when editing ends. N reads value texts such as "100k" back into numbers, so most wizard
// results are compared by size and not by spelling. FillFraFromWizard also supplies the valid
// starting attributes for the later tests, which change a copy and look at what the duration text
// or the end code makes of it.
double N(const std::wstring& text) { return ParseSINumber(text.c_str(), false); }

TEST(FraEditorRules, WizardTable) {
    // The first four members are the wizard's input, the rest the expected attributes. In the rows
    // with a frequency, fstart, fcoarse, f0 and f1 are fend divided by a power of two: in the
    // first row 40000 / 256 = 156.25 and 40000 / 32 = 1250. The row with no entries uses fixed
    // values instead.
    const struct {
        const wchar_t *fsw, *fc, *v;
        bool zm;
        double pp1, pp0, delay, fstart, fend, fcoarse;
        int octave;
        const wchar_t* nmax;
        double f0, f1, tsettle, tavgmin;
    } cases[] = {
        {L"100k", L"5k", L"", false, 0.001, 0.016, 0.0032, 156.25, 40000, 1250, 3, L"2", 156.25, 2500, 0.0004, 0.001},
        {L"1Meg", L"", L"2", true, 0.1, 0.4, 0.001024, 976.5625, 500000, 7812.5, 4, L"2", 1953.125, 7812.5, 0.00005,
         0.0001},
        {L"", L"", L"", false, 0.001, 0.002, 0.001, 1000, 500000, 10000, 2, L"1", 1000, 2000, 0.0002, 0.0001},
        {L"", L"10k", L"0.1", false, 0.0005, 0.008, 0.0032, 312.5, 80000, 1250, 3, L"2", 312.5, 5000, 0.0002, 0.0008},
        {L"", L"10k", L"0.1", true, 0.005, 0.02, 0.0032, 312.5, 80000, 2500, 4, L"2", 1250, 5000, 0.0002, 0.0008},
        {L"500k", L"", L"", false, 0.001, 0.004, 0.002048, 488.28125, 250000, 1953.125, 3, L"2", 976.5625, 3906.25,
         0.0001, 0.0002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << N(c.fsw) << " " << N(c.fc) << " " << N(c.v) << " zm " << c.zm);
        FraAttributes s;
        s.zm = c.zm;
        // Both texts are set beforehand to show what the fill does to them: it keeps intnode and
        // clears flist.
        s.intnode = L"x";
        s.flist = L"1k 2k";
        FillFraFromWizard(s, c.fsw, c.fc, c.v);
        const struct {
            const std::wstring& text;
            double want;
        } values[] = {{s.pp1, c.pp1},       {s.pp0, c.pp0},     {s.delay, c.delay}, {s.fstart, c.fstart},
                      {s.fend, c.fend},     {s.fcoarse, c.fcoarse}, {s.f0, c.f0},   {s.f1, c.f1},
                      {s.tsettle, c.tsettle}, {s.tavgmin, c.tavgmin}};
        // The value notation keeps six digits.
        for (const auto& v : values) EXPECT_NEAR(N(v.text), v.want, 1e-5 * v.want);
        EXPECT_EQ(s.octaveIndex, c.octave);
        EXPECT_EQ(s.nmax, c.nmax);
        EXPECT_EQ(s.flist, L"");
        EXPECT_EQ(s.intnode, L"x");
        EXPECT_EQ(s.zm, c.zm);
    }
    FraAttributes fixed;
    FillFraFromWizard(fixed, L"", L"", L"");
    // With no entries the exact spelling counts too: 0.001 must be written as 1m, not just parse
    // to the same number.
    EXPECT_EQ(fixed.delay, L"1m");
    EXPECT_EQ(fixed.fend, L"500k");
    EXPECT_EQ(fixed.tsettle, L"200u");
}

TEST(FraEditorRules, DurationText) {
    FraAttributes base;
    FillFraFromWizard(base, L"100k", L"5k", L"");
    const std::wstring wizard = FraDurationText(base);
    // This has to stop the test, since size() - 4 below would wrap around for a text shorter than
    // the unit.
    ASSERT_GE(wizard.size(), 5u);
    EXPECT_EQ(wizard.substr(wizard.size() - 4), L" sec");
    EXPECT_GT(N(wizard), N(base.delay)); // the schedule runs after the start delay
    // When both fstart and fend are empty, the message for fstart wins. A delay given as an
    // expression in braces yields an empty text and not an error, whereas a reversed range, three
    // values in nmax or a zero in flist yield "Error".
    const struct {
        void (*edit)(FraAttributes&);
        const wchar_t* text;
    } cases[] = {
        {[](FraAttributes& s) { s.fend.clear(); }, L"fend required"},
        {[](FraAttributes& s) { s.fstart.clear(); s.fend.clear(); }, L"fstart required"},
        {[](FraAttributes& s) { s.fstart = L"10k"; s.fend = L"1k"; }, L"Error"},
        {[](FraAttributes& s) { s.delay = L"{tdel}"; }, L""},
        {[](FraAttributes& s) { s.nmax = L"2 3 4"; }, L"Error"},
        {[](FraAttributes& s) { s.flist = L"1k,0"; }, L"Error"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A fresh copy per case keeps one edit from leaking into the next.
        FraAttributes s = base;
        cases[i].edit(s);
        EXPECT_EQ(FraDurationText(s), cases[i].text) << "case " << i;
    }
    // A finer resolution needs more points and so more time.
    FraAttributes fine = base;
    // The wizard gives index 3 for these entries, so 5 is two steps finer.
    fine.octaveIndex = 5;
    EXPECT_GT(N(FraDurationText(fine)), N(wizard));
}

TEST(FraEditorRules, ModeLabelsAndEndCode) {
    const FraModeLabels z = FraLabelsForMode(true);
    // Joining the four labels checks them in one comparison; the colons belong to the labels.
    EXPECT_EQ(z.pp0 + z.pp1 + z.graphPp0 + z.graphPp1, L"pp0[A]:pp1[A]:I(pp0)I(pp1)");
    EXPECT_EQ(FraLabelsForMode(false).wizardThird, L"Approximate common mode voltage at FRA device [V]:");
    EXPECT_EQ(FraResolutionItems().size(), 6u);
    // Index 7 lies beyond the six items and gives the neutral factor 1.
    EXPECT_EQ(FraResolutionFactor(7), 1.0);
    FraAttributes orig;
    FillFraFromWizard(orig, L"100k", L"5k", L"");
    FraAttributes edited = orig;
    EXPECT_EQ(FraEditCode(edited, orig), 0);
    edited.zm = !edited.zm;
    edited.zm = !edited.zm;
    // Switching zm twice restores the original value, so the code must come from comparing
    // contents and not from noting that something was touched.
    EXPECT_EQ(FraEditCode(edited, orig), 0);
    edited.disabled = true;
    EXPECT_EQ(FraEditCode(edited, orig), 1);
}

} // namespace
} // namespace tarvex
