/*
 * Serves the four semiconductor editors and their browsers from one static table with an entry per
 * kind. The RowOf overloads turn the differing records of the model lists into ModelRow copies,
 * and from there on formatting, comparing and searching are shared code. An editor load finds the
 * component's model by name and formats its data fields; a browser takes its rows, sorts them by
 * the kind's signed keys and asks for cell texts. Those keys are the mutable state held here, kept
 * per kind for the life of the program: a caller changes them through the reference and then sorts
 * anew.
 */
#include "documents/data/semiconductor_editor_rules.h"

#include "documents/data/component_archive.h"
#include "documents/data/model_lists.h"
#include "engine/core/dstring.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"

#include <algorithm>
#include <cstdlib>

namespace tarvex {

namespace {

// What a column or a data field shows of a row.
enum class RowField { Name, Mfg, Type, Polarity, Number0, Number1, Number2, Line };

// A browser column. The sort code links it to the signed keys, so within a kind the non-zero codes
// must be unique and run from 1 to the number of sortable columns, from which ModelSortKeys builds
// its start values.
struct ModelColumn {
    const wchar_t* title;
    RowField field;
    int sortCode; // 0: not sortable
    // Scales a stored number for display: 1000 turns a Ron of 0.025 into 25 milliohms, 1e9 turns a
    // Qg of 3.5e-8 into 35 nC. Text fields ignore it.
    double factor;
};

// The order of these entries sets both the captions from SemiconductorFields and the texts of an
// editor load, which are matched by index.
struct DataField {
    SemiconductorField shown;
    RowField field;
    double factor;
};

struct KindTable {
    const char* editorName;
    const char* browserName;
    const wchar_t* heading;
    std::vector<const wchar_t*> genericNames;
    std::vector<ModelColumn> columns;
    std::vector<DataField> fields;
};

const KindTable& Table(SemiconductorKind kind) {
    // The entries must stand in the order of SemiconductorKind, whose value is the index. In each
    // column list the codes fall to 1 at the right, so the starting keys 1 2 3 ... sort by the
    // SPICE line first and by part number last.
    static const KindTable tables[kSemiconductorKinds] = {
        {"DiodeEditor", "SelectDiode", L"Edit Diode %ls", {L"D"},
         {{L"Part No.", RowField::Name, 6, 1}, {L"Manufacturer", RowField::Mfg, 5, 1}, {L"Type", RowField::Type, 4, 1},
          {L"Vpk[V]", RowField::Number0, 3, 1}, {L"Iave[A]", RowField::Number1, 2, 1},
          {L"SPICE Model", RowField::Line, 1, 1}},
         {{{"Manufacturer:", "textMfg"}, RowField::Mfg, 1},
          {{"Type:", "textType"}, RowField::Type, 1},
          {{"Breakdown Voltage[V]:", "textBV"}, RowField::Number0, 1},
          {{"Average Forward Current[A]:", "textIfor"}, RowField::Number1, 1}}},
        {"BJTeditor", "SelectBJT", L"Edit Bipolar Transistor %ls", {L"NPN", L"PNP"},
         {{L"Part No.", RowField::Name, 5, 1}, {L"Manufacturer", RowField::Mfg, 4, 1},
          {L"Polarity", RowField::Polarity, 0, 1}, {L"Vceo[V]", RowField::Number0, 3, 1},
          {L"Ic[A]", RowField::Number1, 2, 1}, {L"SPICE Model", RowField::Line, 1, 1}},
         {{{"Manufacturer:", "textMfg"}, RowField::Mfg, 1},
          {{"Polarity:", "textPolarity"}, RowField::Polarity, 1},
          {{"Vceo[V]:", "textVceo"}, RowField::Number0, 1},
          {{"Ic[A]:", "textIc"}, RowField::Number1, 1}}},
        {"MOSeditor", "SelectMOS", L"Edit MOSFET Transistor %ls", {L"NMOS", L"PMOS"},
         {{L"Part No.", RowField::Name, 6, 1}, {L"Manufacturer", RowField::Mfg, 5, 1},
          {L"Polarity", RowField::Polarity, 0, 1}, {L"Vds[V]", RowField::Number0, 4, 1},
          {L"Rds(on)[m\u03A9]", RowField::Number1, 3, 1000}, {L"Qg[nC]", RowField::Number2, 2, 1e9},
          {L"SPICE Model", RowField::Line, 1, 1}},
         {{{"Manufacturer:", "textMfg"}, RowField::Mfg, 1},
          {{"Polarity:", "textPolarity"}, RowField::Polarity, 1},
          {{"Vds[V]:", "textVds"}, RowField::Number0, 1},
          {{"Rds(on)[m\u03A9]:", "textRds"}, RowField::Number1, 1000},
          {{"Qg[nC]:", "textQg"}, RowField::Number2, 1e9}}},
        {"JFETeditor", "SelectJFET", L"Edit JFET Transistor %ls", {L"NJF", L"PJF"},
         {{L"Part No.", RowField::Name, 3, 1}, {L"Manufacturer", RowField::Mfg, 2, 1},
          {L"Polarity", RowField::Polarity, 0, 1}, {L"SPICE Model", RowField::Line, 1, 1}},
         {{{"Manufacturer:", "textMfg"}, RowField::Mfg, 1},
          {{"Polarity:", "textPolarity"}, RowField::Polarity, 1}}},
    };
    return tables[static_cast<std::size_t>(kind)];
}

std::wstring FieldText(const ModelRow& row, RowField field, double factor) {
    switch (field) {
    case RowField::Name: return row.name;
    case RowField::Mfg: return row.mfg;
    case RowField::Type: return row.type;
    case RowField::Polarity: return row.polarity;
    case RowField::Line: return row.line;
    default: break;
    }
    // Number0 to Number2 are what is left here, and the distance from Number0 is the array index,
    // so these three enumerators must stay adjacent and in order.
    const double value = row.numbers[static_cast<std::size_t>(field) - static_cast<std::size_t>(RowField::Number0)];
    // A stored 0 is shown as dashes, not as a number.
    return value == 0 ? std::wstring(L"--") : FormatNumberString(L"%g", value * factor);
}

// The values follow the member order of ModelRow. Diodes leave the polarity empty, the other kinds
// the type, and a slot without a rating stays 0.
ModelRow RowOf(const CDiodeRec& rec) { return {rec.name, rec.mfg, rec.type, L"", rec.line, {rec.Vpk, rec.Iave, 0}}; }
ModelRow RowOf(const CBjtRec& rec) { return {rec.name, rec.mfg, L"", rec.polarity, rec.line, {rec.Vceo, rec.Ic, 0}}; }
ModelRow RowOf(const CMosfetRec& rec) {
    return {rec.name, rec.mfg, L"", rec.polarity, rec.line, {rec.Vds, rec.Ron, rec.Qg}};
}
ModelRow RowOf(const CJfetRec& rec) { return {rec.name, rec.mfg, L"", rec.polarity, rec.line, {}}; }

template <class Rec>
std::vector<ModelRow> RowsOf(ModelList<Rec>& list, wchar_t polarity) {
    // The rows own their strings, so a browser can sort them without disturbing the list.
    std::vector<ModelRow> rows;
    for (const Rec& rec : list.CopyModelRecords(polarity)) rows.push_back(RowOf(rec));
    return rows;
}

// The model of the name; the bipolar, MOSFET and JFET lists are searched once
// more after a reset, since a browser may have left them filtered by polarity.
template <class Rec>
bool FindRow(ModelList<Rec>& list, const std::wstring& name, bool retry, ModelRow& row) {
    const Rec* rec = list.FindModelRecord(name);
    if (!rec && retry) {
        list.ResetModelList();
        rec = list.FindModelRecord(name);
    }
    if (rec) row = RowOf(*rec);
    return rec != nullptr;
}

std::wstring Heading(const wchar_t* format, const wchar_t* name) { return FormattedWString(format, name); }

int CompareText(const std::wstring& a, const std::wstring& b) {
    // Folded to -1, 0 or 1, because wcsicmp promises no more than the sign.
    const int order = wcsicmp(a.c_str(), b.c_str());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Numbers are compared as stored, not as shown: 9 comes before 10, and neither the display factor
// nor the dashes for 0 play a part.
int CompareField(const ModelRow& a, const ModelRow& b, RowField field) {
    switch (field) {
    case RowField::Name: return CompareText(a.name, b.name);
    case RowField::Mfg: return CompareText(a.mfg, b.mfg);
    case RowField::Type: return CompareText(a.type, b.type);
    case RowField::Polarity: return CompareText(a.polarity, b.polarity);
    case RowField::Line: return CompareText(a.line, b.line);
    default: break;
    }
    const std::size_t i = static_cast<std::size_t>(field) - static_cast<std::size_t>(RowField::Number0);
    return a.numbers[i] < b.numbers[i] ? -1 : a.numbers[i] > b.numbers[i] ? 1 : 0;
}

// Gives 6 for diodes and MOSFETs, 5 for bipolar transistors and 3 for JFETs; the polarity columns
// carry code 0 and are left out.
std::size_t SortableColumns(SemiconductorKind kind) {
    std::size_t n = 0;
    for (const ModelColumn& column : Table(kind).columns) n += column.sortCode != 0;
    return n;
}

} // namespace

// The output is to be used only on a true result: an M part with four pins sets Mosfet and still
// returns false. An empty prefix ends in the default case and leaves the output alone.
bool SemiconductorKindOf(const wchar_t* prefix, std::uint32_t pins, SemiconductorKind& kind) {
    if (!prefix) return false;
    switch (ToUpperLatin1(prefix[0])) {
    case L'D': kind = SemiconductorKind::Diode; return true;
    case L'Q': kind = SemiconductorKind::Bipolar; return true;
    case L'J': kind = SemiconductorKind::Jfet; return true;
    case L'M': kind = SemiconductorKind::Mosfet; return pins < 4;
    default: return false;
    }
}

std::vector<ModelRow> ModelBrowserRows(SemiconductorKind kind, wchar_t polarity) {
    switch (kind) {
    // Diodes have no polarity, so the caller's letter is dropped.
    case SemiconductorKind::Diode: return RowsOf(DiodeModelList(), 0);
    case SemiconductorKind::Bipolar: return RowsOf(BjtModelList(), polarity);
    case SemiconductorKind::Mosfet: return RowsOf(MosfetModelList(), polarity);
    case SemiconductorKind::Jfet: return RowsOf(JfetModelList(), polarity);
    }
    return {};
}

SemiconductorEditorLoad LoadSemiconductorEditor(SemiconductorKind kind, const sComp* comp) {
    SemiconductorEditorLoad load;
    const KindTable& table = Table(kind);
    const wchar_t* prefix = comp ? GetCompPrefix(comp) : nullptr;
    // Until a model is found, the second prefix letter tells the polarity: "QP" gives 'P'. Testing
    // the letters in turn keeps an empty prefix from being read past its end.
    if (kind != SemiconductorKind::Diode && prefix && prefix[0] && prefix[1]) load.polarity = ToUpperLatin1(prefix[1]);
    const wchar_t* instName = comp ? GetCompInstName(comp) : nullptr;
    load.title = Heading(table.heading, instName ? instName : L"");
    const wchar_t* value = comp ? GetCompAttribute(comp, kAttrValue) : nullptr;
    load.name = value ? value : L"";
    ModelRow row;
    switch (kind) {
    case SemiconductorKind::Diode: {
        const CDiodeRec* rec = LookupDiodeModel(load.name);
        load.found = rec != nullptr;
        if (rec) row = RowOf(*rec);
        break;
    }
    case SemiconductorKind::Bipolar: load.found = FindRow(BjtModelList(), load.name, true, row); break;
    case SemiconductorKind::Mosfet: load.found = FindRow(MosfetModelList(), load.name, true, row); break;
    case SemiconductorKind::Jfet: load.found = FindRow(JfetModelList(), load.name, true, row); break;
    }
    // An unknown model name still opens the editor, with title, name and the prefix's polarity but
    // no field texts.
    if (!load.found) return load;
    // The model's own polarity replaces the prefix letter; an empty one becomes 0, with which the
    // browser lists both polarities.
    if (kind != SemiconductorKind::Diode) load.polarity = row.polarity.empty() ? 0 : row.polarity[0];
    for (const DataField& field : table.fields) load.fields.push_back(FieldText(row, field.field, field.factor));
    return load;
}

const std::vector<SemiconductorField>& SemiconductorFields(SemiconductorKind kind) {
    // Built once from the tables, so the returned references stay valid while the program runs.
    static const auto fields = [] {
        std::array<std::vector<SemiconductorField>, kSemiconductorKinds> all;
        for (std::size_t k = 0; k < kSemiconductorKinds; ++k)
            for (const DataField& field : Table(static_cast<SemiconductorKind>(k)).fields) all[k].push_back(field.shown);
        return all;
    }();
    return fields[static_cast<std::size_t>(kind)];
}

const char* SemiconductorEditorName(SemiconductorKind kind) { return Table(kind).editorName; }
const char* SemiconductorBrowserName(SemiconductorKind kind) { return Table(kind).browserName; }

bool ModelPickIsLikeliest(SemiconductorKind kind, const wchar_t* value) {
    // No value counts as not picked yet. Otherwise the whole text must equal a generic name:
    // "nmos" does, "NMOS1" does not.
    if (!value || !*value) return true;
    for (const wchar_t* generic : Table(kind).genericNames)
        if (wcsicmp(value, generic) == 0) return true;
    return false;
}

const std::vector<const wchar_t*>& ModelColumnTitles(SemiconductorKind kind) {
    static const auto titles = [] {
        std::array<std::vector<const wchar_t*>, kSemiconductorKinds> all;
        for (std::size_t k = 0; k < kSemiconductorKinds; ++k)
            for (const ModelColumn& column : Table(static_cast<SemiconductorKind>(k)).columns)
                all[k].push_back(column.title);
        return all;
    }();
    return titles[static_cast<std::size_t>(kind)];
}

int ModelColumnSortCode(SemiconductorKind kind, int column) {
    const auto& columns = Table(kind).columns;
    // A column out of range answers 0, just like an unsortable one, so one test covers both.
    return column >= 0 && static_cast<std::size_t>(column) < columns.size() ? columns[column].sortCode : 0;
}

std::wstring ModelCell(SemiconductorKind kind, const ModelRow& row, int column) {
    const auto& columns = Table(kind).columns;
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return {};
    return FieldText(row, columns[column].field, columns[column].factor);
}

std::vector<int>& ModelSortKeys(SemiconductorKind kind) {
    // One list per kind, shared by everyone who asks for it. Reordering and sign changes are
    // expected, but the number of entries is fixed here.
    static std::array<std::vector<int>, kSemiconductorKinds> keys = [] {
        std::array<std::vector<int>, kSemiconductorKinds> initial;
        for (std::size_t k = 0; k < kSemiconductorKinds; ++k)
            for (std::size_t i = 0; i < SortableColumns(static_cast<SemiconductorKind>(k)); ++i)
                initial[k].push_back(static_cast<int>(i + 1));
        return initial;
    }();
    return keys[static_cast<std::size_t>(kind)];
}

void ResetModelSortKeys(SemiconductorKind kind) {
    // Refilled in place, so references handed out earlier see the reset as well.
    std::vector<int>& keys = ModelSortKeys(kind);
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int>(i + 1);
}

int CompareModelRows(SemiconductorKind kind, const ModelRow& a, const ModelRow& b) {
    const auto& columns = Table(kind).columns;
    // The first key that tells the rows apart decides, and a negative key reverses its column. For
    // bipolar rows, keys starting -3, 1, 2 compare Vceo with the larger first, then the SPICE
    // line, then Ic ascending.
    for (int key : ModelSortKeys(kind)) {
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [key](const ModelColumn& c) { return c.sortCode == std::abs(key); });
        if (column == columns.end()) continue;
        const int order = CompareField(a, b, column->field);
        if (order != 0) return key < 0 ? -order : order;
    }
    return 0;
}

void SortModelRows(SemiconductorKind kind, std::vector<ModelRow>& rows) {
    const auto less = [kind](const ModelRow& a, const ModelRow& b) { return CompareModelRows(kind, a, b) < 0; };
    // A heap sort is not stable: rows equal under all keys may end in either order, whatever order
    // they came in.
    std::make_heap(rows.begin(), rows.end(), less);
    std::sort_heap(rows.begin(), rows.end(), less);
}

int FindModelRow(const std::vector<ModelRow>& rows, const std::wstring& name) {
    // Without this test an empty name would match a row whose own name is empty.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (wcsicmp(rows[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

// The code is expected to be positive and among the keys, since the match is on absolute values.
// From {1, 2, 3}, code 3 gives {3, 1, 2}, 3 again gives {-3, 1, 2}, and then 1 gives {1, -3, 2}:
// the key that steps back keeps its direction.
void PromoteSortKey(std::vector<int>& keys, int code) {
    if (keys.empty()) return;
    if (std::abs(keys[0]) == code) {
        keys[0] = -keys[0];
        return;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (std::abs(keys[i]) != code) continue;
        // Moves the keys before the match one place back, from the right so that none is
        // overwritten before it is copied; later keys stay put.
        for (std::size_t j = i; j > 0; --j) keys[j] = keys[j - 1];
        keys[0] = code;
        return;
    }
    keys[0] = code;
}

} // namespace tarvex
