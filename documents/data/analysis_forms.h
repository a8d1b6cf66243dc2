// The forms of the analysis command editor, one per analysis: what the fields
// of a form make of the command text (Build*: the current text gives its
// comment, and for list sweeps the values past the third), what a command text
// puts into the fields (Parse*: from a recognised command, fields of values
// absent from the text left empty), and the syntax line with the field labels.
// An empty value in a built command is "?" where a form says so; values are
// passed through as typed, never evaluated.
#pragma once

#include "documents/data/command_text.h"

#include <array>
#include <cstddef>
#include <string>

namespace tarvex {

// A sweep popup with no item chosen (it shows "?").
inline constexpr int kNoSweepChosen = -1;

// The syntax line of a form and the labels of its three value fields (empty
// where the form has none).
struct FormSyntax {
    std::wstring syntax;
    std::array<std::wstring, 3> labels;
};

struct TranForm {
    std::wstring stop, start, maxStep;
    bool startup = false, steady = false, nodiscard = false, uic = false;
};
FormSyntax TranSyntax(const TranForm& form);
std::wstring BuildTranCommand(const TranForm& form, const std::wstring& commandText);
TranForm ParseTranCommand(const RecognizedCommand& command);

struct FraForm {
    std::wstring start, maxStep;
    bool startup = false, uic = false;
};
FormSyntax FraSyntax();
std::wstring BuildFraCommand(const FraForm& form, const std::wstring& commandText);
FraForm ParseFraCommand(const RecognizedCommand& command);

// AC and NOISE sweeps: popup items oct, dec, lin, list (0-3).
struct AcForm {
    int sweep = 0;
    std::wstring points, startFreq, stopFreq;
};
FormSyntax AcSyntax(int sweep);
std::wstring BuildAcCommand(const AcForm& form, const std::wstring& commandText);
AcForm ParseAcCommand(const RecognizedCommand& command);

// DC sweeps: popup items lin, oct, dec, list (0-3).
struct DcSweep {
    std::wstring source, start, stop, increment;
    int kind = 0;
};
struct DcForm {
    std::array<DcSweep, 3> sweeps;
};
// The syntax for the sweep (0-2) whose tab is shown.
FormSyntax DcSyntax(int sweepTab, int kind);
std::wstring BuildDcCommand(const DcForm& form, const std::wstring& commandText);
// The fields, and the sweep tab that holds the insertion point `caret` of the
// command text (-1 when every sweep read ends before it).
struct DcParse {
    DcForm form;
    int sweepTab = -1;
};
DcParse ParseDcCommand(const RecognizedCommand& command, std::size_t caret);

struct NoiseForm {
    std::wstring output, input;
    int sweep = 0;
    std::wstring points, startFreq, stopFreq;
};
FormSyntax NoiseSyntax(int sweep);
std::wstring BuildNoiseCommand(const NoiseForm& form, const std::wstring& commandText);
NoiseForm ParseNoiseCommand(const RecognizedCommand& command);

struct TfForm {
    std::wstring output, source;
};
FormSyntax TfSyntax();
std::wstring BuildTfCommand(const TfForm& form, const std::wstring& commandText);
TfForm ParseTfCommand(const RecognizedCommand& command);

FormSyntax OpSyntax();

} // namespace tarvex
