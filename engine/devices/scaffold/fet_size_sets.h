// The size-dependent parameter sets of the BSIM-type MOSFETs: the chain of a
// model's sets, searched by the drawn size and grown by a new set (owned by the
// run's object registry); the effective channel sizes, of which none may be
// zero or negative; the binning of a parameter p to a size, p + pl / L + pw / W
// + pp / (L W) with the effective L and W (in micrometres with binunit 1); and
// the body-effect coefficients k1 and k2 with the bulk voltage below which the
// threshold stops following them.
#pragma once

#include "engine/core/owned_objects.h"
#include "engine/core/run_log.h"
#include "engine/devices/scaffold/fet_records.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex {

// The set of the size `match` accepts in the chain from `head`, or a new one
// appended to it (then `created`, and the caller builds it).
template <class Set, class Match>
Set* FetFindOrAddSizeSet(ObjectRegistry& registry, Set*& head, Match match, bool& created) {
    Set* last = nullptr;
    for (Set* s = head; s; s = s->next) {
        last = s;
        if (match(*s)) {
            created = false;
            return s;
        }
    }
    auto* set = new Set();
    RegisterObject(registry, set);
    (last ? last->next : head) = set;
    created = true;
    return set;
}

// Ends the run step: "<family>: mosfet <instance>, model <model>: <what>".
[[noreturn]] void FetRaiseSizeError(const wchar_t* family, const std::wstring& instance,
                                    const std::wstring& model, const wchar_t* what);

// leff, weff, leffCV and weffCV from the drawn length and width less twice the
// set's offsets dl, dw, dlc and dwc. A zero drawn size makes an offset's term
// 0 / 0, so a size that is not a number fails as one that is not positive.
template <class Set, class R>
void FetEffectiveSizes(Set& p, R length, R width, const wchar_t* family, const std::wstring& instance,
                       const std::wstring& model) {
    const auto check = [&](R value, const wchar_t* what) {
        if (!(value > R(0))) FetRaiseSizeError(family, instance, model, what);
    };
    p.leff = length - R(2) * p.dl;
    check(p.leff, L"Effective channel length <= 0");
    p.weff = width - R(2) * p.dw;
    check(p.weff, L"Effective channel width <= 0");
    p.leffCV = length - R(2) * p.dlc;
    check(p.leffCV, L"Effective channel length for C-V <= 0");
    p.weffCV = width - R(2) * p.dwc;
    check(p.weffCV, L"Effective channel width for C-V <= 0");
}

// A binned parameter: its place in the set and its value in the model.
template <class Set, class M, class R> struct FetBinRow {
    R Set::*set;
    R M::*model;
};

template <class R> struct FetBinScales { R invL, invW, invLW; };

template <class R> FetBinScales<R> FetBinningScales(std::int32_t binunit, R leff, R weff) {
    if (binunit == 1) return {R(1e-6) / leff, R(1e-6) / weff, R(1e-12) / (leff * weff)};
    return {R(1) / leff, R(1) / weff, R(1) / (leff * weff)};
}

template <class Set, class M, class R, std::size_t K>
void FetApplyBinning(Set& p, const M& model, const FetBinRow<Set, M, R> (&rows)[K],
                     const FetBinningCoefficients<R, K>& c, const FetBinScales<R>& s) {
    for (std::size_t k = 0; k < K; ++k)
        p.*rows[k].set = model.*rows[k].model + c.lbin[k] * s.invL + c.wbin[k] * s.invW + c.pbin[k] * s.invLW;
}

// Which of the body-effect parameters the model gave; `vbm` is set only by
// the models whose k1/k2 rule reports a given vbm as ignored.
struct FetBodyEffectGiven {
    bool k1, k2, nsub, xt, vbx, vbm, gamma1, gamma2;
};

// k1 and k2 as given (the missing one of the pair takes its default, with a
// warning, and the doping parameters are ignored), or from the channel doping
// (per cm^3), the oxide capacitance per area and the set's phi, gamma1,
// gamma2, vbx and vbm.
template <class Set, class R>
void FetBodyEffect(InterfaceVars& log, Set& p, const FetBodyEffectGiven& given, R doping, R cox) {
    if (given.k1 || given.k2) {
        if (!given.k1) {
            LogWrite(log, L"Warning: k1 should be specified with k2.\n");
            p.k1 = R(0.53);
        }
        if (!given.k2) {
            LogWrite(log, L"Warning: k2 should be specified with k1.\n");
            p.k2 = R(-0.0186);
        }
        if (given.nsub) LogWrite(log, L"Warning: nsub is ignored because k1 or k2 is given.\n");
        if (given.xt) LogWrite(log, L"Warning: xt is ignored because k1 or k2 is given.\n");
        if (given.vbx) LogWrite(log, L"Warning: vbx is ignored because k1 or k2 is given.\n");
        if (given.vbm) LogWrite(log, L"Warning: vbm is ignored because k1 or k2 is given.\n");
        if (given.gamma1) LogWrite(log, L"Warning: gamma1 is ignored because k1 or k2 is given.\n");
        if (given.gamma2) LogWrite(log, L"Warning: gamma2 is ignored because k1 or k2 is given.\n");
        return;
    }
    if (!given.vbx) p.vbx = p.phi - R(7.7348e-4) * doping * p.xt * p.xt;
    if (p.vbx > R(0)) p.vbx = -p.vbx;
    if (p.vbm > R(0)) p.vbm = -p.vbm;
    if (!given.gamma1) p.gamma1 = R(5.753e-12) * std::sqrt(doping) / cox;
    if (!given.gamma2) p.gamma2 = R(5.753e-12) * std::sqrt(p.nsub) / cox;
    const R t0 = p.gamma1 - p.gamma2;
    const R t1 = std::sqrt(p.phi - p.vbx) - p.sqrtPhi;
    const R t2 = std::sqrt(p.phi * (p.phi - p.vbm)) - p.phi;
    p.k2 = t0 * t1 / (R(2) * t2 + p.vbm);
    p.k1 = p.gamma2 - R(2) * p.k2 * std::sqrt(p.phi - p.vbm);
}

// The bulk voltage where k1 and k2 give the threshold its extreme, held to
// -30..-3 V and to at most vbm.
template <class R> R FetBodyBiasLimit(R k1, R k2, R phi, R vbm) {
    R vbsc = R(-30);
    if (k2 < R(0)) {
        const R t0 = R(0.5) * k1 / k2;
        vbsc = R(0.9) * (phi - t0 * t0);
        if (vbsc > R(-3))
            vbsc = R(-3);
        else if (vbsc < R(-30))
            vbsc = R(-30);
    }
    return vbsc > vbm ? vbm : vbsc;
}

} // namespace tarvex
