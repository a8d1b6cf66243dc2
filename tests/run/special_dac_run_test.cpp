// The DAC functions of the A element in transients: the five-bit resistive
// DAC through a code sequence, the serial DAC's power-on code and an
// eight-bit frame with its data-out bit (also through rejected time points),
// and the bus DAC's power-on current chosen by its address input and the
// write frames it takes or ignores by their address.
#include "tests/run/special_function_run_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace tarvex::test_support;

namespace {

// Codes 0, 31, 15 and 16 for a microsecond each; 1 uA through the output
// resistance (the table dips between 15 and 16).
TEST_F(SpecialFunctionRun, Dac5OutputResistanceFollowsTheCode) {
    const std::string low = "pwl(0 0 1u 0 1.001u 1 3u 1 3.001u 0)";
    RunAndRead("dac5\nv1 b1 0 " + low + "\nv2 b2 0 " + low + "\nv3 b3 0 " + low + "\nv4 b4 0 " + low +
               "\nv5 b5 0 pwl(0 0 1u 0 1.001u 1 2u 1 2.001u 0 3u 0 3.001u 1)\n"
               "a1 b1 b2 b3 b4 b5 0 out 0 dac5\ni1 0 out 1u\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 4u 0 10n\n.end\n");
    for (const TimedValue& s : {TimedValue{0.5e-6, 6666.67}, TimedValue{1.5e-6, 80000}, TimedValue{2.5e-6, 17777.78},
                                TimedValue{3.5e-6, 16842.11}})
        EXPECT_NEAR(plot.At(L"V(out)", s.time), s.value * 1e-6, 1e-9) << s.time;
}

// Code 128 after set-up (25.1 uA into 1 kOhm); chip select low at 6 us, eight
// rising clocks with data high from 7 us load 255 (50 uA). While the frame
// comes in, the data-out pin shows the old code from its top bit, one bit per
// falling clock.
TEST_F(SpecialFunctionRun, SpiDacLoadsAnEightBitFrame) {
    RunAndRead("spi dac\nvcs cs 0 pwl(0 1 6u 1 6.001u 0)\nvclk clk 0 pulse(0 1 7u 1n 1n 0.5u 1u)\nvd din 0 1\n"
               "a1 cs clk din 0 i5 0 sdo 0 spidac vlow=0 vhigh=1\nr5 i5 0 1k\nr7 sdo 0 1meg\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 14.8u 0 10n\n.end\n");
    for (const TimedValue& s : {TimedValue{5e-6, 128}, TimedValue{10e-6, 128}, TimedValue{14.5e-6, 255}})
        EXPECT_NEAR(plot.At(L"V(i5)", s.time), s.value * 1.96078431372549e-07 * 1e3, 1e-9) << s.time;
    EXPECT_NEAR(plot.At(L"V(sdo)", 7.2e-6), 1e6 / (1e6 + 1), 1e-6);
    EXPECT_NEAR(plot.At(L"V(sdo)", 7.7e-6), 0, 1e-6);
}

// The frame 10110011 on slow clock edges, with a buffer on the clock that
// refuses any step over 1.8 ns in which it switches: the first try of each
// rising edge is rejected and retried shorter. The code still comes out as
// sent, each edge counted once.
TEST_F(SpecialFunctionRun, SpiDacFrameSurvivesRejectedPoints) {
    const unsigned code = 0xB3;
    std::string data = "pwl(0 1";
    for (unsigned k = 1; k < 8; ++k) {
        const double t = 6.8 + k, bit = (code >> (7 - k)) & 1u;
        data += " " + std::to_string(t) + "u " + std::to_string((code >> (8 - k)) & 1u) + " " +
                std::to_string(t + 0.001) + "u " + std::to_string(bit);
    }
    RunAndRead("spi dac, rejected points\nvcs cs 0 pwl(0 1 6u 1 6.001u 0)\nvclk clk 0 pulse(0 1 7u 100n 100n 0.4u 1u)\n"
               "vd din 0 " + data + ")\n"
               "a1 cs clk din 0 i5 0 sdo 0 spidac vlow=0 vhigh=1\nr5 i5 0 1k\nr7 sdo 0 1meg\n"
               "a2 clk 0 0 0 0 0 b 0 buf td=1n vlow=0 vhigh=1\nrb b 0 1meg\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 14.8u 0 10n\n.end\n");
    // The buffer switched within a step cut below its limit.
    for (const double t0 : {7e-6, 10e-6}) {
        const double edge = Crossing(L"V(b)", 0.5, true, t0);
        EXPECT_LE(edge - Before(edge), 1.8e-9) << t0;
    }
    for (const TimedValue& s : {TimedValue{6.5e-6, 128}, TimedValue{14.5e-6, code}})
        EXPECT_NEAR(plot.At(L"V(i5)", s.time), s.value * 1.96078431372549e-07 * 1e3, 1e-9) << s.time;
}

// At power-on the bus DAC's data byte is 128 with its address input high
// (128 * 0.397 uA) and 0 with it low.
TEST_F(SpecialFunctionRun, SmbusDacPowersOnByItsAddressInput) {
    for (const bool high : {true, false}) {
        RunAndRead(std::string("smbus dac\nva addr 0 ") + (high ? "1" : "0") +
                   "\na1 0 0 addr 0 i5 0 on 0 smbusdac vlow=0 vhigh=1\nr5 i5 0 1k\nr7 on 0 1meg\n"
                   ".options plotwinsize=0 numdgt=7\n.tran 0.1u 4u 0 0.1u\n.end\n");
        EXPECT_NEAR(plot.At(L"V(i5)", 3e-6), high ? 128 * 3.96825396825397e-07 * 1e3 : 0.0, 1e-9) << high;
        EXPECT_NEAR(plot.At(L"V(on)", 3e-6), 1e6 / (1e6 + 1), 1e-6) << high;
    }
}

// A bus write frame: start (data falls while the clock is high) at 6 us, then
// 27 bits on the rising clocks from 7.5 us: the 7-bit address, write, ack,
// the command byte, ack, the data byte 252, ack. A frame to the address its
// address input selects (0x5A high, 0x58 low) sets the current (252 * 0.397 uA
// = 100 uA); one to the other address leaves the power-on 128; a command with
// bit 7 set turns the current and the main output off.
TEST_F(SpecialFunctionRun, SmbusDacTakesAFrameToItsOwnAddress) {
    struct Case {
        bool addressHigh;
        unsigned address, command;
        double amperes, on;
    };
    const double perCode = 3.96825396825397e-07;
    for (const Case& c : {Case{true, 0x5A, 0x00, 252 * perCode, 1}, Case{true, 0x58, 0x00, 128 * perCode, 1},
                          Case{false, 0x58, 0x80, 0, 0}}) {
        std::vector<unsigned> bits;
        for (int k = 6; k >= 0; --k)
            bits.push_back((c.address >> k) & 1u);
        bits.insert(bits.end(), {0, 0});
        for (int k = 7; k >= 0; --k)
            bits.push_back((c.command >> k) & 1u);
        bits.push_back(0);
        for (int k = 7; k >= 0; --k)
            bits.push_back((252u >> k) & 1u);
        bits.push_back(0);
        std::string data = "pwl(0 1 6u 1 6.001u 0";
        unsigned level = 0;
        for (std::size_t k = 0; k < bits.size(); ++k) {
            const double t = 7.25 + static_cast<double>(k);
            data += " " + std::to_string(t) + "u " + std::to_string(level) + " " + std::to_string(t + 0.001) +
                    "u " + std::to_string(bits[k]);
            level = bits[k];
        }
        RunAndRead("smbus dac frame\nvd sda 0 " + data +
                   ")\nvc scl 0 pulse(1 0 7u 1n 1n 0.5u 1u)\nva addr 0 " + (c.addressHigh ? "1" : "0") +
                   "\na1 sda scl addr 0 i5 0 on 0 smbusdac vlow=0 vhigh=1\nr5 i5 0 1k\nr7 on 0 1meg\n"
                   ".options plotwinsize=0 numdgt=7\n.tran 10n 35u 0 10n\n.end\n");
        ASSERT_EQ(bits.size(), 27u);
        const double powerOn = c.addressHigh ? 128 * perCode : 0.0;
        EXPECT_NEAR(plot.At(L"V(i5)", 20e-6), powerOn * 1e3, 1e-9) << c.address;
        EXPECT_NEAR(plot.At(L"V(i5)", 34.5e-6), c.amperes * 1e3, 1e-9) << c.address;
        EXPECT_NEAR(plot.At(L"V(on)", 34.5e-6), c.on * 1e6 / (1e6 + 1), 1e-6) << c.address;
    }
}

} // namespace
