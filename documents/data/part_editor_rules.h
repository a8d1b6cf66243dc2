// What the passive part editors and their part browsers decide, without a
// window: whether the shown values still match the part picked from a database
// (else its identity shows the placeholder), the end code of an editor's OK,
// the rows a browser lists (near the values first, wider, then everything), what
// a picked row gives the editor, the figures of a ferrite bead, and the sort
// orders that only the browsers keep (the bead's eight keys, the resistor's
// direction).
#pragma once

#include "documents/data/part_attributes.h"
#include "documents/data/part_database_loaders.h"

#include <string>
#include <vector>

namespace tarvex {

struct sComp;
struct sSchematic;

// Every shown text reads (ParseSINumber, empty 0) as the same number as the value read.
bool NumbersMatch(const std::vector<std::wstring>& shown, const std::vector<std::wstring>& read);
// The placeholder when the numbers no longer match, else the identity text.
std::wstring IdentityShown(bool numbersMatch, const std::wstring& identity);

// The inductor editor's data about the component it opens on.
struct InductorEditorLoad {
    bool winding = false;     // named on a coupling statement
    bool coupled = false;     // drawn with the phase dot (ind2)
    bool showPhaseDot = false;
    bool enablePhaseDot = false;
    std::wstring title;
};
InductorEditorLoad LoadInductorEditor(const sSchematic* sheet, const sComp* comp);
// The library symbol for the phase-dot state, when the component changes: its
// name (as the component names its present one: bare or the library path),
// empty when nothing changes.
std::wstring InductorSymbolFor(const sComp* comp, bool coupled);
// The library symbol a diode takes for the type of the model picked for it
// (schottky, zener, LED ...), named as the component names its present one;
// empty when it keeps its symbol (another type, a symbol not of the library's
// diode family, or the same symbol).
std::wstring DiodeSymbolFor(const sComp* comp, const std::wstring& type);

// 1 when an electrical value (or, for the inductor, the phase dot) changed; the
// capacitor also counts its identity and type, the inductor and the bead their
// identity where its fields can be edited (not on a transformer winding), so
// that a manufacturer or part number typed alone is written and not lost.
int InductorEditCode(const InductorAttributes& edited, const InductorAttributes& orig, bool coupled,
                     bool origCoupled, bool identityEditable);
int CapacitorEditCode(const CapacitorAttributes& edited, const CapacitorAttributes& orig);
int TextEditCode(const std::wstring& edited, const std::wstring& orig);

// The pointer goes to the pick button for an empty value or the kind's letter.
bool PickIsLikeliest(const wchar_t* value, const wchar_t* letter);

// The rows a browser lists for the editor's values; empty when the database has none.
ComponentRows InductorBrowserRows(const ComponentDatabase& database, const InductorAttributes& owner);
ComponentRows CapacitorBrowserRows(const ComponentDatabase& database, const CapacitorAttributes& owner);
ComponentRows ResistorBrowserRows(const ComponentDatabase& database, const std::wstring& R);
ComponentRows BeadBrowserRows(const ComponentDatabase& database);

// A picked row into the editor's values (inductor and bead rows, capacitor rows,
// resistor rows).
void TakeInductorRow(const ComponentRow& row, InductorAttributes& owner);
void TakeCapacitorRow(const ComponentRow& row, CapacitorAttributes& owner);
std::wstring TakeResistorRow(const ComponentRow& row);
// The first row of the part (both texts given, case ignored), -1 when none.
int FindPartRow(const ComponentRows& rows, std::size_t pnField, std::size_t mfgField, const std::wstring& pn,
                const std::wstring& mfg);
// The first resistor row within 1e-10 of the value, -1 when none.
int FindResistanceRow(const ComponentRows& rows, double R);

// The resistor browser's sort: the direction flips on each header click (the
// first sorts ascending) and the rows follow it.
int& ResistorSortDirection();
void SortResistorRows(ComponentRows& rows);

// The bead browser's eight signed keys (1 L, 2 Mfg, 3 PN, 4 Rser, 5 Ipk, 6 Z at
// 100 MHz, 7 Zmax, 8 frequency of Zmax), first deciding.
std::vector<int>& BeadSortKeys();
void PromoteBeadSortKey(int key);
int CompareBeadRows(const ComponentRow& a, const ComponentRow& b);
void SortBeadRows(ComponentRows& rows);
// The bead browser's cell texts for the columns Rser, Z at 100 MHz, Zmax and its frequency.
std::wstring BeadRowRser(const ComponentRow& row);
std::wstring BeadRowZ100(const ComponentRow& row);
std::wstring BeadRowZmax(const ComponentRow& row);
std::wstring BeadRowZmaxFrequency(const ComponentRow& row);

// The bead editor's computed figures from the four fields (texts as typed).
struct BeadFigures {
    std::wstring z100, zmax, frequency;
    std::wstring frequencyCaption; // empty: the caption stays as it was
};
BeadFigures ComputeBeadFigures(const std::wstring& L, const std::wstring& Rser, const std::wstring& Rpar,
                               const std::wstring& Cpar);

} // namespace tarvex
