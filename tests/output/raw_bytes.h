// Bytes of a waveform file built by hand, and the file read back.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace tarvex::test_support {

// Each character as one 16-bit little-endian unit.
inline std::string U16(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
    return out;
}

inline std::string D(double v) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &v, 8);
    return out;
}

inline std::string F(float v) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The units of a byte string read back as characters.
inline std::wstring FromU16(std::string_view bytes) {
    std::wstring out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
}

// The Date line's value replaced by "<date>"; `dateLength` gets its length.
inline std::string MaskDate(std::string bytes, std::size_t* dateLength = nullptr) {
    const std::string key = U16(L"Date: ");
    const std::size_t at = bytes.find(key);
    if (at == std::string::npos) return bytes;
    const std::size_t from = at + key.size();
    std::size_t end = from;
    while (end + 1 < bytes.size() && !(bytes[end] == '\n' && bytes[end + 1] == '\0')) end += 2;
    if (dateLength) *dateLength = (end - from) / 2;
    return bytes.replace(from, end - from, U16(L"<date>"));
}

} // namespace tarvex::test_support
