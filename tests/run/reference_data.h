// The reference folders of this program (tests/run/data/<device>_reference) and
// the period of the ring oscillators among them; each device's test holds its
// operating points, sweeps and AC responses to the agreement measured for it.
#pragma once

#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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

// A folder of the data folder named as a template argument.
template <std::size_t N> struct FolderName {
    char text[N];
    constexpr FolderName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// The reference run of the folder `kFolder`, in each of ReferenceNumberTypes.
template <class T, FolderName kFolder> class FolderReferenceRun : public ReferenceRun<T> {
protected:
    static const ReferenceFolder& Data() { return ReferenceData(kFolder.text); }
};
using ReferenceNumberTypes = ::testing::Types<B64, B80>;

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

// The transition frequency of the common-emitter stage `name`, whose -I(vb) and
// -I(vc) are y11 and y21: where |h21| = |y21 / y11| falls through 1, interpolated
// on logarithmic scales, from the run's plot and from the stored magnitudes; the
// stored one above 1 GHz, the two within `relative`.
inline void ExpectTransitionFrequencyMatches(const ReferenceFolder& ref, const std::string& name,
                                             const ComplexRawPlot& plot, double relative) {
    const std::vector<std::complex<double>>* y11 = plot.Column(L"I(vb)");
    const std::vector<std::complex<double>>* y21 = plot.Column(L"I(vc)");
    ASSERT_TRUE(y11 && y21);
    const std::vector<RefPoint>& m11 = ref.Ref(name, "mag(I(vb))");
    const std::vector<RefPoint>& m21 = ref.Ref(name, "mag(I(vc))");
    ASSERT_EQ(m11.size(), y11->size());
    const auto crossing = [&](auto h21) {
        for (std::size_t k = 1; k < m11.size(); ++k)
            if (h21(k - 1) >= 1 && h21(k) < 1) {
                const double a = std::log(h21(k - 1)), b = std::log(h21(k));
                return std::exp(std::log(m11[k - 1].x) +
                                (std::log(m11[k].x) - std::log(m11[k - 1].x)) * a / (a - b));
            }
        return 0.0;
    };
    const double ours = crossing([&](std::size_t k) { return std::abs((*y21)[k] / (*y11)[k]); });
    const double theirs = crossing([&](std::size_t k) { return m21[k].value / m11[k].value; });
    ASSERT_GT(theirs, 1e9);
    EXPECT_NEAR(ours, theirs, relative * theirs);
}

} // namespace tarvex::test_support
