// The form of the .step editor: a parameter swept linearly (lin, the default),
// by octaves or decades (oct, dec) or over a list. The fields make the command
// text, a command text fills the fields, and the check tells what is missing.
// Only the `param` form of .step is known here.
#pragma once

#include "documents/data/analysis_forms.h"
#include "documents/data/command_check.h"

#include <string>

namespace tarvex {

// Popup items lin, oct, dec, list (0-3); kNoSweepChosen when none is chosen.
struct StepForm {
    int kind = 0;
    std::wstring name, start, stop, increment;
};

FormSyntax StepSyntax(int kind);
// The command the fields make; the current text gives its comment, and for a
// list the values past the third.
std::wstring BuildStepCommand(const StepForm& form, const std::wstring& commandText);

// What a command text puts into the form: nothing for a text that is no .step
// command; the kind alone when no `param` follows the sweep word.
struct StepParse {
    bool isStep = false;
    bool hasFields = false;
    StepForm form;
};
StepParse ParseStepCommand(const wchar_t* commandText);

CommandCheck StepSyntaxIsOK(const wchar_t* commandText);

} // namespace tarvex
