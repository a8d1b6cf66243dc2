/*
 * Turns typed or clicked trace names into a checked list of expressions. SetDataSet and then
 * UpdateGUIfromData come before a showing; the latter empties the expression text and refills the
 * list from the data set's variables. Edits to the filter rebuild that list, and a click appends a
 * name to the expression text. OK splits the text, compiles the pieces in turn and ends the sheet
 * only if none is refused, leaving the pieces in m_results.
 */
#include "waveform/viewer/add_trace_dialog.h"

#include "engine/core/wildcard_match.h"
#include "platform/sheets.h"
#include "waveform/data/expression_list.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/viewer/sheet_fields.h"
#include "waveform/viewer/trace_name_filter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex {

namespace {

// Drops spaces and tabs wherever they stand, inside an expression too: "V(a) - V(b)" becomes
// "V(a)-V(b)".
std::wstring WithoutBlanks(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L' ' && c != L'\t') out.push_back(c);
    return out;
}

} // namespace

AddTraceDialog::AddTraceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("addTraceSheet"));
    setWindowTitle(QStringLiteral("Add Traces to Plot"));
    auto* layout = new QVBoxLayout(this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("traceFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Only list traces matching"));
    m_asterisksMatch = new QCheckBox(QStringLiteral("Asterisks match colons"), this);
    m_asterisksMatch->setObjectName(QStringLiteral("asterisksMatch"));
    m_collection = new QListWidget(this);
    m_collection->setObjectName(QStringLiteral("traceNames"));
    m_collection->setViewMode(QListView::IconMode);
    m_collection->setFlow(QListView::LeftToRight);
    m_collection->setWrapping(true);
    m_collection->setResizeMode(QListView::Adjust);
    m_collection->setMovement(QListView::Static);
    m_expressions = new QLineEdit(this);
    m_expressions->setObjectName(QStringLiteral("traceExpressions"));
    m_errorText = new QLabel(this);
    m_errorText->setObjectName(QStringLiteral("traceError"));
    m_errorText->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_filter);
    layout->addWidget(m_asterisksMatch);
    layout->addWidget(m_collection, 1);
    layout->addWidget(new QLabel(QStringLiteral("Expression(s) to add:"), this));
    layout->addWidget(m_expressions);
    layout->addWidget(m_errorText);
    layout->addWidget(buttons);
    resize(520, 420);
    setMinimumSize(size());

    connect(m_filter, &QLineEdit::textChanged, this, [this] { UpdateCollection(); });
    connect(m_asterisksMatch, &QCheckBox::toggled, this, [this] { UpdateCollection(); });
    connect(m_collection, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickedTrace(item->text().toStdWString()); });
    // A double click: the first click added the name, the second accepts.
    connect(m_collection, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

// The filter text and the check box are not reset, so the list comes back narrowed as it was last
// left. Old results are dropped here, so a sheet that is then cancelled does not still hold those
// of an earlier OK.
void AddTraceDialog::UpdateGUIfromData() {
    m_collection->clearSelection();
    DestroyData();
    m_errorText->clear();
    m_expressions->clear();
    m_expressions->setPlaceholderText(QStringLiteral(" Enter the expression(s) you wish to plot here."));
    UpdateCollection();
    m_expressions->setFocus();
}

void AddTraceDialog::UpdateCollection() {
    m_collection->clear();
    if (!m_rawSimData || m_rawSimData->m_nVariables == 0 || !m_rawSimData->m_vars) return;
    const std::wstring filter = TrimmedText(m_filter->text().toStdWString());
    const bool asterisks = m_asterisksMatch->isChecked();
    // The plain filter matches anywhere in a name: "out" becomes "*out*", and an empty filter
    // becomes "*", which lists every name. The check box's matcher gets the filter unwrapped.
    const std::wstring wrapped = filter.empty() ? L"*" : L"*" + filter + L"*";
    const QFontMetrics metrics(font());
    // The grid gives all items one cell size, so it has to fit the widest listed name; these
    // starting values keep a cell at 60 by 18 or more once the margins are added.
    int w = 50, h = 13;
    for (std::uint32_t k = 0; k < m_rawSimData->m_nVariables; ++k) {
        const wchar_t* name = m_rawSimData->m_vars[k].m_name;
        if (!name) continue;
        const bool listed = asterisks ? MatchesTraceFilter(name, filter) : WildcardMatch(wrapped, name);
        if (!listed) continue;
        const QString text = QString::fromWCharArray(name);
        m_collection->addItem(text);
        w = std::max(w, metrics.horizontalAdvance(text));
        h = std::max(h, metrics.height());
    }
    m_collection->setGridSize(QSize(w + 10, h + 5));
}

std::vector<std::wstring> AddTraceDialog::ListedNames() const {
    std::vector<std::wstring> names;
    for (int k = 0; k < m_collection->count(); ++k)
        names.push_back(m_collection->item(k)->text().toStdWString());
    return names;
}

// A blank separates the new name from the text before it unless that ends in an operator: after
// "V(a)" a click on V(b) gives "V(a) V(b)", after "V(a)-" it gives "V(a)-V(b)".
void AddTraceDialog::ClickedTrace(const std::wstring& name) {
    std::wstring text = OhmFieldText(m_expressions);
    if (!text.empty()) {
        const wchar_t last = text.back();
        if (last != L'*' && last != L'+' && last != L'-' && last != L'/') text += L' ';
    }
    text += name;
    m_expressions->setText(QString::fromStdWString(text));
    m_expressions->setFocus();
    m_expressions->setCursorPosition(static_cast<int>(m_expressions->text().size()));
}

void AddTraceDialog::OnOK() {
    const std::wstring text = TrimmedText(OhmFieldText(m_expressions));
    if (text.empty()) return;
    m_results = SplitExpressionList(text.c_str());
    std::size_t offset = 0;
    // The pieces come from the trimmed text but the selection is set in the field, so whatever was
    // cut from the front has to be counted: two leading blanks make lead 2.
    const std::size_t lead = OhmFieldText(m_expressions).find(text);
    for (std::wstring& piece : m_results) {
        std::wstring error;
        // The records are scratch; only the error text of the compile is used.
        if (m_rawSimData && m_rawSimData->IsComplex()) {
            WaveCplxExpr record;
            error = CompileCplxWaveExpr(&record, piece.c_str(), m_rawSimData, false);
        } else {
            WaveRealExpr record;
            error = CompileRealWaveExpr(&record, piece.c_str(), m_rawSimData, false, false, false);
        }
        if (!m_rawSimData) error = L"No data";
        if (!error.empty()) {
            m_errorText->setText(QString::fromStdWString(error));
            m_expressions->setFocus();
            const std::wstring bare = TrimmedText(piece);
            m_expressions->setSelection(static_cast<int>((lead == std::wstring::npos ? 0 : lead) + offset),
                                        static_cast<int>(bare.size()));
            // A refusal discards the pieces already accepted too, so no half-checked list is left
            // behind.
            DestroyData();
            return;
        }
        // Counted before the blanks are removed, because the offset runs over the text as typed:
        // pieces of 5 and 4 characters put the third at 9.
        offset += piece.size();
        piece = WithoutBlanks(TrimmedText(piece));
    }
    m_collection->clear();
    platform::EndSheet(this, 1);
}

// Leaves m_results alone; the end code 0 is what marks the sheet as dismissed.
void AddTraceDialog::OnCancel() {
    m_collection->clear();
    platform::EndSheet(this, 0);
}

} // namespace tarvex
