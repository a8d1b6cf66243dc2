// The option-text word splitter and word-list helpers. Lines are cut at 1022
// characters and words at 1022 characters, each with a warning in the run log.
#include "engine/netlist/cards/word_list.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/solver_globals.h"

#include <cwchar>
#include <string>

namespace tarvex {

namespace {

// Turns option text into doubly linked lists of owned words, and joins, prints and frees such
// lists. The splitter reads one character at a time, collects a word in a builder and stores it as
// a node when a separator or the end of the line arrives. Nodes keep their own copy of the text,
// so the input line need not outlive the list. A joined list is freed once, through its head.
constexpr std::size_t kWordLimit = 1023;
constexpr std::size_t kLineLimit = 1023;
constexpr std::size_t kQuotedWordLimit = 1021;

struct WordListBuilder {
    WordNode* head = nullptr;
    WordNode* tail = nullptr;
    std::wstring word;

    // Storing an empty word does nothing, so runs of separators such as "a ,  b" yield just two
    // words.
    void Store() {
        if (word.empty()) return;
        WordNode* n = new WordNode;
        n->word = SizedWcsdup(word.c_str());
        n->prev = tail;
        if (tail)
            tail->next = n;
        else
            head = n;
        tail = n;
        word.clear();
    }
};

} // namespace

WordNode* LexWordsCommon(SolverGlobalsCommon& g, const wchar_t* line) {
    if (!line || *line == 0 || *line == L'#' || *line == 0x04) return nullptr;
    WordListBuilder b;
    std::size_t taken = 0;
    int depth = 0;
    const wchar_t* p = line;

    // The next character, or a line feed at the end of the text or of the line
    // limit; ESC reads as '['.
    auto take = [&]() -> wchar_t {
        // p stays on the NUL, so further calls keep returning a line feed.
        if (*p == 0) return L'\n';
        // A line of 1022 characters passes unnoticed; a 1023rd triggers the warning. Moving p to
        // the end keeps the warning from repeating.
        if (taken + 1 >= kLineLimit) {
            LogWriteNotice(g, L"Warning: line too long.\n");
            p += std::wcslen(p);
            return L'\n';
        }
        ++taken;
        wchar_t c = *p++;
        return c == 0x1B ? L'[' : c;
    };

    for (;;) {
        wchar_t c = take();
        if (c == L'\n') break;
        if (b.word.size() >= kWordLimit) {
            LogWriteNotice(g, L"Warning: word too long.\n");
            c = L' ';
        }
        if (c == L' ' || c == L'\t') {
            b.Store();
            continue;
        }
        // Other control characters vanish without ending the word, so a carriage return between
        // "ab" and "cd" gives "abcd". Quoted text bypasses this test.
        if (c < 0x1B) continue;
        if (c == L'"' || c == L'\'' || c == L'`') {
            const wchar_t quote = c;
            b.word.push_back(c);
            bool lineEnded = false;
            for (;;) {
                wchar_t q = take();
                if (q == L'\n') {
                    lineEnded = true;
                    break;
                }
                if (q == quote) {
                    b.word.push_back(q);
                    break;
                }
                if (b.word.size() >= kQuotedWordLimit) {
                    // The closing quote is stored at the limit; the rest of the quoted part is dropped.
                    b.word.push_back(quote);
                    // Moves p directly, so dropped characters do not count towards the line limit.
                    // Stopping at a line feed lets the next take() end the line.
                    while (*p && *p != quote && *p != L'\n')
                        ++p;
                    if (*p == quote) ++p;
                    break;
                }
                b.word.push_back(q);
            }
            // An unclosed quote ends the line, and the final Store keeps what was collected.
            if (lineEnded) break;
            continue;
        }
        if (c == L'(' || c == L')') {
            depth += (c == L'(') ? 1 : -1;
            b.word.push_back(c);
            continue;
        }
        if (c == L',') {
            // "v(a,b),c" gives "v(a,b)" and "c". Blanks are handled earlier and split even inside
            // parentheses.
            if (depth <= 0)
                b.Store();
            else
                b.word.push_back(c);
            continue;
        }
        // "a&b" becomes three words, while the '<' in "$<" stays attached to the '$'.
        if ((c == L'&' || c == L';' || c == L'<' || c == L'>') &&
            !(c == L'<' && !b.word.empty() && b.word.back() == L'$')) {
            b.Store();
            b.word.push_back(c);
            b.Store();
            continue;
        }
        b.word.push_back(c);
    }
    b.Store();
    if (!b.head) return new WordNode; // a line without words
    return b.head;
}

template <class T> WordNode* LexWords(SolverGlobals<T>& g, const wchar_t* line) {
    return LexWordsCommon(g, line);
}

template <class T> void PrintWordList(SolverGlobals<T>& g, const WordNode* list) {
    // Skips printing when bit 0 is set and bit 3 is clear: flags 1 print nothing, flags 0, 8 and 9
    // print.
    if ((g.stepFlags & 9u) == 1u) return;
    bool first = true;
    for (const WordNode* n = list; n; n = n->next) {
        if (!n->word) continue;
        if (!first) LogPutUnit(g, L' ');
        LogWriteRaw(g, n->word);
        first = false;
    }
}

WordNode* AppendWordList(WordNode* a, WordNode* b) {
    if (!b) return a;
    if (!a) return b;
    WordNode* t = a;
    while (t->next)
        t = t->next;
    // b's nodes are linked in, not copied, so b must not be freed separately afterwards.
    t->next = b;
    b->prev = t;
    return a;
}

WordNode* PushWord(WordNode* list, const wchar_t* word, std::size_t length) {
    WordNode* n = new WordNode;
    // The length is explicit, so word needs no terminator. Length 0 stores an empty string, which
    // is distinct from the null word of a line without words.
    n->word = SizedWcalloc(length + 1);
    if (length) std::wmemcpy(n->word, word, length);
    n->word[length] = 0;
    return AppendWordList(list, n);
}

void FreeStringList(WordNode* list) {
    FreeSizedTextList(list, &WordNode::word);
}

std::uint8_t IsNumericStartInTempList(SolverGlobalsCommon&, const wchar_t* text) {
    if (!text) return 0;
    text = SkipCardWhite(text);
    // wcschr also finds the terminating NUL, so without the *text test an empty text would count
    // as numeric.
    return (*text && std::wcschr(L"0123456789+-.", *text)) ? 1 : 0;
}

// The template bodies live in this file, so another number type needs its own lines here to link.
template WordNode* LexWords(SolverGlobals<solver_traits::Binary64T>&, const wchar_t*);
template WordNode* LexWords(SolverGlobals<solver_traits::Binary80T>&, const wchar_t*);
template void PrintWordList(SolverGlobals<solver_traits::Binary64T>&, const WordNode*);
template void PrintWordList(SolverGlobals<solver_traits::Binary80T>&, const WordNode*);

} // namespace tarvex
