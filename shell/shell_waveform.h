// The waveform document as the other windows see it: the documents that run
// (schematics and netlists) follow their runs in it, a log plots its measurements
// in it, and a name probed in it reaches the circuit document behind it. The
// waveform window (waveform/viewer) provides it as the class of its document
// kind; the other windows reach it only through the document registry.
#pragma once

#include "platform/document.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
struct sMarchUpdateInfo;

// Where a name probed from a waveform window reaches the circuit document behind
// it (a Ctrl-click on a trace label): each kind of circuit document registers,
// under its type name, what finds the name in a document of that kind (the
// schematic highlights the node or device, the netlist searches its text); the
// empty name clears a highlight. An empty slot takes the kind's away.
using SearchStringSlot = std::function<void(platform::Document& circuit, const std::wstring& name)>;
void SetSearchStringSlot(const std::string& typeName, SearchStringSlot slot);
// Whether the circuit's kind registered a slot: only then is there a cross-probe.
bool CircuitTakesSearchString(const platform::Document& circuit);
// Hands the name to the slot of the circuit's kind, if any.
void SearchStringInCircuit(platform::Document& circuit, const std::wstring& name);

// The pin tables of a circuit document, one per subcircuit instance: the
// instance's name as the waveform file names it (its netlist name less the
// element letter), then its symbol's pin names in pin order. A waveform file
// read for that circuit renames the instances' pin currents after them. Each
// kind of circuit document that has such instances registers its slot.
using PinTables = std::vector<std::vector<std::wstring>>;
using PinTablesSlot = std::function<PinTables(platform::Document& circuit)>;
void SetPinTablesSlot(const std::string& typeName, PinTablesSlot slot);
// The circuit's tables; none when its kind registered no slot.
PinTables PinTablesOfCircuit(platform::Document& circuit);

class ShellWaveform;
// What a circuit document does when the user opens the waveform file of its runs
// by itself: it follows its runs in that window from then on (when it follows
// them in none yet), and names probed there come back to it.
using ConnectWaveformSlot = std::function<void(platform::Document& circuit, ShellWaveform& waveform)>;
void SetConnectWaveformSlot(const std::string& typeName, ConnectWaveformSlot slot);
void ConnectWaveformIfAvailable(platform::Document& circuit, ShellWaveform& waveform);

class ShellWaveform : public platform::Document {
public:
    using platform::Document::Document;

    // The document that is opening one for a run, and the traces that run asks
    // to see, recorded around the open for the document being read.
    static void SetOpener(platform::Document* opener, std::vector<std::wstring> traceNamesToView = {});
    static platform::Document* Opener();
    static const std::vector<std::wstring>& OpenerTraceNames();

    // The data set read from the document's file; null before one is read.
    virtual CRawSimDataSet* DataSet() const = 0;
    // The circuit document names probed here go to (null: none).
    virtual platform::Document* Circuit() const = 0;
    virtual void SetCircuit(platform::Document* circuit) = 0;
    // The document's own file again, for a run that rewrote it; false when the
    // file is gone or empty.
    virtual bool ReloadSimData(platform::Document* circuit) = 0;

    // Following a run.
    virtual void YouAreMarching() = 0;
    virtual bool MarchRestart(const std::filesystem::path& path, platform::Document* circuit) = 0;
    // 1 when the rows could not be stored, else 0.
    virtual int MarchUpdate(const sMarchUpdateInfo* info) = 0;
    // The same in two halves, for a caller that lets the engine go on between
    // them: the rows stored (1 when that failed, else 0), then the rescaling and
    // drawing of what the rows stored last brought.
    virtual int TakeMarchRows(const sMarchUpdateInfo* info) = 0;
    virtual void ShowMarchRows() = 0;
    virtual void MarchFinish() = 0;
    // Renames the subcircuit pin currents of one instance: the instance name,
    // then the symbol's pin names in pin order.
    virtual void AnnotateSubcktPinNames(const std::vector<std::wstring>& table) = 0;
    virtual void SetStatusBar(const std::wstring& text) = 0;

    // Adds the traces the text names to the plot and redraws it (a probe of the
    // schematic behind it).
    virtual void PlotTraces(const std::wstring& text) = 0;
    // When no pane shows a trace yet, plots every variable of the data and zooms
    // to fit (a log's measurements).
    virtual void PlotEveryVariable() = 0;
};

} // namespace tarvex
