// The reference folders of this program (tests/run/data/<device>_reference) and
// the tolerance their operating points, sweeps and AC responses are held to.
#pragma once

#include "tests/support/reference_run.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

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

// The mean spacing of the rising crossings of v through `level` after the first
// `skip`, each crossing interpolated linearly (as the reference scripts do); 0
// with fewer than skip + 2 crossings.
inline double MeanPeriod(const std::vector<double>& t, const std::vector<double>& v, double level,
                         std::size_t skip) {
    std::vector<double> crossings;
    for (std::size_t k = 1; k < t.size(); ++k)
        if (v[k - 1] < level && level <= v[k])
            crossings.push_back(t[k - 1] + (t[k] - t[k - 1]) * (level - v[k - 1]) / (v[k] - v[k - 1]));
    if (crossings.size() < skip + 2) return 0;
    return (crossings.back() - crossings[skip]) / double(crossings.size() - skip - 1);
}

} // namespace tarvex::test_support
