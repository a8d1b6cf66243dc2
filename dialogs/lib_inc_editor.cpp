/*
 * Edits one statement line in a small dialog whose text field and .lib/.inc choice follow each
 * other. Typing makes controlTextDidChange work out the statement's kind and set the radio buttons
 * and file buttons from it; clicking a radio button goes the other way and rewrites the text. Both
 * directions listen to signals that Qt raises for user actions only, so neither sets off the
 * other, and code that sets the text itself must bring the buttons up to date where that matters.
 * The opener sets m_owner before UpdateGUIfromData, and the text goes back into the owner's line
 * in OnOK.
 */
#include "dialogs/lib_inc_editor.h"

#include "dialogs/dialog_alerts.h"
#include "documents/data/file_name_quoting.h"
#include "documents/data/netlist_active_line.h"
#include "engine/core/dstring.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"
#include "platform/document.h"
#include "platform/file_panels.h"
#include "platform/path_text.h"
#include "platform/sheets.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>
#include <utility>

namespace tarvex {

namespace {

// A function-local static is built on first use, so registering the slot does not depend on the
// order in which globals are constructed. The reference serves both the setter and OnOpen, which
// tests it because the slot is empty until something registers.
std::function<void(platform::Document&)>& LibIncReloadSlot() {
    static std::function<void(platform::Document&)> slot;
    return slot;
}

} // namespace

void SetLibIncReloadSlot(std::function<void(platform::Document&)> reload) { LibIncReloadSlot() = std::move(reload); }

LibIncEditor::LibIncEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LibIncEditor"));
    setWindowTitle(QStringLiteral("Library or Include Statement"));
    auto* layout = new QVBoxLayout(this);
    m_textStatement = new QLineEdit(this);
    m_textStatement->setObjectName(QStringLiteral("statementField"));
    layout->addWidget(m_textStatement);
    auto* row = new QHBoxLayout;
    m_library = new QRadioButton(QStringLiteral(".lib"), this);
    m_library->setObjectName(QStringLiteral("libraryButton"));
    m_include = new QRadioButton(QStringLiteral(".inc"), this);
    m_include->setObjectName(QStringLiteral("includeButton"));
    m_radiobuttons = new QButtonGroup(this);
    // The button ids are the rows of SelectedRow, and a row is always one less than its statement
    // kind: .inc has id 1 and kind 2.
    m_radiobuttons->addButton(m_library, 0);
    m_radiobuttons->addButton(m_include, 1);
    m_buttonBrowse = new QPushButton(QStringLiteral("Browse"), this);
    m_buttonBrowse->setObjectName(QStringLiteral("browseButton"));
    m_buttonOpen = new QPushButton(QStringLiteral("Open"), this);
    m_buttonOpen->setObjectName(QStringLiteral("openButton"));
    row->addWidget(m_library);
    row->addWidget(m_include);
    row->addStretch(1);
    row->addWidget(m_buttonBrowse);
    row->addWidget(m_buttonOpen);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Push buttons in a QDialog are auto-default, so a focused one would take the Return key.
    // Turning that off here leaves Return to OK.
    for (QPushButton* button : {m_buttonBrowse, m_buttonOpen, cancel}) button->setAutoDefault(false);

    // The window grows only sideways, up to five times its first width.
    adjustSize();
    setMinimumSize(size());
    setMaximumSize(width() * 5, height());

    connect(m_textStatement, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    // idClicked comes from clicks only, so the setChecked calls in SelectRow do not run
    // OnRadioButtons and rewrite text the user is still typing.
    connect(m_radiobuttons, &QButtonGroup::idClicked, this, [this] { OnRadioButtons(); });
    connect(m_buttonBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_buttonOpen, &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
}

// checkedId gives -1 while no button is checked, which OnRadioButtons treats as no choice.
int LibIncEditor::SelectedRow() const { return m_radiobuttons->checkedId(); }

void LibIncEditor::SelectRow(int row) {
    // An exclusive group cannot show no choice; it lets go while both are cleared.
    m_radiobuttons->setExclusive(false);
    // A row of -1 matches neither test and clears both buttons.
    m_library->setChecked(row == 0);
    m_include->setChecked(row == 1);
    m_radiobuttons->setExclusive(true);
}

void LibIncEditor::EnableFileButtons(bool enable) {
    m_buttonBrowse->setEnabled(enable);
    m_buttonOpen->setEnabled(enable);
}

// The trimming is done on the owner's line itself, not on a copy, so it remains even after Cancel.
// Without an owner, a line or text in the line, the field starts empty.
void LibIncEditor::UpdateGUIfromData() {
    DString* line = m_owner ? m_owner->TheActiveLine() : nullptr;
    if (line) {
        line->TrimRight();
        line->TrimLeft();
    }
    m_textStatement->setText(QString::fromWCharArray(line && line->m_str ? line->m_str : L""));
    // setText does not raise textEdited, so the buttons have to be set from the new text by hand.
    controlTextDidChange();
}

// Runs on each user edit. A recognised .inc statement has kind 2, so row 1 is selected and Browse
// and Open are enabled; text of neither kind clears the choice and disables both.
void LibIncEditor::controlTextDidChange() {
    const int kind = LibIncStatementKind(m_textStatement->text().toStdWString());
    SelectRow(kind - 1);
    EnableFileButtons(kind != kLibIncNone);
}

void LibIncEditor::OnRadioButtons() {
    const int row = SelectedRow();
    if (row < 0) {
        EnableFileButtons(false);
        return;
    }
    const std::wstring text = m_textStatement->text().toStdWString();
    // The text is rewritten only if its kind differs from the clicked row, so clicking .inc on a
    // statement that already is one leaves it exactly as typed. Otherwise row 1 asks
    // LibIncWithKind for kind 2.
    if (LibIncStatementKind(text) != row + 1)
        m_textStatement->setText(QString::fromStdWString(LibIncWithKind(TrimTextBlanks(text), row + 1)));
    EnableFileButtons(true);
}

void LibIncEditor::OnBrowse() {
    const std::wstring text = m_textStatement->text().toStdWString();
    const int kind = LibIncStatementKind(TrimTextBlanks(text));
    const std::wstring current = LibIncStatementName(text);
    auto* panel = new QFileDialog(this);
    panel->setObjectName(QString::fromLatin1(platform::kOpenPanelName));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setWindowTitle(kind == kLibIncLibrary   ? QStringLiteral("Browse for .lib file")
                          : kind == kLibIncInclude ? QStringLiteral("Browse for .inc file")
                                                   : QStringLiteral("Browse"));
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (!m_topHierarchyDir.empty()) panel->setDirectory(QString::fromStdWString(m_topHierarchyDir));
    // Only the file name is preselected, without its folder, so the panel stays in the directory
    // set just above.
    if (!current.empty()) panel->selectFile(QString::fromWCharArray(PathFileName(current.c_str())));
    // The result arrives in this callback after OnBrowse has returned. The selection is copied
    // before the panel is scheduled for deletion, and the deletion comes before the early return
    // so that a cancelled panel is released too.
    platform::BeginSheet(panel, this, [this, panel](int code) {
        const QStringList files = panel->selectedFiles();
        panel->deleteLater();
        if (code != QDialog::Accepted || files.isEmpty()) return;
        // The kind comes from the radio buttons at the moment of acceptance, not from the text. As
        // setText raises no textEdited, the buttons keep the state they had.
        m_textStatement->setText(QString::fromStdWString(LibIncForChosenFile(files.front().toStdWString(),
                                                                             SelectedRow() + 1)));
    });
}

// Resolves the name in the statement to an existing file, then either deals with the window that
// already shows it or opens a netlist window. Each failure ends in an alert and leaves this dialog
// open with its text unchanged.
void LibIncEditor::OnOpen() {
    const std::wstring name = LibIncFileToOpen(m_textStatement->text().toStdWString());
    // The file a run of the schematic reads: a relative name in the library's
    // folders, then beside the schematic, as the netlist window finds it; else as written.
    std::wstring resolved = FindIncludeFile(name, m_topHierarchyDir, {g_libCmpPath, g_libSubPath});
    if (resolved.empty()) resolved = name;
    const std::filesystem::path found = platform::PathFromText(resolved);
    // The check covers both outcomes of the search, since a name that was not resolved is tried as
    // written, relative to the working directory.
    if (!FileExists(resolved.c_str())) {
        ShowAlertWithText(L"Couldn't find any hierarchical resolution of:  \"%ls\"", name);
        return;
    }
    // With an error code argument, absolute reports a failure through it instead of throwing out
    // of the click handler.
    std::error_code ignored;
    const std::filesystem::path path = std::filesystem::absolute(found, ignored);
    ShellDocuments* shell = ShellDocuments::Shared();
    if (platform::Document* open = shell ? shell->DocumentForPath(path, true) : nullptr) {
        // Unsaved edits in that window stay: only an unedited window takes the file again.
        if (!open->IsEdited() && LibIncReloadSlot()) LibIncReloadSlot()(*open);
        // The alert is shown whether or not the window was reloaded, and the return keeps a second
        // window from being opened on the same path.
        ShowAlertWithText(L"You already have \"%ls\" open", name);
        return;
    }
    std::wstring error;
    // A missing shell takes the same route as a failed opening; error is then still empty when it
    // reaches OpenFailureReason.
    if (!shell || !shell->OpenDocumentAs(path, kNetlistDocument, false, &error))
        ShowAlertWithText(L"Trouble opening file %ls",
                          name + L": " + ShellDocuments::OpenFailureReason(path, error));
}

// The code is 1 even if the text was not changed or there was no line to write to, so it means
// accepted rather than modified. The line must be set before done, because the opener acts on the
// code.
void LibIncEditor::OnOK() {
    if (DString* line = m_owner ? m_owner->TheActiveLine() : nullptr) {
        line->Set(TrimTextBlanks(m_textStatement->text().toStdWString()).c_str());
    }
    done(1);
}

} // namespace tarvex
