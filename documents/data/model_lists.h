// The model lists of the semiconductor part choosers: the .model lines of
// standard.bjt, .dio, .jft and .mos in lib/cmp, read once per process into one
// list per kind (optionally only the models of one polarity), with the ratings
// and the maker that the choosers and the bill of materials show. Every other
// line of those files is passed over. Main thread only.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tarvex {

struct CBjtRec {
    std::wstring name, mfg, line;
    const wchar_t* polarity = L"npn"; // "npn" or "pnp"
    double Vceo = 0, Ic = 0;
};
struct CDiodeRec {
    std::wstring name, type, mfg, line;
    double Iave = 0, Vpk = 0;
};
struct CJfetRec {
    std::wstring name, mfg, line;
    const wchar_t* polarity = L"njf"; // "njf" or "pjf"
};
struct CMosfetRec {
    std::wstring name, mfg, line;
    const wchar_t* polarity = L""; // "P-chan", "N-chan" or empty
    double Vds = 0, Ron = 0, Qg = 0;
};

// One list per record class. The polarity filter is 0 (none), 'N' or 'P'.
template <class Rec>
class ModelList {
public:
    // Reads the file when it has not been read since the last reset.
    void Load();
    // A copy of every record, after making the list hold the given polarity
    // (upper-cased; 0 for all); the diode list takes no polarity.
    std::vector<Rec> CopyModelRecords(wchar_t polarity = 0);
    // The first record named so (any case); null when none. Valid until the next reload.
    const Rec* FindModelRecord(const std::wstring& name);
    const Rec* FindModelRecordWithPolarity(const std::wstring& name, wchar_t polarity);
    // Forgets the records and the filter: the next use reads the file again.
    void ResetModelList();
    // The file; empty until the first load, which takes the library's.
    void SetPath(std::wstring path) { m_path = std::move(path); m_loaded = false; }
    const std::wstring& Path() const { return m_path; }
    std::size_t Count() const { return m_records.size(); }

    static Rec ParseModelRecord(const std::wstring& line);

private:
    void ReadModelListFile();

    std::vector<Rec> m_records;
    std::wstring m_path;
    bool m_loaded = false;
    wchar_t m_polarity = 0;
};

ModelList<CBjtRec>& BjtModelList();
ModelList<CDiodeRec>& DiodeModelList();
ModelList<CJfetRec>& JfetModelList();
ModelList<CMosfetRec>& MosfetModelList();
const CDiodeRec* LookupDiodeModel(const std::wstring& name);

// The next logical line of a netlist-style file ('+' continuation lines joined,
// comment lines skipped, blanks collapsed); null at the end. A null file resets
// the reader. The text stays valid until the next call.
const wchar_t* ReadContinuedLine(std::FILE* file);
// The type word after ".model" and the name ("NPN" of ".model Q1 NPN(Is=1f"), at most 31 characters.
std::wstring ModelTypeToken(const wchar_t* afterModel);
// "P-chan", "N-chan" or "" for a MOSFET model line.
const wchar_t* MosPolarityText(const std::wstring& line);
// True for a model library in the protected form.
bool IsProtectedFile(const wchar_t* path);

} // namespace tarvex
