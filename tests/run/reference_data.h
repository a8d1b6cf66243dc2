// The reference folders of this program (tests/run/data/<device>_reference) and
// the tolerance their operating points, sweeps and AC responses are held to.
#pragma once

#include "tests/support/reference_run.h"

#include <map>
#include <string>

namespace tarvex::test_support {

// Operating points, sweeps and the AC response agree to 1e-6 relative (the
// decks ask both programs for tight tolerances); below 1 pA a current, below
// 1 pV a voltage is compared absolutely.
inline constexpr RealTolerance kTight{1e-6, 1e-12, 1e-12};

// The folder `name` of the data folder, read on first use.
inline const ReferenceFolder& ReferenceData(const std::string& name) {
    static std::map<std::string, ReferenceFolder> folders;
    return folders.try_emplace(name, std::string(TARVEX_TEST_DATA_DIR) + "/" + name).first->second;
}

} // namespace tarvex::test_support
