// Deck reading: logical lines, comment forms, includes with their search order,
// library sections, encodings and the errors of bad decks.
#include "tests/netlist/netlist_fixture.h"
#include "tests/core/utf16_bytes.h"

#include "engine/core/number_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/deck_lines.h"
#include "engine/netlist/deck/deck_reader.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using DeckReader = NetlistFixture;

TEST_F(DeckReader, ContinuationLinesAndEveryCommentForm) {
    CardList deck = ReadDeck("continuation.cir");
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"Continuation and comment probe", L"r1 a b  1k  tc=0.001", L"v1 a 0 dc 5",
                            L"vin a b $5", L"l1 a b {x * 2}", L"b1 a b v=x *2", L".param x=1",
                            L".model d1 d(is=1e-14 bv={vbr} mfg=acme)", L".param y=2", L"c1 a b {cval}"));
    // Lines are numbered as read; comment lines count, blank-only lines do not.
    EXPECT_EQ(deck->next->lineNumber, 5);
    deck.reset();
}

TEST_F(DeckReader, CarriageReturnsTabsAndUpperCaseEnd) {
    CardList deck = ReadDeck("crlf.cir");
    EXPECT_THAT(Texts(deck), ElementsAre(L"Title with CRLF", L"r1 a 0 1k", L"r2 a 0 2k"));
    deck.reset();
}

// A line ends at a line feed, at a carriage return or at both: a deck written
// with the line ends of old Macintosh files reads as it would with line feeds.
TEST_F(DeckReader, EveryKindOfLineEndEndsALine) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"line feeds", "title\nr1 a 0 1k\n\nr2 a 0 2k\n"},
        {"carriage returns and line feeds", "title\r\nr1 a 0 1k\r\n\r\nr2 a 0 2k\r\n"},
        {"carriage returns", "title\rr1 a 0 1k\r\rr2 a 0 2k\r"},
        {"mixed, the last line without an end", "title\rr1 a 0 1k\n\r\nr2 a 0 2k"},
        {"a carriage return twice before the line feed", "title\r\r\nr1 a 0 1k\r\r\nr2 a 0 2k\r\r\n"},
        {"carriage returns in 16-bit units", Utf16Le(std::string("title\rr1 a 0 1k\rr2 a 0 2k\r"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardList deck = ReadBytes(c.bytes);
        EXPECT_THAT(Texts(deck), ElementsAre(L"title", L"r1 a 0 1k", L"r2 a 0 2k"));
        deck.reset();
    }
    // An empty first line is the title "*" with either end; lines are counted by their ends.
    CardList deck = ReadBytes("\rr1 a 0 1\r");
    EXPECT_THAT(Texts(deck), ElementsAre(L"*", L"r1 a 0 1"));
    deck.reset();
    std::wstring error;
    ReadBytes("title\rr1 a 0 1\rr2 a 0 \x7f\r", &error);
    EXPECT_EQ(error, L"File \"deck.cir\" is not a netlist: line 3 holds characters that are not text");
}

// A file without a byte-order mark is read in 16-bit units when its zero bytes
// fall as a netlist's ASCII puts them in such a file, not for a NUL in 8-bit text.
TEST(DeckEncoding, SixteenBitUnitsAreToldByWhereTheZeroBytesFall) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        bool sixteenBit;
    } cases[] = {
        {"ASCII in 16-bit units", Utf16Le(std::string("title\nr1 a 0 1k\n")), true},
        {"a title of Chinese in 16-bit units",
         Utf16Le(u"\u7535\u963B\u5206\u538B\u5668 \u7535\u963B\nr1 a 0 1k\n"), true},
        {"8-bit text", "title\nr1 a 0 1k\n", false},
        {"a NUL byte in 8-bit text", "title\nr1 a 0\0 1k\n"s, false},
        {"8-bit text with the zeros a crash left after it", "title\nr1 a 0 1k\n" + std::string(300, '\0'),
         false},
        {"an empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::rewind(f);
        EXPECT_EQ(ReadsAsSixteenBitUnits(f), c.sixteenBit);
        EXPECT_EQ(std::ftell(f), 0);
        std::fclose(f);
    }
}

TEST_F(DeckReader, TitleRules) {
    CardList deck = ReadBytes("\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"*", L"r1 a 0 1"));
    deck.reset();
    // A '+' line right after the title joins the title.
    deck = ReadBytes("title\n+ more\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"title  more", L"r1 a 0 1"));
    deck.reset();
    // ".END" as the title is kept as ".end" and ends the deck.
    deck = ReadBytes(".END\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L".end"));
    deck.reset();
}

TEST_F(DeckReader, EndInsideSubcircuitAndMissingEnds) {
    CardList deck = ReadBytes("t\n.subckt a 1 2\nr1 1 2 1\n.end\nr2 x 0 1\n.subckt b 1\n.subckt c 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L".subckt a 1 2", L"r1 1 2 1", L".ends", L"r2 x 0 1",
                                         L".subckt b 1", L".subckt c 1", L".ends", L".ends"));
    EXPECT_EQ(LogText(), L"Missing \".ends\" statement in file \"deck.cir\"\n");
    deck.reset();
}

TEST_F(DeckReader, CommandCardsAreCommentedOut) {
    CardList deck = ReadBytes("t\n.system touch /tmp/never\n.spawn x\n.exec y\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L"r1 a 0 1"));
    deck.reset();
}

TEST_F(DeckReader, FerretNeverDownloads) {
    CardList deck = ReadBytes("t\n.ferret \"http://127.0.0.1:9/m.lib\"\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L"r1 a 0 1"));
    EXPECT_EQ(LogText(), L"Trouble downloading: \"http://127.0.0.1:9/m.lib\"\n");
    deck.reset();
    std::wstring message;
    try {
        ReadBytes("t\n.ferret \"\"\n");
    } catch (const TarvexError& e) {
        message = e.message();
    }
    EXPECT_EQ(message, L"Missing file name to ferret in:\n  .ferret \"\"");
}

TEST_F(DeckReader, LibrarySectionErrors) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_nest_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    g.runDirectory = dir;
    auto raised = [&](const char* lib) {
        std::FILE* f = std::fopen((dir / "nest.lib").c_str(), "wb");
        std::fputs(lib, f);
        std::fclose(f);
        std::wstring message;
        try {
            ReadBytes("t\n.lib 'nest.lib' a\n");
        } catch (const TarvexError& e) {
            message = e.message();
        }
        return message;
    };
    EXPECT_EQ(raised(".lib a\n.lib b\n.endl\n"), L"Can't nest library entries:\n  .lib b\n");
    EXPECT_EQ(raised(".lib \"\n"), L"Missing entry name in:\n  .lib \"");
    std::filesystem::remove_all(dir);
}

// An entry name on a .lib card sheds trailing double quotes and white space, but
// a single quote stays part of it.
TEST_F(DeckReader, LibraryEntryNamesShedDoubleQuotesAndBlanksOnly) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_entry_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    g.runDirectory = dir;
    std::FILE* f = std::fopen((dir / "entries.lib").c_str(), "wb");
    std::fputs(".lib a\"  \t\nr1 x 0 1\n.endl\n.lib b'\nr2 y 0 1\n.endl\n", f);
    std::fclose(f);
    CardList quoted = ReadBytes("t\n.lib 'entries.lib' a\n");
    EXPECT_THAT(Texts(quoted.get()), ::testing::Contains(L"r1 x 0 1"));
    CardList single = ReadBytes("t\n.lib 'entries.lib' b\n");
    EXPECT_THAT(Texts(single.get()), ::testing::Not(::testing::Contains(L"r2 y 0 1")));
    std::filesystem::remove_all(dir);
}

TEST_F(DeckReader, QuoteAndBraceErrors) {
    EXPECT_THROW(
        {
            try {
                ReadBytes("t\nr1 a 'b c\n");
            } catch (const TarvexError& e) {
                EXPECT_EQ(e.message(), L"Trouble converting to curly brace notation:\n Mismatched single "
                                       L"quotes in\n  \"r1 a {b c\"");
                throw;
            }
        },
        TarvexError);
    EXPECT_THROW(
        {
            try {
                ReadBytes("t\nv1 a b x}\n");
            } catch (const TarvexError& e) {
                EXPECT_EQ(e.message(), L"Extra closing curly brace in\n  \"v1 a b x}\"");
                throw;
            }
        },
        TarvexError);
}

TEST_F(DeckReader, IncludesAreSplicedAndNumbered) {
    CardList deck = ReadDeck("include_main.cir");
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"Include probe", L"r1 a 0 1k", L"r2 b 0 2k", L"rq q 0 5k", L"r3 c 0 3k"));
    std::vector<int> lines;
    for (Card* c = deck; c; c = c->next)
        lines.push_back(c->lineNumber);
    EXPECT_THAT(lines, ElementsAre(1, 3, 4, 7, 9));
    deck.reset();
}

TEST_F(DeckReader, MissingHttpAndRecursiveIncludes) {
    std::wstring error;
    EXPECT_EQ(ReadDeck("include_missing.cir", &error).get(), nullptr);
    EXPECT_EQ(error, L"Could not open include file \"nothere.inc\"");
    EXPECT_EQ(ReadDeck("include_http.cir", &error).get(), nullptr);
    EXPECT_EQ(error, L"Could not open include file \"http://127.0.0.1:9/x.lib\"");
    EXPECT_EQ(ReadDeck("include_self.cir", &error).get(), nullptr);
    EXPECT_EQ(error, L"Recursive inclusion of file \"include_self.inc\"");
    EXPECT_TRUE(g.includeChain.empty());
    EXPECT_EQ(g.lineBuffer, nullptr);
}

TEST_F(DeckReader, EmptyIncludeNameIsANotice) {
    CardList deck = ReadBytes("t\n.inc\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L"r1 a 0 1"));
    EXPECT_EQ(LogText(), L"Error: .include filename missing\n");
    deck.reset();
}

TEST_F(DeckReader, LibrarySectionKeepsOnlyItsEntry) {
    CardList deck = ReadDeck("lib_section.cir");
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"Library section", L".model dmod d(is=1e-14)", L".param vdd=3.3", L"r1 a 0 1k"));
    EXPECT_EQ(deck->next->fromLibrary, 1);
    EXPECT_EQ(deck->next->next->fromLibrary, 1);
    EXPECT_EQ(deck->next->next->next->fromLibrary, 0);
    deck.reset();

    std::wstring error;
    EXPECT_EQ(ReadBytes("t\n.lib 'nothere.lib' typ\n", &error).get(), nullptr);
    EXPECT_EQ(error, L"Could not open .lib file \"nothere.lib\" for entry \"typ\"");
    // A section the file does not have adds nothing and reports nothing.
    deck = ReadBytes("t\n.lib 'models.lib' none\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L"r1 a 0 1"));
    EXPECT_EQ(LogText(), L"");
    deck.reset();
}

TEST_F(DeckReader, SearchOrderOfIncludeAndLibraryNames) {
    g.componentLibraryFolder = data / "lib" / "cmp";
    g.subcircuitLibraryFolder = data / "lib" / "sub";
    g.librarySearchPath = L" ; " + (data / "searchpath").wstring() + L" ;";
    CardList deck = ReadDeck("search_order.cir");
    // .lib looks in the component folder first, .inc never does.
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"Search order", L"rcmp a 0 1", L"rsub a 0 1", L"rsearch a 0 1", L"rcase a 0 1"));
    deck.reset();

    g.QRCsimMode = 1;
    std::wstring error;
    EXPECT_EQ(ReadDeck("search_order.cir", &error).get(), nullptr);
    EXPECT_EQ(error, L"Could not open include file \"only_search.inc\"");
}

TEST_F(DeckReader, BackslashesAndFileAddresses) {
    const std::string abs = (data / "part2.inc").string();
    CardList deck = ReadBytes("t\n.inc inc\\nested.inc\n.inc file:" + abs + "\n.inc FILE://" + abs + "\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L"r2 b 0 2k", L"rcase a 0 1", L"rcase a 0 1"));
    deck.reset();
}

TEST_F(DeckReader, FileNameCaseIsMatchedWhenTheExactNameIsMissing) {
    CardList deck = ReadDeck("case_include.cir");
    EXPECT_THAT(Texts(deck), ElementsAre(L"Case probe", L"rcase a 0 1"));
    deck.reset();
}

TEST_F(DeckReader, EncodingsGiveTheSameCards) {
    const std::vector<std::wstring> expected{L"Encoding probe", L"c1 a 0 4.7\u00B5F", L"r1 a 0 1k"};
    for (const char* name : {"utf16_bom.cir", "utf16_nobom.cir", "utf8_micro.cir", "latin1_micro.cir"}) {
        SCOPED_TRACE(name);
        CardList deck = ReadDeck(name);
        EXPECT_EQ(Texts(deck), expected);
        deck.reset();
    }
}

TEST_F(DeckReader, Utf8MicroReadsAsMicro) {
    CardList deck = ReadDeck("utf8_micro.cir");
    ASSERT_NE(deck, nullptr);
    std::wstring value = deck->next->text + 7; // "4.7µF"
    EXPECT_DOUBLE_EQ(INPevaluate(g, value.c_str(), value.size()), 4.7e-6);
    deck.reset();
    // A UTF-8 byte-order mark is not part of the title.
    deck = ReadBytes("\xEF\xBB\xBFtitle \xC2\xB5\nr1 a 0 1\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"title \u00B5", L"r1 a 0 1"));
    deck.reset();
}

struct BraceCase {
    const wchar_t* in;
    const wchar_t* out; // null: unchanged
};

TEST(BraceModelValues, BracesBareNonNumericValues) {
    const BraceCase cases[] = {
        {L".model d1 d(is=1e-14 bv=vbr mfg=acme)", L".model d1 d(is=1e-14 bv={vbr} mfg=acme)"},
        {L".model q1 npn(bf = beta type=x)", L".model q1 npn(bf ={beta} type=x)"},
        {L".model m1 nmos(vto={v0} kp=-2 l=.5)", nullptr},
        {L".model r1 res(r=a,tc=b)", L".model r1 res(r={a},tc={b})"},
    };
    for (const BraceCase& c : cases) {
        wchar_t* r = BraceModelValues(c.in);
        if (!c.out) {
            EXPECT_EQ(r, nullptr) << WideToUtf8(c.in);
        } else {
            ASSERT_NE(r, nullptr) << WideToUtf8(c.in);
            EXPECT_STREQ(r, c.out);
        }
        SizedFree(r);
    }
}

} // namespace

namespace {

// A folder on the search path is used as it stands: a '$' in its name is part
// of the name, not a variable to expand (only the deck's own words are expanded).
TEST_F(DeckReader, SearchFoldersAreNotExpandedAgain) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvex_dollar_" + std::to_string(::getpid())) / "run$TVX_PROBE_DIR";
    std::filesystem::create_directories(folder);
    {
        std::FILE* f = std::fopen((folder / "dollar_probe.inc").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("rdollar a 0 1\n", f);
        std::fclose(f);
    }
    ::setenv("TVX_PROBE_DIR", "elsewhere", 1);
    g.runDirectory = folder;
    CardList deck = ReadBytes("Dollar probe\n.inc dollar_probe.inc\n.end\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"Dollar probe", L"rdollar a 0 1"));
    deck.reset();
    ::unsetenv("TVX_PROBE_DIR");
    std::filesystem::remove_all(folder.parent_path());
}

} // namespace

namespace {

// Files f01.inc ... f<levels>.inc in a folder of their own, each including the
// next one twice: the deck that includes f01.inc reads 2^levels - 1 includes.
struct DoublingIncludes {
    std::filesystem::path folder;
    explicit DoublingIncludes(int levels)
        : folder(std::filesystem::temp_directory_path() /
                 ("tarvex_doubling_" + std::to_string(::getpid()) + "_" + std::to_string(levels))) {
        std::filesystem::create_directories(folder);
        const auto name = [](int i) { return std::string(i < 10 ? "f0" : "f") + std::to_string(i) + ".inc"; };
        for (int i = 1; i < levels; ++i)
            std::ofstream(folder / name(i)) << ".inc " << (folder / name(i + 1)).string() << "\n.inc "
                                            << (folder / name(i + 1)).string() << "\n";
        std::ofstream(folder / name(levels)) << "r1 a 0 1\n";
    }
    ~DoublingIncludes() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Deck() const { return "t\n.inc " + (folder / "f01.inc").string() + "\n"; }
};

} // namespace

TEST_F(DeckReader, IncludesThatMultiplyStopAtTheIncludeTextBudget) {
    // Every file read counts at least 4 KiB: 6 levels (63 files) fit in 1 MiB, 12 (4095) do not.
    g.includeTextBudget = std::uint64_t{1} << 20;
    const DoublingIncludes fits(6);
    for (int pass = 0; pass < 2; ++pass) { // the count starts anew with each deck
        CardList deck = ReadBytes(fits.Deck());
        std::size_t resistors = 0;
        for (Card* c = deck; c; c = c->next)
            resistors += c->text[0] == L'r';
        EXPECT_EQ(resistors, 32u);
    }
    const DoublingIncludes tooMany(12);
    std::wstring error;
    EXPECT_EQ(ReadBytes(tooMany.Deck(), &error), nullptr);
    EXPECT_EQ(error, L"Reading of include files stopped: they would add more than 1 MB to the deck at \"" +
                         (tooMany.folder / "f11.inc").wstring() + L"\"");
    EXPECT_TRUE(g.includeChain.empty());
}

namespace {

// A line's characters count against the expansion memory budget: with 1 MiB a
// line may hold 32768 characters.
TEST_F(DeckReader, ALineLongerThanTheMemoryBudgetAllowsStopsTheRead) {
    g.expansionMemoryBudget = std::uint64_t{1} << 20;
    ASSERT_EQ(MaxDeckLineLength(g), 32768u);
    const std::string fits(32768 - 9, 'n');
    CardList deck = ReadBytes("t\nr1 a 0 1\nr2 " + fits + "\n");
    EXPECT_EQ(std::wcslen(deck->next->next->text), 32768u - 6);
    deck.reset();
    std::wstring error;
    EXPECT_EQ(ReadBytes("t\nr1 a 0 1\nr2 " + std::string(32768, 'n') + " 0 1\n", &error), nullptr);
    EXPECT_EQ(error, L"Line 3 of \"deck.cir\" is too long: reading it would take more than 1 MB of memory.");
}

// A stream that raises the cancel flag once a given number of bytes has been
// served, and remembers how far it was read.
struct CancellingStream {
    std::string bytes;
    std::size_t position = 0;
    std::size_t cancelAt = 0;
    std::atomic<std::uint8_t>* flag = nullptr;

    static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
        auto* s = static_cast<CancellingStream*>(cookie);
        const std::size_t n = std::min(size, s->bytes.size() - s->position);
        std::memcpy(buffer, s->bytes.data() + s->position, n);
        s->position += n;
        if (s->position >= s->cancelAt) s->flag->store(1);
        return static_cast<ssize_t>(n);
    }
    std::FILE* Open() {
        static const cookie_io_functions_t kFunctions{&Read, nullptr, nullptr, nullptr};
        return fopencookie(this, "rb", kFunctions);
    }
};

TEST_F(DeckReader, CancelIsSeenInsideALongLine) {
    CancellingStream stream{"r1 " + std::string(1 << 20, 'n') + " 0 1\n", 0, 256 << 10, &g.cancelRequested};
    std::FILE* file = stream.Open();
    DeckLineState state;
    state.kind = 2; // a plain file, already looked at
    EXPECT_EQ(ReadDeckLine(g, file, state, true), nullptr);
    std::fclose(file);
    EXPECT_EQ(state.cancelled, 1);
    // Stopped within a few tens of kilobytes of the request, not at the end of the line.
    EXPECT_LT(stream.position, std::size_t{384} << 10);
    SizedFree(g.lineBuffer);
    g.lineBuffer = nullptr;
    g.lineBufferCapacity = 0;

    std::wstring error;
    EXPECT_EQ(ReadBytes("t\nr1 a 0 1\n", &error), nullptr); // the flag is still set
    EXPECT_EQ(error, L"Simulation canceled during subcircuit expansion.");
    g.cancelRequested.store(0);
}

} // namespace
