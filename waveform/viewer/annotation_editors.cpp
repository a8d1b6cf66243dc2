/*
 * Fills two annotation sheets from their fields and reports on OK whether anything changed. Those
 * fields have to be set before UpdateGUIfromData, which also keeps the starting values that OnOK
 * compares with; code 1 means changed, 0 unchanged. The text sheet holds its edits until OK, while
 * the graphic sheet writes colour and line style straight into the annotation for a live preview
 * and so has to undo them on cancel.
 */
#include "waveform/viewer/annotation_editors.h"

#include "engine/core/string_utils.h"
#include "waveform/viewer/sheet_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex {

namespace {

// A pop-up of the form, named `name`, with its caption and items.
QComboBox* AddAnnoPopUp(QWidget* parent, QFormLayout* form, const QString& caption, const char* name,
                        const QStringList& items = {}) {
    auto* popUp = new QComboBox(parent);
    popUp->setObjectName(QString::fromLatin1(name));
    popUp->addItems(items);
    form->addRow(caption, popUp);
    return popUp;
}

// Thirteen swatches of the palette's entries 1 to 13.
QComboBox* MakeAnnoColourPopUp(QWidget* parent, QFormLayout* form) {
    QComboBox* popUp = AddAnnoPopUp(parent, form, QStringLiteral("Color:"), "colorPopUp");
    // The first swatch is entry 1, so item index and colour number differ by one in both editors:
    // item 0 is colour 1.
    AddPaletteSwatches(popUp, 1);
    return popUp;
}

QComboBox* MakeAnnoUnitPopUp(QWidget* parent, QFormLayout* form) {
    return AddAnnoPopUp(parent, form, QStringLiteral("Axis:"), "unitPopUp");
}

// One item per vertical axis of the pane, "ohm" shown as the sign; the item of
// the unit text (the last such, any case) is chosen, else the first. Only a
// pane of two axes or more offers a choice.
void ConfigureAnnoUnitPopUp(QComboBox* popUp, const sPane* pane, const std::wstring& units) {
    popUp->clear();
    int chosen = 0;
    // A null pane counts as having no axes, which leaves the pop-up empty and disabled.
    const int n = pane ? std::min(pane->m_nYaxes, kPlotMaxYAxes) : 0;
    for (int k = 0; k < n; ++k) {
        const std::wstring& u = pane->m_yUnits[static_cast<std::size_t>(k)];
        QString shown = QString::fromStdWString(u);
        shown.replace(QStringLiteral("ohm"), QString(QChar(0x03A9)), Qt::CaseInsensitive);
        // The item's data keeps the unit as the pane spells it; ChosenAnnoUnit reads that and not
        // the shown text, so the replaced sign stays out of the stored unit.
        popUp->addItem(shown, QString::fromStdWString(u));
        if (EqualsNoCaseSV(u, units)) chosen = k;
    }
    if (n > 0) popUp->setCurrentIndex(chosen);
    popUp->setEnabled(n >= 2);
}

std::wstring ChosenAnnoUnit(const QComboBox* popUp) {
    return popUp->currentIndex() >= 0 ? popUp->currentData().toString().toStdWString() : std::wstring();
}

} // namespace

// An index outside 0 to 4, such as the -1 of a pop-up without a choice, counts as Center. The
// vertical codes all carry 32, but the rest is not the horizontal code: Left is 1 when horizontal
// and 40, or 32 + 8, when vertical, while 8 alone is Bottom. Hence two tables instead of one added
// bit.
int JustificationOfItem(int item, bool vertical) {
    static constexpr int kHorizontal[5] = {1, 2, 16, 4, 8};
    static constexpr int kVertical[5] = {40, 36, 48, 33, 34};
    const int k = item >= 0 && item < 5 ? item : 2;
    return vertical ? kVertical[k] : kHorizontal[k];
}

// Inverse of JustificationOfItem without the orientation, which UpdateGUIfromData reads from bit
// 0x20. The Center codes 16 and 48 share the default with unknown codes.
int ItemOfJustification(int code) {
    switch (code) {
    case 1:
    case 40: return 0;
    case 2:
    case 36: return 1;
    case 4:
    case 33: return 3;
    case 8:
    case 34: return 4;
    default: return 2;
    }
}

AnnoTextEditor::AnnoTextEditor(QWidget* parent) : PlotLimitSheet(parent, QStringLiteral("annoTextEditor")) {
    setWindowTitle(QStringLiteral("Text Annotation"));
    auto* form = new QFormLayout;
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    m_text = AddField(form, QStringLiteral("Text:"), QStringLiteral("textField"));
    m_colorPopUp = MakeAnnoColourPopUp(this, form);
    // The item order is tied to the two justification functions above; moving an item means
    // changing both.
    m_justPupUp = AddAnnoPopUp(this, form, QStringLiteral("Justification:"), "justifyPopUp",
                               {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
                                QStringLiteral("Top"), QStringLiteral("Bottom")});
    m_vertical = new QCheckBox(QStringLiteral("Vertical text"), this);
    m_vertical->setObjectName(QStringLiteral("verticalBox"));
    form->addRow(QString(), m_vertical);
    m_unitPopUp = MakeAnnoUnitPopUp(this, form);
    AddButtons();
    setMinimumWidth(380);
}

void AnnoTextEditor::UpdateGUIfromData() {
    ConfigureAnnoUnitPopUp(m_unitPopUp, m_pane, m_UnitAbbrev);
    // Clamped before the copy is taken, so a colour out of range is no change by itself: 0 opens
    // as 1, and OK compares 1 with 1.
    m_color = std::clamp(m_color, 1, 13);
    m_colorPopUp->setCurrentIndex(m_color - 1);
    m_colorOrig = m_color;
    m_vertical->setChecked((m_justify & 0x20) != 0);
    m_justPupUp->setCurrentIndex(ItemOfJustification(m_justify));
    m_justifyOrig = m_justify;
    m_stringOrig = m_string;
    m_UnitAbbrevOrig = m_UnitAbbrev;
    SetFieldTextWithOhm(m_text, m_string);
    m_mouseAutoPositioned = false;
}

// Reads the widgets back into the fields first, then compares. A unit that matches no axis reads
// back as the pane's first one and so counts as a change.
void AnnoTextEditor::OnOK() {
    m_justify = JustificationOfItem(m_justPupUp->currentIndex(), m_vertical->isChecked());
    m_color = m_colorPopUp->currentIndex() + 1;
    m_string = OhmFieldText(m_text);
    m_UnitAbbrev = ChosenAnnoUnit(m_unitPopUp);
    const bool same = m_justify == m_justifyOrig && m_color == m_colorOrig && m_string == m_stringOrig &&
                      m_UnitAbbrev == m_UnitAbbrevOrig;
    done(same ? 0 : 1);
}

AnnoGraphicEditor::AnnoGraphicEditor(QWidget* parent) : PlotLimitSheet(parent, QStringLiteral("annoGraphicEditor")) {
    setWindowTitle(QStringLiteral("Annotation"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("graphicTitle"));
    column->addWidget(m_title);
    auto* form = new QFormLayout;
    column->addLayout(form);
    m_colorPopUp = MakeAnnoColourPopUp(this, form);
    m_lineTypePopUp = AddAnnoPopUp(this, form, QStringLiteral("Line style:"), "lineTypePopUp",
                                   {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                    QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")});
    m_unitPopUp = MakeAnnoUnitPopUp(this, form);
    AddButtons();
    // activated fires for the user's choices only, so the setCurrentIndex calls in
    // UpdateGUIfromData write nothing into the annotation and trigger no preview.
    connect(m_colorPopUp, &QComboBox::activated, this, [this] { OnColorChange(); });
    connect(m_lineTypePopUp, &QComboBox::activated, this, [this] { OnLineTypeChange(); });
    setMinimumWidth(340);
}

void AnnoGraphicEditor::UpdateGUIfromData() {
    ConfigureAnnoUnitPopUp(m_unitPopUp, m_pane, m_UnitAbbrev);
    static const wchar_t* const kTitles[4] = {L"Edit Line Properties", L"Edit Arrow Properties",
                                              L"Edit Circle Properties", L"Edit Rectangle Properties"};
    // Guards both the pointer and the index into the titles. Otherwise the title stays as it was
    // and the pop-ups show colour 1 and Solid.
    const bool known = m_anno && m_annoType >= 1 && m_annoType <= 4;
    if (known) m_title->setText(QString::fromStdWString(kTitles[m_annoType - 1]));
    m_colorOrig = std::clamp(known ? m_anno->m_color : 1, 1, 12);
    m_lineTypeOrig = std::clamp(known ? m_anno->m_lineType : 0, 0, 4);
    m_UnitAbbrevOrig = m_UnitAbbrev;
    m_colorPopUp->setCurrentIndex(m_colorOrig - 1);
    m_lineTypePopUp->setCurrentIndex(m_lineTypeOrig);
    m_mouseAutoPositioned = false;
}

void AnnoGraphicEditor::OnColorChange() {
    if (!m_anno) return;
    m_anno->m_color = m_colorPopUp->currentIndex() + 1;
    if (preview) preview();
}

void AnnoGraphicEditor::OnLineTypeChange() {
    if (!m_anno) return;
    m_anno->m_lineType = m_lineTypePopUp->currentIndex();
    if (preview) preview();
}

// Colour and line style are already in the annotation, so they are only compared here; the unit is
// the one value stored now. A change of any of the three gives 1, so going from Solid to Dot is
// enough.
void AnnoGraphicEditor::OnOK() {
    const int colour = m_colorPopUp->currentIndex() + 1, lineType = m_lineTypePopUp->currentIndex();
    m_UnitAbbrev = ChosenAnnoUnit(m_unitPopUp);
    const bool sameAxisAndColour = EqualsNoCaseSV(m_UnitAbbrev, m_UnitAbbrevOrig) && colour == m_colorOrig;
    done(sameAxisAndColour ? (lineType != m_lineTypeOrig ? 1 : 0) : 1);
}

// Puts the starting values back only when a pop-up differs from them, so an unchanged annotation
// is neither rewritten nor previewed. The unit needs no undoing, since its pop-up is read in OnOK
// alone.
void AnnoGraphicEditor::OnCancel() {
    if (m_anno && (m_colorPopUp->currentIndex() + 1 != m_colorOrig || m_lineTypePopUp->currentIndex() != m_lineTypeOrig)) {
        m_anno->m_color = m_colorOrig;
        m_anno->m_lineType = m_lineTypeOrig;
        if (preview) preview();
    }
    done(0);
}

} // namespace tarvex
