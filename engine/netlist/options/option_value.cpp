// Destruction of option entry lists and the kind names used in option messages.
#include "engine/netlist/options/option_value.h"

namespace tarvex {

OptionEntry::~OptionEntry() {
    // Detach the successors one by one, so each dies with an empty `next`.
    std::unique_ptr<OptionEntry> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

const wchar_t* OptionValueKindName(std::int32_t kind) {
    switch (kind) {
    case kOptionFlag:
        return L"boolean";
    case kOptionInteger:
        return L"integer";
    case kOptionReal:
        return L"real";
    case kOptionText:
        return L"string";
    case kOptionList:
        return L"list";
    default:
        return L"something strange";
    }
}

} // namespace tarvex
