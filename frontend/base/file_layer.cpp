#include "frontend/base/file_layer.h"

#include "engine/core/tarvex_error.h"

#include <sys/stat.h>

namespace tarvex {

std::FILE* wfopen(const wchar_t* path, const wchar_t* mode) {
    if (!path || !mode) return nullptr;
    char narrowMode[9] = {};
    for (int i = 0; i < 8 && mode[i]; ++i) narrowMode[i] = static_cast<char>(mode[i] & 0x7F);
    const std::string fsPath = WideToUtf8(path);
    return std::fopen(fsPath.c_str(), narrowMode);
}

bool FileExists(const wchar_t* path) {
    if (!path || !*path) return false;
    struct stat info {};
    return ::stat(WideToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WideToUTF8String(std::wstring_view text) { return WideToUtf8(text); }

} // namespace tarvex
