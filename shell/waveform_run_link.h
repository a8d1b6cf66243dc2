// What the document that starts a run (a schematic or a netlist) does with the
// waveform window of that run: the window is opened or restarted when the
// engine's first rows are on disk, each batch of rows is handed to it, and the
// end of the run is told. The engine's notifications arrive on the simulation
// thread; WaveformRunCallBacks carries each onto the GUI thread and waits there.
// The waveform window is reached through the document registry, as the
// ShellWaveform of its kind.
#pragma once

#include "engine/core/callbacks.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {

class InterfaceVars;
class ShellWaveform;
struct sMarchUpdateInfo;

namespace platform {
class Document;
}

inline constexpr const wchar_t* kCantStartMarching = L"Can't start marching waves";
inline constexpr const wchar_t* kOutOfRamMessage =
    L"The simulation has been stopped due to lack of available RAM.  You will have to either reconsider how much "
    L"time data you really need to simulate or buy and install more RAM.";

class WaveformRunLink {
public:
    // `circuit` is the document that runs (null for none); `vars` the shared state of its runs.
    WaveformRunLink(platform::Document* circuit, InterfaceVars& vars);
    // The same with the state every window's runs share.
    explicit WaveformRunLink(platform::Document* circuit);

    void SetRawFile(const std::filesystem::path& path) { m_rawFile = path; }
    const std::filesystem::path& RawFile() const { return m_rawFile; }
    // The waveform document of the run while it is open; null otherwise.
    ShellWaveform* Document() const;

    // The engine's messages, on the GUI thread.
    std::intptr_t MarchInit();
    void MarchUpdate(const sMarchUpdateInfo* info);
    void MarchFinish();
    void LoadUpRawFile();
    void LoadRawTrace(const std::filesystem::path& file, std::wstring_view trace);

    // A waveform window of this run's file that the user opened by itself: the
    // link follows the runs in it, unless it follows them in another one.
    void Attach(ShellWaveform* document, const std::filesystem::path& rawFile);

    // How a waveform document is opened and shown (the application's document
    // controller by default); null when it cannot be read.
    std::function<ShellWaveform*(const std::filesystem::path& path)> open;

private:
    ShellWaveform* OpenDocument(const std::filesystem::path& path, std::vector<std::wstring> traces);

    platform::Document* m_circuit;
    InterfaceVars& m_vars;
    std::filesystem::path m_rawFile;
    ShellWaveform* m_document = nullptr;
    bool m_halted = false;
    // m_document shows a file the run wrote and opened by itself (an FRA loop
    // gain), not the run's waveform file: the end of the run leaves it as it is.
    bool m_ownTrace = false;
    // Expires with the link: a drawing queued for a batch finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The notifications of one run, carried from the simulation thread onto the GUI
// thread to the run's link.
class WaveformRunCallBacks : public CallBacks {
public:
    explicit WaveformRunCallBacks(WaveformRunLink& link) : m_link(link) {}
    void Alert(std::wstring_view text) override;
    std::intptr_t MarchInit() override;
    void MarchUpdate(const sMarchUpdateInfo* info) override;
    void PlotFinished() override;
    void LoadRawTrace(const std::filesystem::path& file, std::wstring_view trace) override;

private:
    WaveformRunLink& m_link;
};

} // namespace tarvex
