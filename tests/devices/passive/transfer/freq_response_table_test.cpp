// Frequency-response tables: the response outside and between the rows (level
// in ln f, phase in f, rows at 0 Hz in f), and the band search around the peak.
#include "engine/core/math_constants.h"
#include "engine/devices/passive/transfer/freq_response_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace tarvex;

namespace {

std::complex<double> Polar(double db, double phase) {
    return std::polar(std::pow(10.0, db / 20), phase);
}

// H at f in Hz.
std::complex<double> At(const std::vector<double>& table, double f) {
    return PWLtableRespond(table, kTwoPi * f);
}

void ExpectNear(std::complex<double> got, std::complex<double> want, const char* what) {
    EXPECT_NEAR(got.real(), want.real(), 1e-12) << what;
    EXPECT_NEAR(got.imag(), want.imag(), 1e-12) << what;
}

// A falling response: 0 dB at 10 Hz, -20 dB at 100 Hz, -40 dB at 1 kHz.
const std::vector<double> kFalling = {10, 0, 0, 100, -20, -1, 1000, -40, -2};

TEST(FreqResponseTable, OutsideTheRowsTheEndRowsHold) {
    ExpectNear(At(kFalling, 1), Polar(0, 0), "below the first row");
    ExpectNear(At(kFalling, 10), Polar(0, 0), "at the first row");
    ExpectNear(At(kFalling, 0), Polar(0, 0), "at DC");
    ExpectNear(At(kFalling, 1e4), Polar(-40, -2), "above the last row");
    ExpectNear(At(kFalling, 1000), Polar(-40, -2), "at the last row");
}

TEST(FreqResponseTable, LevelInLogFrequencyPhaseInFrequency) {
    // sqrt(10 * 100) is half-way in ln f: -10 dB; the phase is a straight line in f.
    const double f = std::sqrt(1000.0);
    ExpectNear(At(kFalling, f), Polar(-10, -(f - 10) / 90), "between rows 0 and 1");
    ExpectNear(At(kFalling, 100), Polar(-20, -1), "on a row");
    ExpectNear(At(kFalling, 550), Polar(-20 - 20 * std::log10(5.5), -1.5), "between rows 1 and 2");
}

TEST(FreqResponseTable, RowAtZeroHertzInterpolatesLevelInFrequency) {
    const std::vector<double> table = {0, 0, 0, 100, -20, -1};
    ExpectNear(At(table, 50), Polar(-10, -0.5), "half-way in f");
    ExpectNear(At(table, 25), Polar(-5, -0.25), "a quarter of the way");
}

TEST(FreqResponseTable, OneRowHoldsEverywhere) {
    const std::vector<double> table = {50, 6, 0.5};
    for (double f : {0.0, 1.0, 50.0, 1e9})
        ExpectNear(At(table, f), Polar(6, 0.5), "one row");
}

TEST(FreqResponseTable, NoBracketingRowsGiveOne) {
    // A row whose frequency is not a number brackets nothing: between the first
    // and the last frequency no pair of neighbours holds f.
    const std::vector<double> table = {10,   -20, 1, std::numeric_limits<double>::quiet_NaN(), -20, 1,
                                       1000, -20, 1};
    ExpectNear(At(table, 100), {1, 0}, "unbracketed");
    ExpectNear(PWLtableRespond(kFalling, std::numeric_limits<double>::quiet_NaN()), {1, 0}, "NaN frequency");
}

TEST(FreqResponseTable, FlatTableHasNoBandEdge) {
    const TableBand band = FreqTableBand({10, 0, 0, 1000, 0, 0});
    EXPECT_FALSE(band.found);
    EXPECT_EQ(band.fhi, 1000);
    EXPECT_EQ(band.fpk, 10); // the first of equal levels
    // The upward search runs to the last frequency, the downward one stops at the first row.
    EXPECT_GE(band.bw, 1000 - 9.9);
    EXPECT_LT(band.bw, 1000 * 1.01 - 9.9);
}

TEST(FreqResponseTable, LowPassFromZeroHertzSearchesFromATenthOfTheSecondRow) {
    // 0 dB up to 100 Hz, then -20 dB/decade: -6 dB at 100 * 10^0.3 Hz. The search
    // starts at 10 Hz; the downward one starts at the peak (0 Hz) and stops there.
    const TableBand band = FreqTableBand({0, 0, 0, 100, 0, 0, 1000, -20, 0, 10000, -40, 0});
    const double edge = 100 * std::pow(10.0, 0.3);
    EXPECT_TRUE(band.found);
    EXPECT_EQ(band.fpk, 0);
    EXPECT_EQ(band.fhi, 10000);
    EXPECT_GE(band.bw, edge);
    EXPECT_LT(band.bw, edge * 1.01);
}

TEST(FreqResponseTable, BandPassWidthAroundThePeak) {
    const TableBand band = FreqTableBand({10, -40, 0, 100, -20, 0, 1000, 0, 0, 1e4, -20, 0, 1e5, -40, 0});
    const double up = 1000 * std::pow(10.0, 0.3), down = 1000 / std::pow(10.0, 0.3);
    EXPECT_TRUE(band.found);
    EXPECT_EQ(band.fpk, 1000);
    EXPECT_EQ(band.fhi, 1e5);
    // Each edge is the first 1 % step at or beyond the -6 dB point.
    EXPECT_GE(band.bw, up - down);
    EXPECT_LT(band.bw, up * 1.01 - down * 0.99);
}

} // namespace
