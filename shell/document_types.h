// The document types and the files each reads: the type name is also the name of
// the document's kind. Extensions are compared without regard to letter case;
// every other extension, and none, is a netlist.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvex {

inline constexpr const char* kSchematicDocument = "ASCdocument";
inline constexpr const char* kSymbolDocument = "ASYdocument";
inline constexpr const char* kWaveformDocument = "RAWdocument";
inline constexpr const char* kLogDocument = "LOGdocument";
inline constexpr const char* kNetlistDocument = "CIRdocument";

// The type for an extension without its '.' (null gives "CIRdocument").
std::string DocumentTypeForExtension(const wchar_t* extension);

// The type for a file by the extension of its last path component: the text
// after the last '.' among its last 14 characters (a '.' first counts), so at
// most 13 characters; no such '.' means no extension.
std::string DocumentTypeForFile(const std::filesystem::path& path);

// The text after the last '.' of the whole path; none (null) without a '.'.
const wchar_t* TextAfterLastDot(const std::wstring& path);

// What the type's documents are, in words ("schematic", "netlist" ...).
std::wstring DocumentKindName(std::string_view typeName);

} // namespace tarvex
