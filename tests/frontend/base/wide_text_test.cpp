// The front end's wide-string helpers and the DString formatting it relies on.
#include "frontend/base/wide_text.h"

#include "engine/core/dstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarvex {
namespace {

std::wstring Formatted(const wchar_t* format, auto... args) {
    DString d;
    d.Format(format, args...);
    // The text is copied out before Set(nullptr) releases the buffer, and a null buffer reads as
    // empty.
    std::wstring out = d.m_str ? d.m_str : L"";
    d.Set(nullptr);
    return out;
}

TEST(FrontEndWideText, FormattingAsTheFrontEndUsesIt) {
    EXPECT_EQ(Formatted(L"%ls=%d", L"x", 5), L"x=5");
    // A field width is ignored for strings but honoured for numbers: 1.234e+03 has 9 characters
    // and gets one blank to fill 10.
    EXPECT_EQ(Formatted(L"%5ls", L"ab"), L"ab");
    EXPECT_EQ(Formatted(L"%.*f", 2, 3.14159), L"3.14");
    EXPECT_EQ(Formatted(L"%10.3e", 1234.0), L" 1.234e+03");
    EXPECT_EQ(Formatted(L"100%%"), L"100%");
    EXPECT_EQ(Formatted(L"%%%5.1f", 2.0), L"%  2.0");
    EXPECT_EQ(Formatted(L"%ld", static_cast<long long>(5000000000LL)), L"5000000000");
}

TEST(FrontEndWideText, CaseAndSignHelpers) {
    EXPECT_EQ(ToLowerMicroAsU(0x00B5), L'u');
    EXPECT_EQ(ToLowerMicroAsU(0x03BC), L'u');
    EXPECT_EQ(ToLowerMicroAsU(L'Q'), L'q');
    EXPECT_EQ(ToUpperLatin1Byte(0x1E9), static_cast<signed char>(0xC9)); // low byte 0xE9
    // The capital of U+00FF lies outside Latin-1, so the byte stays as it is.
    EXPECT_EQ(ToUpperLatin1Byte(0xFF), static_cast<signed char>(0xFF));
    const char* text = "abc\xE9x";
    EXPECT_EQ(StrChrNoCaseNarrow(text, 'B'), text + 1);
    EXPECT_EQ(StrChrNoCaseNarrow(text, 0xC9), text + 3);
    EXPECT_EQ(StrChrNoCaseNarrow(text, 'z'), nullptr);
    EXPECT_TRUE(IsMinusSign(0x2212));
    EXPECT_FALSE(IsMinusSign(L'+'));

    DString d;
    // A DString that was never set is searched like an empty one.
    EXPECT_EQ(FindCharAsText(d, L'a'), DString::npos);
    d.Set(L"banana");
    EXPECT_EQ(FindCharAsText(d, L'n'), 2u);
    d.Set(nullptr);
}

TEST(FrontEndWideText, TrimsAndAlignedTokens) {
    wchar_t text[] = L" \t a b \u2028 ";
    // The result points into the caller's array, past the leading blanks, whereas TrimNarrow
    // changes the array itself so that the text begins at its start.
    EXPECT_STREQ(TrimWhitespacePtr(text), L"a b");
    wchar_t blanks[] = L"   ";
    EXPECT_STREQ(TrimWhitespacePtr(blanks), L"");
    char narrow[] = "\t x y \n";
    TrimNarrow(narrow);
    EXPECT_STREQ(narrow, "x y");

    EXPECT_STREQ(RightAlignToken(5, L"12"), L"   12");
    // A minus sign does not count towards the width: "12" is padded to 5 and the sign is added to
    // that, making 6 characters.
    EXPECT_STREQ(RightAlignToken(5, L"-12"), L"   -12");
    EXPECT_STREQ(RightAlignToken(2, L"  12345 rest"), L"12345 rest");
    // Only the first token is measured: 7 gets three blanks to fill 4, and the rest of the text
    // follows unchanged. A token longer than the width is not cut.
    EXPECT_STREQ(RightAlignToken(4, L" 7 V"), L"   7 V");
}

} // namespace
} // namespace tarvex
