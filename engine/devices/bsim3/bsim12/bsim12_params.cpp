// The instance parameters of the BSIM1 and BSIM2 MOSFETs and the checks of
// their effective channel size and oxide thickness.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bsim3/b1/b1_records.h"
#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/bsim3/bsim12/bsim12_params.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

// Built from the BSIM1 instance record at double precision, so a change to the shared
// kBsim12InstanceRows changes this table too.
constexpr ParameterRowTable<kBsim12InstanceParamCount> Bsim12instanceParamTable =
    ParameterRowsOf(kBsim12InstanceRows<solver_traits::Binary64T, B1instance<solver_traits::Binary64T>>.rows);

void Bsim12CheckEffectiveSize(const std::wstring& instance, const std::wstring& model, double leff,
                              double weff) {
    const wchar_t* format = nullptr;
    // Length is tested first, so with leff = -1e-7 and weff = 0 only the length is reported.
    if (leff <= 0)
        format = L"MOSFET {:s}, model {:s}: Effective channel length <= 0";
    else if (weff <= 0)
        format = L"MOSFET {:s}, model {:s}: Effective channel width <= 0";
    // A null format means neither test matched; the display name is built only for an error.
    if (!format) return;
    std::wstring shown;
    HierVarNameCap(shown, instance);
    RaiseTarvexErrorStrStr(format, shown, model);
}

// The negated comparison also rejects NaN, which tox <= 0 would let through.
// Bsim12JunctionsAndOxide calls this just before dividing by tox.
void Bsim12CheckOxide(const std::wstring& model, double tox) {
    if (!(tox > 0)) RaiseTarvexErrorStr(L"MOSFET model {:s}: Oxide thickness tox <= 0", model);
}

} // namespace tarvex
