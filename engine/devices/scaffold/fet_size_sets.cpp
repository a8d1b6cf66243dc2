// The message that ends a run step when a size-dependent set's effective size
// is not positive.
#include "engine/devices/scaffold/fet_size_sets.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"

namespace tarvex {

void FetRaiseSizeError(const wchar_t* family, const std::wstring& instance, const std::wstring& model,
                       const wchar_t* what) {
    std::wstring shown;
    HierVarNameCap(shown, instance);
    RaiseTarvexErrorArgs(L"{:s}: mosfet {:s}, model {:s}: {:s}", family, shown, model, what);
}

} // namespace tarvex
