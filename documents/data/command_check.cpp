/*
 * Checks a command text against the grammar of one analysis and reports the first problem with the
 * token to select. SyntaxIsOK cuts the text down to its first logical line, wraps it in a
 * CheckedLineReader and hands that to the check for the analysis. The checks pull tokens one at a
 * time, and Fail describes the token read last, so a check has to fail before it reads on. Where a
 * grammar has optional values, the check reads one token too far and returns it with Back.
 */
#include "documents/data/command_check.h"

#include "documents/data/command_text.h"
#include "engine/core/dstring.h"
#include "engine/core/string_utils.h"
#include "schematic/model/analysis_commands.h"

#include <initializer_list>
#include <utility>

namespace tarvex {

// The cursor points into the reader's own m_line, which is declared before it and so is already
// filled here. Copying the reader would leave the copy's cursor in the other object's text.
CheckedLineReader::CheckedLineReader(std::wstring line) : m_line(std::move(line)), m_cursor(m_line.c_str()) {}

// Works out where the token began from its end, relying on the readers to stop right after its
// last character. In ".tran 5 foo" the cursor stands at 11 after "foo", so the start is 8. At the
// end of the line the token is empty and the start is the line's length.
void CheckedLineReader::Took(const wchar_t* before) {
    m_before = before;
    m_start = static_cast<std::size_t>(m_cursor - m_line.c_str()) - m_token.size();
}

const std::wstring& CheckedLineReader::Command() {
    const wchar_t* before = m_cursor;
    NextCommandToken(&m_cursor, m_token);
    Took(before);
    return m_token;
}

// Used for the first word, because Command skips a leading ',' and ",tran" would then no longer
// pass as a directive.
const std::wstring& CheckedLineReader::CommandWord() {
    const wchar_t* before = m_cursor;
    NextCommandWord(&m_cursor, m_token);
    Took(before);
    return m_token;
}

const std::wstring& CheckedLineReader::Output() {
    const wchar_t* before = m_cursor;
    NextOutputToken(&m_cursor, m_token);
    Took(before);
    return m_token;
}

// Goes back one token and no further. Token and the position for Fail still describe the token
// given back until the next read.
void CheckedLineReader::Back() {
    if (m_before) m_cursor = m_before;
}

CommandCheck CheckedLineReader::Fail(std::wstring message) const {
    CommandCheck check;
    check.ok = false;
    check.message = std::move(message);
    check.caretStart = m_start;
    check.caretLength = m_token.size();
    return check;
}

namespace {

// A "?" is what the forms put in place of an empty field, so it counts as absent.
bool IsMissingToken(const std::wstring& token) { return token.empty() || token == L"?"; }

// Judges by the first character: "10k" and "{x}" are values, "?" is not.
bool IsValueToken(const std::wstring& token) { return LooksNumeric(token.c_str()); }

bool IsOneOfNoCase(const std::wstring& token, std::initializer_list<const wchar_t*> words) {
    for (const wchar_t* word : words)
        if (EqualsNoCase(token.c_str(), word)) return true;
    return false;
}

std::wstring Formatted(const wchar_t* format, const wchar_t* text) { return FormattedWString(format, text); }

std::wstring Numbered(const wchar_t* format, int n) { return FormattedWString(format, n); }

CommandCheck CheckTran(CheckedLineReader& in) {
    if (!IsDotKeyword(in.CommandWord(), L"tran")) return in.Fail(L"Expected \".tran...\"");
    if (!IsValueToken(in.Command())) return in.Fail(L"Missing stop time.");
    // The loop starts on the stop time already read, so that counts as the first of at most four
    // values. Flags may stand between values, and an empty token ends the line.
    for (int values = 0; !in.Token().empty(); in.Command()) {
        if (IsValueToken(in.Token())) {
            if (++values == 5) return in.Fail(L"Too many nummeric arguments.");
        } else if (!IsOneOfNoCase(in.Token(), {L"startup", L"steady", L"nodiscard", L"load", L"uic", L"skipbp"})) {
            return in.Fail(Formatted(L"Unrecognized flag \"%s\"", in.Token().c_str()));
        }
    }
    return {};
}

// After the sweep word the start and stop frequencies must be values: for
// oct, dec and lin they follow the number of points, for a list the first
// frequency is the start and further ones are optional.
CommandCheck CheckAc(CheckedLineReader& in) {
    if (!IsDotKeyword(in.CommandWord(), L"ac")) return in.Fail(L"Expected \".ac...\"");
    // Copied because Command returns a reference to the reader's token, which the next read
    // overwrites.
    const std::wstring sweep = in.Command();
    if (IsMissingToken(sweep)) return in.Fail(L"Missing sweep name(oct, dec, lin, or list)");
    if (!IsOneOfNoCase(sweep, {L"oct", L"dec", L"lin", L"list"}))
        return in.Fail(Formatted(L"Unrecognized sweep \"%s\"", sweep.c_str()));
    if (EqualsNoCase(sweep.c_str(), L"list")) {
        if (!IsValueToken(in.Command())) return in.Fail(L"Missing start frequency.");
        return {};
    }
    // Steps over the number of points. In ".ac oct 1 1k" the 1 is taken as the points and 1k as
    // the start, so the message is about the stop frequency.
    in.Command();
    if (!IsValueToken(in.Command())) return in.Fail(L"Missing start frequency.");
    if (!IsValueToken(in.Command())) return in.Fail(L"Missing stop frequency.");
    return {};
}

CommandCheck CheckDc(CheckedLineReader& in) {
    if (!IsDotKeyword(in.CommandWord(), L"dc")) return in.Fail(L"Expected \".dc...\"");
    for (int n = 1; n <= 3; ++n) {
        // Looks at the current token when called, so it serves both for the first word of a sweep
        // and for the one after oct or dec. A number cannot name a source and counts as missing.
        const auto sourceMissing = [&] {
            const std::wstring& token = in.Token();
            return IsMissingToken(token) || IsValueToken(token);
        };
        const auto sourceMessage = [&] {
            return n == 1 ? std::wstring(L"Missing source name") : Numbered(L"Missing source%d name", n);
        };
        in.Command();
        // The second and third sweeps are optional, so the line may end here once a sweep is
        // complete.
        if (n > 1 && in.Token().empty()) return {};
        if (sourceMissing()) return in.Fail(sourceMessage());
        if (IsOneOfNoCase(in.Token(), {L"oct", L"dec"})) {
            in.Command();
            if (sourceMissing()) return in.Fail(sourceMessage());
        }
        if (EqualsNoCase(in.Command().c_str(), L"list")) {
            if (!IsValueToken(in.Command()))
                return in.Fail(n == 1 ? std::wstring(L"Missing list value")
                                      : Numbered(L"Missing list value for source%d.", n));
            while (IsValueToken(in.Command())) {
            }
            // The token that ended the list is the next sweep's first word, or the end of the
            // line, and the next round must read it again.
            in.Back();
            continue;
        }
        if (!IsValueToken(in.Token()))
            return in.Fail(n == 1 ? std::wstring(L"Missing start value")
                                  : Numbered(L"Missing start value for source%d.", n));
        if (!IsValueToken(in.Command()))
            return in.Fail(n == 1 ? std::wstring(L"Missing stop value.")
                                  : Numbered(L"Missing stop value for source%d.", n));
        // The increment is optional. In ".dc V1 0 5 V2 0 1" the read after 5 yields V2, which goes
        // back and becomes the second source.
        if (!IsValueToken(in.Command())) in.Back();
    }
    return {};
}

CommandCheck CheckNoise(CheckedLineReader& in) {
    if (!IsDotKeyword(in.CommandWord(), L"noise")) return in.Fail(L"Expected \".noise...\"");
    // Output keeps "V(out, ref)" in one piece; Command would stop at the '(' and take "out" for
    // the input.
    if (IsMissingToken(in.Output())) return in.Fail(L"Expected output.");
    if (IsMissingToken(in.Command())) return in.Fail(L"Expected input.");
    // A line that ends after the input passes, since the sweep is checked just when one of the
    // four words opens it.
    const std::wstring sweep = in.Command();
    if (IsOneOfNoCase(sweep, {L"oct", L"dec", L"lin"})) {
        if (!IsValueToken(in.Command())) return in.Fail(L"Expected number of points.");
        if (!IsValueToken(in.Command())) return in.Fail(L"Expected start frequency.");
        if (!IsValueToken(in.Command())) return in.Fail(L"Expected stop frequency.");
    } else if (EqualsNoCase(sweep.c_str(), L"list")) {
        if (!IsValueToken(in.Command())) return in.Fail(L"Expected frequency after list.");
    }
    return {};
}

CommandCheck CheckTf(CheckedLineReader& in) {
    if (!IsDotKeyword(in.CommandWord(), L"tf")) return in.Fail(L"Expected \".tf...\"");
    if (IsMissingToken(in.Output())) return in.Fail(L"Expected output.");
    if (IsMissingToken(in.Command())) return in.Fail(L"Expected source.");
    return {};
}

CommandCheck CheckOp(CheckedLineReader& in) {
    if (!IsDotKeyword(in.CommandWord(), L"op")) return in.Fail(L"Expected \".op\"");
    // A comment was cut off with the logical line, so ".op ; note" passes.
    if (!in.Command().empty()) return in.Fail(Formatted(L"Unexpected text after .op: %s", in.Token().c_str()));
    return {};
}

} // namespace

CommandCheck SyntaxIsOK(int analysis, const wchar_t* commandText) {
    // A null text gives an empty line, which fails at the command word in the checks below.
    CheckedLineReader in(FirstLogicalLine(commandText));
    switch (analysis) {
    case kAnalysisTran: return CheckTran(in);
    case kAnalysisAc: return CheckAc(in);
    case kAnalysisDc: return CheckDc(in);
    case kAnalysisNoise: return CheckNoise(in);
    case kAnalysisTf: return CheckTf(in);
    case kAnalysisOp: return CheckOp(in);
    default: return {};
    }
}

} // namespace tarvex
