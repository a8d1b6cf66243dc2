// A MOSFET selector held to the values there are, with the warning of one out of range.
#include "engine/devices/scaffold/fet_setup.h"

#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"

#include <string_view>

namespace tarvex {

namespace {

// Keeps a selector that is given and in range, and otherwise overwrites it with the fallback. Both
// public functions end here and differ only in their warning text.
void Settle(InterfaceVars& log, bool given, std::int32_t& field, std::uint32_t count, std::int32_t fallback,
            const wchar_t* label, const wchar_t* format) {
    // A count of 0 turns the range test off. The cast lets one comparison reject negatives too:
    // with count 3, -1 becomes 4294967295 and fails.
    const bool inRange = count == 0 || static_cast<std::uint32_t>(field) < count;
    if (given && inRange) return;
    field = fallback;
    // A selector that was not given takes the fallback silently.
    if (given) LogWrite(log, FormatWide(format, std::wstring_view(label), fallback));
}

} // namespace

void FetSettleSelector(InterfaceVars& log, bool given, std::int32_t& field, std::uint32_t count,
                       std::int32_t fallback, const wchar_t* label) {
    Settle(log, given, field, count, fallback, label,
           L"Warning: {:s} has been set to its default value: {:d}.\n");
}

void FetSettleInstanceSelector(InterfaceVars& log, bool given, std::int32_t& field, std::uint32_t count,
                               std::int32_t global, const wchar_t* label) {
    Settle(log, given, field, count, global, label,
           L"Warning: {:s} has been set to its global value {:d}.\n");
}

} // namespace tarvex
