// Wraps the free names of an expression in braces so that parameter substitution
// can replace them: every token is kept as written (blanks dropped), and a name
// is wrapped unless it is a function name, a reference operand, a name the
// caller leaves alone or a text that already begins with '{'.
#include "engine/core/sized_alloc.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/expr_tokenizer.h"

#include <string>
#include <vector>

namespace tarvex {

namespace {

struct TokenRecord {
    std::int32_t kind;
    bool isName;
    const wchar_t* name; // the name value of a name token
    std::wstring text;   // the characters the token was read from, blanks and tabs removed
};

} // namespace

template <class T>
wchar_t* RewriteExpressionText(ExprState<T>& g, const wchar_t* text, const wchar_t* const* names,
                               bool laplace) {
    static const wchar_t* const kLaplaceNames[] = {L"s", nullptr};
    static const std::wstring kLaplaceText = L" laplace = ";

    TokenizeExpression<T>(g, nullptr);
    std::vector<TokenRecord> records;
    std::size_t laplaceIndex = static_cast<std::size_t>(-1);
    const wchar_t* p = text;
    for (;;) {
        const wchar_t* before = p;
        const sPTelement<T>* tok = TokenizeExpression(g, &p);
        const bool isName = tok->token == TOK_VALUE && tok->value.index() == VALUE_NAME;
        const wchar_t* name = isName ? std::get<VALUE_NAME>(tok->value) : nullptr;
        // A reference left open at the end of the text would yield empty raw
        // operands without end.
        const bool openReferenceAtEnd = isName && *p == 0 && name[0] == 0;
        if (tok->token == TOK_END || openReferenceAtEnd) {
            if (laplace && ConsumeLaplaceKeyword(&p)) {
                records.push_back({TOK_END, false, nullptr, kLaplaceText});
                laplaceIndex = records.size() - 1;
                continue;
            }
            break;
        }
        TokenRecord r{tok->token, isName, name, {}};
        for (const wchar_t* q = before; q < p; ++q)
            if (*q != L' ' && *q != L'\t') r.text.push_back(*q);
        records.push_back(std::move(r));
    }

    std::wstring out;
    bool wrapped = false;
    bool insideReference = false;
    const wchar_t* const* keep = names;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TokenRecord& r = records[i];
        if (i == laplaceIndex) {
            keep = kLaplaceNames;
        } else if (r.kind == TOK_LPAREN && i > 0 && records[i - 1].isName) {
            const wchar_t* fn = records[i - 1].name;
            if ((fn[0] == L'v' && fn[1] == 0) ||
                (IsBranchCurrentName(fn) && i + 2 < records.size() && records[i + 2].kind == TOK_RPAREN))
                insideReference = true;
        } else if (r.kind == TOK_RPAREN) {
            insideReference = false;
        }
        if (r.isName) {
            const bool isCall = i + 1 < records.size() && records[i + 1].kind == TOK_LPAREN;
            if (!isCall && !IsNameInList(r.name, keep) && (r.text.empty() || r.text[0] != L'{') &&
                !insideReference) {
                out.push_back(L'{');
                out += r.text;
                out.push_back(L'}');
                wrapped = true;
                continue;
            }
        }
        out += r.text;
    }
    if (!wrapped) return nullptr;
    if (*p) {
        out.push_back(L' ');
        out += p;
    }
    return SizedWcsdupOrNull(out.c_str());
}

template wchar_t* RewriteExpressionText(ExprState<solver_traits::Binary64T>&, const wchar_t*,
                                        const wchar_t* const*, bool);
template wchar_t* RewriteExpressionText(ExprState<solver_traits::Binary80T>&, const wchar_t*,
                                        const wchar_t* const*, bool);

} // namespace tarvex
