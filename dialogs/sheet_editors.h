// The schematic's small editors on one item: the net name of a label with a
// preview of the label, the generic editor of a component's seven netlist
// attributes, the sheet shown for a part that cannot be edited, the editor of
// one attribute text of a component, and the line style of a drawn graphic.
// Each ends with 1 (apply) or 0 (nothing changed) and leaves the writing to its
// opener; the checks live in sheet_editor_rules.
#pragma once

#include "dialogs/small_questions.h"
#include "documents/data/sheet_editor_rules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tarvex {

struct sComp;
struct sFlag;

// A one-message sheet on an editor: its one button (or any key) dismisses it.
class EditorAlert : public SmallSheet {
public:
    explicit EditorAlert(QWidget* parent = nullptr, const QString& button = QStringLiteral("OK"));
    void UpdateGUIfromData() override;
    std::wstring m_message, m_info;
    QLabel *m_text = nullptr, *m_infoText = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The label as it will be drawn, beside the ground and common symbols.
class NetNameEditorView : public QWidget {
public:
    explicit NetNameEditorView(QWidget* parent = nullptr);
    std::wstring m_netName;  // at most 31 characters
    std::int32_t m_ioFlag = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class NetNameEditor : public SmallSheet {
public:
    explicit NetNameEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnOK();

    sFlag* m_flag = nullptr;   // null for a new label
    std::wstring m_name;
    std::int32_t m_ioflag = 0;
    std::wstring m_origName;
    std::int32_t m_origIoflag = 0;
    std::wstring m_alertMsg;

    QLineEdit* textField = nullptr;
    QComboBox* portType = nullptr;
    QRadioButton *m_ground = nullptr, *m_common = nullptr;
    NetNameEditorView* m_view = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPointer<EditorAlert> m_theDismissibleAlert;
    QPointer<VerifyWantBUSed> m_theVerifyWantBUSed;

protected:
    QWidget* AutoPositionTarget() const override;
    QLineEdit* KeyboardField() const override { return textField; }

private:
    void TextChanged();
    void UpdateView();
    void SetName(const QString& name);
};

// The seven attributes of a component's netlist line in a table: the value
// column edited, the visibility column toggled by a second click on a row.
class GenericComponentEditor : public SmallSheet {
public:
    explicit GenericComponentEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnOK();

    sComp* m_comp = nullptr;
    std::function<void()> m_snapShot;  // the owner's undo step, before the first change
    std::function<bool(const std::wstring& path)> m_openSymbol;  // opens a symbol file in its editor
    std::vector<AttributeRowState> m_attrState;
    bool m_modified = false;
    bool m_okToEditSymbolPath = false;
    int m_lastRowClicked = -1;
    bool m_lastClickActed = false; // the last click edited a value or toggled a visibility

    QLineEdit* m_symbolPath = nullptr;
    QTableWidget* m_tableView = nullptr;
    QLabel* m_desc = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPointer<EditorAlert> m_alert;

protected:
    QWidget* AutoPositionTarget() const override;

private:
    void Reload();
    void OnTableClick(int row, int column);
    void OnOpenSymbol();
    void SymbolPathEdited();
};

// For a library part described by its subcircuit: its description, its
// demonstration schematic and the maker's web search (hidden without an address).
class TVnoEditDialog : public SmallSheet {
public:
    explicit TVnoEditDialog(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;

    sComp* m_comp = nullptr;
    std::wstring m_path;          // the schematic the dialog is shown for
    std::wstring m_examples;      // the demonstration schematics' folder
    std::wstring m_searchPage;    // the maker's site from the settings; empty: no web search
    NoEditPart m_part;
    std::function<void(const std::wstring& jig)> m_openJig;
    std::function<void(const std::wstring& address)> m_openWeb;

    QLabel* description = nullptr;
    QPushButton *buttonJig = nullptr, *buttonWWW = nullptr;
};

// One attribute text of a component: its text, placement and font size.
class SchAttributeEditor : public SmallSheet {
public:
    explicit SchAttributeEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnOK();

    std::wstring m_title, m_text, m_origText;
    std::int32_t m_justify = 1, m_font = 2, m_origJustify = 1, m_origFont = 2;
    bool m_IsRefDesig = false;
    bool m_userVerified = false;

    QLabel* title = nullptr;
    QLineEdit* attribute = nullptr;
    QComboBox *justification = nullptr, *font = nullptr;
    QCheckBox* vertical = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPointer<EditorAlert> m_alert;
    QPointer<VerifyWantBUSed> m_theVerifyWantBUSed;

protected:
    QWidget* AutoPositionTarget() const override;
};

// The style of a drawn line, rectangle, circle or arc, previewed as chosen.
class LineStyleEditor : public SmallSheet {
public:
    explicit LineStyleEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;

    SheetGraphicKind m_type = SheetGraphicKind::Other;
    std::int32_t* m_style = nullptr;
    std::function<void()> m_redraw, m_snapShot, m_delete;
    SheetLineStyleSession m_session;

    QComboBox* combo = nullptr;
    QPushButton *deleteThis = nullptr, *m_OKbutton = nullptr;
};

} // namespace tarvex
