// Resolution of the parameter table. The order is the one repeated passes in
// table order would give (an entry resolves in the first pass after the one in
// which the last of its later-listed dependencies resolved), computed from the
// names each expression refers to, so that a chain written in reverse order
// costs one evaluation per entry instead of one pass per link. Entries the
// dependency scan misjudges are caught by the passes that follow.
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/deck_evaluator.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_name_chars.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tarvex {

namespace {

constexpr std::size_t kUnresolvable = std::numeric_limits<std::size_t>::max();

// Calls f for every name of an expression (numbers with their exponent and
// unit letters are passed over).
template <class F> void ForEachName(const std::wstring& x, F f) {
    std::size_t i = 0;
    while (i < x.size()) {
        const wchar_t c = x[i];
        if ((c >= L'0' && c <= L'9') || c == L'.') {
            while (i < x.size() && ((x[i] >= L'0' && x[i] <= L'9') || x[i] == L'.'))
                ++i;
            if (i < x.size() && (x[i] == L'e' || x[i] == L'E')) {
                std::size_t j = i + 1;
                if (j < x.size() && (x[j] == L'+' || x[j] == L'-' || x[j] == 0x2212)) ++j;
                if (j < x.size() && x[j] >= L'0' && x[j] <= L'9') {
                    i = j;
                    while (i < x.size() && x[i] >= L'0' && x[i] <= L'9')
                        ++i;
                }
            }
            while (i < x.size() && IsParamNameChar(x[i]))
                ++i;
        } else if (IsParamNameStart(c)) {
            const std::size_t s = i;
            while (i < x.size() && IsParamNameChar(x[i]))
                ++i;
            f(std::wstring_view(x.data() + s, i - s));
        } else {
            ++i;
        }
    }
}

struct DependencyOrder {
    const std::vector<ParamTableElement>& table;
    std::unordered_map<std::wstring_view, std::size_t> params, functions;
    std::vector<std::vector<std::size_t>> funcParams; // parameters a function's body reaches
    std::vector<std::uint8_t> funcState;              // 0 not done, 1 in progress, 2 done

    explicit DependencyOrder(const std::vector<ParamTableElement>& t) : table(t) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            std::wstring_view name(t[i].name);
            if (t[i].isFunction)
                functions.emplace(name, i);
            else
                params.emplace(name, i);
        }
        funcParams.resize(t.size());
        funcState.assign(t.size(), 0);
    }

    // The parameters a function's body refers to, directly or through other functions.
    const std::vector<std::size_t>& FunctionParams(std::size_t f) {
        if (funcState[f] != 0) return funcParams[f];
        funcState[f] = 1;
        std::vector<std::size_t> out;
        const ParamTableElement& e = table[f];
        ForEachName(e.expression, [&](std::wstring_view n) {
            if (std::find(e.arguments.begin(), e.arguments.end(), n) != e.arguments.end()) return;
            AddName(n, out);
        });
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        funcParams[f] = std::move(out);
        funcState[f] = 2;
        return funcParams[f];
    }

    // A user function is looked up before a parameter, as the evaluator does.
    void AddName(std::wstring_view n, std::vector<std::size_t>& out) {
        if (auto it = functions.find(n); it != functions.end()) {
            const std::vector<std::size_t>& fp = FunctionParams(it->second);
            out.insert(out.end(), fp.begin(), fp.end());
        } else if (auto p = params.find(n); p != params.end()) {
            out.push_back(p->second);
        }
    }

    // Pass number (1, 2, ...) in which each parameter entry would resolve.
    std::vector<std::size_t> Passes() {
        const std::size_t n = table.size();
        std::vector<std::vector<std::size_t>> deps(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (table[i].isFunction || table[i].expression.empty()) continue;
            ForEachName(table[i].expression, [&](std::wstring_view name) { AddName(name, deps[i]); });
        }
        std::vector<std::size_t> pass(n, 0);
        std::vector<std::uint8_t> state(n, 0);
        struct Frame {
            std::size_t entry, next;
        };
        std::vector<Frame> stack;
        for (std::size_t root = 0; root < n; ++root) {
            if (state[root] || table[root].isFunction) continue;
            stack.push_back({root, 0});
            state[root] = 1;
            pass[root] = table[root].expression.empty() ? 0 : 1;
            while (!stack.empty()) {
                Frame& fr = stack.back();
                const std::size_t i = fr.entry;
                if (fr.next < deps[i].size()) {
                    const std::size_t d = deps[i][fr.next++];
                    if (table[d].expression.empty()) continue;
                    if (state[d] == 1) {
                        pass[i] = kUnresolvable; // a cycle
                    } else if (state[d] == 0) {
                        state[d] = 1;
                        pass[d] = 1;
                        stack.push_back({d, 0});
                    } else {
                        Need(pass[i], pass[d], d > i);
                    }
                    continue;
                }
                state[i] = 2;
                stack.pop_back();
                if (!stack.empty()) {
                    Frame& parent = stack.back();
                    Need(pass[parent.entry], pass[i], i > parent.entry);
                }
            }
        }
        return pass;
    }

    static void Need(std::size_t& pass, std::size_t depPass, bool depListedLater) {
        if (pass == kUnresolvable) return;
        if (depPass == kUnresolvable) {
            pass = kUnresolvable;
            return;
        }
        pass = std::max(pass, depPass + (depListedLater ? 1 : 0));
    }
};

bool Cancelled(const SolverGlobalsCommon& g) {
    return (g.cancelRequested.load() & 1) != 0;
}

} // namespace

void ResolveParams(SolverGlobalsCommon& g, std::vector<ParamTableElement>& table) {
    if (table.empty()) return;
    DeckEvaluator ev;
    MakeDeckEvaluator(ev, g, table, false, g.temperature);

    auto tryEntry = [&](ParamTableElement& e) {
        if (!EvaluateDeckExpression(ev, e.expression.c_str(), e.expression.size()).empty()) return false;
        e.value = ev.result;
        e.expression.clear();
        return true;
    };

    const std::vector<std::size_t> pass = DependencyOrder(table).Passes();
    std::vector<std::size_t> order;
    order.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].isFunction && !table[i].expression.empty() && pass[i] != kUnresolvable)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pass[a] < pass[b]; });
    for (std::size_t i : order) {
        if (Cancelled(g)) return;
        tryEntry(table[i]);
    }

    for (bool progress = true; progress;) {
        progress = false;
        for (ParamTableElement& e : table) {
            if (Cancelled(g)) return;
            if (e.isFunction || e.expression.empty()) continue;
            if (tryEntry(e)) progress = true;
        }
    }

    for (const ParamTableElement& e : table) {
        if (e.isFunction || e.expression.empty()) continue;
        const std::wstring reason =
            FormatWide(L"Can't resolve .param {:s}={:s}", MessageText(e.origin, e.name.c_str()),
                       MessageText(e.origin, e.expression.c_str()));
        const std::wstring message = L"WARNING: " + reason;
        if (g.callBacks->AskMissingModel(message, L"")) {
            LogWriteNotice(g, message + L"\n");
            continue;
        }
        LogWrite(g, message + L"\n");
        // The run ends on it, and says so also where the warning is not logged
        // (a later .step pass).
        throw TarvexError(reason);
    }
}

} // namespace tarvex
