// Which line editor a directive line opens: after leading white space, a '.'
// or ',' (a second '.' right after the first is skipped) and a word beginning
// with "step" make a .step line; one beginning with "tran", "ac", "dc",
// "noise", "tf" or "op" an analysis line (so ".options" counts); letters in
// any case. An empty or blank line may start either editor.
#pragma once

#include <string_view>

namespace tarvex {

enum class DirectiveLineKind {
    Empty,    // nothing but white space
    DotStep,  // .step
    Analysis, // .tran .ac .dc .noise .tf .op, and words beginning so
    Other,
};

DirectiveLineKind ClassifyDirectiveLine(std::wstring_view line);

inline bool LineOpensDotStepEditor(std::wstring_view line) {
    const DirectiveLineKind kind = ClassifyDirectiveLine(line);
    return kind == DirectiveLineKind::Empty || kind == DirectiveLineKind::DotStep;
}
inline bool LineOpensSimulationCommandEditor(std::wstring_view line) {
    const DirectiveLineKind kind = ClassifyDirectiveLine(line);
    return kind == DirectiveLineKind::Empty || kind == DirectiveLineKind::Analysis;
}

} // namespace tarvex
