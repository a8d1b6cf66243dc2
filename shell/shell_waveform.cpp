#include "shell/shell_waveform.h"

#include <utility>

namespace tarvex {

namespace {

platform::Document* g_opener = nullptr;
std::vector<std::wstring> g_openerTraceNames;

SearchStringSlot& SearchSlot() {
    static SearchStringSlot slot;
    return slot;
}

} // namespace

void SetSearchStringSlot(SearchStringSlot slot) { SearchSlot() = std::move(slot); }

void SearchStringInCircuit(platform::Document& circuit, const std::wstring& name) {
    if (SearchSlot()) SearchSlot()(circuit, name);
}

void ShellWaveform::SetOpener(platform::Document* opener, std::vector<std::wstring> traceNamesToView) {
    g_opener = opener;
    g_openerTraceNames = std::move(traceNamesToView);
}

platform::Document* ShellWaveform::Opener() { return g_opener; }

const std::vector<std::wstring>& ShellWaveform::OpenerTraceNames() { return g_openerTraceNames; }

} // namespace tarvex
