/*
 * Converts a sweep form to its .step command text and back, and checks typed text. A kind number
 * ties the parts together: 0 linear, 1 octave, 2 decade, 3 list. Reading and checking walk the
 * first logical line word by word and must agree on the word order that building writes. Building
 * also reads the current text, since the form holds neither the trailing comment nor the list
 * values past the third.
 */
#include "documents/data/step_directive_form.h"

#include "documents/data/command_text.h"
#include "engine/core/string_utils.h"

namespace tarvex {

FormSyntax StepSyntax(int kind) {
    static constexpr wchar_t kSweepSyntax[] =
        L"Syntax:  .step <oct, dec> param <Name> <Start Value> <Stop Value> <No. Points>";
    switch (kind) {
    case 0:
        return {L"Syntax:  .step param <Name> <Start Value> <Stop Value> <Increment>",
                {L"Start value:", L"Stop value:", L"Increment:"}};
    case 1: return {kSweepSyntax, {L"Start value:", L"Stop value:", L"Number of points per octave:"}};
    case 2: return {kSweepSyntax, {L"Start value:", L"Stop value:", L"Number of points per decade:"}};
    case 3:
        return {L"Syntax:  .step param <Name> list <value1> [<value2> [<value3> [...]]]",
                {L"1st value:", L"2nd value:", L"3rd value:"}};
    default: return {kSweepSyntax, {L"Start value:", L"Stop value:", L"Increment:"}};
    }
}

std::wstring BuildStepCommand(const StepForm& form, const std::wstring& commandText) {
    // A question mark holds the place of a missing value; with the start empty and the stop 5, a
    // plain gap would make 5 read back as the start.
    const std::wstring start = form.start.empty() ? std::wstring(L"?") : form.start;
    std::wstring command;
    if (form.kind == 3) {
        // The values after the third stay as they stand, blanks included.
        const std::wstring line = FirstLogicalLine(commandText.c_str());
        const wchar_t* cursor = line.c_str();
        std::wstring token;
        NextCommandWord(&cursor, token);
        // Skips six words: param, the name, list and three values. For ".step param R list 1 2 3 4
        // 5" the cursor then stands before the 4.
        for (int k = 1; k < 7; ++k) NextCommandToken(&cursor, token);
        // One blank of those before the tail is kept, so that rebuilding again does not add another.
        if (IsCommandBlank(*cursor))
            while (IsCommandBlank(cursor[1])) ++cursor;
        command = L".step param " + form.name + L" list " + start + L" " + form.stop + L" " + form.increment + L" " +
                  cursor;
    } else {
        const std::wstring stop = form.stop.empty() ? std::wstring(L"?") : form.stop;
        const wchar_t* head = form.kind == 1 ? L".step oct param " : form.kind == 2 ? L".step dec param " : L".step param ";
        command = head + form.name + L" " + start + L" " + stop + L" " + form.increment;
    }
    // Empty last fields leave blanks at the end; they go before the comment is joined on with a
    // single blank.
    command = TrimmedRight(command);
    const std::wstring comment = CommandComment(commandText);
    if (!comment.empty()) command += L" " + comment;
    return command;
}

StepParse ParseStepCommand(const wchar_t* commandText) {
    StepParse parse;
    const std::wstring line = FirstLogicalLine(commandText);
    const wchar_t* cursor = line.c_str();
    std::wstring token;
    NextCommandWord(&cursor, token);
    if (!IsDotKeyword(token, L"step")) return parse;
    parse.isStep = true;
    NextCommandToken(&cursor, token);
    bool listPossible = true;
    int kind = 0;
    if (EqualsNoCase(token.c_str(), L"lin")) {
        NextCommandToken(&cursor, token);
    } else if (EqualsNoCase(token.c_str(), L"oct") || EqualsNoCase(token.c_str(), L"dec")) {
        kind = EqualsNoCase(token.c_str(), L"oct") ? 1 : 2;
        // After oct or dec the word list has no special meaning and is taken as the start value.
        listPossible = false;
        NextCommandToken(&cursor, token);
    }
    if (EqualsNoCase(token.c_str(), L"param")) {
        parse.hasFields = true;
        NextCommandToken(&cursor, parse.form.name);
        NextCommandToken(&cursor, token);
        if (listPossible) {
            kind = 0;
            if (EqualsNoCase(token.c_str(), L"list")) {
                kind = 3;
                NextCommandToken(&cursor, token);
            }
        }
        // The word after the name or, for a list, the one after list: ".step param R list 1 2 3 4"
        // gives kind 3 with 1, 2 and 3, and the 4 stays out of the form.
        parse.form.start = token;
        NextCommandToken(&cursor, parse.form.stop);
        NextCommandToken(&cursor, parse.form.increment);
    }
    parse.form.kind = kind;
    return parse;
}

CommandCheck StepSyntaxIsOK(const wchar_t* commandText) {
    CheckedLineReader in(FirstLogicalLine(commandText));
    if (!IsDotKeyword(in.CommandWord(), L"step")) return in.Fail(L"Expected \".step\"");
    bool listPossible = true;
    const std::wstring& token = in.Command();
    if (EqualsNoCase(token.c_str(), L"lin")) {
        in.Command();
    } else if (EqualsNoCase(token.c_str(), L"oct") || EqualsNoCase(token.c_str(), L"dec")) {
        listPossible = false;
        in.Command();
    } else if (token.empty()) {
        return in.Fail(L"Expected more text after .param.");
    }
    // Token() gives the word the last Command() moved to, so one test serves param straight after
    // .step and param after lin, oct or dec.
    if (!EqualsNoCase(in.Token().c_str(), L"param")) return in.Fail(L"Expected \"param\"");
    const std::wstring& name = in.Command();
    if (name.empty() || LooksNumeric(name.c_str())) return in.Fail(L"Expected parameter name to step.");
    const bool list = EqualsNoCase(in.Command().c_str(), L"list");
    if (listPossible && list) {
        if (!LooksNumeric(in.Command().c_str())) return in.Fail(L"Expected list of value(s).");
        return {};
    }
    if (!LooksNumeric(in.Token().c_str())) return in.Fail(L"Expected start value.");
    if (!LooksNumeric(in.Command().c_str())) return in.Fail(L"Expected end value.");
    // The increment or point count is not asked for, so ".step param R 1 10" passes.
    return {};
}

} // namespace tarvex
