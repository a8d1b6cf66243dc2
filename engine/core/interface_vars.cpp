// The shared settings record: callback installation and the status text, which
// the front end reads while the engine replaces it, under a one-byte spin flag.
#include "engine/core/interface_vars.h"

#include <utility>

namespace tarvex {

namespace {

// Spin on the one-byte flag: exchange 1 until the old value was 0.
void LockStatus(InterfaceVars& vars) {
    while (vars.statusTextBusy.exchange(1, std::memory_order_acquire) != 0) {
    }
}
void UnlockStatus(InterfaceVars& vars) { vars.statusTextBusy.store(0, std::memory_order_release); }

} // namespace

InterfaceVars::InterfaceVars() {
    SetCallBacks(*this, nullptr);
    // Room for the message of a run that ran out of memory, which must not
    // allocate when it is stored.
    errorText.reserve(256);
}
InterfaceVars::~InterfaceVars() = default;

void SetCallBacks(InterfaceVars& vars, CallBacks* cb) { vars.callBacks = cb ? cb : DefaultCallBacks(); }

std::function<std::wstring()> ExchangeStatusText(InterfaceVars& vars, std::function<std::wstring()> fn) {
    LockStatus(vars);
    std::swap(vars.statusText, fn);
    UnlockStatus(vars);
    return fn;
}

void StatusTextFunctionAssign(InterfaceVars& vars, std::function<std::wstring()> fn) {
    // The old function comes back and is destroyed here, outside the flag.
    ExchangeStatusText(vars, std::move(fn));
}

void ShowStatusText(InterfaceVars& vars, std::function<std::wstring()> fn) {
    StatusTextFunctionAssign(vars, std::move(fn));
    vars.callBacks->StatusChanged();
}

std::wstring ReadStatusText(InterfaceVars& vars) {
    LockStatus(vars);
    std::function<std::wstring()> copy = vars.statusText;
    UnlockStatus(vars);
    return copy ? copy() : std::wstring();
}

} // namespace tarvex
