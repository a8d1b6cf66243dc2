// The log line of a parameter that is read and dropped with a word to the user.
#include "engine/devices/registry/model_param_fields.h"

#include "engine/core/run_log.h"
#include "engine/devices/registry/registry_state.h"

#include <string>

namespace tarvex {

void LogParamLine(RegistryCommonState& settings, const wchar_t* text, bool notice) {
    if (notice)
        LogWriteNotice(settings, std::wstring(text));
    else
        LogWrite(settings, std::wstring(text));
}

} // namespace tarvex
