// The Add Trace sheet: the names of the data set's variables narrowed by a
// filter, a click on a name appends it to the expression text, and OK checks
// every expression of the text against the data before the sheet ends (code
// 1; Cancel 0). A refused expression shows its error and is selected.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tarvex {

class CRawSimDataSet;

class AddTraceDialog : public QDialog {
public:
    explicit AddTraceDialog(QWidget* parent = nullptr);

    void SetDataSet(CRawSimDataSet* set) { m_rawSimData = set; }
    // Resets the sheet and fills the list.
    void UpdateGUIfromData();
    void UpdateCollection();
    void ClickedTrace(const std::wstring& name);
    void OnOK();
    void OnCancel();
    void DestroyData() { m_results.clear(); }

    const std::vector<std::wstring>& Results() const { return m_results; }
    std::vector<std::wstring> ListedNames() const;
    QLineEdit* FilterField() const { return m_filter; }
    QCheckBox* AsterisksMatch() const { return m_asterisksMatch; }
    QLineEdit* ExpressionField() const { return m_expressions; }
    QLabel* ErrorText() const { return m_errorText; }
    QListWidget* Collection() const { return m_collection; }

private:
    CRawSimDataSet* m_rawSimData = nullptr;
    QLineEdit* m_filter;
    QCheckBox* m_asterisksMatch;
    QLineEdit* m_expressions;
    QListWidget* m_collection;
    QLabel* m_errorText;
    std::vector<std::wstring> m_results;
};

} // namespace tarvex
