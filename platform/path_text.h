// File paths as the front end shows and keeps them: wide text decoded from the
// file system's bytes as Qt decodes file names (UTF-8; other bytes survive the
// round trip), and back.
#pragma once

#include <filesystem>
#include <string>

namespace tarvex::platform {

std::wstring PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(const std::wstring& text);

} // namespace tarvex::platform
