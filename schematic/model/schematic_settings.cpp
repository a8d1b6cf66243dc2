// The model's settings and its alert sink.
#include "schematic/model/schematic_settings.h"

#include "engine/core/dstring.h"
#include "engine/core/interface_vars.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace tarvex {

namespace {

// Holds the model's settings and its alert sink in function-local statics, each created on first
// use and shared by the whole process. SetSchematicModelFromStartUp copies the start-up globals
// into the settings, so later changes to those globals show only after another call. The mode
// queries read the settings afresh at each call. Formatted alerts pass through ShowModelAlert,
// which picks the sink or stderr.
ModelAlertSink& AlertSinkSlot() {
    static ModelAlertSink sink;
    return sink;
}

} // namespace

SchematicModelSettings& SchematicModel() {
    static SchematicModelSettings settings;
    return settings;
}

void SetSchematicModelFromStartUp(InterfaceVars* vars) {
    SchematicModelSettings& s = SchematicModel();
    // Only the pointer is kept, so the object must outlive its use here, and changes to it show at
    // once.
    s.vars = vars;
    std::wstring root = g_libSymPath;
    while (root.size() > 1 && root.back() == L'/') root.pop_back();
    // "/lib//" is stored as "/lib", while a lone "/" stays.
    s.symbolRoot = root;
    s.preloadStandardSymbols = g_preloadStandardSymbols;
    s.netlistLVS = g_netlistLVS;
    s.netlistASSURA = g_netlistASSURA;
    s.netlistAPT = g_netlistAPT;
    s.standardBipolars = g_standardFilePaths[kStandardBjt];
    s.standardDiodes = g_standardFilePaths[kStandardDio];
    s.standardJFETs = g_standardFilePaths[kStandardJft];
    s.standardMOSFETs = g_standardFilePaths[kStandardMos];
}

const InterfaceVars& ModelVars() {
    static InterfaceVars defaults;
    InterfaceVars* vars = SchematicModel().vars;
    // Before a vars object is set, readers get default-constructed values.
    return vars ? *vars : defaults;
}

bool ModelQRCsimMode() {
    return ModelVars().QRCsimMode != 0;
}

bool ModelNetlistLVS() {
    const SchematicModelSettings& s = SchematicModel();
    return s.netlistLVS || s.netlistASSURA || s.netlistAPT;
}

bool ModelAccept3K4() {
    return ModelVars().accept3K4 != 0;
}

ModelAlertSink SetModelAlertSink(ModelAlertSink sink) {
    // The old sink is handed back so that a caller can restore it later.
    ModelAlertSink previous = std::move(AlertSinkSlot());
    AlertSinkSlot() = std::move(sink);
    return previous;
}

void ShowModelAlert(std::wstring_view text) {
    if (text.empty()) return;
    std::wstring copy(text);
    if (AlertSinkSlot()) {
        AlertSinkSlot()(copy);
        return;
    }
    std::fprintf(stderr, "%s\n", WideToUTF8String(copy).c_str());
}

void ShowModelAlertFormat(const wchar_t* format, ...) {
    DString text;
    va_list args;
    va_start(args, format);
    text.VFormat(format, args);
    va_end(args);
    // The view points into text's buffer, so text is reset only after the alert returns.
    ShowModelAlert(text.m_str ? std::wstring_view(text.m_str, text.m_len) : std::wstring_view());
    text.Set(nullptr);
}

} // namespace tarvex
