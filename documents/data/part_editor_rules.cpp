/*
 * Holds the decisions behind the part editors and browsers, apart from any window code: which
 * symbol a part should use, whether an edit changed something, which rows to offer and how a
 * chosen row fills the fields. The browser functions get candidate rows from the database filters,
 * and the Take functions convert a picked row from database units to the SI texts of the fields.
 * Sort direction and bead sort keys are process-wide, so they outlast a single browser and apply
 * to the next sort.
 */
#include "documents/data/part_editor_rules.h"

#include "documents/data/component_table_rules.h"
#include "documents/data/semiconductor_editor_rules.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "frontend/base/start_up_state.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_records.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>

namespace tarvex {

namespace {

// Field and row texts alike are read by the dialog rules, so the 3K4 setting applies here.
double Number(const std::wstring& text) { return ParseFieldNumber(text.c_str()); }

// Removes leading blanks only; trailing ones stay.
std::wstring Trimmed(const std::wstring& text) {
    std::size_t start = 0;
    while (start < text.size() && std::iswspace(static_cast<wint_t>(text[start]))) ++start;
    return text.substr(start);
}

std::wstring LibraryPath(const wchar_t* name) { return g_libSymPath + L"/" + name; }

// The component's symbol is the library's symbol of that name (bare or by its path).
bool UsesLibrarySymbol(const sComp* comp, const wchar_t* name) {
    return wcsicmp(comp->symbolName, name) == 0 || wcsicmp(comp->symbolName, LibraryPath(name).c_str()) == 0;
}

// Two notations of one number (1e-5 and 10µ) read a rounding apart.
bool CloseNumbers(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

// The format must take exactly one double.
std::wstring Printf(const wchar_t* format, double value) { return FormatNumberString(format, value); }

// The parts of an inductor or capacitor table to offer: within a factor of two
// of the nominal value and inside the four limits; failing that, within a factor
// of ten with no limits; failing that, every part.
using FourLimitFilter = ComponentRows (*)(const ComponentDatabase&, double, double, double, double, double,
                                          double, double);
// The limits must be in the order of the filter's last four parameters. For a nominal 10 the
// passes cover 5 to 20, then 1 to 100, then everything. A nominal of 0 puts no bound on the value,
// so the first pass tests the limits alone.
ComponentRows NearestRows(FourLimitFilter filter, const ComponentDatabase& database, double nominal,
                          const std::array<double, 4>& limits) {
    const auto& [a, b, c, d] = limits;
    ComponentRows rows = filter(database, 0.5 * nominal, nominal, 2 * nominal, a, b, c, d);
    if (rows.empty()) rows = filter(database, 0.1 * nominal, nominal, 10 * nominal, 0, 0, 0, 0);
    if (rows.empty()) rows = filter(database, 0, 0, 0, 0, 0, 0, 0);
    return rows;
}

} // namespace

// Compares pairwise by value, so both lists must have the same order; two empty lists match.
// IdentityShown takes such a result.
bool NumbersMatch(const std::vector<std::wstring>& shown, const std::vector<std::wstring>& read) {
    if (shown.size() != read.size()) return false;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (!CloseNumbers(Number(shown[i]), Number(read[i]))) return false;
    return true;
}

std::wstring IdentityShown(bool numbersMatch, const std::wstring& identity) {
    return numbersMatch ? identity : std::wstring(kIdentityPlaceholder);
}

// A null component gives the default load. The phase dot is offered only for the library's ind and
// ind2, because choosing it swaps those two symbols; a winding shows it but cannot change it.
InductorEditorLoad LoadInductorEditor(const sSchematic* sheet, const sComp* comp) {
    InductorEditorLoad load;
    if (!comp) return load;
    const wchar_t* name = GetCompInstName(comp);
    load.winding = sheet && name && IsCoupledInductor(sheet, name);
    load.title = std::wstring(L"Edit ") + (load.winding ? L"Transformer winding " : L"Inductor ") + (name ? name : L"");
    load.coupled = UsesLibrarySymbol(comp, L"ind2");
    load.showPhaseDot = load.coupled || UsesLibrarySymbol(comp, L"ind");
    load.enablePhaseDot = load.showPhaseDot && !load.winding;
    return load;
}

// Returns the symbol name to switch to, or an empty string to keep the present one: no component,
// a target that the lookup does not find, or a name that is already right.
std::wstring InductorSymbolFor(const sComp* comp, bool coupled) {
    if (!comp) return {};
    const wchar_t* target = coupled ? L"ind2" : L"ind";
    const std::wstring path = LibraryPath(target);
    if (!LookupSymbol(path.c_str(), nullptr)) return {};
    // A component that names its symbol bare keeps naming it bare.
    const bool bare = std::wcschr(comp->symbolName, L'/') == nullptr;
    std::wstring name = bare ? std::wstring(target) : path;
    return name == comp->symbolName ? std::wstring() : name;
}

// Only a part that uses one of the six library diode symbols is switched, so a custom symbol
// survives a change of type. A type outside the table changes nothing. With type silicon, a bare
// Schottky becomes a bare diode, and one named by its path becomes the path of diode.
std::wstring DiodeSymbolFor(const sComp* comp, const std::wstring& type) {
    if (!comp || type.empty()) return {};
    static const wchar_t* const kDiodeSymbols[] = {L"diode", L"Schottky", L"zener", L"varactor", L"LED", L"TVSdiode"};
    bool bare = false, known = false;
    for (const wchar_t* symbol : kDiodeSymbols)
        if (UsesLibrarySymbol(comp, symbol)) {
            known = true;
            bare = wcsicmp(comp->symbolName, symbol) == 0;
        }
    if (!known) return {};
    static const struct {
        const wchar_t* type;
        const wchar_t* symbol;
    } kByType[] = {{L"schottky", L"Schottky"}, {L"silicon", L"diode"}, {L"Rectifier", L"diode"},
                   {L"FastRecovery", L"diode"}, {L"Switching", L"diode"}, {L"zener", L"zener"},
                   {L"varactor", L"varactor"}, {L"LED", L"LED"},          {L"TVS", L"TVSdiode"}};
    const wchar_t* target = nullptr;
    for (const auto& entry : kByType)
        if (wcsicmp(type.c_str(), entry.type) == 0) target = entry.symbol;
    if (!target) return {};
    const std::wstring path = LibraryPath(target);
    if (!LookupSymbol(path.c_str(), nullptr)) return {};
    std::wstring name = bare ? std::wstring(target) : path;
    return wcsicmp(name.c_str(), comp->symbolName) == 0 ? std::wstring() : name;
}

// Returns 1 for a change and 0 for none. Texts are compared, not numbers, so retyping 10u as 1e-5
// counts as a change. With identityEditable false, differences in mfg and pn are ignored.
int InductorEditCode(const InductorAttributes& edited, const InductorAttributes& orig, bool coupled,
                     bool origCoupled, bool identityEditable) {
    const bool identity = identityEditable && (edited.mfg != orig.mfg || edited.pn != orig.pn);
    const bool changed = coupled != origCoupled || edited.L != orig.L || edited.Ipk != orig.Ipk ||
                         edited.Rser != orig.Rser || edited.Rpar != orig.Rpar || edited.Cpar != orig.Cpar ||
                         identity;
    return changed ? 1 : 0;
}

// Unlike the inductor's code, this one always counts mfg, pn and type.
int CapacitorEditCode(const CapacitorAttributes& edited, const CapacitorAttributes& orig) {
    const bool changed = edited.C != orig.C || edited.V != orig.V || edited.Irms != orig.Irms ||
                         edited.Rser != orig.Rser || edited.Lser != orig.Lser || edited.Rpar != orig.Rpar ||
                         edited.Cpar != orig.Cpar || edited.mfg != orig.mfg || edited.pn != orig.pn ||
                         edited.type != orig.type;
    return changed ? 1 : 0;
}

int TextEditCode(const std::wstring& edited, const std::wstring& orig) { return edited != orig ? 1 : 0; }

// A missing or empty value accepts whatever letter is asked about.
bool PickIsLikeliest(const wchar_t* value, const wchar_t* letter) {
    return !value || !*value || wcsicmp(value, letter) == 0;
}

// Ipk and Rpar act as minimums, Rser and Cpar as maximums; FilterInductors expects them in this
// order and in SI units.
ComponentRows InductorBrowserRows(const ComponentDatabase& database, const InductorAttributes& owner) {
    return NearestRows(FilterInductors, database, Number(owner.L),
                       {Number(owner.Ipk), Number(owner.Rser), Number(owner.Rpar), Number(owner.Cpar)});
}

ComponentRows CapacitorBrowserRows(const ComponentDatabase& database, const CapacitorAttributes& owner) {
    return NearestRows(FilterCapacitors, database, Number(owner.C),
                       {Number(owner.V), Number(owner.Irms), Number(owner.Rser), Number(owner.Lser)});
}

// For 100 Ω the passes cover 80 to 120, then 10 to 1000, then all rows. Power and tolerance are
// left unbounded.
ComponentRows ResistorBrowserRows(const ComponentDatabase& database, const std::wstring& text) {
    const double R = Number(text);
    ComponentRows rows = FilterResistors(database, 0.8 * R, R, 1.2 * R, 0, 0);
    if (rows.empty()) rows = FilterResistors(database, 0.1 * R, R, 10 * R, 0, 0);
    if (rows.empty()) rows = FilterResistors(database, 0, 0, 0, 0, 0);
    return rows;
}

// With every bound 0 this copies the whole list in database order, ready for SortBeadRows.
ComponentRows BeadBrowserRows(const ComponentDatabase& database) {
    return FilterInductors(database, 0, 0, 0, 0, 0, 0, 0);
}

void TakeInductorRow(const ComponentRow& row, InductorAttributes& owner) {
    // The column is in µH: 4.7 becomes 4.7e-6 H and is written as 4.7µ.
    owner.L = FormatSINumber(Number(row.text[kIndL]) * 1e-6);
    owner.Ipk = FormatSINumber(Number(row.text[kIndIpk]));
    owner.Rser = FormatSINumber(Number(row.text[kIndRser]));
    const double rpar = Number(row.text[kIndRpar]);
    // Only a positive, finite Rpar is reformatted; otherwise the row's own text is kept, so an
    // infinite Rpar stays readable as such.
    owner.Rpar = rpar > 0 && rpar < 1e308 ? FormatSINumber(rpar) : Trimmed(row.text[kIndRpar]);
    owner.Cpar = FormatSINumber(Number(row.text[kIndCpar]) * 1e-12);
    owner.mfg = row.text[kIndMfg];
    owner.pn = row.text[kIndPN];
}

// Leaves V and Irms of the owner untouched. C comes in µF and Lser in nH, so both are scaled to SI
// units.
void TakeCapacitorRow(const ComponentRow& row, CapacitorAttributes& owner) {
    owner.C = FormatSINumber(Number(row.text[kCapC]) * 1e-6);
    owner.Rser = FormatSINumber(Number(row.text[kCapRser]));
    owner.Lser = FormatSINumber(Number(row.text[kCapLser]) * 1e-9);
    owner.mfg = row.text[kCapMfg];
    owner.pn = row.text[kCapPN];
    owner.type = row.text[kCapType];
    // The part's own parasitics are its series values; the ratings stay the circuit's requirement.
    owner.Rpar.clear();
    owner.Cpar.clear();
}

std::wstring TakeResistorRow(const ComponentRow& row) { return FormatSINumber(Number(row.text[kResR])); }

// Both texts must match, ignoring case, and the first match wins. An empty pn or mfg finds
// nothing, so a part without identity does not select a row that also lacks one.
int FindPartRow(const ComponentRows& rows, std::size_t pnField, std::size_t mfgField, const std::wstring& pn,
                const std::wstring& mfg) {
    if (pn.empty() || mfg.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (wcsicmp(rows[i].text[pnField].c_str(), pn.c_str()) == 0 &&
            wcsicmp(rows[i].text[mfgField].c_str(), mfg.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

// The index refers to the present order of the rows, so look it up again after sorting.
int FindResistanceRow(const ComponentRows& rows, double R) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::fabs(Number(rows[i].text[kResR]) - R) < 1e-10) return static_cast<int>(i);
    return -1;
}

// Holds 1 for ascending or -1 for descending, and starts descending. Callers change it through the
// reference; 0 would make all rows compare equal.
int& ResistorSortDirection() {
    static int direction = -1;
    return direction;
}

void SortResistorRows(ComponentRows& rows) {
    const int direction = ResistorSortDirection();
    std::stable_sort(rows.begin(), rows.end(), [direction](const ComponentRow& a, const ComponentRow& b) {
        return CompareDoubles(Number(a.text[kResR]), Number(b.text[kResR])) * direction < 0;
    });
}

// Key numbers are the column cases in CompareBeadRows, most significant first; a negative number
// sorts that column descending.
std::vector<int>& BeadSortKeys() {
    static std::vector<int> keys{1, 2, 3, 4, 5, 6, 7, 8};
    return keys;
}

// Passes the shared list itself, so a change to it takes effect with the next SortBeadRows.
void PromoteBeadSortKey(int key) { PromoteSortKey(BeadSortKeys(), key); }

// The first key that tells the rows apart decides. With -4 ahead of 1, rows go by falling Rser
// and, where that is equal, by rising L. The keys must not change while a sort runs.
int CompareBeadRows(const ComponentRow& a, const ComponentRow& b) {
    for (int key : BeadSortKeys()) {
        int order = 0;
        switch (std::abs(key)) {
        case 1: order = CompareDoubles(RowValue(a.text[kIndL]), RowValue(b.text[kIndL])); break;
        case 2: order = CompareFieldText(a.text[kIndMfg], b.text[kIndMfg]); break;
        case 3: order = CompareFieldText(a.text[kIndPN], b.text[kIndPN]); break;
        case 4: order = CompareDoubles(RowValue(a.text[kIndRser]), RowValue(b.text[kIndRser])); break;
        case 5: order = CompareDoubles(RowValue(a.text[kIndIpk]), RowValue(b.text[kIndIpk])); break;
        case 6: order = CompareBeadZ100MHz(a, b); break;
        case 7: order = CompareBeadZmax(a, b); break;
        case 8: order = CompareBeadZmaxFrequency(a, b); break;
        default: break;
        }
        if (order != 0) return key < 0 ? -order : order;
    }
    return 0;
}

void SortBeadRows(ComponentRows& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ComponentRow& a, const ComponentRow& b) { return CompareBeadRows(a, b) < 0; });
}

namespace {

struct BeadRowModel {
    double Rser, Rpar, Cpar, L;
};

// Must convert units as the bead comparisons in the loaders do, or the shown figures would
// disagree with the sort order.
BeadRowModel ModelOfRow(const ComponentRow& row) {
    return {RowValue(row.text[kIndRser]), RowValue(row.text[kIndRpar]), RowValue(row.text[kIndCpar]) * 1e-12,
            RowValue(row.text[kIndL]) * 1e-6};
}

} // namespace

std::wstring BeadRowRser(const ComponentRow& row) { return Printf(L"%g", RowValue(row.text[kIndRser])); }

std::wstring BeadRowZ100(const ComponentRow& row) {
    const BeadRowModel m = ModelOfRow(row);
    const double z = BeadImpedanceAt100MHz(m.Rser, m.Rpar, m.Cpar, m.L);
    return z > 0 ? Printf(L"%.1f", z) : L"--";
}

// A row with an Rpar but no Cpar still shows a number here, while its frequency column shows "--".
std::wstring BeadRowZmax(const ComponentRow& row) {
    const BeadRowModel m = ModelOfRow(row);
    double frequency = -1;
    const double z = BeadPeak(frequency, m.Rser, m.Rpar, m.Cpar, m.L);
    return z > 0 ? Printf(L"%.1f", z) : L"--";
}

std::wstring BeadRowZmaxFrequency(const ComponentRow& row) {
    const BeadRowModel m = ModelOfRow(row);
    double frequency = -1;
    BeadPeak(frequency, m.Rser, m.Rpar, m.Cpar, m.L);
    // Whole MHz: 1.59e8 Hz shows as 159.
    return frequency > 0 ? Printf(L"%.0f", frequency * 1e-6) : L"--";
}

BeadFigures ComputeBeadFigures(const std::wstring& Ltext, const std::wstring& RserText, const std::wstring& RparText,
                               const std::wstring& CparText) {
    // The field texts are already in SI units, so nothing is scaled as it is for rows.
    const double L = Number(Ltext), Rser = Number(RserText), Rpar = Number(RparText), Cpar = Number(CparText);
    BeadFigures figures;
    const double z100 = BeadImpedanceAt100MHz(Rser, Rpar, Cpar, L);
    // The upper test turns the infinite impedance of a bead with no values into "--".
    figures.z100 = z100 >= 0 && z100 < 1e308 ? FormatSINumber(z100) : L"--";
    double f = -1;
    const double zmax = BeadPeak(f, Rser, Rpar, Cpar, L);
    figures.zmax = zmax >= 0 ? FormatSINumber(zmax) : L"--";
    // BeadPeak reports -1 when there is no peak; the caption is then left as it was.
    if (f < 0) {
        figures.frequency = L"--";
    } else if (f < 1e6 || f >= 1e12) {
        figures.frequencyCaption = L"Frequency of Zmax[Hz]:";
        figures.frequency = Printf(L"%g", f);
    } else {
        figures.frequencyCaption = L"Frequency of Zmax[MHz]:";
        // Below 100 MHz the fraction is kept, above it is rounded: 2.55e7 shows as 25.5 and
        // 1.592e8 as 159.
        figures.frequency = Printf(f < 1e8 ? L"%g" : L"%.0f", f * 1e-6);
    }
    return figures;
}

} // namespace tarvex
