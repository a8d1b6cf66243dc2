/*
 * Edits the text, justification, font size and comment-or-directive choice of one schematic text.
 * The opener fills the members, UpdateGUIfromData copies them into the controls, and OnOK reads
 * them back and ends the dialog with 1 when something differs from the edited record, 0 otherwise.
 * Return in the view and the three line editors in the context menu work through further sheets:
 * each entry point stores positions in members before opening one, and an end handler uses them
 * when the sheet closes. Those stored positions count wide characters, while the view's cursor
 * counts UTF-16 units, so they are converted on the way in and out.
 */
#include "dialogs/sch_text_editor.h"

#include "dialogs/lib_inc_editor.h"
#include "dialogs/small_questions.h"
#include "documents/data/file_name_quoting.h"
#include "documents/data/text_editor_rules.h"
#include "platform/fonts.h"
#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "schematic/model/schematic_records.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QString>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cwchar>
#include <utility>

namespace tarvex {

namespace {

// The text view of the editor: Return without Control goes to the editor's
// question; with Control (Meta on Linux) it is a plain line break.
class SchTextEditorView : public QPlainTextEdit {
public:
    SchTextEditorView(SchTextEditor& editor, QWidget* parent) : QPlainTextEdit(parent), m_editor(editor) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Key_Enter is the keypad's key. Returning without the base class keeps the view from
        // inserting a line break itself, so the text stays unchanged until the question is
        // answered.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (event->modifiers() & Qt::MetaModifier) insertPlainText(QStringLiteral("\n"));
            else m_editor.OnReturn();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    SchTextEditor& m_editor;
};

// Positions in the view count UTF-16 units; the editor's texts count characters.
std::size_t EditorWideIndexOf(const QString& text, int utf16Position) {
    // Converting only the part before the position gives the index. Where wchar_t has 32 bits, a
    // character outside the basic plane is two units but one wide character: with one such
    // character after "a", position 3 becomes index 2.
    return text.left(utf16Position).toStdWString().size();
}
// The inverse of EditorWideIndexOf. An index past the end gives the length of the whole text,
// since substr shortens the count.
int EditorUtf16IndexOf(const std::wstring& text, std::size_t wideIndex) {
    return static_cast<int>(QString::fromStdWString(text.substr(0, wideIndex)).size());
}

// Gives a null string as an empty one, so that wcscmp and ReplaceTextLine get a real pointer.
const wchar_t* ActiveLineText(const DString& text) { return text.m_str ? text.m_str : L""; }

} // namespace

// Brings line ends to the single \n the view uses: the \r of a \r\n pair is dropped and a lone \r
// becomes \n, so "a\r\nb\rc" gives "a\nb\nc". Null gives an empty text. Reading p[1] stays inside
// the string because a \r is at worst followed by the terminator.
std::wstring TextRecordForEditor(const wchar_t* recordText) {
    std::wstring text;
    if (!recordText) return text;
    for (const wchar_t* p = recordText; *p; ++p) {
        if (*p != L'\r') text += *p;
        else if (p[1] != L'\n') text += L'\n';
    }
    return text;
}

SchTextEditor::SchTextEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SchTextEditor"));
    setWindowTitle(QStringLiteral("Edit Text on the Schematic"));
    auto* layout = new QVBoxLayout(this);
    m_textView = new SchTextEditorView(*this, this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_textView, 1);

    auto* settings = new QHBoxLayout;
    m_comment = new QRadioButton(QStringLiteral("Comment"), this);
    m_comment->setObjectName(QStringLiteral("commentButton"));
    m_directive = new QRadioButton(QStringLiteral("SPICE directive"), this);
    m_directive->setObjectName(QStringLiteral("directiveButton"));
    auto* howToNetlist = new QButtonGroup(this);
    howToNetlist->addButton(m_comment, 0);
    howToNetlist->addButton(m_directive, 1);
    auto* radios = new QVBoxLayout;
    radios->addWidget(m_comment);
    radios->addWidget(m_directive);
    settings->addLayout(radios);
    auto* form = new QFormLayout;
    m_justification = new QComboBox(this);
    m_justification->setObjectName(QStringLiteral("justificationPopup"));
    m_justification->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
                               QStringLiteral("Top"), QStringLiteral("Bottom")});
    m_vertical = new QCheckBox(QStringLiteral("Vertical Text"), this);
    m_vertical->setObjectName(QStringLiteral("verticalBox"));
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName(QStringLiteral("fontSizePopup"));
    // The item's index is what OnOK stores as the font, so the order must follow TextSizeScale.
    // The label is half of 22 times the scale, rounded to the nearest whole number: a scale of 1.5
    // gives 16.5 + 0.5, shown as 17.
    for (int i = 0; i < 8; ++i)
        m_fontSize->addItem(QString::number(static_cast<int>(TextSizeScale(i) * 22.0 * 0.5 + 0.5)));
    form->addRow(QStringLiteral("Justification:"), m_justification);
    form->addRow(QString(), m_vertical);
    form->addRow(QStringLiteral("Font Size:"), m_fontSize);
    settings->addLayout(form);
    layout->addLayout(settings);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Without auto-default, neither button becomes the one that Return presses while another
    // control has the focus.
    cancel->setAutoDefault(false);
    m_OKbutton = new QPushButton(QStringLiteral("OK"), this);
    m_OKbutton->setObjectName(QStringLiteral("okButton"));
    m_OKbutton->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_OKbutton);
    layout->addLayout(buttons);

    m_commands.Add({
        {"cutTextAction", "Cut", {}, kNoImage, kAlways, [this] { m_textView->cut(); }},
        {"copyTextAction", "Copy", {}, kNoImage, kAlways, [this] { m_textView->copy(); }},
        {"pasteTextAction", "Paste", {}, kNoImage, kAlways, [this] { m_textView->paste(); }},
        {"simulationCommandAction", "Simulation Command", {}, kNoImage, kAlways, [this] { OnSimulationCmdEditor(); }},
        {"libIncAction", "Library or Include File", {}, kNoImage, kAlways, [this] { OnLibIncEditor(); }},
        {"dotStepAction", ".step Command", {}, kNoImage, kAlways, [this] { OnDotStepEditor(); }},
    });
    m_contextMenu = m_commands.MakeContextMenu(
        this, "textContextMenu",
        {"cutTextAction", "copyTextAction", "pasteTextAction",
         Submenu("Edit the Line under the Cursor", {"simulationCommandAction", "libIncAction", "dotStepAction"})});
    connect(m_textView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_contextMenu->popup(m_textView->mapToGlobal(at)); });

    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // idClicked comes from the user's clicks only; the setChecked in UpdateGUIfromData does not
    // reach OnRadioButton.
    connect(howToNetlist, &QButtonGroup::idClicked, this, [this] { OnRadioButton(); });
    resize(520, 300);
    setMinimumSize(size());
}

SchTextEditor::~SchTextEditor() {
    m_activeLine.Set(nullptr);
    m_origActiveLine.Set(nullptr);
}

void SchTextEditor::UpdateGUIfromData() {
    m_vertical->setChecked(TextJustifyIsVertical(m_justify));
    m_justification->setCurrentIndex(TextJustifyPopupIndex(m_justify));
    m_fontSize->setCurrentIndex(TextFontPopupIndex(m_font));
    (m_isSpiceDirective ? m_directive : m_comment)->setChecked(true);
    m_textView->setFont(platform::ProportionalFont(12));
    m_textView->setPlainText(QString::fromStdWString(m_text));
    // The first radio click after a refill then only starts the timer and can't end the dialog.
    m_radioClicked = false;
}

void SchTextEditor::OnOK() {
    m_isSpiceDirective = m_directive->isChecked();
    m_justify = TextJustifyFromControls(m_justification->currentIndex(), m_vertical->isChecked());
    m_font = m_fontSize->currentIndex();
    // The members are overwritten before the comparison, so they hold the controls' state even
    // when the result is 0.
    m_text = TrimTextBlanks(m_textView->toPlainText().toStdWString());
    const sText* record = m_editedTextObject;
    // The record's text goes through the same line-end conversion as the editor's, so a record
    // stored with \r\n does not count as changed for that alone. Without a record the result is
    // always 1.
    const bool unchanged = record && record->justify == m_justify && record->font == m_font &&
                           (record->isDirective != 0) == m_isSpiceDirective &&
                           TextRecordForEditor(record->text) == m_text;
    done(unchanged ? 0 : 1);
}

void SchTextEditor::OnCancel() { done(0); }

// Two radio clicks in quick succession act as OK, even on different buttons. The time runs from
// the previous click: with an interval of 400 ms, clicks at 0, 1000 and 1200 ms measure 1000, then
// 200, and the third one ends the dialog.
void SchTextEditor::OnRadioButton() {
    if (!m_radioClicked) {
        m_radioClicked = true;
        m_lastTime.start();
        return;
    }
    const bool doubleClick = m_lastTime.elapsed() < QApplication::doubleClickInterval();
    m_lastTime.restart();
    if (doubleClick) OnOK();
}

// Remembers the selection as a wide start and length, because the answer arrives later in
// endOKorNewLine. With no selection the length is 0.
void SchTextEditor::OnReturn() {
    const QTextCursor cursor = m_textView->textCursor();
    const QString text = m_textView->toPlainText();
    m_CRlocation = EditorWideIndexOf(text, cursor.selectionStart());
    m_CRlength = EditorWideIndexOf(text, cursor.selectionEnd()) - m_CRlocation;
    const bool isNew = !m_theOKorNewLine;
    if (isNew) m_theOKorNewLine = new OKorNewLine(this);
    m_theOKorNewLine->m_mouseAutoPositioned = false;
    ShowSmallSheet(*m_theOKorNewLine, this, isNew, [this](int code) { endOKorNewLine(code); });
}

// Code 2 finishes the whole editor, code 1 puts a line break in place of the remembered selection,
// and anything else leaves the text alone. With the cursor after "ab" in "abcd" and nothing
// selected, the text becomes "ab\ncd" and the cursor goes to index 3.
void SchTextEditor::endOKorNewLine(int code) {
    if (code == 2) {
        OnOK();
        return;
    }
    if (code != 1) return;
    std::wstring text = m_textView->toPlainText().toStdWString();
    // The location is limited to the text's length because erase and insert throw beyond it; erase
    // shortens an overlong count itself.
    const std::size_t location = m_CRlocation < text.size() ? m_CRlocation : text.size();
    text.erase(location, m_CRlength);
    text.insert(location, 1, L'\n');
    m_textView->setPlainText(QString::fromStdWString(text));
    ShowTextAndSelect(location + 1, m_CRlength);
}

// Needed after setPlainText, which puts the cursor back at the start. The range is cut to the
// text, and the first setPosition places the anchor from which the second one extends the
// selection.
void SchTextEditor::ShowTextAndSelect(std::size_t from, std::size_t length) {
    const std::wstring text = m_textView->toPlainText().toStdWString();
    if (from > text.size()) from = text.size();
    if (from + length > text.size()) length = text.size() - from;
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(EditorUtf16IndexOf(text, from));
    cursor.setPosition(EditorUtf16IndexOf(text, from + length), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
}

// Must run before a line editor opens: it stores the range of the line at the start of the
// selection and two copies of its text. The editor works on m_activeLine, while m_origActiveLine
// stays as it was for endActiveLineEditor to compare. A range starting at the end of the text
// gives an empty line.
void SchTextEditor::ActiveLine() {
    const QString view = m_textView->toPlainText();
    const std::wstring text = view.toStdWString();
    const TextLineRange range = FindTextEditorActiveLine(text, EditorWideIndexOf(view, m_textView->textCursor().selectionStart()));
    m_activeStart = range.start;
    m_activeEnd = range.end;
    const std::wstring line = range.start < text.size() ? text.substr(range.start, range.end - range.start) : L"";
    m_activeLine.Set(line.c_str());
    m_origActiveLine.Set(line.c_str());
}

void SchTextEditor::OnSimulationCmdEditor() {
    ActiveLine();
    OpenSimulationCommandEditor(this, *this, [this](int code) { endActiveLineEditor(code); });
}

void SchTextEditor::OnDotStepEditor() {
    ActiveLine();
    OpenDotStepEditor(this, *this, [this](int code) { endActiveLineEditor(code); });
}

void SchTextEditor::OnLibIncEditor() {
    ActiveLine();
    const bool isNew = !m_theLibIncEditor;
    if (isNew) m_theLibIncEditor = new LibIncEditor(this);
    // The owner and directory must be set before UpdateGUIfromData, on first use and on reuse
    // alike.
    m_theLibIncEditor->m_owner = this;
    m_theLibIncEditor->m_topHierarchyDir = m_topHierarchyDir;
    // A reused editor is refilled before it is shown again, while a new one is filled once
    // BeginSheet has returned, which relies on that call not waiting for the sheet to close.
    if (!isNew) m_theLibIncEditor->UpdateGUIfromData();
    platform::BeginSheet(m_theLibIncEditor, this, [this](int code) { endActiveLineEditor(code); });
    if (isNew) m_theLibIncEditor->UpdateGUIfromData();
}

// Shared end of the three line editors. A code of 0 or an unchanged line leaves the view
// untouched, cursor included. Otherwise the new line replaces the range stored by ActiveLine,
// which fits only as long as the view's text has not changed since, and is then selected.
void SchTextEditor::endActiveLineEditor(int code) {
    if (code == 0 || std::wcscmp(ActiveLineText(m_activeLine), ActiveLineText(m_origActiveLine)) == 0) return;
    const std::wstring text = m_textView->toPlainText().toStdWString();
    m_text = ReplaceTextLine(text, {m_activeStart, m_activeEnd}, ActiveLineText(m_activeLine));
    m_textView->setPlainText(QString::fromStdWString(m_text));
    ShowTextAndSelect(m_activeStart, m_activeLine.m_len);
}

void SchTextEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    AutoWarpMouseToCentre(*m_OKbutton);
}

// The opener sets the editor's members before this call, since UpdateGUIfromData reads them here.
// `isNew` chooses the same order of filling and showing as in OnLibIncEditor.
void ShowSchTextEditor(SchTextEditor& editor, QWidget* window, bool isNew, std::function<void(int code)> done) {
    if (!isNew) editor.UpdateGUIfromData();
    platform::BeginSheet(&editor, window, std::move(done));
    if (isNew) editor.UpdateGUIfromData();
}

} // namespace tarvex
