/*
 * Joins waveform windows to circuit documents without either needing the other's class. Three
 * tables keyed by document type name hold the functions that the circuit kinds register, and a
 * call looks up the circuit's own type name; without an entry it does nothing or returns an empty
 * result. Apart from these, the opener and its trace names are kept as plain shared state that a
 * waveform document can read while it is being opened.
 */
#include "shell/shell_waveform.h"

#include <map>
#include <utility>

namespace tarvex {

namespace {

// Borrowed, not owned, and kept until the next SetOpener, so it has to be reset while that
// document still lives.
platform::Document* g_opener = nullptr;
std::vector<std::wstring> g_openerTraceNames;

std::map<std::string, SearchStringSlot>& SearchSlots() {
    static std::map<std::string, SearchStringSlot> byKind;
    return byKind;
}

std::map<std::string, PinTablesSlot>& PinTableSlots() {
    static std::map<std::string, PinTablesSlot> byKind;
    return byKind;
}

std::map<std::string, ConnectWaveformSlot>& ConnectSlots() {
    static std::map<std::string, ConnectWaveformSlot> byKind;
    return byKind;
}

} // namespace

void SetConnectWaveformSlot(const std::string& typeName, ConnectWaveformSlot slot) {
    // An empty slot is erased, not stored, because calling an empty std::function throws. The
    // lookups can therefore call whatever they find, and CircuitTakesSearchString need only test
    // for an entry.
    if (slot)
        ConnectSlots()[typeName] = std::move(slot);
    else
        ConnectSlots().erase(typeName);
}

void ConnectWaveformIfAvailable(platform::Document& circuit, ShellWaveform& waveform) {
    const auto found = ConnectSlots().find(circuit.TypeName());
    if (found != ConnectSlots().end()) found->second(circuit, waveform);
}

void SetPinTablesSlot(const std::string& typeName, PinTablesSlot slot) {
    if (slot)
        PinTableSlots()[typeName] = std::move(slot);
    else
        PinTableSlots().erase(typeName);
}

PinTables PinTablesOfCircuit(platform::Document& circuit) {
    const auto found = PinTableSlots().find(circuit.TypeName());
    return found != PinTableSlots().end() ? found->second(circuit) : PinTables{};
}

void SetSearchStringSlot(const std::string& typeName, SearchStringSlot slot) {
    if (slot)
        SearchSlots()[typeName] = std::move(slot);
    else
        SearchSlots().erase(typeName);
}

bool CircuitTakesSearchString(const platform::Document& circuit) {
    return SearchSlots().count(circuit.TypeName()) != 0;
}

void SearchStringInCircuit(platform::Document& circuit, const std::wstring& name) {
    const auto found = SearchSlots().find(circuit.TypeName());
    if (found != SearchSlots().end()) found->second(circuit, name);
}

void ShellWaveform::SetOpener(platform::Document* opener, std::vector<std::wstring> traceNamesToView) {
    g_opener = opener;
    // The list defaults to empty, so SetOpener(nullptr) clears the names along with the opener.
    g_openerTraceNames = std::move(traceNamesToView);
}

platform::Document* ShellWaveform::Opener() { return g_opener; }

const std::vector<std::wstring>& ShellWaveform::OpenerTraceNames() { return g_openerTraceNames; }

} // namespace tarvex
