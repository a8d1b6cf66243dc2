// File panels: the open panel shown as a sheet on a window (or over the whole
// application), and the file types it lets the user pick.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tarvex::platform {

// The object name of every open panel (tests find it by it).
inline constexpr const char* kOpenPanelName = "tarvexOpenPanel";
// The object name of a save panel unless its caller names it.
inline constexpr const char* kSavePanelName = "tarvexSavePanel";

// Whether the open panel offers `path` for `extensions` (without '.', letter
// case ignored; "" stands for names without any '.'); an empty list offers every file.
bool OpenPanelOffers(const std::filesystem::path& path, const std::vector<std::string>& extensions);

// Shows an open panel for one existing file, starting in `folder` (the current
// folder when empty), with `name` in its name field when given, and returns at
// once; `chosen` gets the path when the user picks one (nothing when cancelled).
void BeginOpenPanel(QWidget* window, const std::wstring& message, const std::vector<std::string>& extensions,
                    std::function<void(const std::filesystem::path& path)> chosen,
                    const std::filesystem::path& folder = {}, const std::wstring& name = {});

// Shows a save panel offering `suggested`, for files of `typeName` ending in
// `extension` (added when the name typed has none), and returns at once;
// `chosen` gets the path when the user picks one.
void BeginSavePanel(QWidget* window, const std::wstring& message, const std::filesystem::path& suggested,
                    const std::wstring& typeName, const std::string& extension,
                    std::function<void(const std::filesystem::path& path)> chosen,
                    const char* objectName = kSavePanelName);

} // namespace tarvex::platform
