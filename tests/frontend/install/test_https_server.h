// An HTTPS server on 127.0.0.1 for the update tests: a certificate it makes for
// itself (self-signed, for the address 127.0.0.1) whose PEM file a client can
// trust, a table of paths and bodies (other paths answer 404), and the list of
// paths asked for. It serves one connection at a time on a thread of its own.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvex::test_support {

class TestHttpsServer {
public:
    // Writes the certificate's PEM file to certificateFile and starts listening.
    explicit TestHttpsServer(const std::filesystem::path& certificateFile);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    // "https://127.0.0.1:<port>"
    std::string Address() const;
    void Serve(const std::string& path, const std::string& body);
    std::vector<std::string> Requests() const;

private:
    void Loop();
    void Answer(int client);

    void* m_context = nullptr; // SSL_CTX
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// An Ed25519 key pair made for a test: the public half as the 64 hex digits
// the update settings take, and signatures as the hex text the server serves.
class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    std::string PublicKeyHex() const;
    std::string SignatureHex(const std::string& message) const;

private:
    void* m_key = nullptr; // EVP_PKEY
};

// Gzip data of the bytes (as a server stores a compressed file).
std::string GzipForTest(const std::string& bytes);

} // namespace tarvex::test_support
