// The .plt writer and reader. Every count read from a file is bounded by what
// the file holds; a file that does not read cleanly changes nothing.
#include "waveform/plot/plot_settings_file.h"

#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_view_model.h"

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Larger files are no settings this program wrote.
constexpr std::uintmax_t kPlotSettingsMaxBytes = 64u << 20;
// More panes than this in one section is not a file of this program.
constexpr int kPlotSettingsMaxPanes = 4096;

// A multiplier of 0 is written as '_', because a NUL character would end the line when SplitLines
// reads it back. ReadAxis and ReadScaling turn '_' into 0 again.
std::wstring MultText(int mult) { return std::wstring(1, mult == 0 ? L'_' : static_cast<wchar_t>(mult)); }

// Fifteen significant digits for annotation coordinates, which skip the shorter form
// PlotSettingsNumber tries first.
std::wstring Precise(double v) { return fmt::sprintf(L"%.15g", v); }

// Field order is low, grid, high, not low, high, grid; ReadScaling depends on it. The caller
// writes the key, and for other units the quoted unit, in front.
std::wstring ScalingText(const AxisInfo& info) {
    return L"('" + MultText(info.m_mult) + L"'," + std::to_wstring(info.m_log) + L"," +
           std::to_wstring(info.m_logLinearTicks ? 1 : 0) + L"," + std::to_wstring(info.m_ndigits) + L"," +
           PlotSettingsNumber(info.m_low) + L"," + PlotSettingsNumber(info.m_grid) + L"," +
           PlotSettingsNumber(info.m_high) + L")\n";
}

// Has the same low, grid, high order as ScalingText but no log fields. The result must keep
// matching the pattern in ReadAxis.
std::wstring AxisLine(const wchar_t* key, int mult, int digits, double low, double grid, double high) {
    return std::wstring(L"      ") + key + L": ('" + MultText(mult) + L"'," + std::to_wstring(digits) + L"," +
           PlotSettingsNumber(low) + L"," + PlotSettingsNumber(grid) + L"," + PlotSettingsNumber(high) + L")\n";
}

// Zero is left out: the reader starts from a fresh PaneState, where these fields are 0, so a
// missing line reads back as the same value.
void AppendFlag(std::wstring& out, const wchar_t* key, int value) {
    if (value != 0) out += std::wstring(L"      ") + key + L": " + std::to_wstring(value) + L"\n";
}

void AppendNumber(std::wstring& out, const wchar_t* key, double value) {
    if (value != 0.0) out += std::wstring(L"      ") + key + L": " + PlotSettingsNumber(value) + L"\n";
}

// One line per graphic, colour before line type, with the unit in quotes. ReadGraphic takes the
// numbers in this order and appends, so the list order survives.
void AppendGraphics(std::wstring& out, const wchar_t* key, const std::vector<sAnnoGraphic>& list) {
    for (const sAnnoGraphic& g : list)
        out += std::wstring(L"      ") + key + L": \"" + g.m_units + L"\" " + std::to_wstring(g.m_color) + L" " +
               std::to_wstring(g.m_lineType) + L" (" + Precise(g.m_pt[0].x) + L"," + Precise(g.m_pt[0].y) + L") (" +
               Precise(g.m_pt[1].x) + L"," + Precise(g.m_pt[1].y) + L")\n";
}

// A trace's text between double quotes, a double quote of it doubled, so that
// blanks and quotes inside an expression come back as they were.
std::wstring QuotedTraceText(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        // The text a"b becomes "a""b"; ReadTraces folds the pair back into one quote.
        if (c == L'"') out += L'"';
        out += c;
    }
    return out + L"\"";
}

// Writes one pane as "key: value" lines between braces. Both braces must come first on their lines
// apart from blanks, since the reader counts panes by them. There is no newline after the closing
// brace: PlotSettingsSection adds a comma or just the line end.
std::wstring PaneBlock(const PaneState& p) {
    std::wstring out = L"   {\n      traces: " + std::to_wstring(p.m_traces.size());
    // Flags are written as a signed number, so a set bit 31 gives a negative one: 0x80000000 is
    // written as -2147483648, and ReadTraces wraps it back to the same bits.
    for (const sTrace& t : p.m_traces)
        out += L" {" + std::to_wstring(static_cast<std::int32_t>(t.flags)) + L"," + std::to_wstring(t.axis) + L"," +
               QuotedTraceText(t.Text()) + L"}";
    out += L"\n";
    if (!p.m_parametric.empty()) out += L"      Parametric: \"" + p.m_parametric + L"\"\n";
    out += AxisLine(L"X", p.m_xMult, p.m_xNdigits, p.m_xLow, p.m_xGrid, p.m_xHigh);
    out += AxisLine(L"Y[0]", p.m_yMult[0], p.m_yNdigits[0], p.m_yLow[0], p.m_yGrid[0], p.m_yHigh[0]);
    out += AxisLine(L"Y[1]", p.m_yMult[1], p.m_yNdigits[1], p.m_yLow[1], p.m_yGrid[1], p.m_yHigh[1]);
    // Remembered scalings are found again by unit, not by slot number. Volts and amperes have
    // their own keys, other units carry their text, and free slots are skipped.
    for (const AxisInfo& info : p.m_savedScaling) {
        if (EqualsNoCaseSV(info.m_units, L"V"))
            out += L"      Volts: " + ScalingText(info);
        else if (EqualsNoCaseSV(info.m_units, L"A"))
            out += L"      Amps: " + ScalingText(info);
        else if (info.m_units != kFreeScalingUnit)
            out += L"      Units: \"" + info.m_units + L"\" " + ScalingText(info);
    }
    // Written even when all three are 0, and with all three numbers, because the reader refuses a
    // Log line with fewer.
    out += L"      Log: " + std::to_wstring(p.m_xLog) + L" " + std::to_wstring(p.m_yLog[0]) + L" " +
           std::to_wstring(p.m_yLog[1]) + L"\n";
    AppendFlag(out, L"LargePixels", p.m_largePixels);
    AppendFlag(out, L"GridStyle", p.m_gridStyle);
    // Only the flags that belong to the representation are saved: real and imaginary part for 2
    // (Cartesian), magnitude, phase and group delay for the others.
    if (p.m_representation == 2) {
        AppendFlag(out, L"PltReal", p.m_pltReal);
        AppendFlag(out, L"PltImag", p.m_pltImag);
    } else {
        AppendFlag(out, L"PltMag", p.m_pltMag);
        // The alternative phase setting shares the line of the phase flag, so it is saved only
        // while the phase is shown.
        if (p.m_pltPhase != 0)
            out += L"      PltPhi: " + std::to_wstring(p.m_pltPhase) + L" " + std::to_wstring(p.m_pltPhaseAlt) + L"\n";
        AppendFlag(out, L"PltDel", p.m_pltGroupDelay);
    }
    AppendFlag(out, L"Representation", p.m_representation);
    // 2 is the default in PaneState, so here it is 2, not 0, that can be left out.
    if (p.m_nEyePeriods != 2) out += L"      NeyeDiagPeriods: " + std::to_wstring(p.m_nEyePeriods) + L"\n";
    AppendFlag(out, L"EyeDiagram", p.m_eyeDiagram);
    AppendNumber(out, L"EyeBaudRate", p.m_eyeBaudRate);
    AppendNumber(out, L"EyeDiagDelay", p.m_eyeDelay);
    AppendNumber(out, L"TeyeStart", p.m_eyeStart);
    AppendNumber(out, L"TeyeEnd", p.m_eyeEnd);
    AppendGraphics(out, L"Line", p.m_annoLines);
    AppendGraphics(out, L"Arrow", p.m_annoArrows);
    AppendGraphics(out, L"Circle", p.m_annoCircles);
    AppendGraphics(out, L"Rectangle", p.m_annoRects);
    // Colour and justification share one number: colour 1 with justification 16 gives 1 + 256 * 16
    // = 4097, which ReadText splits again. The text comes last, after a semicolon, and runs to the
    // end of the line.
    for (const sAnnoText& t : p.m_annoTexts)
        out += L"      Text: \"" + t.m_units + L"\" " +
               std::to_wstring(static_cast<std::uint32_t>(t.m_color) + 256u * static_cast<std::uint32_t>(t.m_justify)) +
               L" (" + Precise(t.m_pt.x) + L"," + Precise(t.m_pt.y) + L") ;" + t.m_text + L"\n";
    return out + L"   }";
}

// The Unicode line separator 0x2028 counts as a blank here, although SplitLines does not cut at
// it.
bool IsLineBlank(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == L' ' || c == 0x2028; }

// Cuts at line feed, carriage return and NUL and drops empty pieces, so CR LF gives no extra line.
// The views point into text, which must outlive them. ReplacePlotSettingsSection reads line[0]
// unchecked and relies on no line being empty.
std::vector<std::wstring_view> SplitLines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    std::size_t start = 0;
    // Runs one step past the last character, so that a final line without a line end is also
    // added.
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] != L'\n' && text[k] != L'\r' && text[k] != 0) continue;
        if (k > start) lines.push_back(text.substr(start, k - start));
        start = k + 1;
    }
    return lines;
}

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && IsLineBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsLineBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A scanf of the C locale's numbers over a wide text: %c one character, %d and
// %u integers, %g doubles (each skipping blanks first), a blank any run of
// blanks, other characters themselves. Returns the fields assigned.
class PlotFieldScanner {
public:
    explicit PlotFieldScanner(std::wstring_view text) : m_text(text) {}

    // Stops at the first mismatch and returns the fields read up to there; callers compare that
    // count with what they need. Numbers are appended to the vector, while a %c goes to character
    // and adds to the count only. A mismatch after the last field does not lower the count, so a
    // missing closing bracket is accepted.
    int Scan(std::wstring_view pattern, std::vector<double>& numbers, wchar_t* character = nullptr) {
        int fields = 0;
        for (std::size_t k = 0; k < pattern.size(); ++k) {
            const wchar_t p = pattern[k];
            if (p == L' ') {
                SkipBlanks();
            } else if (p == L'%' && k + 1 < pattern.size()) {
                const wchar_t kind = pattern[++k];
                if (kind == L'c') {
                    // Unlike the numbers, %c skips no blanks: a blank between the quotes is itself
                    // a multiplier, the default one of AxisInfo.
                    if (m_at >= m_text.size() || !character) return fields;
                    *character = m_text[m_at++];
                } else {
                    SkipBlanks();
                    // Every kind but %c and %g is read as a signed integer, so %u accepts a minus
                    // sign too and ReadText checks the range itself.
                    std::optional<double> v = kind == L'g' ? ReadDouble() : ReadInteger();
                    if (!v) return fields;
                    numbers.push_back(*v);
                }
                ++fields;
            } else {
                if (m_at >= m_text.size() || m_text[m_at] != p) return fields;
                ++m_at;
            }
        }
        return fields;
    }

private:
    void SkipBlanks() {
        while (m_at < m_text.size() && IsLineBlank(m_text[m_at]))
            ++m_at;
    }
    // Gathers at most 64 characters that could belong to a number; std::from_chars then decides
    // where it really ends. In "5-3" all three are gathered, but only the 5 is consumed. The
    // letters admitted for reals let "inf" and "nan" through.
    std::string NumberBytes(bool real) const {
        std::string bytes;
        for (std::size_t k = m_at; k < m_text.size() && bytes.size() < 64; ++k) {
            const wchar_t c = m_text[k];
            const bool ok = (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' ||
                            (real && (c == L'.' || c == L'e' || c == L'E' || c == L'i' || c == L'n' ||
                                      c == L'f' || c == L'a' || c == L'I' || c == L'N' || c == L'F' || c == L'A'));
            if (!ok) break;
            bytes.push_back(static_cast<char>(c));
        }
        return bytes;
    }
    std::optional<double> ReadDouble() {
        std::string bytes = NumberBytes(true);
        // std::from_chars does not accept a leading plus sign, so it is stepped over. The end is
        // still measured from the start of bytes, which counts the sign as consumed.
        const std::size_t skip = !bytes.empty() && bytes[0] == '+' ? 1 : 0;
        double v = 0.0;
        const auto [end, ec] = std::from_chars(bytes.data() + skip, bytes.data() + bytes.size(), v);
        // For a number out of range std::from_chars leaves v at 0 but moves end past the digits,
        // so 1e999 reads as 0 and the scan goes on.
        if (ec != std::errc() && ec != std::errc::result_out_of_range) return std::nullopt;
        m_at += static_cast<std::size_t>(end - bytes.data());
        return v;
    }
    std::optional<double> ReadInteger() {
        std::string bytes = NumberBytes(false);
        const std::size_t skip = !bytes.empty() && bytes[0] == '+' ? 1 : 0;
        long long v = 0;
        const auto [end, ec] = std::from_chars(bytes.data() + skip, bytes.data() + bytes.size(), v);
        // Unlike a real, an integer too large for long long counts as a failed field and ends the
        // scan.
        if (ec != std::errc()) return std::nullopt;
        m_at += static_cast<std::size_t>(end - bytes.data());
        return static_cast<double>(v);
    }

    std::wstring_view m_text;
    // Next unread character. It moves only past what was matched, so a failed number leaves it at
    // that number's start.
    std::size_t m_at = 0;
};

// Keeps the cast within the range of int, outside which it would be undefined. The negated test
// also catches NaN: NaN and values below the range give 0, while 3e9 gives 2147483647.
int ToInt(double v) {
    if (!(v >= -2147483648.0)) return 0;
    return v > 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

// The text between the first two double quotes and what follows the second;
// nothing when the value has fewer than two.
bool SplitQuoted(std::wstring_view value, std::wstring_view& quoted, std::wstring_view& rest) {
    const std::size_t a = value.find(L'"');
    if (a == std::wstring_view::npos) return false;
    const std::size_t b = value.find(L'"', a + 1);
    if (b == std::wstring_view::npos) return false;
    quoted = value.substr(a + 1, b - a - 1);
    rest = value.substr(b + 1);
    return true;
}

// Fills the caller's state from the section of one plot. Read follows the lines and braces, Apply
// separates window keys from pane keys, and ApplyPaneKey sets the fields. State and plot name are
// held by reference and must outlive the reader. The state is filled as lines are read, so after
// an error it may be half set; ReadPlotSettings clears it then.
class PlotSettingsReader {
public:
    PlotSettingsReader(RawViewState& state, std::wstring_view plotName) : m_state(state), m_plotName(plotName) {}

    // Returns an empty text on success, else the message to show. Lines before the wanted header
    // are skipped, and the brace that closes the section ends the reading, so later sections are
    // not looked at.
    std::wstring Read(std::wstring_view text) {
        const std::wstring header = L"[" + std::wstring(m_plotName) + L"]";
        bool found = false, otherSection = false;
        int depth = 0, pane = 0;
        for (std::wstring_view line : SplitLines(text)) {
            if (!found) {
                // Compared as a whole line, ignoring case, before leading blanks are removed: an
                // indented header does not match.
                if (EqualsNoCaseSV(line, header))
                    found = true;
                else if (!line.empty() && line[0] == L'[')
                    otherSection = true;
                continue;
            }
            while (!line.empty() && IsLineBlank(line.front()))
                line.remove_prefix(1);
            if (!line.empty() && line[0] == L'{') {
                ++depth;
                continue;
            }
            if (!line.empty() && line[0] == L'}') {
                // pane counts closed blocks. With two panes, depth goes 1, 2, 1, 2, 1, 0 while
                // pane goes 0, 0, 1, 1, 2, 3. Only the first character is looked at, so the comma
                // after a pane's brace does no harm.
                ++pane;
                if (--depth <= 0) break;
                continue;
            }
            // Splits at the first colon only, so further colons in a trace expression or an
            // annotation text stay in the value.
            const std::size_t colon = line.find(L':');
            if (colon == std::wstring_view::npos) continue;
            const std::wstring_view key = Trim(line.substr(0, colon));
            std::wstring_view value = line.substr(colon + 1);
            while (!value.empty() && (IsLineBlank(value.front()) || value.front() == L':'))
                value.remove_prefix(1);
            if (!Apply(key, value, depth, pane)) return kPlotSettingsSyntaxError;
        }
        // Panes exist only once a valid Npanes line was read, so a section without one is a syntax
        // error.
        if (!m_state.m_panes.empty()) return L"";
        // The message naming the plot is for files that hold sections of other plots only; a text
        // without any section header is reported as a syntax error.
        if (otherSection && !found) return fmt::sprintf(kNoPlotSettingFor, std::wstring(m_plotName));
        return kPlotSettingsSyntaxError;
    }

private:
    // False on a syntax error.
    bool Apply(std::wstring_view key, std::wstring_view value, int depth, int pane) {
        // Window keys count only inside the outer braces and before the first pane block has
        // closed. Unknown ones are ignored.
        if (depth == 1 && pane == 0) {
            if (EqualsNoCaseSV(key, L"Npanes")) {
                if (m_sawCount) return true; // a second count in one section is ignored
                m_sawCount = true;
                std::vector<double> n;
                PlotFieldScanner(value).Scan(L"%d", n);
                // A missing or unreadable number becomes 0 and is refused by the range test,
                // before any pane is allocated.
                const int count = n.empty() ? 0 : ToInt(n[0]);
                if (count < 1 || count > kPlotSettingsMaxPanes) return false;
                m_state.m_panes.assign(static_cast<std::size_t>(count), PaneState{});
            } else if (EqualsNoCaseSV(key, L"Active Pane")) {
                std::vector<double> n;
                PlotFieldScanner(value).Scan(L"%d", n);
                m_state.m_activePane = n.empty() ? 0 : ToInt(n[0]);
            }
            return true;
        }
        // Keys of panes beyond the announced count are ignored, as are pane keys met before
        // Npanes, when the list is still empty.
        if (pane < 0 || pane >= static_cast<int>(m_state.m_panes.size())) return true;
        return ApplyPaneKey(m_state.m_panes[static_cast<std::size_t>(pane)], key, value);
    }

    // Parses a count followed by {flags,axis,"text"} groups, moving at through the line. Each
    // round consumes at least one character or stops, so a huge count costs no more than the line
    // is long. Unreadable numbers become 0, and the result is always true.
    static bool ReadTraces(PaneState& p, std::wstring_view value) {
        std::size_t at = 0;
        auto skip = [&](std::wstring_view set) {
            while (at < value.size() && set.find(value[at]) != std::wstring_view::npos)
                ++at;
        };
        // Returns the text up to the next stop character and leaves that character unread; the
        // following skip removes it.
        auto token = [&](std::wstring_view stops) {
            const std::size_t from = at;
            while (at < value.size() && stops.find(value[at]) == std::wstring_view::npos)
                ++at;
            return value.substr(from, at - from);
        };
        skip(L" \t");
        std::vector<double> n;
        PlotFieldScanner(token(L" \t")).Scan(L"%d", n);
        const int count = n.empty() ? 0 : ToInt(n[0]);
        // A second traces line for the same pane replaces the first instead of adding to it.
        p.m_traces.clear();
        for (int k = 0; k < count; ++k) {
            skip(L" \t{");
            if (at >= value.size()) break; // no tokens left: no more traces on the line
            sTrace t;
            std::vector<double> flags, axis;
            // For {65536,0,"V(out)"} the first token is 65536, the second 0, and at then stands on
            // the opening quote.
            PlotFieldScanner(token(L", ")).Scan(L"%d", flags);
            skip(L", ");
            PlotFieldScanner(token(L", }")).Scan(L"%d", axis);
            skip(L", ");
            if (at < value.size() && value[at] == L'"') {
                // Quoted: up to the closing quote, a doubled quote standing for one.
                for (++at; at < value.size(); ++at) {
                    // A quote closes the text unless another follows directly; one at the very end
                    // of the line closes it too. Without a closing quote the rest of the line is
                    // taken.
                    if (value[at] == L'"' && (at + 1 >= value.size() || value[at + 1] != L'"')) break;
                    if (value[at] == L'"') ++at;
                    t.expression += value[at];
                }
            } else {
                // Unquoted text ends at a blank or a quote. In both forms it goes into expression,
                // even for a plain variable, since Text() returns that first.
                t.expression = std::wstring(token(L" \t\n\""));
            }
            skip(L" \"}");
            // The step through a 64-bit signed integer makes negative values wrap: -1 becomes
            // 0xFFFFFFFF. A direct cast of a negative double to unsigned would be undefined.
            t.flags = flags.empty() ? 0u : static_cast<std::uint32_t>(static_cast<std::int64_t>(flags[0]));
            t.axis = axis.empty() ? 0 : ToInt(axis[0]);
            p.m_traces.push_back(std::move(t));
        }
        return true;
    }

    // Needs all five fields, the character and four numbers, and assigns nothing before that is
    // certain. ('m',1,0,0.5,5) gives multiplier m, 1 digit, low 0, grid 0.5 and high 5.
    static bool ReadAxis(std::wstring_view value, int& mult, int& digits, double& low, double& grid, double& high) {
        std::vector<double> n;
        wchar_t c = 0;
        if (PlotFieldScanner(value).Scan(L" ('%c',%d,%g,%g,%g)", n, &c) < 5) return false;
        mult = c == L'_' ? 0 : c;
        digits = ToInt(n[0]);
        low = n[1];
        grid = n[2];
        high = n[3];
        return true;
    }

    // Stores a scaling under its unit: first the slot that already has this unit, ignoring case,
    // else the first free one. This keeps a unit given twice in one slot, where the later line
    // wins.
    static bool ReadScaling(PaneState& p, std::wstring_view units, std::wstring_view value) {
        AxisInfo* slot = nullptr;
        for (AxisInfo& info : p.m_savedScaling)
            if (EqualsNoCaseSV(info.m_units, units)) {
                slot = &info;
                break;
            }
        if (!slot)
            for (AxisInfo& info : p.m_savedScaling)
                if (info.IsFree()) {
                    slot = &info;
                    break;
                }
        // With all slots taken by other units the line is dropped without an error, so the rest of
        // the file still loads.
        if (!slot) return true;
        std::vector<double> n;
        wchar_t c = 0;
        // Seven fields are the character plus six numbers, so n holds indices 0 to 5. The slot is
        // untouched until this test passes.
        if (PlotFieldScanner(value).Scan(L" ('%c',%d,%d,%d,%g,%g,%g)", n, &c) < 7) return false;
        slot->m_mult = c == L'_' ? 0 : c;
        slot->m_log = ToInt(n[0]);
        slot->m_logLinearTicks = n[1] != 0.0;
        slot->m_ndigits = ToInt(n[2]);
        slot->m_low = n[3];
        slot->m_grid = n[4];
        slot->m_high = n[5];
        // Setting the unit is what marks a free slot as taken.
        slot->m_units = FitUnitText(units);
        return true;
    }

    // One field is enough here, so a caller with an optional second one must look at n.size(). The
    // pattern decides the type: the real keys pass %g.
    static bool ReadInts(std::wstring_view value, std::wstring_view pattern, std::vector<double>& n) {
        return PlotFieldScanner(value).Scan(pattern, n) >= 1;
    }

    // A value without a quoted unit is skipped and the file stays valid, but a quoted unit
    // followed by fewer than six numbers is a syntax error. Repeated lines add further graphics.
    static bool ReadGraphic(std::vector<sAnnoGraphic>& list, std::wstring_view value) {
        std::wstring_view units, rest;
        if (!SplitQuoted(value, units, rest)) return true;
        std::vector<double> n;
        if (PlotFieldScanner(rest).Scan(L" %d %d (%g,%g) (%g,%g)", n) < 6) return false;
        sAnnoGraphic g;
        g.m_color = ToInt(n[0]);
        g.m_lineType = ToInt(n[1]);
        g.m_pt[0] = {n[2], n[3]};
        g.m_pt[1] = {n[4], n[5]};
        g.m_units = FitUnitText(units);
        list.push_back(std::move(g));
        return true;
    }

    static bool ReadText(std::vector<sAnnoText>& list, std::wstring_view value) {
        std::wstring_view units, rest;
        if (!SplitQuoted(value, units, rest)) return true;
        // Searched after the unit's closing quote, so a semicolon within the unit does not count.
        // Later semicolons belong to the annotation text.
        const std::size_t semicolon = rest.find(L';');
        if (semicolon == std::wstring_view::npos) return true;
        std::vector<double> n;
        if (PlotFieldScanner(rest).Scan(L" %u (%g,%g)", n) < 3) return false;
        // The range is tested first because casting a double outside it to unsigned is undefined;
        // such values become 0.
        const std::uint32_t u = n[0] < 0 || n[0] > 4294967295.0 ? 0u : static_cast<std::uint32_t>(n[0]);
        sAnnoText t;
        t.m_color = static_cast<std::int32_t>(u % 256);
        // 4097 gives colour 1 and justification 16. A number up to 255 holds a colour alone and
        // takes the default justification 16.
        t.m_justify = u > 255 ? static_cast<std::int32_t>(u / 256) : 16;
        t.m_pt = {n[1], n[2]};
        t.m_units = FitUnitText(units);
        t.m_text = std::wstring(rest.substr(semicolon + 1));
        list.push_back(std::move(t));
        return true;
    }

    // Sets the field or list a key names, ignoring case. False means that a known key had an
    // unreadable value, which makes Read give up on the file. When a single-valued key is
    // repeated, the last line wins.
    static bool ApplyPaneKey(PaneState& p, std::wstring_view key, std::wstring_view value) {
        auto is = [&](const wchar_t* name) { return EqualsNoCaseSV(key, name); };
        std::vector<double> n;
        if (is(L"traces")) return ReadTraces(p, value);
        if (is(L"Parametric")) {
            std::wstring_view quoted, rest;
            // With two quotes the text between them is used, with only one the rest of the line.
            // An empty text leaves the field as it was.
            if (SplitQuoted(value, quoted, rest)) {
                if (!quoted.empty()) p.m_parametric = std::wstring(quoted);
            } else if (const std::size_t a = value.find(L'"'); a != std::wstring_view::npos && a + 1 < value.size()) {
                p.m_parametric = std::wstring(value.substr(a + 1));
            }
            return true;
        }
        if (is(L"X")) return ReadAxis(value, p.m_xMult, p.m_xNdigits, p.m_xLow, p.m_xGrid, p.m_xHigh);
        for (int a = 0; a < 2; ++a)
            if (is(a == 0 ? L"Y[0]" : L"Y[1]"))
                return ReadAxis(value, p.m_yMult[a], p.m_yNdigits[a], p.m_yLow[a], p.m_yGrid[a], p.m_yHigh[a]);
        if (is(L"Volts")) return ReadScaling(p, L"V", value);
        if (is(L"Amps")) return ReadScaling(p, L"A", value);
        if (is(L"Units")) {
            std::wstring_view units, rest;
            if (!SplitQuoted(value, units, rest)) return true;
            return ReadScaling(p, units, rest);
        }
        if (is(L"Log")) {
            // Separate blanks in the pattern match any run of blanks, also none; all three numbers
            // are required, matching what PaneBlock writes.
            if (PlotFieldScanner(value).Scan(L"%d %d %d", n) < 3) return false;
            p.m_xLog = ToInt(n[0]);
            p.m_yLog[0] = ToInt(n[1]);
            p.m_yLog[1] = ToInt(n[2]);
            return true;
        }
        struct IntKey {
            const wchar_t* name;
            int PaneState::*field;
        };
        // Plain integer keys need only a row here. Nyquist and Representation set the same field,
        // so a Nyquist value of 1 selects representation 1; the writer uses Representation alone.
        static const IntKey kIntKeys[] = {
            {L"LargePixels", &PaneState::m_largePixels}, {L"GridStyle", &PaneState::m_gridStyle},
            {L"PltMag", &PaneState::m_pltMag},           {L"PltDel", &PaneState::m_pltGroupDelay},
            {L"PltReal", &PaneState::m_pltReal},         {L"PltImag", &PaneState::m_pltImag},
            {L"NeyeDiagPeriods", &PaneState::m_nEyePeriods}, {L"EyeDiagram", &PaneState::m_eyeDiagram},
            {L"Representation", &PaneState::m_representation}, {L"Nyquist", &PaneState::m_representation},
        };
        for (const IntKey& k : kIntKeys)
            if (is(k.name)) {
                if (!ReadInts(value, L"%d", n)) return false;
                p.*k.field = ToInt(n[0]);
                return true;
            }
        if (is(L"PltPhi")) {
            if (!ReadInts(value, L"%d %d", n)) return false;
            p.m_pltPhase = ToInt(n[0]);
            // The second number is optional; without it the alternative phase setting keeps its
            // value.
            if (n.size() > 1) p.m_pltPhaseAlt = ToInt(n[1]);
            return true;
        }
        struct RealKey {
            const wchar_t* name;
            double PaneState::*field;
        };
        static const RealKey kRealKeys[] = {{L"EyeBaudRate", &PaneState::m_eyeBaudRate},
                                            {L"EyeDiagDelay", &PaneState::m_eyeDelay},
                                            {L"TeyeStart", &PaneState::m_eyeStart},
                                            {L"TeyeEnd", &PaneState::m_eyeEnd}};
        for (const RealKey& k : kRealKeys)
            if (is(k.name)) {
                if (!ReadInts(value, L"%g", n)) return false;
                p.*k.field = n[0];
                return true;
            }
        if (is(L"Line")) return ReadGraphic(p.m_annoLines, value);
        if (is(L"Arrow")) return ReadGraphic(p.m_annoArrows, value);
        if (is(L"Circle")) return ReadGraphic(p.m_annoCircles, value);
        if (is(L"Rectangle")) return ReadGraphic(p.m_annoRects, value);
        if (is(L"Text")) return ReadText(p.m_annoTexts, value);
        // Unknown keys are no error, so a file with additional settings still loads.
        return true;
    }

    RawViewState& m_state;
    std::wstring_view m_plotName;
    bool m_sawCount = false;
};

// Returns nothing when the file is missing, too large or fails while being read; an empty file
// gives an empty string. The size is checked before memory is reserved for it.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kPlotSettingsMaxBytes) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    // Fewer bytes may arrive than the size promised, for instance if the file shrank in between;
    // the zero padding is cut off.
    bytes.resize(got);
    return bytes;
}


} // namespace

// Low byte first and without a byte order mark: "[" becomes 5B 00. That zero second byte is how
// DecodePlotSettingsText recognises the saved text, which starts with a section header.
std::string EncodeUtf16LE(std::wstring_view text) {
    const std::u16string units = WideToUtf16Units(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// Prefers the short %g form when it reads back as the same value, else uses 15 digits. 0.1 stays
// 0.1, but 1234567 would become 1.23457e+06 and is therefore written in full.
std::wstring PlotSettingsNumber(double value) {
    // Must come before the clamp, which lets NaN through. NaN is written as 0 and infinities as
    // 1e308 with their sign, so no "nan" or "inf" gets into the file.
    if (std::isnan(value)) value = 0.0;
    value = std::clamp(value, -1e308, 1e308);
    std::string text = fmt::sprintf("%g", value);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back != value) text = fmt::sprintf("%22.15g", value);
    // Removes the blanks with which the width of 22 pads the longer form.
    const std::size_t a = text.find_first_not_of(' ');
    const std::size_t b = text.find_last_not_of(' ');
    text = a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
    return std::wstring(text.begin(), text.end());
}

// Npanes has to precede the pane blocks, because the reader sizes its pane list from it. Active
// Pane is left out when 0, the value a fresh state has.
std::wstring PlotSettingsSection(const RawViewState& state, std::wstring_view plotName) {
    std::wstring out = L"[" + std::wstring(plotName) + L"]\n{\n   Npanes: " + std::to_wstring(state.m_panes.size()) + L"\n";
    if (state.m_activePane != 0) out += L"   Active Pane: " + std::to_wstring(state.m_activePane) + L"\n";
    for (std::size_t k = 0; k < state.m_panes.size(); ++k)
        out += PaneBlock(state.m_panes[k]) + (k + 1 < state.m_panes.size() ? L",\n" : L"\n");
    return out + L"}\n";
}

// Text counts as UTF-16 with the low byte first if it starts with FF FE or its second byte is 0.
// Otherwise each byte becomes one character of the same value, so bytes from 128 up are not taken
// as UTF-8.
std::wstring DecodePlotSettingsText(std::string_view bytes) {
    std::wstring text;
    const bool utf16 = bytes.size() >= 2 && ((static_cast<unsigned char>(bytes[0]) == 0xFF &&
                                              static_cast<unsigned char>(bytes[1]) == 0xFE) ||
                                             bytes[1] == 0);
    if (!utf16) {
        text.reserve(bytes.size());
        for (char c : bytes)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        return text;
    }
    std::size_t at = static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE ? 2 : 0;
    text.reserve(bytes.size() / 2);
    // Takes two bytes at a time; an odd last byte is dropped.
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t u = static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (u >= 0xD800 && u < 0xDC00 && at + 3 < bytes.size()) {
            const char32_t low =
                static_cast<unsigned char>(bytes[at + 2]) | (static_cast<unsigned char>(bytes[at + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair into one character: D83D and DE00 give 0x10000 + 0xF400 +
                // 0x200 = 0x1F600. A half without its partner is kept as it is.
                text.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                at += 2;
                continue;
            }
        }
        text.push_back(static_cast<wchar_t>(u));
    }
    return text;
}

// Puts the new section first, then the old text without its section of the same name. Other plots
// keep their settings and order, but empty lines vanish and line ends become line feeds. The new
// section must end with a line feed, as PlotSettingsSection makes it.
std::wstring ReplacePlotSettingsSection(std::wstring_view oldText, std::wstring_view section,
                                        std::wstring_view plotName) {
    std::wstring out(section);
    const std::wstring header = L"[" + std::wstring(plotName) + L"]";
    bool keep = true;
    for (std::wstring_view line : SplitLines(oldText)) {
        // Each line starting with a bracket decides for itself and the lines after it; whatever
        // stands before the first one is kept.
        if (line[0] == L'[') keep = !EqualsNoCaseSV(line, header);
        if (keep) out += std::wstring(line) + L"\n";
    }
    return out;
}

// The state is emptied first and again on an error, so the caller gets either a complete set of
// panes or none.
std::wstring ReadPlotSettings(RawViewState& state, std::wstring_view fileText, std::wstring_view plotName) {
    state = RawViewState{};
    std::wstring error = PlotSettingsReader(state, plotName).Read(fileText);
    if (!error.empty()) state = RawViewState{};
    return error;
}

bool SavePlotSettings(PlotViewModel& view, const std::wstring& path) {
    CRawSimDataSet* set = view.DataSet();
    if (!set) return false;
    // Has to run before CurrentState below, so that the saved panes include the scalings
    // remembered here.
    for (sPane& pane : view.Panes())
        RememberPaneScaling(pane, set);
    const std::filesystem::path file(WideToUTF8String(path));
    std::wstring oldText;
    // Mode for a new file; an existing one keeps its own permission bits.
    unsigned mode = 0644;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        // A file the user made read-only stays as it is.
        if (::access(file.c_str(), W_OK) != 0) return false;
        const std::optional<std::string> bytes = ReadWholeFile(file);
        // An existing file that cannot be read in full ends the save, since replacing it would
        // lose the sections of other plots.
        if (!bytes) return false;
        oldText = DecodePlotSettingsText(*bytes);
        mode = info.st_mode & 07777;
    }
    const std::wstring plotName = set->m_plotname ? set->m_plotname : L"";
    const std::wstring text =
        ReplacePlotSettingsSection(oldText, PlotSettingsSection(view.CurrentState(), plotName), plotName);
    return ReplaceFileAtomically(file, EncodeUtf16LE(text), mode);
}

// Reads and checks everything before the view is touched. False with an empty message means the
// file could not be read; false with a text means its content was refused.
bool ApplyPlotSettingsFile(PlotViewModel& view, const std::wstring& path, std::wstring* message) {
    if (message) message->clear();
    const std::optional<std::string> bytes = ReadWholeFile(std::filesystem::path(WideToUTF8String(path)));
    if (!bytes) return false;
    CRawSimDataSet* set = view.DataSet();
    RawViewState state;
    const std::wstring error =
        ReadPlotSettings(state, DecodePlotSettingsText(*bytes), set && set->m_plotname ? set->m_plotname : L"");
    if (!error.empty()) {
        if (message) *message = error;
        return false;
    }
    view.AdoptState(state, true);
    return true;
}

} // namespace tarvex
