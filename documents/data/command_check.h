// The checks the directive editors run on OK: the command text's first logical
// line read against the grammar of the analysis (chosen by the editor's tab,
// not by the command word) or of .step. The first problem found gives the
// message the editor shows and the token it selects, counted in that line.
#pragma once

#include <cstddef>
#include <string>

namespace tarvex {

struct CommandCheck {
    bool ok = true;
    std::wstring message;
    // The last token read when the problem was found.
    std::size_t caretStart = 0;
    std::size_t caretLength = 0;
};

// Reads the tokens of one line and remembers where the last one stood, so a
// check can select it; Back() gives the last token back.
class CheckedLineReader {
public:
    explicit CheckedLineReader(std::wstring line);
    CheckedLineReader(const CheckedLineReader&) = delete;
    CheckedLineReader& operator=(const CheckedLineReader&) = delete;
    const std::wstring& Command();
    const std::wstring& CommandWord();
    const std::wstring& Output();
    void Back();
    const std::wstring& Token() const { return m_token; }
    CommandCheck Fail(std::wstring message) const;

private:
    void Took(const wchar_t* before);
    std::wstring m_line;
    const wchar_t* m_cursor;
    const wchar_t* m_before = nullptr;
    std::wstring m_token;
    std::size_t m_start = 0;
};

// `analysis` is a kAnalysis* kind of schematic/model/analysis_commands.h; FRA
// commands and kinds without a grammar always pass.
CommandCheck SyntaxIsOK(int analysis, const wchar_t* commandText);

// What the editors ask when the check found fault with the text.
inline constexpr wchar_t kKeepCommandAnyway[] = L"Do you want to continue anyway?";

} // namespace tarvex
