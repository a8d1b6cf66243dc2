// The independent source editor's reading and writing of a source's netlist
// text, without a window: the waveform kind with its ordered parameters, the AC
// amplitude and phase, the parasitics of a voltage source, the "load" flag of a
// current source and the file of a PWL-file source; the texts the editor's OK
// writes back and its change test; and the point table's list edits.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvex {

enum SourceKind {
    kSourceDC = 0,
    kSourcePulse = 1,
    kSourceSine = 2,
    kSourceExp = 3,
    kSourceSffm = 4,
    kSourcePwl = 5,
    kSourcePwlFile = 6,
    kSourceTable = 7,
};

// The parameters of a waveform: entries up to the capacity, the first `count` in
// use; an empty slot (no string) reads and compares as the empty text. Slots
// beyond the count keep their strings, as the point table's delete leaves them.
struct SourceParameters {
    std::vector<std::optional<std::wstring>> entries;
    std::size_t count = 0;

    // Grows the entries to max(n, 16) when fewer than n, then sets the count; never shrinks.
    void SetSize(std::size_t n);
    // The text of slot i, empty when beyond the capacity or empty.
    std::wstring Text(std::size_t i) const;
};

struct SourceData {
    int kind = kSourceDC;
    SourceParameters parameters;
    std::wstring acAmp, acPhase, rser, cpar;
    std::wstring pwlFile; // with its double quotes when it had them
    bool load = false;
    // Text the editor shows nowhere, written back as it was read: the DC part
    // beside a waveform ("DC 2" or a leading "2", in text order), and whether
    // "load" stood as a word (kept for a voltage source, which has no load box).
    std::wstring dcPart;
    bool loadWord = false;
};

// A token as the source reader cuts it: separators "()=," and white space; a
// quoted '...' group and a {...} group are one token each. The cursor moves past it.
std::wstring NextSourceToken(const wchar_t** cursor);
// The token after the keyword's first whole word (any case, brace groups skipped); empty when absent.
std::wstring FindKeywordValue(const wchar_t* text, const wchar_t* keyword);

// Reads a source text (the five netlist attributes joined, comment cut off).
SourceData ParseSourceText(const std::wstring& text);
// Whether every token of the text is one the reader takes: a text holding
// anything else (a model name, an unknown keyword) is left to the generic editor,
// so that nothing of it is replaced by what the source editor would write.
bool SourceTextUnderstood(const std::wstring& text);
// Whether the right-click opens the generic editor for the source text instead:
// PWL with a repeat or scale keyword after it.
bool SourceTextNeedsGenericEditor(const std::wstring& text);

struct SourceAttributeTexts {
    std::wstring value, value2, spiceLine;
};
// What OK writes (the data already trimmed by TrimSourceData).
SourceAttributeTexts BuildSourceAttributes(const SourceData& data, bool isVoltage);
// Trims the five setting texts of blanks (with U+2028) on both sides.
void TrimSourceData(SourceData& data);
// The change test of OK, the visibility flags compared by the caller.
bool SourceDataChanged(const SourceData& edited, const SourceData& orig);

// The advanced sheet's write-back of its shown fields (texts of fields 1 to n,
// n the last shown field not blank at its end) into the list; a PWL list is never
// shortened. While the kind is the one loaded, parameters beyond the kind's
// fields (a table of more than four points, a ninth pulse value) have no field
// to be edited in and stay; each shown field then takes its slot, empty or not.
void TakeSourceFields(SourceParameters& list, int kind, const std::vector<std::wstring>& shownFields,
                      int loadedKind = -1);
// The point table: row r is entries 2r and 2r+1; rows = count / 2 + 1.
std::size_t PointTableRows(const SourceParameters& list);
void SetPointCell(SourceParameters& list, std::size_t row, int column, const std::wstring& text);
// Insert an empty point before, or delete the point of, the row; nothing for a
// negative row or fewer than three entries.
void InsertPoint(SourceParameters& list, long long row);
void DeletePoint(SourceParameters& list, long long row);
// The table's OK: changed when the count differs or a slot's text differs (an empty slot on either side differs).
bool PointListChanged(const SourceParameters& list, const SourceParameters& saved);

// The labels of the parameter fields 1-8 for the kind (fewer for short kinds).
std::vector<std::wstring> SourceParameterLabels(int kind, bool isVoltage);
// The advanced sheet's kind items (7 for a voltage source, 8 for a current source).
std::vector<std::wstring> SourceKindItems(bool isVoltage);

} // namespace tarvex
