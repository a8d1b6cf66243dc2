#include "tests/netlist/netlist_fixture.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/deck_reader.h"

namespace tarvex::test_support {

void NetlistFixture::SetUp() {
    ASSERT_NE(g.logFile, nullptr);
    g.runDirectory = data;
    savedCwd = std::filesystem::current_path();
    // Includes named relative to an including file are looked up from the working
    // directory, which a run sets to the deck's folder.
    std::filesystem::current_path(data);
}

void NetlistFixture::TearDown() { std::filesystem::current_path(savedCwd); }

CardList NetlistFixture::ReadOpenFile(std::FILE* f, const std::wstring& name, std::wstring* error) {
    CardList deck;
    wchar_t* err = inp_readall(g, f, name.c_str(), deck.out(), false, nullptr, std::wstring(), true);
    std::fclose(f);
    if (err) {
        if (error)
            *error = err;
        else
            ADD_FAILURE() << WideToUtf8(err);
        SizedFree(err);
        (void)deck.release(); // the reader keeps nothing of a deck it refused
        return CardList();
    }
    return deck;
}

CardList NetlistFixture::ReadDeck(const std::string& name, std::wstring* error) {
    std::FILE* f = std::fopen((data / name).c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "missing fixture " << name;
        return CardList();
    }
    return ReadOpenFile(f, Utf8ToWide(name), error);
}

CardList NetlistFixture::ReadBytes(const std::string& bytes, std::wstring* error) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return ReadOpenFile(f, L"deck.cir", error);
}

} // namespace tarvex::test_support
