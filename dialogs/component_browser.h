// The component browser: the sheet in which the user chooses the symbol of a
// new component from the symbol library (its folders as a tree) or from another
// folder of symbols, by default that of the schematic's top-level sheet. A
// search field jumps to the closest symbol name as the user types; the chosen
// symbol shows in a preview that fits it and can be panned and zoomed, with its
// description below. It ends with 1 (place m_SymPath), 2 (open the part's
// demonstration schematic m_jig) or 0 (Cancel).
#pragma once

#include "dialogs/small_questions.h"
#include "documents/data/symbol_browser_rules.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tarvex {

struct sSymbol;
class BrowserTreeModel;

// The preview: the symbol fitted into the view with a margin of 2 units, until
// the user pans (dragging) or zooms (wheel, pinch); space fits it again.
class SelectComponentView : public QWidget {
public:
    explicit SelectComponentView(QWidget* parent = nullptr);
    // The symbol of the global table to show (null: none); fitting turns on.
    void SetSymbol(const sSymbol* symbol);
    std::int64_t SymbolIndex() const { return m_symIdx; }
    // The text shown for an attribute of the shown symbol: "R1" style for the
    // instance name, else its value, else "<Name>".
    std::wstring AttributeString(std::int32_t id) const;
    // The zoom step at a view point (y upwards from the bottom): f above 0 widens the window.
    void doMagnify(double f, double px, double py);

    bool m_AutoScale = true;
    double m_mx = 1, m_my = -1, m_bx = 0, m_by = 0;
    double m_Xmin = 0, m_Xmax = 0, m_Ymin = 0, m_Ymax = 0;
    double m_XminLimit = 0, m_XmaxLimit = 0, m_YminLimit = 0, m_YmaxLimit = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FitToSymbol(const sSymbol& symbol);
    std::int64_t m_symIdx = -1;
    QPointF m_mouseDragLocation;
};

class SelectComponent : public SmallSheet {
public:
    explicit SelectComponent(QWidget* parent = nullptr);
    ~SelectComponent() override;

    void UpdateGUIfromData() override;
    void OnComboBox();
    void OnOK();
    void OnCancel();
    void OnOpenJig();
    // The search: the closest symbol selected and shown.
    void SearchChanged(const QString& text);
    // The entry of the selected row, -1 for none.
    long SelectedEntry() const;
    std::wstring ComputeSymbolPath(const std::wstring& entry) const;
    const sSymbol* FindSymbol(const std::wstring& entry) const;
    void DisplaySymbol(long entry);
    void UpdateJigButton(long entry);

    std::wstring m_topDirectory; // set by the owner
    std::wstring m_lastTopDir;
    BrowserEntries m_list;
    std::wstring m_SymPath;
    std::wstring m_jig;

    QComboBox* m_combo = nullptr;
    QTreeView* m_outline = nullptr;
    QLineEdit* m_searchField = nullptr;
    QLabel* m_textDescription = nullptr;
    SelectComponentView* m_view = nullptr;
    QPushButton* m_buttonOK = nullptr;
    QPushButton* m_buttonOpenJig = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;

private:
    friend class BrowserTreeModel;
    void SelectEntry(long entry);
    void EntryClicked(long entry);
    std::wstring DescriptionOf(long entry) const;

    BrowserTreeModel* m_model = nullptr;
    BrowserTree m_tree;
    std::wstring m_libraryFolder;
    bool m_selectingFromSearch = false;
};

} // namespace tarvex
