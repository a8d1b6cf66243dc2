// Shared helpers of the netlist tests.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/deck_reader.h"
#include "tests/support/utf16_log.h"

#include <unistd.h>

namespace tarvex::test {

void NetlistFixture::SetUp() {
    g.logFile = std::tmpfile();
    ASSERT_NE(g.logFile, nullptr);
    g.runDirectory = data;
    savedCwd = std::filesystem::current_path();
    // Includes named relative to an including file are looked up from the working
    // directory, which a run sets to the deck's folder.
    std::filesystem::current_path(data);
}

void NetlistFixture::TearDown() {
    std::filesystem::current_path(savedCwd);
    std::fclose(g.logFile);
}

std::wstring NetlistFixture::Log() { return test_support::ReadUtf16Log(g.logFile); }

Card* NetlistFixture::ReadOpenFile(std::FILE* f, const std::wstring& name, std::wstring* error) {
    Card* deck = nullptr;
    wchar_t* err = inp_readall(g, f, name.c_str(), &deck, false, nullptr, std::wstring(), true);
    std::fclose(f);
    if (err) {
        if (error)
            *error = err;
        else
            ADD_FAILURE() << WideToUtf8(err);
        SizedFree(err);
        return nullptr;
    }
    return deck;
}

Card* NetlistFixture::ReadDeck(const std::string& name, std::wstring* error) {
    std::FILE* f = std::fopen((data / name).c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "missing fixture " << name;
        return nullptr;
    }
    return ReadOpenFile(f, Utf8ToWide(name), error);
}

Card* NetlistFixture::ReadBytes(const std::string& bytes, std::wstring* error) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return ReadOpenFile(f, L"deck.cir", error);
}

std::vector<std::wstring> Texts(const Card* list) {
    std::vector<std::wstring> out;
    for (const Card* c = list; c; c = c->next)
        out.emplace_back(c->text ? c->text : L"<null>");
    return out;
}

Card* MakeDeck(const std::vector<std::wstring>& texts) {
    Card* head = nullptr;
    Card* tail = nullptr;
    int n = 1;
    for (const std::wstring& t : texts) {
        Card* c = NewCard(SizedWcsdup(t.c_str()), n++, 0, 0);
        if (tail)
            tail->next = c;
        else
            head = c;
        tail = c;
    }
    return head;
}

std::wstring RaisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const TarvexError& e) {
        return e.message();
    }
    return L"<no error>";
}

} // namespace tarvex::test
