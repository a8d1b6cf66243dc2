// The small editors of a schematic window: which one a click on a component,
// a label, a text or a drawn graphic opens, what it is shown, and how its OK
// writes back into the sheet as one undo step.
#include "schematic/editor/schematic_document.h"

#include "dialogs/component_browser.h"
#include "dialogs/fra_editor.h"
#include "dialogs/mos4_editor.h"
#include "dialogs/part_editors.h"
#include "dialogs/sch_text_editor.h"
#include "dialogs/semiconductor_editors.h"
#include "dialogs/sheet_editors.h"
#include "dialogs/small_questions.h"
#include "dialogs/source_editors.h"
#include "documents/data/part_attributes.h"
#include "documents/data/part_editor_rules.h"
#include "documents/data/source_text.h"
#include "engine/core/checked_alloc.h"
#include "engine/core/dstring.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"
#include "platform/path_text.h"
#include "platform/settings.h"
#include "schematic/editor/schematic_view.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"

#include <QDesktopServices>
#include <QDialog>
#include <QMainWindow>
#include <QUrl>

#include <cwctype>
#include <vector>

namespace tarvex {

namespace {

// The editor of a kind: made on first use as a child of the window and kept.
template <class Editor> Editor& KeptEditor(QPointer<Editor>& editor, QWidget* window, bool& isNew) {
    // Read before the creation below, because afterwards the pointer is set in both cases.
    // QPointer turns null when Qt destroys the editor, for example together with its parent
    // window, so the next use builds a fresh one instead of touching a dead object.
    isNew = !editor;
    if (isNew) editor = new Editor(window);
    return *editor;
}

// A component's attribute text is drawn when the component has its own window
// for it with a justification of 0 or more.
bool BlockAttributeShown(const sComp& comp, std::int32_t id) {
    // An attribute the component has no record of counts as hidden, and so does one with a
    // negative justification: 2 is shown, -2 is not.
    const sAttribute* attribute = FindCompAttribute(&comp, id);
    return attribute && attribute->window.justify >= 0;
}

// Hiding keeps the justification negated (-1 for 0), so that showing again
// puts the text back where it was.
void ShowBlockAttribute(sComp& comp, std::int32_t id, bool shown) {
    sAttribute* attribute = FindCompAttribute(&comp, id);
    // Nothing happens when the text already is in the state asked for. Without this test, hiding
    // twice would negate twice and show the text again.
    if (!attribute || shown == (attribute->window.justify >= 0)) return;
    sTextWindow& window = attribute->window;
    if (!shown) {
        // 0 has no negative of its own, so it is stored as -1, while 2 becomes -2. The sign alone
        // carries the visibility.
        window.justify = window.justify == 0 ? -1 : -window.justify;
        return;
    }
    // A text the symbol has no window for starts at the symbol's origin in the usual size.
    if (window.justify == -1 && window.pnt.x == 0 && window.pnt.y == 0 && window.font == 0) window.font = 2;
    // Negation brings the justification back, -2 giving 2. kWindowNotPlaced is a marker and not a
    // hidden justification, so it is replaced by 1 instead of being negated.
    window.justify = window.justify == kWindowNotPlaced ? 1 : -window.justify;
}

} // namespace

void SchematicDocument::SetComponentTexts(std::uint32_t index, const std::wstring& instName,
                                          const std::wstring& value) {
    // An empty instance name refuses the whole change, the value included, and leaves no undo step
    // behind.
    if (!m_sheet || index >= m_sheet->nComps || instName.empty()) return;
    // The snapshot has to come before the first write: it is the state that undo returns to. The
    // other writers of this class keep the same order.
    m_history.SnapShot(m_sheet);
    sComp& comp = m_sheet->comp[index];
    SetCompAttribute(&comp, kAttrInstName, instName.c_str());
    SetCompAttribute(&comp, kAttrValue, value.c_str());
    ResolveDefaultWindows(m_sheet);
    // Measured last, when both texts and their windows have their final state; an earlier call
    // would leave the box of the old texts.
    UpdateCompBoundBox(&comp, false);
    SheetEdited();
}

// Renames a label, ground or net flag in place. An index past the end or an empty name leaves the
// sheet and the undo history untouched.
void SchematicDocument::SetFlagName(std::uint32_t index, const std::wstring& name) {
    if (!m_sheet || index >= m_sheet->nFlags || name.empty()) return;
    m_history.SnapShot(m_sheet);
    CopyToField(m_sheet->flag[index].name, name.c_str());
    SheetEdited();
}

// Replaces the body and the kind of a text without its editor; justification and font stay as they
// were. EditText is the way that changes those too.
void SchematicDocument::SetTextBody(std::uint32_t index, const std::wstring& text, bool directive) {
    if (!m_sheet || index >= m_sheet->nTexts || text.empty()) return;
    m_history.SnapShot(m_sheet);
    sText& record = m_sheet->text[index];
    std::wstring lines;
    for (wchar_t ch : text) {
        // Line ends are stored as CR LF whatever came in. A CR of the input is dropped and each LF
        // brings its own, so "a\nb" and "a\r\nb" both become "a\r\nb" and no CR is doubled.
        if (ch == L'\n') lines += L"\r\n";
        else if (ch != L'\r') lines += ch;
    }
    // The record owns its text as a heap block, so the old block is freed before the pointer is
    // replaced. The new lines were built beforehand in a string of their own.
    std::free(record.text);
    record.text = SafeWcsdup(lines.c_str());
    record.isDirective = directive ? 1 : 0;
    SheetEdited();
}

// Shared by EditText, which passes the record to change, and AskText, which passes null for a text
// still to be placed. The editor is filled here, but what an OK does is left to the `accepted`
// callback, which runs for code 1 and no other.
void SchematicDocument::OpenTextEditor(const sText* record, bool directive,
                                       std::function<void(const SchTextEditor& accepted)> accepted) {
    QWidget* window = MainWindow();
    if (!window) return;
    const bool isNew = !m_textEditor;
    if (isNew) {
        m_textEditor = new SchTextEditor(window);
        // Connected once, at creation. It clears the member when Qt destroys the editor with its
        // window, so that both the test above and the closing callback see null instead of a
        // dangling pointer.
        QObject::connect(m_textEditor, &QObject::destroyed, [this] { m_textEditor = nullptr; });
    }
    // A new text starts empty, of the kind asked for, left-justified in the usual size.
    m_textEditor->m_editedTextObject = record;
    m_textEditor->m_text = record ? TextRecordForEditor(record->text) : std::wstring();
    m_textEditor->m_isSpiceDirective = record ? record->isDirective != 0 : directive;
    m_textEditor->m_justify = record ? record->justify : 1;
    m_textEditor->m_font = record ? record->font : 2;
    // The folder of the sheet's file; a sheet that has not been saved has none and passes an empty
    // string.
    m_textEditor->m_topHierarchyDir = FilePath().empty() ? L"" : platform::PathText(FilePath().parent_path());
    m_openEditor = m_textEditor;
    ShowSchTextEditor(*m_textEditor, window, isNew, [this, accepted = std::move(accepted)](int code) {
        // Fetched again from the member instead of being captured, since the editor may have been
        // destroyed while it was open; the null test below then ends the callback.
        SchTextEditor* editor = m_textEditor;
        if (m_openEditor == editor) m_openEditor = nullptr;
        if (!editor) return;
        // The record pointer is dropped before `accepted` runs, because that callback may replace
        // the text the pointer led to.
        editor->m_editedTextObject = nullptr;
        if (code == 1) accepted(*editor);
    });
}

void SchematicDocument::EditText(std::uint32_t index) {
    if (!m_sheet || index >= m_sheet->nTexts) return;
    // The callback captures the index and not the record. The sheet can change while the editor is
    // open, so the index is checked again and the record looked up anew before anything is
    // written.
    OpenTextEditor(&m_sheet->text[index], false, [this, index](const SchTextEditor& editor) {
        if (!m_sheet || index >= m_sheet->nTexts) return;
        m_history.SnapShot(m_sheet);
        sText& text = m_sheet->text[index];
        text.justify = editor.m_justify;
        text.font = editor.m_font;
        std::wstring lines;
        for (wchar_t ch : editor.m_text)
            lines += ch == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, ch);
        // As in SetTextBody, the record owns its text: the old block is freed and a fresh copy
        // takes its place, after the new lines are complete.
        std::free(text.text);
        text.text = SafeWcsdup(lines.c_str());
        text.isDirective = editor.m_isSpiceDirective ? 1 : 0;
        SheetEdited();
    });
}

// Common end of the kept editors: shows the filled editor as the document's open one and, when it
// closes, hands it with its code to `ended`. Code 1 is the OK; `ended` is called for other codes
// too and has to test for it, which also lets it drop its pointers into the sheet after a cancel.
template <class Editor, class Ended>
void SchematicDocument::ShowKeptEditor(Editor& editor, QWidget* window, bool isNew, Ended ended) {
    editor.m_mouseAutoPositioned = false;
    m_openEditor = &editor;
    // A guarded pointer, because the callback outlives this call: if the window takes the editor
    // down first, `ended` is not called at all.
    QPointer<Editor> shown(&editor);
    ShowSmallSheet(editor, window, isNew, [this, shown, ended](int code) {
        if (!shown) return;
        // Cleared only while it still names this editor; another one may have been opened in the
        // meantime and must stay registered.
        if (m_openEditor == shown) m_openEditor = nullptr;
        ended(*shown, code);
    });
}

// Opens the navigator of a hierarchical block, the kind of component EditObject recognises by its
// empty prefix. It shows the files behind the block, its reference and its parameters, and on OK
// writes the last two back with their visibility.
void SchematicDocument::OpenBlockNavigator(std::uint32_t index) {
    QWidget* window = MainWindow();
    if (!m_sheet || !window || index >= m_sheet->nComps) return;
    bool isNew = false;
    BlockNavigator& navigator = KeptEditor(m_theBlockNavigator, window, isNew);
    sComp& comp = m_sheet->comp[index];
    const std::wstring folder = SearchContext();
    // Both searches start from the same folder, and both may find nothing, which the navigator
    // gets as an empty path. The schematic is searched through the symbol, so a component whose
    // symbol is not loaded has no schematic either.
    const wchar_t* symbolFile = FindSymbolFile(comp.symbolName, folder.c_str());
    navigator.m_symbolPath = symbolFile ? symbolFile : L"";
    const sSymbol* symbol = SymbolOfComp(&comp);
    const wchar_t* schematicFile = symbol ? FindBlockSchematic(symbol, folder.c_str()) : nullptr;
    navigator.m_schematicPath = schematicFile ? schematicFile : L"";
    navigator.m_reference = GetCompInstName(&comp);
    const wchar_t* params = GetCompAttribute(&comp, kAttrSpiceLine);
    navigator.m_params = params ? params : L"";
    navigator.m_referenceVisible = BlockAttributeShown(comp, kAttrInstName);
    navigator.m_paramsVisible = BlockAttributeShown(comp, kAttrSpiceLine);
    navigator.m_comp = &comp;
    ShowKeptEditor(navigator, window, isNew, [this, index](BlockNavigator& ended, int code) {
        // Dropped for a cancel as well, hence before the code is tested: the kept editor lives on,
        // while the component it points to may not.
        ended.m_comp = nullptr;
        if (code != 1 || !m_sheet || index >= m_sheet->nComps) return;
        m_history.SnapShot(m_sheet);
        sComp& edited = m_sheet->comp[index];
        // A block cannot be netlisted without a name: an emptied reference keeps the old one.
        if (!ended.m_reference.empty()) SetCompAttribute(&edited, kAttrInstName, ended.m_reference.c_str());
        // Unlike the reference, the parameters are written even when empty, which is how they are
        // removed.
        SetCompAttribute(&edited, kAttrSpiceLine, ended.m_params.c_str());
        ResolveDefaultWindows(m_sheet);
        // Visibility goes last among the writes to the windows, after the defaults have been
        // resolved, so that the two choices made in the navigator are what stands when the box is
        // measured.
        ShowBlockAttribute(edited, kAttrInstName, ended.m_referenceVisible);
        ShowBlockAttribute(edited, kAttrSpiceLine, ended.m_paramsVisible);
        UpdateCompBoundBox(&edited, false);
        SheetEdited();
    });
}

// Finds the editor for a clicked object by trying the special ones first and the general one last.
// `withKeys` passes over the block navigator and the source, FRA, MOS and semiconductor editors;
// the passive parts are still tried.
void SchematicDocument::EditObject(int kind, std::uint32_t index, bool withKeys) {
    QWidget* window = MainWindow();
    if (!m_sheet || !window) return;
    if (static_cast<SheetHitKind>(kind) == SheetHitKind::Comp && index < m_sheet->nComps && !withKeys &&
        !GetCompPrefix(&m_sheet->comp[index])[0]) {
        OpenBlockNavigator(index);
        return;
    }
    // Each of these answers false without opening an editor when the component is not its kind, so
    // the chain stops at the first that takes it. A voltage source whose text its editor cannot
    // handle falls through in this way and reaches EditComponentAttributes if nothing later claims
    // it.
    if (static_cast<SheetHitKind>(kind) == SheetHitKind::Comp && index < m_sheet->nComps && !withKeys &&
        (EditIndependentSource(index) || EditFraSource(index) || EditMonolithicMos(index) ||
         EditSemiconductor(index)))
        return;
    if (static_cast<SheetHitKind>(kind) == SheetHitKind::Comp && index < m_sheet->nComps &&
        EditPassivePart(index))
        return;
    // What no special editor took ends here. Other kinds, and indices past the end of their array,
    // open nothing.
    const auto sheetKind = static_cast<SheetHitKind>(kind);
    if (sheetKind == SheetHitKind::Comp && index < m_sheet->nComps)
        EditComponentAttributes(index);
    else if (sheetKind == SheetHitKind::Flag && index < m_sheet->nFlags)
        EditNetName(static_cast<int>(index));
    else if (sheetKind == SheetHitKind::Text && index < m_sheet->nTexts)
        EditText(index);
}

namespace {

// The maker's site whose search page a part's web search opens; empty when the
// settings name none.
std::wstring PartSearchPage() {
    // The setting is a list, of which the first entry counts. Without a shell or an entry the
    // result is empty.
    ShellDocuments* shell = ShellDocuments::Shared();
    if (!shell) return {};
    const std::vector<std::wstring> page = shell->UserSettings().StringList("PartSearchPage");
    return page.empty() ? std::wstring() : page.front();
}

} // namespace

// The last resort for components. It makes no checks of its own: the caller has to make sure that
// there is a sheet and a window and that the index is in range, as EditObject does.
void SchematicDocument::EditComponentAttributes(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const sSymbol* symbol = SymbolOfComp(&comp);
    // A library part described by its subcircuit has nothing of its own to edit.
    if (symbol && IsValue2SubcktSymbol(symbol) && !GetCompAttribute(&comp, kAttrModelFile)) {
        // Made anew for each opening and not kept, so it is always shown as new and is deleted
        // when it closes.
        auto* dialog = new TVnoEditDialog(window);
        dialog->m_comp = &comp;
        dialog->m_path = FilePath().empty() ? std::wstring() : platform::PathText(FilePath());
        dialog->m_examples = g_examplesFolder;
        dialog->m_searchPage = PartSearchPage();
        dialog->m_openJig = [](const std::wstring& jig) {
            if (ShellDocuments* shell = ShellDocuments::Shared())
                shell->OpenOrShowDocument(std::filesystem::path(jig), true);
        };
        dialog->m_openWeb = [](const std::wstring& address) {
            QDesktopServices::openUrl(QUrl(QString::fromStdWString(address)));
        };
        m_openEditor = dialog;
        ShowSmallSheet(*dialog, window, true, [this, dialog](int) {
            if (m_openEditor == dialog) m_openEditor = nullptr;
            // Deleted through the event loop and not at once, since this callback belongs to the
            // dialog's own closing.
            dialog->deleteLater();
        });
        return;
    }
    bool isNew = false;
    GenericComponentEditor& editor = KeptEditor(m_theGenericComponentEditor, window, isNew);
    editor.m_comp = &comp;
    // This editor writes to the component directly and calls this just before, so the undo step is
    // taken here and not in the closing callback; a second snapshot there would record the changed
    // state.
    editor.m_snapShot = [this] { m_history.SnapShot(m_sheet); };
    editor.m_openSymbol = [](const std::wstring& path) {
        ShellDocuments* shell = ShellDocuments::Shared();
        // Tells the editor whether the symbol was opened: false without a shell or when no
        // document came back.
        return shell && shell->OpenDocumentAs(std::filesystem::path(path), kSymbolDocument, true) != nullptr;
    };
    ShowKeptEditor(editor, window, isNew, [this, index](GenericComponentEditor& ended, int code) {
        ended.m_comp = nullptr;
        // The editor wrote its change itself, after the undo step it asked for.
        if (code != 1 || !m_sheet || index >= m_sheet->nComps) return;
        ResolveDefaultWindows(m_sheet);
        UpdateCompBoundBox(&m_sheet->comp[index], false);
        SheetEdited();
    });
}

namespace {

// The stored justification that the component's orientation turns into the one seen.
std::int32_t StoredJustification(std::int32_t seen, const wchar_t* orientation) {
    // The inverse of RotateJustification, found by trial: each code is turned by the orientation
    // and the first that gives the wanted result is the one to store. A value that no code leads
    // to is returned as it is.
    for (std::int32_t code : {1, 2, 4, 8, 16, 33, 34, 36, 40, 48})
        if (RotateJustification(code, orientation) == seen) return code;
    return seen;
}

} // namespace

// Edits one attribute's text as it stands on the sheet, with its size and justification. The
// instance name takes the same path but has its own title and is read through GetCompInstName.
void SchematicDocument::EditAttributeText(std::uint32_t compIndex, std::uint32_t attributeIndex) {
    QWidget* window = MainWindow();
    if (!window || !m_sheet || compIndex >= m_sheet->nComps) return;
    const sComp& comp = m_sheet->comp[compIndex];
    if (attributeIndex >= comp.nAttributes) return;
    const sAttribute& attribute = comp.attribute[attributeIndex];
    bool isNew = false;
    SchAttributeEditor& editor = KeptEditor(m_theAttributeEditor, window, isNew);
    const wchar_t* inst = GetCompInstName(&comp);
    const std::wstring instName = inst ? inst : L"";
    editor.m_IsRefDesig = attribute.id == kAttrInstName;
    const wchar_t* name = AttributeNameById(attribute.id);
    // For an instance named R1 the title reads "Enter a new reference designator for R1"; for
    // other attributes it names the attribute, or says "attribute" when the id has no name.
    editor.m_title = editor.m_IsRefDesig ? L"Enter a new reference designator for " + instName
                                         : L"Enter a new " + std::wstring(name ? name : L"attribute") + L" for " + instName;
    const wchar_t* text = editor.m_IsRefDesig ? inst : attribute.value;
    editor.m_text = text ? text : L"";
    // The editor works with the justification as seen on the sheet, after the component's rotation
    // and mirroring. StoredJustification turns the answer back on OK.
    editor.m_justify = RotateJustification(attribute.window.justify, comp.mirRotStr);
    editor.m_font = attribute.window.font;
    // The id is carried to the callback instead of the attribute's index, so that the record is
    // found even if its place in the array has changed by then.
    const std::int32_t id = attribute.id;
    ShowKeptEditor(editor, window, isNew, [this, compIndex, id](SchAttributeEditor& ended, int code) {
        if (code != 1 || !m_sheet || compIndex >= m_sheet->nComps) return;
        m_history.SnapShot(m_sheet);
        sComp& edited = m_sheet->comp[compIndex];
        // An emptied text keeps the old one; font and justification below are still applied.
        if (!ended.m_text.empty()) SetCompAttribute(&edited, id, ended.m_text.c_str());
        // Looked up after the text is set, so that the pointer belongs to the attribute array as
        // it is now.
        if (sAttribute* record = FindCompAttribute(&edited, id)) {
            record->window.font = ended.m_font;
            const std::int32_t old = record->window.justify;
            // A negative answer means hidden. The stored value is then negated and the editor's is
            // not used, which keeps the old placement: 2 becomes -2, 0 becomes -1, and an already
            // negative one stays.
            record->window.justify = ended.m_justify >= 0
                                         ? StoredJustification(ended.m_justify, edited.mirRotStr)
                                     : old > 0  ? -old
                                     : old == 0 ? -1
                                                : old;
        }
        UpdateCompBoundBox(&edited, false);
        SheetEdited();
    });
}

// Edits the style of a drawn line, rectangle, circle or arc. The editor works on the record itself
// through a pointer, so changes show at once and there is nothing to copy back at the end.
void SchematicDocument::EditLineStyle(char kind, std::uint32_t index) {
    QWidget* window = MainWindow();
    if (!window || !m_sheet) return;
    std::int32_t* style = nullptr;
    const void* object = nullptr;
    // The four record types have no common base here, only a `style` member, so a generic lambda
    // picks both the style and the record's address. An index out of range leaves both null.
    const auto pick = [&](auto* records, std::uint32_t count) {
        if (index >= count) return;
        style = &records[index].style;
        object = &records[index];
    };
    switch (kind) {
    case 'L': pick(m_sheet->line, m_sheet->nLines); break;
    case 'R': pick(m_sheet->rect, m_sheet->nRects); break;
    case 'C': pick(m_sheet->circle, m_sheet->nCircles); break;
    case 'A': pick(m_sheet->arc, m_sheet->nArcs); break;
    default: break;
    }
    // Reached with null for an unknown letter or an index out of range; no editor is created then.
    if (!style) return;
    const bool isNew = !m_theLineStyleEditor;
    if (isNew) m_theLineStyleEditor = new LineStyleEditor(window);
    LineStyleEditor& editor = *m_theLineStyleEditor;
    // The cast relies on SheetGraphicKind having the letters of the switch above as its values.
    editor.m_type = static_cast<SheetGraphicKind>(kind);
    editor.m_style = style;
    // Shared between the snapshot callback and the closing one, which both run after this function
    // has returned; a local variable would be gone by then.
    auto changed = std::make_shared<bool>(false);
    editor.m_redraw = [this] { if (m_view) m_view->update(); };
    editor.m_snapShot = [this, changed] {
        m_history.SnapShot(m_sheet);
        *changed = true;
    };
    editor.m_delete = [this, object] { DeleteSchematicObject(m_sheet, object); };
    editor.m_mouseAutoPositioned = false;
    m_openEditor = &editor;
    // The code is ignored, because the editor has already written through the pointer. Whether it
    // asked for an undo step tells if the sheet changed, and only then is the sheet updated and
    // reported as changed.
    ShowSmallSheet(editor, window, isNew, [this, changed](int) {
        LineStyleEditor* ended = m_theLineStyleEditor;
        if (ended && m_openEditor == ended) m_openEditor = nullptr;
        if (ended) ended->m_style = nullptr;
        if (*changed) {
            tarvex::GrandUpdate(m_sheet);
            SheetChanged();
        }
        // Repainted even when nothing was recorded as changed, so that the view shows the sheet as
        // it now is.
        if (m_view) m_view->update();
    });
}

// An index of 0 or more edits that flag; a negative one, as AskLabel passes, asks for a new label,
// starting with no name and kind 0.
void SchematicDocument::EditNetName(int index) {
    QWidget* window = MainWindow();
    if (!window || !m_sheet || index >= static_cast<int>(m_sheet->nFlags)) return;
    bool isNew = false;
    NetNameEditor& editor = KeptEditor(m_theNetNameEditor, window, isNew);
    sFlag* flag = index >= 0 ? &m_sheet->flag[index] : nullptr;
    editor.m_flag = flag;
    editor.m_name = flag ? flag->name : L"";
    editor.m_ioflag = flag ? static_cast<std::int32_t>(flag->ioKind) : 0;
    ShowKeptEditor(editor, window, isNew, [this, index](NetNameEditor& ended, int code) {
        ended.m_flag = nullptr;
        if (code != 1 || !m_sheet) return;
        if (index < 0) {
            // A new label is not yet on the sheet: its name and kind go to the view, which starts
            // placing it. Hence no undo step is taken here.
            if (m_view) m_view->BeginPlaceFlag(ended.m_name, static_cast<std::uint32_t>(ended.m_ioflag));
            return;
        }
        if (index >= static_cast<int>(m_sheet->nFlags)) return;
        m_history.SnapShot(m_sheet);
        sFlag& edited = m_sheet->flag[index];
        edited.ioKind = static_cast<std::uint32_t>(ended.m_ioflag);
        CopyToField(edited.name, ended.m_name.c_str());
        SheetEdited();
    });
}

namespace {

// The passive parts with editors of their own. None sends the component on to the generic editor.
enum class PassiveKind { None, Inductor, Bead, Capacitor, Resistor };

PassiveKind PassiveKindOf(const sComp& comp) {
    const wchar_t* prefix = GetCompPrefix(&comp);
    if (!prefix || !*prefix) return PassiveKind::None;
    // Tested before the first letter, since this prefix begins with L too and would otherwise
    // count as an inductor. Beyond that the first letter decides, in either case: "R" and "r1" are
    // both resistors.
    if (wcsicmp(prefix, L"L_Ferrite_Bead") == 0) return PassiveKind::Bead;
    switch (prefix[0]) {
    case L'L': case L'l': return PassiveKind::Inductor;
    case L'C': case L'c': return PassiveKind::Capacitor;
    case L'R': case L'r': return PassiveKind::Resistor;
    default: return PassiveKind::None;
    }
}

// The component draws the library symbol of the name (bare or its path); nothing for an empty name.
void UseLibrarySymbol(sComp& comp, const std::wstring& symbol) {
    if (symbol.empty()) return;
    CopyToField(comp.symbolName, symbol.c_str());
    // A name without a slash is taken from the library folder, so "x" is looked up as g_libSymPath
    // + "/x"; one with a slash is used as a path. The component keeps the name as given, and the
    // index has to follow it, since drawing goes by the symbol found.
    const std::wstring path = symbol.find(L'/') == std::wstring::npos ? g_libSymPath + L"/" + symbol : symbol;
    comp.symIdx = SymbolIndexOf(LookupSymbol(path.c_str(), nullptr));
}

// A value left empty is no value: the netlist takes the symbol's. The part takes
// the symbol's value back, so that the sheet shows what runs (and the file, which
// keeps no value equal to the symbol's, holds none).
void ShowSymbolValueForEmpty(sComp& comp) {
    // Acts only when the component has a value record that is empty and the symbol has a value: ""
    // with a symbol value of "1k" becomes "1k". A component without a record of its own is left
    // alone.
    const sAttribute* own = FindCompAttribute(&comp, kAttrValue);
    const sSymbol* symbol = SymbolOfComp(&comp);
    const wchar_t* given = symbol ? GetSymbolAttribute(symbol, kAttrValue) : nullptr;
    if (own && !(own->value && own->value[0]) && given && given[0])
        SetCompAttribute(&comp, kAttrValue, given);
}

} // namespace

// The closing steps shared by the part editors, all inside one undo step. `write` sets the
// attributes; `settle` runs after the default windows are resolved and is the place for changes to
// the windows, such as visibility, which need the attributes to be there already.
template <class Editor, class Write, class Settle>
void SchematicDocument::ShowComponentEditor(Editor& editor, QWidget* window, bool isNew, std::uint32_t index,
                                            Write write, Settle settle) {
    ShowKeptEditor(editor, window, isNew, [this, index, write, settle](Editor& shown, int code) {
        // Dropped before the code is tested, so that the kept editor holds no pointer into the
        // sheet after a cancel either.
        shown.m_comp = nullptr;
        if (code != 1 || !m_sheet || index >= m_sheet->nComps) return;
        m_history.SnapShot(m_sheet);
        sComp& edited = m_sheet->comp[index];
        write(shown, edited);
        ShowSymbolValueForEmpty(edited);
        ResolveDefaultWindows(m_sheet);
        settle(shown, edited);
        UpdateCompBoundBox(&edited, false);
        SheetEdited();
    });
}

// Returns true when it has opened an editor, false when the component is no passive part, and then
// the caller goes on. The sheet and the index must have been checked before.
bool SchematicDocument::EditPassivePart(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const PassiveKind kind = PassiveKindOf(comp);
    if (kind == PassiveKind::None || !window) return false;
    bool isNew = false;
    PartEditor* editor = nullptr;
    switch (kind) {
    case PassiveKind::Inductor: {
        InductorEditor& inductor = KeptEditor(m_theInductorEditor, window, isNew);
        // The inductor's editor gets the whole sheet besides its component, set again at each
        // opening because the sheet may be another one by then.
        inductor.m_sch = m_sheet;
        editor = &inductor;
        break;
    }
    case PassiveKind::Bead: editor = &KeptEditor(m_theBeadEditor, window, isNew); break;
    case PassiveKind::Capacitor: editor = &KeptEditor(m_theCapacitorEditor, window, isNew); break;
    default: editor = &KeptEditor(m_theResistorEditor, window, isNew); break;
    }
    editor->m_comp = &comp;
    ShowComponentEditor(*editor, window, isNew, index, [kind](PartEditor& shown, sComp& edited) {
        if (kind == PassiveKind::Inductor || kind == PassiveKind::Bead) {
            // Beads share this branch, so the bead editor has to be an InductorEditor as well; the
            // static cast does not check it. Only a true inductor may then change its symbol, and
            // after its attributes are set, since InductorSymbolFor is given the edited component.
            auto* inductor = static_cast<InductorEditor*>(&shown);
            SetInductorAttributes(&edited, inductor->m_values);
            if (kind == PassiveKind::Inductor && inductor->m_load.enablePhaseDot) {
                UseLibrarySymbol(edited, InductorSymbolFor(&edited, inductor->m_isCoupled));
            }
        } else if (kind == PassiveKind::Capacitor) {
            SetCapacitorAttributes(&edited, static_cast<CapacitorEditor&>(shown).m_values);
        } else {
            // Only the value changes: tolerance, power and identity pairs stay as they were.
            SetCompValue(&edited, static_cast<ResistorEditor&>(shown).m_R.c_str());
        }
    });
    return true;
}

namespace {

// The source text as the source editor reads it: the five netlist attributes
// joined by blanks, the trailing comment cut off.
std::wstring SourceTextOf(const sComp& comp) {
    // A missing attribute still leaves its blank: with a value of "5" alone the result is " 5   ".
    // The comment is cut after the joining, so a comment begun in one attribute takes the ones
    // behind it along.
    std::wstring joined;
    const std::int32_t ids[] = {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        if (i) joined += L' ';
        const wchar_t* text = GetCompAttribute(&comp, ids[i]);
        if (text) joined += text;
    }
    DString text;
    text.Append(joined.c_str());
    text.StripComment();
    // Copied out before the DString is reset on the next line, as its buffer is not to be read
    // after that.
    std::wstring out = text.m_str ? text.m_str : L"";
    text.Set(nullptr);
    return out;
}

bool AttributeShown(const sComp& comp, std::int32_t id) {
    const sAttribute* attribute = FindCompAttribute(&comp, id);
    return attribute && attribute->window.justify >= 0;
}

} // namespace

// Takes components whose prefix starts with V or I, in either case. False means that no editor was
// opened and the next one may try.
bool SchematicDocument::EditIndependentSource(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const wchar_t* prefix = GetCompPrefix(&comp);
    const wchar_t letter = prefix ? static_cast<wchar_t>(std::towupper(prefix[0])) : 0;
    if (!window || (letter != L'V' && letter != L'I')) return false;
    const std::wstring text = SourceTextOf(comp);
    // Texts the editor would not write back as they stand go to the generic editor.
    if (SourceTextNeedsGenericEditor(text) || !SourceTextUnderstood(text)) return false;
    bool isNew = false;
    IndepSourceEditor& editor = KeptEditor(m_theIndepSourceEditor, window, isNew);
    editor.m_comp = &comp;
    editor.m_info = text;
    editor.m_topHierarchyDir = FilePath().empty() ? std::wstring() : platform::PathText(FilePath().parent_path());
    // Three flags for the three attributes the editor writes; `settle` below reads them back in
    // the same order.
    editor.m_visible = {AttributeShown(comp, kAttrValue), AttributeShown(comp, kAttrValue2),
                        AttributeShown(comp, kAttrSpiceLine)};
    ShowComponentEditor(
        editor, window, isNew, index,
        [](IndepSourceEditor& ended, sComp& edited) {
            // The editor was given five attributes as one text and returns it in three. The
            // component's own texts are therefore emptied first; otherwise an old model or second
            // line would stay and be joined to the new text at the next opening. Attributes it
            // does not own are not created.
            for (std::int32_t id : {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2})
                if (GetCompOwnAttribute(&edited, id)) SetCompAttribute(&edited, id, L"");
            SetCompAttribute(&edited, kAttrValue, ended.m_result.value.c_str());
            SetCompAttribute(&edited, kAttrValue2, ended.m_result.value2.c_str());
            SetCompAttribute(&edited, kAttrSpiceLine, ended.m_result.spiceLine.c_str());
        },
        [](IndepSourceEditor& ended, sComp& edited) {
            ShowBlockAttribute(edited, kAttrValue, ended.m_visible[0]);
            ShowBlockAttribute(edited, kAttrValue2, ended.m_visible[1]);
            ShowBlockAttribute(edited, kAttrSpiceLine, ended.m_visible[2]);
        });
    return true;
}

// Opens the editor for components whose prefix starts with @. The values are written by
// SetFraAttributes; there is nothing to settle afterwards.
bool SchematicDocument::EditFraSource(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const wchar_t* prefix = GetCompPrefix(&comp);
    if (!window || !prefix || prefix[0] != L'@') return false;
    bool isNew = false;
    FraEditor& editor = KeptEditor(m_theFraEditor, window, isNew);
    editor.m_comp = &comp;
    ShowComponentEditor(editor, window, isNew, index,
                        [](FraEditor& ended, sComp& edited) { SetFraAttributes(&edited, ended.m_values); });
    return true;
}

bool SchematicDocument::EditMonolithicMos(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const wchar_t* prefix = GetCompPrefix(&comp);
    const sSymbol* symbol = SymbolOfComp(&comp);
    // The pin count is part of the test: an M with a symbol of four pins belongs here, while one
    // with another count is refused and goes on to EditSemiconductor, which EditObject tries next.
    if (!window || !prefix || (prefix[0] != L'M' && prefix[0] != L'm') || !symbol || symbol->nPins != 4) return false;
    bool isNew = false;
    MOS4editor& editor = KeptEditor(m_theMOS4editor, window, isNew);
    editor.m_comp = &comp;
    ShowComponentEditor(editor, window, isNew, index, [](MOS4editor& ended, sComp& edited) {
        // The result lies entirely in the two value attributes, so the other three are blanked
        // where present, lest their old text remain beside it. They get a single blank, not an
        // empty string.
        for (std::int32_t id : {kAttrSpiceModel, kAttrSpiceLine, kAttrSpiceLine2})
            if (GetCompAttribute(&edited, id)) SetCompAttribute(&edited, id, L" ");
        SetCompAttribute(&edited, kAttrValue, ended.m_commit.value.c_str());
        SetCompAttribute(&edited, kAttrValue2, ended.m_commit.value2.c_str());
    });
    return true;
}

bool SchematicDocument::EditSemiconductor(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const sSymbol* symbol = SymbolOfComp(&comp);
    // A starting value only; SemiconductorKindOf sets the kind when it accepts the prefix and pin
    // count. A component without a symbol is tested with 0 pins.
    SemiconductorKind kind = SemiconductorKind::Diode;
    if (!window || !SemiconductorKindOf(GetCompPrefix(&comp), symbol ? symbol->nPins : 0, kind)) return false;
    QPointer<SemiconductorEditor>& kept = m_theSemiconductorEditors[static_cast<std::size_t>(kind)];
    const bool isNew = !kept;
    // One editor is kept for each kind, in an array indexed by it. KeptEditor cannot make them,
    // because this constructor takes the kind as well.
    if (isNew) kept = new SemiconductorEditor(kind, window);
    kept->m_comp = &comp;
    ShowComponentEditor(*kept, window, isNew, index, [kind](SemiconductorEditor& ended, sComp& edited) {
        SetCompValue(&edited, ended.m_name.c_str());
        // The symbol is exchanged for diodes alone, where the chosen type decides how the part is
        // drawn. The name is set first, as DiodeSymbolFor is given the edited component.
        if (kind == SemiconductorKind::Diode) UseLibrarySymbol(edited, DiodeSymbolFor(&edited, ended.m_type));
    });
    return true;
}

// Opens the component browser. Code 1 starts placing the chosen symbol in the view, code 2 opens
// its demonstration schematic; the sheet itself is not changed here, so there is no undo step.
void SchematicDocument::ChooseComponent() {
    QWidget* window = MainWindow();
    if (!window || !m_view) return;
    bool isNew = false;
    SelectComponent& browser = KeptEditor(m_componentBrowser, window, isNew);
    browser.m_topDirectory = FilePath().empty() ? std::wstring() : platform::PathText(FilePath().parent_path());
    ShowKeptEditor(browser, window, isNew, [this](SelectComponent& ended, int code) {
        if (code == 1 && m_view) {
            // Library symbols go by their library name, so that the sheet finds them on any machine.
            const std::wstring& path = ended.m_SymPath;
            const std::wstring& root = SchematicModel().symbolRoot;
            // An empty root must be ruled out, since comparing zero characters matches every path.
            // With a root of "/lib/sym", "/lib/sym/x" is in the library and goes by its relative
            // name, while "/home/x" keeps its full path.
            const bool inLibrary = !root.empty() && path.compare(0, root.size(), root) == 0;
            m_view->BeginPlaceComponent(inLibrary ? LibraryRelativeSymbolName(path.c_str()) : path);
        } else if (code == 2 && !ended.m_jig.empty()) {
            // The demonstration schematic opens in a window of its own, never through a shell command.
            if (ShellDocuments* shell = ShellDocuments::Shared())
                shell->OpenOrShowDocument(std::filesystem::path(ended.m_jig), true);
        }
    });
}

void SchematicDocument::AskLabel() {
    // -1 stands for a label that does not exist yet; EditNetName then hands the result to the view
    // for placing.
    if (m_view) EditNetName(-1);
}

void SchematicDocument::AskText(bool directive) {
    if (!m_view) return;
    // No record is passed, so the editor starts empty and its OK changes nothing on the sheet: the
    // text goes to the view, which starts placing it.
    OpenTextEditor(nullptr, directive, [this](const SchTextEditor& editor) {
        if (m_view)
            m_view->BeginPlaceText(editor.m_text, editor.m_isSpiceDirective, editor.m_justify, editor.m_font);
    });
}

} // namespace tarvex
