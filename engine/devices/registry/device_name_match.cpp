// Name matching of device instances across generated prefixes.
#include "engine/devices/registry/device_name_match.h"

#include <cwchar>

namespace tarvex {

std::pair<const wchar_t*, std::uint64_t> UnprefixedName(const wchar_t* name, std::uint64_t length) {
    if (length == 0) return {nullptr, 0};
    for (std::uint64_t i = length; i-- > 0;) {
        if (name[i] != kSectionSign) continue;
        if (i + 1 == length) break; // a trailing section sign keeps the name whole
        return {name + i + 1, length - i - 1};
    }
    return {name, length};
}

bool NamesEqual(const wchar_t* a, std::uint64_t lengthA, const wchar_t* b, std::uint64_t lengthB) {
    auto [pa, na] = UnprefixedName(a, lengthA);
    auto [pb, nb] = UnprefixedName(b, lengthB);
    if (na != nb) return false;
    return na == 0 || std::wmemcmp(pa, pb, na) == 0;
}

} // namespace tarvex
