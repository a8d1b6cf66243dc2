// What the schematic model tests share: alerts collected instead of printed,
// the model's settings and symbol table reset around each test, and a scratch
// folder for the symbol and sheet files a test writes.
#pragma once

#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvex::test_support {

class SchematicModelFixture : public ::testing::Test {
protected:
    SchematicModelFixture() : m_folder("tv_schmodel_") {}

    void SetUp() override {
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        SchematicModel() = SchematicModelSettings();
        SchematicModel().preloadStandardSymbols = false;
        m_previousSink = SetModelAlertSink([this](const std::wstring& text) { m_alerts.push_back(text); });
    }
    void TearDown() override {
        SetModelAlertSink(m_previousSink);
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        SchematicModel() = SchematicModelSettings();
    }

    // Writes a file below the scratch folder and returns its wide path.
    std::wstring WriteFile(const std::string& name, const std::string& bytes) const {
        m_folder.Write(name, bytes);
        return (m_folder.path() / name).wstring();
    }
    std::wstring Folder() const { return m_folder.path().wstring(); }

    // Loads a symbol file into a new table record; null when it was refused.
    sSymbol* LoadSymbolText(const std::string& name, const std::string& text) {
        const std::wstring path = WriteFile(name, text);
        if (LoadSymbolFile(path.c_str(), 0) != 0) return nullptr;
        return SymbolAt(static_cast<std::int32_t>(SymbolTableCount()) - 1);
    }

    static std::string FileBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The text of a file of 16-bit little-endian units (netlists).
    static std::wstring Utf16FileText(const std::filesystem::path& path) {
        const std::string bytes = FileBytes(path);
        std::wstring text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return text;
    }

    std::vector<std::wstring> m_alerts;

private:
    ScratchFolder m_folder;
    ModelAlertSink m_previousSink;
};

} // namespace tarvex::test_support
