/*
 * Edits the process-wide palettes in place: the current tab and the pop-up position together pick
 * one palette entry, and the sliders and text fields write straight into it while the example
 * views repaint. A click in an example view takes the same path, since it is turned into a pop-up
 * position first. Because the edits are live, UpdateGUIfromData has to copy the palettes before
 * the sheet is shown; Cancel puts that copy back and OK stores the preferences. The flag
 * m_settingControls marks changes made by the code itself, so that filling the controls does not
 * count as an edit.
 */
#include "app/gui/colour_palette_editor.h"

#include "app/gui/colour_editor_sheet.h"
#include "app/gui/colour_example_views.h"
#include "engine/netlist/solver_globals.h"
#include "frontend/base/numbers.h"
#include "platform/settings.h"
#include "platform/sheets.h"
#include "shell/colour_palette.h"
#include "shell/preferences.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace tarvex {

namespace {

// Shown at the start and again whenever ShowHint gets null.
constexpr const char* kNoColourHint = "Click on an item above to change its color";

// A position in this list is used directly as the index into g_schColor, so the order here must
// stay that of the palette.
const QStringList& SchematicEntryLabels() {
    static const QStringList labels = {"Wires",
                                       "Junctions",
                                       "Component body",
                                       "Graphic Flag",
                                       "Component Fill-in",
                                       "Component Text",
                                       "Flag Text",
                                       "SPICE Directive Text",
                                       "Comment Text",
                                       "Unconnected Pin",
                                       "Highlight Color",
                                       "Grid",
                                       "Background"};
    return labels;
}

// The waveform pop-up's own order: the twelve traces, then the axis, the inactive
// axis, the grid and the background.
const QStringList& WaveformEntryLabels() {
    static const QStringList labels = {"Trace  V(1)", "Trace  V(2)",   "Trace  V(3)", "Trace  V(4)",
                                       "Trace  V(5)", "Trace  V(6)",   "Trace  V(7)", "Trace  V(8)",
                                       "Trace  V(9)", "Trace V(10)",   "Trace V(11)", "Trace V(12)",
                                       "Axis",        "Inactive Axis", "Grid",        "Background"};
    return labels;
}

// Positions index g_netColor directly; the limit of 5 used for the netlist palette elsewhere in
// this class is the length of this list.
const QStringList& NetlistEntryLabels() {
    static const QStringList labels = {"Normal Text", "Comment Text", "Dot command", "Continuation Text",
                                       "Background"};
    return labels;
}

// Maps the pop-up order onto storage, where g_waveColor holds the background at 0, the axis at 1
// and the traces from 2. Position 0 (V(1)) is g_waveColor[2], position 11 (V(12)) is
// g_waveColor[13], and position 15 falls to the default, g_waveColor[0].
std::uint32_t* WaveformEntry(int position) {
    if (position < 12) return &g_waveColor[static_cast<std::size_t>(position + 2)];
    switch (position) {
    case 12:
        return &g_waveColor[1];
    case 13:
        return &g_inActiveAxisColor;
    case 14:
        return &g_gridColor;
    default:
        return &g_waveColor[0];
    }
}

// A container for an example view on its tab, the view at a fixed size.
template <class View> QWidget* ExamplePage(View*& view, int width, int height) {
    // The page has no parent yet; inserting it as a tab gives it one. The view comes back through
    // the reference parameter.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    view = new View(page);
    view->setFixedSize(width, height);
    layout->addWidget(view, 0, Qt::AlignCenter);
    return page;
}

} // namespace

ColorPaletteEditor::ColorPaletteEditor(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Color Palette Editor"));
    m_tabview = new QTabWidget(this);
    m_rawNSView = ExamplePage(m_rawview, 420, 290);
    m_schNSView = ExamplePage(m_schview, 372, 290);
    m_cirNSView = ExamplePage(m_cirview, 372, 160);
    // The m_...Tab members serve as insertion positions here and are compared with currentIndex()
    // everywhere else, so they must match the order of these calls.
    m_tabview->insertTab(m_waveformTab, m_rawNSView, QStringLiteral("Waveforms"));
    m_tabview->insertTab(m_schematicTab, m_schNSView, QStringLiteral("Schematic"));
    m_tabview->insertTab(m_netlistTab, m_cirNSView, QStringLiteral("Netlist Editor"));
    m_schview->m_owner = this;
    m_rawview->m_owner = this;
    m_cirview->m_owner = this;

    m_hint = new QLabel(QString::fromLatin1(kNoColourHint), this);
    m_selectedItem = new QComboBox(this);
    auto* channels = new QGridLayout;
    const char* const names[3] = {"Red", "Green", "Blue"};
    for (int c = 0; c < 3; ++c) {
        QSlider*& slider = m_slider[static_cast<std::size_t>(c)];
        QLineEdit*& text = m_text[static_cast<std::size_t>(c)];
        slider = new QSlider(Qt::Horizontal, this);
        slider->setRange(0, 255);
        text = new QLineEdit(this);
        text->setMaximumWidth(60);
        channels->addWidget(new QLabel(QString::fromLatin1(names[c]), this), c, 0);
        channels->addWidget(slider, c, 1);
        channels->addWidget(text, c, 2);
        // valueChanged also fires when the code calls setValue, hence the check of the flag.
        // textEdited, connected below, fires for the user's typing alone and needs none.
        QObject::connect(slider, &QSlider::valueChanged, this, [this, c] {
            if (!m_settingControls) OnSlider(c);
        });
        QObject::connect(text, &QLineEdit::textEdited, this, [this, c] { controlTextDidChange(c); });
    }
    m_defaultsButton = new QPushButton(QStringLiteral("Defaults"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_OKbutton = new QPushButton(QStringLiteral("OK"), this);
    m_OKbutton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_defaultsButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_OKbutton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabview);
    layout->addWidget(m_hint);
    layout->addWidget(m_selectedItem);
    layout->addLayout(channels);
    layout->addLayout(buttons);

    // Connected after the tabs are in: inserting the first tab changes the current index, and
    // tabWillSelect would then run before the pop-up and the sliders exist.
    QObject::connect(m_tabview, &QTabWidget::currentChanged, this,
                     [this](int index) { tabWillSelect(index); });
    QObject::connect(m_selectedItem, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingControls) OnSelectedItem();
    });
    QObject::connect(m_defaultsButton, &QPushButton::clicked, this, [this] { OnDefaults(); });
    QObject::connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    QObject::connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
}

// Copies between the live palettes and the kept ones, in the direction given by `restore`. One
// list serves both directions, so a palette added here is both saved and restored.
void ColorPaletteEditor::KeepColours(bool restore) {
    const auto keep = [restore](auto& live, auto& kept) {
        if (restore)
            live = kept;
        else
            kept = live;
    };
    keep(g_schColor, m_SchColorOrig);
    keep(g_waveColor, m_ColorOrig);
    keep(g_inActiveAxisColor, m_InActiveAxisColorOrig);
    keep(g_gridColor, m_GridColorOrig);
    // The netlist palette may have fewer than five entries in use; entries past g_netColorCount
    // are neither kept nor restored.
    for (std::int32_t i = 0; i < std::min<std::int32_t>(g_netColorCount, 5); ++i)
        keep(g_netColor[static_cast<std::size_t>(i)], m_NetColorOrig[static_cast<std::size_t>(i)]);
}

void ColorPaletteEditor::UpdateGUIfromData() {
    KeepColours(false);
    const int tab = m_initialPane == 1 ? m_waveformTab : m_initialPane == 3 ? m_netlistTab : m_schematicTab;
    {
        // setCurrentIndex emits a signal only if the tab changes. Blocking it and calling
        // tabWillSelect directly fills the pop-up exactly once, also when the editor reopens on
        // the tab it was left on.
        const QSignalBlocker quiet(m_tabview);
        m_tabview->setCurrentIndex(tab);
    }
    tabWillSelect(tab);
}

void ColorPaletteEditor::tabWillSelect(int tabIndex) {
    {
        // Clearing and refilling would report passing selections, each loading the sliders; the
        // one call of OnSelectedItem at the end replaces them.
        const QSignalBlocker quiet(m_selectedItem);
        m_selectedItem->clear();
        if (tabIndex == m_waveformTab)
            m_selectedItem->addItems(WaveformEntryLabels());
        else if (tabIndex == m_schematicTab)
            m_selectedItem->addItems(SchematicEntryLabels());
        else if (tabIndex == m_netlistTab)
            m_selectedItem->addItems(NetlistEntryLabels());
        if (m_selectedItem->count() > 0) m_selectedItem->setCurrentIndex(0);
    }
    OnSelectedItem();
}

// Resolves a pop-up position against the current tab. Null means there is nothing to edit: no
// selection (-1), a position past the palette, or a netlist entry at or above g_netColorCount.
std::uint32_t* ColorPaletteEditor::EntryOfPosition(int i) const {
    if (i < 0) return nullptr;
    const int tab = m_tabview->currentIndex();
    if (tab == m_waveformTab) return i < 16 ? WaveformEntry(i) : nullptr;
    if (tab == m_schematicTab) return i < 13 ? &g_schColor[static_cast<std::size_t>(i)] : nullptr;
    if (tab == m_netlistTab)
        return i < std::min<std::int32_t>(g_netColorCount, 5) ? &g_netColor[static_cast<std::size_t>(i)]
                                                              : nullptr;
    return nullptr;
}

// Loads the selected entry into the controls. An entry holds red in its low byte, then green, then
// blue: 0x0080FF gives 255, 128 and 0. Without an entry the controls show 0.
void ColorPaletteEditor::OnSelectedItem() {
    const int i = IndexOfSelectedItem();
    if (i < 0) return;
    const std::uint32_t* entry = EntryOfPosition(i);
    const std::uint32_t c = entry ? *entry : 0;
    const int channel[3] = {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                            static_cast<int>((c >> 16) & 0xFF)};
    // Without the flag each setValue would run OnSlider, which would store a mix of the new
    // entry's first channels and the previous entry's remaining ones.
    m_settingControls = true;
    for (std::size_t k = 0; k < 3; ++k) {
        m_slider[k]->setValue(channel[k]);
        m_text[k]->setText(QString::number(m_slider[k]->value()));
    }
    m_settingControls = false;
    // The example trace takes the colour of a trace chosen from the pop-up too.
    m_rawview->update();
}

void ColorPaletteEditor::OnSlider(int channel) {
    const auto k = static_cast<std::size_t>(channel);
    m_text[k]->setText(QString::number(m_slider[k]->value()));
    UpdateSample();
}

// The slider follows the typed number, limited to 0..255, so 300 gives 255. The flag keeps
// OnSlider from running, which would rewrite the field under the user's cursor.
void ColorPaletteEditor::controlTextDidChange(int channel) {
    const auto k = static_cast<std::size_t>(channel);
    const std::wstring text = m_text[k]->text().toStdWString();
    const int value = std::clamp(WideToInt(text.c_str()), 0, 255);
    m_settingControls = true;
    m_slider[k]->setValue(value);
    m_settingControls = false;
    UpdateSample();
}

// Rebuilds the whole entry from the three sliders, not from the text fields, so the slider must be
// set before this is called. Sliders at 255, 128 and 0 store 0x0080FF.
void ColorPaletteEditor::UpdateSample() {
    std::uint32_t* entry = EntryOfPosition(IndexOfSelectedItem());
    if (!entry) return;
    *entry = static_cast<std::uint32_t>(m_slider[0]->value()) |
             static_cast<std::uint32_t>(m_slider[1]->value()) << 8 |
             static_cast<std::uint32_t>(m_slider[2]->value()) << 16;
    RedrawExamples();
}

// Resets the palette of the current tab alone. The kept colours are not touched, so Cancel still
// undoes it.
void ColorPaletteEditor::OnDefaults() {
    const int tab = m_tabview->currentIndex();
    if (tab == m_waveformTab) {
        g_waveColor = g_waveColorDefault;
        g_inActiveAxisColor = g_inActiveAxisColorDefault;
        g_gridColor = g_gridColorDefault;
    } else if (tab == m_schematicTab) {
        g_schColor = g_schColorDefault;
    } else if (tab == m_netlistTab) {
        std::copy_n(g_netColorDefault.begin(), std::clamp<std::int32_t>(g_netColorCount, 0, 5),
                    g_netColor.begin());
    }
    OnSelectedItem();
    RedrawExamples();
}

// The palettes already hold the new colours; what is left is to store them and end the sheet with
// code 1.
void ColorPaletteEditor::OnOK() {
    // Preferences are written when they change, so the new colours survive a
    // process that is killed before it quits.
    if (g_interfaceVars) {
        platform::Settings settings;
        StoreChangedPreferences(settings, *g_interfaceVars);
    }
    platform::EndSheet(this, 1);
}

void ColorPaletteEditor::OnCancel() {
    // Restored before the sheet ends, so that the caller's `done` already finds the old colours.
    KeepColours(true);
    RedrawExamples();
    platform::EndSheet(this, 0);
}

// QDialog calls this for Escape and for closing the window; without the override those would leave
// the edited colours in place.
void ColorPaletteEditor::reject() {
    OnCancel();
}

void ColorPaletteEditor::ShowHint(const char* text) {
    m_hint->setText(QString::fromLatin1(text ? text : kNoColourHint));
}

// Setting the position already selected emits no signal, so the signal is blocked and the controls
// are loaded by a direct call in either case.
void ColorPaletteEditor::SelectPosition(int position) {
    {
        const QSignalBlocker quiet(m_selectedItem);
        m_selectedItem->setCurrentIndex(position);
    }
    OnSelectedItem();
}

void ColorPaletteEditor::DoSchMouseDown(const QPointF& point) {
    // A position only has meaning for the pop-up of its own tab, so a click is dropped unless that
    // tab is current. An index still at -1 means that no entry was named.
    if (m_tabview->currentIndex() != m_schematicTab) return;
    std::int32_t index = -1;
    if (m_schview->MousedObject(point.x(), point.y(), &index) && index >= 0) SelectPosition(index);
}

void ColorPaletteEditor::DoRawMouseDown(const QPointF& point) {
    if (m_tabview->currentIndex() != m_waveformTab) return;
    std::int32_t index = -1;
    if (m_rawview->MousedObject(point.x(), point.y(), &index) && index >= 0) {
        SelectPosition(index);
        m_rawview->update();
    }
}

void ColorPaletteEditor::DoCirMouseDown(const QPointF& point) {
    if (m_tabview->currentIndex() != m_netlistTab) return;
    std::int32_t index = -1;
    if (m_cirview->MousedObject(point.x(), point.y(), &index) && index >= 0) SelectPosition(index);
}

int ColorPaletteEditor::IndexOfSelectedItem() const {
    return m_selectedItem->currentIndex();
}

void ColorPaletteEditor::RedrawExamples() {
    m_schview->update();
    m_rawview->update();
    m_cirview->update();
}

void OpenColourPaletteEditor(QWidget* window, int initialPane, std::function<void(int code)> done) {
    // One editor per window, made on first use and kept for the next opening.
    static QPointer<ColorPaletteEditor> withoutWindow;
    ColorPaletteEditor* editor =
        window ? window->findChild<ColorPaletteEditor*>(QString(), Qt::FindDirectChildrenOnly)
               : withoutWindow.data();
    if (!editor) {
        // The window owns its editor as a child and takes it along when destroyed. The QPointer
        // for the editor without a window turns null if that editor is deleted, so a new one is
        // made.
        editor = new ColorPaletteEditor(window);
        if (!window) withoutWindow = editor;
    }
    // The pane is set first because UpdateGUIfromData reads it. That call also takes a fresh copy
    // of the palettes, so Cancel returns to the colours of this opening, not of the first one.
    editor->m_initialPane = initialPane;
    editor->UpdateGUIfromData();
    platform::BeginSheet(editor, window, std::move(done));
}

} // namespace tarvex
