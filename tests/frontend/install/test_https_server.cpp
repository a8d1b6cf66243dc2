/*
 * Gives tests an HTTPS server on the loopback address, a key for signing and a gzip writer. The
 * server makes its own certificate, writes it to a file for the client to trust, and answers on
 * one background thread, one client at a time. The test adds bodies and reads the request log
 * while that thread runs, so a mutex guards both. A release is prepared by compressing its record,
 * signing the compressed bytes and serving the two. Shutdown has to end the thread before the
 * socket and the TLS context it uses are released.
 */
#include "tests/frontend/install/test_https_server.h"

#include "tests/support/build_facts.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tarvex::test_support {

namespace {

// Two small letters or digits per byte, high half first: 0xA5 gives "a5".
std::string HexOf(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        hex.push_back(kDigits[bytes[i] >> 4]);
        hex.push_back(kDigits[bytes[i] & 15]);
    }
    return hex;
}

// The certificate is passed as issuer and as subject because it signs itself. X509_add_ext stores
// a copy, so the extension made here still has to be freed.
void AddCertificateExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!extension) throw std::runtime_error("test certificate extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

} // namespace

TestHttpsServer::TestHttpsServer(const std::filesystem::path& certificateFile) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* certificate = X509_new();
    if (!key || !certificate) throw std::runtime_error("test certificate");
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour ago until a day from now, so a small difference between clocks does no
    // harm.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    // The client is given this one certificate as its authority file, so it has to be allowed to
    // act as a CA as well as a server.
    AddCertificateExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddCertificateExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    // For a URL with an IP address, clients look for the address in this extension; the common
    // name does not replace it.
    AddCertificateExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last, because the signature covers the fields and extensions set above.
    X509_sign(certificate, key, EVP_sha256());

    // The file holds the certificate without its key, and is closed before the constructor
    // returns, so a client can read it at once.
    std::FILE* pem = std::fopen(certificateFile.c_str(), "wb");
    if (!pem) throw std::runtime_error("test certificate file");
    PEM_write_X509(pem, certificate);
    std::fclose(pem);

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, certificate);
    SSL_CTX_use_PrivateKey(context, key);
    m_context = context;
    // The context holds its own references to both, so these can be released.
    X509_free(certificate);
    EVP_PKEY_free(key);

    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so several servers can run at once; getsockname
    // then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test server socket");
    m_port = ntohs(address.sin_port);
    // Started last, since the loop uses the listener and the context. A client that connects
    // before the loop runs waits in the listen queue.
    m_thread = std::thread([this] { Loop(); });
}

TestHttpsServer::~TestHttpsServer() {
    // The loop looks at this flag at least every 50 ms while idle; a client being answered is
    // finished first.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_context));
}

std::string TestHttpsServer::Address() const { return "https://127.0.0.1:" + std::to_string(m_port); }

void TestHttpsServer::Serve(const std::string& path, const std::string& body) {
    std::lock_guard lock(m_mutex);
    m_bodies[path] = body;
}

std::vector<std::string> TestHttpsServer::Requests() const {
    // The result is copied under the lock, so the caller can walk through it while the server goes
    // on logging.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void TestHttpsServer::Loop() {
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The wait is short so that `m_stop` is noticed without a client; a timeout and an error
        // both lead back to that test.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        ::close(client);
    }
}

void TestHttpsServer::Answer(int client) {
    // A client that sends nothing for 5 s of an idle machine is given up.
    const double seconds = 5 * TimeLimitScale();
    // The fraction is dropped: a scale of 1.5 gives 7.5 and so 7 seconds.
    timeval timeout{static_cast<time_t>(seconds), 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context));
    SSL_set_fd(ssl, client);
    // After a failed handshake nothing is read or logged, which is how a test sees that a client
    // turned the certificate down.
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        // One read may bring just a part of the request, so reading goes on to the blank line that
        // ends the headers, up to about 64 KiB.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int got = SSL_read(ssl, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t start = request.find(' ');
        // The path lies between the first two spaces. In "GET /software/Tarvex.json HTTP/1.1" they
        // are at 3 and 25, which gives 25 - 3 - 1 = 21 characters.
        const std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        if (end != std::string::npos) {
            const std::string path = request.substr(start + 1, end - start - 1);
            std::string body;
            bool found = false;
            {
                std::lock_guard lock(m_mutex);
                // Logged before the lookup, so requests answered with 404 count too.
                m_requests.push_back(path);
                const auto it = m_bodies.find(path);
                if (it != m_bodies.end()) {
                    found = true;
                    // Copied so that the lock is free again before the slow write to the client.
                    body = it->second;
                }
            }
            if (!found) body = "<html><head><title>404 Not Found</title></head></html>\n";
            const std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                     "\r\nContent-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n";
            const std::string answer = head + body;
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}

// Each object makes a new key, so two of them never vouch for each other's signatures.
TestSigningKey::TestSigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    if (!m_key) throw std::runtime_error("test signing key");
}

TestSigningKey::~TestSigningKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key)); }

std::string TestSigningKey::PublicKeyHex() const {
    // An Ed25519 public key has 32 bytes and a signature 64, which gives 64 and 128 hex digits.
    unsigned char raw[32];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(m_key), raw, &length);
    return HexOf(raw, length);
}

std::string TestSigningKey::SignatureHex(const std::string& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // Ed25519 does its own hashing, so no digest may be named, and the message has to be signed in
    // one call.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(m_key));
    EVP_DigestSign(ctx.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return HexOf(signature, length);
}

std::string GzipForTest(const std::string& bytes) {
    z_stream z{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that a single deflate call with Z_FINISH can complete; the
    // unused rest is cut off below.
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace tarvex::test_support
