// The B3SOI instance-parameter table and setter. The initial conditions
// arrive as one ic list of up to five values (vds, vgs, vbs, ves, vps) or,
// by id only, one at a time.
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/expr/param_variant.h"

namespace tarvex {

namespace {

// Instance parameter ids (the initial voltages one by one have no keyword).
enum B3soiInstanceParam : std::uint32_t {
    // Each id is tied by a row of the table below to an instance member and, except for the ic
    // list, to a bit recording that the value was given. The numbers are written out, so moving a
    // line changes no id, and they need not follow the order of the rows: l comes first there but
    // has id 2.
    kSoiiW = 1,
    kSoiiL = 2,
    kSoiiAs = 3,
    kSoiiAd = 4,
    kSoiiPs = 5,
    kSoiiPd = 6,
    kSoiiNrs = 7,
    kSoiiNrd = 8,
    // A flag, unlike bjtoff, which is stored as an integer. The load consults it when limiting
    // occurred: in the MODEINITFIX pass a device marked off does not count as non-converged.
    kSoiiOff = 9,
    // Ids 10 to 14 reach the same members and given bits as the ic list, so either route leaves
    // the instance in the same form. Their order differs from the list's: vbs is first here but
    // third there.
    kSoiiIcvbs = 10,
    kSoiiIcvds = 11,
    kSoiiIcvgs = 12,
    kSoiiIcves = 13,
    kSoiiIcvps = 14,
    kSoiiBjtoff = 15,
    // A zero value turns self-heating off for the instance in the load, even when the model's
    // shmod is 1.
    kSoiiRth0 = 16,
    kSoiiCth0 = 17,
    kSoiiNrb = 18,
    // One id for several members. Its row has no given bit of its own; the bits belong to the
    // separate voltages.
    kSoiiIc = 19,
    // Numbering skips 20. The sign matters to the load: any nonzero value stamps the debug nodes,
    // while a negative one also runs the charge model without integrating the charges.
    kSoiiDebug = 21,
    kSoiiNbc = 22,
    kSoiiNseg = 23,
    kSoiiPdbcp = 24,
    kSoiiPsbcp = 25,
    kSoiiAgbcp = 26,
    kSoiiAebcp = 27,
    kSoiiVbsusr = 28,
    kSoiiTnodeout = 29,
    kSoiiFrbody = 30,
    // Chooses where the gate electrode's resistance sits. In the noise calculation it lies between
    // external gate and gate for 1 and 2, and between external gate and mid gate for 3.
    kSoiiRgatemod = 31,
    kSoiiSoimod = 32,
};

// The position in the list decides the member, so the order of the pairs is part of the input
// syntax: ic = 1.2, 0.8, 0 means icVDS 1.2, icVGS 0.8 and icVBS 0. A separate bit for each voltage
// lets a given zero be told from an omitted value. The leading 5 must agree with the number of
// pairs.
template <class T, class I = B3SOIinstance<T>>
constexpr ParamList<T, I> kB3soiInitialConditions = {5,
                                                     {{{&I::icVDS, kSoiGivenIcVDS},
                                                       {&I::icVGS, kSoiGivenIcVGS},
                                                       {&I::icVBS, kSoiGivenIcVBS},
                                                       {&I::icVES, kSoiGivenIcVES},
                                                       {&I::icVPS, kSoiGivenIcVPS}}}};

// The initial conditions arrive as one ic list of up to five values (vds, vgs,
// vbs, ves, vps) or, by id only, one at a time.
template <class T, class I = B3SOIinstance<T>>
constexpr ParamRow<T, I> kB3soiInstanceRows[] = {
    {L"l", kSoiiL, kParamReal, &I::l, kSoiGivenL, L"Channel length"},
    {L"w", kSoiiW, kParamReal, &I::w, kSoiGivenW, L"Channel width"},
    {L"ad", kSoiiAd, kParamReal, &I::ad, kSoiGivenAd, L"Drain diffusion area"},
    {L"as", kSoiiAs, kParamReal, &I::as, kSoiGivenAs, L"Source diffusion area"},
    {L"pd", kSoiiPd, kParamReal, &I::pd, kSoiGivenPd, L"Drain junction perimeter"},
    {L"ps", kSoiiPs, kParamReal, &I::ps, kSoiGivenPs, L"Source junction perimeter"},
    {L"nrd", kSoiiNrd, kParamReal, &I::nrd, kSoiGivenNrd, L"Number of squares of the drain diffusion"},
    {L"nrs", kSoiiNrs, kParamReal, &I::nrs, kSoiGivenNrs, L"Number of squares of the source diffusion"},
    {L"off", kSoiiOff, kParamFlag, &I::off, kSoiGivenOff, L"Device initially off"},
    {L"ic", kSoiiIc, kParamRealList, &kB3soiInitialConditions<T>, kNoGivenBit, L"Initial vds, vgs, vbs"},
    {L"bjtoff", kSoiiBjtoff, kParamInteger, &I::bjtoff, kSoiGivenBjtoff,
     L"The parasitic bipolar transistor is off"},
    {L"debug", kSoiiDebug, kParamInteger, &I::debug, kSoiGivenDebug, L"Debug output selector"},
    {L"rth0", kSoiiRth0, kParamReal, &I::rth0, kSoiGivenRth0, L"Thermal resistance of this instance"},
    {L"cth0", kSoiiCth0, kParamReal, &I::cth0, kSoiGivenCth0, L"Thermal capacitance of this instance"},
    {L"nrb", kSoiiNrb, kParamReal, &I::nrb, kSoiGivenNrb, L"Number of squares of the body"},
    {L"frbody", kSoiiFrbody, kParamReal, &I::frbody, kSoiGivenFrbody, L"Body resistance factor"},
    {L"soimod", kSoiiSoimod, kParamInteger, &I::soimod, kSoiGivenSoimod,
     L"SOI model selector of this instance"},
    {L"nbc", kSoiiNbc, kParamReal, &I::nbc, kSoiGivenNbc, L"Number of body contacts"},
    {L"nseg", kSoiiNseg, kParamReal, &I::nseg, kSoiGivenNseg, L"Number of segments of the channel width"},
    {L"pdbcp", kSoiiPdbcp, kParamReal, &I::pdbcp, kSoiGivenPdbcp,
     L"Drain-side perimeter of the body contact"},
    {L"psbcp", kSoiiPsbcp, kParamReal, &I::psbcp, kSoiGivenPsbcp,
     L"Source-side perimeter of the body contact"},
    {L"agbcp", kSoiiAgbcp, kParamReal, &I::agbcp, kSoiGivenAgbcp,
     L"Gate-to-body overlap area of the body contact"},
    {L"aebcp", kSoiiAebcp, kParamReal, &I::aebcp, kSoiGivenAebcp,
     L"Substrate-to-body overlap area of the body contact"},
    {L"vbsusr", kSoiiVbsusr, kParamReal, &I::vbsusr, kSoiGivenVbsusr,
     L"Body-source voltage given by the user"},
    {L"tnodeout", kSoiiTnodeout, kParamFlag, &I::tnodeout, kSoiGivenTnodeout,
     L"The temperature node is an external terminal"},
    {L"rgatemod", kSoiiRgatemod, kParamInteger, &I::rgatemod, kSoiGivenRgatemod,
     L"Gate resistance model selector"},
    {nullptr, kSoiiIcvbs, kParamReal, &I::icVBS, kSoiGivenIcVBS, L"Initial bulk-source voltage (by id only)"},
    {nullptr, kSoiiIcvds, kParamReal, &I::icVDS, kSoiGivenIcVDS,
     L"Initial drain-source voltage (by id only)"},
    {nullptr, kSoiiIcvgs, kParamReal, &I::icVGS, kSoiGivenIcVGS, L"Initial gate-source voltage (by id only)"},
    {nullptr, kSoiiIcves, kParamReal, &I::icVES, kSoiGivenIcVES,
     L"Initial substrate-source voltage (by id only)"},
    {nullptr, kSoiiIcvps, kParamReal, &I::icVPS, kSoiGivenIcVPS,
     L"Initial body-contact-source voltage (by id only)"},
};

} // namespace

// Built from the Binary64T rows alone, as the table's type does not depend on the number format.
// The rows number 31, one for each id, and kB3soiInstanceParamCount has to be kept in step when a
// row is added or removed.
constexpr ParameterRowTable<kB3soiInstanceParamCount> B3SOIinstanceParamTable =
    ParameterRowsOf<kB3soiInstanceParamCount>(kB3soiInstanceRows<solver_traits::Binary64T>);

// The setter works from the same rows as the table, so a new parameter takes an id, a member, a
// given bit and a row rather than a hand-written case.
TARVEX_INSTANCE_PARAM_SETTER(B3SOIparam, B3SOIinstance, kB3soiInstanceRows)

} // namespace tarvex
