// The .step editor: the command text, the parameter's name, three values and
// the kind of sweep (lin, oct, dec, list) with its syntax line. Typing in the
// command text fills the fields; editing a field or choosing a kind rebuilds
// the text. OK checks the text and asks whether to keep a faulty one.
#pragma once

#include "dialogs/active_line_sheet.h"

class QComboBox;
class QLabel;

namespace tarvex {

class DotStepEditor : public ActiveLineSheet {
public:
    explicit DotStepEditor(QWidget* ownerWindow);

    void UpdateGUIfromData();
    void CommandLineChanged();
    void UpdateCommand();
    void SetSyntax();
    bool SyntaxIsOK();
    void OnOK();
    void ClearFields() override;

    QLineEdit* m_textParamName = nullptr;
    QLineEdit* m_textStartValue = nullptr;
    QLineEdit* m_textStopValue = nullptr;
    QLineEdit* m_textIncrement = nullptr;
    QLabel* m_labelStartValue = nullptr;
    QLabel* m_labelStopValue = nullptr;
    QLabel* m_labelIncrement = nullptr;
    QLabel* m_syntaxHelp = nullptr;
    QComboBox* m_combo = nullptr;
};

} // namespace tarvex
