// Device and analysis parameters set by keyword, and the text that reports a
// card error: the card text, a line feed, "* " and the message. Keywords match
// exactly (card texts are lower case by the time they are read).
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// The card text with the message appended on a line of its own ("* " in front
// unless the message begins with '$', '*' or ';'); the message alone for an
// empty text, the text alone for an empty message.
std::wstring INPerrCat(std::wstring_view text, std::wstring_view message);

} // namespace tarvex
