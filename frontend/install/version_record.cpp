/*
 * Extracts single values from small JSON objects and orders version texts. A lookup builds a new
 * reader over the text, which walks forward once with a shared position, each helper consuming
 * what it recognises. Reading from a file loads it whole and then takes the same route. The
 * comparison is independent of the reader and works on the texts in place.
 */
#include "frontend/install/version_record.h"

#include <cstddef>
#include <fstream>
#include <iterator>

namespace tarvex {

namespace {

// A reader of one JSON value at a time; it keeps only what the records need.
class VersionJsonReader {
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit VersionJsonReader(std::string_view text) : m_text(text) {}

    // Reads from the current position and does not rewind, so a reader serves one lookup. Only
    // keys of the outermost object are compared; those of nested objects are passed over.
    std::optional<std::string> ValueOf(std::string_view key) {
        SkipBlanks();
        if (!Take('{')) return std::nullopt;
        std::optional<std::string> found;
        SkipBlanks();
        if (Take('}')) return std::nullopt;
        for (;;) {
            SkipBlanks();
            std::string name;
            if (!String(name)) return std::nullopt;
            SkipBlanks();
            if (!Take(':')) return std::nullopt;
            SkipBlanks();
            std::optional<std::string> value;
            if (!Value(value, 0)) return std::nullopt;
            // The first string or number under the key wins. A null, boolean, object or array
            // leaves found empty, so a later duplicate of the key can still supply the value.
            if (name == key && !found) found = value;
            SkipBlanks();
            // The result is given only at the closing brace, so an object cut off after the wanted
            // key yields none. Text behind the brace is not looked at.
            if (Take('}')) return found;
            if (!Take(',')) return std::nullopt;
        }
    }

private:
    // Value calls itself for each level, so this bounds the stack that deeply nested input can
    // use.
    static constexpr int kMaxNesting = 64;

    void SkipBlanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\r'))
            ++m_at;
    }
    // Moves on only when the character matches; on a mismatch or at the end the position stays, so
    // the caller can try another character.
    bool Take(char c) {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // Appends to out and may leave part of the text there when it returns false, which happens if
    // the closing quote is missing.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') return true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_at >= m_text.size()) return false;
            const char e = m_text[m_at++];
            switch (e) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'u':
                // Version texts are ASCII; other escaped characters are kept as written.
                if (m_at + 4 > m_text.size()) return false;
                out += "\\u";
                out.append(m_text.substr(m_at, 4));
                m_at += 4;
                break;
            // Covers the escaped quote, backslash and slash, which stand for themselves.
            default: out.push_back(e);
            }
        }
        return false;
    }

    // The return value says whether a value could be read; out is filled only for a string or
    // number. An object, array, true, false or null thus gives true with out still empty.
    bool Value(std::optional<std::string>& out, int depth) {
        if (depth > kMaxNesting || m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '"') {
            std::string s;
            if (!String(s)) return false;
            out = std::move(s);
            return true;
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_at;
            SkipBlanks();
            if (Take(close)) return true;
            for (;;) {
                SkipBlanks();
                if (c == '{') {
                    std::string ignored;
                    if (!String(ignored)) return false;
                    SkipBlanks();
                    if (!Take(':')) return false;
                    SkipBlanks();
                }
                // Nested values are parsed just to find where they end, and their content is
                // dropped.
                std::optional<std::string> inner;
                if (!Value(inner, depth + 1)) return false;
                SkipBlanks();
                if (Take(close)) return true;
                if (!Take(',')) return false;
            }
        }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && std::string_view("+-.0123456789eEtruefalsn").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
        // No character was taken, so no value starts here; this also refuses a comma directly
        // before a closing bracket.
        if (m_at == start) return false;
        const std::string_view word = m_text.substr(start, m_at - start);
        // The number stays text, so 1.20 keeps its last zero.
        if (word != "true" && word != "false" && word != "null") out = std::string(word);
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

bool IsVersionDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<std::string> JsonObjectValue(std::string_view json, std::string_view key) {
    return VersionJsonReader(json).ValueOf(key);
}

std::optional<std::string> ReadVersionRecord(const std::filesystem::path& path, std::string_view key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Holds the bytes while the reader's view points at them; the value returned is a copy of its
    // own.
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return JsonObjectValue(text, key);
}

int CompareVersionTexts(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Leading zeros are skipped first, so "1.02" equals "1.2". Of two remaining runs the
        // longer is the larger number, and runs of equal length order like plain text. Nothing is
        // converted to an integer, so long runs cannot overflow. For "17.10" and "17.9" the last
        // runs have lengths 2 and 1, giving 1. A run of zeros shrinks to length 0 and sorts below
        // other numbers.
        if (IsVersionDigit(a[i]) && IsVersionDigit(b[j])) {
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && IsVersionDigit(a[ei])) ++ei;
            while (ej < b.size() && IsVersionDigit(b[ej])) ++ej;
            if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
            const int c = a.substr(i, ei - i).compare(b.substr(j, ej - j));
            if (c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is used up with no difference found, so the one with more left is newer: "1.2.1"
    // comes after "1.2".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace tarvex
