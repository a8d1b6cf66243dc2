/*
 * Builds modal-style question sheets on one shared base, which stacks content above a row of
 * buttons and ends each sheet with an integer code. An opener fills a sheet's public data fields
 * and passes it to ShowSmallSheet, which copies the data into the controls, begins the sheet, fits
 * its size and sets the keyboard focus. The engine's two questions take the same path, and their
 * closing code is turned into an answer for the waiting message. Sheets are reused between
 * showings, so data consumed or cleared by one showing has to be filled in again before the next.
 */
#include "dialogs/small_questions.h"

#include "dialogs/dialog_alerts.h"
#include "engine/core/dstring.h"
#include "platform/document.h"
#include "platform/path_text.h"
#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "schematic/model/attribute_table.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "shell/spice_server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QString>
#include <QVBoxLayout>

#include <cstdint>
#include <utility>

namespace tarvex {

namespace {

// The width of a sheet's text, in average characters.
constexpr int kSmallSheetTextColumns = 48;

QString SmallSheetText(const std::wstring& text) { return QString::fromStdWString(text); }

// The field's text trimmed at both ends, line breaks counted as blanks.
std::wstring TrimmedSheetFieldText(const QLineEdit& field) {
    // Set(nullptr) empties the buffer, so the text is copied into `result` first. An untouched or
    // blank field may leave m_str null, and a std::wstring must not be built from a null pointer,
    // hence the fallback to an empty string.
    DString text;
    text.Set(field.text().toStdWString().c_str());
    text.TrimRight();
    text.TrimLeft();
    std::wstring result = text.m_str ? text.m_str : L"";
    text.Set(nullptr);
    return result;
}

} // namespace

// The button row is put into the layout first and stays its last item; AddContent relies on that.
// The stretch at the front of the row pushes the buttons to the right.
SmallSheet::SmallSheet(QWidget* parent, const char* objectName) : QDialog(parent) {
    setObjectName(QString::fromLatin1(objectName));
    m_layout = new QVBoxLayout(this);
    // The sheet is never smaller than what it shows.
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_layout->addLayout(m_buttons);
}

// A window can get more than one show event while it is open, for example when it is restored. The
// flag keeps those from pulling the pointer away again, and openers reset it before they reuse a
// sheet. Without a target the flag stays false and the pointer is left where it is.
void SmallSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_mouseAutoPositioned) return;
    if (QWidget* target = AutoPositionTarget()) {
        AutoWarpMouseToCentre(*target);
        m_mouseAutoPositioned = true;
    }
}

// Buttons appear from left to right in the order of the calls. Qt makes a dialog's push buttons
// auto-default, so Return would press whichever has the focus; turning that off leaves Return to
// the button marked with setDefault. The click goes through the virtual done(), so a subclass that
// overrides it, as WarnMissingModel does, also sees codes from these buttons.
QPushButton* SmallSheet::AddButton(const QString& title, const char* objectName, int code) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    if (code >= 0) connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
    m_buttons->addWidget(button);
    return button;
}

// The code -1 keeps AddButton from connecting a done() of its own, so `onOK` can read the controls
// before it picks the code. If `onOK` never calls done(), the sheet stays open.
QPushButton* SmallSheet::AddOKButton(std::function<void()> onOK) {
    QPushButton* ok = AddButton(QStringLiteral("OK"), "okButton", -1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, std::move(onOK));
    return ok;
}

// Inserts just before the button row, so contents keep the order of the calls: with only the
// buttons the count is 1 and the first content goes to index 0, then the count is 2 and the next
// goes to index 1.
void SmallSheet::AddContent(QWidget* content) { m_layout->insertWidget(m_layout->count() - 1, content); }

QLabel* SmallSheet::AddText(const QString& text, const char* objectName) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    // Model names and messages are shown literally; with automatic format detection, text that
    // looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    // Lines of a readable length; a word longer than that widens the sheet.
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * kSmallSheetTextColumns);
    AddContent(label);
    return label;
}

// On either path UpdateGUIfromData runs exactly once per showing. Sheets that use up their data
// while filling the controls, such as WarnMissingModel and InstancePicker, depend on that.
void ShowSmallSheet(SmallSheet& sheet, QWidget* window, bool isNew, std::function<void(int code)> done) {
    if (!isNew) sheet.UpdateGUIfromData();
    platform::BeginSheet(&sheet, window, std::move(done));
    if (isNew) sheet.UpdateGUIfromData();
    // Sized to the text it shows now, which may have come after it was shown;
    // a sheet kept narrower than its text (by the screen) grows in height.
    sheet.adjustSize();
    // Word-wrapped labels make the needed height depend on the width. If the sheet is 300 wide and
    // 150 high but its text needs 180 at that width, it grows to 180; a sheet that is already tall
    // enough is left alone.
    if (QLayout* layout = sheet.layout(); layout && layout->hasHeightForWidth()) {
        const int needed = layout->totalHeightForWidth(sheet.width());
        if (needed > sheet.height()) sheet.resize(sheet.width(), needed);
    }
    // This comes last because selecting the text only works once UpdateGUIfromData has put it into
    // the field.
    sheet.FocusKeyboardField();
}

// Does nothing when the sheet names no field or the field is disabled, so the focus then stays
// where Qt put it.
void SmallSheet::FocusKeyboardField() {
    QLineEdit* field = KeyboardField();
    if (!field || !field->isEnabled()) return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// ---- WarnMissingModel ----

WarnMissingModel::WarnMissingModel(QWidget* parent) : SmallSheet(parent, "WarnMissingModel") {
    setWindowTitle(QStringLiteral("Missing Model"));
    // The label starts empty; UpdateGUIfromData gives it its text at each showing.
    m_text = AddText(QString(), "missingModelText");
    m_cancel = AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    AddButton(QStringLiteral("OK"), "okButton", 1)->setDefault(true);
}

// Replaces the bare name in m_model with the whole sentence shown, or with m_message when there is
// no name. A second call without refilling m_model would wrap the sentence in itself, so the
// opener sets the name anew before each showing.
void WarnMissingModel::UpdateGUIfromData() {
    if (!m_model.empty()) {
        m_model = FormattedWString(L"Missing model definition for %ls\n\nPress OK to continue the simulation with the "
                                   L"default model or Cancel to quit now.",
                                   m_model.c_str());
    } else {
        m_model = m_message;
    }
    m_text->setText(SmallSheetText(m_model));
}

QWidget* WarnMissingModel::AutoPositionTarget() const { return m_cancel; }

// Both strings are emptied before the base class ends the sheet, so code that runs on the sheet's
// finish can no longer read them. It also covers Escape, since QDialog's reject() ends in done(0).
void WarnMissingModel::done(int code) {
    m_model.clear();
    m_message.clear();
    SmallSheet::done(code);
}

// ---- WarnUsingTempVar ----

WarnUsingTempVar::WarnUsingTempVar(QWidget* parent) : SmallSheet(parent, "WarnUsingTempVar") {
    setWindowTitle(QStringLiteral("Temperature Sweep"));
    AddText(QStringLiteral("This .dc temp sweep runs a netlist whose parameters use temp: they keep the value "
                           "they had before the sweep.\n\nPress OK to continue the simulation or Cancel to stop it."),
            "tempVarText");
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    AddButton(QStringLiteral("OK"), "okButton", 1)->setDefault(true);
}

// ---- The engine's questions ----

namespace {

// The engine waits for the answer: OK 1 (go on), anything else 2 (stop). A
// run that was halted or lost its document meanwhile takes no answer.
std::function<void(int)> EngineQuestionAnswer(WindowsMessage& message) {
    // The closure runs after this function has returned, so it keeps the message's address rather
    // than the reference parameter. The address also tells AnswerEngineQuestion which question is
    // being answered.
    WindowsMessage* pending = &message;
    return [pending](int code) { AnswerEngineQuestion(pending, code != 0 ? 1 : kAnswerNo); };
}

// Returns true when `sheet` is ready to be filled. Without a window it answers at once, so the
// engine is not left waiting for a sheet that can't appear, and the caller must then stop. The
// window owns the sheet; when it is destroyed the QPointer turns null, and a later question makes
// a new sheet.
template <class Sheet>
bool EngineQuestionSheet(QPointer<Sheet>& sheet, QWidget* window, WindowsMessage& message) {
    if (!window) {
        AnswerEngineQuestion(&message, kAnswerNo);
        return false;
    }
    if (!sheet) sheet = new Sheet(window);
    return true;
}

// The message carries a text pointer in an integer parameter. A zero parameter becomes a null
// pointer, which the caller has to test for.
const wchar_t* EngineMessageText(std::int64_t parameter) {
    return reinterpret_cast<const wchar_t*>(static_cast<std::intptr_t>(parameter));
}

} // namespace

void AskEngineMissingModel(QPointer<WarnMissingModel>& sheet, QWidget* window, WindowsMessage& message) {
    // Has to be read before EngineQuestionSheet, which fills `sheet`; afterwards a new sheet would
    // look like a reused one.
    const bool isNew = !sheet;
    if (!EngineQuestionSheet(sheet, window, message)) return;
    const wchar_t* model = EngineMessageText(message.WPARAM);
    const wchar_t* text = EngineMessageText(message.LPARAM);
    // A null pointer and an empty string both count as no name. Each branch clears the other
    // field, because the sheet picks its wording by whether m_model is empty and would otherwise
    // show a leftover.
    if (model && model[0]) {
        // The name is raised to upper case in a private copy, so the engine's own string stays
        // untouched: "bc547" is shown as "BC547".
        DString name;
        name.Set(model);
        name.ToUpper();
        sheet->m_model = name.m_str ? name.m_str : L"";
        name.Set(nullptr);
        sheet->m_message.clear();
    } else {
        sheet->m_message = text ? text : L"";
        sheet->m_model.clear();
    }
    sheet->m_mouseAutoPositioned = false;
    ShowSmallSheet(*sheet, window, isNew, EngineQuestionAnswer(message));
}

// Takes the same path as the missing-model question, but the sheet's text is fixed, so nothing is
// read from the message's parameters.
void AskEngineUsingTempVar(QPointer<WarnUsingTempVar>& sheet, QWidget* window, WindowsMessage& message) {
    const bool isNew = !sheet;
    if (!EngineQuestionSheet(sheet, window, message)) return;
    sheet->m_mouseAutoPositioned = false;
    ShowSmallSheet(*sheet, window, isNew, EngineQuestionAnswer(message));
}

QLineEdit* NewField(QWidget* parent, const char* objectName) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    return field;
}

// Hands the heading back through `title`, still empty, for the sheet to fill in UpdateGUIfromData.
// The heading takes row 0, so callers place their own controls from row 1 on.
QGridLayout* NewTitledGrid(QWidget* content, QLabel*& title, int columns) {
    auto* grid = new QGridLayout(content);
    title = new QLabel(content);
    title->setObjectName(QStringLiteral("title"));
    grid->addWidget(title, 0, 0, 1, columns);
    return grid;
}

QString InstanceNameText(const sComp* comp) {
    return comp ? QString::fromWCharArray(GetCompInstName(comp)) : QString();
}

// ---- InstancePicker ----

InstancePicker::InstancePicker(QWidget* parent) : SmallSheet(parent, "InstancePicker") {
    setWindowTitle(QStringLiteral("Select Instance"));
    AddText(QStringLiteral("Which instance of the block?"), "instanceQuestion");
    m_instancePopUp = new QComboBox(this);
    m_instancePopUp->setObjectName(QStringLiteral("instancePopUp"));
    AddContent(m_instancePopUp);
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    // m_instance is written only here, so after Cancel it still holds what it held before. With an
    // empty list the current text is empty, and OK then returns 1 with an empty name.
    AddOKButton([this] {
        m_instance = m_instancePopUp->currentText().toStdWString();
        done(1);
    });
}

// Moves the names into the pop-up and empties the list and its count. A reused sheet therefore
// needs a fresh list for each showing, or its pop-up comes up empty.
void InstancePicker::UpdateGUIfromData() {
    m_instancePopUp->clear();
    for (const std::wstring& name : m_instanceList) m_instancePopUp->addItem(SmallSheetText(name));
    m_instanceList.clear();
    m_Ninstances = 0;
}

QWidget* InstancePicker::AutoPositionTarget() const { return m_instancePopUp; }

// ---- BlockNavigator ----

BlockNavigator::BlockNavigator(QWidget* parent) : SmallSheet(parent, "BlockNavigator") {
    setWindowTitle(QStringLiteral("Hierarchical Block"));
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    const auto field = [&](const char* name, bool readOnly) {
        QLineEdit* edit = NewField(fields, name);
        edit->setReadOnly(readOnly);
        return edit;
    };
    // The two paths are for reading only; the reference and the parameters can be edited, and OnOK
    // reads just those back.
    m_symbolField = field("symbolField", true);
    m_schematicField = field("schematicField", true);
    m_referenceField = field("referenceField", false);
    m_paramsField = field("paramsField", false);
    m_referenceVisibleButton = new QCheckBox(QStringLiteral("Show"), fields);
    m_referenceVisibleButton->setObjectName(QStringLiteral("referenceVisibleButton"));
    m_paramsVisibleButton = new QCheckBox(QStringLiteral("Show"), fields);
    m_paramsVisibleButton->setObjectName(QStringLiteral("paramsVisibleButton"));
    auto* openSymbol = new QPushButton(QStringLiteral("Open Symbol"), fields);
    openSymbol->setObjectName(QStringLiteral("openSymbolButton"));
    auto* openSchematic = new QPushButton(QStringLiteral("Open Schematic"), fields);
    openSchematic->setObjectName(QStringLiteral("openSchematicButton"));
    form->addRow(QStringLiteral("Symbol:"), m_symbolField);
    form->addRow(QString(), openSymbol);
    form->addRow(QStringLiteral("Schematic:"), m_schematicField);
    form->addRow(QString(), openSchematic);
    form->addRow(QStringLiteral("Reference:"), m_referenceField);
    form->addRow(QString(), m_referenceVisibleButton);
    form->addRow(QStringLiteral("Parameters:"), m_paramsField);
    form->addRow(QString(), m_paramsVisibleButton);
    AddContent(fields);
    connect(openSymbol, &QPushButton::clicked, this, [this] { OnOpenSymbol(); });
    connect(openSchematic, &QPushButton::clicked, this, [this] { OnOpenSchematic(); });
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] { OnOK(); });
}

// Keeps a copy of the editable values as they were when the sheet was shown; OnOK compares against
// these copies to choose its code.
void BlockNavigator::UpdateGUIfromData() {
    m_paramsOrig = m_params;
    m_referenceOrig = m_reference;
    m_referenceVisibleOrig = m_referenceVisible;
    m_paramsVisibleOrig = m_paramsVisible;
    m_symbolField->setText(SmallSheetText(m_symbolPath));
    m_schematicField->setText(SmallSheetText(m_schematicPath));
    m_referenceField->setText(SmallSheetText(m_reference));
    m_paramsField->setText(SmallSheetText(m_params));
    m_referenceVisibleButton->setChecked(m_referenceVisible);
    m_paramsVisibleButton->setChecked(m_paramsVisible);
}

// Writes the controls back into the data fields before comparing. Texts are compared after
// trimming, so a blank typed behind the reference "X1" still gives "X1" and the code is 0.
void BlockNavigator::OnOK() {
    m_referenceVisible = m_referenceVisibleButton->isChecked();
    m_paramsVisible = m_paramsVisibleButton->isChecked();
    m_reference = TrimmedSheetFieldText(*m_referenceField);
    m_params = TrimmedSheetFieldText(*m_paramsField);
    const bool changed = m_referenceVisible != m_referenceVisibleOrig || m_paramsVisible != m_paramsVisibleOrig ||
                         m_reference != m_referenceOrig || m_params != m_paramsOrig;
    done(changed ? 1 : 0);
}

// A document that is already open is used as it is; `typeName` matters only when the file has to
// be opened. A missing shell or an empty path leaves `document` null and ends in the same alert as
// a failed open.
void BlockNavigator::OpenFile(const std::wstring& path, const char* typeName) {
    ShellDocuments* shell = ShellDocuments::Shared();
    const std::filesystem::path file = platform::PathFromText(path);
    platform::Document* document = nullptr;
    std::wstring error;
    if (shell && !path.empty()) {
        document = shell->DocumentForPath(file, true);
        if (!document) document = shell->OpenDocumentAs(file, typeName, false, &error);
    }
    if (!document) {
        ShowAlertWithText(L"Trouble opening file %ls",
                          path + L": " + ShellDocuments::OpenFailureReason(file, error));
        // The sheet stays open after a failure, with the user's edits still in its fields.
        return;
    }
    // Ends as Cancel does: edits in the fields are not copied to the data, and the opener sees
    // code 0, no change.
    done(0);
}

void BlockNavigator::OnOpenSymbol() { OpenFile(m_symbolPath, kSymbolDocument); }
void BlockNavigator::OnOpenSchematic() { OpenFile(m_schematicPath, kSchematicDocument); }

// ---- AskToMakeSymbol ----

AskToMakeSymbol::AskToMakeSymbol(QWidget* parent) : SmallSheet(parent, "AskToMakeSymbol") {
    setWindowTitle(QStringLiteral("Make Symbol"));
    AddText(QStringLiteral("This sheet has no symbol yet.\n\nDo you want a symbol made for it from its net labels?"),
            "makeSymbolQuestion");
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    // No and Cancel give the same code, so the opener can't tell them apart.
    AddButton(QStringLiteral("No"), "noButton", 0);
    m_YesButton = AddButton(QStringLiteral("Yes"), "yesButton", 1);
    m_YesButton->setDefault(true);
}

// ---- VerifyWantBUSed ----

VerifyWantBUSed::VerifyWantBUSed(QWidget* parent) : SmallSheet(parent, "VerifyWantBUSed") {
    setWindowTitle(QStringLiteral("Bus Name"));
    m_text = AddText(QString(), "busQuestionText");
    AddButton(QStringLiteral("No"), "noButton", 0);
    m_yesButton = AddButton(QStringLiteral("Yes"), "yesButton", 1);
    m_yesButton->setDefault(true);
}

// The question is set at each showing, so the opener has to put it into m_msg before
// ShowSmallSheet.
void VerifyWantBUSed::UpdateGUIfromData() { m_text->setText(SmallSheetText(m_msg)); }

// ---- OKorNewLine ----

OKorNewLine::OKorNewLine(QWidget* parent) : SmallSheet(parent, "OKorNewLine") {
    setWindowTitle(QStringLiteral("Return"));
    // This sheet has three outcomes, so testing the code for nonzero is not enough: 1 starts a new
    // line and only 2 finishes the text. Escape gives 0, the same as Cancel.
    AddText(QStringLiteral("Did you mean to finish editing the text, or to start a new line?"), "returnQuestion");
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    AddButton(QStringLiteral("New Line"), "newLineButton", 1);
    AddButton(QStringLiteral("OK"), "okButton", 2)->setDefault(true);
}

// ---- AskIfCombineComplexData ----

AskIfCombineComplexData::AskIfCombineComplexData(QWidget* parent) : SmallSheet(parent, "AskIfCombineComplexData") {
    setWindowTitle(QStringLiteral("Complex Data"));
    AddText(QStringLiteral("Some measurements come in magnitude/phase or real/imaginary pairs.\n\nCombine each pair "
                           "into one complex trace?"),
            "combineQuestion");
    // There is no Cancel button, and Escape also ends with 0, so dismissing the sheet reads as No.
    AddButton(QStringLiteral("No"), "noButton", 0);
    m_YESbutton = AddButton(QStringLiteral("Yes"), "yesButton", 1);
    m_YESbutton->setDefault(true);
}

QWidget* BlockNavigator::AutoPositionTarget() const { return m_OKbutton; }
QWidget* AskToMakeSymbol::AutoPositionTarget() const { return m_YesButton; }
QWidget* VerifyWantBUSed::AutoPositionTarget() const { return m_yesButton; }
QWidget* AskIfCombineComplexData::AutoPositionTarget() const { return m_YESbutton; }

} // namespace tarvex
