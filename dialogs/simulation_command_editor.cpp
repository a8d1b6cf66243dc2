/*
 * Keeps a simulation command line and a set of tabbed form fields in step, in both directions.
 * Text typed by the user goes through CommandLineChanged, which recognizes the command, selects
 * its tab and fills the fields from the parsed form. A field edited by the user goes the other
 * way, through an Update method that collects the tab's controls into a form and shows the text
 * built from it. The two directions don't chase each other because the fields, boxes and popups
 * are connected to signals that Qt emits for user actions only, not for setText, setChecked or
 * setCurrentIndex. Tab changes do signal in both cases, so their handlers must tolerate being
 * called from within CommandLineChanged.
 */
#include "dialogs/simulation_command_editor.h"

#include "documents/data/command_check.h"
#include "documents/data/command_text.h"
#include "schematic/model/analysis_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>
#include <string>
#include <utility>

namespace tarvex {

namespace {

// One row per tab. The position of a row in the table is also its tab index, because the
// constructor adds the tabs by walking the table; SelectedAnalysis, SelectAnalysisTab and
// OnAnalysisTabSelected all rely on that. The word is what SetTextToCommand receives when the tab
// is chosen.
struct AnalysisTab {
    int analysis;
    const wchar_t* word;
    const char* title;
};
// The tabs in the order shown.
constexpr AnalysisTab kAnalysisTabs[] = {
    {kAnalysisTran, L".tran", "Transient"},   {kAnalysisAc, L".ac", "AC Analysis"},
    {kAnalysisDc, L".dc", "DC sweep"},        {kAnalysisNoise, L".noise", "Noise"},
    {kAnalysisTf, L".tf", "DC Transfer"},     {kAnalysisOp, L".op", "DC op pnt"},
    {kAnalysisFra, L".fra", "FRA"},
};

// Gives the text exactly as typed, without trimming; an empty field becomes an empty string in the
// form.
std::wstring FieldText(const QLineEdit* field) { return field->text().toStdWString(); }

// Uses setText, which doesn't emit textEdited, so filling a field from the command doesn't rebuild
// the command in turn.
void ShowField(QLineEdit* field, const std::wstring& text) { field->setText(QString::fromStdWString(text)); }

// A popup's item, or "?" with none chosen.
void ShowSweep(QComboBox* combo, int index) { combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1); }

// The order of the items matters: their index is what the forms and the syntax functions receive
// as the sweep type. The placeholder appears when the index is -1, which ShowSweep sets for a type
// outside the list.
QComboBox* MakeSweepPopup(QWidget* parent, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setPlaceholderText(QStringLiteral("?"));
    combo->setCurrentIndex(0);
    return combo;
}

// Adds a caption and its field as one grid row. Both are created without a parent and are adopted
// by the page when the grid, already installed on it, takes them. Pass labelOut where the caption
// has to change later with the sweep type; otherwise the caption stays fixed.
QLineEdit* AddField(QGridLayout* grid, int row, const QString& label, QLabel** labelOut = nullptr) {
    auto* text = new QLabel(label);
    auto* field = new QLineEdit;
    grid->addWidget(text, row, 0);
    grid->addWidget(field, row, 1);
    if (labelOut) *labelOut = text;
    return field;
}

} // namespace

// Builds the pages first and connects the tab signals afterwards, since the handlers use controls
// that the Make methods create, m_tabDC and the syntax label among them.
SimulationCmdEditor::SimulationCmdEditor(QWidget* ownerWindow) : ActiveLineSheet(ownerWindow) {
    setObjectName(QStringLiteral("SimulationCmdEditor"));
    setWindowTitle(QStringLiteral("Edit Simulation Command"));
    m_simlulationType = new QTabWidget(this);
    m_simlulationType->setObjectName(QStringLiteral("analysisTabs"));
    for (const AnalysisTab& tab : kAnalysisTabs) {
        QWidget* page = nullptr;
        // Each page has to be made at its table position so that tab index and row agree. The .op
        // analysis has no fields and falls to the default, an empty page.
        switch (tab.analysis) {
        case kAnalysisTran: page = MakeTranTab(); break;
        case kAnalysisAc: page = MakeFrequencyTab(m_ac, nullptr, nullptr); break;
        case kAnalysisDc: page = MakeDcTab(); break;
        // Passing the addresses of the two extra field pointers is what turns the shared frequency
        // page into the noise page.
        case kAnalysisNoise: page = MakeFrequencyTab(m_noise, &m_textNOISEoutput, &m_textNOISEinput); break;
        case kAnalysisTf: page = MakeTfTab(); break;
        case kAnalysisFra: page = MakeFraTab(); break;
        default: page = new QWidget; break;
        }
        m_simlulationType->addTab(page, QString::fromLatin1(tab.title));
    }
    m_syntaxHelp = new QLabel(this);
    m_syntaxHelp->setObjectName(QStringLiteral("syntaxHelp"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_simlulationType);
    layout->addWidget(new QLabel(QStringLiteral("Edit the simulation command text:"), this));
    layout->addWidget(m_syntaxHelp);
    layout->addWidget(m_textStatement);
    layout->addWidget(buttons);
    resize(640, 400);

    // The caret is stored before the text is parsed because ParseDcCommand takes it and returns
    // the sweep tab to show. Only typing updates it, so a reload through UpdateGUIfromData parses
    // with the last stored position, 0 at first.
    connect(m_textStatement, &QLineEdit::textEdited, this, [this] {
        m_caretPos = static_cast<std::uint32_t>(m_textStatement->cursorPosition());
        CommandLineChanged();
    });
    connect(m_simlulationType, &QTabWidget::currentChanged, this, [this](int index) { OnAnalysisTabSelected(index); });
    // Each sweep has its own type and captions, so the syntax line must follow the sweep tab
    // shown. This also runs when CommandLineChanged moves the tab.
    connect(m_tabDC, &QTabWidget::currentChanged, this, [this] {
        if (!m_building) SetDCsyntax();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    m_simlulationType->setCurrentIndex(0);
    m_tabDC->setCurrentIndex(0);
    // Cleared last: from here on a tab selection may read the controls and rewrite the command
    // text.
    m_building = false;
}

// The three fields rebuild the whole command, while each check box only sets or removes its own
// word through UpdateFlag.
QWidget* SimulationCmdEditor::MakeTranTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_textTRANtstop = AddField(grid, 0, QStringLiteral("Stop time:"));
    m_textTRANtstartData = AddField(grid, 1, QStringLiteral("Time to start saving data:"));
    m_textTRANtmaxTimestep = AddField(grid, 2, QStringLiteral("Maximum timestep:"));
    m_TRANstartup = new QCheckBox(QStringLiteral("Start external DC supply voltages at 0V"));
    m_TRANsteady = new QCheckBox(QStringLiteral("Stop simulating if steady state is detected"));
    m_TRANnodiscard = new QCheckBox(QStringLiteral("Don't reset T=0 when steady state is detected"));
    m_TRANuic = new QCheckBox(QStringLiteral("Skip initial operating point solution"));
    // The boxes follow the three field rows, so they take rows 3 to 6 and the stretch lands on row
    // 7, which keeps everything at the top of the page.
    int row = 3;
    for (auto [box, word] : {std::pair{m_TRANstartup, L"startup"}, std::pair{m_TRANsteady, L"steady"},
                             std::pair{m_TRANnodiscard, L"nodiscard"}, std::pair{m_TRANuic, L"uic"}}) {
        grid->addWidget(box, row++, 0, 1, 2);
        // The word is copied into the lambda as a pointer; it refers to a string literal, so it
        // stays valid after the loop. The clicked signal isn't emitted by setChecked, so
        // CommandLineChanged can set the boxes without editing the text.
        connect(box, &QCheckBox::clicked, this, [this, w = word](bool on) { UpdateFlag(w, on); });
    }
    grid->setRowStretch(row, 1);
    for (QLineEdit* field : {m_textTRANtstop, m_textTRANtstartData, m_textTRANtmaxTimestep})
        connect(field, &QLineEdit::textEdited, this, [this] { UpdateTRANsimulationComand(); });
    return page;
}

// Works as the transient page does, with two fields and two flags; the flag words are the same
// ones, startup and uic.
QWidget* SimulationCmdEditor::MakeFraTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_textFRAtstartData = AddField(grid, 0, QStringLiteral("Time to start saving data:"));
    m_textFRAtmaxTimestep = AddField(grid, 1, QStringLiteral("Maximum timestep:"));
    m_FRAstartup = new QCheckBox(QStringLiteral("Start external DC supply voltages at 0V"));
    m_FRAuic = new QCheckBox(QStringLiteral("Skip initial operating point solution"));
    grid->addWidget(m_FRAstartup, 2, 0, 1, 2);
    grid->addWidget(m_FRAuic, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    connect(m_FRAstartup, &QCheckBox::clicked, this, [this](bool on) { UpdateFlag(L"startup", on); });
    connect(m_FRAuic, &QCheckBox::clicked, this, [this](bool on) { UpdateFlag(L"uic", on); });
    for (QLineEdit* field : {m_textFRAtstartData, m_textFRAtmaxTimestep})
        connect(field, &QLineEdit::textEdited, this, [this] { UpdateFRAsimulationComand(); });
    return page;
}

// Makes the page for both AC and noise. A non-null output selects the noise form, and input must
// then be non-null too, since both are written through. The created controls are stored in the
// given struct, which the syntax and update methods read later.
QWidget* SimulationCmdEditor::MakeFrequencyTab(FrequencyControls& controls, QLineEdit** output, QLineEdit** input) {
    const bool noise = output != nullptr;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The running row lets the two layouts share the code: the sweep popup is on row 0 for AC, but
    // on row 2 for noise, below output and input.
    int row = 0;
    if (noise) {
        *output = AddField(grid, row++, QStringLiteral("Output:"));
        *input = AddField(grid, row++, QStringLiteral("Input:"));
    }
    // Index 0 is octave here, whereas on the DC tab it is linear, so an index from one popup must
    // not be used with the other's form or syntax.
    controls.combo = MakeSweepPopup(page, {QStringLiteral("Octave"), QStringLiteral("Decade"), QStringLiteral("Linear"),
                                           QStringLiteral("List")});
    grid->addWidget(new QLabel(QStringLiteral("Type of sweep:")), row, 0);
    grid->addWidget(controls.combo, row++, 1);
    controls.numPnts = AddField(grid, row++, QStringLiteral("Number of points per octave:"), &controls.labels[0]);
    controls.startFreq = AddField(grid, row++, QStringLiteral("Start frequency:"), &controls.labels[1]);
    controls.stopFreq = AddField(grid, row++, QStringLiteral("Stop frequency:"), &controls.labels[2]);
    grid->setRowStretch(row, 1);
    // Captures the flag by value and not the references passed in, because the lambda is called
    // long after this method has returned.
    const auto rebuild = [this, noise] { noise ? UpdateNOISEsimulationCommand() : UpdateACsimulationCommand(); };
    // A new sweep type changes the captions as well as the command, so both are refreshed. The
    // activated signal comes from a user's choice only, so ShowSweep doesn't lead back here.
    connect(controls.combo, &QComboBox::activated, this, [this, noise, rebuild] {
        noise ? SetNOISEsyntax() : SetACsyntax();
        rebuild();
    });
    for (QLineEdit* field : {controls.numPnts, controls.startFreq, controls.stopFreq})
        connect(field, &QLineEdit::textEdited, this, rebuild);
    if (noise)
        for (QLineEdit* field : {*output, *input}) connect(field, &QLineEdit::textEdited, this, rebuild);
    return page;
}

// Builds one inner tab per element of m_dc, in the same order, so the inner tab index can be used
// directly as the index into m_dc.
QWidget* SimulationCmdEditor::MakeDcTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_tabDC = new QTabWidget(page);
    m_tabDC->setObjectName(QStringLiteral("dcSweepTabs"));
    layout->addWidget(m_tabDC);
    // Needs a title for each element of m_dc, as the loop below indexes both with the same k.
    static const char* const kSweepTitles[] = {"1st Source", "2nd Source", "3rd Source"};
    for (std::size_t k = 0; k < m_dc.size(); ++k) {
        DcSweepControls& sweep = m_dc[k];
        auto* sweepPage = new QWidget;
        auto* grid = new QGridLayout(sweepPage);
        sweep.source = AddField(grid, 0, QStringLiteral("Name of source to sweep:"));
        sweep.combo = MakeSweepPopup(sweepPage, {QStringLiteral("Linear"), QStringLiteral("Octave"),
                                                 QStringLiteral("Decade"), QStringLiteral("List")});
        grid->addWidget(new QLabel(QStringLiteral("Type of sweep:")), 1, 0);
        grid->addWidget(sweep.combo, 1, 1);
        sweep.start = AddField(grid, 2, QStringLiteral("Start value:"), &sweep.labels[0]);
        sweep.stop = AddField(grid, 3, QStringLiteral("Stop value:"), &sweep.labels[1]);
        sweep.increment = AddField(grid, 4, QStringLiteral("Increment:"), &sweep.labels[2]);
        grid->setRowStretch(5, 1);
        m_tabDC->addTab(sweepPage, QString::fromLatin1(kSweepTitles[k]));
        connect(sweep.combo, &QComboBox::activated, this, [this] {
            SetDCsyntax();
            UpdateDCsimulationCommand();
        });
        // An edit in one sweep rebuilds the command from all the sweeps, so the lambda needs no
        // sweep index.
        for (QLineEdit* field : {sweep.source, sweep.start, sweep.stop, sweep.increment})
            connect(field, &QLineEdit::textEdited, this, [this] { UpdateDCsimulationCommand(); });
    }
    return page;
}

// The captions are fixed, so no label pointers are kept and the syntax line is shown without them.
QWidget* SimulationCmdEditor::MakeTfTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_textTFoutput = AddField(grid, 0, QStringLiteral("Output:"));
    m_textTFsource = AddField(grid, 1, QStringLiteral("Source:"));
    grid->setRowStretch(2, 1);
    for (QLineEdit* field : {m_textTFoutput, m_textTFsource})
        connect(field, &QLineEdit::textEdited, this, [this] { UpdateTFsimulationCommand(); });
    return page;
}

// Translates the tab index through the table: index 3 gives kAnalysisNoise. With no tab selected
// the index is -1 and the result is kAnalysisNone.
int SimulationCmdEditor::SelectedAnalysis() const {
    const int index = m_simlulationType->currentIndex();
    return index >= 0 && index < static_cast<int>(std::size(kAnalysisTabs)) ? kAnalysisTabs[index].analysis
                                                                           : kAnalysisNone;
}

// An analysis without a row leaves the tab as it is. Selecting a different tab runs
// OnAnalysisTabSelected before this returns; selecting the current one emits nothing.
void SimulationCmdEditor::SelectAnalysisTab(int analysis) {
    for (int k = 0; k < static_cast<int>(std::size(kAnalysisTabs)); ++k)
        if (kAnalysisTabs[k].analysis == analysis) m_simlulationType->setCurrentIndex(k);
}

// Runs for a click on a tab and also when SelectAnalysisTab changes it. The index is checked
// because it goes straight into the table, and a tab widget reports -1 when it has no current
// page.
void SimulationCmdEditor::OnAnalysisTabSelected(int index) {
    if (m_building || index < 0 || index >= static_cast<int>(std::size(kAnalysisTabs))) return;
    switch (kAnalysisTabs[index].analysis) {
    case kAnalysisTran: SetTRANsyntax(); break;
    case kAnalysisAc: SetACsyntax(); break;
    case kAnalysisDc: SetDCsyntax(); break;
    case kAnalysisNoise: SetNOISEsyntax(); break;
    case kAnalysisTf: SetTFsyntax(); break;
    case kAnalysisOp: SetOPsyntax(); break;
    case kAnalysisFra: SetFRAsyntax(); break;
    default: break;
    }
    const std::wstring text = CommandText();
    const std::wstring changed = SetTextToCommand(text, kAnalysisTabs[index].word);
    // Writes only a real change, so a text that already suits the tab isn't set again.
    if (changed != text) ShowCommandText(changed);
}

// The line must be shown first, because CommandLineChanged works from the command text and not
// from the stored line.
void SimulationCmdEditor::UpdateGUIfromData() {
    ShowActiveLine();
    CommandLineChanged();
}

// Fills the form from the command text. The tab is selected first, then the controls are set, and
// the syntax is refreshed last because it depends on their contents.
void SimulationCmdEditor::CommandLineChanged() {
    // Held in a local for the whole method, so the character pointer handed to RecognizeCommand
    // stays valid while the command is parsed, even if the tab change below alters the edit field.
    const std::wstring text = CommandText();
    const RecognizedCommand command = RecognizeCommand(text.c_str());
    // Text that names no known analysis, such as a half-typed word, leaves the tab and its fields
    // as they were.
    if (command.kind == kAnalysisNone) return;
    SelectAnalysisTab(command.kind);
    switch (command.kind) {
    case kAnalysisTran: {
        const TranForm form = ParseTranCommand(command);
        m_TRANsteady->setChecked(form.steady);
        m_TRANstartup->setChecked(form.startup);
        m_TRANnodiscard->setChecked(form.nodiscard);
        m_TRANuic->setChecked(form.uic);
        ShowField(m_textTRANtstop, form.stop);
        ShowField(m_textTRANtstartData, form.start);
        ShowField(m_textTRANtmaxTimestep, form.maxStep);
        // A tab change has already set the syntax once, but from the old field contents. It is set
        // again now that start and maximum step are in place, and this also covers the case where
        // the tab didn't change.
        SetTRANsyntax();
        break;
    }
    case kAnalysisFra: {
        const FraForm form = ParseFraCommand(command);
        m_FRAstartup->setChecked(form.startup);
        m_FRAuic->setChecked(form.uic);
        ShowField(m_textFRAtstartData, form.start);
        ShowField(m_textFRAtmaxTimestep, form.maxStep);
        SetFRAsyntax();
        break;
    }
    case kAnalysisAc: {
        const AcForm form = ParseAcCommand(command);
        ShowSweep(m_ac.combo, form.sweep);
        ShowField(m_ac.numPnts, form.points);
        ShowField(m_ac.startFreq, form.startFreq);
        ShowField(m_ac.stopFreq, form.stopFreq);
        SetACsyntax();
        break;
    }
    case kAnalysisDc: {
        const DcParse parse = ParseDcCommand(command, m_caretPos);
        // All sweeps are written, not just the one at the caret, so those the parser left empty
        // lose their earlier contents.
        for (std::size_t k = 0; k < m_dc.size(); ++k) {
            const DcSweep& sweep = parse.form.sweeps[k];
            ShowField(m_dc[k].source, sweep.source);
            ShowField(m_dc[k].start, sweep.start);
            ShowField(m_dc[k].stop, sweep.stop);
            ShowField(m_dc[k].increment, sweep.increment);
            ShowSweep(m_dc[k].combo, sweep.kind);
        }
        // A negative sweepTab means the parser picked none, and the sweep tab stays where the user
        // left it.
        if (parse.sweepTab >= 0) m_tabDC->setCurrentIndex(parse.sweepTab);
        // Needed even after the line above, since setCurrentIndex emits nothing when that sweep
        // was already showing although its type may have changed.
        SetDCsyntax();
        break;
    }
    case kAnalysisNoise: {
        const NoiseForm form = ParseNoiseCommand(command);
        ShowField(m_textNOISEoutput, form.output);
        ShowField(m_textNOISEinput, form.input);
        ShowSweep(m_noise.combo, form.sweep);
        ShowField(m_noise.numPnts, form.points);
        ShowField(m_noise.startFreq, form.startFreq);
        ShowField(m_noise.stopFreq, form.stopFreq);
        SetNOISEsyntax();
        break;
    }
    case kAnalysisTf: {
        const TfForm form = ParseTfCommand(command);
        ShowField(m_textTFoutput, form.output);
        ShowField(m_textTFsource, form.source);
        break;
    }
    default: break;
    }
}

// Shows the syntax line and, where labels are given, renames the three captions that depend on the
// sweep type. Tabs with fixed captions pass null. The pointers in labels must all be set, which
// the Make methods do through AddField.
void SimulationCmdEditor::ShowSyntax(const FormSyntax& syntax, const std::array<QLabel*, 3>* labels) {
    m_syntaxHelp->setText(QString::fromStdWString(syntax.syntax));
    if (!labels) return;
    for (std::size_t k = 0; k < labels->size(); ++k) (*labels)[k]->setText(QString::fromStdWString(syntax.labels[k]));
}

// Only start and maximum step are put into the form handed to TranSyntax; the stop time and flags
// keep their defaults.
void SimulationCmdEditor::SetTRANsyntax() {
    TranForm form;
    form.start = FieldText(m_textTRANtstartData);
    form.maxStep = FieldText(m_textTRANtmaxTimestep);
    ShowSyntax(TranSyntax(form), nullptr);
}

void SimulationCmdEditor::SetFRAsyntax() { ShowSyntax(FraSyntax(), nullptr); }
void SimulationCmdEditor::SetACsyntax() { ShowSyntax(AcSyntax(m_ac.combo->currentIndex()), &m_ac.labels); }
void SimulationCmdEditor::SetNOISEsyntax() { ShowSyntax(NoiseSyntax(m_noise.combo->currentIndex()), &m_noise.labels); }
void SimulationCmdEditor::SetTFsyntax() { ShowSyntax(TfSyntax(), nullptr); }
void SimulationCmdEditor::SetOPsyntax() { ShowSyntax(OpSyntax(), nullptr); }

// Only the sweep on show has its captions renamed; another one gets its own when its tab is
// selected. The index is checked because it goes into m_dc.
void SimulationCmdEditor::SetDCsyntax() {
    const int k = m_tabDC->currentIndex();
    if (k < 0 || k >= static_cast<int>(m_dc.size())) return;
    const DcSweepControls& sweep = m_dc[static_cast<std::size_t>(k)];
    ShowSyntax(DcSyntax(k, sweep.combo->currentIndex()), &sweep.labels);
}

// Collects every control of the tab, flags included, since the command is built from the form and
// a flag left out here would reach the builder as unset. The current text is passed along as well.
void SimulationCmdEditor::UpdateTRANsimulationComand() {
    TranForm form;
    form.stop = FieldText(m_textTRANtstop);
    form.start = FieldText(m_textTRANtstartData);
    form.maxStep = FieldText(m_textTRANtmaxTimestep);
    form.startup = m_TRANstartup->isChecked();
    form.steady = m_TRANsteady->isChecked();
    form.nodiscard = m_TRANnodiscard->isChecked();
    form.uic = m_TRANuic->isChecked();
    ShowCommandText(BuildTranCommand(form, CommandText()));
    // The syntax shown depends on which of the fields are filled.
    SetTRANsyntax();
}

void SimulationCmdEditor::UpdateFRAsimulationComand() {
    FraForm form;
    form.start = FieldText(m_textFRAtstartData);
    form.maxStep = FieldText(m_textFRAtmaxTimestep);
    form.startup = m_FRAstartup->isChecked();
    form.uic = m_FRAuic->isChecked();
    ShowCommandText(BuildFraCommand(form, CommandText()));
}

void SimulationCmdEditor::UpdateACsimulationCommand() {
    // The values are matched to the form's members by position. Points, start and stop are all
    // strings, so a swapped pair would compile and put the values in the wrong places.
    const AcForm form{m_ac.combo->currentIndex(), FieldText(m_ac.numPnts), FieldText(m_ac.startFreq),
                      FieldText(m_ac.stopFreq)};
    ShowCommandText(BuildAcCommand(form, CommandText()));
}

void SimulationCmdEditor::UpdateDCsimulationCommand() {
    DcForm form;
    for (std::size_t k = 0; k < m_dc.size(); ++k) {
        const DcSweepControls& sweep = m_dc[k];
        // Also positional, and the order differs from that of DcSweepControls: the sweep type
        // comes last here, while the popup is the second member there.
        form.sweeps[k] = {FieldText(sweep.source), FieldText(sweep.start), FieldText(sweep.stop),
                          FieldText(sweep.increment), sweep.combo->currentIndex()};
    }
    ShowCommandText(BuildDcCommand(form, CommandText()));
}

void SimulationCmdEditor::UpdateNOISEsimulationCommand() {
    const NoiseForm form{FieldText(m_textNOISEoutput), FieldText(m_textNOISEinput), m_noise.combo->currentIndex(),
                         FieldText(m_noise.numPnts),   FieldText(m_noise.startFreq), FieldText(m_noise.stopFreq)};
    ShowCommandText(BuildNoiseCommand(form, CommandText()));
}

void SimulationCmdEditor::UpdateTFsimulationCommand() {
    ShowCommandText(BuildTfCommand({FieldText(m_textTFoutput), FieldText(m_textTFsource)}, CommandText()));
}

// Changes one word in the text instead of rebuilding it from the fields, so it serves the
// transient and FRA boxes alike.
void SimulationCmdEditor::UpdateFlag(const wchar_t* word, bool on) {
    const std::wstring text = CommandText();
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the namespace function that does the work.
    const std::wstring changed = tarvex::UpdateFlag(text, word, on);
    if (changed != text) ShowCommandText(changed);
}

// Checks the text against the tab shown, not against the command the text names. The two can
// differ when the text isn't recognized, because the tab then stays where it was.
bool SimulationCmdEditor::SyntaxIsOK() {
    return AcceptCheck(tarvex::SyntaxIsOK(SelectedAnalysis(), CommandText().c_str()));
}

void SimulationCmdEditor::OnOK() {
    // When the check isn't accepted the method returns before anything is written back, and the
    // sheet stays open with the text as typed.
    if (!SyntaxIsOK()) return;
    WriteBackAndEnd();
}

void SimulationCmdEditor::ClearFields() {
    m_textStatement->clear();
    m_syntaxHelp->clear();
    // The search is recursive, so it reaches the fields on all tabs, including those not showing.
    // Clearing doesn't emit textEdited, so no command is rebuilt from the emptied fields.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->clear();
    for (QLabel* label : m_ac.labels) label->clear();
    for (QLabel* label : m_dc[0].labels) label->clear();
}

} // namespace tarvex
