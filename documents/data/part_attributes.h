// Values in engineering notation and the attribute lists of the passive parts:
// a component keeps its main value in Value and its further parameters and
// identity (mfg, pn, type) in SpiceLine as blank-separated key=value pairs, text
// values in double quotes. The part editors read a component with the readers
// and write it back with the writers; the part browsers and their loaders show
// numbers with FormatSINumber.
#pragma once

#include "engine/core/dstring.h"

#include <string>

namespace tarvex {

struct sComp;

// The number with an SI prefix: f p n µ m (none) K Meg G T, "%g" of the scaled
// number; "0" for 0. The micro prefix is 'u' in the layout-check netlist dialects.
std::wstring FormatSINumber(double value);
void FormatSINumber(DString* out, double value);
// The same with the micro prefix chosen by the flag instead of the dialects.
std::wstring FormatSINumberMicro(double value, bool microAsU);
std::wstring SINumberString(double value);

// The value of the key in the text (first occurrence, any case, no word test),
// in a buffer valid until the next call; null when absent or malformed.
const wchar_t* GetKeyValue(const wchar_t* text, const wchar_t* key, bool quoted, bool spaced);
const wchar_t* GetKeyValuePlain(const wchar_t* text, const wchar_t* key);
// The position after the first whole-word key and the blank or '=' ending it; null when none.
const wchar_t* FindPairKeyword(const wchar_t* text, const wchar_t* key);
void AppendKeyValue(DString& list, const wchar_t* key, const wchar_t* value);
void AppendQuotedKeyValue(DString& list, const wchar_t* key, const wchar_t* value);

// What a part editor shows in the identity fields when the values no longer
// match the part: never written as an identity (the writers leave it out).
inline constexpr const wchar_t* kIdentityPlaceholder = L"   ---";
bool IsIdentityPlaceholder(const wchar_t* text);

struct InductorAttributes {
    std::wstring L, Ipk, Rser, Rpar, Cpar, mfg, pn;
};
struct CapacitorAttributes {
    std::wstring C, V, Irms, Rser, Lser, Rpar, Cpar, mfg, pn, type;
};
struct FraAttributes {
    std::wstring delay, fstart, fend, fcoarse, flist, nmax, pp0, pp1, f0, f1, tavgmin, tsettle, intnode;
    int octaveIndex = 2;
    bool disabled = false;
    bool zm = false;
};

void GetInductorAttributes(const sComp* comp, InductorAttributes& out);
void GetCapacitorAttributes(const sComp* comp, CapacitorAttributes& out);
void GetResistorAttributes(const sComp* comp, std::wstring& R);
void GetFraAttributes(const sComp* comp, FraAttributes& out);

void SetInductorAttributes(sComp* comp, const InductorAttributes& in);
// Also turns a library cap or polcap into the symbol that the type calls for.
void SetCapacitorAttributes(sComp* comp, const CapacitorAttributes& in);
void SetResistorAttributes(sComp* comp, const wchar_t* R, const wchar_t* tol, const wchar_t* pwr,
                           const wchar_t* mfg, const wchar_t* pn);
void SetFraAttributes(sComp* comp, const FraAttributes& in);
void SetCompValue(sComp* comp, const wchar_t* value);

void SetInductorValue(sComp* comp, double L);
void SetValueWithRser(sComp* comp, double v, double rser);
void SetCurrentValue(sComp* comp, double i);
void SetResistanceValue(sComp* comp, double r);
double GetCompValueNumber(const sComp* comp);
// A number typed in a dialog read as a run reads the netlist: with the run
// settings' 3K4 reading (4k7 is 4.7k) when it is on.
double ParseFieldNumber(const wchar_t* text);
bool IsPolarizedCapType(const wchar_t* type);
bool IsCeramicCapType(const wchar_t* type);

// Frees the texts of every own attribute of the id; readers then fall back to the symbol's.
void ClearCompAttribute(sComp* comp, std::int32_t id);
// The first occurrence of the pattern ignoring Latin-1 case; null when none or either is empty.
const wchar_t* StrStrNoCase(const wchar_t* text, const wchar_t* pattern);

} // namespace tarvex
