#include "engine/core/repeated_notices.h"

#include "engine/core/raise_format.h"

namespace tarvex {

std::wstring RepeatedNotice::UnlistedText(std::wstring_view what) const {
    const std::size_t more = Unlisted();
    if (more == 0) return {};
    return FormatWide(L"{:s}: {:d} more not listed\n", what, more);
}

} // namespace tarvex
