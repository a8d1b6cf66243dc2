// The current source's parameter table and setter. A waveform keyword sets the
// waveform kind and copies its numbers; a later waveform replaces an earlier one.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/source_ac_param.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// A waveform keyword sets the waveform kind and copies its numbers (two at
// least); a later waveform replaces an earlier one.
template <class T, int Kind>
std::uint32_t SetWaveform(RegistryCommonState&, ISRCinstance<T>& here, ParamVariant<T>& value) {
    // The length is checked before any field changes, so a rejected list (return code 5) leaves an
    // earlier waveform fully in place. Kind and coefficients are then replaced together, because
    // the load reads the numbers according to the kind.
    const auto& list = AsRealList(value);
    if (list.size() < 2) return 5;
    here.waveKind = Kind;
    here.waveGiven = true;
    here.coefficients = list;
    here.coefficientsGiven = true;
    return 0;
}

// Stores the step currents in the order written, since StepValue indexes them by the circuit's
// load step index. A list of fewer than two is refused with code 5 and the earlier list stays.
template <class T>
std::uint32_t SetSteps(RegistryCommonState&, ISRCinstance<T>& here, ParamVariant<T>& value) {
    const auto& list = AsRealList(value);
    if (list.size() < 2) return 5;
    here.steps = list;
    return 0;
}

// Voltage, current pairs: an odd count misses the last current.
template <class T>
std::uint32_t SetLoadTable(RegistryCommonState&, ISRCinstance<T>& here, ParamVariant<T>& value) {
    const auto& list = AsRealList(value);
    if (list.size() < 2) return 5;
    // The load takes size / 2 as its number of pairs, so with five numbers it would count two
    // pairs and ignore the last voltage. The odd count is therefore raised as an error that names
    // the source, before the table is stored.
    if (list.size() % 2 != 0) {
        std::wstring display;
        HierVarNameCap(display, here.name);
        RaiseTarvexErrorArgs(L"Missing value for final voltage in I(v) table of {:s}", display);
    }
    here.loadTable = list;
    return 0;
}

// One row for each accepted spelling: dc and c, sine and sin, tbl and table, channel and chan
// share an id and a target. That makes 19 rows, the count also written in the header's table macro
// and in the descriptor, so a new row means changing all three. Rows with a setter function carry
// no given bit here; SetWaveform, for one, sets its own flags.
template <class T, class I = ISRCinstance<T>>
constexpr ParamRow<T, I> kIsrcInstanceRows[] = {
    {L"dc", kIsrcParamDc, kParamReal, &I::dc, &I::dcGiven, L"DC value"},
    {L"acmag", kIsrcParamAcmag, kParamReal, &SourceAcMagnitude<T, I>, kNoGivenBit, L"Small-signal magnitude"},
    {L"acphase", kIsrcParamAcphase, kParamReal, &SourceAcPhase<T, I>, kNoGivenBit,
     L"Small-signal phase (degrees)"},
    {L"pulse", kIsrcParamPulse, kParamRealList, &SetWaveform<T, kWavePulse>, kNoGivenBit, L"Pulse waveform"},
    {L"sine", kIsrcParamSine, kParamRealList, &SetWaveform<T, kWaveSine>, kNoGivenBit,
     L"Sinusoidal waveform"},
    {L"sin", kIsrcParamSine, kParamRealList, &SetWaveform<T, kWaveSine>, kNoGivenBit, L"Sinusoidal waveform"},
    {L"exp", kIsrcParamExp, kParamRealList, &SetWaveform<T, kWaveExp>, kNoGivenBit, L"Exponential waveform"},
    {L"pwl", kIsrcParamPwl, kParamPwlList, &SetWaveform<T, kWavePwl>, kNoGivenBit,
     L"Piecewise linear waveform"},
    {L"sffm", kIsrcParamSffm, kParamRealList, &SetWaveform<T, kWaveSffm>, kNoGivenBit,
     L"Single-frequency FM waveform"},
    {L"ac", kIsrcParamAc, kParamRealList, &SourceAcList<T, I>, kNoGivenBit,
     L"Small-signal magnitude and phase"},
    {L"c", kIsrcParamDc, kParamReal, &I::dc, &I::dcGiven, L"DC value"},
    {L"r", kIsrcParamR, kParamReal, &I::resistance, &I::resistanceGiven, L"Resistance of a load current"},
    {L"step", kIsrcParamStep, kParamRealList, &SetSteps<T>, kNoGivenBit,
     L"Step currents of the step-load mode"},
    {L"tbl", kIsrcParamTable, kParamRealList, &SetLoadTable<T>, kNoGivenBit,
     L"Current of the load as a table of voltage, current pairs"},
    {L"table", kIsrcParamTable, kParamRealList, &SetLoadTable<T>, kNoGivenBit,
     L"Current of the load as a table of voltage, current pairs"},
    {L"load", kIsrcParamLoad, kParamFlag, Constant(&I::loadOnly, 1), kNoGivenBit,
     L"The source is a load (it never delivers power)"},
    {L"wavefile", kIsrcParamWavefile, kParamString, &SourceWavefile<T, I>, kNoGivenBit,
     L"Wave file of the waveform"},
    {L"channel", kIsrcParamChannel, kParamInteger, &I::channel, kNoGivenBit,
     L"Channel of the wave file (0 the first)"},
    {L"chan", kIsrcParamChannel, kParamInteger, &I::channel, kNoGivenBit,
     L"Channel of the wave file (0 the first)"},
};

} // namespace

// Binds the rows above to the ISRC names, so the parameter keywords are kept in that one table.
TARVEX_INSTANCE_PARAMS_BY_ROWS(ISRC, kIsrcInstanceRows)

template <class T> bool ISRCdcGiven(const ISRCinstance<T>& instance) {
    // The flag records that a value was written, not that it is nonzero: dc=0 counts as given.
    // Both the dc and c rows set it.
    return instance.dcGiven;
}

// The template body is visible only in this file, so the card reader in isrc_card.cpp needs these
// explicit instantiations to link.
#define TARVEX_ISRC_PARAMS_INSTANTIATE(T) template bool ISRCdcGiven<T>(const ISRCinstance<T>&);

TARVEX_ISRC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ISRC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
