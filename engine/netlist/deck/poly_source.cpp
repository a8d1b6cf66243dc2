// POLY controlled sources written out as behavioural cards. The terms follow
// the coefficient order of polynomial sources: P0, then x1..xN, then every
// product of two variables xi*xj (i <= j), then each higher degree built from
// the products of the degree before: for each xi, xi times every product from
// the first power of xi on. Terms with a zero coefficient are left out, a
// coefficient of exactly 1 is not written, and the output stops where the
// coefficients end.
#include "engine/netlist/deck/poly_source.h"

#include "engine/core/char_classes.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <stdexcept>
#include <vector>

namespace tarvex {

namespace {

// Most characters the product texts and the card of one expansion may take: a
// long coefficient list over few variables grows the products by one factor
// per degree, so an absurd list would otherwise exhaust memory and time.
constexpr std::size_t kPolyTextLimit = std::size_t{1} << 24;

bool IsParenBlankOrTab(wchar_t c) {
    return c == L'(' || c == L')' || IsBlankOrTab(c);
}

// The closing bracket; for a card of a protected library the error names no text.
const wchar_t* MatchBracket(const wchar_t* p, std::int32_t origin) {
    if (origin == 0) return MatchClosingBracket(p);
    if (const wchar_t* q = FindClosingBracket(p)) return q;
    RaiseTarvexErrorArgs(L"Missing closing '{:c}' in \"{:s}\"", ClosingBracketOf(*p), MessageText(origin, p));
}

// The value of the decimal digits at p; -1 when there are none or they do not fit an int.
int DigitsValue(const wchar_t* p) {
    if (!IsDigit(*p)) return -1;
    long long value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - L'0');
        if (value > INT_MAX) return -1;
    }
    return static_cast<int>(value);
}

// Writes the terms of the polynomial into the card text as long as coefficients remain.
class PolyTermWriter {
public:
    PolyTermWriter(const InterfaceVars& vars, std::wstring& out,
                   const std::vector<std::wstring>& coefficients, std::wstring_view elementName)
        : m_vars(vars), m_out(out), m_coefficients(coefficients), m_elementName(elementName) {}

    bool HasCoefficient() const { return m_next < m_coefficients.size(); }

    // The constant goes in alone when it is not zero or is the only coefficient.
    void WriteConstant() {
        const std::wstring& c = m_coefficients[m_next++];
        if (!IsZeroCoefficient(c.c_str()) || m_coefficients.size() == 1) Append(c, {});
    }

    // The next coefficient times the product; left out when the coefficient is zero.
    void WriteTerm(std::wstring_view product) {
        const std::wstring& c = m_coefficients[m_next++];
        if (IsZeroCoefficient(c.c_str())) return;
        // A brace expression is no plain number: it is always written as a factor.
        const bool unit = c[0] != L'{' && INPevaluate(m_vars, c.c_str(), c.size()) == 1.0;
        Append(unit ? std::wstring_view() : std::wstring_view(c), product);
    }

    // A new product text "a*b", counted against the expansion's size limit.
    std::wstring Product(std::wstring_view a, std::wstring_view b) {
        Charge(a.size() + 1 + b.size());
        std::wstring p;
        p.reserve(a.size() + 1 + b.size());
        p.append(a).append(1, L'*').append(b);
        return p;
    }

    bool WroteAny() const { return m_wroteAny; }

private:
    void Append(std::wstring_view coefficient, std::wstring_view product) {
        Charge(coefficient.size() + product.size() + 2);
        if (m_wroteAny) m_out += L'+';
        m_out.append(coefficient);
        if (!coefficient.empty() && !product.empty()) m_out += L'*';
        m_out.append(product);
        m_wroteAny = true;
    }

    void Charge(std::size_t characters) {
        m_used += characters;
        if (m_used > kPolyTextLimit)
            RaiseTarvexErrorArgs(
                L"The POLY() statement for element {:s} expands to more than {:d} characters.", m_elementName,
                kPolyTextLimit);
    }

    const InterfaceVars& m_vars;
    std::wstring& m_out;
    const std::vector<std::wstring>& m_coefficients;
    std::wstring_view m_elementName;
    std::size_t m_next = 0;
    std::size_t m_used = 0;
    bool m_wroteAny = false;
};

void WritePolynomial(PolyTermWriter& w, const std::vector<std::wstring>& x) {
    if (!w.HasCoefficient()) return;
    w.WriteConstant();
    for (const std::wstring& xi : x) {
        if (!w.HasCoefficient()) return;
        w.WriteTerm(xi);
    }
    // Products of the degree last written, in coefficient order, zero terms included.
    std::vector<std::wstring> products;
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (std::size_t j = i; j < x.size(); ++j) {
            if (!w.HasCoefficient()) return;
            products.push_back(w.Product(x[i], x[j]));
            w.WriteTerm(products.back());
        }
    }
    while (w.HasCoefficient()) {
        std::vector<std::wstring> next;
        for (const std::wstring& xi : x) {
            const std::ptrdiff_t from = FindPowerProduct(xi, products.data(), products.size());
            if (from < 0) RaiseInternalError(65);
            for (std::size_t k = static_cast<std::size_t>(from); k < products.size(); ++k) {
                if (!w.HasCoefficient()) return;
                next.push_back(w.Product(xi, products[k]));
                w.WriteTerm(next.back());
            }
        }
        products = std::move(next);
    }
}

} // namespace

int ReadPolyDimension(const wchar_t** cursor, std::int32_t origin) {
    const wchar_t* p = *cursor;
    if (!StartsWithNoCase(L"poly", p)) return 0;
    p += 4;
    while (IsBlankOrTab(*p))
        ++p;
    if (*p == L'(') {
        const wchar_t* close = MatchBracket(p, origin);
        const int n = DigitsValue(p + 1);
        *cursor = close + 1;
        return n < 0 ? 0 : n;
    }
    while (IsParenBlankOrTab(*p))
        ++p;
    const int n = DigitsValue(p);
    if (n <= 0) return 0;
    while (IsDigit(*p))
        ++p;
    if (!IsParenBlankOrTab(*p)) return 0;
    while (IsParenBlankOrTab(*p))
        ++p;
    // Without parentheses "poly" counts only before two words and a number:
    // otherwise it is a node name of an ordinary controlled source.
    const wchar_t* q = p;
    NextWordView(&q);
    NextWordView(&q);
    const std::wstring_view third = NextWordView(&q);
    if (third.empty() || !(IsDigit(third[0]) || third[0] == L'.')) return 0;
    *cursor = p;
    return n;
}

const wchar_t* ReadPolyVoltageVariable(SolverGlobalsCommon& g, const wchar_t** cursor, std::int32_t origin) {
    const wchar_t* p = SkipCardWhite(*cursor);
    std::wstring first, second;
    if (*p == L'(') {
        const wchar_t* close = MatchBracket(p, origin);
        const wchar_t* q = p + 1;
        auto isSeparator = [](wchar_t c) { return IsCardWhite(c) || c == L','; };
        while (q < close && !isSeparator(*q))
            first += *q++;
        while (q < close && isSeparator(*q))
            ++q;
        for (; q < close; ++q) {
            if (*q == L',') return nullptr;
            if (!IsCardWhite(*q)) second += *q;
        }
        *cursor = close + 1;
    } else {
        first = NextNodeTokenStatic(&p);
        second = NextNodeTokenStatic(&p);
        *cursor = p;
    }
    std::wstring& out = g.polyVoltageVariable;
    out.assign(L"v(").append(first);
    if (!IsGroundNodeName(g, second)) out.append(1, L',').append(second);
    out += L')';
    return out.c_str();
}

const wchar_t* ReadPolyCurrentVariable(SolverGlobalsCommon& g, const wchar_t** cursor) {
    const wchar_t* p = SkipCardWhite(*cursor);
    std::wstring word;
    int depth = 0; // blanks inside parentheses are dropped instead of ending the word
    for (; *p; ++p) {
        if (*p == L'(')
            ++depth;
        else if (*p == L')' && depth > 0)
            --depth;
        if (IsCardWhite(*p)) {
            if (depth == 0) break;
            continue;
        }
        word += *p;
    }
    *cursor = p;
    std::wstring& out = g.polyCurrentVariable;
    if (!word.empty() && word[0] == L'(')
        out = L"i" + word;
    else if (word.size() >= 2 && ToLowerLatin1(word[0]) == L'i' && word[1] == L'(')
        out = word;
    else
        out = L"i(" + word + L")";
    return out.c_str();
}

const wchar_t* OrdinalText(SolverGlobalsCommon& g, int n) {
    static const wchar_t* const kNames[] = {L"zeroth", L"first", L"second", L"third"};
    if (n >= 0 && n <= 3) return kNames[n];
    const std::wstring text = FormatWide(L"{:d}th", n);
    const std::size_t length = std::min(text.size(), g.ordinalText.size() - 1);
    std::wmemcpy(g.ordinalText.data(), text.c_str(), length);
    g.ordinalText[length] = 0;
    return g.ordinalText.data();
}

void BlankNodeDelimiters(wchar_t* text) {
    int depth = 0;
    for (wchar_t* p = text; p && *p; ++p) {
        if (*p == L'{') {
            ++depth;
        } else if (*p == L'}') {
            if (depth == 0) RaiseTarvexError(L"Miss-matched curly braces");
            --depth;
        } else if (depth == 0 && IsNodeDelimiter(*p)) {
            *p = L' ';
        }
    }
}

bool IsZeroCoefficient(const wchar_t* text) {
    if (!text || !*text) return true;
    if (*text == L'{') return false;
    try {
        return ParseDoubleSV(text, std::wcslen(text)) == 0.0;
    } catch (const std::invalid_argument&) {
        return false; // no number: the coefficient reader reports it
    } catch (const std::out_of_range&) {
        return false;
    }
}

bool IsPowerOf(std::wstring_view variable, std::wstring_view product) {
    auto isSeparator = [](wchar_t c) { return c == L'*' || IsAsciiWhite(c) || c == 0x2028; };
    std::size_t i = 0;
    for (;;) {
        while (i < product.size() && isSeparator(product[i]))
            ++i;
        if (i == product.size()) return true;
        if (variable.empty() || product.compare(i, variable.size(), variable) != 0) return false;
        i += variable.size();
    }
}

std::ptrdiff_t FindPowerProduct(std::wstring_view variable, const std::wstring* products, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
        if (IsPowerOf(variable, products[k])) return static_cast<std::ptrdiff_t>(k);
    return -1;
}

wchar_t* ExpandPolySource(SolverGlobalsCommon& g, const wchar_t* text, std::int32_t origin) {
    if (!text) return nullptr;
    // The card text is never changed: the expansion works on its own copy.
    std::wstring work(text);
    const wchar_t* p = work.c_str();
    const std::wstring name(NextWordView(&p));
    const std::wstring node1(NextWordView(&p));
    const std::wstring node2(NextWordView(&p));
    p = SkipCardWhite(p);
    if (!StartsWithNoCase(L"poly", p) || !(IsCardWhite(p[4]) || p[4] == L'(')) return nullptr;
    const wchar_t kind = ToUpperLatin1(name[0]);
    if (kind != L'E' && kind != L'F' && kind != L'G' && kind != L'H') return nullptr;
    const bool voltageControlled = kind == L'E' || kind == L'G';
    const bool voltageOutput = kind == L'E' || kind == L'H';

    const int n = ReadPolyDimension(&p, origin);
    if (n == 0) return nullptr;
    std::vector<std::wstring> x;
    for (int i = 1; i <= n; ++i) {
        // Variables past the end of the text read as "v(,)" or "i()", and no
        // coefficient follows them, so none of them can reach the output.
        if (*SkipCardWhite(p) == 0) break;
        const wchar_t* v =
            voltageControlled ? ReadPolyVoltageVariable(g, &p, origin) : ReadPolyCurrentVariable(g, &p);
        if (!v || !*v) {
            LogWrite(
                g, FormatWide(L"WARNING: Missing the {:s} variable in the POLY() statement for element {:s} "
                              L"-- assuming poly is node name\n",
                              OrdinalText(g, i), name));
            return nullptr;
        }
        x.emplace_back(v);
    }

    std::wstring rest(p);
    BlankNodeDelimiters(rest.data());
    std::vector<std::wstring> coefficients;
    for (const wchar_t* q = rest.c_str();;) {
        const std::wstring_view word = NextWordView(&q);
        if (word.empty()) break;
        coefficients.emplace_back(word);
    }

    std::wstring out;
    out.append(L"b\u00a7").append(name).append(1, L' ').append(node1).append(1, L' ').append(node2);
    out.append(voltageOutput ? L" v=" : L" i=");
    PolyTermWriter writer(g, out, coefficients, name);
    WritePolynomial(writer, x);
    if (!writer.WroteAny()) out += L"0.";
    return SizedWcsdup(out.c_str());
}

} // namespace tarvex
