// The run-log lines of a MOSFET parameter check.
#include "engine/devices/scaffold/fet_param_check.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/registry/bsim_version_check.h"

namespace tarvex {

// Writes check findings to the run log and turns a recorded fatal one into a raised error. Line
// and Write only log; Fail and FailText set m_fatal, so several findings can be logged before
// EndStepIfFatal raises.
void FetParamCheck::Line(const wchar_t* text) {
    LogWrite(m_log, text);
}

void FetParamCheck::Write(const wchar_t* format, double v) {
    LogWrite(m_log, FormatWide(format, v));
}

void FetParamCheck::Write(const wchar_t* format, double a, double b) {
    LogWrite(m_log, FormatWide(format, a, b));
}

void FetParamCheck::EndStepIfFatal(const wchar_t* format, const std::wstring& instance,
                                   const std::wstring& model) const {
    if (!m_fatal) return;
    std::wstring shown;
    HierVarNameCap(shown, instance);
    RaiseTarvexErrorStrStr(format, shown, model);
}

// An unsupported version is logged without setting m_fatal, so by itself it does not make
// EndStepIfFatal raise.
void FetParamCheck::Version(const wchar_t* supported, const std::wstring& given, const wchar_t* format) {
    if (!BSIMversionCheck(supported, given))
        LogWrite(m_log, FormatWide(format, std::wstring(supported), given));
}

} // namespace tarvex
