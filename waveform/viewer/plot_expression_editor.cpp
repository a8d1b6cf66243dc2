/*
 * Edits one trace's expression and colour. The opener fills the members and calls
 * UpdateGUIfromData; OnOK strips the typed text, compiles it for real or complex data, and closes
 * with 1 only when that succeeds. The compiled record is local and discarded, so only the text and
 * colour are left for the caller.
 */
#include "waveform/viewer/plot_expression_editor.h"

#include "platform/alerts.h"
#include "waveform/data/expression_list.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/viewer/sheet_fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex {

namespace {

bool IsExpressionBlank(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }

} // namespace

std::wstring ExpressionWithoutBlanks(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text)
        if (!IsExpressionBlank(c)) out += c;
    return out;
}

PlotExpressionEditor::PlotExpressionEditor(QWidget* parent)
    : PlotLimitSheet(parent, QStringLiteral("plotExpressionEditor")) {
    setWindowTitle(QStringLiteral("Trace Expression"));
    // Relies on the base constructor having installed a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("expressionText"));
    m_textView->setTabChangesFocus(true);
    m_textView->setMinimumHeight(72);
    column->addWidget(m_textView);
    auto* form = new QFormLayout;
    column->addLayout(form);
    m_popUp = new QComboBox(this);
    m_popUp->setObjectName(QStringLiteral("expressionColorPopUp"));
    m_popUp->addItem(QStringLiteral("Automatic"));
    AddPaletteSwatches(m_popUp, 2);
    form->addRow(QStringLiteral("Color:"), m_popUp);
    AddButtons();
    setMinimumWidth(420);
}

void PlotExpressionEditor::UpdateGUIfromData() {
    m_textView->setPlainText(QString::fromStdWString(m_expression));
    // Colours are stored one above their item: 3 selects item 2. Both 0 and 1 show the automatic
    // item, and OK writes that back as 1.
    const int item = m_color == 0 ? 0 : static_cast<int>(m_color) - 1;
    // A user colour (bit 16) names no item: automatic colouring is shown.
    m_popUp->setCurrentIndex(item >= 0 && item < m_popUp->count() ? item : 0);
    m_mouseAutoPositioned = false;
}

void PlotExpressionEditor::OnOK() {
    QString typed = m_textView->toPlainText();
    typed.replace(QChar(0x03A9), QStringLiteral("Ohm"));
    m_expression = ExpressionWithoutBlanks(typed.toStdWString());
    // Without a data set nothing is compiled, and the text is accepted as typed.
    CRawSimDataSet* set = m_rawSimData ? m_rawSimData() : nullptr;
    std::wstring error;
    if (set && set->IsComplex()) {
        WaveCplxExpr record;
        error = CompileCplxWaveExpr(&record, m_expression.c_str(), set, false);
    } else if (set) {
        WaveRealExpr record;
        error = CompileRealWaveExpr(&record, m_expression.c_str(), set, false, false, false);
    }
    if (error.empty()) {
        m_color = static_cast<std::uint32_t>(m_popUp->currentIndex() + 1);
        done(1);
        return;
    }
    m_textView->setPlainText(QString::fromStdWString(m_expression));
    // A fault in the definitions file cannot be cured by retyping the expression, so after the
    // alert the sheet is cancelled. Only errors of the expression itself keep it open.
    if (!PlotDefsErrorText().empty()) {
        platform::ShowAlert(L"Error in Plot.defs file:\n\n" + PlotDefsErrorText());
        PlotDefsChanged();
        OnCancel();
        return;
    }
    m_alertMsg = error;
    DismissibleAlert();
}

} // namespace tarvex
