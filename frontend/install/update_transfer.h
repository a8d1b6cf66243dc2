// Downloads from the update server: HTTPS only, with the server's certificate
// and host name checked (against the system's authorities, or against the
// certificate file the settings name), redirects only to HTTPS, no cache, an
// HTTP error status counted as a failure, a bound on the body's size and a
// cancel flag checked while the transfer runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

struct UpdateServerSettings {
    std::string server;         // "https://host[:port]" (a trailing '/' is ignored); empty: no request is made
    std::string caFile;         // PEM file of the authorities to trust; empty: the system's
    std::string publicKeyHex;   // Ed25519 key that signs the release record (64 hex digits)
};

struct TransferResult {
    bool ok = false;
    bool cancelled = false;
    std::string body;
    std::string error; // the reason of a failure, as libcurl or the server gave it
};

// Whether the server setting is an address this client speaks to.
bool IsHttpsServerAddress(std::string_view server);

// GET server + path (path begins with '/'; its bytes outside the unreserved
// set and '/' are percent-encoded here). A body above maxBytes fails.
TransferResult FetchFromUpdateServer(const UpdateServerSettings& settings, std::string_view path,
                                     std::uint64_t maxBytes, const std::atomic<bool>* cancel);

} // namespace tarvex
