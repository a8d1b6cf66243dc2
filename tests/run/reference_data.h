// The reference folders of this program (tests/run/data/<device>_reference) and
// the period of the ring oscillators among them; each device's test holds its
// operating points, sweeps and AC responses to the agreement measured for it.
#pragma once

#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::test_support {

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

// The mean period of `trace` of a ring oscillator's run (crossing `level`, the
// first two periods of the start-up skipped) against the stored "period" within
// `relative`.
inline void ExpectPeriodMatches(const ReferenceFolder& ref, const std::string& name, const RawPlot& plot,
                                std::wstring_view trace, double level, double relative) {
    const std::vector<double>* v = plot.Column(trace);
    ASSERT_NE(v, nullptr) << name;
    const std::vector<RefPoint>& want = ref.Ref(name, "period");
    ASSERT_EQ(want.size(), 1u) << name;
    const double period = MeanPeriod(plot.columns[0], *v, level, 2);
    Deviation seen;
    seen.Add(std::fabs(period - want[0].value), want[0].value, relative, 0);
    seen.Print(name, "period");
    EXPECT_NEAR(period, want[0].value, relative * want[0].value) << name;
}

} // namespace tarvex::test_support
