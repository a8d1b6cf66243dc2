#include "frontend/base/numbers.h"

#include "engine/core/char_classes.h"
#include "engine/core/ident_letter.h"
#include "engine/core/interface_vars.h"
#include "engine/core/platform_shims.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

locale_t FrontEndCLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// One byte per character, so that a position in the copy is one in the text:
// ASCII stays, U+2212 becomes '-' when asked, anything else a byte no number holds.
std::string NumberBytes(const wchar_t* text, bool minusSign) {
    std::string bytes;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == kMinusSign && minusSign) bytes.push_back('-');
        else if (*p > 0 && *p < 0x80) bytes.push_back(static_cast<char>(*p));
        else bytes.push_back('\x7f');
    }
    return bytes;
}

// strtod in the C locale; `consumed` receives the number of characters read.
double ReadLeadingDouble(const wchar_t* text, std::size_t& consumed) {
    const std::string bytes = NumberBytes(text, true);
    char* end = nullptr;
    const double value = strtod_l(bytes.c_str(), &end, FrontEndCLocale());
    consumed = static_cast<std::size_t>(end - bytes.c_str());
    return value;
}

bool StartsWithMil(const wchar_t* p) { return StartsWithNoCase(L"mil", p); }
bool StartsWithMeg(const wchar_t* p) { return StartsWithNoCase(L"meg", p); }

} // namespace

double ParseSINumber(const wchar_t* text, bool accept3K4) {
    if (!text) return 0.0;
    std::size_t at = 0;
    double value = ReadLeadingDouble(text, at);
    const wchar_t* suffix = text + at;
    double factor = 1.0;
    switch (*suffix) {
    case L'%': factor = 0.01; break;
    case L'F': case L'f': factor = 1e-15; break;
    case L'P': case L'p': factor = 1e-12; break;
    case L'N': case L'n': factor = 1e-9; break;
    case L'U': case L'u': case kMicroSign: case 0x03BC: factor = 1e-6; break;
    case L'M': case L'm':
        if (StartsWithMil(suffix)) {
            factor = 2.54e-05;
            suffix += 2;
        } else if (StartsWithMeg(suffix)) {
            factor = 1e6;
            suffix += 2;
        } else {
            factor = 1e-3;
        }
        break;
    case L'K': case L'k': factor = 1e3; break;
    case L'G': case L'g': factor = 1e9; break;
    case L'T': case L't': factor = 1e12; break;
    default: break;
    }
    if (accept3K4 && (IsExprIdentLetter(*suffix) || *suffix == L'%')) {
        // The digits continue the number away from zero: '-4R7' is -4.7.
        double weight = std::signbit(value) ? -0.1 : 0.1;
        for (const wchar_t* p = suffix + 1; IsDigit(*p); ++p, weight *= 0.1)
            value += (*p - L'0') * weight;
    }
    return factor * value;
}

double ParseSINumber(const InterfaceVars& vars, const wchar_t* text) {
    return ParseSINumber(text, vars.accept3K4 != 0);
}

double ParseSINumberPlot(const wchar_t* text) {
    if (!text) return 0.0;
    std::size_t at = 0;
    const double value = ReadLeadingDouble(text, at);
    const wchar_t* suffix = text + at;
    switch (*suffix) {
    case L'%': return value * 0.01;
    case L'F': case L'f': return value * 1e-15;
    case L'P': case L'p': return value * 1e-12;
    case L'N': case L'n': return value * 1e-9;
    case L'U': case L'u': case kMicroSign: case 0x03BC: return value * 1e-6;
    case L'M': return value * (StartsWithMil(suffix) ? 2.54e-05 : 1e6);
    case L'm': return value * (StartsWithMeg(suffix) ? 1e6 : StartsWithMil(suffix) ? 2.54e-05 : 1e-3);
    case L'K': case L'k': return value * 1e3;
    case L'G': case L'g': return value * 1e9;
    case L'T': case L't': return value * 1e12;
    default: return value;
    }
}

int CompareSIDescending(const wchar_t* a, const wchar_t* b) {
    const double x = ParseSINumberPlot(a);
    const double y = ParseSINumberPlot(b);
    if (x < y) return 1;
    if (x > y) return -1;
    return 0;
}

double WideAtof(const wchar_t* text) {
    if (!text) return 0.0;
    const std::string bytes = NumberBytes(text, false);
    return strtod_l(bytes.c_str(), nullptr, FrontEndCLocale());
}

int WideAtoi(const wchar_t* text) {
    if (!text) return 0;
    const std::string bytes = NumberBytes(text, false);
    return static_cast<int>(strtol_l(bytes.c_str(), nullptr, 10, FrontEndCLocale()));
}

double WideToDouble(const wchar_t* text) {
    if (!text || !*text) return 0.0;
    const std::string bytes = NumberBytes(text, true);
    return strtod_l(bytes.c_str(), nullptr, FrontEndCLocale());
}

int WideToInt(const wchar_t* text) {
    if (!text || !*text) return 0;
    const std::string bytes = NumberBytes(text, true);
    return static_cast<int>(strtol_l(bytes.c_str(), nullptr, 10, FrontEndCLocale()));
}

double ToDecibel(double x) { return 20.0 * std::log10(x); }

double FromDecibel(double decibel) { return std::pow(10.0, 0.05 * decibel); }

int CompareDoubles(double a, double b) {
    const double d = a - b;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

bool LessWithTolerance(double a, double b) { return a != 0 && b != 0 && a * 1.00001 < b * 0.99999; }

bool DiffersRelatively(double a, double b) {
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) / scale > 1e-6;
}

bool IsFiniteNumber(double x) { return std::isfinite(x); }

double InterpolateBetweenPoints(double x0, double y0, double x1, double y1, double x) {
    return y1 + (x - x1) * (y1 - y0) / (x1 - x0);
}

double AvailableMemoryBytes() {
    const double physical = static_cast<double>(GetPhysicalMemory());
    double available = physical;
    // MemAvailable counts the page cache the kernel gives back; free pages alone would understate it.
    if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        while (std::fgets(line, sizeof line, info))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                available = static_cast<double>(kib) * 1024.0;
                break;
            }
        std::fclose(info);
    }
    return std::min(physical, available);
}

namespace {

// The keyword search of model texts: the position after the character that
// follows the key, or null.
const wchar_t* FindModelKeyword(const wchar_t* text, const wchar_t* key) {
    const std::size_t n = std::wcslen(key);
    for (const wchar_t* p = text; *p; ++p) {
        const bool startOk = p == text || IsCardWhite(p[-1]) || p[-1] == L'(' || p[-1] == L')';
        if (!startOk || !StartsWithNoCase(key, p)) continue;
        const wchar_t after = p[n];
        if (after == L' ' || after == L'\t' || after == L'=' || after == 0x2028) return p + n + 1;
    }
    return nullptr;
}

} // namespace

const wchar_t* ModelAttributeValue(const wchar_t* text, const wchar_t* key) {
    thread_local std::wstring value;
    if (!text || !*text || !key || !*key) return nullptr;
    const wchar_t* p = FindModelKeyword(text, key);
    if (!p) return nullptr;
    while (*p == L' ' || *p == L'\t' || *p == L'=') ++p;
    value.clear();
    for (; *p && *p != L' ' && *p != L'\t' && *p != L')' && *p != 0x2028; ++p)
        value.push_back(*p == L'_' ? L' ' : *p);
    return value.c_str();
}

namespace {

enum class ExprTok { End, Logic, Compare, Plus, Minus, UnaryPlus, UnaryMinus, Times, Divide, Power, Not, Open, Close, Comma, Number, Name, Function };

// Characters that continue a name: letters, digits, '#', '$', '.', ':', '@', '\', '_', U+00A7.
bool IsExprCheckNameChar(wchar_t c) {
    return IsExprIdentLetter(c) || IsDigit(c) || (c && std::wcschr(L"#$.:@\\_", c) != nullptr) || c == 0x00A7;
}

bool IsExprCheckBlank(wchar_t c) { return IsCardWhite(c); }

// Reads the number at p; the position after it, or null when it is malformed.
const wchar_t* ScanExprNumber(const wchar_t* p, bool accept3K4) {
    int dots = 0;
    int digits = 0;
    for (; IsDigit(*p) || *p == L'.'; ++p) {
        if (*p == L'.' && ++dots > 1) return nullptr;
        if (*p != L'.') ++digits;
    }
    if (digits == 0) return nullptr;
    if (*p == L'e' || *p == L'E') {
        ++p;
        if (*p == L'+' || *p == L'-' || *p == kMinusSign) ++p;
        if (!IsDigit(*p)) return nullptr;
        while (IsDigit(*p)) ++p;
        while (IsExprIdentLetter(*p)) ++p;
        return IsExprDelimiter(*p) ? p : nullptr;
    }
    const bool scale = (*p && std::wcschr(L"fpn\u00B5umkgt%FPNUMKGT", *p)) ||
                       (accept3K4 && dots == 0 && (*p == L'r' || *p == L'R'));
    if (scale) {
        ++p;
        while (IsExprIdentLetter(*p) || IsDigit(*p) || *p == L'%') ++p;
        return p;
    }
    while (IsExprIdentLetter(*p)) ++p;
    return p;
}

// The tokens of the text; false when a character or number cannot be read.
bool TokenizeExpression(const wchar_t* p, bool accept3K4, std::vector<ExprTok>& out) {
    auto afterOperand = [&out] {
        return !out.empty() && (out.back() == ExprTok::Number || out.back() == ExprTok::Name || out.back() == ExprTok::Close);
    };
    for (;;) {
        while (IsExprCheckBlank(*p)) ++p;
        const wchar_t c = *p;
        if (c == 0) {
            out.push_back(ExprTok::End);
            return true;
        }
        if (c == L'&' || c == L'|' || c == L'^') {
            out.push_back(ExprTok::Logic);
            ++p;
        } else if (c == L'<' || c == L'>') {
            out.push_back(ExprTok::Compare);
            p += p[1] == L'=' ? 2 : 1;
        } else if (c == L'=') {
            if (p[1] != L'=') return false;
            out.push_back(ExprTok::Compare);
            p += 2;
        } else if (c == L'+') {
            out.push_back(afterOperand() ? ExprTok::Plus : ExprTok::UnaryPlus);
            ++p;
        } else if (c == L'-' || c == kMinusSign) {
            out.push_back(afterOperand() ? ExprTok::Minus : ExprTok::UnaryMinus);
            ++p;
        } else if (c == L'*') {
            const bool power = p[1] == L'*';
            out.push_back(power ? ExprTok::Power : ExprTok::Times);
            p += power ? 2 : 1;
        } else if (c == L'/') {
            out.push_back(ExprTok::Divide);
            ++p;
        } else if (c == L'!') {
            out.push_back(ExprTok::Not);
            ++p;
        } else if (c == L'(' || c == L'{') {
            out.push_back(ExprTok::Open);
            ++p;
        } else if (c == L')' || c == L'}') {
            out.push_back(ExprTok::Close);
            ++p;
        } else if (c == L',') {
            out.push_back(ExprTok::Comma);
            ++p;
        } else if (IsDigit(c) || c == L'.') {
            p = ScanExprNumber(p, accept3K4);
            if (!p) return false;
            out.push_back(ExprTok::Number);
        } else if (IsExprIdentLetter(c)) {
            ++p;
            while (IsExprCheckNameChar(*p)) ++p;
            const wchar_t* q = p;
            while (IsExprCheckBlank(*q)) ++q;
            out.push_back(*q == L'(' ? ExprTok::Function : ExprTok::Name);
        } else {
            return false;
        }
    }
}

// Precedence levels from the lowest: ','; '&' '|' '^'; comparisons; binary
// '+' '-'; '*' '/'; '**' (right-associative); prefix operators; operands. A list
// is valid only as the arguments of a call; '!' is never valid.
class ExpressionChecker {
public:
    explicit ExpressionChecker(const std::vector<ExprTok>& tokens) : m_tokens(tokens) {}

    bool Check() {
        if (Peek() == ExprTok::End) return false;
        if (List() != 1) return false;
        return m_ok && Peek() == ExprTok::End;
    }

private:
    static constexpr int kMaxDepth = 1023;

    ExprTok Peek() const { return m_tokens[m_at]; }
    ExprTok Take() { return m_tokens[m_at] == ExprTok::End ? ExprTok::End : m_tokens[m_at++]; }
    void Fail() { m_ok = false; }

    // The number of members of a comma list (0 after an error).
    int List() {
        int members = 0;
        do {
            Binary(0);
            ++members;
        } while (m_ok && Peek() == ExprTok::Comma && (Take(), true));
        return m_ok ? members : 0;
    }

    static bool IsAtLevel(ExprTok t, int level) {
        switch (level) {
        case 0: return t == ExprTok::Logic;
        case 1: return t == ExprTok::Compare;
        case 2: return t == ExprTok::Plus || t == ExprTok::Minus;
        default: return t == ExprTok::Times || t == ExprTok::Divide;
        }
    }

    void Binary(int level) {
        if (level > 3) {
            Power();
            return;
        }
        Binary(level + 1);
        while (m_ok && IsAtLevel(Peek(), level)) {
            Take();
            Binary(level + 1);
        }
    }

    void Power() {
        if (!Enter()) return;
        Prefix();
        if (m_ok && Peek() == ExprTok::Power) {
            Take();
            Power();
        }
        --m_depth;
    }

    void Prefix() {
        if (!Enter()) return;
        const ExprTok t = Peek();
        if (t == ExprTok::UnaryMinus || t == ExprTok::UnaryPlus) {
            Take();
            Prefix();
        } else if (t == ExprTok::Not) {
            Fail();
        } else {
            Operand();
        }
        --m_depth;
    }

    void Operand() {
        switch (Take()) {
        case ExprTok::Number:
        case ExprTok::Name: return;
        case ExprTok::Function:
            if (Take() != ExprTok::Open || Peek() == ExprTok::Close) return Fail();
            List();
            if (m_ok && Take() != ExprTok::Close) Fail();
            return;
        case ExprTok::Open:
            if (!m_ok || List() != 1) return Fail();
            if (Take() != ExprTok::Close) Fail();
            return;
        default: Fail();
        }
    }

    bool Enter() {
        if (++m_depth > kMaxDepth) Fail();
        if (!m_ok) --m_depth;
        return m_ok;
    }

    const std::vector<ExprTok>& m_tokens;
    std::size_t m_at = 0;
    int m_depth = 0;
    bool m_ok = true;
};

} // namespace

const wchar_t* CheckExpression(const wchar_t* text, bool accept3K4) {
    static const wchar_t kError[] = L"error";
    if (!text) return kError;
    std::vector<ExprTok> tokens;
    if (!TokenizeExpression(text, accept3K4, tokens)) return kError;
    ExpressionChecker checker(tokens);
    return checker.Check() ? nullptr : kError;
}

bool IsWellFormedExpression(const wchar_t* text, bool accept3K4) { return CheckExpression(text, accept3K4) == nullptr; }

bool IsWellFormedExpression(const InterfaceVars& vars, const wchar_t* text) {
    return IsWellFormedExpression(text, vars.accept3K4 != 0);
}

} // namespace tarvex
