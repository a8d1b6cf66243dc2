// Engine string utilities.
#include "engine/core/string_utils.h"

namespace tarvex {

bool EqualsNoCaseSV(const wchar_t* a, std::size_t n, const wchar_t* b, std::size_t m) {
    if (n != m) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (ToLowerLatin1(a[i]) != ToLowerLatin1(b[i])) return false;
    return true;
}

} // namespace tarvex
