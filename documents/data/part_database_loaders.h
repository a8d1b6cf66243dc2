// What the part browsers read: the four databases loaded afresh into
// process-wide lists on each showing, the filters that pick the rows within
// bounds (a tolerant comparison: a bound of 0 is no bound, a row value of 0
// passes) ordered by closeness to a target, and the ferrite-bead impedance
// model (Rser + jωL in parallel with Rpar and Cpar) with its sort keys.
#pragma once

#include "documents/data/component_archive.h"

#include <string>

namespace tarvex {

struct ComponentDatabase {
    ComponentKind kind;
    ComponentRows rows;
};

ComponentDatabase& CapacitorDatabase();
ComponentDatabase& InductorDatabase();
ComponentDatabase& BeadDatabase();
ComponentDatabase& ResistorDatabase();

// Empties the database, then reads the file (when a path is given). Inductor
// and bead rows without a series resistance are left out.
void LoadComponentDatabase(ComponentDatabase& database, const wchar_t* path);
// The rows of an existing, non-empty file that decodes; none otherwise.
ComponentRows ReadComponentDatabaseFile(ComponentKind kind, const wchar_t* path);

// A row text as a number (SI suffixes read); empty 0, the infinite Rpar text infinity.
double RowValue(const std::wstring& text);
// The first five characters other than blanks and tabs are "infin", any case.
bool IsInfiniteText(const std::wstring& text);

// Capacitances in F, Lser in H. Rows copied whole, ordered as the bounds ask.
ComponentRows FilterCapacitors(const ComponentDatabase& database, double low, double target, double high,
                               double minV, double minIrms, double maxRser, double maxLser);
// Inductances in H, Cpar in F; for inductors and beads.
ComponentRows FilterInductors(const ComponentDatabase& database, double low, double target, double high,
                              double minIpk, double maxRser, double minRpar, double maxCpar);
// Resistances in Ω, power in W, tolerance in %; result rows hold only the
// resistance, in engineering notation.
ComponentRows FilterResistors(const ComponentDatabase& database, double low, double target, double high,
                              double minPower, double maxTolerance);

double BeadImpedance(double omega, double Rser, double Rpar, double Cpar, double L);
double BeadImpedanceAt100MHz(double Rser, double Rpar, double Cpar, double L);
// The largest impedance magnitude; its frequency in Hz in `frequency` (-1 when there is no peak).
double BeadPeak(double& frequency, double Rser, double Rpar, double Cpar, double L);
// Three-way comparisons of bead rows (ascending).
int CompareBeadZ100MHz(const ComponentRow& a, const ComponentRow& b);
int CompareBeadZmax(const ComponentRow& a, const ComponentRow& b);
int CompareBeadZmaxFrequency(const ComponentRow& a, const ComponentRow& b);

} // namespace tarvex
