// The editors a right click opens on a diode, a bipolar transistor, a
// three-pin MOSFET or a JFET, and their model browsers over the kind's model
// list. An editor shows the model name and the list's data for it; a pick in the
// browser ends both at once. The editor never changes the component: it ends
// with 1 when the name changed (0 otherwise) and leaves m_name (and, for a
// diode, the picked model's m_type) for its opener. The decisions live in
// documents/data/semiconductor_editor_rules.
#pragma once

#include "dialogs/part_editors.h"
#include "documents/data/semiconductor_editor_rules.h"

#include <QPointer>

#include <string>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tarvex {

class SemiconductorEditor;

// Every model of the list (of the editor's polarity), sortable by header
// clicks; OK or a double click takes the selected one (1), else 0.
class ModelBrowser : public SmallSheet {
public:
    ModelBrowser(SemiconductorKind kind, QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    // Selects the first row of the name alone, in view; none for an empty name.
    void UpdateSelection(const std::wstring& name);
    void DestroyData();
    int SelectedRow() const;

    const SemiconductorKind m_kind;
    SemiconductorEditor* m_owner = nullptr;
    QTableWidget* m_tableView = nullptr;
    QPushButton* m_OKbutton = nullptr;
    std::vector<ModelRow> m_rows;

protected:
    QWidget* AutoPositionTarget() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Reload();
    void OnHeaderClicked(int column);
    void OnOK();
};

class SemiconductorEditor : public PartEditor {
public:
    SemiconductorEditor(SemiconductorKind kind, QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnOK() override;
    void OnPickOne() override;

    const SemiconductorKind m_kind;
    std::wstring m_name, m_origName;
    std::wstring m_type; // diode: the type of the model last picked in this showing
    wchar_t m_polarity = 0;
    QLineEdit* textName = nullptr;
    std::vector<QLineEdit*> m_dataFields;
    QPointer<ModelBrowser> m_theBrowser;

protected:
    const wchar_t* PickLetter() const override { return L""; }
    QWidget* AutoPositionTarget() const override;
    void ShowValues() override;
};

} // namespace tarvex
