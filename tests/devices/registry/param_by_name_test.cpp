/*
 * Pins how INPerrCat joins a card's text and a message: a newline between them, then "* " unless
 * the message already starts with $, * or ;, and neither when one side is empty.
 */
#include "engine/devices/registry/param_by_name.h"

#include <gtest/gtest.h>

using namespace tarvex;

namespace {

TEST(ParamByName, ErrorTextJoinsCardAndMessage) {
    EXPECT_EQ(INPerrCat(L"r1 a b 1k foo=2", L"No such parameter on this device"),
              L"r1 a b 1k foo=2\n* No such parameter on this device");
    EXPECT_EQ(INPerrCat(L"r1 a b", L"$ note"), L"r1 a b\n$ note");
    EXPECT_EQ(INPerrCat(L"r1 a b", L"* note"), L"r1 a b\n* note");
    EXPECT_EQ(INPerrCat(L"r1 a b", L"; note"), L"r1 a b\n; note");
    EXPECT_EQ(INPerrCat(L"", L"message"), L"message");
    EXPECT_EQ(INPerrCat(L"", L""), L"");
    EXPECT_EQ(INPerrCat(L"text", L""), L"text");
}

} // namespace
