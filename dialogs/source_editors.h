// The editors a right click opens on an independent voltage or current source:
// the small sheet with the DC value (and a voltage source's Rser), and the
// advanced sheet over it with every waveform kind, AC, parasitics, the load flag,
// the PWL file and which texts the schematic shows. The advanced sheet edits the
// small sheet's data; its OK or Cancel ends both. The editor ends with 1 when
// anything changed (the opener then writes m_result and the visibility flags)
// and 0 otherwise. The text rules live in documents/data/source_text.
#pragma once

#include "dialogs/small_questions.h"
#include "documents/data/source_text.h"

#include <QPointer>
#include <QTableWidget>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;
class QMouseEvent;
class QShowEvent;

namespace tarvex {

struct sComp;
class AdvancedIndepSourceEditor;

// The point table: Tab edits the next row's time, Shift+Tab the previous
// row's value, a double click the cell clicked; typing alone starts no edit.
class PWLtableView : public QTableWidget {
public:
    explicit PWLtableView(QWidget* parent);
    // The row selected, -1 when none.
    int SelectedRow() const;
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Stores the text of a cell being edited and ends the edit.
    void CommitEdit();
    // A press in the table, with its row (-1 below the last row).
    std::function<void(int row)> m_onClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void EditCell(int row, int column);
};

// The table of every point of a PWL list, edited live in the source editor's
// data; Cancel puts the list back as it was when the table opened.
class AdditionalPWLpointsEditor : public SmallSheet {
public:
    explicit AdditionalPWLpointsEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    SourceParameters* m_list = nullptr;
    bool m_isVoltage = true;
    PWLtableView* m_tableView = nullptr;
    QPushButton *insertButton = nullptr, *deleteButton = nullptr, *m_OKbutton = nullptr;
    long long m_row = 0;

private:
    void Reload();
    void RefreshButtons();
    SourceParameters m_saved;
    bool m_reloading = false;
};

class IndepSourceEditor : public SmallSheet {
public:
    explicit IndepSourceEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;

    // Set by the opener before each showing.
    sComp* m_comp = nullptr;
    std::wstring m_info;            // the source text
    std::wstring m_topHierarchyDir; // folder the file chooser starts in
    // The text windows of Value, Value2 and SpiceLine are shown.
    std::array<bool, 3> m_visible{}, m_origVisible{};

    bool m_isVoltage = true;
    SourceData m_data, m_orig;
    SourceAttributeTexts m_result; // what OK built, for the opener

    QLabel* title = nullptr;
    QLabel* labelDCvalue = nullptr;
    QLineEdit* textDCvalue = nullptr;
    QLabel* labelRser = nullptr;
    QLineEdit* textRser = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPushButton* m_advancedButton = nullptr;
    QPointer<AdvancedIndepSourceEditor> m_theAdvancedIndepSourceEditor;

    // OK of this sheet (fromDialog: its own button, the DC and Rser fields are read) or of the advanced sheet.
    void OnOK(bool fromDialog);
    void OnAdvanced();
    // More than a plain DC source: the advanced sheet opens by itself.
    bool NeedsAdvanced() const;

protected:
    QWidget* AutoPositionTarget() const override;
    QLineEdit* KeyboardField() const override { return textDCvalue; }
    void showEvent(QShowEvent* event) override;

private:
    void OpenAdvancedOnce();
    bool m_loaded = false;
    bool m_advancedOpened = false;
};

class AdvancedIndepSourceEditor : public SmallSheet {
public:
    explicit AdvancedIndepSourceEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    // The shown fields back into the owner's data.
    void UpdateDataFromGUI();
    void OnCombo();
    void FromCoeffToFields();

    IndepSourceEditor* m_owner = nullptr;
    QLabel* title = nullptr;
    QComboBox* style = nullptr;
    std::array<QLabel*, 8> labelParam{};
    std::array<QLineEdit*, 8> textParam{};
    QLabel* labelPath = nullptr;
    QLineEdit* path = nullptr;
    QPushButton* browse = nullptr;
    QLineEdit* textACamp = nullptr;
    QLineEdit* textACphase = nullptr;
    QGroupBox* parasiticProperties = nullptr;
    QLabel *labelRser = nullptr, *labelCpar = nullptr;
    QLineEdit *textRser = nullptr, *textCpar = nullptr;
    QCheckBox* isActiveLoad = nullptr;
    QCheckBox *makeFunctionVis = nullptr, *makeACvalueSVis = nullptr, *makeParasiticVis = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPushButton* AddPWLpoints = nullptr;
    QPointer<AdditionalPWLpointsEditor> m_theAdditionalPWLpointsEditor;

protected:
    QWidget* AutoPositionTarget() const override;

private:
    void OnBrowse();
    void OnAdditionalPWLpoints();
    int KindShown() const;
};

} // namespace tarvex
