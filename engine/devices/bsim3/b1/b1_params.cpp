// The BSIM1 model parameter rows and their setter.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_params.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstdint>

namespace tarvex {

namespace {

// The parameters are kept by their ids, each with its given bit.
template <class T, class M = B1model<T>>
constexpr ParamRow<T, M> kB1ModelOwnRows[] = {
    {L"eta", kB1Eta, kParamReal, ById<M>(kB1Eta), kB1Eta,
     L"Drain-voltage dependence of the threshold voltage"},
    {L"leta", kB1Leta, kParamReal, ById<M>(kB1Leta), kB1Leta, L"Length dependence of eta"},
    {L"weta", kB1Weta, kParamReal, ById<M>(kB1Weta), kB1Weta, L"Width dependence of eta"},
    {L"x2e", kB1X2e, kParamReal, ById<M>(kB1X2e), kB1X2e, L"Body-bias dependence of eta"},
    {L"lx2e", kB1Lx2e, kParamReal, ById<M>(kB1Lx2e), kB1Lx2e, L"Length dependence of x2e"},
    {L"wx2e", kB1Wx2e, kParamReal, ById<M>(kB1Wx2e), kB1Wx2e, L"Width dependence of x2e"},
    {L"x3e", kB1X3e, kParamReal, ById<M>(kB1X3e), kB1X3e, L"Drain-voltage dependence of eta"},
    {L"lx3e", kB1Lx3e, kParamReal, ById<M>(kB1Lx3e), kB1Lx3e, L"Length dependence of x3e"},
    {L"wx3e", kB1Wx3e, kParamReal, ById<M>(kB1Wx3e), kB1Wx3e, L"Width dependence of x3e"},
    {L"dl", kB1Dl, kParamReal, ById<M>(kB1Dl), kB1Dl, L"Channel length reduction (um)"},
    {L"dw", kB1Dw, kParamReal, ById<M>(kB1Dw), kB1Dw, L"Channel width reduction (um)"},
    {L"muz", kB1Muz, kParamReal, ById<M>(kB1Muz), kB1Muz, L"Zero-bias mobility"},
    {L"x2mz", kB1X2mz, kParamReal, ById<M>(kB1X2mz), kB1X2mz, L"Body-bias dependence of muz"},
    {L"lx2mz", kB1Lx2mz, kParamReal, ById<M>(kB1Lx2mz), kB1Lx2mz, L"Length dependence of x2mz"},
    {L"wx2mz", kB1Wx2mz, kParamReal, ById<M>(kB1Wx2mz), kB1Wx2mz, L"Width dependence of x2mz"},
    {L"mus", kB1Mus, kParamReal, ById<M>(kB1Mus), kB1Mus, L"Mobility at zero body bias and vds = vdd"},
    {L"lmus", kB1Lmus, kParamReal, ById<M>(kB1Lmus), kB1Lmus, L"Length dependence of mus"},
    {L"wmus", kB1Wmus, kParamReal, ById<M>(kB1Wmus), kB1Wmus, L"Width dependence of mus"},
    {L"x2ms", kB1X2ms, kParamReal, ById<M>(kB1X2ms), kB1X2ms, L"Body-bias dependence of mus"},
    {L"lx2ms", kB1Lx2ms, kParamReal, ById<M>(kB1Lx2ms), kB1Lx2ms, L"Length dependence of x2ms"},
    {L"wx2ms", kB1Wx2ms, kParamReal, ById<M>(kB1Wx2ms), kB1Wx2ms, L"Width dependence of x2ms"},
    {L"x3ms", kB1X3ms, kParamReal, ById<M>(kB1X3ms), kB1X3ms, L"Drain-voltage dependence of mus"},
    {L"lx3ms", kB1Lx3ms, kParamReal, ById<M>(kB1Lx3ms), kB1Lx3ms, L"Length dependence of x3ms"},
    {L"wx3ms", kB1Wx3ms, kParamReal, ById<M>(kB1Wx3ms), kB1Wx3ms, L"Width dependence of x3ms"},
    {L"u0", kB1U0, kParamReal, ById<M>(kB1U0), kB1U0, L"Gate-voltage dependence of the mobility"},
    {L"lu0", kB1Lu0, kParamReal, ById<M>(kB1Lu0), kB1Lu0, L"Length dependence of u0"},
    {L"wu0", kB1Wu0, kParamReal, ById<M>(kB1Wu0), kB1Wu0, L"Width dependence of u0"},
    {L"x2u0", kB1X2u0, kParamReal, ById<M>(kB1X2u0), kB1X2u0, L"Body-bias dependence of u0"},
    {L"lx2u0", kB1Lx2u0, kParamReal, ById<M>(kB1Lx2u0), kB1Lx2u0, L"Length dependence of x2u0"},
    {L"wx2u0", kB1Wx2u0, kParamReal, ById<M>(kB1Wx2u0), kB1Wx2u0, L"Width dependence of x2u0"},
    {L"u1", kB1U1, kParamReal, ById<M>(kB1U1), kB1U1,
     L"Drain-voltage dependence of the mobility (velocity saturation)"},
    {L"lu1", kB1Lu1, kParamReal, ById<M>(kB1Lu1), kB1Lu1, L"Length dependence of u1"},
    {L"wu1", kB1Wu1, kParamReal, ById<M>(kB1Wu1), kB1Wu1, L"Width dependence of u1"},
    {L"x2u1", kB1X2u1, kParamReal, ById<M>(kB1X2u1), kB1X2u1, L"Body-bias dependence of u1"},
    {L"lx2u1", kB1Lx2u1, kParamReal, ById<M>(kB1Lx2u1), kB1Lx2u1, L"Length dependence of x2u1"},
    {L"wx2u1", kB1Wx2u1, kParamReal, ById<M>(kB1Wx2u1), kB1Wx2u1, L"Width dependence of x2u1"},
    {L"x3u1", kB1X3u1, kParamReal, ById<M>(kB1X3u1), kB1X3u1, L"Drain-voltage dependence of u1"},
    {L"lx3u1", kB1Lx3u1, kParamReal, ById<M>(kB1Lx3u1), kB1Lx3u1, L"Length dependence of x3u1"},
    {L"wx3u1", kB1Wx3u1, kParamReal, ById<M>(kB1Wx3u1), kB1Wx3u1, L"Width dependence of x3u1"},
    {L"n0", kB1N0, kParamReal, ById<M>(kB1N0), kB1N0, L"Subthreshold slope"},
    {L"ln0", kB1Ln0, kParamReal, ById<M>(kB1Ln0), kB1Ln0, L"Length dependence of n0"},
    {L"wn0", kB1Wn0, kParamReal, ById<M>(kB1Wn0), kB1Wn0, L"Width dependence of n0"},
    {L"nb", kB1Nb, kParamReal, ById<M>(kB1Nb), kB1Nb, L"Body-bias dependence of the subthreshold slope"},
    {L"lnb", kB1Lnb, kParamReal, ById<M>(kB1Lnb), kB1Lnb, L"Length dependence of nb"},
    {L"wnb", kB1Wnb, kParamReal, ById<M>(kB1Wnb), kB1Wnb, L"Width dependence of nb"},
    {L"nd", kB1Nd, kParamReal, ById<M>(kB1Nd), kB1Nd, L"Drain-voltage dependence of the subthreshold slope"},
    {L"lnd", kB1Lnd, kParamReal, ById<M>(kB1Lnd), kB1Lnd, L"Length dependence of nd"},
    {L"wnd", kB1Wnd, kParamReal, ById<M>(kB1Wnd), kB1Wnd, L"Width dependence of nd"},
    {L"tox", kB1Tox, kParamReal, ById<M>(kB1Tox), kB1Tox, L"Gate oxide thickness (um)"},
    {L"temp", kB1Temp, kParamReal, ById<M>(kB1Temp), kB1Temp,
     L"Temperature at which the parameters were measured"},
    {L"vdd", kB1Vdd, kParamReal, ById<M>(kB1Vdd), kB1Vdd, L"Largest drain-source voltage"},
};

// Three runs of rows end to end: the leading ones shared with BSIM2, the 51 BSIM1 rows with ids
// 113 to 163, and the closing ones, whose ids start at kCgso = 164. The closing rows come from a
// function because the id of xpart depends on the model type M. The ids matter more than the row
// order: the temperature pass reads a size-dependent parameter at id, id + 1 and id + 2. With eta
// = 0.1 (113), leta = 0.18 (114), weta = 0 (115) and an effective length of 1.8 um, it gets 0.1 +
// 0.18 / 1.8 = 0.2.
template <class T, class M = B1model<T>>
constexpr auto kB1ModelRows = JoinParamRows(kBsim12LeadingModelRows<T, M>, kB1ModelOwnRows<T>,
                                            Bsim12ClosingModelRows<T, M>(ById<M>(M::kXpart), M::kXpart).rows);

} // namespace

// The descriptive table is built at compile time from the Binary64T rows alone; names, ids, value
// kinds and descriptions don't depend on the number type, so one table serves both. Its size is
// fixed by kB1ModelParamCount, so that count and the joined rows have to change together. A new
// size-dependent parameter needs three rows with consecutive ids and an entry in kB1SizeRows. muz
// has no such triple: id 125 after it is already x2mz, which is why the temperature pass reads muz
// directly.
constexpr ParameterRowTable<kB1ModelParamCount> B1modelParamTable =
    ParameterRowsOf(kB1ModelRows<solver_traits::Binary64T>.rows);

// The setter takes the row template itself, not one instantiated array, so each number type works
// with rows whose setters address its own record type. It draws on the same joined rows as the
// table above, which keeps the ids listed and the ids accepted in step. Values stay in the units
// of the card: dl = 0.2 means 0.2 um and becomes 2e-7 m only in the temperature pass. Parameters
// have to be set before B1setup runs, since it fills those without a given bit with 0.
TARVEX_MODEL_PARAM_SETTER(B1mParam, B1model, kB1ModelRows)

} // namespace tarvex
