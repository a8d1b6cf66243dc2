// Reading the words of one `.option` card into option entries, and printing an
// entry's value for the option listing. The integer payload is 64-bit and is
// printed in full.
#include "engine/netlist/options/option_card_parser.h"

#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/options/option_number.h"
#include "engine/netlist/options/option_table.h"

namespace tarvex {

namespace {

[[noreturn]] void RaiseBadAssignment() {
    RaiseTarvexError(L".option syntax error: bad assignment");
}

[[noreturn]] void RaiseUnrecognized(const std::wstring& name) {
    RaiseTarvexErrorStr(L".option syntax error, unrecognized option: \"{:s}\"", name);
}

void PushFront(std::unique_ptr<OptionEntry>& head, std::unique_ptr<OptionEntry> entry) {
    // The old head must be moved into the new entry before `head` is overwritten, or the rest of
    // the list would be freed.
    entry->next = std::move(head);
    head = std::move(entry);
}

// One list element: a real when a number starts the word, otherwise the word's text.
std::unique_ptr<OptionEntry> MakeListElement(std::wstring word) {
    // Unquoting comes first, so a quoted "5" is still read as a number. Only the start of the word
    // has to be numeric and the rest is lost: 1n4148 becomes the real 1e-9.
    UnquoteWString(word);
    auto element = std::make_unique<OptionEntry>();
    const wchar_t* cursor = word.c_str();
    double v = 0.0;
    if (ReadOptionNumber(&cursor, false, &v)) {
        element->value.kind = kOptionReal;
        element->value.real = v;
    } else {
        element->value.kind = kOptionText;
        element->value.text = std::move(word);
    }
    return element;
}

} // namespace

// The quotes need not be a pair: either one alone is removed. A text that is a single quote is
// empty after the first step, which is why the second tests for empty again.
void UnquoteWString(std::wstring& text) {
    if (!text.empty() && text.front() == L'"') text.erase(0, 1);
    if (!text.empty() && text.back() == L'"') text.pop_back();
}

std::unique_ptr<OptionEntry> ParseOptionWords(std::vector<std::wstring>& words) {
    std::unique_ptr<OptionEntry> head;
    const std::size_t n = words.size();
    std::size_t i = 0;
    while (i < n) {
        UnquoteWString(words[i]);
        std::wstring name = words[i++];
        std::wstring value;
        // A setting may be split into words in four ways: "a = 5", "a =5", "a=5" and "a= 5". Each
        // branch leaves `i` on the first word after the value.
        if (i < n && words[i] == L"=") {
            ++i;
            if (i >= n) RaiseBadAssignment();
            value = words[i++];
        } else if (i < n && !words[i].empty() && words[i][0] == L'=') {
            value = words[i++].substr(1);
        } else if (const std::size_t eq = name.find(L'='); eq != std::wstring::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            // In the "a= 5" form the value is the next word; when the card ends there, the error
            // names the option.
            if (value.empty()) {
                if (i >= n) RaiseTarvexErrorStr(L".option syntax error: \"{:s}\" = ???", name);
                value = words[i++];
            }
        } else {
            // A known option of another type written without a value ends with the same message as
            // an unknown one, since only the flag bit is tested.
            if (!(FindOptionName(name.c_str()) & kOptionTypeFlag)) RaiseUnrecognized(name);
            auto entry = std::make_unique<OptionEntry>();
            entry->name = std::move(name);
            entry->value.kind = kOptionFlag;
            entry->value.flag = true;
            PushFront(head, std::move(entry));
            continue;
        }

        UnquoteWString(value);
        auto entry = std::make_unique<OptionEntry>();
        // The name is copied, not moved, because the table look-up and the error messages below
        // still need it.
        entry->name = name;
        if (value == L"(") {
            if (i >= n) RaiseBadAssignment();
            int depth = 1;
            std::unique_ptr<OptionEntry> first;
            // List elements are appended through this pointer and so keep their written order,
            // unlike the settings themselves, which PushFront reverses.
            OptionEntry* last = nullptr;
            for (;;) {
                if (i >= n) RaiseBadAssignment();
                const std::wstring& w = words[i++];
                if (w == L"(") {
                    ++depth;
                } else if (w == L")") {
                    // Only the parenthesis that closes the outer list is dropped. Inner ones count
                    // the depth and are also stored as text, so "( 1 ( 2 ) 3 )" gives the five
                    // elements 1, "(", 2, ")" and 3. An empty list leaves a null `list`, which
                    // prints no pieces.
                    if (--depth == 0) break;
                }
                auto element = MakeListElement(w);
                OptionEntry* raw = element.get();
                if (last)
                    last->next = std::move(element);
                else
                    first = std::move(element);
                last = raw;
            }
            entry->value.kind = kOptionList;
            entry->value.list = std::move(first);
            PushFront(head, std::move(entry));
            continue;
        }

        UnquoteWString(value);
        PushFront(head, std::move(entry));
        const std::int32_t type = FindOptionName(name.c_str());
        if (type == 0) RaiseUnrecognized(name);
        if (type & kOptionTypeString) {
            head->value.kind = kOptionText;
            head->value.text = std::move(value);
        } else {
            const wchar_t* cursor = value.c_str();
            double v = 0.0;
            // The reading is not strict, so unit text after the number is accepted. Numbers always
            // leave here as reals, even for integer options; ApplyOptionValue truncates them
            // later.
            if (!ReadOptionNumber(&cursor, false, &v))
                RaiseTarvexErrorStr(L".option syntax error: expected numeric value for \"{:s}\"", name);
            head->value.kind = kOptionReal;
            head->value.real = v;
        }
    }
    return head;
}

template <class T> std::unique_ptr<OptionEntry> ParseOptionCard(SolverGlobals<T>&, WordNode* words) {
    std::vector<std::wstring> list;
    // The words are copied, so the unquoting in ParseOptionWords does not alter the card's own
    // list. Null words are skipped.
    for (WordNode* w = words; w; w = w->next)
        if (w->word) list.emplace_back(w->word);
    return ParseOptionWords(list);
}

template std::unique_ptr<OptionEntry> ParseOptionCard(SolverGlobals<solver_traits::Binary64T>&, WordNode*);
template std::unique_ptr<OptionEntry> ParseOptionCard(SolverGlobals<solver_traits::Binary80T>&, WordNode*);

std::vector<std::wstring> FormatOptionValue(OptionEntry& entry) {
    std::vector<std::wstring> pieces;
    OptionValue& v = entry.value;
    switch (v.kind) {
    case kOptionFlag:
        pieces.emplace_back(v.flag ? L"true" : L"false");
        break;
    case kOptionInteger:
        pieces.push_back(FormatWide(L"{}", v.integer));
        break;
    case kOptionReal:
        // Six significant digits are shown: 1234567 is listed as 1.23457e+06.
        pieces.push_back(FormatWide(L"{:g}", v.real));
        break;
    case kOptionText:
        UnquoteWString(v.text);
        pieces.push_back(v.text);
        break;
    case kOptionList:
        for (OptionEntry* e = v.list.get(); e; e = e->next.get()) {
            // Lists are flattened by recursion, so the pieces do not show where a nested list
            // began.
            std::vector<std::wstring> sub = FormatOptionValue(*e);
            for (std::wstring& s : sub)
                pieces.push_back(std::move(s));
        }
        break;
    default:
        RaiseInternalError(84);
    }
    return pieces;
}

} // namespace tarvex
