// The sheet that edits one .lib or .inc statement of a directive: the statement
// field, the library/include choice that rewrites its keyword, a file browser
// and a button that opens the named file in a netlist window. It edits its
// owner's active line and writes it back on OK (code 1); Cancel ends with 0.
#pragma once

#include "dialogs/line_editors.h"

#include <QDialog>

#include <functional>
#include <string>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvex {

namespace platform {
class Document;
}

class LibIncEditor : public QDialog {
public:
    explicit LibIncEditor(QWidget* parent = nullptr);

    void UpdateGUIfromData();
    void controlTextDidChange();
    void OnRadioButtons();
    void OnBrowse();
    void OnOpen();
    void OnOK();

    // Row 0 library, 1 include; -1 when neither is chosen.
    int SelectedRow() const;

    ActiveLineOwner* m_owner = nullptr;
    // The folder the browser starts in (the schematic's), or empty.
    std::wstring m_topHierarchyDir;

    QLineEdit* m_textStatement = nullptr;
    QPushButton* m_buttonOpen = nullptr;
    QPushButton* m_buttonBrowse = nullptr;
    QRadioButton* m_library = nullptr;
    QRadioButton* m_include = nullptr;
    QButtonGroup* m_radiobuttons = nullptr;

private:
    void SelectRow(int row);
    void EnableFileButtons(bool enable);
};

// How a netlist window already open for a statement's file takes the file again.
// The netlist window registers it; it is called only for a window without
// unsaved edits, so reloading never throws edits away.
void SetLibIncReloadSlot(std::function<void(platform::Document&)> reload);

} // namespace tarvex
