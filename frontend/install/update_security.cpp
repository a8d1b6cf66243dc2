/*
 * Checks downloaded update data without keeping any state between calls. Hex text is turned into
 * bytes of a fixed length, and OpenSSL uses those bytes to verify an Ed25519 signature; a separate
 * function gives the SHA-256 of a byte range as hex. Record paths pass through two stages: a
 * purely textual test of their form, then a mapping to a file below the data folder, which relies
 * on that test having passed. Failures come back as false, an empty optional or a text with the
 * reason, not as exceptions of this code's own.
 */
#include "frontend/install/update_security.h"

#include "frontend/install/staged_install.h"

#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Value 0 to 15 of one hex digit in either case, or -1 for another character, which HexBytes takes
// as a sign to give up.
int SecurityHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strips only the ends, so a key or signature read with a trailing newline still decodes while a
// blank in the middle does not.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The bytes of exactly `count` bytes written as hex digits; none otherwise.
std::optional<std::vector<unsigned char>> HexBytes(std::string_view text, std::size_t count) {
    text = TrimBlanks(text);
    // The length is settled before the loop, so the indexes 2 * i and 2 * i + 1 stay inside the
    // text.
    if (text.size() != 2 * count) return std::nullopt;
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = SecurityHexDigit(text[2 * i]);
        const int low = SecurityHexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "7f" the digits are 7 and 15, giving 7 * 16 + 15 = 127.
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return bytes;
}

// Folds only A to Z, by adding 32 ('L' 76 becomes 'l' 108), so the result does not depend on the
// locale; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i]) != (b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i]))
            return false;
    return true;
}

} // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest yields an empty string, which cannot equal a real result, since that has 64
    // digits.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 15]);
    }
    return hex;
}

// Uses the same decoding as VerifyReleaseSignature, so a text accepted here also passes the test
// of the key's form there.
bool IsReleaseKeyText(std::string_view publicKeyHex) { return HexBytes(publicKeyHex, 32).has_value(); }

bool VerifyReleaseSignature(std::string_view publicKeyHex, std::string_view message, std::string_view signatureText) {
    const auto key = HexBytes(publicKeyHex, 32);
    const auto signature = HexBytes(signatureText, 64);
    if (!key || !signature) return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx) return false;
    // No digest is named because Ed25519 does its own hashing; OpenSSL expects null here and
    // verifies the whole message in the single call below.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    // Only 1 means a match. OpenSSL reports a mismatch as 0 and may report other errors as
    // negative values, so a plain truth test would accept an error.
    return EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// Looks at the text alone and touches no file. Parts are cut at each '/', so "./lib/" is refused
// for its empty last part and "./" for its only one, while "./lib/a..b" passes because just a
// whole part ".." counts.
std::string RecordPathRefusal(std::string_view recordPath) {
    if (recordPath.substr(0, 1) == "/") return "the name is absolute";
    if (recordPath.substr(0, 2) != "./") return "the name does not begin with \"./\"";
    std::string_view rest = recordPath.substr(2);
    if (rest.find('\0') != std::string_view::npos) return "the name holds a NUL";
    for (std::size_t start = 0;;) {
        const std::size_t slash = rest.find('/', start);
        // On the last part slash is npos, which substr takes as "up to the end".
        const std::string_view part = rest.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part == "..") return "the name leaves the library folder";
        if (part.empty() || part == ".") return "the name has an empty or \".\" part";
        if (slash == std::string_view::npos) return {};
        start = slash + 1;
    }
}

std::optional<fs::path> UpdateTargetPath(const fs::path& dataDir, std::string_view recordPath, std::string* refusal) {
    const auto refuse = [&](std::string why) -> std::optional<fs::path> {
        if (refusal) *refusal = std::move(why);
        return std::nullopt;
    };
    // This has to come first: the substr(2) below needs the leading "./" that the check
    // guarantees, and the remainder is appended to the name without a further look for ".." parts.
    if (std::string why = RecordPathRefusal(recordPath); !why.empty()) return refuse(std::move(why));
    const std::string_view rest = recordPath.substr(2);
    const std::size_t slash = rest.find('/');
    const std::string_view top = rest.substr(0, slash);
    std::string name;
    // The folder is written in lower case whatever the record used: "./LIB/a/b" has the top "LIB"
    // and becomes "lib/a/b". A bare "./lib" has no slash after the top and is refused, as it names
    // no file in the folder.
    if (slash != std::string_view::npos && EqualsNoCase(top, "lib")) name = "lib";
    else if (slash != std::string_view::npos && EqualsNoCase(top, "examples")) name = "examples";
    else return refuse("the name is not in the library or examples folder");
    name.append(rest.substr(slash));
    // The check gets the same rewritten name that is joined to dataDir below, so both speak of one
    // path.
    if (std::string why = DataPathRefusal(dataDir, name); !why.empty()) return refuse(std::move(why));
    return dataDir / name;
}

} // namespace tarvex
