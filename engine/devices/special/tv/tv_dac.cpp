// The DAC functions of the special-function device: a five-bit resistive DAC,
// and two current DACs programmed through a three-wire serial port (with a
// pulse up/down mode until the first frame) and a two-wire bus write frame.
// The serial DACs see clock edges between the last accepted point and now and
// ignore their inputs during the first 5 us of simulated time (power-on).
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_functions.h"

#include <cstddef>

namespace tarvex {

namespace {

// Load resistance in ohms, indexed by the five-bit input code; an instance's own table replaces
// it.
constexpr double kDac5Ohms[32] = {
    6666.67,  6956.52,  7272.73,  7619.05,  8000,     8421.05,  8888.89,  9411.76,  10000,    10666.67, 11428.57,
    12307.69, 13333.33, 14545.45, 16000,    17777.78, 16842.11, 17777.78, 18823.53, 20000,    21333.33, 22857.14,
    24615.38, 26666.67, 29090.91, 32000,    35555.56, 40000,    45714.29, 53333.33, 64000,    80000};
constexpr double kPowerOnTime = 5e-6;
constexpr double kSpiAmperesPerCode = 1.96078431372549e-07;   // 255 gives 50 uA
constexpr double kSmbusAmperesPerCode = 3.96825396825397e-07; // 252 gives 100 uA

template <class T> struct DacIo {
    const TvLoadContext<T>& c;
    DeferredStamps<T>& s;
    typename T::Real V(int k) const { return c.circuit->CKTrhsOld[static_cast<std::size_t>(c.here.Node(k))]; }
    // High is false for an unconnected terminal, whereas Low tests the voltage alone, so one is
    // not simply the opposite of the other.
    bool High(int k) const { return c.here.Connected(k) && V(k) >= c.vth; }
    bool Low(int k) const { return V(k) < c.vth; }
    // An enable input pulled low (an unconnected one never resets).
    bool Resetting(int k) const { return c.here.Connected(k) && Low(k); }
    void CurrentIntoT5(typename T::Real i) const {
        std::vector<typename T::Real>& rhs = c.circuit->rhs;
        const std::int32_t n = c.here.Node(5), n8 = c.here.Node(8);
        s.AddIf(n != 0, &rhs[static_cast<std::size_t>(n)], i, n8 != 0, &rhs[static_cast<std::size_t>(n8)], -i);
    }
    // Strictly later than the limit, so the point at exactly 5 us still ignores the inputs.
    bool PoweredOn() const { return c.circuit->CKTtime > kPowerOnTime; }
};

// T1 is the lowest bit and T5 the highest: T1 and T3 high give code 5 and 8421.05 Ohm. The result
// is a pure conductance in gLow; swing, current and level are all zero.
template <class T> typename T::Real Dac5(const DacIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    std::size_t code = 0;
    for (int k = 1; k <= 5; ++k)
        if (io.V(k) >= io.c.vth) code |= std::size_t{1} << (k - 1);
    R ohms = R(kDac5Ohms[code % 32]);
    // A table shorter than the code range repeats its last entry: code 5 with four entries uses
    // the fourth.
    if (!here.table.empty()) ohms = code < here.table.size() ? here.table[code] : here.table.back();
    here.gLow = R(1) / ohms;
    here.gSwing = 0;
    here.iLow = 0;
    return 0;
}

template <class T> typename T::Real SpiDac(const DacIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    // The registers are edited in a copy and handed to serialWorking, so iterations of one time
    // point begin from the same serial state and do not shift a bit twice.
    TvSerialRegisters r = here.serial;
    const bool reset = io.Resetting(4);
    const bool clock = io.High(2);
    here.working.aux2 = clock ? 1 : 0;
    const bool sees = io.PoweredOn() && !reset;
    const bool rising = sees && here.accepted.aux2 == 0 && clock;
    const bool falling = sees && here.accepted.aux2 != 0 && !clock;
    if (sees) {
        // Both marks stay set once seen. The first select low leaves the up/down mode for good,
        // and the first direction low ends the wrapping count.
        if (io.Low(1)) r.csSeenLow = true;
        if (io.Low(3)) r.dirSeenLow = true;
    }
    if (reset) {
        r.sdoBit = false;
    } else if (r.csSeenLow) {
        if (io.High(1)) {
            // Deselecting drops a partial frame but keeps the DAC value.
            r.bitCount = r.fallCount = 0;
            r.shiftReg = 0;
        } else {
            if (rising) {
                r.shiftReg = (r.shiftReg << 1) | (io.High(3) ? 1u : 0u);
                // The eighth bit loads the DAC. The count then passes 8, so further clocks cannot
                // load again until the chip is deselected.
                if (++r.bitCount == 8) {
                    r.dacValue = r.shiftReg;
                    r.shiftReg = 0;
                }
            }
            if (falling) ++r.fallCount;
        }
        // Shifts the held DAC value out, highest bit first: no falling edge shows bit 7, three
        // show bit 4. The limit on fallCount keeps the shift from going negative.
        if (r.bitCount < 8 && r.fallCount <= 7) r.sdoBit = ((r.dacValue >> (7 - r.fallCount)) & 1u) != 0;
    } else {
        if (rising) {
            std::uint32_t& v = r.dacValue;
            // Before the direction input has been low, the value climbs by 4 and wraps, so 252 is
            // followed by 0. Afterwards it stops at 0 going down and at 252 going up.
            if (!r.dirSeenLow)
                v = v >= 249 ? 0 : v + 4;
            else if (io.Low(3))
                v = v <= 3 ? 0 : v - 4;
            else
                v = v >= 249 ? 252 : v + 4;
        }
        r.sdoBit = false;
    }
    // Reset removes the output current but leaves the DAC value, which drives the output again
    // afterwards.
    if (!reset) io.CurrentIntoT5(R(r.dacValue) * R(kSpiAmperesPerCode));
    here.serialWorking = r;
    const R level = r.sdoBit ? R(1) : R(0);
    io.c.circuit->states[0][static_cast<std::size_t>(here.stateBase) + 4] = level;
    return level;
}

template <class T> typename T::Real SmbusDac(const DacIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    TvSerialRegisters r = here.serial;
    const bool reset = io.Resetting(4);
    const bool data = io.High(1);
    const bool clock = io.High(2);
    here.working.aux1 = data ? 1 : 0;
    here.working.aux2 = clock ? 1 : 0;
    if (!io.PoweredOn()) {
        // During power-on the level on T3 presets the data, 128 or 0, and the zero command leaves
        // the output on.
        r.smbData = io.High(3) ? 128 : 0;
        r.bitCount = 0;
        r.smbCommand = 0;
    } else if (!reset) {
        // A start is data falling while the clock is high. It counts when no frame is running and
        // sets bitCount to 1, so that 28 means 27 bits received.
        const bool start = here.accepted.aux1 != 0 && !data && clock;
        if (start && r.bitCount == 0) {
            r.bitCount = 1;
        } else if (r.bitCount != 0 && here.accepted.aux2 == 0 && clock) {
            const std::uint32_t before = r.shiftReg;
            r.shiftReg = (r.shiftReg << 1) | (data ? 1u : 0u);
            ++r.bitCount;
            const std::uint32_t address = io.High(3) ? 0x5A : 0x58;
            // At the 27th bit, before holds the first 26: address in bits 25 to 19, command in 16
            // to 9 and data in 7 to 0, with single bits between them that are not examined. A
            // frame for another address changes neither command nor data.
            if (r.bitCount == 28 && ((before >> 19) & 0x7F) == address) {
                r.dacValue = r.shiftReg;
                r.shiftReg = 0;
                r.smbCommand = (before >> 9) & 0xFF;
                r.smbData = before & 0xFF;
            }
        }
    }
    const bool on = (r.smbCommand & 0x80u) == 0;
    // Bit 7 of the command switches the current off. The two lowest data bits are dropped, so 255
    // acts as 252 and gives 100 uA.
    if (!reset && on) io.CurrentIntoT5(R(r.smbData & ~3u) * R(kSmbusAmperesPerCode));
    // Ends the frame whether or not the address matched, so the next start is recognised. It must
    // follow the test for 28.
    if (r.bitCount > 27) r.bitCount = 0;
    here.serialWorking = r;
    const R level = on ? R(1) : R(0);
    io.c.circuit->states[0][static_cast<std::size_t>(here.stateBase) + 4] = level;
    return level;
}

} // namespace

// The resistive DAC stamps no current itself, while the serial ones add theirs to T5; an unknown
// type gives level 0.
template <class T> typename T::Real TVdacLevel(const TvLoadContext<T>& c, DeferredStamps<T>& s) {
    const DacIo<T> io{c, s};
    switch (c.model.functionType) {
    case kTvDac5:
        return Dac5(io);
    case kTvSpiDac:
        return SpiDac(io);
    case kTvSmbusDac:
        return SmbusDac(io);
    default:
        return 0;
    }
}

template solver_traits::Binary64T::Real TVdacLevel<solver_traits::Binary64T>(
    const TvLoadContext<solver_traits::Binary64T>&, DeferredStamps<solver_traits::Binary64T>&);
template solver_traits::Binary80T::Real TVdacLevel<solver_traits::Binary80T>(
    const TvLoadContext<solver_traits::Binary80T>&, DeferredStamps<solver_traits::Binary80T>&);

} // namespace tarvex
