// The editors a right click opens on an inductor, a ferrite bead, a capacitor
// or a resistor, and their part browsers over the library's databases. An
// editor shows the component's Value and SpiceLine values, ends with 1 when the
// user changed them (0 otherwise) and leaves the writing to its opener; a
// browser lists the parts near the editor's values, and a pick copies the part
// into the editor and closes both. The decisions live in part_editor_rules.
//
// Each opener keeps one editor of a kind, sets m_comp (and the inductor's
// m_sch), clears m_mouseAutoPositioned and shows it with ShowSmallSheet; the
// editor keeps its browser the same way.
#pragma once

#include "dialogs/small_questions.h"
#include "documents/data/part_editor_rules.h"

#include <QPointer>

#include <string>
#include <vector>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QTableWidget;

namespace tarvex {

struct sComp;
struct sSchematic;

// The read-only table of rows a browser picks from, one row selected at a time.
QTableWidget* NewPickTable(QWidget* parent, const QStringList& headers);
// The selected row of a pick table that shows `rows` rows; -1 when none is.
int PickedRow(const QTableWidget* table, std::size_t rows);
// Selects `row` alone and scrolls it into view; a row out of the table clears the selection.
void PickRow(QTableWidget* table, int row);

// The table sheet of a part database: OK 1 with a row picked, 0 otherwise.
class PartBrowser : public SmallSheet {
public:
    PartBrowser(QWidget* parent, const char* objectName, const QStringList& headers, bool withListAll);
    QTableWidget* m_tableView = nullptr;
    QCheckBox* m_listAll = nullptr;  // null for the bead browser, which always lists everything
    QPushButton* m_OKbutton = nullptr;
    ComponentRows m_rows;
    std::size_t m_records = 0;       // rows in the database
    const wchar_t* m_emptyMessage = L"";

    int SelectedRow() const;
    void DestroyData();

protected:
    // Empties the table, then reads `database` from the library file g_standardFilePaths[standardFile];
    // m_records counts its rows and `emptyMessage` is what ShowRows says when there are none.
    ComponentDatabase& LoadDatabase(ComponentDatabase& database, std::size_t standardFile,
                                    const wchar_t* emptyMessage);
    // The rows were filled (false: none, the sheet has ended with 0 after `emptyMessage`).
    bool ShowRows(const wchar_t* emptyMessage);
    void Reload();
    void SelectRow(int row);
    virtual QString Cell(const ComponentRow& row, int column) const = 0;
    // Sorts m_rows on a click on the header of `column`.
    virtual void SortRows(int column) = 0;
    virtual ComponentRows AllRows() const = 0;
    virtual void Reselect(const ComponentRow& remembered) = 0;
    virtual void TakeSelectedRow(const ComponentRow& row) = 0;
    QWidget* AutoPositionTarget() const override;
    void resizeEvent(QResizeEvent* event) override;
    // The columns' shares of the table's visible width, in column order.
    std::vector<double> m_shares;
    // Sets the column widths from the shares.
    void LayOutColumns();

private:
    // The selected row, or an empty row when none is.
    ComponentRow SelectedRecord() const;
    void OnHeaderClicked(int column);
    void ClickedListAll();
    void OnOK();
};

class InductorEditor;
class CapacitorEditor;
class ResistorEditor;

// A browser over a catalogue whose parts are told apart by part number and maker
// (inductors, beads and capacitors): its cells, sort and reselection follow the kind's columns.
class CatalogBrowser : public PartBrowser {
public:
    CatalogBrowser(QWidget* parent, const char* objectName, const QStringList& headers, bool withListAll,
                   ComponentKind kind, std::size_t pnField, std::size_t mfgField);

protected:
    QString Cell(const ComponentRow& row, int column) const override;
    void SortRows(int column) override;
    void Reselect(const ComponentRow& remembered) override;
    // Selects the row of this part; none when it is not listed.
    void SelectPart(const std::wstring& pn, const std::wstring& mfg);

private:
    const ComponentKind m_kind;
    const std::size_t m_pnField, m_mfgField;
};

class SelectInductor : public CatalogBrowser {
public:
    explicit SelectInductor(QWidget* parent = nullptr, const char* objectName = "SelectInductor");
    void UpdateGUIfromData() override;
    InductorAttributes* m_owner = nullptr;

protected:
    ComponentRows AllRows() const override;
    void TakeSelectedRow(const ComponentRow& row) override;
};

class SelectBead : public SelectInductor {
public:
    explicit SelectBead(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;

protected:
    QString Cell(const ComponentRow& row, int column) const override;
    void SortRows(int column) override;
};

class SelectCapacitor : public CatalogBrowser {
public:
    explicit SelectCapacitor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    CapacitorAttributes* m_owner = nullptr;

protected:
    ComponentRows AllRows() const override;
    void TakeSelectedRow(const ComponentRow& row) override;
};

class SelectResistor : public PartBrowser {
public:
    explicit SelectResistor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    std::wstring* m_owner = nullptr;

protected:
    QString Cell(const ComponentRow& row, int column) const override;
    void SortRows(int column) override;
    ComponentRows AllRows() const override;
    void Reselect(const ComponentRow& remembered) override;
    void TakeSelectedRow(const ComponentRow& row) override;
};

// The frame the four editors share: a heading, a form of fields, Pick and OK/Cancel.
class PartEditor : public SmallSheet {
public:
    PartEditor(QWidget* parent, const char* objectName);
    sComp* m_comp = nullptr;
    QLabel* title = nullptr;
    QPushButton* m_PickNewButton = nullptr;
    QPushButton* m_OKbutton = nullptr;

    virtual void OnOK() = 0;
    virtual void OnPickOne() = 0;

protected:
    // A captioned field; the first one added is the part's value, where the keyboard starts.
    QLineEdit* AddField(const QString& caption, const char* objectName, bool checksPart);
    QLineEdit* KeyboardField() const override { return m_valueField; }
    QLabel* m_lastCaption = nullptr;
    QLineEdit* m_valueField = nullptr;
    QFormLayout* m_form = nullptr;
    // The value the pointer goes to the pick button for (besides an empty one).
    virtual const wchar_t* PickLetter() const = 0;
    virtual void CheckMfgPN() {}
    QWidget* AutoPositionTarget() const override;
    void ClearFields();
    // Shows the browser on this sheet; on a pick the fields show the part and OK follows.
    void ShowBrowser(PartBrowser& browser, bool isNew);
    // Shows the editor's browser (made on first use) for `owner`'s values.
    template <class Browser, class Owner> void ShowBrowserFor(QPointer<Browser>& browser, Owner* owner) {
        const bool isNew = !browser;
        if (isNew) browser = new Browser(this);
        browser->m_owner = owner;
        ShowBrowser(*browser, isNew);
    }
    virtual void ShowValues() = 0;
};

class InductorEditor : public PartEditor {
public:
    explicit InductorEditor(QWidget* parent = nullptr, const char* objectName = "InductorEditor");
    void UpdateGUIfromData() override;
    void OnOK() override;
    void OnPickOne() override;

    sSchematic* m_sch = nullptr;
    InductorAttributes m_values, m_orig;
    bool m_isCoupled = false, m_origIsCoupled = false;
    InductorEditorLoad m_load;
    QLineEdit *textL = nullptr, *textRser = nullptr, *textRpar = nullptr, *textCpar = nullptr, *textMfg = nullptr,
              *textPN = nullptr;
    QLabel* textLabelRser = nullptr;
    QLabel* textDefaultRser = nullptr;
    QCheckBox* showPhasing = nullptr;
    QPointer<SelectInductor> m_theSelectInductor;

protected:
    const wchar_t* PickLetter() const override { return L"L"; }
    void CheckMfgPN() override;
    void ShowValues() override;
    void ReadFields();
};

class BeadEditor : public InductorEditor {
public:
    explicit BeadEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnPickOne() override;
    QLineEdit *Z100Mhz = nullptr, *Zmax = nullptr, *FreqZmax = nullptr;
    QLabel* FreqLabel = nullptr;
    QPointer<SelectBead> m_theSelectBead;

protected:
    void CheckMfgPN() override;
};

class CapacitorEditor : public PartEditor {
public:
    explicit CapacitorEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnOK() override;
    void OnPickOne() override;

    CapacitorAttributes m_values, m_orig;
    QLineEdit *textC = nullptr, *textRser = nullptr, *textLser = nullptr, *textRpar = nullptr, *textCpar = nullptr,
              *textMfg = nullptr, *textPN = nullptr, *textType = nullptr;
    QPointer<SelectCapacitor> m_theSelectCapacitor;

protected:
    const wchar_t* PickLetter() const override { return L"C"; }
    void CheckMfgPN() override;
    void ShowValues() override;
};

class ResistorEditor : public PartEditor {
public:
    explicit ResistorEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnOK() override;
    void OnPickOne() override;

    std::wstring m_R, m_origR;
    QLineEdit* textR = nullptr;
    QPointer<SelectResistor> m_theSelectResistor;

protected:
    const wchar_t* PickLetter() const override { return L"R"; }
    void ShowValues() override;
};

} // namespace tarvex
