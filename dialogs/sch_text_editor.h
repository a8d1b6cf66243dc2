// The sheet in which a schematic's free text is written or changed: a comment,
// only drawn, or a SPICE directive, which goes into the netlist. Besides the
// text it sets the justification, vertical drawing and font size. From the
// text's context menu the line under the cursor goes to the analysis command,
// library/include or .step editor and comes back edited; Return asks whether the
// text is done or a new line was meant.
//
// The opener fills m_editedTextObject (null for a new text), m_text (line feeds
// between lines), m_isSpiceDirective, m_justify, m_font and m_topHierarchyDir,
// then shows it (ShowSchTextEditor). Code 1: the text or a setting changed and
// the opener copies the four values into its record; 0: nothing changed.
#pragma once

#include "dialogs/line_editors.h"
#include "engine/core/dstring.h"
#include "shell/command_table.h"

#include <QDialog>
#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tarvex {

class LibIncEditor;
class OKorNewLine;
struct sText;

// A schematic text record's text as the editor shows it: CR LF and lone CRs as line feeds.
std::wstring TextRecordForEditor(const wchar_t* recordText);

class SchTextEditor : public QDialog, public ActiveLineOwner {
public:
    explicit SchTextEditor(QWidget* parent = nullptr);
    ~SchTextEditor() override;

    void UpdateGUIfromData();
    void OnOK();
    void OnCancel();
    void OnRadioButton();
    // Return typed without Control: ask whether the text is done.
    void OnReturn();
    void endOKorNewLine(int code);
    // The line that holds the insertion point into m_activeLine.
    void ActiveLine();
    DString* TheActiveLine() override { return &m_activeLine; }
    void OnSimulationCmdEditor();
    void OnLibIncEditor();
    void OnDotStepEditor();
    void endActiveLineEditor(int code);

    QPlainTextEdit* TextView() const { return m_textView; }
    QMenu* ContextMenu() const { return m_contextMenu; }
    // The commands of the text's context menu, one row each.
    CommandSet& Commands() { return m_commands; }
    OKorNewLine* ReturnQuestion() const { return m_theOKorNewLine; }
    LibIncEditor* LibIncSheet() const { return m_theLibIncEditor; }

    std::wstring m_text;
    const sText* m_editedTextObject = nullptr;
    bool m_isSpiceDirective = false;
    std::int32_t m_justify = 1;
    std::int32_t m_font = 2;
    std::wstring m_topHierarchyDir;

    DString m_activeLine;
    DString m_origActiveLine;
    std::size_t m_activeStart = 0;
    std::size_t m_activeEnd = 0;
    std::size_t m_CRlocation = 0;
    std::size_t m_CRlength = 0;

    QRadioButton* m_comment = nullptr;
    QRadioButton* m_directive = nullptr;
    QComboBox* m_justification = nullptr;
    QCheckBox* m_vertical = nullptr;
    QComboBox* m_fontSize = nullptr;
    QPushButton* m_OKbutton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTextAndSelect(std::size_t from, std::size_t length);

    QPlainTextEdit* m_textView = nullptr;
    QMenu* m_contextMenu = nullptr;
    CommandSet m_commands;
    OKorNewLine* m_theOKorNewLine = nullptr;     // owned as a child
    LibIncEditor* m_theLibIncEditor = nullptr;  // owned as a child
    QElapsedTimer m_lastTime;
    bool m_radioClicked = false;
    bool m_mouseAutoPositioned = false;
};

// Shows the editor on the window: the data before a reused editor begins, after a
// new one has begun; `done` receives the code.
void ShowSchTextEditor(SchTextEditor& editor, QWidget* window, bool isNew, std::function<void(int code)> done);

} // namespace tarvex
