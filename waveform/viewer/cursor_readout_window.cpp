#include "waveform/viewer/cursor_readout_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QString>

namespace tarvex {

namespace {

QLabel* AddField(QGridLayout* grid, QWidget* owner, const char* role, int row, int column) {
    auto* field = new QLabel(owner);
    field->setObjectName(QString::fromLatin1(role));
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setMinimumWidth(110);
    grid->addWidget(field, row, column);
    return field;
}

void Show(QLabel* field, const ReadoutField& value) {
    field->setText(QString::fromStdWString(value.text));
    field->setEnabled(value.enabled);
    field->setVisible(value.shown);
}

} // namespace

RealCursorReadout::RealCursorReadout(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("RealCursorReadout"));
    auto* grid = new QGridLayout(this);
    const char* heads[] = {"", "Horz:", "Vert:"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(heads[c]), this), 0, c + 1);
    for (int k = 0; k < 2; ++k) {
        grid->addWidget(new QLabel(QStringLiteral("Cursor %1").arg(k + 1), this), k + 1, 0);
        AddField(grid, this, k == 0 ? "m_name0" : "m_name1", k + 1, 1);
        AddField(grid, this, k == 0 ? "m_horz0" : "m_horz1", k + 1, 2);
        AddField(grid, this, k == 0 ? "m_vert0" : "m_vert1", k + 1, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("Diff (Cursor2 - Cursor1)"), this), 3, 0, 1, 2);
    AddField(grid, this, "m_dHorz", 3, 2);
    AddField(grid, this, "m_dVert", 3, 3);
    auto* freqLabel = new QLabel(QStringLiteral("Freq:"), this);
    freqLabel->setObjectName(QStringLiteral("m_freqLabel"));
    grid->addWidget(freqLabel, 4, 1);
    AddField(grid, this, "m_Freq", 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Slope:"), this), 5, 1);
    AddField(grid, this, "m_slope", 5, 2);
}

QLabel* RealCursorReadout::Field(const char* role) const { return findChild<QLabel*>(QString::fromLatin1(role)); }

std::wstring RealCursorReadout::FieldText(const char* role) const {
    const QLabel* field = Field(role);
    return field ? field->text().toStdWString() : std::wstring();
}

bool RealCursorReadout::FieldEnabled(const char* role) const {
    const QLabel* field = Field(role);
    return field && field->isEnabled();
}

bool RealCursorReadout::FieldShown(const char* role) const {
    const QLabel* field = Field(role);
    return field && !field->isHidden();
}

void RealCursorReadout::UpdateReadout(const RealReadoutTexts& t) {
    const char* names[2][3] = {{"m_name0", "m_horz0", "m_vert0"}, {"m_name1", "m_horz1", "m_vert1"}};
    for (int k = 0; k < 2; ++k) {
        Show(Field(names[k][0]), t.name[k]);
        Show(Field(names[k][1]), t.horz[k]);
        Show(Field(names[k][2]), t.vert[k]);
    }
    Show(Field("m_dHorz"), t.dHorz);
    Show(Field("m_dVert"), t.dVert);
    Show(Field("m_slope"), t.slope);
    Show(Field("m_Freq"), t.freq);
    Field("m_freqLabel")->setVisible(t.freqLabel.shown);
}

void RealCursorReadout::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (windowWillClose) windowWillClose();
}

} // namespace tarvex
