// Small text rules that several front-end windows share: names of two-port
// parameters, of the standard diode kinds and of device-internal nodes, names
// that begin with digits, brackets and assignments in measurement and parameter
// texts, and escapes of characters beyond Latin-1. The engine core provides the
// rest under these names: WildcardMatch (engine/core/wildcard_match.h),
// StripEnclosingParens (the outer-parentheses strip) and StripSquareBrackets
// (the bracket strip) in engine/core/text_cursor.h, and GetTimeStampString
// (engine/core/run_log.h).
#pragma once

#include "engine/core/dstring.h"

#include <cstdint>

namespace tarvex {

// "S21(" and the like for S, Z, Y and H (any case, digits 1 or 2), and texts
// beginning "Zin(", "Zout(", "Yin(" or "Yout(" (any case).
bool IsTwoPortParamName(const wchar_t* text);
// "silicon", "Rectifier", "FastRecovery" or "Switching" as the whole text, any case.
bool IsStandardDiodeType(const wchar_t* text);
// '#' and a device-internal node word ("collector", "drain", "i1", ...; case
// matters), or "#hi"/"#lo" and one or more digits: names the net-name editor refuses.
bool IsReservedNodeName(const wchar_t* text);
// A text that begins with digits and is a name rather than a number ("2xy" but
// not "2nd", "12k", "12e5" or "12").
bool IsNameStartingWithDigits(const wchar_t* text);

// For a text beginning with one of "{([<": the bracket that closes it, counting
// nesting of that pair only; null when it is never closed or the text begins otherwise.
const wchar_t* MatchingBracket(const wchar_t* text);
// The first '=' that is not part of "==" and does not follow '<' or '>'; null when none.
const wchar_t* FindAssignmentEquals(const wchar_t* text);
// The last character of the value that begins the text in a definition list
// such as "a=1 b={x+1}, c=2"; null when the value is empty.
const wchar_t* ParamValueEnd(const wchar_t* text);
// Tabs become blanks and the blanks around every '=' are removed, in place.
void TidyEquals(wchar_t* text);

// Every character above U+00FE becomes "(U+XXXX)" with its code.
void EscapeNonLatin1(DString& text);

struct TimeStamp {
    std::int64_t seconds = 0;
    std::int32_t milliseconds = 0;
};
// later - earlier, the milliseconds brought into 0-999 by borrowing a second.
TimeStamp TimeDiff(TimeStamp later, TimeStamp earlier);

} // namespace tarvex
