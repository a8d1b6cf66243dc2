/*
 * Keeps a .step command line and a form of its parts in agreement. Typing in the command line
 * parses it into the fields and the kind of sweep; editing a field or picking a kind builds the
 * line again from the form. Both paths end in SetSyntax, which fits the help line and the captions
 * to the kind. OK checks the command line, not the fields.
 */
#include "dialogs/dot_step_editor.h"

#include "dialogs/grid_rows.h"
#include "documents/data/step_directive_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

#include <string>

namespace tarvex {

DotStepEditor::DotStepEditor(QWidget* ownerWindow) : ActiveLineSheet(ownerWindow) {
    setObjectName(QStringLiteral("DotStepEditor"));
    setWindowTitle(QStringLiteral(".step a Parameter"));
    auto* grid = new QGridLayout;
    m_combo = new QComboBox(this);
    // The position in this list is the kind number that StepSyntax and BuildStepCommand receive
    // and ParseStepCommand returns, so the order must match theirs: Decade is 2, List is 3.
    m_combo->addItems({QStringLiteral("Linear"), QStringLiteral("Octave"), QStringLiteral("Decade"),
                       QStringLiteral("List")});
    m_combo->setPlaceholderText(QStringLiteral("?"));
    m_combo->setCurrentIndex(0);
    m_textParamName = new QLineEdit(this);
    m_textStartValue = new QLineEdit(this);
    m_textStopValue = new QLineEdit(this);
    m_textIncrement = new QLineEdit(this);
    m_labelStartValue = new QLabel(QStringLiteral("Start value:"), this);
    m_labelStopValue = new QLabel(QStringLiteral("Stop value:"), this);
    m_labelIncrement = new QLabel(QStringLiteral("Increment:"), this);
    AddGridRows(grid, {{new QLabel(QStringLiteral("Name of parameter to sweep:"), this), m_textParamName},
                       {new QLabel(QStringLiteral("Type of sweep:"), this), m_combo},
                       {m_labelStartValue, m_textStartValue},
                       {m_labelStopValue, m_textStopValue},
                       {m_labelIncrement, m_textIncrement}});
    m_syntaxHelp = new QLabel(this);
    m_syntaxHelp->setObjectName(QStringLiteral("syntaxHelp"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_syntaxHelp);
    layout->addWidget(m_textStatement);
    layout->addWidget(buttons);
    resize(560, 280);

    // textEdited and activated fire for the user's own changes, not for setText or
    // setCurrentIndex, so the two handlers can fill each other's widgets without calling each
    // other in a loop.
    connect(m_textStatement, &QLineEdit::textEdited, this, [this] { CommandLineChanged(); });
    for (QLineEdit* field : {m_textParamName, m_textStartValue, m_textStopValue, m_textIncrement})
        connect(field, &QLineEdit::textEdited, this, [this] { UpdateCommand(); });
    connect(m_combo, &QComboBox::activated, this, [this] { UpdateCommand(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

void DotStepEditor::UpdateGUIfromData() {
    ShowActiveLine();
    CommandLineChanged();
}

void DotStepEditor::SetSyntax() {
    const FormSyntax syntax = StepSyntax(m_combo->currentIndex());
    m_syntaxHelp->setText(QString::fromStdWString(syntax.syntax));
    m_labelStartValue->setText(QString::fromStdWString(syntax.labels[0]));
    m_labelStopValue->setText(QString::fromStdWString(syntax.labels[1]));
    m_labelIncrement->setText(QString::fromStdWString(syntax.labels[2]));
}

void DotStepEditor::UpdateCommand() {
    const StepForm form{m_combo->currentIndex(), m_textParamName->text().toStdWString(),
                        m_textStartValue->text().toStdWString(), m_textStopValue->text().toStdWString(),
                        m_textIncrement->text().toStdWString()};
    ShowCommandText(BuildStepCommand(form, CommandText()));
    SetSyntax();
}

void DotStepEditor::CommandLineChanged() {
    const StepParse parse = ParseStepCommand(CommandText().c_str());
    // Text that does not parse as a .step command leaves the fields and the kind as they were.
    // When hasFields is false, the kind alone changes.
    if (parse.isStep) {
        if (parse.hasFields) {
            m_textParamName->setText(QString::fromStdWString(parse.form.name));
            m_textStartValue->setText(QString::fromStdWString(parse.form.start));
            m_textStopValue->setText(QString::fromStdWString(parse.form.stop));
            m_textIncrement->setText(QString::fromStdWString(parse.form.increment));
        }
        // Must come before SetSyntax, which reads the kind back from the combo box. Index -1 would
        // select nothing and show the "?" placeholder.
        m_combo->setCurrentIndex(parse.form.kind);
    }
    SetSyntax();
}

bool DotStepEditor::SyntaxIsOK() { return AcceptCheck(StepSyntaxIsOK(CommandText().c_str())); }

void DotStepEditor::OnOK() {
    // A refused check leaves the sheet open with its text, so the user can go on editing.
    if (!SyntaxIsOK()) return;
    WriteBackAndEnd();
}

void DotStepEditor::ClearFields() {
    // These calls emit neither textEdited nor activated, so clearing does not build a command from
    // half-emptied fields.
    m_combo->setCurrentIndex(0);
    for (QLineEdit* field : {m_textParamName, m_textStartValue, m_textStopValue, m_textIncrement, m_textStatement})
        field->clear();
}

} // namespace tarvex
