// The binary part databases (standard.cap, .ind, .bead, .res): a record count,
// one class header, then the records of one class. Strings carry a length
// prefix (8-bit or UTF-16); numbers are little-endian f32 in SI units. In
// memory a database is a list of display rows whose fields are texts in the row
// units (µF, µH, pF, nH, %), each number field keeping the f32 it was read
// from until it is edited, so that an unedited field is written back exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

enum class ComponentKind : std::uint8_t { Capacitor, Inductor, Resistor };

// The one of three values that belongs to `kind`.
template <class T> constexpr T ForComponentKind(ComponentKind kind, T capacitor, T inductor, T resistor) {
    switch (kind) {
    case ComponentKind::Capacitor:
        return capacitor;
    case ComponentKind::Inductor:
        return inductor;
    case ComponentKind::Resistor:
        break;
    }
    return resistor;
}

// Fields of the display rows, by kind (the row field numbers of the files).
enum CapField { kCapMfg, kCapPN, kCapType, kCapC, kCapVoltage, kCapIrms, kCapRser, kCapLser, kCapFieldCount };
enum IndField { kIndL, kIndMfg, kIndPN, kIndIpk, kIndRser, kIndRpar, kIndCpar, kIndFieldCount };
enum ResField { kResMfg, kResPN, kResR, kResTolerance, kResPower, kResFieldCount };

inline constexpr std::size_t kMaxComponentFields = 8;
// The text of an infinite parallel resistance (Rpar stored as 0).
inline constexpr const wchar_t* kInfiniteRparText = L"        infin.";

struct ComponentRow {
    std::array<std::wstring, kMaxComponentFields> text;
    // The f32 a number field was read from; valid while its bit in storedMask is set.
    std::array<float, kMaxComponentFields> stored{};
    std::uint8_t storedMask = 0;

    // A new text for the field (an edit): the stored number no longer applies.
    void SetText(std::size_t field, std::wstring value) {
        text[field] = std::move(value);
        storedMask = static_cast<std::uint8_t>(storedMask & ~(1u << field));
    }
};

using ComponentRows = std::vector<ComponentRow>;

std::size_t ComponentFieldCount(ComponentKind kind);
// "CCapacitorRec", "CInductorRec", "CResistorRec".
const char* ComponentClassName(ComponentKind kind);
// The kind a database file holds by its extension (cap, ind, bead, res, any
// case); false for any other.
bool ComponentKindForExtension(const std::wstring& extension, ComponentKind& kind);

enum class ArchiveRead { Records, Empty, Damaged };

// Decodes a whole file. Records: rows filled. Empty: a valid list of no records
// (the two bytes 00 00). Damaged: the data ends before its counts and lengths
// say, or a record reference is 0; rows are left empty. The class header is
// skipped unexamined.
ArchiveRead ReadComponentArchive(ComponentKind kind, const unsigned char* data, std::size_t size,
                                 ComponentRows& rows);
// The encoding of the rows: with out null only its size, else out must hold that
// many bytes. Strings with a character above U+00FF are written as UTF-16.
std::size_t WriteComponentArchive(ComponentKind kind, const ComponentRows& rows, unsigned char* out);
std::vector<unsigned char> EncodeComponentArchive(ComponentKind kind, const ComponentRows& rows);

// The pieces of the format, each advancing a cursor; writers with a null
// cursor only return the size they would write.
std::size_t WriteArchiveCount(unsigned char** cursor, std::uint32_t count);
std::size_t WriteArchiveString(unsigned char** cursor, const std::wstring& text);

// The number at the start of a text (blanks skipped, optional sign, digits,
// fraction, exponent), 0 when there is none. Independent of the C locale.
double LeadingNumber(const std::wstring& text);
// printf formatting of one number in the C locale.
std::wstring FormatNumberString(const wchar_t* format, double value);
// The display text of a stored f32 for a field of the kind.
std::wstring StoredNumberText(ComponentKind kind, std::size_t field, float stored);
// Inductor rows whose Rser reads below 1e-6 Ω removed: the part browsers list
// only parts with a series resistance.
void DropRowsWithoutRser(ComponentRows& rows);

} // namespace tarvex
