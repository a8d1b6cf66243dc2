// The HiSIM-HV load's listings in the run log, chosen by the model's `info`:
// what goes into the evaluation (from 5, with the model's switches from 6) and
// what comes out of it (from 4), with the total capacitances as the load
// sees them (the non-quasi-static charges' parts included).
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"

#include <string>

namespace tarvex {

namespace {

struct HsmhvOverlaps {
    double cgso, cdso, csso, csdo, csgo, csbo, cbso;
};

// Closes the given gate, drain and body entries with source entries so that every row and column
// of the four-by-four table sums to zero: charge is conserved, and a common shift of all voltages
// changes nothing. For instance cgdo = -1, cggo = 3 and cgbo = -0.5 give cgso = -1.5. The result
// keeps the evaluation's orientation, as h.out does.
template <class T> HsmhvOverlaps CompleteOverlaps(const HSMHVinstance<T>& h) {
    HsmhvOverlaps o{};
    o.cgso = -(h.out.cgdo + h.out.cggo + h.out.cgbo);
    o.cdso = -(h.out.cddo + h.out.cdgo + h.out.cdbo);
    o.csdo = -(h.out.cddo + h.out.cgdo + h.out.cbdo);
    o.csgo = -(h.out.cdgo + h.out.cggo + h.out.cbgo);
    o.csbo = -(h.out.cdbo + h.out.cgbo + h.out.cbbo);
    // Needs csdo, csgo and csbo from the lines above; it closes the source row and so equals the
    // sum of the nine given entries.
    o.csso = -(o.csdo + o.csgo + o.csbo);
    o.cbso = -(h.out.cbdo + h.out.cbgo + h.out.cbbo);
    return o;
}

// Every total capacitance the results listing prints.
struct HsmhvTotals {
    double cggb, cgsb, cgdb, cbgb, cbsb, cbdb, cdgb, cdsb, cddb;
};

// Each entry is the charge's slope from the frame, minus the overlap entry, plus the
// non-quasi-static part. The frame's slopes already follow the circuit's drain and source while
// h.out and o follow the mode, so only the overlap entries are chosen by mode here.
template <class T> HsmhvTotals Totals(const HSMHVinstance<T>& h, const HsmhvOverlaps& o, const HsmhvLoadFrame& f) {
    // The non-quasi-static charges' parts (0 without them).
    const auto ai = [&](double dqs, double dtau) { return dqs + f.Ri.v * dtau; };
    // Like ai, the slope of a relaxing charge at a fixed rate: rate = (q - qs) / tau gives q = qs
    // + rate * tau. With dqs = 2e-15, a rate of 1e-6 and dtau = 1e-10 the slope is 2.1e-15.
    const auto ab = [&](double dqs, double dtau) { return dqs + f.Rb.v * dtau; };
    const double aiDs = ai(f.Qi_qs.dVds, f.tau.dVds), aiGs = ai(f.Qi_qs.dVgs, f.tau.dVgs);
    const double aiBs = ai(f.Qi_qs.dVbs, f.tau.dVbs);
    const double abDs = ab(f.Qb_qs.dVds, f.taub.dVds), abGs = ab(f.Qb_qs.dVgs, f.taub.dVgs);
    const double abBs = ab(f.Qb_qs.dVbs, f.taub.dVbs);
    const double aiSum = aiDs + aiGs + aiBs, abSum = abDs + abGs + abBs;
    // The gate mirrors both relaxing charges, hence the minus signs. The source parts gS, bS and
    // dS are minus the sum of the other slopes, because the biases are measured from the source.
    const double gDs = -(aiDs + abDs), gGs = -(aiGs + abGs), gS = aiSum + abSum;
    const double bDs = abDs, bGs = abGs, bS = -abSum;
    // The drain holds the share XdC of the charge, so the product rule gives two terms: qiXd
    // carries the share's slope at fixed charge, XdC.v * ai the charge's slope at fixed share.
    const double dDs = f.qiXd.dVds + f.XdC.v * aiDs, dGs = f.qiXd.dVgs + f.XdC.v * aiGs;
    const double dS = -f.XdC.v * aiSum - f.qiXd.Sum();
    const bool normal = h.mode > 0;
    HsmhvTotals c{};
    c.cggb = f.Qg.dVgs - h.out.cggo + gGs;
    // In reverse mode the circuit's source is the evaluation's drain, so cgdo serves this column
    // and o.cgso the drain column. The gate's own cggo needs no choice.
    c.cgsb = -f.Qg.Sum() - (normal ? o.cgso : h.out.cgdo) + gS;
    c.cgdb = f.Qg.dVds - (normal ? h.out.cgdo : o.cgso) + gDs;
    c.cbgb = f.Qb.dVgs - h.out.cbgo + bGs;
    c.cbsb = -f.Qb.Sum() - (normal ? o.cbso : h.out.cbdo) + bS;
    c.cbdb = f.Qb.dVds - (normal ? h.out.cbdo : o.cbso) + bDs;
    // The drain row exchanges its row as well as its column in reverse mode: cdgo gives way to
    // csgo, cdso to csdo and cddo to csso.
    c.cdgb = f.Qd.dVgs - (normal ? h.out.cdgo : o.csgo) + dGs;
    c.cdsb = -f.Qd.Sum() - (normal ? o.cdso : o.csdo) + dS;
    c.cddb = f.Qd.dVds - (normal ? h.out.cddo : o.csso) + dDs;
    return c;
}

// Any nonzero value prints as true, so for corsrd, which the mapping tests for both 1 and 3, the
// listing does not tell which setting is on.
const wchar_t* TrueFalse(std::int32_t v) {
    return v != 0 ? L"true" : L"false";
}

} // namespace

template <class T>
void HsmhvDumpInputs(InterfaceVars& log, const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                     const HsmhvLoadBias& b, double Vds, double Vgs, double Vbs) {
    LogWrite(log, L"--- variables given to HSMHVevaluate() ----\n");
    LogWrite(log, FormatWide(L"type   = {:s}\n", model.type > 0 ? L"NMOS" : L"PMOS"));
    LogWrite(log, FormatWide(L"mode   = {:s}\n", here.mode > 0 ? L"NORMAL" : L"REVERSE"));
    LogWrite(log, FormatWide(L"vbse vbs    = {:12.5e} {:12.5e}\n", b.vbse, Vbs));
    LogWrite(log, FormatWide(L"vdse vds    = {:12.5e} {:12.5e}\n", b.vdse, Vds));
    LogWrite(log, FormatWide(L"vgse vgs    = {:12.5e} {:12.5e}\n", b.vgse, Vgs));
    if (model.info < 6) return;
    const struct {
        const wchar_t* format;
        std::int32_t value;
    } switches[] = {
        {L"corsrd = {:s}\n", model.corsrd},   {L"coadov = {:s}\n", model.coadov},
        {L"coisub = {:s}\n", model.coisub},   {L"coiigs = {:s}\n", model.coiigs},
        {L"cogidl = {:s}\n", model.cogidl},   {L"coovlp = {:s}\n", model.coovlp},
        {L"coovlps = {:s}\n", model.coovlps}, {L"coflick = {:s}\n", model.coflick},
        {L"coisti = {:s}\n", model.coisti},   {L"conqs  = {:s}\n", model.conqs},
        {L"cothrml = {:s}\n", model.cothrml}, {L"coign = {:s}\n", model.coign},
        {L"cosym   = {:s}\n", model.cosym},   {L"coselfheat = {:s}\n", model.coselfheat},
    };
    for (const auto& s : switches) LogWrite(log, FormatWide(s.format, TrueFalse(s.value)));
}

template <class T>
HsmhvTotalCapacitances HsmhvTotalCapacitancesOf(const HSMHVinstance<T>& here, const HsmhvLoadFrame& f) {
    // The instance is const here, so the completed overlaps stay local, unlike in
    // HsmhvDumpResults. The braces below fill the result by position, so their order has to follow
    // the members of HsmhvTotalCapacitances.
    const HsmhvTotals c = Totals(here, CompleteOverlaps(here), f);
    return {c.cggb, c.cgsb, c.cgdb, c.cdgb, c.cbgb};
}

template <class T>
void HsmhvDumpResults(InterfaceVars& log, const HSMHVmodel<T>&, HSMHVinstance<T>& h, const HsmhvLoadFrame& f,
                      double qbd, double qbs) {
    const HsmhvOverlaps o = CompleteOverlaps(h);
    // Besides printing, the call stores six of the completed overlaps in the instance, still in
    // the evaluation's orientation; cbso serves the totals only.
    h.cgso = o.cgso;
    h.cdso = o.cdso;
    h.csso = o.csso;
    h.csdo = o.csdo;
    h.csgo = o.csgo;
    h.csbo = o.csbo;
    const HsmhvTotals c = Totals(h, o, f);
    const bool normal = h.mode > 0;
    // Turns an oriented overlap entry into the circuit's: in reverse mode the line cgdo shows
    // o.cgso and the line cddo shows o.csso. The other h.out values are printed as the evaluation
    // left them.
    const auto pick = [normal](double forward, double reverse) { return normal ? forward : reverse; };
    const struct {
        const wchar_t* format;
        double value;
    } lines[] = {
        {L"von    = {:12.5e}\n", h.out.von},
        {L"vdsat  = {:12.5e}\n", h.out.vdsat},
        {L"ids    = {:12.5e}\n", h.out.ids},
        {L"gds    = {:12.5e}\n", h.out.gds},
        {L"gm     = {:12.5e}\n", h.out.gm},
        {L"gmbs   = {:12.5e}\n", h.out.gmbs},
        {L"cggo   = {:12.5e}\n", h.out.cggo},
        {L"cgdo   = {:12.5e}\n", pick(h.out.cgdo, o.cgso)},
        {L"cgso   = {:12.5e}\n", pick(o.cgso, h.out.cgdo)},
        {L"cdgo   = {:12.5e}\n", pick(h.out.cdgo, o.csgo)},
        {L"cddo   = {:12.5e}\n", pick(h.out.cddo, o.csso)},
        {L"cdso   = {:12.5e}\n", pick(o.cdso, o.csdo)},
        {L"csgo   = {:12.5e}\n", pick(o.csgo, h.out.cdgo)},
        {L"csdo   = {:12.5e}\n", pick(o.csdo, o.cdso)},
        {L"csso   = {:12.5e}\n", pick(o.csso, h.out.cddo)},
        {L"qg     = {:12.5e}\n", f.Qg.v + f.qgN},
        {L"qd     = {:12.5e}\n", f.Qd.v + f.qiXd.v},
        {L"qs     = {:12.5e}\n", f.Qs.v + f.qiXs.v},
        {L"cggb   = {:12.5e}\n", c.cggb},
        {L"cgsb   = {:12.5e}\n", c.cgsb},
        {L"cgdb   = {:12.5e}\n", c.cgdb},
        {L"cbgb   = {:12.5e}\n", c.cbgb},
        {L"cbsb   = {:12.5e}\n", c.cbsb},
        {L"cbdb   = {:12.5e}\n", c.cbdb},
        {L"cdgb   = {:12.5e}\n", c.cdgb},
        {L"cdsb   = {:12.5e}\n", c.cdsb},
        {L"cddb   = {:12.5e}\n", c.cddb},
        {L"ibd    = {:12.5e}\n", h.out.ibd},
        {L"ibs    = {:12.5e}\n", h.out.ibs},
        {L"gbd    = {:12.5e}\n", h.out.gbd},
        {L"gbs    = {:12.5e}\n", h.out.gbs},
        {L"capbd  = {:12.5e}\n", h.out.capbd},
        {L"capbs  = {:12.5e}\n", h.out.capbs},
        {L"qbd    = {:12.5e}\n", qbd},
        {L"qbs    = {:12.5e}\n", qbs},
        {L"isub   = {:12.5e}\n", h.out.isub},
        {L"gbgs   = {:12.5e}\n", f.IsubD.dVgs + f.IsubS.dVgs},
        {L"gbds   = {:12.5e}\n", f.IsubD.dVds + f.IsubS.dVds},
        {L"gbbs   = {:12.5e}\n", f.IsubD.dVbs + f.IsubS.dVbs},
        {L"S_flicker_noise * ( freq / gain ) = {:.16e}\n", h.out.S_flicker_noise},
        {L"S_thermal_noise / ( gain * 4kT )  = {:.16e}\n", h.out.S_thermal_noise},
        {L"S_induced_gate_noise / ( gain * freq^2 ) = {:.16e}\n", h.out.S_induced_gate_noise},
        {L"cross-correlation coefficient (= Sigid/sqrt(Sig*Sid) ) = {:.16e}\n", h.out.cross_correlation_coefficient},
    };
    LogWrite(log, L"--- variables returned from HSMHVevaluate() ----\n");
    for (const auto& line : lines) LogWrite(log, FormatWide(line.format, line.value));
}

// The templates are defined in this source file, so other sources can link only to the number
// types instantiated here; a further type needs its own line below.
#define TARVEX_HSMHV_DUMP(T)                                                                                 \
    template void HsmhvDumpInputs<T>(InterfaceVars&, const HSMHVmodel<T>&, const HSMHVinstance<T>&,          \
                                     const HsmhvLoadBias&, double, double, double);                              \
    template HsmhvTotalCapacitances HsmhvTotalCapacitancesOf<T>(const HSMHVinstance<T>&,                     \
                                                                const HsmhvLoadFrame&);                      \
    template void HsmhvDumpResults<T>(InterfaceVars&, const HSMHVmodel<T>&, HSMHVinstance<T>&,               \
                                      const HsmhvLoadFrame&, double, double);
TARVEX_HSMHV_DUMP(solver_traits::Binary64T)
TARVEX_HSMHV_DUMP(solver_traits::Binary80T)
#undef TARVEX_HSMHV_DUMP

} // namespace tarvex
