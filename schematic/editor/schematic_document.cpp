// The document of a schematic window: its .asc file read, saved and printed,
// the sheet with its undo steps, the status line, the search highlight and the
// probing of a run's results, and the registration of the schematic kind.
#include "schematic/editor/schematic_document.h"

#include "engine/core/checked_alloc.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/path_text.h"
#include "platform/printing.h"
#include "schematic/editor/schematic_painter.h"
#include "schematic/editor/schematic_view.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"
#include "shell/document_types.h"
#include "shell/run_control.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

namespace tarvex {

namespace {

// What a part's drawing depends on that a refresh of the sheet may change: its
// symbol, its boxes and the texts of its attributes.
struct PartLook {
    std::int32_t symIdx = -1;
    sPoint box[2]{};
    sPoint body[2]{};
    std::vector<std::wstring> texts;

    explicit PartLook(const sComp& comp) : symIdx(comp.symIdx) {
        std::copy(comp.boundBox, comp.boundBox + 2, box);
        std::copy(comp.bodyBoundBox, comp.bodyBoundBox + 2, body);
        texts.reserve(3 * comp.nAttributes);
        for (std::uint32_t k = 0; k < comp.nAttributes; ++k) {
            const sAttribute& a = comp.attribute[k];
            for (const wchar_t* text : {a.value, a.computed, a.renamed}) texts.emplace_back(text ? text : L"");
        }
    }
    bool SameAs(const PartLook& other) const {
        return symIdx == other.symIdx && EqualRect(box, other.box) && EqualRect(body, other.body) &&
               texts == other.texts;
    }
};

void PrepareSchematicModel() {
    SchematicModelSettings& settings = SchematicModel();
    if (settings.symbolRoot.empty() && !g_libSymPath.empty()) {
        std::wstring root = g_libSymPath;
        while (root.size() > 1 && root.back() == L'/') root.pop_back();
        settings.symbolRoot = root;
    }
    if (!settings.vars) settings.vars = SharedRunSettings();
    static bool sinkInstalled = false;
    if (!sinkInstalled) {
        SetModelAlertSink([](const std::wstring& text) { platform::ShowAlert(text); });
        sinkInstalled = true;
    }
}

std::vector<SchematicDocument*> OpenSchematics() {
    std::vector<SchematicDocument*> found;
    if (ShellDocuments* shell = ShellDocuments::Shared())
        for (platform::Document* d : shell->Controller().DocumentsOfType(kSchematicDocument))
            if (auto* s = dynamic_cast<SchematicDocument*>(d)) found.push_back(s);
    return found;
}

} // namespace

SchematicDocument::SchematicDocument()
    : ShellDocument(kSchematicDocument), m_run(*this, [this] { ShowRunState(); }), m_runLink(this) {
    PrepareSchematicModel();
    m_sheet = NewSchematic();
}

SchematicDocument::~SchematicDocument() {
    m_statusTimer.Stop();
    // A run of this document goes on without it: nothing reaches it any more.
    m_run.Detach();
    if (ShellWaveform* waveform = m_runLink.Document())
        if (waveform->Circuit() == this) waveform->SetCircuit(nullptr);
    m_view = nullptr;
    m_history.Clear();
    if (m_sheet) FreeSchematic(m_sheet, true);
}

bool SchematicDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    const std::wstring text = platform::PathText(path);
    const std::wstring folder = platform::PathText(path.parent_path());
    int failed = 0;
    sSchematic* sheet = OpenSchematicFile(folder.c_str(), text.c_str(), &failed);
    if (!sheet) {
        if (error.empty()) error = L"Trouble opening that file.";
        return false;
    }
    if (m_sheet) FreeSchematic(m_sheet, true);
    m_sheet = sheet;
    tarvex::GrandUpdate(m_sheet);
    return true;
}

std::wstring SchematicDocument::SearchContext() const {
    return FilePath().empty() ? std::wstring() : platform::PathText(FilePath().parent_path());
}

std::filesystem::path SchematicDocument::WithExtension(const wchar_t* extension) const {
    if (FilePath().empty()) return {};
    std::filesystem::path path = FilePath();
    path.replace_extension(platform::PathFromText(extension));
    return path;
}

std::filesystem::path SchematicDocument::NetlistPath() const { return WithExtension(L".net"); }
std::filesystem::path SchematicDocument::LogPath() const { return WithExtension(L".log"); }
std::filesystem::path SchematicDocument::RawPath() const { return WithExtension(L".raw"); }

void SchematicDocument::UpdateTitle() {
    if (QMainWindow* window = MainWindow())
        window->setWindowTitle(QString::fromStdWString(DisplayName() + (IsEdited() ? L" *" : L"")));
}

void SchematicDocument::SheetEdited() {
    tarvex::GrandUpdate(m_sheet);
    SheetChanged();
    if (m_view) m_view->update();
}

void SchematicDocument::SheetChanged() {
    // Undo or redo back to what the file holds leaves nothing to save.
    SetEdited(!m_history.AtSavedStep());
    UpdateTitle();
    // The probed net or part may be gone or joined to others now.
    if (m_probeHighlighted) {
        m_probeHighlighted = false;
        SetSearchString(L"");
    }
}

void SchematicDocument::ReplaceSheet(sSchematic* sheet) {
    if (!sheet) return;
    // Undo copies share the port list of the sheet they came from.
    if (sheet->nPorts == 0 && m_sheet && m_sheet->nPorts) {
        sheet->nPorts = m_sheet->nPorts;
        sheet->port = m_sheet->port;
        m_sheet->nPorts = 0;
        m_sheet->port = nullptr;
    }
    if (!sheet->path && m_sheet && m_sheet->path) sheet->path = SafeWcsdup(m_sheet->path);
    FreeSchematic(m_sheet, false);
    m_sheet = sheet;
}

bool SchematicDocument::SaveAs(const std::filesystem::path& chosen, std::wstring* error) {
    std::filesystem::path path = chosen;
    if (path.extension() == ".sch" || path.extension() == ".SCH") path.replace_extension(".asc");
    const std::wstring text = platform::PathText(path);
    std::wstring message;
    if (!SaveSchematicFile(text.c_str(), m_sheet, &message)) {
        if (error) *error = message;
        else platform::ShowAlert(message.empty() ? L"Trouble saving that file." : message);
        return false;
    }
    std::free(m_sheet->path);
    m_sheet->path = SafeWcsdup(text.c_str());
    SetSavedFilePath(std::filesystem::absolute(path));
    m_history.MarkSaved();
    SetEdited(false);
    UpdateTitle();
    return true;
}

bool SchematicDocument::Save() {
    if (FilePath().empty()) {
        const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Schematic"),
                                                            QString::fromStdWString(g_docFolder),
                                                            QStringLiteral("Schematics (*.asc)"));
        if (chosen.isEmpty()) return false;
        std::filesystem::path path = platform::PathFromText(chosen.toStdWString());
        if (path.extension().empty()) path += ".asc";
        return SaveAs(path);
    }
    return SaveAs(FilePath());
}

std::wstring SchematicDocument::StatusText() const { return m_statusText; }

void SchematicDocument::SetStatusText(const std::wstring& text) {
    m_statusText = text;
    if (m_status) m_status->setText(QString::fromStdWString(text));
}

void SchematicDocument::ClearViewState(bool, bool) {
    m_run.RunsChanged(true);
    if (m_view) m_view->ClearViewState();
    if (!m_sheet) {
        if (m_view) m_view->update();
        return;
    }
    // The bounds and texts of the parts are made again from their symbols; the sheet is drawn
    // again only where that changed them (a run's end mostly changes nothing of them).
    const std::uint32_t texts = m_sheet->nTexts;
    std::vector<PartLook> before;
    before.reserve(m_sheet->nComps);
    for (std::uint32_t i = 0; i < m_sheet->nComps; ++i) before.emplace_back(m_sheet->comp[i]);
    for (std::uint32_t i = 0; i < m_sheet->nComps; ++i) UpdateCompBoundBox(&m_sheet->comp[i], false);
    RefreshSchematic(m_sheet);
    if (!m_view) return;
    if (m_sheet->nTexts != texts || m_sheet->nComps != before.size()) {
        m_view->update();
        return;
    }
    for (std::uint32_t i = 0; i < m_sheet->nComps; ++i) {
        const PartLook now(m_sheet->comp[i]);
        if (now.SameAs(before[i])) continue;
        // Another symbol may move pins, and with them the marks of open wire ends anywhere.
        if (now.symIdx != before[i].symIdx) {
            m_view->update();
            return;
        }
        m_view->UpdateSheetBox(before[i].box);
        m_view->UpdateSheetBox(now.box);
    }
}

void SchematicDocument::SetSearchString(const std::wstring& text) {
    if (!m_view) return;
    m_view->SetSearchText(text);
    if (m_search) m_search->setText(QString::fromStdWString(text));
}

void SchematicDocument::ProbeAt(const std::wstring& traceName) {
    if (traceName.empty())
        SetStatusText(L"Nothing to probe here.");
    else
        Probe(traceName);
}

void SchematicDocument::Probe(const std::wstring& traceName) {
    m_lastProbe = traceName;
    m_probeHighlighted = true;
    SetSearchString(traceName.substr(traceName.find(L'(') + 1, traceName.size() - traceName.find(L'(') - 2));
    if (m_run.Going() && !m_runLink.Document()) return;
    ShellWaveform* waveform = m_runLink.Document();
    if (!waveform) {
        std::error_code ignored;
        if (!std::filesystem::exists(RawPath(), ignored)) return;
        m_runLink.SetRawFile(RawPath());
        m_runLink.LoadUpRawFile();
        waveform = m_runLink.Document();
    }
    if (waveform) waveform->PlotTraces(traceName);
}

bool SchematicDocument::PrintToPdf(const std::filesystem::path& path) {
    if (!m_sheet) return false;
    sSchematic* page = CopyAsSaved(m_sheet);
    const bool printed = platform::PrintPageToPdf(path, platform::PageOrientation::Landscape,
                                                  [page](QPainter& painter, const QRect& area) {
        const QRectF box = SheetFitBox(page);
        if (box.isEmpty()) return;
        // The whole sheet, as large as the paper lets it be, in the middle.
        const double scale = std::min(area.width() / box.width(), area.height() / box.height());
        painter.translate(area.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
        SheetPaintOptions options;
        options.scale = scale;
        options.grid = false;
        PaintSchematicSheet(painter, page, box, options);
    });
    FreeSchematic(page, false);
    return printed;
}

void RegisterSchematicDocuments() {
    SetClearViewStateHook([](bool clear, bool renetlist) {
        for (SchematicDocument* document : OpenSchematics()) document->ClearViewState(clear, renetlist);
    });
    // A saved block symbol gives the sheet it stands for its ports; every sheet
    // draws its parts with the symbols read again.
    ShellDocuments::SetSymbolSavedSlot([](const std::wstring& path) {
        for (SchematicDocument* document : OpenSchematics()) {
            ReReadPortInfo(document->Sheet(), path.c_str());
            document->ClearViewState(true, true);
            // A symbol drawn anew may keep its bounds: the whole sheet is drawn again.
            if (document->View()) document->View()->update();
        }
    });
    // A Ctrl-click on a trace label highlights that node or device in the
    // schematic the waveform came from.
    SetSearchStringSlot(kSchematicDocument, [](platform::Document& circuit, const std::wstring& name) {
        if (auto* schematic = dynamic_cast<SchematicDocument*>(&circuit)) schematic->SetSearchString(name);
    });
    // The waveform file names a subcircuit's pin currents by the subcircuit's own
    // port nodes; a file read for this schematic renames them after the symbol's
    // pins. The instance goes by its netlist name less the X, as in the file.
    SetPinTablesSlot(kSchematicDocument, [](platform::Document& circuit) {
        PinTables tables;
        auto* schematic = dynamic_cast<SchematicDocument*>(&circuit);
        const sSchematic* sheet = schematic ? schematic->Sheet() : nullptr;
        for (std::uint32_t i = 0; sheet && i < sheet->nComps; ++i) {
            const sComp& comp = sheet->comp[i];
            const sSymbol* symbol = SymbolOfComp(&comp);
            const std::wstring name = InstanceNetlistName(&comp);
            if (!symbol || CompPrefixLetter(&comp) != L'X' || name.size() < 2) continue;
            std::vector<std::wstring> table{name.substr(1)};
            for (std::uint32_t k = 0; k < symbol->nPins; ++k)
                table.emplace_back(symbol->pin[k].name);
            tables.push_back(std::move(table));
        }
        return tables;
    });
    SetConnectWaveformSlot(kSchematicDocument, [](platform::Document& circuit, ShellWaveform& waveform) {
        auto* schematic = dynamic_cast<SchematicDocument*>(&circuit);
        std::error_code ignored;
        if (schematic && std::filesystem::equivalent(waveform.FilePath(), schematic->RawPath(), ignored))
            schematic->RunLink().Attach(&waveform, schematic->RawPath());
    });
    ShellDocuments::RegisterStartUpDocumentClass(kSchematicDocument,
                                                 [] { return std::make_unique<SchematicDocument>(); });
}

} // namespace tarvex
