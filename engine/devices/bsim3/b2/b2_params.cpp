// The BSIM2 model parameter rows and their setter: a model parameter is kept
// by its id, xpart also as the channel-charge partition flag.
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_params.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstdint>

namespace tarvex {

namespace {

// xpart is kept by its id and also as the channel-charge partition flag.
template <class T> std::uint32_t SetXpart(RegistryCommonState&, B2model<T>& model, ParamVariant<T>& value) {
    // This setter fills the parameter slot itself. `P` maps an id to `params[id - kFirst]`: with
    // first id 101 and 139 parameters the closing ids start at 220, which puts xpart at 223 and
    // its value in `params[122]`. The value is stored as AsReal gives it, fraction included, and
    // the partition flag is derived from this stored copy further down, so the store has to come
    // first.
    model.P(B2model<T>::kXpart) = AsReal(value);
    // The given bit is set here by hand, as this setter is handed to the closing rows together
    // with kNoGivenBit. Set-up depends on it: B2CompleteModel clears `partition` on a model whose
    // xpart has no given bit, so without this call a card with xpart = 1 would have its flag
    // turned back to false there. The bit is set for a value of 0 as well, which keeps "given as
    // 0" apart from "not given".
    model.SetGiven(B2model<T>::kXpart);
    // The cast to a 64-bit integer drops the fraction towards zero and the mask keeps the lowest
    // bit, so the flag tells odd from even and not zero from non-zero. xpart = 1 gives 1 & 1 = 1
    // and true; 0.4 truncates to 0 and gives false; 2 gives 2 & 1 = 0 and false; 3 gives true
    // again. Setting xpart a second time recomputes the flag from the new value, so flag and
    // parameter agree after each call. Code that writes the parameter by id without this setter
    // leaves the flag as it was.
    model.partition = (static_cast<std::int64_t>(model.P(B2model<T>::kXpart)) & 1) != 0;
    // The result is 0 for whatever value came in: the setter has no range check and no refusal of
    // its own, so a value such as 0.4 or 2 is accepted, kept and marked as given. The common
    // registry state is left unnamed in the signature because nothing here reads it.
    return 0;
}

// The parameters are kept by their ids, each with its given bit.
template <class T, class M = B2model<T>>
constexpr ParamRow<T, M> kB2ModelOwnRows[] = {
    {L"eta0", kB2Eta0, kParamReal, ById<M>(kB2Eta0), kB2Eta0,
     L"Drain-voltage dependence of the threshold voltage at vdd = 0"},
    {L"leta0", kB2Leta0, kParamReal, ById<M>(kB2Leta0), kB2Leta0, L"Length dependence of eta0"},
    {L"weta0", kB2Weta0, kParamReal, ById<M>(kB2Weta0), kB2Weta0, L"Width dependence of eta0"},
    {L"etab", kB2Etab, kParamReal, ById<M>(kB2Etab), kB2Etab, L"Body-bias dependence of eta"},
    {L"letab", kB2Letab, kParamReal, ById<M>(kB2Letab), kB2Letab, L"Length dependence of etab"},
    {L"wetab", kB2Wetab, kParamReal, ById<M>(kB2Wetab), kB2Wetab, L"Width dependence of etab"},
    {L"dl", kB2Dl, kParamReal, ById<M>(kB2Dl), kB2Dl, L"Channel length reduction (um)"},
    {L"dw", kB2Dw, kParamReal, ById<M>(kB2Dw), kB2Dw, L"Channel width reduction (um)"},
    {L"mu0", kB2Mu0, kParamReal, ById<M>(kB2Mu0), kB2Mu0, L"Low-field mobility at vds = 0, vgs = vth"},
    {L"mu0b", kB2Mu0b, kParamReal, ById<M>(kB2Mu0b), kB2Mu0b,
     L"Body-bias dependence of the low-field mobility"},
    {L"lmu0b", kB2Lmu0b, kParamReal, ById<M>(kB2Lmu0b), kB2Lmu0b, L"Length dependence of mu0b"},
    {L"wmu0b", kB2Wmu0b, kParamReal, ById<M>(kB2Wmu0b), kB2Wmu0b, L"Width dependence of mu0b"},
    {L"mus0", kB2Mus0, kParamReal, ById<M>(kB2Mus0), kB2Mus0, L"Mobility at vds = vdd, vgs = vth"},
    {L"lmus0", kB2Lmus0, kParamReal, ById<M>(kB2Lmus0), kB2Lmus0, L"Length dependence of mus0"},
    {L"wmus0", kB2Wmus0, kParamReal, ById<M>(kB2Wmus0), kB2Wmus0, L"Width dependence of mus0"},
    {L"musb", kB2Musb, kParamReal, ById<M>(kB2Musb), kB2Musb, L"Body-bias dependence of mus"},
    {L"lmusb", kB2Lmusb, kParamReal, ById<M>(kB2Lmusb), kB2Lmusb, L"Length dependence of musb"},
    {L"wmusb", kB2Wmusb, kParamReal, ById<M>(kB2Wmusb), kB2Wmusb, L"Width dependence of musb"},
    {L"mu20", kB2Mu20, kParamReal, ById<M>(kB2Mu20), kB2Mu20,
     L"Drain-voltage dependence of the mobility in the tanh term"},
    {L"lmu20", kB2Lmu20, kParamReal, ById<M>(kB2Lmu20), kB2Lmu20, L"Length dependence of mu20"},
    {L"wmu20", kB2Wmu20, kParamReal, ById<M>(kB2Wmu20), kB2Wmu20, L"Width dependence of mu20"},
    {L"mu2b", kB2Mu2b, kParamReal, ById<M>(kB2Mu2b), kB2Mu2b, L"Body-bias dependence of mu2"},
    {L"lmu2b", kB2Lmu2b, kParamReal, ById<M>(kB2Lmu2b), kB2Lmu2b, L"Length dependence of mu2b"},
    {L"wmu2b", kB2Wmu2b, kParamReal, ById<M>(kB2Wmu2b), kB2Wmu2b, L"Width dependence of mu2b"},
    {L"mu2g", kB2Mu2g, kParamReal, ById<M>(kB2Mu2g), kB2Mu2g, L"Gate-voltage dependence of mu2"},
    {L"lmu2g", kB2Lmu2g, kParamReal, ById<M>(kB2Lmu2g), kB2Lmu2g, L"Length dependence of mu2g"},
    {L"wmu2g", kB2Wmu2g, kParamReal, ById<M>(kB2Wmu2g), kB2Wmu2g, L"Width dependence of mu2g"},
    {L"mu30", kB2Mu30, kParamReal, ById<M>(kB2Mu30), kB2Mu30,
     L"Drain-voltage dependence of the mobility in the linear term"},
    {L"lmu30", kB2Lmu30, kParamReal, ById<M>(kB2Lmu30), kB2Lmu30, L"Length dependence of mu30"},
    {L"wmu30", kB2Wmu30, kParamReal, ById<M>(kB2Wmu30), kB2Wmu30, L"Width dependence of mu30"},
    {L"mu3b", kB2Mu3b, kParamReal, ById<M>(kB2Mu3b), kB2Mu3b, L"Body-bias dependence of mu3"},
    {L"lmu3b", kB2Lmu3b, kParamReal, ById<M>(kB2Lmu3b), kB2Lmu3b, L"Length dependence of mu3b"},
    {L"wmu3b", kB2Wmu3b, kParamReal, ById<M>(kB2Wmu3b), kB2Wmu3b, L"Width dependence of mu3b"},
    {L"mu3g", kB2Mu3g, kParamReal, ById<M>(kB2Mu3g), kB2Mu3g, L"Gate-voltage dependence of mu3"},
    {L"lmu3g", kB2Lmu3g, kParamReal, ById<M>(kB2Lmu3g), kB2Lmu3g, L"Length dependence of mu3g"},
    {L"wmu3g", kB2Wmu3g, kParamReal, ById<M>(kB2Wmu3g), kB2Wmu3g, L"Width dependence of mu3g"},
    {L"mu40", kB2Mu40, kParamReal, ById<M>(kB2Mu40), kB2Mu40,
     L"Drain-voltage dependence of the mobility in the quadratic term"},
    {L"lmu40", kB2Lmu40, kParamReal, ById<M>(kB2Lmu40), kB2Lmu40, L"Length dependence of mu40"},
    {L"wmu40", kB2Wmu40, kParamReal, ById<M>(kB2Wmu40), kB2Wmu40, L"Width dependence of mu40"},
    {L"mu4b", kB2Mu4b, kParamReal, ById<M>(kB2Mu4b), kB2Mu4b, L"Body-bias dependence of mu4"},
    {L"lmu4b", kB2Lmu4b, kParamReal, ById<M>(kB2Lmu4b), kB2Lmu4b, L"Length dependence of mu4b"},
    {L"wmu4b", kB2Wmu4b, kParamReal, ById<M>(kB2Wmu4b), kB2Wmu4b, L"Width dependence of mu4b"},
    {L"mu4g", kB2Mu4g, kParamReal, ById<M>(kB2Mu4g), kB2Mu4g, L"Gate-voltage dependence of mu4"},
    {L"lmu4g", kB2Lmu4g, kParamReal, ById<M>(kB2Lmu4g), kB2Lmu4g, L"Length dependence of mu4g"},
    {L"wmu4g", kB2Wmu4g, kParamReal, ById<M>(kB2Wmu4g), kB2Wmu4g, L"Width dependence of mu4g"},
    {L"ua0", kB2Ua0, kParamReal, ById<M>(kB2Ua0), kB2Ua0, L"Linear gate-voltage dependence of the mobility"},
    {L"lua0", kB2Lua0, kParamReal, ById<M>(kB2Lua0), kB2Lua0, L"Length dependence of ua0"},
    {L"wua0", kB2Wua0, kParamReal, ById<M>(kB2Wua0), kB2Wua0, L"Width dependence of ua0"},
    {L"uab", kB2Uab, kParamReal, ById<M>(kB2Uab), kB2Uab, L"Body-bias dependence of ua"},
    {L"luab", kB2Luab, kParamReal, ById<M>(kB2Luab), kB2Luab, L"Length dependence of uab"},
    {L"wuab", kB2Wuab, kParamReal, ById<M>(kB2Wuab), kB2Wuab, L"Width dependence of uab"},
    {L"ub0", kB2Ub0, kParamReal, ById<M>(kB2Ub0), kB2Ub0,
     L"Quadratic gate-voltage dependence of the mobility"},
    {L"lub0", kB2Lub0, kParamReal, ById<M>(kB2Lub0), kB2Lub0, L"Length dependence of ub0"},
    {L"wub0", kB2Wub0, kParamReal, ById<M>(kB2Wub0), kB2Wub0, L"Width dependence of ub0"},
    {L"ubb", kB2Ubb, kParamReal, ById<M>(kB2Ubb), kB2Ubb, L"Body-bias dependence of ub"},
    {L"lubb", kB2Lubb, kParamReal, ById<M>(kB2Lubb), kB2Lubb, L"Length dependence of ubb"},
    {L"wubb", kB2Wubb, kParamReal, ById<M>(kB2Wubb), kB2Wubb, L"Width dependence of ubb"},
    {L"u10", kB2U10, kParamReal, ById<M>(kB2U10), kB2U10, L"Drain-voltage dependence of the mobility"},
    {L"lu10", kB2Lu10, kParamReal, ById<M>(kB2Lu10), kB2Lu10, L"Length dependence of u10"},
    {L"wu10", kB2Wu10, kParamReal, ById<M>(kB2Wu10), kB2Wu10, L"Width dependence of u10"},
    {L"u1b", kB2U1b, kParamReal, ById<M>(kB2U1b), kB2U1b, L"Body-bias dependence of u1"},
    {L"lu1b", kB2Lu1b, kParamReal, ById<M>(kB2Lu1b), kB2Lu1b, L"Length dependence of u1b"},
    {L"wu1b", kB2Wu1b, kParamReal, ById<M>(kB2Wu1b), kB2Wu1b, L"Width dependence of u1b"},
    {L"u1d", kB2U1d, kParamReal, ById<M>(kB2U1d), kB2U1d, L"Drain-voltage dependence of u1"},
    {L"lu1d", kB2Lu1d, kParamReal, ById<M>(kB2Lu1d), kB2Lu1d, L"Length dependence of u1d"},
    {L"wu1d", kB2Wu1d, kParamReal, ById<M>(kB2Wu1d), kB2Wu1d, L"Width dependence of u1d"},
    {L"n0", kB2N0, kParamReal, ById<M>(kB2N0), kB2N0, L"Subthreshold slope at vds = 0, vbs = 0"},
    {L"ln0", kB2Ln0, kParamReal, ById<M>(kB2Ln0), kB2Ln0, L"Length dependence of n0"},
    {L"wn0", kB2Wn0, kParamReal, ById<M>(kB2Wn0), kB2Wn0, L"Width dependence of n0"},
    {L"nb", kB2Nb, kParamReal, ById<M>(kB2Nb), kB2Nb, L"Body-bias dependence of n"},
    {L"lnb", kB2Lnb, kParamReal, ById<M>(kB2Lnb), kB2Lnb, L"Length dependence of nb"},
    {L"wnb", kB2Wnb, kParamReal, ById<M>(kB2Wnb), kB2Wnb, L"Width dependence of nb"},
    {L"nd", kB2Nd, kParamReal, ById<M>(kB2Nd), kB2Nd, L"Drain-voltage dependence of n"},
    {L"lnd", kB2Lnd, kParamReal, ById<M>(kB2Lnd), kB2Lnd, L"Length dependence of nd"},
    {L"wnd", kB2Wnd, kParamReal, ById<M>(kB2Wnd), kB2Wnd, L"Width dependence of nd"},
    {L"vof0", kB2Vof0, kParamReal, ById<M>(kB2Vof0), kB2Vof0,
     L"Threshold voltage offset at vds = 0, vbs = 0"},
    {L"lvof0", kB2Lvof0, kParamReal, ById<M>(kB2Lvof0), kB2Lvof0, L"Length dependence of vof0"},
    {L"wvof0", kB2Wvof0, kParamReal, ById<M>(kB2Wvof0), kB2Wvof0, L"Width dependence of vof0"},
    {L"vofb", kB2Vofb, kParamReal, ById<M>(kB2Vofb), kB2Vofb, L"Body-bias dependence of vof"},
    {L"lvofb", kB2Lvofb, kParamReal, ById<M>(kB2Lvofb), kB2Lvofb, L"Length dependence of vofb"},
    {L"wvofb", kB2Wvofb, kParamReal, ById<M>(kB2Wvofb), kB2Wvofb, L"Width dependence of vofb"},
    {L"vofd", kB2Vofd, kParamReal, ById<M>(kB2Vofd), kB2Vofd, L"Drain-voltage dependence of vof"},
    {L"lvofd", kB2Lvofd, kParamReal, ById<M>(kB2Lvofd), kB2Lvofd, L"Length dependence of vofd"},
    {L"wvofd", kB2Wvofd, kParamReal, ById<M>(kB2Wvofd), kB2Wvofd, L"Width dependence of vofd"},
    {L"ai0", kB2Ai0, kParamReal, ById<M>(kB2Ai0), kB2Ai0, L"Pre-factor of the hot-electron effect"},
    {L"lai0", kB2Lai0, kParamReal, ById<M>(kB2Lai0), kB2Lai0, L"Length dependence of ai0"},
    {L"wai0", kB2Wai0, kParamReal, ById<M>(kB2Wai0), kB2Wai0, L"Width dependence of ai0"},
    {L"aib", kB2Aib, kParamReal, ById<M>(kB2Aib), kB2Aib, L"Body-bias dependence of ai"},
    {L"laib", kB2Laib, kParamReal, ById<M>(kB2Laib), kB2Laib, L"Length dependence of aib"},
    {L"waib", kB2Waib, kParamReal, ById<M>(kB2Waib), kB2Waib, L"Width dependence of aib"},
    {L"bi0", kB2Bi0, kParamReal, ById<M>(kB2Bi0), kB2Bi0, L"Exponential factor of the hot-electron effect"},
    {L"lbi0", kB2Lbi0, kParamReal, ById<M>(kB2Lbi0), kB2Lbi0, L"Length dependence of bi0"},
    {L"wbi0", kB2Wbi0, kParamReal, ById<M>(kB2Wbi0), kB2Wbi0, L"Width dependence of bi0"},
    {L"bib", kB2Bib, kParamReal, ById<M>(kB2Bib), kB2Bib, L"Body-bias dependence of bi"},
    {L"lbib", kB2Lbib, kParamReal, ById<M>(kB2Lbib), kB2Lbib, L"Length dependence of bib"},
    {L"wbib", kB2Wbib, kParamReal, ById<M>(kB2Wbib), kB2Wbib, L"Width dependence of bib"},
    {L"vghigh", kB2Vghigh, kParamReal, ById<M>(kB2Vghigh), kB2Vghigh,
     L"Upper bound of the cubic spline function"},
    {L"lvghigh", kB2Lvghigh, kParamReal, ById<M>(kB2Lvghigh), kB2Lvghigh, L"Length dependence of vghigh"},
    {L"wvghigh", kB2Wvghigh, kParamReal, ById<M>(kB2Wvghigh), kB2Wvghigh, L"Width dependence of vghigh"},
    {L"vglow", kB2Vglow, kParamReal, ById<M>(kB2Vglow), kB2Vglow,
     L"Lower bound of the cubic spline function"},
    {L"lvglow", kB2Lvglow, kParamReal, ById<M>(kB2Lvglow), kB2Lvglow, L"Length dependence of vglow"},
    {L"wvglow", kB2Wvglow, kParamReal, ById<M>(kB2Wvglow), kB2Wvglow, L"Width dependence of vglow"},
    {L"tox", kB2Tox, kParamReal, ById<M>(kB2Tox), kB2Tox, L"Gate oxide thickness (um)"},
    {L"temp", kB2Temp, kParamReal, ById<M>(kB2Temp), kB2Temp,
     L"Temperature at which the parameters were measured"},
    {L"vdd", kB2Vdd, kParamReal, ById<M>(kB2Vdd), kB2Vdd, L"Largest drain-source voltage"},
    {L"vgg", kB2Vgg, kParamReal, ById<M>(kB2Vgg), kB2Vgg, L"Largest gate-source voltage"},
    {L"vbb", kB2Vbb, kParamReal, ById<M>(kB2Vbb), kB2Vbb, L"Largest body bias"},
};

// Joins the three groups in id order: leading ids 101 to 112, own ids 113 to 219, closing ids 220
// to 239, so 12 + 107 + 20 = 139, the count B2model is declared with. A new own parameter needs
// its enum id, its row above and that count raised together, since the closing ids are counted
// back from the last id; the static_assert on kCgso in b2_records.h stops the build when kB2Vbb
// moves and the count does not. SetXpart is passed as a pointer, a constant expression, so the
// joined rows can be constexpr.
template <class T, class M = B2model<T>>
constexpr auto kB2ModelRows = JoinParamRows(kBsim12LeadingModelRows<T, M>, kB2ModelOwnRows<T>,
                                            Bsim12ClosingModelRows<T, M>(&SetXpart<T>, kNoGivenBit).rows);

} // namespace

// The table is built from the 64-bit rows alone. In the rows above, name, id, value type and
// description are the same for either number type and just the setter depends on it, so one
// instantiation can describe the parameters. The table's size is the separate constant
// kB2ModelParamCount, which has to follow a change in the number of rows. The definition stands
// outside the unnamed namespace that holds the rows and the xpart setter.
constexpr ParameterRowTable<kB2ModelParamCount> B2modelParamTable =
    ParameterRowsOf(kB2ModelRows<solver_traits::Binary64T>.rows);

// Defines the model parameter setter over the same joined rows the table is made from, so a row
// added above reaches both. The macro gets the name of the row template, not one instantiation of
// it. A card's parameters have to be set before set-up runs: B2CompleteModel fills in a default
// just where the given bit is missing, so a card's tox = 0.02 stays, while a card without tox gets
// 0.03.
TARVEX_MODEL_PARAM_SETTER(B2mParam, B2model, kB2ModelRows)

} // namespace tarvex
