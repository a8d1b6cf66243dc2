// Stand-in until the impulse-response file writer lands.
#include "engine/devices/passive/transfer/impulse_file.h"

#include "engine/core/raise_format.h"

namespace tarvex {

void WriteImpulseFile(InterfaceVars&, std::wstring_view path, std::wstring_view, const std::vector<SamplePoint>&,
                      std::int64_t, double) {
    if (!path.empty()) RaiseTarvexError(L"Impulse-response files are not available in this build.");
}

} // namespace tarvex
