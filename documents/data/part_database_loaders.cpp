/*
 * Loads part archives into process-wide row lists, picks and orders rows for a wanted value, and
 * computes ferrite-bead impedances. LoadComponentDatabase refills a list in place, while the
 * filters return copies, so a caller can reorder a result without disturbing the list. Row texts
 * are in database units (µF, nH, µH, pF) and the arguments in SI units, so the capacitor and
 * inductor filters scale their arguments first. The bead comparisons convert the rows to SI units
 * instead.
 */
#include "documents/data/part_database_loaders.h"

#include "documents/data/part_attributes.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace tarvex {

namespace {

// One filter: the row fields it bounds and the tie-breaks after the first key.
struct RowBound {
    std::size_t field;
    double limit;
    bool isMinimum;
};
struct RowTieBreak {
    std::size_t field;
    bool ascending;
};

bool FailsBound(const ComponentRow& row, const RowBound& bound) {
    const double value = RowValue(row.text[bound.field]);
    return bound.isMinimum ? LessWithTolerance(value, bound.limit) : LessWithTolerance(bound.limit, value);
}

// Rows passing every bound, in database order, then ordered: by closeness to the
// target, else ascending from a low bound, else descending to a high bound.
ComponentRows FilterRows(const ComponentRows& rows, std::size_t valueField, const std::vector<RowBound>& bounds,
                         double low, double target, double high, const std::vector<RowTieBreak>& ties,
                         ComponentRow (*shape)(const ComponentRow&)) {
    ComponentRows result;
    for (const ComponentRow& row : rows) {
        bool passes = true;
        for (const RowBound& bound : bounds) passes = passes && !FailsBound(row, bound);
        // Shaping comes before sorting, so a shape function must keep the value column that the
        // sort reads.
        if (passes) result.push_back(shape ? shape(row) : row);
    }
    // Without range and target there is nothing to order by; the database order stays.
    if (result.empty() || (target == 0 && low == 0 && high == 0)) return result;
    const auto tieOrder = [&ties](const ComponentRow& a, const ComponentRow& b) {
        for (const RowTieBreak& tie : ties) {
            const int c = CompareDoubles(RowValue(a.text[tie.field]), RowValue(b.text[tie.field]));
            if (c) return tie.ascending ? c < 0 : c > 0;
        }
        return false;
    };
    std::stable_sort(result.begin(), result.end(), [&](const ComponentRow& a, const ComponentRow& b) {
        const double va = RowValue(a.text[valueField]), vb = RowValue(b.text[valueField]);
        int c;
        // Closeness is relative: for a target of 10, a row of 11 scores 0.1 and precedes a row of
        // 8, which scores 0.2.
        if (target != 0) c = CompareDoubles(std::fabs(va / target - 1), std::fabs(vb / target - 1));
        else if (low != 0) c = CompareDoubles(va, vb);
        else c = CompareDoubles(vb, va);
        return c ? c < 0 : tieOrder(a, b);
    });
    return result;
}

ComponentRow ResistanceOnly(const ComponentRow& row) {
    ComponentRow shaped;
    shaped.text[kResR] = FormatSINumber(RowValue(row.text[kResR]));
    return shaped;
}

struct BeadValues {
    double Rser, Rpar, Cpar, L;
};
// Converts pF and µH: a Cpar of 2 becomes 2e-12 F, an L of 0.5 becomes 5e-7 H.
BeadValues BeadOf(const ComponentRow& row) {
    return {RowValue(row.text[kIndRser]), RowValue(row.text[kIndRpar]), RowValue(row.text[kIndCpar]) * 1e-12,
            RowValue(row.text[kIndL]) * 1e-6};
}

constexpr double kOmega100MHz = 628318530.7179586;

// Multiplies omega by 1 + step while the impedance rises, then tries the other direction with what
// is left of the budget. The budget of at most 100 moves bounds the walk, and the strict
// comparisons end it on a flat stretch.
double FindImpedancePeak(const BeadValues& b, double omega, double step) {
    const auto z = [&b](double w) { return BeadImpedance(w, b.Rser, b.Rpar, b.Cpar, b.L); };
    int up = 0;
    while (up < 100 && z((1 + step) * omega) > z(omega)) omega *= 1 + step, ++up;
    for (int down = 0; down < 99 - up && z(omega / (1 + step)) > z(omega); ++down) omega /= 1 + step;
    return omega;
}

} // namespace

// Created on the first call; every caller shares this one object and sees its reloads.
ComponentDatabase& CapacitorDatabase() {
    static ComponentDatabase db{ComponentKind::Capacitor, {}};
    return db;
}
ComponentDatabase& InductorDatabase() {
    static ComponentDatabase db{ComponentKind::Inductor, {}};
    return db;
}
ComponentDatabase& BeadDatabase() {
    static ComponentDatabase db{ComponentKind::Inductor, {}};
    return db;
}
ComponentDatabase& ResistorDatabase() {
    static ComponentDatabase db{ComponentKind::Resistor, {}};
    return db;
}

ComponentRows ReadComponentDatabaseFile(ComponentKind kind, const wchar_t* path) {
    ComponentRows rows;
    if (!FileExistsNonEmpty(path)) return rows;
    const std::uint64_t size = FileSizeW(path);
    std::FILE* file = wfopen(path, L"rb");
    if (!file) return rows;
    std::vector<unsigned char> bytes(size);
    // A short read counts as a failure and gives no rows instead of a partial list.
    const bool whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (whole) ReadComponentArchive(kind, bytes.data(), bytes.size(), rows);
    return rows;
}

void LoadComponentDatabase(ComponentDatabase& database, const wchar_t* path) {
    // Cleared before the path is tested, so a null path or a failed read leaves no rows of an
    // earlier load.
    database.rows.clear();
    if (!path) return;
    database.rows = ReadComponentDatabaseFile(database.kind, path);
    if (database.kind == ComponentKind::Inductor) DropRowsWithoutRser(database.rows);
}

// Blanks are skipped wherever they stand: "In finite" matches, but "inf" has too few letters.
bool IsInfiniteText(const std::wstring& text) {
    std::wstring letters;
    for (wchar_t c : text) {
        if (c == L' ' || c == L'\t') continue;
        letters.push_back(c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c);
        if (letters.size() == 5) break;
    }
    return letters == L"infin";
}

double RowValue(const std::wstring& text) {
    if (text.empty()) return 0;
    // In BeadImpedance an infinite Rpar adds no conductance, since 1 / infinity is 0.
    if (IsInfiniteText(text)) return std::numeric_limits<double>::infinity();
    return ParseSINumber(text.c_str(), false);
}

// At equal closeness the lower ratings and then the higher Rser and Lser lead, so the part that
// exceeds the limits least comes first: 16 V before 25 V at the same capacitance.
ComponentRows FilterCapacitors(const ComponentDatabase& database, double low, double target, double high,
                               double minV, double minIrms, double maxRser, double maxLser) {
    low *= 1e6, target *= 1e6, high *= 1e6, maxLser *= 1e9;
    return FilterRows(database.rows, kCapC,
                      {{kCapC, low, true}, {kCapC, high, false}, {kCapVoltage, minV, true},
                       {kCapIrms, minIrms, true}, {kCapRser, maxRser, false}, {kCapLser, maxLser, false}},
                      low, target, high,
                      {{kCapVoltage, true}, {kCapIrms, true}, {kCapRser, false}, {kCapLser, false}}, nullptr);
}

ComponentRows FilterInductors(const ComponentDatabase& database, double low, double target, double high,
                              double minIpk, double maxRser, double minRpar, double maxCpar) {
    low *= 1e6, target *= 1e6, high *= 1e6, maxCpar *= 1e12;
    return FilterRows(database.rows, kIndL,
                      {{kIndL, low, true}, {kIndL, high, false}, {kIndIpk, minIpk, true}, {kIndRser, maxRser, false},
                       {kIndRpar, minRpar, true}, {kIndCpar, maxCpar, false}},
                      low, target, high,
                      {{kIndIpk, true}, {kIndRser, false}, {kIndRpar, true}, {kIndCpar, false}}, nullptr);
}

ComponentRows FilterResistors(const ComponentDatabase& database, double low, double target, double high,
                              double minPower, double maxTolerance) {
    return FilterRows(database.rows, kResR,
                      {{kResR, low, true}, {kResR, high, false}, {kResPower, minPower, true},
                       {kResTolerance, maxTolerance, false}},
                      low, target, high, {{kResPower, true}, {kResTolerance, false}}, ResistanceOnly);
}

// With a series resistance, Rser + jωL is turned into its parallel equivalent, so that
// conductances and susceptances simply add. For Rser = 1 and ωL = 3, Q is 3 and Rp is 10; with no
// Rpar and Cpar, G = 0.1 and B = -0.3 give 3.16, the root of 1 + 9.
double BeadImpedance(double omega, double Rser, double Rpar, double Cpar, double L) {
    if (Rser > 0) {
        const double Q = omega * L / Rser;
        const double Rp = Rser * (1 + Q * Q);
        double G = 1 / Rp;
        if (Rpar != 0) G += 1 / Rpar;
        const double B = omega * Cpar - Q / Rp;
        return 1 / std::sqrt(G * G + B * B);
    }
    if (Rpar > 0) {
        const double B = omega * Cpar - 1 / (omega * L);
        return 1 / std::sqrt(1 / (Rpar * Rpar) + B * B);
    }
    // No losses at all: the result is infinite at resonance, and also when both L and Cpar are 0.
    return L > 0 ? 1 / std::fabs(omega * Cpar - 1 / (omega * L)) : 1 / std::fabs(omega * Cpar);
}

double BeadImpedanceAt100MHz(double Rser, double Rpar, double Cpar, double L) {
    return BeadImpedance(kOmega100MHz, Rser, Rpar, Cpar, L);
}

double BeadPeak(double& frequency, double Rser, double Rpar, double Cpar, double L) {
    // Without both L and Cpar there is no resonance. The frequency is then -1, but a given Rpar is
    // still returned as the largest impedance.
    if (!(Cpar > 0 && L > 0)) {
        frequency = -1;
        return Rpar > 0 ? Rpar : -1;
    }
    const double omega0 = 1 / std::sqrt(L * Cpar);
    if (!(Rser > 0)) {
        frequency = omega0 / (2 * M_PI);
        return Rpar;
    }
    const double Qs = omega0 * L / Rser;
    const double Qp = Rpar > 0 ? Rpar / (omega0 * L) : 1e308;
    // The lower Q sets the search width, because a damped peak is broad and lies further from
    // omega0. The loop halves the step before each walk, so a start of 1 first walks with 0.5 and
    // ends after 47 rounds.
    double step = 0.5 / std::min(Qs, Qp);
    double omega = omega0;
    const BeadValues bead{Rser, Rpar, Cpar, L};
    for (int i = 0; i < 64 && step > 1e-14; ++i) {
        step *= 0.5;
        omega = FindImpedancePeak(bead, omega, step);
    }
    frequency = omega / (2 * M_PI);
    return BeadImpedance(omega, Rser, Rpar, Cpar, L);
}

int CompareBeadZ100MHz(const ComponentRow& a, const ComponentRow& b) {
    const BeadValues x = BeadOf(a), y = BeadOf(b);
    return CompareDoubles(BeadImpedanceAt100MHz(x.Rser, x.Rpar, x.Cpar, x.L),
                          BeadImpedanceAt100MHz(y.Rser, y.Rpar, y.Cpar, y.L));
}

int CompareBeadZmax(const ComponentRow& a, const ComponentRow& b) {
    const BeadValues x = BeadOf(a), y = BeadOf(b);
    double fa, fb;
    return CompareDoubles(BeadPeak(fa, x.Rser, x.Rpar, x.Cpar, x.L), BeadPeak(fb, y.Rser, y.Rpar, y.Cpar, y.L));
}

// Rows without a resonance have frequency -1 and so sort before the others.
int CompareBeadZmaxFrequency(const ComponentRow& a, const ComponentRow& b) {
    const BeadValues x = BeadOf(a), y = BeadOf(b);
    double fa, fb;
    BeadPeak(fa, x.Rser, x.Rpar, x.Cpar, x.L);
    BeadPeak(fb, y.Rser, y.Rpar, y.Cpar, y.L);
    return CompareDoubles(fa, fb);
}

} // namespace tarvex
