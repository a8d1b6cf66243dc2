/*
 * Checks a wide-string record of buffer, length and capacity, reading its public fields as well as
 * calling its methods. Tests usually hold the record in an Owned, which empties it at the end of
 * the scope, then compare the text and call ExpectConsistent to see that the three fields still
 * agree. Tables of lambdas put the in-place edits and the formatter through those same two checks.
 * Null and empty text are different states: the first has no buffer, the second has one that holds
 * just a terminator.
 */
#include "engine/core/dstring.h"

#include "engine/core/sized_alloc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tarvex;

namespace {

// Owns a DString for the length of a test.
struct Owned {
    DString d;
    Owned() = default;
    explicit Owned(const wchar_t* text) { d.Set(text); }
    ~Owned() { d.Set(nullptr); }
    // Builds the text from m_len, not from the terminator, so a wrong length shows in the
    // comparison. A null buffer and an empty text both read as empty here; tests that care which
    // it is look at m_str itself.
    std::wstring text() const { return d.m_str ? std::wstring(d.m_str, d.m_len) : std::wstring(); }
};

// The record's invariants: terminator at m_len, capacity holds it, capacity follows the rule.
void ExpectConsistent(const DString& d) {
    if (!d.m_str) {
        EXPECT_EQ(d.m_size, 0u);
        EXPECT_EQ(d.m_len, 0u);
        return;
    }
    // Strictly less, because the terminator needs a slot as well: a capacity of 64 holds at most
    // 63 characters.
    EXPECT_LT(d.m_len, d.m_size);
    EXPECT_EQ(d.m_str[d.m_len], 0);
    // Finds a zero character inside the text, which would make wcslen stop before m_len.
    EXPECT_EQ(std::wcslen(d.m_str), d.m_len);
    EXPECT_EQ(DString::RoundCapacity(d.m_size), d.m_size);
    // m_size counts characters and the block size counts bytes. The block may be larger than asked
    // for, hence no test for equality.
    EXPECT_GE(SizedBlockSize(d.m_str), d.m_size * sizeof(wchar_t));
}

} // namespace

TEST(DString, CapacityRule) {
    const struct {
        std::size_t needed;
        std::uint32_t capacity;
    } cases[] = {{0, 64}, {1, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 256}, {1000, 1024}, {4097, 8192}};
    // Capacities are powers of two from 64 up, and a need that is already one stays as it is: 128
    // gives 128, 129 gives 256.
    for (const auto& c : cases)
        EXPECT_EQ(DString::RoundCapacity(c.needed), c.capacity) << c.needed;

    // The terminator counts towards the need: 63 characters take 64 slots and fit exactly, while
    // 64 characters take 65 and go to 128.
    Owned a(std::wstring(63, L'x').c_str());
    EXPECT_EQ(a.d.m_size, 64u);
    Owned b(std::wstring(64, L'x').c_str());
    EXPECT_EQ(b.d.m_size, 128u);
    Owned c(std::wstring(127, L'x').c_str());
    // The 128th character would leave no slot for the terminator in a capacity of 128, so the
    // buffer grows to 256.
    c.d.AppendChar(L'y');
    EXPECT_EQ(c.d.m_size, 256u);
    EXPECT_EQ(c.d.m_len, 128u);
    ExpectConsistent(c.d);
}

TEST(DString, SetAndEmptyStates) {
    Owned s;
    s.d.Set(L"");
    ASSERT_NE(s.d.m_str, nullptr);
    EXPECT_EQ(s.d.m_len, 0u);
    EXPECT_EQ(s.d.m_size, 64u);
    s.d.Set(L"abc");
    EXPECT_EQ(s.text(), L"abc");
    s.d.Set(nullptr);
    EXPECT_EQ(s.d.m_str, nullptr);
    ExpectConsistent(s.d);

    // A shorter set keeps the capacity; a text from inside the buffer is moved down.
    s.d.Set(std::wstring(200, L'q').c_str());
    s.d.Set(L"hello world");
    // The 200 characters and their terminator rounded up to 256, and the shorter text reuses that
    // buffer.
    EXPECT_EQ(s.d.m_size, 256u);
    s.d.Set(s.d.m_str + 6);
    EXPECT_EQ(s.text(), L"world");
    ExpectConsistent(s.d);
}

TEST(DString, SetNarrowWidensBytesAsLatin1) {
    Owned s;
    // Bytes above 0x7F must widen without a sign: 0xE9 becomes U+00E9, not a negative value.
    EXPECT_STREQ(s.d.SetNarrow("caf\xE9 \xFF"), L"caf\u00E9 \u00FF");
    EXPECT_EQ(s.d.m_len, 6u);
    // The return value can be read as a string even though the record itself now has no buffer.
    EXPECT_STREQ(s.d.SetNarrow(nullptr), L"");
    EXPECT_EQ(s.d.m_str, nullptr);
}

TEST(DString, SetChar) {
    Owned s;
    s.d.SetChar(L'x');
    EXPECT_EQ(s.text(), L"x");
    EXPECT_EQ(s.d.m_size, 64u);
    s.d.Set(std::wstring(100, L'a').c_str());
    s.d.SetChar(L'y');
    EXPECT_EQ(s.text(), L"y");
    EXPECT_EQ(s.d.m_size, 128u);
    // A zero character releases the buffer like Set(nullptr); it does not leave an empty text.
    s.d.SetChar(0);
    EXPECT_EQ(s.d.m_str, nullptr);
}

TEST(DString, AppendPrependAndGrowth) {
    Owned s;
    // Appending nothing to a record without a buffer allocates none, unlike Set with an empty
    // text.
    s.d.Append(nullptr);
    s.d.Append(L"");
    EXPECT_EQ(s.d.m_str, nullptr);
    s.d.Append(L"ab");
    EXPECT_EQ(s.text(), L"ab");

    // A buffer holding an empty text acts like Set.
    Owned e(L"");
    e.d.Append(L"xyz");
    EXPECT_EQ(e.text(), L"xyz");

    // A zero character is ignored; storing it would make m_len count past the first terminator.
    s.d.AppendChar(0);
    s.d.AppendChar(L'c');
    s.d.Prepend(L">>");
    s.d.Prepend(nullptr);
    EXPECT_EQ(s.text(), L">>abc");

    // Appending the record to itself across growth of the buffer.
    std::wstring expected = L">>abc";
    // The source is the buffer being grown, so its text must stay readable until it has been
    // copied. Six doublings take the length from 5 to 320, and 321 slots round up to 512.
    for (int i = 0; i < 6; ++i) {
        s.d.Append(s.d.m_str);
        expected += expected;
    }
    EXPECT_EQ(s.text(), expected);
    EXPECT_EQ(s.d.m_size, 512u);
    ExpectConsistent(s.d);

    s.d.Prepend(std::wstring(300, L'p').c_str());
    EXPECT_EQ(s.d.m_len, 620u);
    EXPECT_EQ(s.d.m_size, 1024u);
    EXPECT_EQ(s.text(), std::wstring(300, L'p') + expected);
    ExpectConsistent(s.d);
}

TEST(DString, InPlaceEdits) {
    using Edit = std::function<void(DString&)>;
    // StripComment cuts at a dollar sign that has a blank before it and a blank or the end after
    // it, and takes the blank too; a$b and $x stay. A semicolon cuts wherever it stands and leaves
    // the blank before it. TrimUnbracket removes brackets only as a pair.
    const struct {
        const wchar_t* in;
        // Erase clamps its count to the text left; position 2 plus 0xFFFFFFFF would wrap to 1 in
        // 32 bits. InsertChar past the end appends, and replacing by zero ends the text at the
        // first match. Case changes cover ASCII and Latin-1 letters with a partner in Latin-1, so
        // the multiplication and division signs, U+00DF, U+00FF and U+0100 stay.
        Edit edit;
        const wchar_t* out;
    } cases[] = {
        {L"r1 a b 1k $ note $ x", [](DString& d) { d.StripComment(); }, L"r1 a b 1k"},
        {L"r1 a b 1k $", [](DString& d) { d.StripComment(); }, L"r1 a b 1k"},
        {L"v1 a$b 0 $x", [](DString& d) { d.StripComment(); }, L"v1 a$b 0 $x"},
        {L"c1 a b 1p ; cap $ x", [](DString& d) { d.StripComment(); }, L"c1 a b 1p "},
        {L";all", [](DString& d) { d.StripComment(); }, L""},
        {L" $ rest", [](DString& d) { d.StripComment(); }, L""},
        {L" \t\u2028 x y \r\n", [](DString& d) { d.TrimLeft(); }, L"x y \r\n"},
        {L" x y \r\n\u2028", [](DString& d) { d.TrimRight(); }, L" x y"},
        {L"\t a\t\tb  \t c \n", [](DString& d) { d.CollapseBlanks(); }, L"a b c"},
        {L"  [v(a)]\t", [](DString& d) { d.TrimUnbracket(); }, L"v(a)"},
        {L" [ab", [](DString& d) { d.TrimUnbracket(); }, L"[ab"},
        {L"ab] ", [](DString& d) { d.TrimUnbracket(); }, L"ab]"},
        {L"[]", [](DString& d) { d.TrimUnbracket(); }, L""},
        {L"[", [](DString& d) { d.TrimUnbracket(); }, L"["},
        {L"abcdef", [](DString& d) { d.Erase(1, 2); }, L"adef"},
        {L"abcdef", [](DString& d) { d.Erase(3, 100); }, L"abc"},
        {L"abcdef", [](DString& d) { d.Erase(2, 0xFFFFFFFFu); }, L"ab"},
        {L"abcdef", [](DString& d) { d.Erase(6, 1); }, L"abcdef"},
        {L"abcdef", [](DString& d) { d.Erase(0, 0); }, L"abcdef"},
        {L"abc", [](DString& d) { d.InsertChar(L'X', 0); }, L"Xabc"},
        {L"abc", [](DString& d) { d.InsertChar(L'X', 2); }, L"abXc"},
        {L"abc", [](DString& d) { d.InsertChar(L'X', 9); }, L"abcX"},
        {L"abc", [](DString& d) { d.InsertChar(0, 1); }, L"abc"},
        {L"a=b=c", [](DString& d) { d.ReplaceChar(L'=', L' '); }, L"a b c"},
        {L"a=b=c", [](DString& d) { d.ReplaceChar(L'=', 0); }, L"a"},
        {L"Ab\u00C0\u00D7\u00DE\u00DF\u0100Z", [](DString& d) { d.ToLower(); },
         L"ab\u00E0\u00D7\u00FE\u00DF\u0100z"},
        {L"aB\u00E0\u00F7\u00FE\u00FF\u0101z", [](DString& d) { d.ToUpper(); },
         L"AB\u00C0\u00F7\u00DE\u00FF\u0101Z"},
    };
    for (const auto& c : cases) {
        Owned s(c.in);
        c.edit(s.d);
        EXPECT_EQ(s.text(), c.out) << "input: " << testing::PrintToString(std::wstring(c.in));
        ExpectConsistent(s.d);
    }
}

TEST(DString, InsertGrowsAtCapacity) {
    Owned s(std::wstring(63, L'a').c_str());
    // 63 characters fill a capacity of 64, so one more needs 65 slots and doubles it. The 53
    // characters after position 10 must move up by one, the terminator with them.
    s.d.InsertChar(L'b', 10);
    EXPECT_EQ(s.d.m_size, 128u);
    EXPECT_EQ(s.text(), std::wstring(10, L'a') + L"b" + std::wstring(53, L'a'));
    ExpectConsistent(s.d);
}

TEST(DString, Searches) {
    Owned s(L"a(b)c(d)");
    EXPECT_EQ(s.d.FindChar(L'(', 0), 1u);
    EXPECT_EQ(s.d.FindChar(L'(', 2), 5u);
    EXPECT_EQ(s.d.FindChar(L'(', 6), DString::npos);
    // A start equal to the length is allowed and finds nothing.
    EXPECT_EQ(s.d.FindChar(L'a', 8), DString::npos);
    // The terminator is not part of the text, so a search for zero does not find it.
    EXPECT_EQ(s.d.FindChar(0, 0), DString::npos);
    EXPECT_EQ(s.d.Find(L"c(d"), 4u);
    EXPECT_EQ(s.d.Find(L"x"), DString::npos);
    EXPECT_EQ(s.d.FindLastChar(L'('), 5u);
    EXPECT_EQ(s.d.FindLastChar(L'z'), DString::npos);

    Owned empty;
    EXPECT_EQ(empty.d.Find(L"a"), DString::npos);
    EXPECT_EQ(empty.d.FindLastChar(L'a'), DString::npos);
    EXPECT_EQ(empty.d.FindChar(L'a', 0), DString::npos);
}

TEST(DString, DetachHandsOverTheBuffer) {
    DString d;
    EXPECT_EQ(d.Detach(), nullptr);
    d.Set(L"keep");
    // The caller now owns the buffer and must release it with SizedFree. The record is back to its
    // state without a buffer, so it needs no Set(nullptr) here.
    wchar_t* buffer = d.Detach();
    EXPECT_EQ(d.m_str, nullptr);
    EXPECT_EQ(d.m_size, 0u);
    EXPECT_EQ(d.m_len, 0u);
    EXPECT_STREQ(buffer, L"keep");
    SizedFree(buffer);
}

TEST(DString, CopyWStringClosesAGap) {
    wchar_t text[] = L"ab--cd";
    // Source and destination overlap, so the copy has to run from front to back; wcscpy is
    // undefined for such ranges.
    CopyWString(text + 2, text + 4);
    EXPECT_STREQ(text, L"abcd");
}

TEST(DString, FormatConversions) {
    // %s, %ls and %b all take wide text. A width is ignored for text but applied to numbers: %10s
    // gives ab, %05d gives 00042. A negative star precision counts as none, hence six decimals.
    // %ld and %lx read 64 bits, and the %d after %ld shows that the arguments stay in step. Null
    // text prints as nothing, and an unfinished or unknown conversion is copied as it stands.
    const struct {
        std::function<void(DString&)> format;
        const wchar_t* expected;
    } cases[] = {
        {[](DString& d) { d.Format(L"[%10s|%ls|%b]", L"ab", L"cd", L"ef"); }, L"[ab|cd|ef]"},
        {[](DString& d) { d.Format(L"%.*f|%.*e", 3, 2.0, 1, 12345.0); }, L"2.000|1.2e+04"},
        {[](DString& d) { d.Format(L"%.*f", -1, 0.5); }, L"0.500000"},
        {[](DString& d) { d.Format(L"%d|%ld|%d", -7, 5000000000LL, 9); }, L"-7|5000000000|9"},
        {[](DString& d) { d.Format(L"%lx|%x|%u", -1LL, -1, -1); }, L"ffffffffffffffff|ffffffff|4294967295"},
        {[](DString& d) { d.Format(L"100%% %05d %.3d", 42, 7); }, L"100% 00042 007"},
        {[](DString& d) { d.Format(L"%c%c", 0x3B1, L'b'); }, L"\u03B1b"},
        {[](DString& d) { d.Format(L"%g %g %G %e", 1e-5, 100000.0, 1e20, 0.0); },
         L"1e-05 100000 1E+20 0.000000e+00"},
        {[](DString& d) { d.Format(L"%8.3f|%.10g|%a", -3.14159, 1.0 / 3, 1.5); },
         L"  -3.142|0.3333333333|0x1.8p+0"},
        {[](DString& d) { d.Format(L"%g %f", 1.0 / 0.0, -1.0 / 0.0); }, L"inf -inf"},
        {[](DString& d) { d.Format(L"%.3lf", 2.5); }, L"2.500"},
        {[](DString& d) { d.Format(L"%s %s", nullptr, L"x"); }, L" x"},
        {[](DString& d) { d.Format(L"end %5"); }, L"end %5"},
        {[](DString& d) { d.Format(L"bad %q!", 3); }, L"bad %q!"},
        {[](DString& d) { d.Format(L""); }, L""},
    };
    for (const auto& c : cases) {
        // Starting from other text shows that Format replaces it, even when the format is empty.
        Owned s(L"old text");
        c.format(s.d);
        EXPECT_EQ(s.text(), c.expected);
        ExpectConsistent(s.d);
    }
}

TEST(DString, FormatHasNoFixedLimits) {
    Owned s;
    const std::wstring literal(3000, L'x');
    s.d.Format((literal + L"%d" + literal).c_str(), 5);
    EXPECT_EQ(s.text(), literal + L"5" + literal);

    // Exact decimal expansion of the double nearest 1e300: 301 digits.
    s.d.Format(L"%.0f", 1e300);
    EXPECT_EQ(s.d.m_len, 301u);
    EXPECT_EQ(s.text().substr(0, 28), L"1000000000000000052504760255");

    const std::wstring longArg(5000, L'y');
    s.d.Format(L"<%s>", longArg.c_str());
    EXPECT_EQ(s.text(), L"<" + longArg + L">");
    ExpectConsistent(s.d);
}

TEST(DString, FormatMayReadItsOwnText) {
    Owned s(L"abc");
    // The arguments point into the buffer that receives the result, so the output must be complete
    // before the old text is overwritten or released.
    s.d.Format(L"%s-%s", s.d.m_str, s.d.m_str);
    EXPECT_EQ(s.text(), L"abc-abc");
    const std::wstring big(100, L'z');
    s.d.Set(big.c_str());
    // Here the result also outgrows the buffer: 200 characters and a terminator against a capacity
    // of 128.
    s.d.Format(L"%s%s", s.d.m_str, s.d.m_str);
    EXPECT_EQ(s.text(), big + big);
    ExpectConsistent(s.d);
}
