// Bracket matching on card texts.
#pragma once

namespace tarvex {

// p holds an opening bracket of the pair list "{}()[]<>"; returns the position
// of the bracket that closes it, counting nesting of the same pair only.
// Reaching the end of the text raises "Missing closing '{:c}' in \"{:s}\"".
const wchar_t* MatchClosingBracket(const wchar_t* p);

} // namespace tarvex
