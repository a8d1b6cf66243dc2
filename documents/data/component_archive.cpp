/*
 * Turns the bytes of a part database into display rows and back, driven by one table of record
 * items per component kind. Reading runs a bounded ByteReader over the items and formats each
 * number through ShownText, keeping the raw f32 beside the text. Writing walks the same items
 * through a ByteWriter, taking the raw f32 where the row still holds it and otherwise parsing the
 * text with LeadingNumber. EncodeComponentArchive runs the writer twice, first to measure and then
 * to fill, so both passes must see the same rows.
 */
#include "documents/data/component_archive.h"

#include "engine/core/dstring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace tarvex {

namespace {

// How a number field is shown: a printf format of the scaled value, the
// capacitance rule ("%.2f" above 1 µF, else "%.6f", scaled in single
// precision) or the parallel-resistance rule (0 is infinite).
enum class Shown : std::uint8_t { Format, Capacitance, ParallelR };

// One value of a record. The field is an index into the arrays of ComponentRow, or -1 for a
// reserved word that has no place in the row. The two scales are inverses of each other, and the
// format is null for strings, reserved words and the two special display rules.
struct RecordItem {
    char what; // 'S' string, 'N' number, 'R' reserved u32
    std::int8_t field;
    double readScale;  // stored value to row units
    double writeScale; // row units to stored value
    Shown shown;
    const wchar_t* format;
};

// The order of the items is the byte order of the record, for reading and writing alike, so
// moving, adding or removing one makes existing files unreadable. The reserved words are read past
// and written as 0.
constexpr RecordItem kCapItems[] = {
    {'S', kCapMfg, 1, 1, Shown::Format, nullptr},    {'S', kCapPN, 1, 1, Shown::Format, nullptr},
    {'S', kCapType, 1, 1, Shown::Format, nullptr},   {'N', kCapC, 1e6, 1e-6, Shown::Capacitance, nullptr},
    {'N', kCapVoltage, 1, 1, Shown::Format, L"%.1f"}, {'N', kCapIrms, 1, 1, Shown::Format, L"%.3f"},
    {'N', kCapRser, 1, 1, Shown::Format, L"%.4f"},   {'R', -1, 1, 1, Shown::Format, nullptr},
    {'N', kCapLser, 1e9, 1e-9, Shown::Format, L"%g"}, {'R', -1, 1, 1, Shown::Format, nullptr},
};
// File order and row order differ here: L is row field 0 but comes third in the record, after the
// two strings.
constexpr RecordItem kIndItems[] = {
    {'S', kIndMfg, 1, 1, Shown::Format, nullptr},      {'S', kIndPN, 1, 1, Shown::Format, nullptr},
    {'N', kIndL, 1e6, 1e-6, Shown::Format, L"%.3f"},    {'N', kIndIpk, 1, 1, Shown::Format, L"%.3f"},
    {'N', kIndRser, 1, 1, Shown::Format, L"%.6f"},     {'N', kIndRpar, 1, 1, Shown::ParallelR, nullptr},
    {'N', kIndCpar, 1e12, 1e-12, Shown::Format, L"%.3f"},
};
// The file holds tolerance as a fraction and the row holds it in percent, so a stored 0.05 is
// shown as "5.00".
constexpr RecordItem kResItems[] = {
    {'S', kResMfg, 1, 1, Shown::Format, nullptr},   {'S', kResPN, 1, 1, Shown::Format, nullptr},
    {'N', kResR, 1, 1, Shown::Format, L"%.1f"},      {'N', kResPower, 1, 1, Shown::Format, L"%.3f"},
    {'N', kResTolerance, 100, 0.01, Shown::Format, L"%.2f"},
};

struct RecordLayout {
    const RecordItem* items;
    std::size_t count;
};

RecordLayout LayoutOf(ComponentKind kind) {
    return ForComponentKind(kind, RecordLayout{kCapItems, std::size(kCapItems)},
                            RecordLayout{kIndItems, std::size(kIndItems)},
                            RecordLayout{kResItems, std::size(kResItems)});
}

// Gives null for a text field or an unknown field number. Testing for 'N' first keeps the -1 of
// the reserved items out of the comparison, where the cast would turn it into a huge index.
const RecordItem* ItemOfField(ComponentKind kind, std::size_t field) {
    const RecordLayout layout = LayoutOf(kind);
    for (std::size_t i = 0; i < layout.count; ++i)
        if (layout.items[i].what == 'N' && static_cast<std::size_t>(layout.items[i].field) == field)
            return &layout.items[i];
    return nullptr;
}

std::wstring ShownText(const RecordItem& item, float stored) {
    switch (item.shown) {
    case Shown::Capacitance: {
        // A stored 2.2e-5 becomes 22 and is shown as "22.00", while 4.7e-9 is shown as "0.004700".
        // The test is strict, so exactly 1 takes the longer format.
        const float microfarads = stored * 1e6f;
        return FormatNumberString(microfarads > 1.0f ? L"%.2f" : L"%.6f", microfarads);
    }
    case Shown::ParallelR:
        // A negative or NaN value also fails this test and is shown as infinite.
        return stored > 0 ? FormatNumberString(L"%.0f", stored) : std::wstring(kInfiniteRparText);
    case Shown::Format: break;
    }
    return FormatNumberString(item.format, static_cast<double>(stored) * item.readScale);
}

// A bounded reader over the file's bytes: any read past the end marks it failed.
struct ByteReader {
    const unsigned char* at;
    const unsigned char* end;
    bool ok = true;

    // Failure is sticky: once ok is false, later checks fail too, so a caller can read several
    // values and test ok once. Comparing n with the bytes left, instead of adding it to the
    // pointer, keeps a huge length from forming a pointer beyond the buffer.
    bool Has(std::size_t n) {
        if (!ok || static_cast<std::size_t>(end - at) < n) ok = false;
        return ok;
    }
    std::uint32_t U16() {
        if (!Has(2)) return 0;
        const std::uint32_t v = at[0] | (at[1] << 8);
        at += 2;
        return v;
    }
    std::uint32_t U32() {
        if (!Has(4)) return 0;
        // The top byte is made unsigned before its shift, because shifting an int by 24 could
        // reach the sign bit.
        const std::uint32_t v = at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
        at += 4;
        return v;
    }
    float F32() {
        const std::uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // A count takes two bytes unless they are FF FF, which announce a four-byte count: 70000 is
    // stored as FF FF 70 11 01 00.
    std::uint32_t Count() {
        const std::uint32_t c = U16();
        return c == 0xFFFF ? U32() : c;
    }
    // The length of a string; 0xFFFFFFFF marks a wide string.
    std::uint32_t Length() {
        if (!Has(1)) return 0;
        const std::uint32_t first = *at++;
        // Lengths up to 254 fit in this byte. FF announces a 16-bit length, so 300 is stored as FF
        // 2C 01, and a 16-bit value of FFFF in turn announces a 32-bit length.
        if (first < 0xFF) return first;
        const std::uint32_t l16 = U16();
        if (l16 < 0xFFFE) return l16;
        // This value is a marker and not a length: the real length follows as a second prefix,
        // which String reads with another call.
        if (l16 == 0xFFFE) return 0xFFFFFFFF;
        return U32();
    }
    std::wstring String() {
        std::uint32_t length = Length();
        std::wstring text;
        if (length != 0xFFFFFFFF) {
            if (!Has(length)) return text;
            // At most 1023 characters are kept, but the cursor still moves over the full length,
            // so the next field starts at the right byte.
            text.assign(at, at + std::min<std::uint32_t>(length, 1023)); // bytes as Latin-1
            at += length;
            return text;
        }
        length = Length();
        // The length counts 16-bit units. Halving the bytes left, instead of doubling the length,
        // avoids a 32-bit overflow. A second wide marker in place of a length counts as damage.
        if (length == 0xFFFFFFFF || length > static_cast<std::size_t>(end - at) / 2) {
            ok = false;
            return text;
        }
        for (std::uint32_t i = 0; i < length; ++i) {
            const wchar_t unit = static_cast<wchar_t>(at[2 * i] | (at[2 * i + 1] << 8));
            if (text.size() >= 1023) continue;
            // A high surrogate followed by a low one is joined into one character where wchar_t
            // has 32 bits: D83D then DE00 gives U+1F600. An unpaired surrogate is kept as it is.
            if (unit >= 0xDC00 && unit <= 0xDFFF && !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
                text.back() = static_cast<wchar_t>(0x10000 + ((text.back() - 0xD800) << 10) + (unit - 0xDC00));
            else
                text.push_back(unit);
        }
        at += 2 * static_cast<std::size_t>(length);
        return text;
    }
};

// With a null cursor nothing is stored and only size grows, so the same calls serve for measuring
// and for writing. The cursor points to the caller's own pointer, which lets several writers
// continue one after another in the same buffer.
struct ByteWriter {
    unsigned char** cursor;
    std::size_t size = 0;

    void Bytes(const void* data, std::size_t n) {
        if (cursor) {
            std::memcpy(*cursor, data, n);
            *cursor += n;
        }
        size += n;
    }
    void U8(std::uint32_t v) {
        const unsigned char b = static_cast<unsigned char>(v);
        Bytes(&b, 1);
    }
    void U16(std::uint32_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        Bytes(b, 2);
    }
    void U32(std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        Bytes(b, 4);
    }
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Length(std::size_t n) {
        // The limits mirror ByteReader::Length. 254 is the largest one-byte length, so 255 is
        // written as FF FF 00. The 16-bit form stops at FFFD because FFFE marks a wide string and
        // FFFF a 32-bit length.
        if (n < 0xFF) {
            U8(static_cast<std::uint32_t>(n));
        } else if (n <= 0xFFFD) {
            U8(0xFF);
            U16(static_cast<std::uint32_t>(n));
        } else {
            U8(0xFF);
            U16(0xFFFF);
            U32(static_cast<std::uint32_t>(n));
        }
    }
};

bool IsArchiveBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

void WriteString(ByteWriter& out, const std::wstring& source) {
    // The cut comes before the trimming, so a blank that the cut leaves at the end is removed too.
    std::wstring text = source.substr(0, 511);
    while (!text.empty() && IsArchiveBlank(text.back())) text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && IsArchiveBlank(text[first])) ++first;
    text.erase(0, first);
    bool wide = false;
    // One character above U+00FF makes the whole string wide, since the narrow form has a single
    // byte for each character.
    for (wchar_t c : text) wide = wide || static_cast<std::uint32_t>(c) > 0xFF;
    if (!wide) {
        out.Length(text.size());
        for (wchar_t c : text) out.U8(static_cast<std::uint32_t>(c));
        return;
    }
    // Text beyond Latin-1 keeps its characters: the wide form of the format.
    std::u16string units;
    for (wchar_t c : text) {
        const std::uint32_t code = static_cast<std::uint32_t>(c);
        if (code > 0xFFFF && code <= 0x10FFFF) {
            // Splits a character above U+FFFF into two units: for U+1F600 the offset is F600,
            // which gives D83D and DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    // These three bytes, FF FE FF, are the wide marker. The length after them counts units and not
    // bytes, so a lone U+03A9 is written as FF FE FF 01 A9 03.
    out.U8(0xFF);
    out.U16(0xFFFE);
    out.Length(units.size());
    for (char16_t u : units) out.U16(u);
}

} // namespace

std::size_t ComponentFieldCount(ComponentKind kind) {
    return ForComponentKind<std::size_t>(kind, kCapFieldCount, kIndFieldCount, kResFieldCount);
}

// The name goes into the class header on writing. ReadComponentArchive steps over it by its length
// and does not compare it.
const char* ComponentClassName(ComponentKind kind) {
    return ForComponentKind<const char*>(kind, "CCapacitorRec", "CInductorRec", "CResistorRec");
}

// Expects the extension without its dot. Only A to Z are folded, and on false the kind is left as
// it was.
bool ComponentKindForExtension(const std::wstring& extension, ComponentKind& kind) {
    std::wstring lower;
    for (wchar_t c : extension) lower.push_back(c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c);
    if (lower == L"cap") kind = ComponentKind::Capacitor;
    else if (lower == L"ind" || lower == L"bead") kind = ComponentKind::Inductor;
    else if (lower == L"res") kind = ComponentKind::Resistor;
    else return false;
    return true;
}

// Gathers the digits without the point and moves the point into the exponent. " 1.25e3" gives the
// digits 125 and the power -2 + 3 = 1, so strtod reads "125e1", which is 1250. Whatever follows
// the number is ignored.
double LeadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
    const auto digitAt = [&](std::size_t k) { return k < text.size() && text[k] >= L'0' && text[k] <= L'9'; };
    int sign = 1;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) sign = text[i++] == L'-' ? -1 : 1;
    // The digits without the point and the power of ten they are scaled by:
    // "digits e power" holds no decimal point, so strtod reads it alike in every locale.
    std::string digits;
    long power = 0;
    while (digitAt(i)) digits.push_back(static_cast<char>(text[i++]));
    if (i < text.size() && text[i] == L'.') {
        ++i;
        while (digitAt(i)) digits.push_back(static_cast<char>(text[i++])), --power;
    }
    // Text such as "abc", "-" or "." ends here as 0, so callers cannot tell it from a typed zero.
    if (digits.empty()) return 0;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        // A separate index looks ahead, and an "e" without digits after it adds 0 to the power, so
        // "5e" reads as 5.
        std::size_t k = i + 1;
        int exponentSign = 1;
        if (k < text.size() && (text[k] == L'+' || text[k] == L'-')) exponentSign = text[k++] == L'-' ? -1 : 1;
        // Accumulation stops once the exponent reaches 100000, which keeps a long run of digits
        // from overflowing it.
        long exponent = 0;
        while (digitAt(k) && exponent < 100000) exponent = exponent * 10 + (text[k++] - L'0');
        power += exponentSign * exponent;
    }
    const std::string canonical = digits + "e" + std::to_string(power);
    return sign * std::strtod(canonical.c_str(), nullptr);
}

std::wstring FormatNumberString(const wchar_t* format, double value) { return FormattedWString(format, value); }

std::wstring StoredNumberText(ComponentKind kind, std::size_t field, float stored) {
    const RecordItem* item = ItemOfField(kind, field);
    return item ? ShownText(*item, stored) : std::wstring();
}

ArchiveRead ReadComponentArchive(ComponentKind kind, const unsigned char* data, std::size_t size,
                                 ComponentRows& rows) {
    rows.clear();
    ByteReader in{data, data + size};
    // Fewer than two bytes fail here as Damaged, so an empty buffer is not taken for an empty
    // list.
    const std::uint32_t count = in.Count();
    if (!in.ok) return ArchiveRead::Damaged;
    if (count == 0) return ArchiveRead::Empty;
    in.U16(); // new-class tag
    in.U16(); // schema
    // The header reads are not checked one by one: if any of them fails, ok is false, the record
    // loop does not start and the result is Damaged.
    const std::uint32_t nameLength = in.U16();
    if (in.Has(nameLength)) in.at += nameLength;
    const RecordLayout layout = LayoutOf(kind);
    // The count comes from the file, so nothing is reserved from it, and the loop ends at the
    // first failed read however large the count is.
    for (std::uint32_t r = 0; r < count && in.ok; ++r) {
        // Records after the first begin with a two-byte tag in place of the class header. Any
        // value but 0 is accepted, and a read past the end also yields 0.
        if (r > 0 && in.U16() == 0) in.ok = false;
        ComponentRow row;
        for (std::size_t i = 0; i < layout.count && in.ok; ++i) {
            const RecordItem& item = layout.items[i];
            if (item.what == 'S') {
                row.text[item.field] = in.String();
            } else if (item.what == 'R') {
                in.U32();
            } else {
                const float stored = in.F32();
                row.text[item.field] = ShownText(item, stored);
                row.stored[item.field] = stored;
                // Marks the f32 as current, so that WriteComponentArchive returns it unchanged.
                // The mask has eight bits, one for each possible field.
                row.storedMask = static_cast<std::uint8_t>(row.storedMask | (1u << item.field));
            }
        }
        if (in.ok) rows.push_back(std::move(row));
    }
    if (!in.ok) {
        // The result is all or nothing: records decoded before the damage are discarded as well.
        rows.clear();
        return ArchiveRead::Damaged;
    }
    return ArchiveRead::Records;
}

std::size_t WriteArchiveCount(unsigned char** cursor, std::uint32_t count) {
    ByteWriter out{cursor};
    // 65535 itself needs the long form, because its two bytes are the mark that announces it.
    if (count < 0xFFFF) {
        out.U16(count);
    } else {
        out.U16(0xFFFF);
        out.U32(count);
    }
    return out.size;
}

std::size_t WriteArchiveString(unsigned char** cursor, const std::wstring& text) {
    ByteWriter out{cursor};
    WriteString(out, text);
    return out.size;
}

std::size_t WriteComponentArchive(ComponentKind kind, const ComponentRows& rows, unsigned char* buffer) {
    unsigned char* cursor = buffer;
    ByteWriter out{buffer ? &cursor : nullptr};
    // WriteArchiveCount advances the same cursor but has its own writer, so its size has to be
    // carried over into this total.
    out.size = WriteArchiveCount(buffer ? &cursor : nullptr, static_cast<std::uint32_t>(rows.size()));
    // An empty list is just the two count bytes, with no class header.
    if (rows.empty()) return out.size;
    const char* name = ComponentClassName(kind);
    out.U16(0xFFFF);
    out.U16(0);
    out.U16(static_cast<std::uint32_t>(std::strlen(name)));
    out.Bytes(name, std::strlen(name));
    const RecordLayout layout = LayoutOf(kind);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ComponentRow& row = rows[r];
        // Stands where the first record has its class header. It must not be 0, which the reader
        // treats as damage.
        if (r > 0) out.U16(0x8001);
        for (std::size_t i = 0; i < layout.count; ++i) {
            const RecordItem& item = layout.items[i];
            if (item.what == 'S') {
                WriteString(out, row.text[item.field]);
            } else if (item.what == 'R') {
                out.U32(0);
            } else if (row.storedMask & (1u << item.field)) {
                // Writing the text instead would lose digits: a stored 1.23456e-6 H is shown as
                // "1.235" and would come back as 1.235e-6.
                out.F32(row.stored[item.field]);
            } else {
                // The infinite text has no leading digits and reads as 0, which is the stored form
                // of an infinite parallel resistance. An empty field becomes 0 too.
                const float typed = static_cast<float>(LeadingNumber(row.text[item.field]));
                out.F32(static_cast<float>(static_cast<double>(typed) * item.writeScale));
            }
        }
    }
    return out.size;
}

std::vector<unsigned char> EncodeComponentArchive(ComponentKind kind, const ComponentRows& rows) {
    // The measuring pass yields at least the two count bytes, so data() is not null below and the
    // second pass really writes.
    std::vector<unsigned char> bytes(WriteComponentArchive(kind, rows, nullptr));
    WriteComponentArchive(kind, rows, bytes.data());
    return bytes;
}

void DropRowsWithoutRser(ComponentRows& rows) {
    for (std::size_t i = 0; i < rows.size();) {
        // kIndRser is a field number of inductor rows; in capacitor rows the same index holds the
        // voltage. The index stays put after an erase, because the next row has moved into its
        // place. "0.000001" is kept, "0.000000" is dropped.
        if (LeadingNumber(rows[i].text[kIndRser]) < 1e-6) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

} // namespace tarvex
