// The type-keyword table of `.model` cards, tested in a fixed order; the
// polarity in a keyword only selects the keyword.
#include "engine/netlist/models/model_types.h"

#include "engine/devices/registry/device_kind_table.h"

namespace tarvex {

namespace {

// Turns a model card's type keyword and level into a device type number by comparing the keyword
// with fixed word lists. The comparisons are exact, so keywords must arrive in lower case.
// ChooseModelType returns at the first match, and its outcome tells the caller whether the type
// can be used as it stands, needs a message, or is missing (-1). ModelTypeDependsOnLevel has to
// list the same keywords whose branches there read the level.
bool OneOf(std::wstring_view w, std::initializer_list<std::wstring_view> words) {
    for (std::wstring_view x : words)
        if (w == x) return true;
    return false;
}

ModelTypeChoice Chosen(std::int32_t type) {
    return {ModelTypeOutcome::Chosen, type, nullptr};
}

} // namespace

bool ModelTypeDependsOnLevel(std::wstring_view w) {
    return OneOf(w, {L"npn", L"pnp", L"lpnp", L"lnpn", L"d", L"nmos", L"pmos", L"vdmos", L"nvdmos", L"pvdmos", L"sw",
                     L"vswitch"});
}

ModelTypeChoice ChooseModelType(std::wstring_view w, std::int64_t level) {
    if (OneOf(w, {L"npn", L"pnp", L"lpnp", L"lnpn"})) {
        // Level 0 counts as level 1 here and for nmos/pmos, but not for the VDMOS keywords, which
        // accept only 1.
        if (level == 0 || level == 1) return Chosen(kBjtType);
        if (level == 2 || level == 6 || level == 504) return Chosen(kMex504Type);
        if (level == 4) return {ModelTypeOutcome::BjtVbic95, kVbicType, nullptr};
        if (level == 9) return Chosen(kVbicType);
        // An unlisted level still yields a usable type: npn with level 3 gives kBjtType plus an
        // outcome that differs from Chosen.
        return {ModelTypeOutcome::BjtUnknownLevel, kBjtType, nullptr};
    }
    // Any level other than 2 falls back to kDioType without a distinct outcome; the voltage switch
    // below does the same with kSwType.
    if (w == L"d") return Chosen(level == 2 ? kFndType : kDioType);
    if (OneOf(w, {L"njf", L"pjf"})) return Chosen(kJfetType);
    if (OneOf(w, {L"nmf", L"pmf"})) return Chosen(kMesType);
    if (OneOf(w, {L"nigbt", L"pigbt"})) return Chosen(kIgbtType);
    if (w == L"urc") return Chosen(kUrcType);
    if (OneOf(w, {L"nmos", L"pmos"})) {
        switch (level) {
        case 0:
        case 1:
            return Chosen(kMos1Type);
        case 2:
            return Chosen(kMos2Type);
        case 3:
            return Chosen(kMos3Type);
        case 4:
            return Chosen(kB1Type);
        case 5:
            return Chosen(kB2Type);
        case 6:
            return Chosen(kMos6Type);
        // Several levels can share one model: 7, 8 and 49 all give kBsim3Type.
        case 7:
        case 8:
        case 49:
            return Chosen(kBsim3Type);
        case 9:
            return Chosen(kB3soiType);
        case 12:
            return Chosen(kEkvType);
        case 14:
        case 54:
            return Chosen(kBsim4Type);
        case 73:
            return Chosen(kHsmhvType);
        default:
            return {ModelTypeOutcome::UnknownMosLevel, -1, nullptr};
        }
    }
    if (OneOf(w, {L"vdmos", L"nvdmos", L"pvdmos"})) {
        if (level == 1) return Chosen(kVdmos1Type);
        return {ModelTypeOutcome::UnknownVdmosLevel, -1, nullptr};
    }
    // Only the short form carries a replacement keyword; "res" itself leaves it null, so a
    // rewritten card is not rewritten again.
    if (w == L"r") return {ModelTypeOutcome::Chosen, kResType, L"res"};
    if (w == L"res") return Chosen(kResType);
    if (w == L"c") return {ModelTypeOutcome::Chosen, kCapType, L"cap"};
    if (w == L"cap") return Chosen(kCapType);
    if (OneOf(w, {L"sw", L"vswitch"})) return Chosen(level == 2 ? kSw2Type : kSwType);
    if (OneOf(w, {L"csw", L"iswitch"})) return Chosen(kCswType);
    if (w == L"ltra") return Chosen(kLtraType);
    if (w == L"txl") return Chosen(kTxlType);
    if (w == L"cpl") return Chosen(kCplType);
    return {ModelTypeOutcome::UnknownType, -1, nullptr};
}

bool IsBuiltinModelName(std::wstring_view name, std::int32_t type) {
    switch (DEVtypeLetter(static_cast<std::uint32_t>(type))) {
    case L'D':
        return name == L"d";
    case L'J':
        return OneOf(name, {L"njf", L"pjf"});
    case L'M':
        return OneOf(name, {L"nmos", L"pmos"});
    case L'Q':
        return OneOf(name, {L"npn", L"pnp"});
    // The letter alone picks the list, so types sharing Z are not told apart: "nigbt" also passes
    // for a MESFET type with that letter.
    case L'Z':
        return OneOf(name, {L"nmf", L"pmf", L"nigbt", L"pigbt"});
    default:
        return false;
    }
}

} // namespace tarvex
