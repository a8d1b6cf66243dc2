// What the library update checks before anything it downloaded is used: the
// release record's Ed25519 signature (public key from the settings, as 64 hex
// digits), each file's SHA-256, and that a record's path names a file below
// the library or examples folder, reached through no symbolic link.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

// Lower-case hex digits of the SHA-256 of the bytes.
std::string Sha256Hex(std::string_view bytes);

// Whether signatureText (128 hex digits, blanks around them allowed) is a valid
// Ed25519 signature of the message under the public key (64 hex digits). False
// for a key or signature of the wrong form.
bool VerifyReleaseSignature(std::string_view publicKeyHex, std::string_view message, std::string_view signatureText);
// Whether the text is a public key of that form.
bool IsReleaseKeyText(std::string_view publicKeyHex);

// Why a record's path is not the plain relative name "./..." that every entry
// must have (absolute, without the "./", with an empty, "." or ".." part or a
// NUL); empty when it is one.
std::string RecordPathRefusal(std::string_view recordPath);

// The file below dataDir that the record's path "./<top>/..." names, <top>
// being "lib" or "examples" whatever its letter case in the record. None, with
// the reason in `refusal` when it is given, when the path is no plain relative
// name, names no file of those folders, or DataPathRefusal refuses the way (a
// symbolic link on it, say).
std::optional<std::filesystem::path> UpdateTargetPath(const std::filesystem::path& dataDir, std::string_view recordPath,
                                                      std::string* refusal = nullptr);

} // namespace tarvex
