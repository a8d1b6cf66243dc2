// Documents of the shell, and the stand-in for the types whose views this
// version does not have yet: a plain window that names the document's kind and
// its file, and says that it cannot be shown yet.
#pragma once

#include "platform/document.h"
#include "shell/command_table.h"

#include <string>

namespace tarvex {

// A document the shell can ask for a run (schematics and netlists), and to
// save its edits (Save) before a run.
class ShellDocument : public platform::Document {
public:
    using platform::Document::Document;
    virtual void RunSimulation() = 0;
};

class PlaceholderDocument : public ShellDocument {
public:
    explicit PlaceholderDocument(std::string typeName);

    // The file must be readable; its contents are not looked at.
    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override;
    void MakeWindowControllers() override;
    // Runs need the simulation window of a later version: the window says so.
    void RunSimulation() override;

    // What the window says.
    std::wstring Message() const;
    bool RunRequested() const { return m_runRequested; }
    // The shell's commands, the only ones its window has.
    CommandSet& Commands() { return m_commands; }

private:
    bool m_runRequested = false;
    CommandSet m_commands;
};

} // namespace tarvex
