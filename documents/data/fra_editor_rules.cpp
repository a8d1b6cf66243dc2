/*
 * Works on the FRA settings as texts and parses them to numbers only where a result needs them.
 * FraDurationText turns the settings into the arguments of FraScheduleDuration and reports the
 * outcome as a label text, never as an exception from that call. FillFraFromWizard goes the other
 * way and overwrites the settings with formatted numbers, choosing one of four rule sets by which
 * wizard texts are given. FraEditCode then compares two sets of settings field by field.
 */
#include "documents/data/fra_editor_rules.h"

#include "documents/data/part_attributes.h"
#include "documents/data/source_text.h"
#include "engine/devices/special/spect/fra_schedule.h"
#include "frontend/base/numbers.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace tarvex {

namespace {

double FraNumber(const std::wstring& text) { return ParseFieldNumber(text.c_str()); }

std::vector<double> FraNumberList(const std::wstring& text) {
    std::vector<double> out;
    const wchar_t* p = text.c_str();
    // NextSourceToken moves p forward; the first empty token ends the list, so an empty text gives
    // an empty vector.
    for (std::wstring t = NextSourceToken(&p); !t.empty(); t = NextSourceToken(&p)) out.push_back(FraNumber(t));
    return out;
}

} // namespace

const wchar_t kFraDurationPrefix[] = L"Calculated Duration (Simulated Time): ";
const wchar_t kFraWizardReminder[] =
    L"Reminder: Check that \"Start Analysis at Time\" is long enough for the sytem to settle";

std::vector<std::wstring> FraResolutionItems() {
    return {L"0.25 points per octave (0.83 points per decade)", L"0.5 points per octave (1.66 points per decade)",
            L"1 point per octave (3.3 points per decade)",     L"2 points per octave (6.6 points per decade)",
            L"3 points per octave (10 points per decade)",     L"4 points per octave (13.3 points per decade)"};
}

double FraResolutionFactor(int index) {
    static const double kFactors[] = {0.25, 0.5, 1, 2, 3, 4};
    return index >= 0 && index <= 5 ? kFactors[index] : 1.0;
}

std::wstring FraDurationText(const FraAttributes& s) {
    // Only settings that enter the schedule are searched. A brace in pp0, pp1, f0 or f1 does not
    // blank the duration, because the calculation does not use them.
    for (const std::wstring* t : {&s.delay, &s.fstart, &s.fend, &s.flist, &s.fcoarse, &s.tavgmin, &s.nmax, &s.tsettle})
        if (t->find_first_of(L"{}") != std::wstring::npos) return std::wstring();
    if (s.fstart.empty()) return L"fstart required";
    if (s.fend.empty()) return L"fend required";
    double duration = -1;
    try {
        duration = FraScheduleDuration(FraNumberList(s.flist), FraNumberList(s.nmax), !s.tsettle.empty(), FraNumber(s.delay),
                                       FraNumber(s.fstart), FraNumber(s.fend), FraResolutionFactor(s.octaveIndex),
                                       FraNumber(s.fcoarse), FraNumber(s.tavgmin), FraNumber(s.tsettle));
    } catch (const std::exception&) {
        duration = -1;
    }
    // Written as a negated comparison so that NaN ends here too, along with the -1 left by the
    // catch. A duration of 0 is shown as a number.
    if (!(duration >= 0)) return L"Error";
    return FormatSINumber(duration) + L" sec";
}

FraModeLabels FraLabelsForMode(bool zm) {
    if (zm) return {L"pp0[A]:", L"pp1[A]:", L"I(pp0)", L"I(pp1)", L"Approximate maximum load current [A]:"};
    return {L"pp0[V]:", L"pp1[V]:", L"V(pp0)", L"V(pp1)", L"Approximate common mode voltage at FRA device [V]:"};
}

void FillFraFromWizard(FraAttributes& s, const std::wstring& fswText, const std::wstring& fcText,
                       const std::wstring& vText) {
    const bool hasFsw = !fswText.empty(), hasFc = !fcText.empty(), hasV = !vText.empty();
    const double fsw = FraNumber(fswText), fc = FraNumber(fcText), v = FraNumber(vText);
    const bool zm = s.zm;
    // The base amplitude, used for pp1. Without zm, v = 5 gives 0.01, while v = 0.1 is raised to
    // 0.25 and gives 0.0005; with zm, v = 2 gives 0.1. The sign of v does not matter.
    const double b = hasV ? (zm ? 0.05 * std::fabs(v) : 0.002 * std::max(std::fabs(v), 0.25)) : (zm ? 0.01 : 0.001);
    // The ratio of pp0 to pp1 and also of f1 to f0 when fc is given. Amplitude times frequency is
    // thus equal at both points; the other branches keep this with ratios 4 and 2, so change pp0,
    // f0 and f1 together.
    const double k = zm ? 4 : 16;
    auto put = [](std::wstring& text, double value) { text = FormatSINumber(value); };
    put(s.pp1, b);
    s.flist.clear();
    s.nmax = L"2";
    s.octaveIndex = zm ? 4 : 3;
    if (hasFsw && hasFc) {
        // For fsw = 500k and fc = 50k the candidates are 512u, 320u and 1m, so the delay is 1m.
        // The end is the smaller of 400k and 250k, which keeps the sweep at or below half of fsw.
        put(s.delay, std::max({256 / fsw, 16 / fc, 0.001}));
        put(s.fstart, fc / 32);
        put(s.fend, std::min(8 * fc, fsw / 2));
        put(s.fcoarse, fc / 4);
        put(s.f0, fc / (2 * k));
        put(s.f1, fc / 2);
        put(s.tsettle, 2 / fc);
        put(s.tavgmin, 100 / fsw);
        put(s.pp0, b * k);
    } else if (hasFsw) {
        // Without fc every frequency is a fraction of fsw: 512k gives a sweep from 500 to 256k,
        // with f0 = 1k, f1 = 4k and a delay of 2m.
        put(s.delay, std::max(1024 / fsw, 0.001));
        put(s.fstart, fsw / 1024);
        put(s.fend, fsw / 2);
        put(s.fcoarse, zm ? fsw / 128 : fsw / 256);
        put(s.f0, fsw / 512);
        put(s.f1, fsw / 128);
        put(s.tsettle, 50 / fsw);
        put(s.tavgmin, 100 / fsw);
        put(s.pp0, b * 4);
    } else if (hasFc) {
        put(s.delay, std::max(32 / fc, 0.001));
        put(s.fstart, fc / 32);
        put(s.fend, 8 * fc);
        put(s.fcoarse, zm ? fc / 4 : fc / 8);
        put(s.f0, fc / (2 * k));
        put(s.f1, fc / 2);
        put(s.tsettle, 2 / fc);
        put(s.tavgmin, 8 / fc);
        put(s.pp0, b * k);
    } else {
        // With neither frequency there is nothing to scale from, so fixed values apply, and the
        // octave index and nmax set above are replaced. Only the amplitudes still follow v.
        s.delay = L"1m";
        s.fstart = L"1k";
        s.fend = L"500k";
        s.fcoarse = L"10k";
        s.octaveIndex = 2;
        s.nmax = L"1";
        s.f0 = L"1k";
        s.f1 = L"2k";
        s.tsettle = L"200u";
        s.tavgmin = L"100u";
        put(s.pp0, b * 2);
    }
}

int FraEditCode(const FraAttributes& a, const FraAttributes& b) {
    // Texts are compared, not values: 1k against 1000 counts as an edit. A setting left out of
    // this list could change without OK reporting it.
    const bool same = a.delay == b.delay && a.fstart == b.fstart && a.fend == b.fend && a.fcoarse == b.fcoarse &&
                      a.flist == b.flist && a.nmax == b.nmax && a.pp0 == b.pp0 && a.pp1 == b.pp1 && a.f0 == b.f0 &&
                      a.f1 == b.f1 && a.tavgmin == b.tavgmin && a.tsettle == b.tsettle && a.intnode == b.intnode &&
                      a.octaveIndex == b.octaveIndex && a.disabled == b.disabled && a.zm == b.zm;
    return same ? 0 : 1;
}

} // namespace tarvex
