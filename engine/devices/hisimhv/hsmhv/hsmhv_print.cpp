// The HiSIM-HV characteristic listing: one line per evaluated point in the run
// log, the columns chosen by the model's `show`; a DC sweep so lists the
// characteristic as a table.
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Each enumerator stands for one printable quantity. The tables below hold only these tags, and
// the lambda in HSMHVprintCharacteristics turns a tag into a number, so a new quantity needs an
// enumerator, a case in that switch and a place in a table.
enum class HsmhvColumn {
    Vds,
    Vgs,
    Vbs,
    Vgb,
    Ids,
    LogIds,
    GmOverIds,
    Gm,
    Gds,
    Gbs,
    Cgg,
    Cgs,
    Cgd,
    Cgb,
    Csg,
    Cdg,
    Cbg
};

// One two-column listing: the header text with its newline, then the quantities in the order they
// are printed.
struct HsmhvShowColumns {
    const wchar_t* header;
    HsmhvColumn x, y;
};

// show = 1 to 22.
constexpr HsmhvShowColumns kHsmhvShow[] = {
    {L"Vds        Ids\n", HsmhvColumn::Vds, HsmhvColumn::Ids},
    {L"Vgs        Ids\n", HsmhvColumn::Vgs, HsmhvColumn::Ids},
    {L"Vgs        log10(|Ids|)\n", HsmhvColumn::Vgs, HsmhvColumn::LogIds},
    {L"log10(|Ids|)    gm/|Ids|\n", HsmhvColumn::LogIds, HsmhvColumn::GmOverIds},
    {L"Vds        gds\n", HsmhvColumn::Vds, HsmhvColumn::Gds},
    {L"Vgs        gm\n", HsmhvColumn::Vgs, HsmhvColumn::Gm},
    {L"Vbs        gbs\n", HsmhvColumn::Vbs, HsmhvColumn::Gbs},
    {L"Vgs        Cgg\n", HsmhvColumn::Vgs, HsmhvColumn::Cgg},
    {L"Vgs        Cgs\n", HsmhvColumn::Vgs, HsmhvColumn::Cgs},
    {L"Vgs        Cgd\n", HsmhvColumn::Vgs, HsmhvColumn::Cgd},
    {L"Vgs        Cgb\n", HsmhvColumn::Vgs, HsmhvColumn::Cgb},
    {L"Vds        Csg\n", HsmhvColumn::Vds, HsmhvColumn::Csg},
    {L"Vds        Cdg\n", HsmhvColumn::Vds, HsmhvColumn::Cdg},
    {L"Vds        Cbg\n", HsmhvColumn::Vds, HsmhvColumn::Cbg},
    {L"Vds        Cgg\n", HsmhvColumn::Vds, HsmhvColumn::Cgg},
    {L"Vds        Cgs\n", HsmhvColumn::Vds, HsmhvColumn::Cgs},
    {L"Vds        Cgd\n", HsmhvColumn::Vds, HsmhvColumn::Cgd},
    {L"Vds        Cgb\n", HsmhvColumn::Vds, HsmhvColumn::Cgb},
    {L"Vgs        Csg\n", HsmhvColumn::Vgs, HsmhvColumn::Csg},
    {L"Vgs        Cdg\n", HsmhvColumn::Vgs, HsmhvColumn::Cdg},
    {L"Vgs        Cbg\n", HsmhvColumn::Vgs, HsmhvColumn::Cbg},
    {L"Vgb        Cgb\n", HsmhvColumn::Vgb, HsmhvColumn::Cgb},
};
// Selects the wide line with every column. It lies outside the 1 to 22 of the table above, so it
// has its own test and must not be used as an index.
constexpr std::int32_t kShowAll = 50;

// This order has to match the header literal written for kShowAll, as nothing else ties them
// together. It differs from the enum: Vgs comes before Vds, Cgb before Cgd and Cbg before Cdg.
constexpr HsmhvColumn kHsmhvAllColumns[] = {
    HsmhvColumn::Vgs,    HsmhvColumn::Vds,       HsmhvColumn::Vbs, HsmhvColumn::Vgb, HsmhvColumn::Ids,
    HsmhvColumn::LogIds, HsmhvColumn::GmOverIds, HsmhvColumn::Gm,  HsmhvColumn::Gds, HsmhvColumn::Gbs,
    HsmhvColumn::Cgg,    HsmhvColumn::Cgs,       HsmhvColumn::Cgb, HsmhvColumn::Cgd, HsmhvColumn::Csg,
    HsmhvColumn::Cbg,    HsmhvColumn::Cdg};

// A bias of magnitude below 1e-15 counts as 0; every bias is shown in the device's own polarity.
double ShownBias(double v, double type) {
    // With type = -1 a bias held as 1.2 is printed as -1.2.
    return (std::fabs(v) < 1e-15 ? 0.0 : v) * type;
}

} // namespace

// Currents and conductances are read from here.out while biases and capacitances are passed in, so
// both must belong to the same evaluated point.
template <class T>
void HSMHVprintCharacteristics(RegistryState<T>& run, const HSMHVinstance<T>& here,
                               const HSMHVmodel<T>& model, double vds, double vgs, double vbs, double vgb,
                               const HsmhvTotalCapacitances& c) {
    const std::int32_t show = model.show;
    // Any other value, such as the record's initial 0, prints nothing and leaves the header flag
    // alone, so a model that does list still gets its header.
    if (!((show >= 1 && show <= 22) || show == kShowAll)) return;
    InterfaceVars& log = run;
    // The flag belongs to the run and not to the model: the first device that lists takes the
    // header, and later lines have none until the flag is set again.
    const bool header = run.characteristicsHeaderDue;
    run.characteristicsHeaderDue = false;
    const double type = model.type;
    // The two entries not passed in follow from charge conservation: the gate row sums to zero for
    // Cgb, and the gate column for Csg. With Cgg = 5, Cgs = -2 and Cgd = -1, Cgb is -(5 - 2 - 1) =
    // -2.
    const double cgb = -(c.cggb + c.cgsb + c.cgdb);
    const double csg = -(c.cggb + c.cbgb + c.cdgb);
    // Works out a quantity only when it is asked for, so a quotient such as gm/Ids is not formed
    // for listings that do not show it.
    const auto value = [&](HsmhvColumn k) {
        switch (k) {
        case HsmhvColumn::Vds:
            return ShownBias(vds, type);
        case HsmhvColumn::Vgs:
            return ShownBias(vgs, type);
        case HsmhvColumn::Vbs:
            return ShownBias(vbs, type);
        case HsmhvColumn::Vgb:
            return ShownBias(vgb, type);
        case HsmhvColumn::Ids:
            // With drain and source exchanged for the evaluation, mode is -1 and gives the current
            // its sign at the real terminals.
            return here.mode * here.out.ids;
        case HsmhvColumn::LogIds:
            return std::log10(here.out.ids);
        case HsmhvColumn::GmOverIds:
            return here.out.gm / here.out.ids;
        case HsmhvColumn::Gm:
            return here.out.gm;
        case HsmhvColumn::Gds:
            return here.out.gds;
        case HsmhvColumn::Gbs:
            return here.out.gbs;
        case HsmhvColumn::Cgg:
            return c.cggb;
        case HsmhvColumn::Cgs:
            return c.cgsb;
        case HsmhvColumn::Cgd:
            return c.cgdb;
        case HsmhvColumn::Cgb:
            return cgb;
        case HsmhvColumn::Csg:
            return csg;
        case HsmhvColumn::Cdg:
            return c.cdgb;
        case HsmhvColumn::Cbg:
            return c.cbgb;
        }
        // No enumerator gets here; the line gives the lambda a result on every path.
        return 0.0;
    };
    if (show == kShowAll) {
        if (header)
            LogWrite(log,
                     L"Vgs  Vds  Vbs  Vgb  Ids  log10(|Ids|)  gm/|Ids|  gm  gds  gbs  Cgg  Cgs  Cgb  Cgd  "
                     L"Csg  Cbg  Cdg\n");
        std::wstring line;
        for (HsmhvColumn k : kHsmhvAllColumns) {
            if (!line.empty()) line += L' ';
            line += FormatWide(L"{:e}", value(k));
        }
        LogWrite(log, line + L'\n');
        return;
    }
    // show is 1 to 22 at this point, so the index is 0 to 21: show = 3 picks entry 2, Vgs against
    // log10(|Ids|).
    const HsmhvShowColumns& columns = kHsmhvShow[show - 1];
    if (header) LogWrite(log, columns.header);
    // Only show = 4 has this second column. Its quotient and logarithm have no finite value at
    // zero current, so a message takes the place of the row, below the header if one was due.
    if (columns.y == HsmhvColumn::GmOverIds && here.out.ids == 0) {
        LogWrite(log, L"I can't show gm/Ids - log10(Ids), because Ids = 0.\n");
        return;
    }
    LogWrite(log, FormatWide(L"{:e} {:e}\n", value(columns.x), value(columns.y)));
}

// The template body is only in this source file, so a caller can link just the number types
// instantiated here.
#define TARVEX_HSMHV_PRINT(T)                                                                                \
    template void HSMHVprintCharacteristics<T>(RegistryState<T>&, const HSMHVinstance<T>&,                   \
                                               const HSMHVmodel<T>&, double, double, double, double,         \
                                               const HsmhvTotalCapacitances&);
TARVEX_HSMHV_PRINT(solver_traits::Binary64T)
TARVEX_HSMHV_PRINT(solver_traits::Binary80T)
#undef TARVEX_HSMHV_PRINT

} // namespace tarvex
