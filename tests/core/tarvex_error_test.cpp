/*
 * Checks the error helpers by the exact text they yield: formatted messages, the internal error
 * wording, conversion between wide text and UTF-8, texts looked up by number, and the shortening
 * of long quotes. Message tests pass a callable to MessageOf, which runs it, catches the
 * TarvexError and hands back its text. The other tests call the converters and lookups directly,
 * and no state passes from one test to the next.
 */
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

using namespace tarvex;

namespace {

// Only TarvexError is caught; an exception of another type leaves this function. The text is
// returned by value because the exception object ends with its handler.
template <class F> std::wstring MessageOf(F&& raise) {
    try {
        raise();
    } catch (const TarvexError& e) {
        return e.message();
    }
    // ADD_FAILURE records the failure and carries on, so a value can still be returned; FAIL()
    // would not compile in a non-void function.
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

} // namespace

TEST(TarvexError, RaiseFamilyFormatsArguments) {
    EXPECT_EQ(MessageOf([] { RaiseTarvexErrorStr(L"Couldn't find .STEP source: {:s}", std::wstring(L"v1")); }),
              L"Couldn't find .STEP source: v1");
    // Text without arguments still goes through the formatter, so a literal brace has to be
    // doubled.
    EXPECT_EQ(MessageOf([] { RaiseTarvexError(L"a {{b}} c"); }), L"a {b} c");
    EXPECT_EQ(MessageOf([] { RaiseTarvexErrorInt(L"bits {:d}", 33); }), L"bits 33");
    EXPECT_EQ(MessageOf([] { RaiseTarvexErrorStrStr(L"{:s}-{:s}", L"x", L"y"); }), L"x-y");
    EXPECT_EQ(MessageOf([] { RaiseTarvexErrorStrDouble(L"{:s}={:g}", L"r", 1.5e3); }), L"r=1500");
    EXPECT_EQ(MessageOf([] { RaiseTarvexErrorStrDouble(L"{:s}={:g}", L"r", 1.5e3L); }), L"r=1500");
    EXPECT_EQ(MessageOf([] { RaiseTarvexErrorInLine(L"{:s} in line:\n\"{:s}\"", L"Bad", L"b1 a 0 v=") ; }),
              L"Bad in line:\n\"b1 a 0 v=\"");
    EXPECT_EQ(MessageOf([] { RaiseTarvexErrorArgs(L"{} {:c} {}", 7u, L'x', 2.5); }), L"7 x 2.5");
    // An empty format must still throw, or MessageOf would record a failure.
    EXPECT_EQ(MessageOf([] { RaiseTarvexError(L""); }), L"");
}

TEST(TarvexError, MalformedFormatThrowsTheFormattersOwnError) {
    // The replacement field is never closed. A handler for TarvexError alone would miss the
    // resulting error.
    EXPECT_THROW(RaiseTarvexErrorInt(L"{:s", 1), fmt::format_error);
}

TEST(TarvexError, InternalErrorText) {
    std::wstring m = MessageOf([] { RaiseInternalError(39); });
    std::wstring firstLine = m.substr(0, m.find(L'\n'));
    EXPECT_EQ(firstLine, std::wstring(23, L' ') + L"--- Internal Error 39 ---");
    // The remainder begins with the newline, as firstLine stops just before it.
    EXPECT_EQ(m.substr(firstLine.size()),
              L"\nPlease report this problem with all required files to duplicate the crash\n"
              L"to the e-mail address on the Help=>About Tarvex Nova dialog box\n");
}

TEST(TarvexError, WhatIsUtf8OfEachMessage) {
    TarvexError a(L"25°C");
    TarvexError b(L"other");
    // The literal is split because a hex escape takes every hex digit that follows: \xB0C would be
    // read as one escape.
    EXPECT_STREQ(a.what(), "25\xC2\xB0" "C");
    EXPECT_STREQ(b.what(), "other");
    std::exception& base = a;
    // Asked again after b.what(), so a buffer shared between the two errors would show "other"
    // here.
    EXPECT_STREQ(base.what(), "25\xC2\xB0" "C");
}

TEST(TarvexError, UnrepresentableCharactersBecomeReplacement) {
    std::wstring lone(1, static_cast<wchar_t>(0xD800));
    EXPECT_EQ(WideToUtf8(lone), "\xEF\xBF\xBD");
    // 0xD83D and 0xDE00 combine to U+1F600, which takes four bytes in UTF-8.
    std::wstring pair{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(WideToUtf8(pair), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide("4.7\xC2\xB5" "F"), L"4.7\u00B5F");
    EXPECT_EQ(Utf8ToWide("\xC2"), L"\uFFFD");
}

TEST(SPerror, Texts) {
    struct Case {
        int code;
        std::wstring_view text;
    } cases[] = {
        {2, L"Device already exists, existing one being used"},
        {3, L"No such device"},
        {4, L"No such model"},
        {5, L"No such parameter on this device"},
        {6, L"parameter value out of range or the wrong type"},
        {7, L"Matrix can't be decomposed as is"},
        {8, L"Matrix is singular"},
        {9, L"Iteration limit reached"},
        {12, L"Canceled per user request"},
        {13, L"Trouble releasing nodesets"},
        {1, L"Internal Error"},
        {10, L"Internal Error"},
        {11, L"Internal Error"},
        {14, L"Internal Error"},
        {-3, L"Internal Error"},
    };
    for (const Case& c : cases) EXPECT_EQ(SPerror(c.code), c.text) << c.code;
    EXPECT_EQ(SPerror(12).size(), 25u);
    EXPECT_EQ(SPerror(10).size(), 14u);
    // Code 0 yields a view with null data, which a caller can tell apart from the fallback text of
    // unlisted codes.
    EXPECT_EQ(SPerror(0).data(), nullptr);
    EXPECT_EQ(SPerror(0).size(), 0u);
}

TEST(QuotedForMessage, LongTextsAreCutAroundTheirFocus) {
    const std::wstring digits = [] {
        std::wstring s;
        for (int i = 0; i < 500; ++i)
            s += static_cast<wchar_t>(L'0' + i % 10);
        return s;
    }();
    struct Case {
        std::size_t length, focus;
        std::wstring expected;
    };
    // The window is 200 characters, starting 100 before the focus but kept inside the text: focus
    // 90 starts at 0, focus 250 at 150, and focus 480 at 300 instead of 380. Dots mark only the
    // sides where text was dropped.
    const Case cases[] = {
        {200, 0, digits.substr(0, 200)},
        {201, 0, digits.substr(0, 200) + L"..."},
        {500, 90, digits.substr(0, 200) + L"..."},
        {500, 250, L"..." + digits.substr(150, 200) + L"..."},
        {500, 480, L"..." + digits.substr(300, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedForMessage(std::wstring_view(digits).substr(0, c.length), c.focus), c.expected)
            << c.length << " " << c.focus;
    // A surrogate pair of text read as UTF-16 is never split.
    const std::wstring pair = std::wstring(199, L'a') + L"\xD83D\xDE00" + L"b";
    // The pair fills units 199 and 200, so a cut at 200 would fall between its halves; it moves
    // back to 199.
    EXPECT_EQ(QuotedForMessage(pair), std::wstring(199, L'a') + L"...");
}
