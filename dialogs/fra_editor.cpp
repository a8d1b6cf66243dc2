/*
 * Edits the settings of a frequency response analyzer component, with a smaller sheet that derives
 * settings from three figures. The editor loads the component's attributes into m_values and keeps
 * a copy in m_orig; widgets are filled from m_values and read back into it after each user change,
 * before the simulation time is worked out again. OK ends with a code computed from both copies.
 * The wizard hands its three texts over through its members, and the editor fills m_values from
 * them and shows the result.
 */
#include "dialogs/fra_editor.h"

#include "dialogs/grid_rows.h"
#include "platform/alerts.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <cwchar>

namespace tarvex {

namespace {

QString FraQ(const std::wstring& text) { return QString::fromStdWString(text); }

// The texts of the settings in field order.
std::array<std::wstring*, 13> FraTexts(FraAttributes& s) {
    // This order is shared by kNames, kCaptions and m_fields, and the code relies on fixed places
    // in it: 0 is the delay, 1 fstart, 6 and 7 pp0 and pp1. The pointers lead into s, so they are
    // valid only as long as s is.
    return {&s.delay, &s.fstart, &s.fend, &s.fcoarse, &s.flist, &s.nmax, &s.pp0,
            &s.pp1,   &s.f0,     &s.f1,   &s.tavgmin, &s.tsettle, &s.intnode};
}

} // namespace

// ---- FraWizard ----

FraWizard::FraWizard(QWidget* parent) : SmallSheet(parent, "FraWizard") {
    auto* content = new QWidget(this);
    auto* grid = new QGridLayout(content);
    textFswitch = NewField(content, "textFswitch");
    textFcross = NewField(content, "textFcross");
    textVcm = NewField(content, "textVcm");
    labelCm = new QLabel(content);
    AddGridRows(grid,
                {{new QLabel(QStringLiteral("Switching frequency [Hz]:"), content), textFswitch},
                 {new QLabel(QStringLiteral("Expected crossover frequency [Hz]:"), content), textFcross},
                 {labelCm, textVcm}});
    AddContent(content);
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] {
        // The texts are copied before done, because the finished handler below clears the fields;
        // the editor reads these members, not the widgets.
        m_Fswitch = textFswitch->text().toStdWString();
        m_Fcross = textFcross->text().toStdWString();
        m_Vcm = textVcm->text().toStdWString();
        done(1);
    });
    connect(this, &QDialog::finished, this, [this] {
        textFswitch->clear();
        textFcross->clear();
        textVcm->clear();
    });
}

void FraWizard::UpdateGUIfromData() { labelCm->setText(FraQ(FraLabelsForMode(m_zm).wizardThird)); }

QWidget* FraWizard::AutoPositionTarget() const { return m_OKbutton; }

// ---- FraEditor ----

FraEditor::FraEditor(QWidget* parent) : SmallSheet(parent, "FraEditor") {
    auto* content = new QWidget(this);
    auto* grid = NewTitledGrid(content, title, 4);
    static const char* const kNames[13] = {"textDelay", "textFstart", "textFend",  "textFcoarse", "textFlist",
                                           "textNmax",  "textPp0",    "textPp1",   "textF0",      "textF1",
                                           "textTavgmin", "textTsettle", "textIntnode"};
    static const char* const kCaptions[13] = {"Start Analysis at Time:", "fstart[Hz]:", "fend[Hz]:", "fcoarse[Hz]:",
                                              "flist[Hz]:", "nmax:", "pp0:", "pp1:", "f0[Hz]:", "f1[Hz]:",
                                              "tavgmin[s]:", "tsettle[s]:", "intnode:"};
    // Two caption and field pairs share a row below the title: i = 7 gives row 4, columns 2 and 3.
    // The last, i = 12, lands alone in row 7, which is why the next rows start at 8.
    for (int i = 0; i < 13; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(kCaptions[i]), content);
        // These two captions are kept because SetModeLabels changes their wording between gain and
        // impedance.
        if (i == 6) labelPp0 = caption;
        if (i == 7) labelPp1 = caption;
        m_fields[i] = NewField(content, kNames[i]);
        grid->addWidget(caption, 1 + i / 2, (i % 2) * 2);
        grid->addWidget(m_fields[i], 1 + i / 2, (i % 2) * 2 + 1);
        connect(m_fields[i], &QLineEdit::textEdited, this, [this, i] {
            // Once the user edits the delay, the reminder colour set after the wizard has done its
            // work.
            if (i == 0) SetDelayHighlighted(false);
            UpdateVariablesFromGUI();
            UpdateSimTime();
        });
    }
    int row = 8;
    selectResolution = new QComboBox(content);
    selectResolution->setObjectName(QStringLiteral("selectResolution"));
    grid->addWidget(new QLabel(QStringLiteral("Resolution:"), content), row, 0);
    grid->addWidget(selectResolution, row++, 1, 1, 3);
    checkDisable = new QCheckBox(QStringLiteral("Disable this FRA"), content);
    checkDisable->setObjectName(QStringLiteral("checkDisable"));
    radioGain = new QRadioButton(QStringLiteral("Gain"), content);
    radioGain->setObjectName(QStringLiteral("radioGain"));
    radioZm = new QRadioButton(QStringLiteral("Impedance"), content);
    radioZm->setObjectName(QStringLiteral("radioZm"));
    grid->addWidget(checkDisable, row, 0);
    grid->addWidget(radioGain, row, 1);
    grid->addWidget(radioZm, row++, 2);
    graphLabelPp0 = new QLabel(content);
    graphLabelPp1 = new QLabel(content);
    grid->addWidget(graphLabelPp0, row, 0);
    grid->addWidget(graphLabelPp1, row++, 1);
    FraSimTimeLabel = new QLabel(content);
    FraSimTimeLabel->setObjectName(QStringLiteral("FraSimTimeLabel"));
    grid->addWidget(FraSimTimeLabel, row++, 0, 1, 4);
    AddContent(content);
    m_OpenFraWizardButton = AddButton(QStringLiteral("Wizard"), "wizardButton", -1);
    connect(m_OpenFraWizardButton, &QPushButton::clicked, this, [this] { OpenFraWizard(); });
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] {
        // Reads the widgets a last time, so the code compares what is on screen with the values as
        // loaded.
        UpdateVariablesFromGUI();
        done(FraEditCode(m_values, m_orig));
    });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{radioGain, radioZm, checkDisable})
        connect(b, &QAbstractButton::clicked, this, [this] {
            // The values are read first because UpdateSimTime works from m_values, while
            // SetModeLabels asks the radio button itself.
            UpdateVariablesFromGUI();
            SetModeLabels();
            UpdateSimTime();
        });
    connect(selectResolution, qOverload<int>(&QComboBox::activated), this, [this](int) {
        UpdateVariablesFromGUI();
        UpdateSimTime();
    });
    connect(this, &QDialog::finished, this, [this] {
        // The sheet object can be shown again, so the colour and texts of this component are
        // removed. clear does not emit textEdited, so m_values keeps its contents.
        SetDelayHighlighted(false);
        title->clear();
        for (QLineEdit* field : m_fields) field->clear();
    });
}

QWidget* FraEditor::AutoPositionTarget() const {
    const wchar_t* value = m_comp ? GetCompAttribute(m_comp, kAttrValue) : nullptr;
    // A missing or empty value, or a bare "R" or "r", counts as a component not yet set up and
    // points to the wizard button; "R1" or any other text points to OK.
    const bool wizard = !value || !*value || ((value[0] == L'R' || value[0] == L'r') && value[1] == 0);
    return wizard ? m_OpenFraWizardButton : m_OKbutton;
}

void FraEditor::UpdateGUIfromData() {
    title->setText(QStringLiteral("Edit Frequency Response Analyzer %1").arg(InstanceNameText(m_comp)));
    // Emptied first, or each showing would add the items once more; the list must be full before
    // UpdateGUIfromVariables selects an index in it.
    selectResolution->clear();
    for (const std::wstring& item : FraResolutionItems()) selectResolution->addItem(FraQ(item));
    // Starting from fresh defaults keeps settings of the previously shown component from lingering
    // where this one supplies none.
    m_values = FraAttributes();
    if (m_comp) GetFraAttributes(m_comp, m_values);
    m_orig = m_values;
    UpdateGUIfromVariables();
    SetDelayHighlighted(false);
}

void FraEditor::UpdateGUIfromVariables() {
    // An index outside 0 to 5 falls back to 2: both -1 and 6 select the third entry.
    selectResolution->setCurrentIndex(m_values.octaveIndex >= 0 && m_values.octaveIndex <= 5 ? m_values.octaveIndex : 2);
    const auto texts = FraTexts(m_values);
    for (int i = 0; i < 13; ++i) m_fields[i]->setText(FraQ(*texts[i]));
    checkDisable->setChecked(m_values.disabled);
    // Radio buttons with the same parent exclude each other, and Qt ignores unchecking the checked
    // one. Switching from gain to impedance therefore takes effect at the second line, whose
    // setChecked(true) also releases radioGain. Both must be set before SetModeLabels, which reads
    // radioZm.
    radioGain->setChecked(!m_values.zm);
    radioZm->setChecked(m_values.zm);
    SetModeLabels();
    UpdateSimTime();
}

void FraEditor::UpdateVariablesFromGUI() {
    const auto texts = FraTexts(m_values);
    for (int i = 0; i < 13; ++i) *texts[i] = m_fields[i]->text().toStdWString();
    m_values.octaveIndex = selectResolution->currentIndex();
    m_values.disabled = checkDisable->isChecked();
    m_values.zm = radioZm->isChecked();
}

void FraEditor::SetModeLabels() {
    const FraModeLabels labels = FraLabelsForMode(radioZm->isChecked());
    labelPp0->setText(FraQ(labels.pp0));
    labelPp1->setText(FraQ(labels.pp1));
    graphLabelPp0->setText(FraQ(labels.graphPp0));
    graphLabelPp1->setText(FraQ(labels.graphPp1));
}

void FraEditor::UpdateSimTime() {
    FraSimTimeLabel->setText(QString::fromWCharArray(kFraDurationPrefix) + FraQ(FraDurationText(m_values)));
}

void FraEditor::SetDelayHighlighted(bool highlighted) {
    // The fstart field's colours are the normal ones.
    QPalette palette = m_fields[1]->palette();
    if (highlighted) {
        palette.setColor(QPalette::Base, Qt::yellow);
        palette.setColor(QPalette::Text, Qt::black);
    }
    // With highlighted false this gives the delay field the unchanged palette of fstart, which
    // removes an earlier yellow.
    m_fields[0]->setPalette(palette);
}

void FraEditor::OpenFraWizard() {
    // Takes over what is on screen, so that settings the wizard does not fill survive when the
    // fields are rewritten from m_values.
    UpdateVariablesFromGUI();
    const bool isNew = !m_theFraWizard;
    if (isNew) m_theFraWizard = new FraWizard(this);
    FraWizard& wizard = *m_theFraWizard;
    // Set on each opening, since the wizard object is reused and its third caption depends on the
    // mode.
    wizard.m_zm = m_values.zm;
    ShowSmallSheet(wizard, this, isNew, [this](int code) {
        // Any other code, such as 0 from Cancel, leaves the editor's values untouched.
        if (code != 1 || !m_theFraWizard) return;
        FillFraFromWizard(m_values, m_theFraWizard->m_Fswitch, m_theFraWizard->m_Fcross, m_theFraWizard->m_Vcm);
        UpdateGUIfromVariables();
        // Highlighted after the fields are filled, so the user sees which one the reminder leaves
        // to check; the setText calls do not trigger the handler that removes the colour.
        SetDelayHighlighted(true);
        platform::ShowAlert(kFraWizardReminder);
    });
}

} // namespace tarvex
