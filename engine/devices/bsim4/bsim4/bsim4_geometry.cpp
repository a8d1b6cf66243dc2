// The layout-dependent parasitics of a multi-finger BSIM4 device: the numbers
// of interior and end diffusions per side, the diffusion perimeters and areas
// by the sharing selector geomod, the series resistance of a diffusion by the
// contact selector rgeomod, and the limiting voltage of a junction diode.
// Shared by the set-up (whether a series node is needed) and the temperature
// pass; both precisions call the double versions.
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

// The parity of the truncated count picks the branch, while the results are formed from nf as
// given. An interior diffusion lies between two fingers and is counted once per finger, so for a
// whole positive nf the ends and interiors of a side add up to nf. With nf = 4 and minSd = 1 the
// source gets 0 + 4 and the drain 2 + 2.
Bsim4Fingers BSIM4fingerDiffusions(double nf, std::int32_t minSd) {
    Bsim4Fingers f;
    const long count = static_cast<long>(nf);
    if (count % 2 != 0) {
        f.nuEndS = f.nuEndD = 1;
        f.nuIntS = f.nuIntD = 2 * std::max((nf - 1) / 2, 0.0);
    } else if (minSd == 1) {
        f.nuEndS = 0;
        f.nuIntS = nf;
        f.nuEndD = 2;
        f.nuIntD = 2 * std::max(nf / 2 - 1, 0.0);
    } else {
        f.nuEndS = 2;
        f.nuIntS = 2 * std::max(nf / 2 - 1, 0.0);
        f.nuEndD = 0;
        f.nuIntD = nf;
    }
    return f;
}

void BSIM4diffGeometry(InterfaceVars& g, std::int32_t geomod, std::int32_t minSd, double* ps, double* pd,
                       double* as, double* ad, double nf, double weffCJ, double dmcg, double dmci,
                       double dmdg) {
    const Bsim4Fingers f = geomod <= 8 ? BSIM4fingerDiffusions(nf, minSd) : Bsim4Fingers{};
    const double piso = 2 * (dmcg + dmci) + weffCJ, psha = 2 * dmcg, pmer = 2 * dmdg;
    const double aiso = (dmcg + dmci) * weffCJ, asha = dmcg * weffCJ, amer = dmdg * weffCJ;
    // Kinds: 0 isolated, 1 shared, 2 merged.
    const auto side = [&](int kind, double nuEnd, double nuInt, double* p, double* a) {
        // Ends and interiors are weighted separately. With dmcg = 1, dmci = 2, weffCJ = 10, one
        // end and two interiors, the isolated kind gives a perimeter of 16 + 2 * 2 = 20 and an
        // area of 30 + 2 * 10 = 50.
        if (kind == 0) {
            *p = nuEnd * piso + nuInt * psha;
            *a = nuEnd * aiso + nuInt * asha;
        } else if (kind == 1) {
            *p = (nuEnd + nuInt) * psha;
            *a = (nuEnd + nuInt) * asha;
        } else {
            *p = nuEnd * pmer + nuInt * psha;
            *a = nuEnd * amer + nuInt * asha;
        }
    };
    // A row is indexed by geomod and holds the source kind, then the drain kind: geomod 5 reads
    // {1, 2}, a shared source and a merged drain. The switch in BSIM4RdseffGeo follows the same
    // pairing, so a change here needs one there.
    static constexpr int kKinds[9][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2},
                                         {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    if (geomod >= 0 && geomod <= 8) {
        side(kKinds[geomod][0], f.nuEndS, f.nuIntS, ps, as);
        side(kKinds[geomod][1], f.nuEndD, f.nuIntD, pd, ad);
    } else if (geomod == 9) {
        *ps = piso + (nf - 1) * psha;
        *pd = nf * psha;
        *as = aiso + (nf - 1) * asha;
        *ad = nf * asha;
    } else if (geomod == 10) {
        *ps = nf * psha;
        *pd = piso + (nf - 1) * psha;
        *as = nf * asha;
        *ad = aiso + (nf - 1) * asha;
    } else {
        // The four outputs keep the caller's values on this path, so a caller must set them
        // beforehand.
        LogWrite(g, FormatWide(L"Warning: Specified GEO = {:d} not matched\n", geomod));
    }
}

namespace {

// The contact groups of the two end-resistance formulas, by side.
int B4ContactGroup(std::int32_t rgeomod, int side) {
    // The same rgeomod can put the two sides in different groups: 2 is group 1 for the source and
    // group 2 for the drain.
    if (side == 1) {
        if (rgeomod == 1 || rgeomod == 2 || rgeomod == 5) return 1;
        if (rgeomod == 3 || rgeomod == 4 || rgeomod == 6) return 2;
    } else {
        if (rgeomod == 1 || rgeomod == 3 || rgeomod == 7) return 1;
        if (rgeomod == 2 || rgeomod == 4 || rgeomod == 8) return 2;
    }
    // Group 0 sends both callers to their warning and leaves *rend as it was, which is 0 when
    // BSIM4RdseffGeo calls them.
    return 0;
}

void B4EndResIsolated(InterfaceVars& g, std::int32_t rgeomod, int side, double* rend, double weffCJ,
                      double rsh, double dmcg, double dmci, double nuEnd) {
    switch (B4ContactGroup(rgeomod, side)) {
    // Current crosses the length dmcg over the width weffCJ in nuEnd parallel ends: rsh = 10, dmcg
    // = 1, weffCJ = 10 and two ends give 0.5. A side without ends yields 0 instead of a division
    // by zero.
    case 1:
        *rend = nuEnd == 0 ? 0 : rsh * dmcg / (weffCJ * nuEnd);
        break;
    case 2:
        if (dmcg + dmci == 0) LogWrite(g, L"(DMCG + DMCI) can not be equal to zero\n");
        *rend = nuEnd == 0 ? 0 : rsh * weffCJ / (3 * nuEnd * (dmcg + dmci));
        break;
    default:
        LogWrite(g, FormatWide(L"Warning: Specified RGEO = {:d} not matched\n", rgeomod));
        break;
    }
}

void B4EndResShared(InterfaceVars& g, std::int32_t rgeomod, int side, double* rend, double weffCJ, double rsh,
                    double dmcg, double nuEnd) {
    switch (B4ContactGroup(rgeomod, side)) {
    case 1:
        *rend = nuEnd == 0 ? 0 : rsh * dmcg / (weffCJ * nuEnd);
        break;
    case 2:
        if (dmcg == 0) LogWrite(g, L"DMCG can not be equal to zero\n");
        *rend = nuEnd == 0 ? 0 : rsh * weffCJ / (6 * nuEnd * dmcg);
        break;
    default:
        LogWrite(g, FormatWide(L"Warning: Specified RGEO = {:d} not matched\n", rgeomod));
        break;
    }
}

} // namespace

// Finds the interior and the end resistance of one side and joins them in parallel; a part left at
// 0 counts as absent, not as a short.
void BSIM4RdseffGeo(InterfaceVars& g, std::int32_t geomod, std::int32_t rgeomod, std::int32_t minSd, int side,
                    double* r, double nf, double weffCJ, double rsh, double dmcg, double dmci, double dmdg) {
    double rint = 0, rend = 0;
    Bsim4Fingers f;
    if (geomod < 9) {
        f = BSIM4fingerDiffusions(nf, minSd);
        const double nuInt = side == 1 ? f.nuIntS : f.nuIntD;
        rint = nuInt == 0 ? 0 : rsh * dmcg / (weffCJ * nuInt);
    }
    const bool source = side == 1;
    const double nuEnd = source ? f.nuEndS : f.nuEndD;
    const auto iso = [&] { B4EndResIsolated(g, rgeomod, side, &rend, weffCJ, rsh, dmcg, dmci, nuEnd); };
    const auto sha = [&] { B4EndResShared(g, rgeomod, side, &rend, weffCJ, rsh, dmcg, nuEnd); };
    switch (geomod) {
    case 0:
        iso();
        break;
    case 1:
        source ? iso() : sha();
        break;
    case 2:
        source ? sha() : iso();
        break;
    case 3:
        sha();
        break;
    case 4:
        if (source)
            iso();
        else
            rend = rsh * dmdg / weffCJ;
        break;
    case 5:
        if (source)
            sha();
        else
            rend = rsh * dmdg / (weffCJ * f.nuEndD);
        break;
    case 6:
        if (source)
            rend = rsh * dmdg / weffCJ;
        else
            iso();
        break;
    case 7:
        if (source)
            rend = rsh * dmdg / (weffCJ * f.nuEndS);
        else
            sha();
        break;
    case 8:
        rend = rsh * dmdg / weffCJ;
        break;
    case 9:
    case 10:
        // The comparison is true for the side that holds the end diffusion: the source for 9, the
        // drain for 10.
        if ((geomod == 9) == source) {
            rend = 0.5 * rsh * dmcg / weffCJ;
            // Two fingers leave no interior here, and nf - 2 would be a zero divisor.
            rint = nf == 2 ? 0 : rsh * dmcg / (weffCJ * (nf - 2));
        } else {
            rend = 0;
            rint = rsh * dmcg / (weffCJ * nf);
        }
        break;
    default:
        LogWrite(g, FormatWide(L"Warning: Specified GEO = {:d} not matched\n", geomod));
        break;
    }
    if (rint <= 0)
        *r = rend;
    else if (rend <= 0)
        *r = rint;
    else
        *r = rint * rend / (rint + rend);
    if (*r == 0) LogWrite(g, L"Warning: Zero resistance returned from RdseffGeo\n");
}

// Solves e - xExpBV / e + xExpBV - 1 = ijth / isat for e = exp(v / nvtm) as a quadratic and takes
// the positive root. With xExpBV = 0 it becomes nvtm * log(ijth / isat + 1). It needs a positive
// isat, which B4DiodeSide checks before calling.
double BSIM4ijthVoltage(double nvtm, double ijth, double isat, double xExpBV) {
    const double t = ijth / isat + 1 - xExpBV;
    return nvtm * std::log((t + std::sqrt(t * t + 4 * xExpBV)) / 2);
}

} // namespace tarvex
