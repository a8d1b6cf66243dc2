// Level 1 MOSFET tests: the family's test deck (mos_test_deck.h) over the
// level 1 slots.
#pragma once

#include "engine/devices/fet/mos1/mos1_device.h"
#include "tests/devices/fet/mos_shared/mos_test_deck.h"

#include <gtest/gtest.h>

namespace tarvex::test_support {

using Mos1NumberTypes = ::testing::Types<B64, B80>;

template <class T> using Mos1Deck = MosDeck<MOS1instance<T>, &MOS1setup<T>, &MOS1temp<T>, &MOS1load<T>>;

} // namespace tarvex::test_support
