// Waveform files for the data-set tests: files built by hand (header text, then
// rows of doubles and floats), files written by running decks, a UTF-16 header
// turned into 8-bit bytes, and the data set opened on a file with the user's
// alerts recorded.
#pragma once

#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/tarvex_error.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/deck_folder.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/run_state.h"
#include "waveform/data/raw_data_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::test_support {

class AlertRecorder : public CallBacks {
public:
    void Alert(std::wstring_view text) override { alerts.emplace_back(text); }
    std::vector<std::wstring> alerts;
};

inline const std::wstring kPromisesTooMuch =
    L"The waveform file's header promises more data than the file holds.";

// One byte per character (the characters of these tests are all below 256).
inline std::string Narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text)
        out.push_back(static_cast<char>(c));
    return out;
}

// The file with its UTF-16 header (up to and with the data marker line) written
// as 8-bit text; binary data after it unchanged, text data ("Values:") as 8-bit
// text too.
inline std::string WithEightBitHeader(const std::string& file) {
    if (file.find(U16(L"Values:\n")) != std::string::npos) return Narrow(FromU16(file));
    const std::size_t at = file.find(U16(L"Binary:\n"));
    if (at == std::string::npos) {
        ADD_FAILURE() << "no data marker";
        return file;
    }
    const std::size_t end = at + U16(L"Binary:\n").size();
    return Narrow(FromU16(file.substr(0, end))) + file.substr(end);
}

// A header as the engine writes it, followed by the variable lines and the marker.
inline std::wstring RawHeader(std::wstring_view plot, std::wstring_view flags, std::size_t points,
                              const std::vector<std::wstring>& names, std::wstring_view marker = L"Binary:") {
    std::wstring h = L"Title: hand made\nDate: Thu Dec 17 20:37:03 2026\nPlotname: " + std::wstring(plot) +
                     L"\nFlags: " + std::wstring(flags) + L"\nNo. Variables: " +
                     std::to_wstring(names.size()) + L"\nNo. Points: " + std::to_wstring(points) +
                     L"\nOffset:    0.0000000000000000e+00\nCommand: hand\nVariables:\n";
    for (std::size_t k = 0; k < names.size(); ++k)
        h += L"\t" + std::to_wstring(k) + L"\t" + names[k] + L"\t" + (k == 0 ? L"time" : L"voltage") + L"\n";
    return h + std::wstring(marker) + L"\n";
}

// Rows of a single-precision real file: the axis is p / 10, variable k at point
// p holds 100 k + p.
inline std::string FloatRows(std::size_t points, std::size_t variables) {
    std::string rows;
    for (std::size_t p = 0; p < points; ++p) {
        rows += D(0.1 * static_cast<double>(p));
        for (std::size_t k = 1; k < variables; ++k)
            rows += F(static_cast<float>(100 * k + p));
    }
    return rows;
}

inline std::vector<std::wstring> Names(std::size_t variables) {
    std::vector<std::wstring> names{L"time"};
    for (std::size_t k = 1; k < variables; ++k)
        names.push_back(L"V(n" + std::to_wstring(k) + L")");
    return names;
}

// A data set with its path, opened on a file by the calling order of a
// document: path, open, ReadRawFile, close.
struct OpenedSet {
    std::unique_ptr<CRawSimDataSet> set;
    bool ok = false;
    CRawSimDataSet* operator->() const { return set.get(); }
};

inline OpenedSet OpenRawFile(InterfaceVars& vars, const std::filesystem::path& path) {
    OpenedSet out{std::make_unique<CRawSimDataSet>(&vars), false};
    out.set->m_path = Utf8ToWide(path.string());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    out.ok = out.set->ReadRawFile(file);
    std::fclose(file);
    return out;
}

// Requests variable k and loads what is missing.
inline bool Request(CRawSimDataSet& set, std::uint32_t k) {
    set.m_vars[k].m_flags |= kVarLoadRequest;
    return LoadRequestedTraces(&set);
}

inline bool IsLoaded(const CRawSimDataSet& set, std::uint32_t k) {
    return set.m_data && !set.IsComplex() && reinterpret_cast<void* const*>(set.m_data)[k] != nullptr;
}

// The value of real variable k at point p, float or double.
inline double ValueAt(const CRawSimDataSet& set, std::uint32_t k, std::uint64_t p) {
    if (k == 0) return set.AxisValues()[p];
    if (set.IsDouble()) return set.DoubleValues(k)[p];
    return set.FloatValues(k)[p];
}

// Hand-built files in a folder of their own, with the alerts recorded.
class RawFileTest : public ::testing::Test, public LoggedState {
protected:
    DeckFolder folder{common, "tarvex_wavedata_"};
    AlertRecorder recorder;

    RawFileTest() { SetCallBacks(common, &recorder); }
    ~RawFileTest() override { SetCallBacks(common, nullptr); }

    std::filesystem::path WriteFile(const std::string& bytes, const std::string& name = "hand.raw") {
        folder.Write(name, bytes);
        return folder.path() / name;
    }
    OpenedSet Open(const std::string& bytes, const std::string& name = "hand.raw") {
        return OpenRawFile(common, WriteFile(bytes, name));
    }
};

// Files written by running decks, opened with the alerts recorded.
class WrittenRawTest : public DeckRunFixture {
protected:
    AlertRecorder recorder;

    WrittenRawTest() { SetCallBacks(common, &recorder); }
    ~WrittenRawTest() override { SetCallBacks(common, nullptr); }

    std::filesystem::path Raw() const { return folder.path() / "deck.raw"; }
    // Runs the deck and opens its waveform file.
    OpenedSet RunAndOpen(const std::string& deck) {
        EXPECT_EQ(RunText(deck), 0) << WideToUtf8(common.errorText);
        return OpenRawFile(common, Raw());
    }
};

} // namespace tarvex::test_support
