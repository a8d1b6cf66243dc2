// The resistor's parameter tables and setters. Card temperatures are Celsius
// and stored in kelvin; the two offsets are differences and stored as given.
#include "engine/circuit/constant_loads.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// The setters of the parameters kept in the side values (RESsideValues): the
// value into its field there, and the parameter marked given on the instance.
template <class T, auto Field, auto Given>
std::uint32_t StoreSideReal(RegistryCommonState&, RESinstance<T>& here, ParamVariant<T>& value) {
    // Field points into RESsideValues and Given into RESinstance, both fixed at compile time, so
    // this one setter serves l, w, tc1, tc2, tce, ac and noise. The value and its mark must be set
    // together: RESwidth, RESlength and RESsmallSignalConductance look at the mark first, and a
    // value stored without it would be passed over.
    here.Side().*Field = AsReal(value);
    // The mark records that a value was set, not that it differs from zero. With w=0 RESwidth
    // returns 0 and not the model's defw, whereas for ac=0 RESsmallSignalConductance has its own
    // zero test and falls back to the ordinary conductance.
    here.*Given = true;
    return 0;
}

// This is a separate setter because tc takes a list where the other side values take one number.
// The assignment replaces the former list as a whole, so setting tc twice does not append. The
// fields and marks of tc1 and tc2 are separate and stay as they were.
template <class T>
std::uint32_t StoreSideTcList(RegistryCommonState&, RESinstance<T>& here, ParamVariant<T>& value) {
    here.Side().tcList = AsRealList(value);
    here.tcListGiven = true;
    return 0;
}

// Gives the setter the handler type that a row expects, as a constant, so that the tables can be
// constexpr. A row using it names the given mark twice, once here for the setter and once in its
// own column; both must be the same member, or the row would refer to a mark that its setter does
// not set. Values held directly in the instance, such as resistance and m, use a plain member
// pointer instead.
template <class T, auto Field, auto Given>
constexpr ParamHandler<T, RESinstance<T>> kSide = &StoreSideReal<T, Field, Given>;

// Card temperatures are Celsius and kept in kelvin; the two offsets are differences.
template <class T, class I = RESinstance<T>>
constexpr ParamRow<T, I> kResInstanceRows[] = {
    {L"resistance", kResParamResistance, kParamReal, &I::resistance, &I::resistanceGiven, L"Resistance"},
    {L"tc", kResParamTc, kParamRealList, &StoreSideTcList<T>, &I::tcListGiven,
     L"Temperature coefficients tc1, tc2, ... of the polynomial"},
    {L"temp", kResParamTemp, kParamReal, &I::temperature, &I::temperatureGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"l", kResParamL, kParamReal, kSide<T, &RESsideValues<T>::l, &I::lGiven>, &I::lGiven, L"Length"},
    {L"w", kResParamW, kParamReal, kSide<T, &RESsideValues<T>::w, &I::wGiven>, &I::wGiven, L"Width"},
    {L"m", kResParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel resistors)"},
    {L"mfact", kResParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel resistors)"},
    {L"mfactor", kResParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel resistors)"},
    {L"tol", kResParamTol, kParamReal, ParamAction::Accept, kNoGivenBit, L"Tolerance (ignored)"},
    {L"pwr", kResParamPwr, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated power (ignored)"},
    {L"tc1", kResParamTc1, kParamReal, kSide<T, &RESsideValues<T>::tc1, &I::tc1Given>, &I::tc1Given,
     L"First-order temperature coefficient"},
    {L"tc2", kResParamTc2, kParamReal, kSide<T, &RESsideValues<T>::tc2, &I::tc2Given>, &I::tc2Given,
     L"Second-order temperature coefficient"},
    {L"tce", kResParamTce, kParamReal, kSide<T, &RESsideValues<T>::tce, &I::tceGiven>, &I::tceGiven,
     L"Exponential temperature coefficient"},
    {L"noiseless", kResParamNoiseless, kParamFlag, &I::noiseless, kNoGivenBit,
     L"The resistor makes no noise"},
    {L"mfg", kResParamMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"pn", kResParamPn, kParamString, ParamAction::Accept, kNoGivenBit, L"Part number (ignored)"},
    {L"ac", kResParamAc, kParamReal, kSide<T, &RESsideValues<T>::ac, &I::acGiven>, &I::acGiven,
     L"Resistance in the small-signal analyses"},
    {L"noise", kResParamNoise, kParamReal, kSide<T, &RESsideValues<T>::noise, &I::noiseGiven>, &I::noiseGiven,
     L"Noise coefficient (0 for none)"},
};

// These rows stand apart from the tail rows because the temperature rows, which come from a shared
// builder, are joined between them. In RESnoise narrow stands in for dw when dw is not given, half
// of it counting for each edge: narrow = 0.2 gives dW = 0.1 and an effective width of w - 0.2.
template <class T, class M = RESmodel<T>>
constexpr ParamRow<T, M> kResModelHeadRows[] = {
    {L"rsh", kResModelParamRsh, kParamReal, &M::rsh, &M::rshGiven, L"Sheet resistance"},
    {L"narrow", kResModelParamNarrow, kParamReal, &M::narrow, &M::narrowGiven,
     L"Narrowing of the width and length"},
    {L"tc1", kResModelParamTc1, kParamReal, &M::tc1, &M::tc1Given, L"First-order temperature coefficient"},
    {L"tc2", kResModelParamTc2, kParamReal, &M::tc2, &M::tc2Given, L"Second-order temperature coefficient"},
    {L"tce", kResModelParamTce, kParamReal, &M::tce, &M::tceGiven, L"Exponential temperature coefficient"},
    {L"defw", kResModelParamDefw, kParamReal, &M::defw, &M::defwGiven, L"Default width"},
    {L"defl", kResModelParamDefl, kParamReal, &M::defl, &M::deflGiven, L"Default length"},
};

// Several rows are second spellings: tc1r, tc2r, l and w carry the ids, fields and marks of tc1,
// tc2, defl and defw above, so whichever is set last holds. On a model r is the same factor as
// scale, not a resistance in its own right. The tc row stores nothing, unlike tc on an instance.
// The mark of kf matters even at kf = 0, since RESnoise uses it to keep three outputs in a stepped
// run.
template <class T, class M = RESmodel<T>>
constexpr ParamRow<T, M> kResModelTailRows[] = {
    {L"r", kResModelParamR, kParamReal, &M::scale, &M::scaleGiven, L"Resistance scale factor"},
    {L"scale", kResModelParamR, kParamReal, &M::scale, &M::scaleGiven, L"Resistance scale factor"},
    {L"res", kResModelParamRes, kParamFlag, ParamAction::Accept, kNoGivenBit,
     L"The model type word (read and ignored)"},
    {L"dev", kResModelParamDev, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Statistical deviation (ignored)"},
    {L"dw", kResModelParamDw, kParamReal, &M::dw, &M::dwGiven, L"Width reduction"},
    {L"tc", kResModelParamTc, kParamReal, Logged(L"Ignoring RES parameter TC\n"), kNoGivenBit,
     L"Temperature coefficient (ignored with a notice)"},
    {L"tc1r", kResModelParamTc1, kParamReal, &M::tc1, &M::tc1Given, L"First-order temperature coefficient"},
    {L"tc2r", kResModelParamTc2, kParamReal, &M::tc2, &M::tc2Given, L"Second-order temperature coefficient"},
    {L"dlr", kResModelParamDlr, kParamReal, &M::dlr, &M::dlrGiven, L"Length reduction"},
    {L"l", kResModelParamDefl, kParamReal, &M::defl, &M::deflGiven, L"Default length"},
    {L"w", kResModelParamDefw, kParamReal, &M::defw, &M::defwGiven, L"Default width"},
    {L"noise", kResModelParamNoise, kParamReal, &M::noise, &M::noiseGiven, L"Noise coefficient (0 for none)"},
    {L"kf", kResModelParamKf, kParamReal, &M::kf, &M::kfGiven, L"Flicker noise coefficient"},
    {L"af", kResModelParamAf, kParamReal, &M::af, &M::afGiven, L"Flicker noise exponent of the current"},
    {L"lf", kResModelParamLf, kParamReal, &M::lf, &M::lfGiven, L"Flicker noise exponent of the length"},
    {L"wf", kResModelParamWf, kParamReal, &M::wf, &M::wfGiven, L"Flicker noise exponent of the width"},
    {L"ef", kResModelParamEf, kParamReal, &M::ef, &M::efGiven, L"Flicker noise exponent of the frequency"},
};

// Ids, marks and member pointers are matched by position, in the order tnom, tabs, trelLocal,
// trelGlobal; two swapped ids would still compile and attach to the wrong field. The joined table
// has to agree with the 30 model parameters stated in res_device.h and in RESdescriptor: 7 head
// rows and 17 tail rows leave 6 for the temperature rows. Adding a row, even a second spelling,
// therefore means changing both counts.
template <class T, class M = RESmodel<T>>
constexpr auto kResModelRows = JoinParamRows(
    kResModelHeadRows<T>,
    TemperatureRows<T, M, &M::tnom, &M::tabs, &M::trelLocal, &M::trelGlobal>(
        {kResModelParamTnom, kResModelParamTAbs, kResModelParamTRelLocal, kResModelParamTRelGobal},
        {&M::tnomGiven, &M::tabsGiven, &M::trelLocalGiven, &M::trelGlobalGiven},
        L"Absolute temperature of the resistors")
        .rows,
    kResModelTailRows<T>);

} // namespace

// Both setters change the constant loads first: m is read by the load itself,
// and the conductances follow a model change at the next temperature pass.
TARVEX_INSTANCE_PARAMS_BY_ROWS_AFTER(RES, kResInstanceRows, ChangeConstantLoads)
TARVEX_MODEL_PARAMS_BY_ROWS_AFTER(RES, kResModelRows, ChangeConstantLoads)

} // namespace tarvex
