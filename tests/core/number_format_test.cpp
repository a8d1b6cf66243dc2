/*
 * Exercises number reading and writing in both directions: INPevaluate and the Parse functions
 * turn text into values, FormatScaledValue and FormatByteCount turn values into text. Small
 * wrappers feed views to the evaluator, catch its error text and copy formatted output into
 * strings. InterfaceVars carries the settings that change results, so tests build their own and
 * share none. The last test repeats a sample under a process-wide decimal-comma locale, which a
 * scoped object installs and undoes.
 */
#include "engine/core/number_format.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

// posix_spawnp takes the child's environment as an argument; passing environ gives localedef the
// environment of this process.
extern char** environ;

using namespace tarvex;

namespace {

// One text with two expected values, for accept3K4 set and clear: "4k7" is 4700 with it and 4000
// without.
struct EvalCase {
    const wchar_t* text;
    double with3K4;
    double without3K4;
};

double Eval(const InterfaceVars& vars, std::wstring_view text) { return INPevaluate(vars, text.data(), text.size()); }

// Returns the message of the TarvexError that evaluation throws. When nothing is thrown it records
// a failure and returns an empty string, so the caller's comparison fails as well instead of the
// test stopping here.
std::wstring ErrorOf(const InterfaceVars& vars, std::wstring_view text) {
    try {
        Eval(vars, text);
    } catch (const TarvexError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error for the text";
    return {};
}

// The defaults ask for an automatic prefix (0), default digits (-1) and a blank unit, which leaves
// no trailing space in the result. Returning std::wstring gives the caller its own text,
// independent of the local buffer.
std::wstring Scaled(const InterfaceVars& vars, double value, const wchar_t* unit = L" ", wchar_t prefix = 0,
                    int digits = -1) {
    wchar_t out[64];
    return FormatScaledValue(vars, unit, out, prefix, digits, value);
}

} // namespace

TEST(INPevaluate, ScaleSuffixesAndDigitsAfterTheScaleLetter) {
    // M means milli in either case and 1e6 needs the full "meg"; "mil" is 25.4e-6, while the
    // shorter "mi" falls back to milli. With accept3K4, digits after the scale letter continue the
    // fraction, so "2n2" is 2.2e-9. Other trailing letters, as in "10x" or "3.3V", are ignored.
    const EvalCase cases[] = {
        {L"1k", 1e3, 1e3},
        {L"1K", 1e3, 1e3},
        {L"1Meg", 1e6, 1e6},
        {L"1MEG", 1e6, 1e6},
        {L"1M", 1e-3, 1e-3},
        {L"1m", 1e-3, 1e-3},
        {L"1mil", 2.54e-5, 2.54e-5},
        {L"1mi", 1e-3, 1e-3},
        {L"4k7", 4.7e3, 4e3},
        {L"2n2", 2.2e-9, 2e-9},
        {L"4meg7", 4.7e6, 4e6},
        {L"1R5", 1.5, 1.0},
        {L"-4k7", -4.7e3, -4e3},
        {L"1e3k", 1e6, 1e6},
        {L"10x", 10.0, 10.0},
        {L"10uF", 10e-6, 10e-6},
        {L"1kOhm", 1e3, 1e3},
        {L"3.3V", 3.3, 3.3},
        {L"1.5%", 0.015, 0.015},
        {L"5%5", 0.055, 0.05},
        {L"4.7\u00b5", 4.7e-6, 4.7e-6},
        {L"2\u03bc", 2e-6, 2e-6},
        {L"1f", 1e-15, 1e-15},
        {L"1p", 1e-12, 1e-12},
        {L"3G", 3e9, 3e9},
        {L"2t", 2e12, 2e12},
        {L"  12", 12.0, 12.0},
        {L"0x10", 16.0, 16.0},
        {L"\u22125", -5.0, -5.0},
        {L"\u22122k2", -2.2e3, -2e3},
        {L"", 0.0, 0.0},
    };
    // Both flag values are set explicitly, so the table does not depend on the default.
    InterfaceVars on;
    on.accept3K4 = 1;
    InterfaceVars off;
    off.accept3K4 = 0;
    for (const EvalCase& c : cases) {
        // c is a reference into the array, so the pointer difference is the row number.
        SCOPED_TRACE(testing::Message() << "text index " << (&c - cases));
        // EXPECT_DOUBLE_EQ allows a few units in the last place, since multiplying by a scale can
        // round differently from the literal.
        EXPECT_DOUBLE_EQ(Eval(on, c.text), c.with3K4);
        EXPECT_DOUBLE_EQ(Eval(off, c.text), c.without3K4);
    }
    // Infinity and NaN stay out of the table: NaN compares unequal even to itself.
    EXPECT_TRUE(std::isinf(Eval(on, L"inf")));
    EXPECT_TRUE(std::isnan(Eval(on, L"nan")));
    // The hexadecimal exponent is read before the suffix: 0x1p3 is 8, and k makes it 8000.
    EXPECT_DOUBLE_EQ(Eval(on, L"0x1p3k"), 8e3);
}

TEST(INPevaluate, ReadsOnlyTheGivenLength) {
    InterfaceVars vars;
    const wchar_t text[] = L"4k7";
    // The 7 lies past the given length, so the answer is 4000 whatever accept3K4 holds.
    EXPECT_DOUBLE_EQ(INPevaluate(vars, text, 2), 4e3);
    const wchar_t meg[] = L"1meg";
    EXPECT_DOUBLE_EQ(INPevaluate(vars, meg, 3), 1e-3); // "1me": "meg" needs all three letters
}

TEST(INPevaluate, ErrorsNameTheText) {
    // Runs with accept3K4 clear and then set, because the messages must not depend on it.
    for (int flag = 0; flag < 2; ++flag) {
        InterfaceVars vars;
        vars.accept3K4 = static_cast<std::uint8_t>(flag);
        EXPECT_EQ(ErrorOf(vars, L"abc"), L"Numerical value expected here: \"abc\".");
        EXPECT_EQ(ErrorOf(vars, L"1e999"), L"Numerical value out of range: \"1e999\".");
        // The message quotes the whole text, suffix included, with the Unicode minus shown as an
        // ASCII hyphen.
        EXPECT_EQ(ErrorOf(vars, L"\u22121e999k"), L"Numerical value out of range: \"-1e999k\".");
        EXPECT_EQ(ErrorOf(vars, L"k1"), L"Numerical value expected here: \"k1\".");
    }
}

TEST(FormatScaledValue, AutomaticPrefix) {
    InterfaceVars vars;
    EXPECT_EQ(Scaled(vars, 0.0047), L"4.7m");
    EXPECT_EQ(Scaled(vars, 1.5e6), L"1.5M");
    EXPECT_EQ(Scaled(vars, 0.0047, L"s"), L"4.7ms");
    EXPECT_EQ(Scaled(vars, 0.0047, nullptr), L"4.7m");
    EXPECT_EQ(Scaled(vars, 2.2e-5), L"22\u00b5");
    EXPECT_EQ(Scaled(vars, -3300.0), L"-3.3K");
    EXPECT_EQ(Scaled(vars, 1e-13), L"100f");
    EXPECT_EQ(Scaled(vars, 4.7e-10), L"470p");
    EXPECT_EQ(Scaled(vars, 2.5e-8), L"25n");
    EXPECT_EQ(Scaled(vars, 12.5), L"12.5");
    EXPECT_EQ(Scaled(vars, 3e9), L"3G");
    EXPECT_EQ(Scaled(vars, 7e12), L"7T");
    // Beyond the range of T the value is written in exponent form with no prefix.
    EXPECT_EQ(Scaled(vars, 1e16), L"1e+16");
    EXPECT_EQ(Scaled(vars, 0.0), L"0");
    EXPECT_EQ(Scaled(vars, 1.0 / 3.0), L"333.33333m");
    EXPECT_EQ(Scaled(vars, std::numeric_limits<double>::quiet_NaN()), L"nan");
    // LvsMode replaces the micro sign with a plain u; the same 2.2e-5 gave U+00B5 above.
    vars.LvsMode = 1;
    EXPECT_EQ(Scaled(vars, 2.2e-5), L"22u");
}

TEST(FormatScaledValue, DigitsAndExplicitPrefix) {
    InterfaceVars vars;
    // A positive digit count fixes the decimals (1.50K), while -3 asks for three digits in all, so
    // 123456 becomes 123K.
    EXPECT_EQ(Scaled(vars, 1500.0, L" ", 0, 2), L"1.50K");
    EXPECT_EQ(Scaled(vars, 123456.0, L" ", 0, -3), L"123K");
    EXPECT_EQ(Scaled(vars, 0.5, L"V", L'm'), L"500mV");
    EXPECT_EQ(Scaled(vars, 1e-6, L" ", L'u'), L"1u");
    // An explicit prefix overrides the automatic choice, which would have been M here.
    EXPECT_EQ(Scaled(vars, 2e6, L" ", L'K'), L"2000K");
    // A result of 21 characters or more is printed with %g instead.
    EXPECT_EQ(Scaled(vars, 1.0, L" ", 0, 20), L"1");
    // The 64-character output is never overrun by a long unit.
    std::wstring unit(200, L'x');
    std::wstring longResult = Scaled(vars, 1.0, unit.c_str());
    // 63 characters and the terminator fill the buffer in Scaled; the number is kept and the unit
    // is cut.
    EXPECT_EQ(longResult.size(), 63u);
    EXPECT_EQ(longResult.substr(0, 2), L"1x");
}

TEST(FormatByteCount, Units) {
    EXPECT_STREQ(FormatByteCount(0), L"0 bytes");
    EXPECT_STREQ(FormatByteCount(1023), L"1023 bytes");
    EXPECT_STREQ(FormatByteCount(1024), L"1.00 KB");
    EXPECT_STREQ(FormatByteCount(1536), L"1.50 KB");
    // The unit is chosen before rounding: 1048575 is still below 1 MB, and 1023.999 prints as
    // 1024.00.
    EXPECT_STREQ(FormatByteCount(1048575), L"1024.00 KB");
    EXPECT_STREQ(FormatByteCount(1048576), L"1.00 MB");
    EXPECT_STREQ(FormatByteCount(std::uint64_t{1} << 30), L"1.00 GB");
    EXPECT_STREQ(FormatByteCount(std::uint64_t{5} << 29), L"2.50 GB");
    wchar_t small[5];
    // Five units hold four characters and the terminator, so the word "bytes" is cut off.
    EXPECT_STREQ(FormatByteCountInto(1023, small, 5), L"1023");
}

TEST(ParseSV, StandardConversionsWithUnicodeMinus) {
    // Empty text yields 0 instead of an exception, for the integer forms too.
    EXPECT_EQ(ParseDoubleSV(L"", 0), 0.0);
    EXPECT_EQ(ParseDoubleSV(L"2.5", 3), 2.5);
    EXPECT_EQ(ParseDoubleSV(L"\u22122.5", 4), -2.5);
    EXPECT_EQ(ParseDoubleSV(L"  7x", 4), 7.0);
    EXPECT_EQ(ParseDoubleSV(L"1.25e3junk", 3), 1.2); // only the view is read
    // Failures here are standard exceptions, unlike the TarvexError that INPevaluate throws.
    EXPECT_THROW(ParseDoubleSV(L"abc", 3), std::invalid_argument);
    EXPECT_THROW(ParseDoubleSV(L"1e999", 5), std::out_of_range);

    EXPECT_EQ(ParseIntSV(L"", 0), 0);
    EXPECT_EQ(ParseIntSV(L"\u221242", 3), -42);
    EXPECT_EQ(ParseIntSV(L"12.9", 4), 12);
    EXPECT_EQ(ParseIntSV(L"2147483647", 10), 2147483647);
    EXPECT_THROW(ParseIntSV(L"2147483648", 10), std::out_of_range);
    EXPECT_THROW(ParseIntSV(L"x1", 2), std::invalid_argument);

    EXPECT_EQ(ParseInt64SV(L"9223372036854775807", 19), INT64_MAX);
    // The length counts wide characters, so the minus is one and the 19 digits make 20. The
    // magnitude is one more than INT64_MAX and fits only as a negative.
    EXPECT_EQ(ParseInt64SV(L"\u22129223372036854775808", 20), INT64_MIN);
    EXPECT_THROW(ParseInt64SV(L"9223372036854775808", 19), std::out_of_range);
    EXPECT_THROW(ParseInt64SV(L"-", 1), std::invalid_argument);
}

namespace {

// Sets a decimal-comma locale for the whole process. When none is installed,
// one is compiled into a private folder with localedef (a few seconds).
class DecimalCommaLocale {
public:
    // Gives up quietly at each failing step, leaving m_active false so that the test can skip.
    DecimalCommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (Try(name)) return;
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
        char folder[] = "/tmp/tarvex_locale_XXXXXX";
        if (!mkdtemp(folder)) return;
        m_folder = folder;
        std::string target = m_folder + "/de_DE.UTF-8";
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
        pid_t pid;
        if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
            int status = 0;
            // The locale files must be complete before setlocale looks for them. The exit status
            // is not examined; Try judges by the result.
            waitpid(pid, &status, 0);
            // glibc searches LOCPATH for locales, which makes the private folder visible to
            // setlocale.
            setenv("LOCPATH", m_folder.c_str(), 1);
            Try("de_DE.UTF-8");
        }
    }
    // Returns to the C locale before the folder goes. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (!m_folder.empty()) {
            unsetenv("LOCPATH");
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
        }
    }
    bool active() const { return m_active; }

private:
    bool Try(const char* name) {
        if (!std::setlocale(LC_ALL, name)) return false;
        char probe[16];
        // A successful setlocale does not prove that the decimal sign is a comma, so a number is
        // printed and inspected. A locale that fails this probe is undone at once.
        std::snprintf(probe, sizeof probe, "%.1f", 2.5);
        m_active = std::string(probe) == "2,5";
        if (!m_active) std::setlocale(LC_ALL, "C");
        return m_active;
    }
    std::string m_folder;
    bool m_active = false;
};

} // namespace

TEST(NumberLocale, DecimalCommaLocaleChangesNothing) {
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale available";
    InterfaceVars vars;
    EXPECT_DOUBLE_EQ(Eval(vars, L"4.7k"), 4700.0);
    // The comma still ends the number under this locale, so "2,5" reads as 2, not 2.5.
    EXPECT_DOUBLE_EQ(Eval(vars, L"2,5"), 2.0);
    EXPECT_DOUBLE_EQ(Eval(vars, L"1.5e-3"), 1.5e-3);
    EXPECT_EQ(Scaled(vars, 0.0047), L"4.7m");
    EXPECT_EQ(Scaled(vars, 1500.0, L" ", 0, 2), L"1.50K");
    EXPECT_EQ(Scaled(vars, 123456.0, L" ", 0, -3), L"123K");
    EXPECT_STREQ(FormatByteCount(1536), L"1.50 KB");
    EXPECT_EQ(ParseDoubleSV(L"2.5", 3), 2.5);
}
