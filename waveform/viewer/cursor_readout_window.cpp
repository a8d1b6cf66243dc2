/*
 * Builds the two cursor readouts as grids of labels and buttons and fills them from ready-made
 * texts. The constructors give the changing parts an object name, and later access goes through
 * that name: the refresh methods look a part up and hand it to Show, and the query methods read it
 * back the same way. So a role name must be spelled alike where a part is made and where it is
 * used. Nothing is computed from cursor data here; clicks and closing leave through callbacks,
 * which are tested before they are called. Placing beside the plot window is kept apart from the
 * contents and works for a plain QWidget.
 */
#include "waveform/viewer/cursor_readout_window.h"

#include "waveform/viewer/plot_text_painter.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <string>

namespace tarvex {

namespace {

// What a readout's part shows: a label's text, and whether a part is enabled and shown;
// an empty text and false for a part the readout does not have.
std::wstring PartText(const QLabel* field) {
    return field ? field->text().toStdWString() : std::wstring();
}
bool PartEnabled(const QWidget* part) {
    return part && part->isEnabled();
}
// isHidden reads the part's own flag, so a part that was set visible counts as shown even while
// the readout window is closed; isVisible would give false then.
bool PartShown(const QWidget* part) {
    return part && !part->isHidden();
}

// The grid places the label and `owner` owns it as its Qt parent. The role becomes the object
// name, the one handle by which findChild gets the label back later, so no pointer needs to be
// stored.
QLabel* AddField(QGridLayout* grid, QWidget* owner, const char* role, int row, int column) {
    auto* field = new QLabel(owner);
    field->setObjectName(QString::fromLatin1(role));
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setMinimumWidth(110);
    grid->addWidget(field, row, column);
    return field;
}

// Values show "ohm" as the ohm sign; names are shown as they are.
void Show(QLabel* field, const ReadoutField& value, bool isValue = false) {
    // A role that finds no label arrives here as null and is skipped.
    if (!field) return;
    field->setText(QString::fromStdWString(isValue ? VisiblePlotText(value.text, false) : value.text));
    field->setEnabled(value.enabled);
    field->setVisible(value.shown);
}

void Show(QPushButton* button, const ReadoutButton& value) {
    if (!button) return;
    // setChecked does not emit clicked, so a refresh from the data never runs the click handler
    // and cannot send the attachment back as if the user had chosen it.
    button->setChecked(value.on);
    button->setEnabled(value.enabled);
    button->setVisible(value.shown);
}

// Appends one decimal digit, so k must be 0 to 9: "m_mag" with 1 gives "m_mag1".
std::string Role(const char* stem, int k) { return std::string(stem) + static_cast<char>('0' + k); }

// The gap between the plot window and its readout.
constexpr int kReadoutGap = 8;

} // namespace

// QRect::right() and bottom() are the last pixels inside, hence the +1 and -1. With a window from
// 100 to 899 and a readout 300 wide, x is 908 and the last column 1207. That fits a free area
// ending at 1919. In one from 0 to 1199 it does not, and the left side would start at -208, so x
// becomes 1199 + 1 - 300 = 900.
QPoint ReadoutPosition(const QRect& window, const QSize& size, const QRect& free) {
    int x = window.right() + 1 + kReadoutGap;
    if (x + size.width() - 1 > free.right()) {
        const int left = window.left() - kReadoutGap - size.width();
        x = left >= free.left() ? left : free.right() + 1 - size.width();
    }
    // A readout wider or taller than the free area keeps its top left corner inside.
    x = std::max(x, free.left());
    // The lower bound is applied last, so the top edge wins when the readout is too tall. A window
    // top of 700 with a free bottom of 1079 and a height of 500 gives 580.
    const int y = std::max(std::min(window.top(), free.bottom() + 1 - size.height()), free.top());
    return {x, y};
}

void ShowReadoutBesideWindow(QWidget& readout, const QWidget& window) {
    // The mark is a dynamic property on the readout itself. Before it is set, property() returns
    // an invalid QVariant, which reads as false, so a newly made readout is placed afresh.
    if (readout.property("placed").toBool()) {
        readout.show();
        return;
    }
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // Without a screen the window's own frame serves as the free area, which puts the readout over
    // the window at its right edge.
    const QRect free = screen ? screen->availableGeometry() : window.frameGeometry();
    // The size must fit the contents before it is used for the position.
    readout.adjustSize();
    readout.move(ReadoutPosition(window.frameGeometry(), readout.frameGeometry().size(), free));
    readout.show();
    // Shown, the readout has its frame: placed again when the frame made it larger.
    const QPoint framed = ReadoutPosition(window.frameGeometry(), readout.frameGeometry().size(), free);
    // move() sets the frame's corner, so the comparison is with the frame's top left and not with
    // that of the contents.
    if (framed != readout.frameGeometry().topLeft()) readout.move(framed);
    readout.setProperty("placed", true);
}

// Column 0 holds the captions, 1 the names, 2 and 3 the horizontal and vertical values, 4 the run.
// The headings start one column in, and the empty ones stand over names and runs.
RealCursorReadout::RealCursorReadout(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("RealCursorReadout"));
    auto* grid = new QGridLayout(this);
    const char* heads[] = {"", "Horz:", "Vert:", ""};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(heads[c]), this), 0, c + 1);
    // Roles count the cursors from 0, captions from 1: "m_horz0" belongs to "Cursor 1".
    for (int k = 0; k < 2; ++k) {
        grid->addWidget(new QLabel(QStringLiteral("Cursor %1").arg(k + 1), this), k + 1, 0);
        AddField(grid, this, k == 0 ? "m_name0" : "m_name1", k + 1, 1);
        AddField(grid, this, k == 0 ? "m_horz0" : "m_horz1", k + 1, 2);
        AddField(grid, this, k == 0 ? "m_vert0" : "m_vert1", k + 1, 3);
        AddField(grid, this, k == 0 ? "m_run0" : "m_run1", k + 1, 4);
    }
    // The caption spans columns 0 and 1, so the differences land under the Horz and Vert columns.
    grid->addWidget(new QLabel(QStringLiteral("Diff (Cursor2 - Cursor1)"), this), 3, 0, 1, 2);
    AddField(grid, this, "m_dHorz", 3, 2);
    AddField(grid, this, "m_dVert", 3, 3);
    auto* freqLabel = new QLabel(QStringLiteral("Freq:"), this);
    // This caption gets a name because UpdateReadout shows and hides it along with the data.
    freqLabel->setObjectName(QStringLiteral("m_freqLabel"));
    grid->addWidget(freqLabel, 4, 1);
    AddField(grid, this, "m_Freq", 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Slope:"), this), 5, 1);
    AddField(grid, this, "m_slope", 5, 2);
}

// Gives null when no label has that name, which the query helpers and Show accept.
QLabel* RealCursorReadout::Field(const char* role) const { return findChild<QLabel*>(QString::fromLatin1(role)); }

std::wstring RealCursorReadout::FieldText(const char* role) const {
    return PartText(Field(role));
}

bool RealCursorReadout::FieldEnabled(const char* role) const {
    return PartEnabled(Field(role));
}

bool RealCursorReadout::FieldShown(const char* role) const {
    return PartShown(Field(role));
}

// Overwrites text, enabled state and visibility of the fields on each call, so nothing from the
// previous refresh remains in them.
void RealCursorReadout::UpdateReadout(const RealReadoutTexts& t) {
    const char* names[2][4] = {{"m_name0", "m_horz0", "m_vert0", "m_run0"},
                               {"m_name1", "m_horz1", "m_vert1", "m_run1"}};
    for (int k = 0; k < 2; ++k) {
        Show(Field(names[k][0]), t.name[k]);
        Show(Field(names[k][1]), t.horz[k], true);
        Show(Field(names[k][2]), t.vert[k], true);
        Show(Field(names[k][3]), t.run[k]);
    }
    Show(Field("m_dHorz"), t.dHorz, true);
    Show(Field("m_dVert"), t.dVert, true);
    // The slope is not passed as a value, so its text appears unchanged.
    Show(Field("m_slope"), t.slope);
    Show(Field("m_Freq"), t.freq, true);
    // Used without a null test, so the constructor must keep creating a label with this name.
    Field("m_freqLabel")->setVisible(t.freqLabel.shown);
}

// Runs on a close, not on a plain hide(). The callback comes last, so nothing here touches the
// readout after it.
void RealCursorReadout::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (windowWillClose) windowWillClose();
}

// A cursor takes five rows, one for name and run and four for values, so the cursors start at rows
// 0 and 5 and the ratio at 10. For cursor 2 the phase field is in row 5 + 1 + 2 = 8 and the Phase
// button in row 5 + 2 + 1 = 8, side by side.
CplxCursorReadout::CplxCursorReadout(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("CplxCursorReadout"));
    auto* grid = new QGridLayout(this);
    const char* fields[] = {"m_freq", "m_mag", "m_phase", "m_delay"};
    const char* labels[] = {"m_freqLabel", "m_magLabel", "m_phaseLabel", "m_delayLabel"};
    const char* buttons[] = {"m_magButton", "m_phaseButton", "m_delayButton"};
    const char* titles[] = {"Mag", "Phase", "Delay"};
    // Codes in the order of the buttons, not in rising order: Delay is the third button but has
    // code 2.
    const int codes[] = {1, 3, 2};
    for (int k = 0; k < 2; ++k) {
        const int row = k * 5;
        grid->addWidget(new QLabel(QStringLiteral("Cursor %1").arg(k + 1), this), row, 0);
        AddField(grid, this, Role("m_name", k).c_str(), row, 1);
        AddField(grid, this, Role("m_run", k).c_str(), row, 2);
        for (int f = 0; f < 4; ++f) {
            AddField(grid, this, Role(labels[f], k).c_str(), row + 1 + f, 0);
            AddField(grid, this, Role(fields[f], k).c_str(), row + 1 + f, 1);
        }
        for (int b = 0; b < 3; ++b) {
            auto* button = new QPushButton(QString::fromLatin1(titles[b]), this);
            button->setObjectName(QString::fromStdString(Role(buttons[b], k)));
            button->setCheckable(true);
            grid->addWidget(button, row + 2 + b, 2);
            // The arrays are captured by copy because the handler outlives the constructor; the
            // strings they point to are literals and stay valid. A click on the button that is
            // already on first turns it off, and the loop turns it on again, so one stays chosen.
            QObject::connect(button, &QPushButton::clicked, this, [this, k, b, codes, buttons] {
                // One radio group per cursor: the other two go off.
                for (int o = 0; o < 3; ++o)
                    if (auto* other = findChild<QPushButton*>(QString::fromStdString(Role(buttons[o], k))))
                        other->setChecked(o == b);
                // Phase on cursor 2 sends (3, 1).
                if (setCursorAttachment) setCursorAttachment(codes[b], k);
            });
        }
    }
    grid->addWidget(new QLabel(QStringLiteral("Ratio (Cursor2 / Cursor1)"), this), 10, 0, 1, 2);
    const char* diffs[] = {"m_dFreq", "m_dMag", "m_dPhase", "m_dDelay"};
    const char* diffLabels[] = {"m_dFreqLabel", "m_dMagLabel", "m_dPhaseLabel", "m_dDelayLabel"};
    for (int f = 0; f < 4; ++f) {
        AddField(grid, this, diffLabels[f], 11 + f, 0);
        AddField(grid, this, diffs[f], 11 + f, 1);
    }
}

// Searches for QWidget so that one lookup serves labels and buttons; callers narrow the result
// with dynamic_cast.
QWidget* CplxCursorReadout::Part(const char* role) const { return findChild<QWidget*>(QString::fromLatin1(role)); }

std::wstring CplxCursorReadout::FieldText(const char* role) const {
    // A button's role gives empty text here, because the cast to QLabel yields null.
    return PartText(dynamic_cast<const QLabel*>(Part(role)));
}

bool CplxCursorReadout::FieldEnabled(const char* role) const {
    return PartEnabled(Part(role));
}

bool CplxCursorReadout::FieldShown(const char* role) const {
    return PartShown(Part(role));
}

bool CplxCursorReadout::ButtonOn(const char* role) const {
    const auto* button = dynamic_cast<const QPushButton*>(Part(role));
    return button && button->isChecked();
}

// The captions are refreshed along with the values, since the same rows can stand for different
// quantities.
void CplxCursorReadout::UpdateReadout(const CplxReadoutTexts& t) {
    // Both helpers give null for a missing part or one of the other kind, and Show then skips it.
    auto label = [this](const std::string& role) { return dynamic_cast<QLabel*>(Part(role.c_str())); };
    auto button = [this](const std::string& role) { return dynamic_cast<QPushButton*>(Part(role.c_str())); };
    for (int k = 0; k < 2; ++k) {
        Show(label(Role("m_name", k)), t.name[k]);
        Show(label(Role("m_run", k)), t.run[k]);
        Show(label(Role("m_freq", k)), t.freq[k], true);
        Show(label(Role("m_mag", k)), t.mag[k], true);
        Show(label(Role("m_phase", k)), t.phase[k], true);
        Show(label(Role("m_delay", k)), t.delay[k], true);
        Show(label(Role("m_freqLabel", k)), t.freqLabel[k]);
        Show(label(Role("m_magLabel", k)), t.magLabel[k]);
        Show(label(Role("m_phaseLabel", k)), t.phaseLabel[k]);
        Show(label(Role("m_delayLabel", k)), t.delayLabel[k]);
        Show(button(Role("m_magButton", k)), t.magButton[k]);
        Show(button(Role("m_phaseButton", k)), t.phaseButton[k]);
        Show(button(Role("m_delayButton", k)), t.delayButton[k]);
    }
    Show(label("m_dFreq"), t.dFreq, true);
    Show(label("m_dMag"), t.dMag, true);
    Show(label("m_dPhase"), t.dPhase, true);
    Show(label("m_dDelay"), t.dDelay, true);
    Show(label("m_dFreqLabel"), t.dFreqLabel);
    Show(label("m_dMagLabel"), t.dMagLabel);
    Show(label("m_dPhaseLabel"), t.dPhaseLabel);
    Show(label("m_dDelayLabel"), t.dDelayLabel);
}

void CplxCursorReadout::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (windowWillClose) windowWillClose();
}

} // namespace tarvex
