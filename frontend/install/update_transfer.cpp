/*
 * Performs one blocking HTTPS GET per call through libcurl and collects the body in memory. The
 * fetch function checks the address, builds the URL, sets up a fresh handle and runs it; during
 * the run libcurl calls back into two helpers that share one sink on the caller's stack, one
 * appending data and one polling the cancel flag. The result code and the sink's state together
 * then decide which error text is reported. The body is kept only on success.
 */
#include "frontend/install/update_transfer.h"

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <mutex>

namespace tarvex {

namespace {

// Shared by both callbacks for the length of one transfer. It owns nothing: body points into the
// result being built, and cancel may be null, which means the transfer cannot be cancelled.
struct TransferSink {
    std::string* body;
    std::uint64_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

std::size_t WriteToSink(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<TransferSink*>(user);
    const std::size_t bytes = size * count;
    // Tested before appending, so the body does not grow past the limit: with maxBytes 1000 and
    // 900 bytes held, a block of 200 is refused, while one of 100 just fits.
    if (sink->body->size() + bytes > sink->maxBytes) {
        // libcurl reports a short write as a general write error; this flag lets the caller tell
        // the size limit from other failures.
        sink->tooLarge = true;
        return 0; // ends the transfer
    }
    sink->body->append(data, bytes);
    return bytes;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which the fetch function
// turns into a cancelled result.
int TransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* sink = static_cast<TransferSink*>(user);
    return sink->cancel && sink->cancel->load() ? 1 : 0;
}

struct CurlFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Expects an unescaped path: a space becomes "%20", but '%' is encoded too, so an already escaped
// "%20" would turn into "%2520". Since '?' and '#' are encoded as well, the path cannot start a
// query or fragment.
std::string EncodeRequestPath(std::string_view path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        // Plain char may be signed; without the cast, a byte above 127 could give a negative index
        // into kDigits.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 15]);
        }
    }
    return out;
}

} // namespace

bool IsHttpsServerAddress(std::string_view server) {
    constexpr std::string_view kScheme = "https://";
    if (server.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if ((server[i] >= 'A' && server[i] <= 'Z' ? server[i] + 32 : server[i]) != kScheme[i]) return false;
    // Blanks and control characters have no place in a URL, and after a '?' or '#' the appended
    // path would become part of the query or fragment.
    for (const char c : server)
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#') return false;
    return true;
}

TransferResult FetchFromUpdateServer(const UpdateServerSettings& settings, std::string_view path,
                                     std::uint64_t maxBytes, const std::atomic<bool>* cancel) {
    TransferResult result;
    if (!IsHttpsServerAddress(settings.server)) {
        result.error = "the update server is not an https:// address";
        return result;
    }
    static std::once_flag initialised;
    // Runs once per process; threads that arrive at the same time wait here until libcurl is set
    // up.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::string url = settings.server;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += EncodeRequestPath(path);

    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        result.error = "the transfer could not start";
        return result;
    }
    // The sink, the error buffer and the header list are handed to libcurl by pointer, so they
    // must stay alive until curl_easy_perform returns.
    TransferSink sink{&result.body, maxBytes, false, cancel};
    char errorText[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, CurlListFree> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects have their own protocol list; this keeps a followed redirect from leaving HTTPS.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile.c_str());
    // Without this, the page sent with a 404 would arrive as a successful body.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which matters when transfers run in a
    // program with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L);
    // A transfer slower than 100 bytes a second for a minute has stalled.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 100L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    // Progress reporting is off by default, and the cancel callback would then not be called.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, TransferProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &sink);

    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK) {
        result.ok = true;
        return result;
    }
    // Drops whatever arrived before the failure, so a partial body does not reach the caller.
    result.body.clear();
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.cancelled = true;
        result.error = "cancelled";
    } else if (sink.tooLarge) {
        result.error = "the server sent more than the release record allows";
    } else {
        // libcurl may leave the buffer empty; the general text for the code then stands in.
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
        while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == '\r'))
            result.error.pop_back();
    }
    return result;
}

} // namespace tarvex
