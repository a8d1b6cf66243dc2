// How a `.model` card's type keyword and `level` choose a device type, and the
// type keywords that may name a model of their own kind without a warning.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvex {

enum class ModelTypeOutcome {
    Chosen,            // deviceType holds the type
    BjtVbic95,         // BJT level 4: VBIC after a message
    BjtUnknownLevel,   // BJT with an unknown level: BJT after a notice
    UnknownMosLevel,   // notice, no definition
    UnknownVdmosLevel, // fatal
    UnknownType,       // notice, no definition
};

struct ModelTypeChoice {
    ModelTypeOutcome outcome = ModelTypeOutcome::UnknownType;
    std::int32_t deviceType = -1;
    // The short forms "r" and "c": the card is rewritten with "res" or "cap".
    const wchar_t* rewriteKeyword = nullptr;
};

// Device types named by the model code.
inline constexpr std::int32_t kUrcType = 0;
inline constexpr std::int32_t kBjtType = 2;
inline constexpr std::int32_t kVbicType = 3;
inline constexpr std::int32_t kMex504Type = 4;
inline constexpr std::int32_t kB1Type = 5;
inline constexpr std::int32_t kB2Type = 6;
inline constexpr std::int32_t kBsim3Type = 7;
inline constexpr std::int32_t kBsim4Type = 8;
inline constexpr std::int32_t kB3soiType = 9;
inline constexpr std::int32_t kEkvType = 10;
inline constexpr std::int32_t kMos1Type = 11;
inline constexpr std::int32_t kMos2Type = 12;
inline constexpr std::int32_t kMos3Type = 13;
inline constexpr std::int32_t kMos6Type = 14;
inline constexpr std::int32_t kVdmos1Type = 15;
inline constexpr std::int32_t kCapType = 16;
inline constexpr std::int32_t kCswType = 20;
inline constexpr std::int32_t kDioType = 21;
inline constexpr std::int32_t kFndType = 22;
inline constexpr std::int32_t kJfetType = 26;
inline constexpr std::int32_t kLtraType = 27;
inline constexpr std::int32_t kMesType = 28;
inline constexpr std::int32_t kResType = 29;
inline constexpr std::int32_t kSwType = 30;
inline constexpr std::int32_t kSw2Type = 31;
inline constexpr std::int32_t kTxlType = 37;
inline constexpr std::int32_t kCplType = 38;
inline constexpr std::int32_t kHsmhvType = 40;
inline constexpr std::int32_t kIgbtType = 42;

// True for the type keywords whose device type depends on the card's level
// (bipolar, diode, MOSFET, VDMOS, voltage switch); other cards never read it.
bool ModelTypeDependsOnLevel(std::wstring_view w);

// The type keyword (exact, lower case) and the card's level (1 when it has none).
ModelTypeChoice ChooseModelType(std::wstring_view typeWord, std::int64_t level);

// The MOSFET model types, which take size bins: 5 to 15 and 40.
inline bool IsBinnableModelType(std::int32_t type) {
    return (type >= 5 && type <= 15) || type == 40;
}

// True when the name is one of the type keywords of the device letter of `type`.
bool IsBuiltinModelName(std::wstring_view name, std::int32_t type);

} // namespace tarvex
