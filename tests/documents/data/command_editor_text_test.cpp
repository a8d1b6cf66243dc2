// The directive editors' text rules: logical lines, tokens, the command word put
// in front, flag words, the forms of every analysis, the checks and .step.
#include "documents/data/analysis_forms.h"
#include "documents/data/command_check.h"
#include "documents/data/command_text.h"
#include "documents/data/step_directive_form.h"
#include "schematic/model/analysis_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

// Collects tokens until the scanner hands back an empty one, which is the sole way out of the
// loop. The scanner moves the text pointer forward itself. With outputFirst the first token is
// read by the rule for outputs such as V(out, ref), and the later ones by the ordinary rule.
std::vector<std::wstring> CommandTokens(const wchar_t* text, bool outputFirst) {
    std::vector<std::wstring> tokens;
    std::wstring token;
    for (bool first = true;; first = false) {
        if (first && outputFirst) NextOutputToken(&text, token);
        else NextCommandToken(&text, token);
        if (token.empty()) return tokens;
        tokens.push_back(token);
    }
}

TEST(CommandEditorScanning, LogicalLinesJoinContinuationsAndStopAtComments) {
    struct Case {
        const wchar_t* text;
        const wchar_t* line;
        std::size_t firstWordEnd;
    };
    // The plus sign of a continuation vanishes without leaving a blank, so "+uic" sticks to the 1m
    // before it. A blank line between the two parts is skipped. The end of the first word is
    // counted in the raw text, not in the joined line: for "  .ac" it is 2 + 3 = 5, although the
    // result starts at the dot. Text with no word gives its full length, 3 for " \n ".
    const Case cases[] = {
        {L".tran 1m\n+ uic", L".tran 1m uic", 5},
        {L".tran 1m\n+uic", L".tran 1muic", 5},
        {L".tran 1m \r\n  \n + uic", L".tran 1m  uic", 5},
        {L"  .ac oct 10 1 1k ; note", L".ac oct 10 1 1k ", 5},
        {L".tran 1m\n.op", L".tran 1m", 5},
        {L"\u2028\t.op", L".op", 5},
        {L" \n ", L"", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // No case expects 99, so a call that leaves the position unset fails.
        std::size_t end = 99;
        EXPECT_EQ(FirstLogicalLine(c.text, &end), c.line);
        EXPECT_EQ(end, c.firstWordEnd);
    }
}

TEST(CommandEditorScanning, TokensBracesOutputsAndDirectiveWords) {
    // Outside braces, blanks, commas and parentheses separate tokens, but an equals sign does not.
    // A braced expression stays in one piece together with the blanks, commas and parentheses in
    // it.
    EXPECT_EQ(CommandTokens(L" tstart=1m {a (b), c}(V(out,ref)", false),
              (std::vector<std::wstring>{L"tstart=1m", L"{a (b), c}", L"V", L"out", L"ref"}));
    // A brace that is never closed takes the rest of the text as one token, so the scan still
    // ends.
    EXPECT_EQ(CommandTokens(L"{open", false), std::vector<std::wstring>{L"{open"});
    // The output rule keeps the parentheses and the blank inside them. V1 after it is already read
    // by the ordinary rule.
    EXPECT_EQ(CommandTokens(L" V(out, ref) V1", true), (std::vector<std::wstring>{L"V(out, ref)", L"V1"}));
    EXPECT_EQ(CommandTokens(L"V(out V1", true), std::vector<std::wstring>{L"V(out V1"});
    // One or two dots, or a comma, may stand before the keyword. Three dots or no mark at all
    // fail, and so does a longer word such as ".trans".
    for (const wchar_t* yes : {L".tran", L"..tran", L",tran", L".TRAN"}) EXPECT_TRUE(IsDotKeyword(yes, L"tran")) << yes;
    for (const wchar_t* no : {L"tran", L".trans", L"...tran", L""}) EXPECT_FALSE(IsDotKeyword(no, L"tran")) << no;
    // An expression in braces counts as a number because its value is not known while the text is
    // edited. The question mark, which the builders write for a missing value, must not count, or
    // the checks would let an unfilled field pass.
    EXPECT_TRUE(LooksNumeric(L" {x}"));
    EXPECT_TRUE(LooksNumeric(L"-1"));
    EXPECT_FALSE(LooksNumeric(L"?"));
    EXPECT_FALSE(LooksNumeric(L"  "));
    // Words inside braces belong to an expression and are passed over, so the match here is the
    // one in parentheses. An open brace hides what follows it.
    EXPECT_NE(FindWholeWord(L"1m {uic} (uic)", L"uic"), nullptr);
    EXPECT_EQ(FindWholeWord(L"1m {uic} quick", L"uic"), nullptr);
    EXPECT_EQ(FindWholeWord(L"1m {uic", L"uic"), nullptr);
}

TEST(CommandEditorScanning, TabSwitchAndFlagWords) {
    // The command word alone is exchanged. The arguments stay as typed, even where they make no
    // sense for the new command.
    EXPECT_EQ(SetTextToCommand(L".ac oct 10 1 1Meg", L".dc"), L".dc oct 10 1 1Meg");
    EXPECT_EQ(SetTextToCommand(L"", L".dc"), L".dc");
    // The wanted command is already there, but written with two dots, so the word is put in its
    // plain form and the blanks before it go. In the next case the word is already exact, and the
    // text comes back untouched, leading blank included.
    EXPECT_EQ(SetTextToCommand(L"  ..tran 1m;x", L".tran"), L".tran 1m;x");
    EXPECT_EQ(SetTextToCommand(L" .dc V1", L".dc"), L" .dc V1");
    struct Case {
        const wchar_t* text;
        const wchar_t* word;
        bool on;
        const wchar_t* result;
    };
    // Switching uic off removes skipbp too, as both words stand for the same flag. Text behind a
    // semicolon is neither searched nor changed: in "; note uic" the word does not count as set,
    // so a new uic goes in before the comment. Trailing blanks shrink to the single one before the
    // added word.
    const Case cases[] = {
        {L".tran 1m uic skipbp", L"uic", false, L".tran 1m"},
        {L".tran 1m skipbp UIC", L"uic", false, L".tran 1m"},
        {L".tran 1m ; uic", L"uic", false, L".tran 1m ; uic"},
        {L".tran 1m startup", L"startup", true, L".tran 1m startup"},
        {L".tran 1m  ", L"steady", true, L".tran 1m steady"},
        {L".tran 1m  ; note uic", L"uic", true, L".tran 1m uic ; note uic"},
        // A plain substring search: "quick" already holds the word.
        {L".tran 1m quick", L"uic", true, L".tran 1m quick"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateFlag(c.text, c.word, c.on), c.result) << testing::PrintToString(std::wstring(c.text));
}

TEST(CommandEditorForms, TransientBuildAndParse) {
    struct Case {
        TranForm form;
        const wchar_t* text;
        const wchar_t* built;
    };
    // The braced forms in the table fill stop, start and largest step, in that order, so the form
    // with a flag is set up by name.
    TranForm startup;
    startup.stop = L"10m";
    startup.startup = true;
    // A stop time alone gives the short form. A start or a largest step needs the long one, where
    // a value is known by its position, so zeros fill the places before it: 10m and 1u become "0
    // 10m 0 1u". The numbers of the old text are not carried over, but its comment is.
    const Case cases[] = {
        {{L"10m", L"", L""}, L"", L".tran 10m"},
        {{L"10m", L"", L"1u"}, L"", L".tran 0 10m 0 1u"},
        {{L"10m", L"1m", L""}, L"", L".tran 0 10m 1m"},
        {{L"", L"", L""}, L".tran 1", L".tran"},
        {startup, L".tran 1m ; keep", L".tran 10m startup ; keep"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildTranCommand(c.form, c.text), c.built);

    // With two or more numbers the second is the stop time. The first, 1n, has no place in what is
    // read back, so building the command again writes 0 there.
    TranForm read = ParseTranCommand(RecognizeCommand(L".tran 1n 10m 0 1u"));
    EXPECT_EQ(read.stop, L"10m");
    EXPECT_EQ(read.start, L"0");
    EXPECT_EQ(read.maxStep, L"1u");
    EXPECT_EQ(BuildTranCommand(read, L""), L".tran 0 10m 0 1u");
    // A lone number is the stop time, and start and largest step stay empty.
    read = ParseTranCommand(RecognizeCommand(L".tran 1m startup"));
    EXPECT_EQ(read.stop, L"1m");
    EXPECT_TRUE(read.start.empty() && read.maxStep.empty());
    EXPECT_TRUE(read.startup);
    EXPECT_FALSE(read.uic);
    // Reading treats skipbp as uic. It also looks for whole words, so "quick" does not set the
    // flag here, unlike the substring search in UpdateFlag.
    EXPECT_TRUE(ParseTranCommand(RecognizeCommand(L".tran 1m skipbp")).uic);
    EXPECT_FALSE(ParseTranCommand(RecognizeCommand(L".tran 1m quick")).uic);
    // The numbers end at the first token that is not one. The 10m behind x is therefore not seen,
    // 1n counts as a lone number, and the syntax line shown is the one for the short form.
    read = ParseTranCommand(RecognizeCommand(L".tran 1n x 10m"));
    EXPECT_EQ(read.stop, L"1n");
    EXPECT_EQ(TranSyntax(read).syntax, L"Syntax:  .tran <Tstop> [<option> [<option>] ...]");
}

TEST(CommandEditorForms, FrequencyResponseBuildAndParse) {
    // The two times are found by their names, so they may come in either order, and skipbp is read
    // as uic again.
    FraForm form = ParseFraCommand(RecognizeCommand(L".fra dtmax=1u tstart=1m skipbp"));
    EXPECT_EQ(form.start, L"1m");
    EXPECT_EQ(form.maxStep, L"1u");
    EXPECT_TRUE(form.uic);
    EXPECT_FALSE(form.startup);
    // Name, equals sign and value must form one token; with blanks between them the start stays
    // empty.
    EXPECT_TRUE(ParseFraCommand(RecognizeCommand(L".fra tstart = 1m")).start.empty());
    form.startup = true;
    // The builder has its own fixed order and writes uic where skipbp was read.
    EXPECT_EQ(BuildFraCommand(form, L".fra ; c"), L".fra dtmax=1u tstart=1m startup uic ; c");
    EXPECT_EQ(BuildFraCommand(FraForm{}, L""), L".fra");
}

TEST(CommandEditorForms, AcAndNoiseSweeps) {
    EXPECT_EQ(BuildAcCommand(AcForm{}, L""), L".ac oct ? ? ?");
    // For a list, the fields that otherwise hold the point count and the two frequencies take the
    // first list values instead.
    AcForm list = ParseAcCommand(RecognizeCommand(L".ac list 1k 2k 3k 4k"));
    EXPECT_EQ(list.sweep, 3);
    EXPECT_EQ(list.points, L"1k");
    list.points = L"5k";
    // The old text is passed in along with the form so that editing 1k to 5k keeps the tail of the
    // list: 4k lies beyond the three value fields and must still come out.
    EXPECT_EQ(BuildAcCommand(list, L".ac list 1k 2k 3k 4k"), L".ac list 5k 2k 3k 4k");
    // One value is enough for a list, so an empty one gets a single question mark where the other
    // sweeps get three.
    EXPECT_EQ(BuildAcCommand({3, L"", L"", L""}, L".ac list"), L".ac list ?");
    EXPECT_EQ(BuildAcCommand({1, L"10", L"1", L"1Meg"}, L".ac oct 1 ; c"), L".ac dec 10 1 1Meg ; c");
    // An unknown word must not pass for one of the four sweeps, which are numbered 0 to 3 for oct,
    // dec, lin and list.
    EXPECT_EQ(ParseAcCommand(RecognizeCommand(L".ac foo 1 2 3")).sweep, kNoSweepChosen);
    EXPECT_EQ(AcSyntax(3).labels[0], L"1st frequency point:");
    EXPECT_EQ(AcSyntax(2).labels[0], L"Number of points:");
    EXPECT_EQ(AcSyntax(kNoSweepChosen).syntax, L"Syntax:  .ac <oct, dec, lin> <Npoints> <StartFreq> <EndFreq>");

    // The output is read as one token with its blank. Split at the comma, "ref" would slide into
    // the place of the input.
    NoiseForm noise = ParseNoiseCommand(RecognizeCommand(L".noise V(out, ref) V1 dec 10 1 1Meg"));
    EXPECT_EQ(noise.output, L"V(out, ref)");
    EXPECT_EQ(noise.input, L"V1");
    EXPECT_EQ(noise.sweep, 1);
    EXPECT_EQ(noise.stopFreq, L"1Meg");
    EXPECT_EQ(BuildNoiseCommand(NoiseForm{}, L""), L".noise ? ? oct ? ? ?");
    const wchar_t* listText = L".noise V(out,ref) V1 list 1k 2k 3k 4k";
    // A noise list keeps its values beyond the form's fields from the old text, as .ac does.
    noise = ParseNoiseCommand(RecognizeCommand(listText));
    noise.points = L"5k";
    EXPECT_EQ(BuildNoiseCommand(noise, listText), L".noise V(out,ref) V1 list 5k 2k 3k 4k");
}

TEST(CommandEditorForms, DcSweepsBuildParseAndFollowTheCaret) {
    DcForm form;
    // The members are source, start, stop, increment and kind. Kind 0 is linear here and is
    // written without a word; 1 is oct and 3 is list.
    form.sweeps[0] = {L"V1", L"0", L"1", L"0.1", 0};
    form.sweeps[1] = {L"V2", L"1", L"10", L"5", 1};
    // The word oct goes before its source, and two blanks follow it, which the exact comparison
    // includes.
    EXPECT_EQ(BuildDcCommand(form, L".dc ; c"), L".dc V1 0 1 0.1 oct  V2 1 10 5 ; c");
    // In a list sweep the word comes after the source, and start, stop and increment serve as list
    // values. Empty ones are left out, except that a list without a first value gets a question
    // mark.
    form.sweeps[0] = {L"V1", L"1", L"", L"", 3};
    form.sweeps[1] = {L"V2", L"", L"", L"", 3};
    EXPECT_EQ(BuildDcCommand(form, L""), L".dc V1 list 1 V2 list ?");
    // The increment is optional, so it gets no question mark: the three stand for source, start
    // and stop.
    EXPECT_EQ(BuildDcCommand(DcForm{}, L""), L".dc ? ? ?");

    // The list runs until a token that is not a number, so V2 opens the second sweep. Just three
    // values fit the fields: the increment holds 3, and the 4 is passed over without upsetting the
    // sweep behind it.
    const DcParse read = ParseDcCommand(RecognizeCommand(L".dc V1 list 1 2 3 4 V2 0 1 0.1"), 0);
    EXPECT_EQ(read.form.sweeps[0].kind, 3);
    EXPECT_EQ(read.form.sweeps[0].source, L"V1");
    EXPECT_EQ(read.form.sweeps[0].increment, L"3");
    EXPECT_EQ(read.form.sweeps[1].kind, 0);
    EXPECT_EQ(read.form.sweeps[1].source, L"V2");
    EXPECT_EQ(read.form.sweeps[1].stop, L"1");
    EXPECT_EQ(read.form.sweeps[1].increment, L"0.1");
    EXPECT_EQ(read.form.sweeps[2].kind, kNoSweepChosen);
    EXPECT_TRUE(read.form.sweeps[2].source.empty());
    const DcParse oct = ParseDcCommand(RecognizeCommand(L".dc oct V1 1 10 5"), 0);
    EXPECT_EQ(oct.form.sweeps[0].kind, 1);
    EXPECT_EQ(oct.form.sweeps[0].source, L"V1");

    struct Case {
        const wchar_t* text;
        std::size_t caret;
        int tab;
    };
    // The tab follows the sweep the caret is in. At 14 the caret still touches the end of 0.1 and
    // belongs to the first sweep. One blank further, at 15, the next token typed would start the
    // second, so its tab is chosen.
    const Case cases[] = {
        {L".dc V1 0 1 0.1", 14, 0},
        {L".dc V1 0 1 0.1 ", 15, 1},
        {L".dc V1 0 1 0.1 V2 0 1 1 ", 24, 2},
        {L".dc V1 0 1 0.1 V2 0 1 1", 20, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDcCommand(RecognizeCommand(c.text), c.caret).sweepTab, c.tab) << c.caret;
    EXPECT_EQ(DcSyntax(1, 1).labels[2], L"Number of points per octave:");
    EXPECT_EQ(DcSyntax(1, 0).syntax, L"Syntax:  .dc <Source1> [<oct,dec,lin>] <Start> <Stop> [<Incr>] [<source2> ...]");
}

TEST(CommandEditorForms, TransferFunction) {
    const TfForm form = ParseTfCommand(RecognizeCommand(L".tf V(out, ref) V1"));
    EXPECT_EQ(form.output, L"V(out, ref)");
    EXPECT_EQ(form.source, L"V1");
    EXPECT_EQ(BuildTfCommand(TfForm{}, L".tf ; c"), L".tf ? ? ; c");
    // Recognition accepts the same loose spelling as IsDotKeyword, with blanks in front. A
    // directive that is no analysis gives kAnalysisNone.
    EXPECT_EQ(RecognizeCommand(L" ..TF V(out) V1").kind, kAnalysisTf);
    EXPECT_EQ(RecognizeCommand(L".options x").kind, kAnalysisNone);
}

TEST(CommandEditorCheck, MessagesAndTheSelectedToken) {
    struct Case {
        int tab;
        const wchar_t* text;
        const wchar_t* message; // empty: passes
        // The text the editor is to select: the token at fault, or nothing where the line simply
        // ends too early.
        const wchar_t* selected;
    };
    // The .dc rows show how the sweeps are told apart. "lin" is not taken as a sweep word before a
    // source, so it becomes the source and V1 stands where a start value is due. An increment may
    // be missing, and V2 then opens the next sweep. Text behind the third sweep is not checked, so
    // "junk" passes. The .fra tab accepts whatever it is given.
    const Case cases[] = {
        {kAnalysisTran, L".tran 1 2 3 4 5", L"Too many nummeric arguments.", L"5"},
        {kAnalysisTran, L".tran 1m load", L"", L""},
        {kAnalysisTran, L"..tran 1m uic", L"", L""},
        {kAnalysisTran, L",tran 1m", L"", L""},
        {kAnalysisTran, L".tran 1m ; nonsense", L"", L""},
        {kAnalysisTran, L".tran 1m\n+ foo", L"Unrecognized flag \"foo\"", L"foo"},
        {kAnalysisTran, L".tran ?", L"Missing stop time.", L"?"},
        {kAnalysisTran, L".ac oct 10 1 1k", L"Expected \".tran...\"", L".ac"},
        {kAnalysisAc, L".ac oct 10 1 1Meg", L"", L""},
        {kAnalysisAc, L".ac", L"Missing sweep name(oct, dec, lin, or list)", L""},
        {kAnalysisAc, L".ac foo 1 2 3", L"Unrecognized sweep \"foo\"", L"foo"},
        {kAnalysisAc, L".ac oct ? ? ?", L"Missing start frequency.", L"?"},
        {kAnalysisAc, L".ac dec 10 1", L"Missing stop frequency.", L""},
        {kAnalysisAc, L".ac list 1k", L"", L""},
        {kAnalysisDc, L".dc", L"Missing source name", L""},
        {kAnalysisDc, L".dc lin V1 0 5 0.1", L"Missing start value", L"V1"},
        {kAnalysisDc, L".dc V1 0 1 0.1 ? 0 1", L"Missing source2 name", L"?"},
        {kAnalysisDc, L".dc V1 list 1 2 V2 0 1", L"", L""},
        {kAnalysisDc, L".dc V1 list", L"Missing list value", L""},
        {kAnalysisDc, L".dc V1 0 1 V2 list x", L"Missing list value for source2.", L"x"},
        {kAnalysisDc, L".dc V1 0", L"Missing stop value.", L""},
        {kAnalysisDc, L".dc V1 0 1 V2 V3 0 1 V4 x", L"Missing start value for source2.", L"V3"},
        {kAnalysisDc, L".dc oct V1 1 10 5 V2 0 1 V3 0 1 junk", L"", L""},
        {kAnalysisNoise, L".noise V(out) V1 dec 10 1 1Meg", L"", L""},
        {kAnalysisNoise, L".noise ?", L"Expected output.", L"?"},
        {kAnalysisNoise, L".noise V(out, ref)", L"Expected input.", L""},
        {kAnalysisNoise, L".noise V(out) V1 dec 10 1", L"Expected stop frequency.", L""},
        {kAnalysisNoise, L".noise V(out) V1 list", L"Expected frequency after list.", L""},
        {kAnalysisTf, L".tf V(out, ref) V1", L"", L""},
        {kAnalysisTf, L".tf V(out)", L"Expected source.", L""},
        {kAnalysisOp, L".op x", L"Unexpected text after .op: x", L"x"},
        {kAnalysisOp, L" .op ; x", L"", L""},
        {kAnalysisFra, L"anything", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // The open tab decides which command is expected, so a correct .ac line still fails on the
        // .tran tab.
        const CommandCheck check = SyntaxIsOK(c.tab, c.text);
        EXPECT_EQ(check.ok, c.message[0] == 0);
        EXPECT_EQ(check.message, c.message);
        if (!check.ok) {
            // The caret counts in the joined logical line, not in the raw text. In ".tran 1m\n+
            // foo" the word foo is at 9 after joining but at 11 as typed, so cutting it from the
            // raw text would select the wrong letters.
            EXPECT_EQ(FirstLogicalLine(c.text).substr(check.caretStart, check.caretLength), c.selected);
        }
    }
}

TEST(StepEditorText, ParseBuildAndCheck) {
    StepParse read = ParseStepCommand(L".step param R 1k 10k 1k");
    EXPECT_TRUE(read.isStep && read.hasFields);
    EXPECT_EQ(read.form.kind, 0);
    EXPECT_EQ(read.form.name, L"R");
    EXPECT_EQ(read.form.increment, L"1k");
    EXPECT_EQ(ParseStepCommand(L".step oct param C 1p 1n 10").form.kind, 1);
    EXPECT_EQ(ParseStepCommand(L".step lin param C 1p 1n 1p").form.kind, 0);
    EXPECT_FALSE(ParseStepCommand(L".tran 1m").isStep);
    // The word dec is read before the missing "param" stops the parse, so the kind is known
    // although there are no fields.
    const StepParse dec = ParseStepCommand(L".step dec x");
    EXPECT_TRUE(dec.isStep && !dec.hasFields);
    EXPECT_EQ(dec.form.kind, 2);

    const wchar_t* listText = L".step param X list 1 2 3 4 5";
    read = ParseStepCommand(listText);
    EXPECT_EQ(read.form.kind, 3);
    EXPECT_EQ(read.form.stop, L"2");
    read.form.start = L"7";
    // Start, stop and increment replace the first three list values, and 4 and 5 come from the old
    // text. The double blank marks where the two parts join.
    EXPECT_EQ(BuildStepCommand(read.form, listText), L".step param X list 7 2 3  4 5");
    // Building again from its own result changes nothing: the double blank must not grow with each
    // edit, and the comment stays.
    EXPECT_EQ(BuildStepCommand(read.form, L".step param X list 7 2 3  4 5 ; c"), L".step param X list 7 2 3  4 5 ; c");
    EXPECT_EQ(BuildStepCommand({0, L"R", L"", L"10k", L"1k"}, L".step ; c"), L".step param R ? 10k 1k ; c");
    // A missing name leaves an empty place with a blank on each side, whereas a missing start or
    // end value gets a question mark.
    EXPECT_EQ(BuildStepCommand({0, L"", L"1", L"2", L"3"}, L""), L".step param  1 2 3");
    EXPECT_EQ(BuildStepCommand({2, L"C", L"1p", L"", L"10"}, L""), L".step dec param C 1p ? 10");
    EXPECT_EQ(StepSyntax(2).labels[2], L"Number of points per decade:");
    EXPECT_EQ(StepSyntax(3).syntax, L"Syntax:  .step param <Name> list <value1> [<value2> [<value3> [...]]]");

    struct Case {
        const wchar_t* text;
        const wchar_t* message;
    };
    // A list may follow "lin" but not "oct", where a start value is required. A number cannot be
    // the parameter's name, and the increment may be left out.
    const Case cases[] = {
        {L".step oct param X list 1 2", L"Expected start value."},
        {L".step", L"Expected more text after .param."},
        {L".step param", L"Expected parameter name to step."},
        {L".step param 10 1 2 3", L"Expected parameter name to step."},
        {L".step x", L"Expected \"param\""},
        {L".step param X list", L"Expected list of value(s)."},
        {L".step param X 1", L"Expected end value."},
        {L".tran 1m", L"Expected \".step\""},
        {L".step lin param X list 1", L""},
        {L",step param X 1 2", L""},
    };
    for (const Case& c : cases) {
        const CommandCheck check = StepSyntaxIsOK(c.text);
        EXPECT_EQ(check.message, c.message) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(check.ok, c.message[0] == 0);
    }
}

} // namespace
} // namespace tarvex
