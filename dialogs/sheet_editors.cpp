/*
 * Runs a family of small sheets: net names, component attributes, parts without parameters,
 * attribute text and line style. The opener fills a sheet's members, UpdateGUIfromData copies them
 * into the widgets, and the OK handler or another button ends the sheet through done with a code.
 * The net name and attribute text editors keep the starting values to judge whether anything
 * changed. Alerts and bus questions open on top of the editor and a question answers through a
 * callback, so the OK handler returns first and the editor stays open until the answer arrives.
 */
#include "dialogs/sheet_editors.h"

#include "platform/alerts.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/bus_names.h"
#include "schematic/model/sheet_connectivity.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <cmath>
#include <filesystem>
#include <functional>

namespace tarvex {

namespace {

QString EditorText(const std::wstring& text) { return QString::fromStdWString(text); }

// The button of the sheet that refuses an instance name.
const QString kRefusalButton = QStringLiteral("Bummer");

// Shows an alert sheet of the editor (made on first use and kept).
void ShowEditorAlert(QPointer<EditorAlert>& alert, QWidget* editor, const std::wstring& message,
                     const std::wstring& info, const QString& button = QStringLiteral("OK")) {
    // The button text counts only when the alert is made, so one alert pointer has to be used with
    // one button text. The pointer is a QPointer and turns null when the sheet is deleted, which
    // makes the next call build a new one.
    const bool isNew = !alert;
    if (isNew) alert = new EditorAlert(editor, button);
    alert->m_message = message;
    alert->m_info = info;
    alert->m_mouseAutoPositioned = false;
    ShowSmallSheet(*alert, editor, isNew, nullptr);
}

// Asks the bus question on the editor; `yes` runs when the user confirms.
void AskBusQuestion(QPointer<VerifyWantBUSed>& question, QWidget* editor, const std::wstring& text,
                    std::function<void(int code)> answered) {
    const bool isNew = !question;
    if (isNew) question = new VerifyWantBUSed(editor);
    question->m_msg = text;
    question->m_mouseAutoPositioned = false;
    ShowSmallSheet(*question, editor, isNew, std::move(answered));
}

constexpr std::size_t kPreviewNameChars = 31;

} // namespace

// ---- EditorAlert ----

EditorAlert::EditorAlert(QWidget* parent, const QString& button) : SmallSheet(parent, "EditorAlert") {
    setWindowTitle(QStringLiteral("Alert"));
    m_text = AddText(QString(), "alertText");
    m_infoText = AddText(QString(), "alertInfo");
    AddButton(button, "okButton", 0)->setDefault(true);
}

void EditorAlert::UpdateGUIfromData() {
    m_text->setText(EditorText(m_message));
    m_infoText->setText(EditorText(m_info));
    m_infoText->setVisible(!m_info.empty());
}

void EditorAlert::keyPressEvent(QKeyEvent* event) {
    event->accept();
    done(0);
}

// ---- NetNameEditorView ----

NetNameEditorView::NetNameEditorView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("netNamePreview"));
    setMinimumSize(120, 120);
}

// Draws in units of 1/224 of the height: s is height / 224, so at(x, y) comes to (s * x, s * y)
// with y counted down from the top. At a height and width of 224, s is 1, cx is 112 and the ground
// triangle runs from (84, 28) and (140, 28) to its tip at (112, 56).
void NetNameEditorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = (height() / 28.0) * 0.125;
    const auto at = [&](double x, double y) { return QPointF(s * x, height() - s * (224 - y)); };
    const QColor stroke(128, 0, 0), text(0, 0, 0), pin(220, 0, 0);
    painter.setPen(QPen(stroke, 1));
    const double cx = std::floor(width() / (2 * s));
    QPainterPath ground;
    ground.moveTo(at(cx - 28, 28));
    ground.lineTo(at(cx + 28, 28));
    ground.lineTo(at(cx, 56));
    ground.closeSubpath();
    painter.drawPath(ground);
    painter.drawLine(at(cx, 28), at(cx, 14));
    painter.drawPolyline(QVector<QPointF>{at(cx - 28, 98), at(cx, 126), at(cx + 28, 98)});
    painter.drawLine(at(cx, 126), at(cx, 84));
    // A port type overrides the two special names: a ground name without one gets no label beside
    // the fixed symbols, while the same name as an input is drawn with a port outline.
    const bool isGround = m_ioFlag == 0 && IsGroundNetName(m_netName.c_str());
    const bool isCommon = m_ioFlag == 0 && QString::fromStdWString(m_netName).compare(QStringLiteral("COM"), Qt::CaseInsensitive) == 0;
    if (isGround || isCommon || m_netName.empty()) return;
    const double u = 28 * s;
    double x = m_ioFlag == 0 ? cx : m_ioFlag == 1 ? std::floor(cx + 47.6) : cx - 28;
    const double y = m_ioFlag == 0 ? 196 : 182;
    QString name = EditorText(m_netName.substr(0, 5));
    // Up to four characters are shown whole; from five on, the first three and dots stand for the
    // name. CLK1 stays as it is and RESET is cut to RES with dots.
    if (m_netName.size() > 4) name = EditorText(m_netName.substr(0, 3)) + QStringLiteral("...");
    QFont font = painter.font();
    font.setPixelSize(std::max(6, static_cast<int>(u * 1.1)));
    painter.setFont(font);
    QPointF textAt;
    if (m_ioFlag == 0) {
        // The box is 4 * u wide and starts 56 units, or 2 * u, left of x, so it is centred on the
        // net, with its lower edge at y. Only names that begin with $G_, in either letter case,
        // get it.
        const QPointF corner = at(x - 56, y);
        const QRectF box(corner.x(), corner.y() - 1.5 * u, 4 * u, 1.5 * u);
        const bool global = m_netName.size() >= 3 && QString::fromStdWString(m_netName.substr(0, 3))
                                                             .compare(QStringLiteral("$G_"), Qt::CaseInsensitive) == 0;
        if (global) painter.drawRect(box);
        textAt = at(x, y);
    } else {
        x = m_ioFlag == 1 ? std::floor(x + u) : std::floor(x - 3 * u);
        const QPointF p = at(x, y);
        // p is the pin, where the small square goes. Type 1 has its tip at p and its body to the
        // left; type 2 has its flat end at p and its tip 4.75 * u to the right; the remaining type
        // is pointed at both ends and 4.5 * u long.
        QVector<QPointF> outline;
        if (m_ioFlag == 1)
            outline = {p, p + QPointF(-0.75 * u, -0.75 * u), p + QPointF(-4.75 * u, -0.75 * u),
                       p + QPointF(-4.75 * u, 0.75 * u), p + QPointF(-0.75 * u, 0.75 * u)};
        else if (m_ioFlag == 2)
            outline = {p + QPointF(0, 0.75 * u), p + QPointF(0, -0.75 * u), p + QPointF(4 * u, -0.75 * u),
                       p + QPointF(4.75 * u, 0), p + QPointF(4 * u, 0.75 * u)};
        else
            outline = {p, p + QPointF(0.75 * u, 0.75 * u), p + QPointF(3.75 * u, 0.75 * u), p + QPointF(4.5 * u, 0),
                       p + QPointF(3.75 * u, -0.75 * u), p + QPointF(0.75 * u, -0.75 * u)};
        painter.drawPolygon(outline);
        const double tx = m_ioFlag == 1 ? x - 70 : m_ioFlag == 2 ? std::floor(x + 67.2) : x + 70;
        textAt = at(tx, y + 21);
    }
    painter.setPen(QPen(pin, 1));
    // The brush is set only here, so the shapes above remain outlines and the pin square covers
    // the lines under it.
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(at(x - 6, y - 6), at(x + 6, y + 6)).normalized());
    painter.setPen(text);
    const double w = painter.fontMetrics().horizontalAdvance(name);
    painter.drawText(QPointF(textAt.x() - w / 2, textAt.y() - 1), name);
}

// ---- NetNameEditor ----

NetNameEditor::NetNameEditor(QWidget* parent) : SmallSheet(parent, "NetNameEditor") {
    setWindowTitle(QStringLiteral("Net Name"));
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    textField = NewField(this, "textField");
    form->addRow(QStringLiteral("Net name:"), textField);
    portType = new QComboBox(this);
    portType->setObjectName(QStringLiteral("portType"));
    // The index is used directly as the m_ioflag value, so the order is fixed: none is 0 and
    // Bi-Direct. is 3. NetNameEditorView chooses its outline by the same numbers.
    portType->addItems({QStringLiteral("(none)"), QStringLiteral("Input"), QStringLiteral("Output"),
                        QStringLiteral("Bi-Direct.")});
    form->addRow(QStringLiteral("Port type:"), portType);
    m_ground = new QRadioButton(QStringLiteral("Ground (0)"), this);
    m_ground->setObjectName(QStringLiteral("groundButton"));
    m_common = new QRadioButton(QStringLiteral("COM"), this);
    m_common->setObjectName(QStringLiteral("commonButton"));
    auto* group = new QButtonGroup(this);
    group->setExclusive(false);  // neither may be on
    group->addButton(m_ground);
    group->addButton(m_common);
    form->addRow(m_ground);
    form->addRow(m_common);
    m_view = new NetNameEditorView(this);
    form->addRow(m_view);
    AddContent(fields);
    connect(textField, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(portType, &QComboBox::currentIndexChanged, this, [this] { TextChanged(); });
    // clicked comes from a click and not from setChecked, so the setChecked calls in TextChanged
    // don't rewrite the name.
    connect(m_ground, &QRadioButton::clicked, this, [this] { SetName(QStringLiteral("0")); });
    connect(m_common, &QRadioButton::clicked, this, [this] { SetName(QStringLiteral("COM")); });
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] { OnOK(); });
}

QWidget* NetNameEditor::AutoPositionTarget() const { return m_OKbutton; }

void NetNameEditor::UpdateGUIfromData() {
    m_alertMsg.clear();
    m_origIoflag = m_ioflag;
    m_origName = m_name;
    {
        // TextChanged copies textField into m_name. If the port type's signal got through here,
        // before the new name is in the field, the old text would replace m_name and the setText
        // below would show that instead.
        const QSignalBlocker quiet(portType);
        portType->setCurrentIndex(m_ioflag >= 1 && m_ioflag <= 3 ? m_ioflag : 0);
    }
    textField->setText(EditorText(m_name));
    TextChanged();
}

void NetNameEditor::SetName(const QString& name) {
    textField->setText(name);
    portType->setCurrentIndex(0);
    // Needed even if neither the text nor the port type changed: a click on a button that is
    // already on turns it off, because the group isn't exclusive, and this call turns it on again.
    TextChanged();
}

// m_name follows the field with each change and isn't put back on Cancel, so after a code of 0 it
// may hold a half-typed name; m_origName keeps the starting one for CheckNetName. Ground and COM
// are checked only while no port type is chosen.
void NetNameEditor::TextChanged() {
    m_name = textField->text().toStdWString();
    const bool none = portType->currentIndex() < 1 || portType->currentIndex() > 3;
    m_ground->setChecked(none && IsGroundNetName(m_name.c_str()));
    m_common->setChecked(none && textField->text().compare(QStringLiteral("COM"), Qt::CaseInsensitive) == 0);
    UpdateView();
}

void NetNameEditor::UpdateView() {
    m_view->m_netName = textField->text().toStdWString().substr(0, kPreviewNameChars);
    const int index = portType->currentIndex();
    m_view->m_ioFlag = index >= 1 && index <= 3 ? index : 0;
    m_view->update();
}

// CheckNetName decides and this carries out the verdict. A refusal leaves the sheet open for
// another try, and so does a no to the bus question. The answer can come after OnOK has returned,
// so the lambda holds its own copy of check and stores the name that was asked about.
void NetNameEditor::OnOK() {
    const NetNameCheck check =
        CheckNetName(textField->text().toStdWString(), portType->currentIndex(), m_origName, m_origIoflag, m_flag);
    switch (check.verdict) {
    case NetNameVerdict::Cancel: done(0); return;
    case NetNameVerdict::Refused:
        m_alertMsg = check.message;
        ShowEditorAlert(m_theDismissibleAlert, this, m_alertMsg, L"");
        return;
    case NetNameVerdict::AskBus:
        m_alertMsg = check.message;
        AskBusQuestion(m_theVerifyWantBUSed, this, m_alertMsg, [this, check](int code) {
            if (code == 0) return;
            m_name = check.name;
            m_ioflag = check.ioflag;
            done(check.code);
        });
        return;
    case NetNameVerdict::Commit:
        m_name = check.name;
        m_ioflag = check.ioflag;
        done(check.code);
        return;
    }
}

// ---- GenericComponentEditor ----

GenericComponentEditor::GenericComponentEditor(QWidget* parent) : SmallSheet(parent, "GenericComponentEditor") {
    setWindowTitle(QStringLiteral("Component Attribute Editor"));
    auto* pathRow = new QWidget(this);
    auto* pathForm = new QFormLayout(pathRow);
    m_symbolPath = NewField(this, "symbolPath");
    pathForm->addRow(QStringLiteral("Symbol:"), m_symbolPath);
    AddContent(pathRow);
    m_tableView = new QTableWidget(0, 3, this);
    m_tableView->setObjectName(QStringLiteral("attributeTable"));
    m_tableView->setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Value"), QStringLiteral("Vis.")});
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tableView->setColumnWidth(0, 100);
    m_tableView->setColumnWidth(2, 50);
    m_tableView->setMinimumSize(480, 240);
    AddContent(m_tableView);
    m_desc = AddText(QString(), "description");
    connect(m_tableView, &QTableWidget::cellClicked, this, [this](int row, int column) { OnTableClick(row, column); });
    // The second click of a double click comes as the double click alone: it is the
    // click on the selected row that edits, unless the first click already did.
    connect(m_tableView, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (!m_lastClickActed) OnTableClick(row, column);
    });
    connect(m_tableView, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = m_tableView->currentRow();
        m_desc->setText(QString::fromWCharArray(row >= 0 ? AttributeRowExplanation(static_cast<std::size_t>(row)) : L""));
    });
    // Typed text goes straight into newValue and reaches the component only through OnOK. The
    // range check matters because OnOK empties m_attrState while the table still has its rows.
    connect(m_tableView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != 1 || item->row() < 0 || static_cast<std::size_t>(item->row()) >= m_attrState.size()) return;
        m_attrState[static_cast<std::size_t>(item->row())].newValue = item->text().toStdWString();
    });
    // textEdited reports the user's edits and not setText, so loading the name or putting it back
    // after a no doesn't raise the question again.
    connect(m_symbolPath, &QLineEdit::textEdited, this, [this] { SymbolPathEdited(); });
    QPushButton* openSymbol = AddButton(QStringLiteral("Open Symbol"), "openSymbolButton", -1);
    connect(openSymbol, &QPushButton::clicked, this, [this] { OnOpenSymbol(); });
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] { OnOK(); });
}

QWidget* GenericComponentEditor::AutoPositionTarget() const { return m_OKbutton; }

void GenericComponentEditor::UpdateGUIfromData() {
    m_lastRowClicked = -1;
    m_lastClickActed = false;
    m_modified = false;
    m_okToEditSymbolPath = false;
    m_desc->clear();
    const sSymbol* symbol = m_comp ? SymbolOfComp(m_comp) : nullptr;
    if (!symbol) {
        // Queued, so the sheet ends from the event loop after this call has returned, not while
        // its caller is still setting it up.
        QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
        return;
    }
    m_symbolPath->setText(QString::fromWCharArray(m_comp->symbolName));
    m_attrState = LoadAttributeRows(m_comp);
    Reload();
}

void GenericComponentEditor::Reload() {
    const QSignalBlocker quiet(m_tableView);
    m_tableView->setRowCount(static_cast<int>(m_attrState.size()));
    for (int r = 0; r < static_cast<int>(m_attrState.size()); ++r) {
        const AttributeRowState& row = m_attrState[static_cast<std::size_t>(r)];
        m_tableView->setItem(r, 0, new QTableWidgetItem(EditorText(row.name)));
        auto* value = new QTableWidgetItem(EditorText(row.newValue));
        value->setFlags(value->flags() | Qt::ItemIsEditable);
        m_tableView->setItem(r, 1, value);
        m_tableView->setItem(r, 2, new QTableWidgetItem(row.newVisible ? QStringLiteral("X") : QString()));
    }
}

// The first click on a row selects it and a second on the same row acts. In column 2 it flips the
// visibility; in another column it opens the value in column 1. On a row clicked before, the first
// half of a double click already acts and sets m_lastClickActed, so the second half is ignored;
// otherwise the visibility would flip twice and end where it began.
void GenericComponentEditor::OnTableClick(int row, int column) {
    const bool again = row >= 0 && static_cast<std::size_t>(row) < m_attrState.size() && row == m_lastRowClicked;
    m_lastRowClicked = row;
    m_lastClickActed = again;
    if (!again) return;
    if (column == 2) {
        AttributeRowState& state = m_attrState[static_cast<std::size_t>(row)];
        state.newVisible = !state.newVisible;
        Reload();
        m_tableView->selectRow(row);
        return;
    }
    m_tableView->editItem(m_tableView->item(row, 1));
}

// The instance name is checked before anything is applied: a refused name leaves the component
// untouched and the rows as typed, so the user can correct it. ApplyAttributeRows gets all rows at
// once, and its result becomes the code.
void GenericComponentEditor::OnOK() {
    for (const AttributeRowState& row : m_attrState) {
        if (row.id != kAttrInstName) continue;
        NameProblem problem;
        if (InstanceNameProblem(row.newValue, problem)) {
            ShowEditorAlert(m_alert, this, problem.message, problem.info, kRefusalButton);
            return;
        }
    }
    m_modified = ApplyAttributeRows(m_comp, m_attrState, m_snapShot);
    m_attrState.clear();
    done(m_modified ? 1 : 0);
}

// A path that isn't an existing regular file is passed over without a message; the error_code
// overload reports trouble as false instead of throwing. The alert appears only if m_openSymbol is
// set and returns false.
void GenericComponentEditor::OnOpenSymbol() {
    const std::wstring path = m_symbolPath->text().toStdWString();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    if (m_openSymbol && !m_openSymbol(path)) platform::ShowAlert(L"Trouble opening that file.");
}

// Asks when the text departs from the component's own symbol name. After a yes further typing
// passes; typing the old name again, in any letter case, drops the consent and the next change
// asks anew. Without a component nothing is asked.
void GenericComponentEditor::SymbolPathEdited() {
    if (!m_comp) return;
    if (m_symbolPath->text().compare(QString::fromWCharArray(m_comp->symbolName), Qt::CaseInsensitive) == 0) {
        m_okToEditSymbolPath = false;
        return;
    }
    if (m_okToEditSymbolPath) return;
    auto* question = new QMessageBox(QMessageBox::Information, QStringLiteral("Symbol"),
                                     QStringLiteral("Do you really want to change the symbol file?"),
                                     QMessageBox::NoButton, this);
    question->setInformativeText(QStringLiteral(
        "This is an advanced technique.  Usually it's better to delete the component and then add the desired one so "
        "that the instance's attributies get properly inherited from the symbol."));
    QPushButton* no = question->addButton(QStringLiteral("No"), QMessageBox::RejectRole);
    question->addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
    question->setDefaultButton(no);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, [this, question, no] {
        // A question closed without a button counts as a no, and the field then gets the
        // component's symbol name back.
        if (question->clickedButton() == no || !question->clickedButton())
            m_symbolPath->setText(QString::fromWCharArray(m_comp ? m_comp->symbolName : L""));
        else
            m_okToEditSymbolPath = true;
    });
    question->open();
}

// ---- TVnoEditDialog ----

TVnoEditDialog::TVnoEditDialog(QWidget* parent) : SmallSheet(parent, "TVnoEditDialog") {
    setWindowTitle(QStringLiteral("Part"));
    description = AddText(QStringLiteral("This part is described by its model and has no parameters to edit."),
                          "description");
    buttonJig = AddButton(QStringLiteral("Open Demonstration Circuit"), "buttonJig", -1);
    connect(buttonJig, &QPushButton::clicked, this, [this] {
        if (m_openJig) m_openJig(m_part.jig);
        done(0);
    });
    buttonWWW = AddButton(QStringLiteral("Search the Web"), "buttonWWW", -1);
    connect(buttonWWW, &QPushButton::clicked, this, [this] {
        if (m_openWeb) m_openWeb(PartSearchAddress(m_searchPage, m_part.product));
        done(0);
    });
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0)->setDefault(true);
}

void TVnoEditDialog::UpdateGUIfromData() {
    if (!m_comp || !SymbolOfComp(m_comp)) {
        QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
        return;
    }
    m_part = LoadNoEditPart(m_comp, m_examples, m_path);
    if (!m_part.description.empty()) description->setText(EditorText(m_part.description));
    buttonJig->setVisible(m_part.libraryPart && !m_part.jig.empty());
    buttonJig->setEnabled(m_part.jigEnabled);
    // Without a maker's address in the settings there is nothing to search.
    buttonWWW->setVisible(m_part.libraryPart && !m_searchPage.empty());
}

// ---- SchAttributeEditor ----

SchAttributeEditor::SchAttributeEditor(QWidget* parent) : SmallSheet(parent, "SchAttributeEditor") {
    setWindowTitle(QStringLiteral("Attribute"));
    title = AddText(QString(), "title");
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    attribute = NewField(this, "attribute");
    form->addRow(attribute);
    justification = new QComboBox(this);
    justification->setObjectName(QStringLiteral("justification"));
    justification->addItems({QStringLiteral("Invisible"), QStringLiteral("Left"), QStringLiteral("Right"),
                             QStringLiteral("Center"), QStringLiteral("Top"), QStringLiteral("Bottom")});
    form->addRow(QStringLiteral("Justification:"), justification);
    vertical = new QCheckBox(QStringLiteral("Vertical Text"), this);
    vertical->setObjectName(QStringLiteral("vertical"));
    form->addRow(vertical);
    font = new QComboBox(this);
    font->setObjectName(QStringLiteral("font"));
    // An item's position is the font number kept in m_font, with 2 as the 1.5x default, so
    // reordering the sizes would change what stored numbers mean.
    for (const char* size : {"0.625x", "1.0x", "1.5x (default)", "2.0x", "2.5x", "3.5x", "5.0x", "7.0x"})
        font->addItem(QString::fromLatin1(size));
    form->addRow(QStringLiteral("Font Size:"), font);
    AddContent(fields);
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] { OnOK(); });
}

QWidget* SchAttributeEditor::AutoPositionTarget() const { return m_OKbutton; }

void SchAttributeEditor::UpdateGUIfromData() {
    m_origJustify = m_justify;
    m_origFont = m_font;
    vertical->setChecked(IsVerticalJustify(m_justify));
    justification->setCurrentIndex(ItemForJustify(m_justify));
    // A font number outside the list shows item 2. OnOK reads the item back, so a stored 9 becomes
    // 2 and counts as a change even if the user touched nothing.
    font->setCurrentIndex(m_font >= 0 && m_font < font->count() ? m_font : 2);
    title->setText(EditorText(m_title));
    attribute->setText(EditorText(m_text));
    m_userVerified = false;
    m_origText = m_text;
}

// The members are set before the name check, so after a refusal they hold the tried values while
// the m_orig members remain the measure for a change. The text is trimmed: R1 with a space behind
// it comes back as R1 and ends the sheet with 1.
void SchAttributeEditor::OnOK() {
    const int item = justification->currentIndex();
    if (item >= 0 && item <= 5) m_justify = JustifyForItem(item, vertical->isChecked());
    m_font = font->currentIndex();
    m_text = attribute->text().trimmed().toStdWString();
    if (m_IsRefDesig && !m_userVerified) {
        NameProblem problem;
        if (InstanceNameProblem(m_text, problem)) {
            ShowEditorAlert(m_alert, this, problem.message, problem.info, kRefusalButton);
            return;
        }
        if (IsBusNetName(m_text.c_str()) && QString::fromStdWString(m_text).compare(
                                                 QString::fromStdWString(m_origText), Qt::CaseInsensitive) != 0) {
            AskBusQuestion(m_theVerifyWantBUSed, this, PartArrayQuestion(m_text, ExpandBusNetNames(nullptr, m_text.c_str())),
                           [this](int code) {
                               // A yes runs OnOK once more from the top; m_userVerified then skips
                               // both the name check and the question, and the sheet ends. After a
                               // no it stays open, and the next OK with that name asks again.
                               m_userVerified = code != 0;
                               if (m_userVerified) OnOK();
                           });
            return;
        }
    }
    const bool changed = m_justify != m_origJustify || m_font != m_origFont || m_text != m_origText;
    done(changed ? 1 : 0);
}

// ---- LineStyleEditor ----

LineStyleEditor::LineStyleEditor(QWidget* parent) : SmallSheet(parent, "LineStyleEditor") {
    setWindowTitle(QStringLiteral("Line Style"));
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"), QStringLiteral("DashDot"),
                     QStringLiteral("DashDotDot")});
    AddContent(combo);
    // activated reports the user's choice only, so setCurrentIndex during loading doesn't start a
    // preview.
    connect(combo, &QComboBox::activated, this, [this](int index) {
        m_session.Preview(index);
        if (m_redraw) m_redraw();
    });
    deleteThis = AddButton(QStringLiteral("Delete this Object"), "deleteThis", -1);
    connect(deleteThis, &QPushButton::clicked, this, [this] { done(m_session.Delete(m_snapShot, m_delete)); });
    // Cancel has its own handler because a preview may have been drawn: the session goes first,
    // then the redraw shows the state it leaves, then the sheet ends with the session's code.
    QPushButton* cancel = AddButton(QStringLiteral("Cancel"), "cancelButton", -1);
    connect(cancel, &QPushButton::clicked, this, [this] {
        const int code = m_session.Cancel();
        if (m_redraw) m_redraw();
        done(code);
    });
    m_OKbutton = AddOKButton([this] { done(m_session.Ok(m_snapShot)); });
}

// Load has to come first, since the title and the chosen item are read from the session. A chosen
// number with no item in the list shows as item 0, Solid.
void LineStyleEditor::UpdateGUIfromData() {
    m_session.Load(m_type, m_style);
    deleteThis->setText(EditorText(m_session.DeleteTitle()));
    combo->setCurrentIndex(m_session.Chosen() >= 0 && m_session.Chosen() < combo->count() ? m_session.Chosen() : 0);
}

} // namespace tarvex
