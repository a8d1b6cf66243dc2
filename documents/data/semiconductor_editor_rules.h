// What the diode, bipolar, three-pin MOSFET and JFET editors and their model
// browsers decide, without a window: which editor a component gets, what the
// editor shows of the component's model (its maker and ratings from the model
// list), the browser's rows, cells and their sort keys, and where the pointer
// goes. The four kinds are one design; the tables of the .cpp hold what differs.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tarvex {

struct sComp;

enum class SemiconductorKind { Diode, Bipolar, Mosfet, Jfet };
constexpr std::size_t kSemiconductorKinds = 4;

// The kind of a component by its prefix letter and symbol pin count; false for
// any other part (a MOSFET of four or more pins has editors of its own).
bool SemiconductorKindOf(const wchar_t* prefix, std::uint32_t pins, SemiconductorKind& kind);

// One model of a kind's list as editors and browsers show it.
struct ModelRow {
    std::wstring name, mfg, type, polarity, line; // type: diodes; polarity: the others
    // Diode Vpk, Iave; bipolar Vceo, Ic; MOSFET Vds, Ron, Qg.
    std::array<double, 3> numbers{};
};

// The rows of the kind's list in file order; the bipolar, MOSFET and JFET
// lists hold only the models of the polarity ('N', 'P', either case; 0 all).
std::vector<ModelRow> ModelBrowserRows(SemiconductorKind kind, wchar_t polarity);

// What the editor shows when it opens on the component.
struct SemiconductorEditorLoad {
    std::wstring title, name;
    wchar_t polarity = 0;             // what the browser offers
    bool found = false;               // the name is in the list
    std::vector<std::wstring> fields; // the data fields, empty when not found
};
SemiconductorEditorLoad LoadSemiconductorEditor(SemiconductorKind kind, const sComp* comp);
// The data fields' captions and object names, in order.
struct SemiconductorField {
    const char* caption;
    const char* objectName;
};
const std::vector<SemiconductorField>& SemiconductorFields(SemiconductorKind kind);
// The editor's and browser's window names ("DiodeEditor", "SelectDiode" ...).
const char* SemiconductorEditorName(SemiconductorKind kind);
const char* SemiconductorBrowserName(SemiconductorKind kind);

// The pointer goes to the pick button for an empty value or one of the kind's generic names.
bool ModelPickIsLikeliest(SemiconductorKind kind, const wchar_t* value);

// The browser's columns: titles, and the sort code of each (0: not sortable).
const std::vector<const wchar_t*>& ModelColumnTitles(SemiconductorKind kind);
int ModelColumnSortCode(SemiconductorKind kind, int column);
std::wstring ModelCell(SemiconductorKind kind, const ModelRow& row, int column);

// The kind's signed sort keys, the first deciding; reset to 1 2 ... at every browser load.
std::vector<int>& ModelSortKeys(SemiconductorKind kind);
void ResetModelSortKeys(SemiconductorKind kind);
int CompareModelRows(SemiconductorKind kind, const ModelRow& a, const ModelRow& b);
void SortModelRows(SemiconductorKind kind, std::vector<ModelRow>& rows);
// The first row of the name (case ignored), -1 when none or for an empty name.
int FindModelRow(const std::vector<ModelRow>& rows, const std::wstring& name);

// A header click's promotion of a sort code: the primary key flips its
// direction, any other code moves first, ascending, the rest keeping order.
void PromoteSortKey(std::vector<int>& keys, int code);

} // namespace tarvex
