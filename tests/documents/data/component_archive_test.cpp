// The part database files: the bytes of the format (records, counts, strings),
// the display texts the reader makes, and that what a document did not edit is
// written back as it was read, whatever the display precision.
#include "documents/data/component_archive.h"
#include "tests/documents/data/component_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::MakeRow;

using Bytes = std::vector<unsigned char>;

// Takes the text up to its first zero byte. Characters above 127, such as "\xE9", become the byte
// with the same bits.
Bytes Ascii(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A wrong outcome is reported but does not stop the test, and the rows come back either way.
// Callers that index them should therefore check the size first, as several tests below do.
ComponentRows Decode(ComponentKind kind, const Bytes& bytes, ArchiveRead expected = ArchiveRead::Records) {
    ComponentRows rows;
    EXPECT_EQ(ReadComponentArchive(kind, bytes.data(), bytes.size(), rows), expected);
    return rows;
}

TEST(ComponentArchive, CapacitorRecordsCountsAndHeader) {
    const ComponentRow cap = MakeRow({{kCapMfg, L"A"}, {kCapPN, L"B"}, {kCapType, L"X7R"}, {kCapC, L"4.7"}});
    const Bytes one = EncodeComponentArchive(ComponentKind::Capacitor, {cap});
    // The record count comes first, low byte first, and the class name is preceded by its length:
    // 0x0D is 13, the letters in "CCapacitorRec".
    const Bytes header = Join({{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0D, 0x00}, Ascii("CCapacitorRec")});
    const Bytes strings = Join({{0x01}, Ascii("A"), {0x01}, Ascii("B"), {0x03}, Ascii("X7R")});
    // The strings are followed by 28 bytes for each capacitor. Here just their number is checked,
    // not their content.
    ASSERT_EQ(one.size(), header.size() + strings.size() + 28);
    EXPECT_EQ(Bytes(one.begin(), one.begin() + static_cast<long>(header.size() + strings.size())), Join({header, strings}));

    const Bytes two = EncodeComponentArchive(ComponentKind::Capacitor, {cap, cap});
    // The class name is written once per file. A second record has two bytes in its place, then
    // its own strings and 28 bytes.
    ASSERT_EQ(two.size(), one.size() + 2 + strings.size() + 28);
    EXPECT_EQ(two[0], 0x02);
    EXPECT_EQ(two[one.size()], 0x01);
    EXPECT_EQ(two[one.size() + 1], 0x80);

    // An empty table is the bare count, with no class name.
    EXPECT_EQ(EncodeComponentArchive(ComponentKind::Capacitor, {}), (Bytes{0x00, 0x00}));
    Decode(ComponentKind::Capacitor, {0x00, 0x00}, ArchiveRead::Empty); // an emptied database opens again
    unsigned char count[6];
    unsigned char* cursor = count;
    // A count too large for 16 bits is written as 0xFFFF followed by 32 bits. 70000 is 0x11170, so
    // the bytes 70 11 01 00 follow, six in all.
    EXPECT_EQ(WriteArchiveCount(&cursor, 70000), 6u);
    EXPECT_EQ(Bytes(count, count + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));

    const ComponentRows back = Decode(ComponentKind::Capacitor, two);
    ASSERT_EQ(back.size(), 2u);
    // The display text is made from the stored number, so 4.7 comes back with two decimals, while
    // strings return as they were.
    EXPECT_EQ(back[1].text[kCapC], L"4.70");
    EXPECT_EQ(back[1].text[kCapType], L"X7R");
}

// The bytes are typed out rather than taken from the writer, and both writer and reader are held
// to them. A mistake made alike in both would survive a mere round trip. The length is 20 for
// count and class, 4 for the two strings and 12 for the three numbers.
TEST(ComponentArchive, ResistorOfOneRecordIsItsThirtySixBytes) {
    const Bytes expected = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00, 0x43, 0x52, 0x65, 0x73,
                            0x69, 0x73, 0x74, 0x6F, 0x72, 0x52, 0x65, 0x63, 0x01, 0x41, 0x01, 0x42,
                            0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x80, 0x3E, 0x0A, 0xD7, 0x23, 0x3C};
    const ComponentRow row =
        MakeRow({{kResMfg, L"A"}, {kResPN, L"B"}, {kResR, L"100.0"}, {kResTolerance, L"1.00"}, {kResPower, L"0.250"}});
    EXPECT_EQ(EncodeComponentArchive(ComponentKind::Resistor, {row}), expected);
    const ComponentRows back = Decode(ComponentKind::Resistor, expected);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text[kResR], L"100.0");
    EXPECT_EQ(back[0].text[kResPower], L"0.250");
    EXPECT_EQ(back[0].text[kResTolerance], L"1.00");
}

TEST(ComponentArchive, StringPrefixes) {
    const struct {
        std::wstring text;
        Bytes prefix;
        // The number of text bytes expected behind the prefix, which may be less than was passed
        // in. Up to 254 the length fits one byte. From 255 on, 0xFF announces a 16-bit length, low
        // byte first. Text of 600 is cut to 511, which is 0x01FF and gives FF 01. Blanks and tabs
        // at the ends are removed before counting.
        std::size_t bytes;
    } cases[] = {
        {std::wstring(254, L'x'), {0xFE}, 254},
        {std::wstring(255, L'x'), {0xFF, 0xFF, 0x00}, 255},
        {std::wstring(600, L'x'), {0xFF, 0xFF, 0x01}, 511},
        {L"  abc\t", {0x03}, 3},
    };
    for (const auto& c : cases) {
        // The longest result is 3 + 511 = 514 bytes, so the buffer holds each case with room to
        // spare.
        Bytes out(1024);
        unsigned char* cursor = out.data();
        const std::size_t n = WriteArchiveString(&cursor, c.text);
        EXPECT_EQ(n, c.prefix.size() + c.bytes);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.prefix.size())), c.prefix);
        // A null cursor writes nothing and returns the size, which must equal what a real write
        // takes, or a buffer sized this way would be too small.
        EXPECT_EQ(WriteArchiveString(nullptr, c.text), n);
    }
}

TEST(ComponentArchive, ReaderTextsAndWhatRoundTrips) {
    const ComponentRows caps = Decode(
        ComponentKind::Capacitor,
        EncodeComponentArchive(ComponentKind::Capacitor, {MakeRow({{kCapC, L"4.7"}}), MakeRow({{kCapC, L"0.47"}})}));
    // The number of decimals depends on the size of the value: 4.7 gets two, 0.47 gets six.
    EXPECT_EQ(caps[0].text[kCapC], L"4.70");
    EXPECT_EQ(caps[1].text[kCapC], L"0.470000");

    const ComponentRows inductors = Decode(
        ComponentKind::Inductor,
        EncodeComponentArchive(ComponentKind::Inductor,
                               {MakeRow({{kIndL, L"10"}, {kIndRser, L"0.1"}, {kIndRpar, kInfiniteRparText}}),
                                MakeRow({{kIndL, L"10"}, {kIndRser, L"0"}, {kIndRpar, L"1000"}})}));
    ASSERT_EQ(inductors.size(), 2u); // a part without Rser stays in the file; only the browsers drop it
    // The text for an infinite parallel resistance must survive being stored as a number and come
    // back as the same words, not as digits.
    EXPECT_EQ(inductors[0].text[kIndRpar], kInfiniteRparText);
    EXPECT_EQ(inductors[1].text[kIndRpar], L"1000");
    ComponentRows browsed = inductors;
    DropRowsWithoutRser(browsed);
    EXPECT_EQ(browsed.size(), 1u);

    // A wide string is read and written back wide; Latin-1 stays 8-bit.
    const ComponentRows wide = Decode(ComponentKind::Resistor,
                                      Join({{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00}, Ascii("CResistorRec"),
                                            {0xFF, 0xFE, 0xFF, 0x02, 0xA9, 0x03, 0x41, 0x00, 0x03},
                                            Ascii("\xE9t\xE9"), Bytes(12, 0)}));
    ASSERT_EQ(wide.size(), 1u);
    // The length byte of the wide string counts characters, not bytes: 0x02 covers the four bytes
    // A9 03 41 00.
    EXPECT_EQ(wide[0].text[kResMfg], L"\u03A9A");
    EXPECT_EQ(wide[0].text[kResPN], L"\u00E9t\u00E9");
    // The texts are compared rather than the bytes, which shows that neither string loses a
    // character when written again.
    EXPECT_EQ(Decode(ComponentKind::Resistor, EncodeComponentArchive(ComponentKind::Resistor, wide))[0].text, wide[0].text);
}

TEST(ComponentArchive, UneditedFieldsKeepTheirStoredNumbers) {
    // 0.01 Ω shows as "0.0" and 4.7 nF as 0.004700 µF: saving must not round them.
    ComponentRows rows = {MakeRow({{kResR, L"0.01"}, {kResPower, L"0.125"}})};
    const Bytes first = EncodeComponentArchive(ComponentKind::Resistor, rows);
    rows = Decode(ComponentKind::Resistor, first);
    EXPECT_EQ(rows[0].text[kResR], L"0.0");
    // Encoding from the text "0.0" would store zero. Equal bytes prove that the number read from
    // the file is used as long as the field is not edited.
    EXPECT_EQ(EncodeComponentArchive(ComponentKind::Resistor, rows), first);
    // After SetText the new text counts and the number read earlier no longer does.
    rows[0].SetText(kResR, L"22.0");
    EXPECT_EQ(Decode(ComponentKind::Resistor, EncodeComponentArchive(ComponentKind::Resistor, rows))[0].text[kResR], L"22.0");
}

TEST(ComponentArchive, DamagedDataIsRefusedWithoutReadingPastIt) {
    const Bytes good = EncodeComponentArchive(ComponentKind::Inductor,
                                              {MakeRow({{kIndMfg, L"Maker"}, {kIndL, L"1"}, {kIndRser, L"0.1"}}),
                                               MakeRow({{kIndMfg, L"Maker"}, {kIndL, L"2"}, {kIndRser, L"0.1"}})});
    // Tries each shorter length from one byte up, so the data breaks off once inside each part of
    // the format. None may yield records or be taken for an empty database.
    for (std::size_t cut = 1; cut < good.size(); ++cut)
        Decode(ComponentKind::Inductor, Bytes(good.begin(), good.begin() + static_cast<long>(cut)), ArchiveRead::Damaged);
    Bytes nullReference = good;
    // The offset of the second record: count, three 2-byte header fields, the 12 letters of the
    // class name, "Maker" with its length byte, the empty part number's length byte and 20 bytes
    // of numbers, 47 in all. The two bytes there refer back to the class, and zeros in their place
    // must be refused.
    const std::size_t second = 2 + 2 + 2 + 2 + 12 + 1 + 5 + 1 + 20;
    nullReference[second] = 0;
    nullReference[second + 1] = 0;
    Decode(ComponentKind::Inductor, nullReference, ArchiveRead::Damaged);
}

} // namespace
} // namespace tarvex
