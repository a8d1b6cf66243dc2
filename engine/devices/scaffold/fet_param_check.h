// The parameter check of a MOSFET model and its size-dependent set: each
// finding is one line of the run log (a format with the offending value), a
// fatal one marks the check failed (EndStepIfFatal then ends the run step), a repair
// sets the value it reports; and the findings the BSIM-type channels share
// about sizes, doping, depth, short-channel, width and mobility parameters.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace tarvex {

class InterfaceVars;

class FetParamCheck {
public:
    explicit FetParamCheck(InterfaceVars& log) : m_log(log) {}
    FetParamCheck(const FetParamCheck&) = delete;
    FetParamCheck& operator=(const FetParamCheck&) = delete;

    bool Fatal() const { return m_fatal; }
    InterfaceVars& Log() const { return m_log; }
    // After a fatal finding, raises `format` ("... for {:s} in model {:s}") with
    // the instance's display name and the model's name.
    void EndStepIfFatal(const wchar_t* format, const std::wstring& instance, const std::wstring& model) const;

    void Line(const wchar_t* text);
    template <class R> void Value(const wchar_t* format, R v) { Write(format, static_cast<double>(v)); }
    // A format with two values (the second, for example, the temperature).
    template <class R> void Values(const wchar_t* format, R a, double b) {
        Write(format, static_cast<double>(a), b);
    }
    template <class R> void Warn(bool bad, const wchar_t* format, R v) {
        if (bad) Value(format, v);
    }
    template <class R> void Fail(bool bad, const wchar_t* format, R v) {
        if (!bad) return;
        Value(format, v);
        m_fatal = true;
    }
    void FailText(bool bad, const wchar_t* text) {
        if (!bad) return;
        Line(text);
        m_fatal = true;
    }
    // Reports the value, then sets it to `to`.
    template <class R> void Repair(R& field, bool bad, const wchar_t* format, R to) {
        if (!bad) return;
        Value(format, field);
        field = to;
    }
    // A warning for each value below zero, in the order of its rows.
    template <class R> struct ValueRow {
        R value;
        const wchar_t* format;
    };
    template <class R> void WarnNegative(std::initializer_list<ValueRow<R>> rows) {
        for (const ValueRow<R>& row : rows)
            Warn(row.value < R(0), row.format, row.value);
    }
    // A value at or below `low`, or at or above `high`.
    template <class R> void Range(R v, R low, R high, const wchar_t* tooSmall, const wchar_t* tooLarge) {
        if (v <= low)
            Value(tooSmall, v);
        else if (v >= high)
            Value(tooLarge, v);
    }
    // A model version the program does not evaluate: `format` takes the
    // supported version, then the given one.
    void Version(const wchar_t* supported, const std::wstring& given, const wchar_t* format);

private:
    void Write(const wchar_t* format, double v);
    void Write(const wchar_t* format, double a, double b);

    InterfaceVars& m_log;
    bool m_fatal = false;
};

// The fatal findings about the set's nsub, ngate, xj, dvt1, dvt1w, w0, dsub,
// b1, delta, pclm and drout, and the mobility and saturation velocity at the
// temperature.
template <class Set, class R> void FetCheckChannel(FetParamCheck& c, const Set& p, R u0temp, R vsattemp) {
    c.Fail(p.nsub <= R(0), L"Fatal: Nsub = {:g} is not positive.\n", p.nsub);
    c.Fail(p.ngate < R(0), L"Fatal: Ngate = {:g} is not positive.\n", p.ngate);
    c.Fail(p.ngate > R(1e25), L"Fatal: Ngate = {:g} is too high.\n", p.ngate);
    c.Fail(p.xj <= R(0), L"Fatal: Xj = {:g} is not positive.\n", p.xj);
    c.Fail(p.dvt1 < R(0), L"Fatal: Dvt1 = {:g} is negative.\n", p.dvt1);
    c.Fail(p.dvt1w < R(0), L"Fatal: Dvt1w = {:g} is negative.\n", p.dvt1w);
    c.FailText(p.w0 == -p.weff, L"Fatal: (W0 + Weff) = 0 causing divided-by-zero.\n");
    c.Fail(p.dsub < R(0), L"Fatal: Dsub = {:g} is negative.\n", p.dsub);
    c.FailText(p.b1 == -p.weff, L"Fatal: (B1 + Weff) = 0 causing divided-by-zero.\n");
    c.Fail(u0temp <= R(0), L"Fatal: u0 at current temperature = {:g} is not positive.\n", u0temp);
    c.Fail(p.delta < R(0), L"Fatal: Delta = {:g} is less than zero.\n", p.delta);
    c.Fail(vsattemp <= R(0), L"Fatal: Vsat at current temperature = {:g} is not positive.\n", vsattemp);
    c.Fail(p.pclm <= R(0), L"Fatal: Pclm = {:g} is not positive.\n", p.pclm);
    c.Fail(p.drout < R(0), L"Fatal: Drout = {:g} is negative.\n", p.drout);
}

// The warnings (paramchk 1) about the set's ngate, dvt0, nfactor, cdsc, cdscd,
// eta0 (given apart: the instance may have its own) and the widths w0 + weff
// and b1 + weff, too small when `scale` over them exceeds 10.
template <class Set, class R> void FetWarnGateAndWidths(FetParamCheck& c, const Set& p, R eta0, R scale) {
    c.Warn(p.ngate > R(0) && p.ngate <= R(1e18), L"Warning: Ngate = {:g} is less than 1.E18cm^-3.\n",
           p.ngate);
    c.Warn(p.dvt0 < R(0), L"Warning: Dvt0 = {:g} is negative.\n", p.dvt0);
    if (std::fabs(scale / (p.w0 + p.weff)) > R(10)) c.Line(L"Warning: (W0 + Weff) may be too small.\n");
    c.Warn(p.nfactor < R(0), L"Warning: Nfactor = {:g} is negative.\n", p.nfactor);
    c.Warn(p.cdsc < R(0), L"Warning: Cdsc = {:g} is negative.\n", p.cdsc);
    c.Warn(p.cdscd < R(0), L"Warning: Cdscd = {:g} is negative.\n", p.cdscd);
    c.Warn(eta0 < R(0), L"Warning: Eta0 = {:g} is negative.\n", eta0);
    if (std::fabs(scale / (p.b1 + p.weff)) > R(10)) c.Line(L"Warning: (B1 + Weff) may be too small.\n");
}

// The same after the warnings about the set's nsub outside (1e14, 1e21).
template <class Set, class R> void FetWarnChannel(FetParamCheck& c, const Set& p, R eta0, R scale) {
    c.Range(p.nsub, R(1e14), R(1e21), L"Warning: Nsub = {:g} may be too small.\n",
            L"Warning: Nsub = {:g} may be too large.\n");
    FetWarnGateAndWidths(c, p, eta0, scale);
}

// The warnings (paramchk 1) of the BSIM3-type channels about the effective
// lengths and widths, nlx, the oxide thickness and the channel doping nch.
template <class Set, class R> void FetWarnSizes(FetParamCheck& c, const Set& p, R nch, R tox) {
    c.Warn(p.leff <= R(5.0e-8), L"Warning: Leff = {:g} may be too small.\n", p.leff);
    c.Warn(p.leffCV <= R(5.0e-8), L"Warning: Leff for CV = {:g} may be too small.\n", p.leffCV);
    c.Warn(p.weff <= R(1.0e-7), L"Warning: Weff = {:g} may be too small.\n", p.weff);
    c.Warn(p.weffCV <= R(1.0e-7), L"Warning: Weff for CV = {:g} may be too small.\n", p.weffCV);
    c.Warn(p.nlx < R(0), L"Warning: Nlx = {:g} is negative.\n", p.nlx);
    c.Warn(tox < R(1.0e-9), L"Warning: Tox = {:g} is less than 10\u00c5.\n", tox);
    c.Range(nch, R(1.0e15), R(1.0e21), L"Warning: Nch = {:g} may be too small.\n",
            L"Warning: Nch = {:g} may be too large.\n");
}

// The repair of the set's a2 outside [0.01, 1] (above 1, a1 becomes 0); each
// channel words the two findings its own way.
template <class Set>
void FetRepairA2(FetParamCheck& c, Set& p, const wchar_t* tooSmall, const wchar_t* tooLarge) {
    using R = std::remove_cvref_t<decltype(p.a2)>;
    if (p.a2 < R(0.01)) {
        c.Value(tooSmall, p.a2);
        p.a2 = R(0.01);
    } else if (p.a2 > R(1)) {
        c.Value(tooLarge, p.a2);
        p.a2 = R(1);
        p.a1 = R(0);
    }
}

} // namespace tarvex
