// Protected libraries: both forms are recognised, decoded and marked with their
// origin; their text never reaches a message; plain files are read unchanged.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/platform_shims.h"
#include "engine/core/protected_library.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/deck_reader.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <fstream>

#include <unistd.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The encoders a library vendor would use: the inverse of the decoders, over
// the default settings.
std::uint32_t XorShift(std::uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
std::uint32_t NonZero(std::uint32_t s) {
    return s ? s : 0x9E3779B9u;
}

std::string EncodeSignature(const std::string& plain, const ProtectionKeyRecord& k) {
    const ProtectionSettings& s = ProtectedLibrarySettings();
    std::string out(reinterpret_cast<const char*>(s.signature.data()), s.signature.size());
    for (std::uint32_t v : {k.id1, k.id2})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    std::uint32_t stream = NonZero(k.key ^ (k.seed << 16 | k.seed >> 16));
    for (unsigned char c : plain) {
        stream = XorShift(stream);
        out.push_back(static_cast<char>(c ^ (stream >> 24)));
    }
    return out;
}

std::string EncodeBlock(const std::string& plain, const ProtectionKeyRecord& k) {
    const ProtectionSettings& s = ProtectedLibrarySettings();
    const std::uint32_t length = static_cast<std::uint32_t>(plain.size());
    std::string fields = fmt::format("{:08x}{:08x}{:08x}", k.id1, k.id2, length);
    std::string checked = s.blockMarker1 + "\n" + s.blockMarker2 + "\n" + fields;
    std::string out = s.blockMarker1 + "\n" + s.blockMarker2 + "\n" + fields +
                      fmt::format("{:08x}", Crc32(0, checked.data(), checked.size())) + "\n";
    std::uint32_t stream = NonZero(k.key ^ k.seed ^ (length * 0x9E3779B1u));
    for (std::size_t i = 0; i < plain.size(); i += 4) {
        stream = XorShift(stream);
        for (std::size_t j = 0; j < 4; ++j) {
            unsigned char b = i + j < plain.size() ? static_cast<unsigned char>(plain[i + j]) : 0;
            out += fmt::format("{:02x}", static_cast<unsigned>(b ^ ((stream >> (8 * j)) & 0xFF)));
        }
        out += (i / 4) % 16 == 15 ? "\n" : "";
    }
    return out + "\n";
}

struct ProtectedLibraries : NetlistFixture {
    std::filesystem::path dir;
    void SetUp() override {
        NetlistFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("tv_prot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        g.runDirectory = dir;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        NetlistFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

const std::string kLibrary =
    "* vendor models\n.subckt amp in out\nr1 in out 10k\n.ends amp\n.model dx d(is=1e-15)\n";

TEST_F(ProtectedLibraries, BothFormsAreDecodedAndMarked) {
    const std::vector<ProtectionKeyRecord>& keys = ProtectedLibrarySettings().keys;
    ASSERT_EQ(keys.size(), 100u);
    Write("sig.lib", EncodeSignature(kLibrary, keys[7]));
    Write("block.lib", EncodeBlock(kLibrary, keys[42]));
    for (const auto& [name, origin] : {std::pair<std::string, int>{"sig.lib", 1}, {"block.lib", 2}}) {
        SCOPED_TRACE(name);
        CardList deck = ReadBytes("t\n.lib " + name + "\nx1 a b amp\n");
        ASSERT_NE(deck, nullptr);
        EXPECT_THAT(Texts(deck), ElementsAre(L"t", L".subckt amp in out", L"r1 in out 10k", L".ends amp",
                                             L".model dx d(is=1e-15)", L"x1 a b amp"));
        int fromLib = 0;
        for (Card* c = deck->next; c->next; c = c->next) {
            EXPECT_EQ(c->origin, origin);
            fromLib += c->fromLibrary;
        }
        EXPECT_EQ(fromLib, 4);
        EXPECT_EQ(deck->next->next->next->next->next->origin, 0);
        deck.reset();
    }
}

TEST_F(ProtectedLibraries, UnknownKeyOrDamagedHeaderReadsAsPlainText) {
    ProtectionKeyRecord unknown{0x31313131, 0x32323232, 5, 6}; // no such record; no NUL byte in the file
    std::string bytes = EncodeSignature("r1 a 0 1\n", unknown);
    Write("unknown.lib", bytes);
    // Read from byte 0 as plain text, the signature is the first text and the
    // still encoded bytes after it are no text at all: the file is named, never quoted.
    std::wstring error;
    CardList deck = ReadBytes("t\n.inc unknown.lib\n", &error);
    EXPECT_EQ(deck, nullptr);
    EXPECT_EQ(error, L"File \"unknown.lib\" is not a netlist: line 1 holds characters that are not text");

    std::string block = EncodeBlock("r1 a 0 1\n", ProtectedLibrarySettings().keys[0]);
    block[block.find('\n', block.find('\n') + 1) + 3] ^= 1; // one hex digit of the header changed
    Write("damaged.lib", block);
    deck = ReadBytes("t\n.inc damaged.lib\n");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->next->origin, 0);
    deck.reset();
}

TEST_F(ProtectedLibraries, MessagesNeverShowProtectedText) {
    Write("bad.lib", EncodeBlock("r1 a 0 'secretvalue\n", ProtectedLibrarySettings().keys[3]));
    try {
        ReadBytes("t\n.inc bad.lib\n");
        FAIL() << "expected an error";
    } catch (const TarvexError& e) {
        EXPECT_THAT(e.message(), HasSubstr(L"Mismatched single quotes"));
        EXPECT_THAT(e.message(), Not(HasSubstr(L"secret")));
    }
    Write("open.lib", EncodeSignature(".subckt s 1\nr1 1 0 1\n", ProtectedLibrarySettings().keys[5]));
    CardList deck = ReadBytes("t\n.inc open.lib\n");
    // A protected file ending inside a subcircuit is closed without a log line.
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L".subckt s 1", L"r1 1 0 1", L".ends"));
    EXPECT_EQ(LogText(), L"");
    deck.reset();
}

TEST(ProtectedLibrarySettingsTest, KeysAreSettings) {
    ProtectionSettings saved = ProtectedLibrarySettings();
    ProtectedLibrarySettings().keys.clear();
    std::FILE* f = std::tmpfile();
    const std::string bytes = EncodeSignature("r1 a 0 1\n", saved.keys[0]);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    DeckLineState st;
    std::uint32_t header = 0;
    EXPECT_EQ(CheckProtectedLibraryHeader(f, st, &header), 0);
    EXPECT_EQ(st.kind, 2u);
    EXPECT_EQ(std::ftell(f), 0);
    ProtectedLibrarySettings() = saved;
    EXPECT_EQ(CheckProtectedLibraryHeader(f, st, &header), 1);
    EXPECT_EQ(header, 28u);
    EXPECT_EQ(std::ftell(f), 28);
    std::fclose(f);
}

} // namespace
